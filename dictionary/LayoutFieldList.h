#pragma once
// The fields a layout can place: the columns of its grid definition, as the
// designer's cells offer them (drop-down texts in the grid's list notation)
// and the way back from a picked entry to the field name and caption.

#include "foundation/CalcParm.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QString>

namespace dict {

struct LayoutFieldList {
    // "|#" + column id + ";@" + caption per column, then "|#-1;@备注说明行".
    QString fields;
    // "|" + caption per column, then "|备注说明行".
    QString titles;
    // Column id + "K" -> field name (Code) and caption (Name); "-1K" the remark line.
    QHash<QString, clsCalcParm> byKey;
};

// The columns of grid type `gridType` in column order, hidden ones included;
// the remark line alone when none can be read.
LayoutFieldList LoadLayoutFieldList(db::Connection& sys, qint64 gridType);

}  // namespace dict
