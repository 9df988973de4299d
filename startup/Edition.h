#pragma once
// The edition this program is (module 60, the eyewear-shop edition) and the
// parameters of its row of SoftParm in the system database.

#include "foundation/Globals.h"

#include <QString>

class QTabWidget;

// Edition switches: no bill-of-materials entry; no purchase-quotation references.
inline int gHideBom = 1;
inline int gPurchaseQuoteMode = 0;

// The edition's SoftParm row: gTableGroup ... gColorObjID of foundation/Globals.h.

// Edition number, brand, company, caption and the application title.
void InitSoftInfo();
// Trims the home page's tab set to the edition's seven tabs.
void InitDocTabs(QTabWidget* tabs);
// Reads the edition's SoftParm row; ends the program when it cannot.
void InitSoftParm();
