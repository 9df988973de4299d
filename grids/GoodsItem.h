#pragma once
// One goods item as the windows below the goods catalogue receive it: the
// fields a record or a child line takes over. The goods services register a
// conversion from their goods line, so a goods line handed to a method that
// takes a GoodsItem arrives as this value.

#include <QMetaType>
#include <QString>

namespace grids {

struct GoodsItem {
    QString Code;
    QString Name;
    QString Unit;
    QString XHType;
    QString ProductArea;
    QString BarCode;
    double Amount = 0;
    double CostPrice = 0;
    double OriginPrice = 0;
    double SalePrice = 0;
    int EditFlag = 0;
};

}  // namespace grids

Q_DECLARE_METATYPE(grids::GoodsItem)
