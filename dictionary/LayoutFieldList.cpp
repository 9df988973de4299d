/*
 * Reads a grid's column definitions and turns each, through addEntry, into two drop-down entries
 * and a lookup entry that share its id or caption.
 */
#include "dictionary/LayoutFieldList.h"

#include "platform/db/Recordset.h"

#include <QVariant>

namespace dict {

namespace {

void addEntry(LayoutFieldList& list, const QString& id, const QString& code, const QString& caption)
{
    list.fields += QStringLiteral("|#") + id + QStringLiteral(";@") + caption;
    list.titles += QLatin1Char('|') + caption;
    clsCalcParm p;
    // A picked entry hands back the bare id, to which the designer adds K before it looks here: id
    // 12 is found under 12K.
    p.Key = id + QLatin1Char('K');
    p.Code = code;
    p.Name = caption;
    list.byKey.insert(p.Key, p);
}

}  // namespace

LayoutFieldList LoadLayoutFieldList(db::Connection& sys, qint64 gridType)
{
    LayoutFieldList list;
    if (auto rs = sys.OpenRecordset(QStringLiteral("SELECT ID, Key, Caption FROM GridDisp WHERE GridType = ? ORDER BY OrderNo"),
                                    {gridType}))
        for (; !rs->Eof(); rs->MoveNext())
            addEntry(list, rs->Text(QStringLiteral("ID")), rs->Text(QStringLiteral("Key")), rs->Text(QStringLiteral("Caption")));
    addEntry(list, QStringLiteral("-1"), {}, QStringLiteral("备注说明行"));
    return list;
}

}  // namespace dict
