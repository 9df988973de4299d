/*
 * Supplies combo boxes with items and resolves field names to the kinds and codes their lists go
 * by. LoadComboListBySql only builds a query over one table and hands it to LoadComboListBySqlEx,
 * which appends the rows through AddComboItem and can then select a saved index. GetFieldKind and
 * SharedListCode are plain look-ups that touch neither a box nor the database.
 */
#include "lists/ComboFill.h"

#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/SettingsStore.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QHash>
#include <QLatin1Char>
#include <QSignalBlocker>
#include <cmath>

void AddComboItem(QComboBox* box, const QString& text, int value)
{
    // A box that had no choice keeps none: only a selection chooses.
    if (box->count() == 0 && box->currentIndex() < 0) {
        // Qt selects the first item put into an empty box, so the index goes back to -1. That also
        // clears the text of an editable box, so what was typed is kept and put back. Signals are
        // blocked so that no handler takes these steps for a choice.
        const QSignalBlocker quiet(box);
        const QString typed = box->currentText();
        box->addItem(text, value);
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(typed);
        return;
    }
    box->addItem(text, value);
}

int ComboItemValue(const QComboBox* box, int index)
{
    if (!box || index < 0 || index >= box->count())
        return 0;
    return box->itemData(index).toInt();
}

QString ComboTag(const QComboBox* box)
{
    return box ? box->property("Tag").toString() : QString();
}

void SetComboTag(QComboBox* box, const QString& tag)
{
    if (box)
        box->setProperty("Tag", tag);
}

QString GetFieldKind(const QString& fieldName)
{
    const QString f = fieldName.toLower();
    if (f == QLatin1String("empman") || f == QLatin1String("lrman") || f == QLatin1String("reqman")
        || f == QLatin1String("bxman") || f == QLatin1String("lyman"))
        return QStringLiteral("empman");
    if (f == QLatin1String("bgman") || f == QLatin1String("newbgman"))
        return QStringLiteral("bgman");
    if (f == QLatin1String("jsdw") || f == QLatin1String("vender") || f == QLatin1String("fbvender"))
        return QStringLiteral("vender");
    if (f == QLatin1String("wxdepartment") || f == QLatin1String("jsdepartment") || f == QLatin1String("indepartment")
        || f == QLatin1String("outdepartment"))
        return QStringLiteral("department");
    return fieldName;
}

QString SharedListCode(const QString& kind)
{
    // The look-up compares case, so the kind must arrive in lower case. A miss gives an empty
    // string, which DropDownListCode takes as the cue to try its own table.
    static const QHash<QString, QString> codes = {
        {"department", "Department"}, {"indepartment", "Department"}, {"outdepartment", "Department"},
        {"olddepartment", "Department"}, {"newdepartment", "Department"}, {"pzdepartment", "Department"},
        {"usedepartment", "Department"}, {"headship", "HeadShip"},     {"oldheadship", "HeadShip"},
        {"newheadship", "HeadShip"},     {"tech", "Tech"},             {"zcname", "Tech"},
        {"pyzw", "headship"},            {"zzmm", "Visage"},           {"skmode", "SFKMode"},
        {"fkmode", "SFKMode"},           {"certtype", "certtype"},     {"idclass", "certtype"},
    };
    return codes.value(kind);
}

void LoadComboListBySqlEx(QComboBox* box, db::Connection& conn, const QString& sql, const QString& textColumn,
                          const QString& settingKey, bool restore, const QVariantList& params)
{
    if (!box)
        return;
    const auto rs = conn.OpenRecordset(sql, params);
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("LoadComboListBySql"),
                    textColumn + QLatin1Char('|') + sql, conn.LastErrorText());
        return;
    }
    // Leaves before the restore step, so a box that already held items keeps its selection.
    if (rs->Eof())
        return;
    for (; !rs->Eof(); rs->MoveNext())
        AddComboItem(box, rs->Text(textColumn), static_cast<int>(std::lround(rs->Number(QStringLiteral("ID")))));
    if (!restore)
        return;
    const QVariant stored = settingKey.isEmpty() ? GetFormSetting(box->window(), box->objectName(), 0)
                                                 : GetSettingValue(settingKey, 0);
    // A negative or non-numeric setting becomes 0. The index also counts items that were in the
    // box before the fill: with 2 old items and 3 new rows, a saved 9 is cut to 4.
    const int saved = std::max(0, stored.toInt());
    if (box->count() > 0)
        box->setCurrentIndex(std::min(saved, box->count() - 1));
}

void LoadComboListBySql(QComboBox* box, db::Connection& conn, const QString& tableName, const QString& textColumn,
                        const QString& settingKey, bool restore)
{
    // A table name cannot be a bound parameter and is joined into the SQL text, so anything but an
    // identifier is refused.
    if (!db::sql::IsIdentifier(tableName))
        return;
    LoadComboListBySqlEx(box, conn, QStringLiteral("Select * From ") + tableName + QStringLiteral(" Order By OrderNo"),
                         textColumn, settingKey, restore);
}
