#pragma once
// Barcodes printed by weighing scales: the pattern gStrBarCodeMode gives one
// letter per position: W goods-code digit, N quantity digit (hundredths),
// E money digit (hundredths); F (the scale's flag), C (check digit) and any
// other letter are skipped.

#include <QString>

// The pattern used when the option is empty.
inline const QString kDefaultBarCodeMode = QStringLiteral("FFWWWWWNNNNNC");

// Splits a scale barcode by gStrBarCodeMode (set to the default when empty).
// Positions beyond the pattern are ignored; an empty digit group gives 0.
void SplitScaleBarcode(const QString& barcode, QString& goodsCode, double& amount, double& money);
