#pragma once
// The edition this program is (module 60, the eyewear-shop edition) and the
// parameters of its row of SoftParm in the system database.

#include <QString>

#include <optional>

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
// Reads the edition's SoftParm row into the values above; the reason when it
// cannot (the values then stay as they were).
std::optional<QString> ReadSoftParm();
// ReadSoftParm at start-up: ends the program when the row cannot be read.
void InitSoftParm();
