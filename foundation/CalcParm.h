#pragma once
// A named value: used by the expression sets and as a caption with a list.

#include <QString>

struct clsCalcParm {
    QString Key;
    QString Code;
    QString Name;
    QString Func;
    double Value = 0.0;
};
