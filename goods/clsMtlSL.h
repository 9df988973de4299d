#pragma once
// The quantity of one size and colour of a goods line.

#include <QString>

class clsMtlSL {
public:
    QString BillCode;
    QString CLCode;
    int ObjID = 0;
    int SizeID = 0;
    int ColorID = 0;
    double SL = 0;  // quantity

    // Colour first: colour 3 and size 12 give "3_12".
    QString Key() const { return QString::number(ColorID) + QLatin1Char('_') + QString::number(SizeID); }
};
