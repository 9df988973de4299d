/*
 * Turns the current row of a record set into lines of caption and value by walking the column
 * definitions of a grid type, not the record set's own fields. A column whose key the record set
 * lacks is skipped, so one definition can serve queries of different width. Neither function moves
 * the row.
 */
#include "records/RecordText.h"

#include "forms/ControlItem.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVariant>

namespace records {

namespace {

// A date (a date value, or the text of a date column) as its day.
QString ValueText(const db::Recordset& rs, const clsGridCol& col)
{
    const QVariant v = rs.Value(col.Key);
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString text = rs.Text(col.Key);
    // Text of such a column that does not parse as a date is passed on unchanged.
    if (col.DataType == 7)
        if (const QDateTime d = forms::ParseFormDate(text); d.isValid())
            return d.date().toString(QStringLiteral("yyyy-MM-dd"));
    return text;
}

}  // namespace

QString RecordText(const db::Recordset& rs, int gridType, const QStringList& leaveOut, bool showHidden)
{
    if (gridType == 0 || rs.RecordCount() == 0 || rs.Eof())
        return {};
    const clsGridDisp& disp = GridDispOf(gridType);
    QString text;
    // The definition's last column is not listed.
    for (int i = 1; i < disp.Count(); ++i) {
        // Items count from 1: with a Count of 5, items 1 to 4 are looked at.
        const clsGridCol& col = *disp.Item(i);
        // The group's name and the age (worked out from the birthday) are left out.
        if ((col.Hidden && !showHidden) || col.Key.compare(QLatin1String("groupname"), Qt::CaseInsensitive) == 0
            || col.Key == QLatin1String("Age") || !rs.HasField(col.Key) || leaveOut.contains(col.Key, Qt::CaseInsensitive))
            continue;
        text += col.Caption + QStringLiteral(": ") + ValueText(rs, col) + QStringLiteral("\r\n");
    }
    return text;
}

void FillDetailInfo(const db::Recordset* rs, int gridType, QPlainTextEdit* first, QPlainTextEdit* second)
{
    if (!rs || rs->RecordCount() == 0 || rs->Eof())
        return;
    QString a, b;
    int index = 0;
    for (const clsGridCol& col : GridDispOf(gridType)) {
        // Counted before the test below, so skipped columns use up a number too: with 1 to 3
        // hidden, the first box holds 4 to 19.
        ++index;
        if (col.Hidden || col.Key == QLatin1String("groupname") || !rs->HasField(col.Key))
            continue;
        const QString line = col.Caption + QStringLiteral(": ") + ValueText(*rs, col) + QStringLiteral("\r\n");
        (index < 20 ? a : b) += line;
    }
    // Either box may be null; its lines are then dropped.
    if (first)
        first->setPlainText(a);
    if (second)
        second->setPlainText(b);
}

}  // namespace records
