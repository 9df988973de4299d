/*
 * Sorts the characters of a barcode into three groups by the pattern letter at the same position,
 * then turns two of the groups into numbers.
 */
#include "foundation/ScaleBarcode.h"

#include "foundation/Globals.h"

namespace {

// The numeric value of a digit group, read as far as it holds a number.
double leadingValue(const QString& digits)
{
    qsizetype end = 0;
    while (end < digits.size() && (digits.at(end).isDigit() || digits.at(end) == QLatin1Char('.')))
        ++end;
    return digits.left(end).toDouble();
}

}  // namespace

void SplitScaleBarcode(const QString& barcode, QString& goodsCode, double& amount, double& money)
{
    if (gStrBarCodeMode.isEmpty())
        gStrBarCodeMode = kDefaultBarCodeMode;
    const QString& mode = gStrBarCodeMode;
    QString code, qty, cash;
    const qsizetype n = std::min(barcode.size(), mode.size());
    for (qsizetype i = 0; i < n; ++i) {
        switch (mode.at(i).unicode()) {
        case 'W': code += barcode.at(i); break;
        case 'N': qty += barcode.at(i); break;
        case 'E': cash += barcode.at(i); break;
        default: break;
        }
    }
    goodsCode = code;
    // With the default pattern, 2012345001505 gives code 12345 and quantity group 00150, so amount
    // is 1.5 and money, having no E position, is 0.
    amount = leadingValue(qty) / 100.0;
    money = leadingValue(cash) / 100.0;
}
