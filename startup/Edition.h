#pragma once
// The edition this program is (module 60, the eyewear-shop edition) and the
// parameters of its row of SoftParm in the system database.

#include <QString>

class QListWidget;

// Edition switches: no bill-of-materials entry; no purchase-quotation references.
inline int gHideBom = 1;
inline int gPurchaseQuoteMode = 0;

// The edition's SoftParm row.
inline QString gTableGroup;
inline QString gStrIndex;
inline QString gRoleStrIndex;
inline QString gStrGridListIndex;
inline QString gRptStrIndex;
inline QString gDftDBMtlFile;
inline QString gTableColor;
inline QString gDftCfgFile;
inline int gColorObjID = 0;

// Edition number, brand, company, caption and the application title.
void InitSoftInfo();
// Removes from the home page's tab strip the designed tabs this edition does
// not offer (positions 8 and 7: payroll and personnel).
void InitDocTabs(QListWidget* tabs);
// Reads the edition's SoftParm row; ends the program when it cannot.
void InitSoftParm();
