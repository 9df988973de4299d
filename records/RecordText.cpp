#include "records/RecordText.h"

#include "grids/clsGridDisp.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVariant>

namespace records {

namespace {

QString ValueText(const db::Recordset& rs, const QString& field)
{
    const QVariant v = rs.Value(field);
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return rs.Text(field);
}

}  // namespace

QString RecordText(const db::Recordset& rs, int gridType)
{
    if (rs.RecordCount() == 0 || rs.Eof())
        return {};
    QStringList lines;
    for (const clsGridCol& col : GridDispOf(gridType)) {
        if (col.Hidden || !rs.HasField(col.Key))
            continue;
        lines << col.Caption + QStringLiteral(": ") + ValueText(rs, col.Key);
    }
    return lines.join(QStringLiteral("\r\n"));
}

void FillDetailInfo(const db::Recordset* rs, int gridType, QPlainTextEdit* first, QPlainTextEdit* second)
{
    if (!rs || rs->RecordCount() == 0 || rs->Eof())
        return;
    QString a, b;
    int index = 0;
    for (const clsGridCol& col : GridDispOf(gridType)) {
        ++index;
        if (col.Hidden || col.Key == QLatin1String("groupname") || !rs->HasField(col.Key))
            continue;
        const QString line = col.Caption + QStringLiteral(": ") + ValueText(*rs, col.Key) + QStringLiteral("\r\n");
        (index < 20 ? a : b) += line;
    }
    if (first)
        first->setPlainText(a);
    if (second)
        second->setPlainText(b);
}

}  // namespace records
