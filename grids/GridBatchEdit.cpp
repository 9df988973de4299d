#include "grids/GridBatchEdit.h"

#include "foundation/BillTotalColumns.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/TypedInput.h"
#include "grids/GridRowOps.h"
#include "grids/GridSetup.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "security/WarehouseScope.h"
#include "startup/ParmSet.h"

#include <QComboBox>

#include <optional>

namespace {

// Fields that store the number of a list entry while the grid shows its text.
bool IsCodeField(const QString& field)
{
    static const QStringList codes{QStringLiteral("htsftype"), QStringLiteral("memcardtype"),
                                   QStringLiteral("groupid"),  QStringLiteral("objid"),
                                   QStringLiteral("mtltype"),  QStringLiteral("colorgroupid"),
                                   QStringLiteral("sizegroupid")};
    return codes.contains(field.toLower());
}

// The column holding the row's record key: rows and the records that refer
// to them are found by it, so batch edit never changes it.
bool IsRecordKey(const QString& key)
{
    return key.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

// The totals bills roll up into the table's records: their recounts alone write them.
bool IsBillTotal(const QString& table, const QString& key)
{
    return BillTotalColumns(table).contains(key, Qt::CaseInsensitive);
}

// Whether batch edit offers the field for goods lines: not a field no line
// takes typed input in.
bool OfferedForLines(const QString& key, const FieldTest& typable)
{
    return !typable || typable(key);
}

QStringList BatchEditMtlFields(const grid::Grid& grid, const FieldTest& typable)
{
    QStringList fields = BatchEditFields(grid);
    fields.removeIf([&typable](const QString& f) { return !OfferedForLines(f.section(QLatin1Char('|'), 0, 0), typable); });
    return fields;
}

// Shows the batch-modify box with the fields offered; the choice, or nothing
// when cancelled.
std::optional<BatchEditChoice> AskChoice(grid::Grid& grid, int gridType, const QStringList& fields,
                                         const QString& groupTable)
{
    dlgInput box(grid.window());
    if (!box.Init(3, gridType, groupTable))
        return std::nullopt;
    box.cmbField->clear();
    box.cmbField->addItems(fields);
    box.RegLoadCmbField();
    box.exec();
    std::optional<BatchEditChoice> choice;
    if (box.mRet == 1) {
        choice.emplace();
        choice->field = box.FieldKey();
        choice->valueText = box.cmbEdit->currentText();
        choice->index = box.cmbEdit->currentIndex();
        // A typed text that no entry shows counts as typed, whatever entry was chosen before.
        if (choice->index >= 0 && box.cmbEdit->itemText(choice->index) != choice->valueText)
            choice->index = -1;
        if (choice->index >= 0)
            choice->itemData = box.cmbEdit->itemData(choice->index);
    }
    box.Unload();
    return choice;
}

}  // namespace

bool IsWithheldColumn(const grid::Grid& grid, const QString& key, const QString& table)
{
    if (IsCostKey(key) && !MaySeeCost())
        return true;
    if (WithheldWholeShopColumns(table).contains(key, Qt::CaseInsensitive))
        return true;
    if (!IsInvalidOper(GridCommandId(grid), kHiddenColumnsRight))
        return false;
    const QString keys = GetParmValue(QStringLiteral("fieldcrypt") + QString::number(GridTypeOf(grid)), QString());
    const QStringList parts = keys.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        if (!parts[i].isEmpty() && parts[i].compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList BatchEditFields(const grid::Grid& grid, const QString& table)
{
    QStringList fields;
    const int captionRow = grid.FixedRows() - 1;
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        const QString key = grid.ColKey(c);
        if (IsRecordKey(key) || IsWithheldColumn(grid, key, table) || IsBillTotal(table, key))
            continue;
        fields << key + QLatin1Char('|') + (captionRow >= 0 ? grid.TextMatrix(captionRow, c) : QString());
    }
    return fields;
}

void GridBatchEdit(grid::Grid& grid, const QString& table, const QString& groupTable)
{
    if (const auto choice = AskChoice(grid, GridTypeOf(grid), BatchEditFields(grid, table), groupTable))
        GridBatchEditApply(grid, table, *choice, groupTable);
}

bool GridBatchEditApply(grid::Grid& grid, const QString& table, const BatchEditChoice& choice,
                        const QString& groupTable)
{
    const QString proc = QStringLiteral("GridBatchEdit");
    const QString& field = choice.field;
    const int col = grid.ColIndex(field);
    if (!gDbAdo || !db::sql::IsIdentifier(table) || !db::sql::IsIdentifier(field) || col < grid.FixedCols() ||
        IsRecordKey(field) || IsWithheldColumn(grid, field, table) || IsBillTotal(table, field)) {
        WriteErrLog(errlog::kGridEx, proc, table, QStringLiteral("field not offered: ") + field);
        return false;
    }
    db::Connection& conn = *gDbAdo;
    const auto fields = conn.OpenRecordset(QStringLiteral("Select * From %1 Where 1=-1").arg(table));
    if (!fields || !fields->HasField(field)) {
        WriteErrLog(errlog::kGridEx, proc, table, fields ? QStringLiteral("no field ") + field : conn.LastErrorText());
        return false;
    }
    const int idCol = grid.ColIndex(QStringLiteral("ID"));
    const QList<int> rows = SelectedRowList(grid);
    QList<qint64> ids;
    for (const int r : rows) {
        const auto id = idCol < 0 ? std::nullopt : ReadWholeNumber(grid.TextMatrix(r, idCol));
        if (!id) {
            WriteErrLog(errlog::kGridEx, proc, table, QStringLiteral("row %1 has no record ID").arg(r));
            return false;
        }
        ids << *id;
    }

    QString stored = choice.valueText;
    if (IsCodeField(field) && choice.index >= 0)
        stored = choice.itemData.toString();
    // A record moves only into a group of the user's group right.
    const auto group = ReadWholeNumber(stored);
    if (!groupTable.isEmpty() && field.compare(QLatin1String("GroupID"), Qt::CaseInsensitive) == 0 &&
        !(group && DataPermTakes(groupTable, *group))) {
        msgbox::Warn(QStringLiteral("您没有该分组的权限，不能移动到该分组！"), grid.window());
        return false;
    }
    // A text field stores the text as shown, also for a code field.
    const bool numeric = db::IsNumericFieldType(db::FieldDataType(*fields, fields->FieldIndex(field)));
    const QVariant value = numeric ? QVariant(LeadingNumber(stored)) : QVariant(choice.valueText);

    const QString sql =
        QStringLiteral("Update %1 Set %2 = ? Where ID = ?").arg(table, db::sql::QuoteName(conn, field.toLower()));
    db::Transaction tx(conn);
    bool ok = tx.IsActive();
    for (qsizetype i = 0; ok && i < ids.size(); ++i)
        ok = conn.Execute(sql, {value, ids[i]});
    if (!ok || !tx.Commit()) {
        const QString error = conn.LastErrorText();
        tx.Rollback();
        WriteErrLog(errlog::kGridEx, proc, table, error);
        msgbox::Warn(QStringLiteral("批量修改失败：") + error, grid.window());
        return false;
    }
    for (const int r : rows)
        grid.SetTextMatrix(r, col, choice.valueText);
    return true;
}

void GridBatchEditMtl(grid::Grid& grid, int gridType, const CellRuleOf& ruleOf, const FieldTest& typable)
{
    if (const auto choice = AskChoice(grid, gridType, BatchEditMtlFields(grid, typable), QString()))
        GridBatchEditMtlApply(grid, *choice, ruleOf, typable);
}

bool GridBatchEditMtlApply(grid::Grid& grid, const BatchEditChoice& choice, const CellRuleOf& ruleOf,
                           const FieldTest& typable)
{
    const int col = grid.ColIndex(choice.field);
    if (col < grid.FixedCols() || IsRecordKey(choice.field) || IsWithheldColumn(grid, choice.field) ||
        !OfferedForLines(choice.field, typable)) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("GridBatchEditMtl"), {}, QStringLiteral("field not offered: ") + choice.field);
        return false;
    }
    // A number the cells keep within a rule is held to it here too, as a cell typed in.
    QString text = choice.valueText;
    if (const auto rule = ruleOf ? ruleOf(choice.field) : std::nullopt) {
        const std::optional<double> typed = TypedNumberOrTell(text, *rule, grid.window());
        if (!typed)
            return false;
        text = GeneralNumberText(*typed);
    }
    // Each row takes the value as though it were typed into its cell: the
    // grid's own checks and the line's recomputation follow.
    for (const int r : SelectedRowList(grid))
        grid.CommitCell(r, col, text);
    return true;
}
