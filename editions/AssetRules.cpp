/*
 * Carries a saved asset record over into the EquipMent rows, the plans and the monthly statistics
 * that depend on it. CalcProp picks a rule by the layout number; the rule reads head fields and
 * grid lines through a small wrapper around the AssetSave and runs its own SQL on that save's
 * connection. A failing statement leaves its text in the save's error and ends the rule with
 * false. The rules open and commit no transaction, so updates already made for earlier lines are
 * left to the caller. RegisterAssetRules has to run before the record code can reach any of this
 * through its hooks.
 */
#include "editions/AssetRules.h"

#include "bills/BillEngine.h"
#include "editions/EquipPlans.h"
#include "editions/EquipStats.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "grids/GridServices.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "records/entry/AssetRules.h"

#include <QComboBox>
#include <QDate>
#include <QString>
#include <QVariantList>

#include <cmath>
#include <functional>

namespace editions {

namespace {

const QString kBase = QStringLiteral("基地");

// One rule's view of the saved record: its head fields, its lines and the statements it runs.
class Rule {
public:
    explicit Rule(records::AssetSave& s) : s(s) {}

    bool has(const char* field) const { return s.items && s.items->GetItem(QString::fromLatin1(field)); }
    // A field the form does not have reads as empty text, the same as a blank one.
    QString head(const char* field) const
    {
        forms::ControlItem* item = s.items ? s.items->GetItem(QString::fromLatin1(field)) : nullptr;
        return item ? item->Text() : QString();
    }
    // A check box's value (0 or 1); 0 for any other control.
    int flag(const char* field) const
    {
        forms::ControlItem* item = s.items ? s.items->GetItem(QString::fromLatin1(field)) : nullptr;
        return item && item->chkBox ? item->Value().toInt() : 0;
    }
    // The item data of the entry chosen in a drop-down; 0 when none is chosen.
    int chosenId(const char* field) const
    {
        forms::ControlItem* item = s.items ? s.items->GetItem(QString::fromLatin1(field)) : nullptr;
        if (!item || !item->cmbBox || item->cmbBox->currentIndex() < 0)
            return 0;
        return item->cmbBox->currentData().toInt();
    }
    // The day a head field holds; invalid when it holds none, and the month
    // statistics that need it are then left alone.
    QDate day(const char* field) const { return forms::ParseFormDate(head(field)).date(); }
    static void stat(const char* name, int asset, const QDate& d)
    {
        if (d.isValid())
            mdlRpt::CalcEquipTJ(QString::fromLatin1(name), asset, d.year(), d.month());
    }

    // Lines run from firstLine() up to but not including endLine(), which skips the fixed rows.
    // Without a grid both are 0 and the loops do nothing.
    int firstLine() const { return s.lines ? s.lines->FixedRows() : 0; }
    int endLine() const { return s.lines ? s.lines->Rows() : 0; }
    QString cell(int row, const char* key) const
    {
        const int c = s.lines ? s.lines->ColIndex(QString::fromLatin1(key)) : -1;
        // Column 0 counts as not found, just like -1, so a key is only read from column 1 onwards.
        return c > 0 ? s.lines->TextMatrix(row, c) : QString();
    }
    bool hasColumn(const char* key) const { return s.lines && s.lines->ColIndex(QString::fromLatin1(key)) > 0; }
    int id(int row, const char* key) const { return static_cast<int>(std::lround(LeadingNumber(cell(row, key)))); }
    void progress(int row) const
    {
        // The share is taken of all rows, fixed ones included: row 5 of 11 shows 45. The check
        // keeps an empty grid from dividing by zero.
        if (endLine() > 0)
            grids::ProgressValue(static_cast<int>(std::lround(row * 100.0 / endLine())));
    }

    // Callers return at once when this gives false, so the error kept for the save is that of the
    // first failing statement. The connection is not tested here; CalcProp has done so.
    bool run(const QString& sql, const QVariantList& params)
    {
        if (s.conn->Execute(sql, params))
            return true;
        s.error = s.conn->LastErrorText();
        WriteErrLog(QStringLiteral("dlgInputEx"), QStringLiteral("CalcProp"), {}, s.error);
        return false;
    }

    // Held by reference, so an error set by a rule reaches the caller's save; the wrapper must not
    // outlive it.
    records::AssetSave& s;
};

bool Maintenance(Rule& r)
{
    const QDate done = r.day("WXDate"), end = r.day("WXEndDate");
    const int asset = r.s.parentId;
    const QString state = r.head("WXState");
    QString billCode = r.head("BillCode");
    QString level = r.has("BYType") ? r.head("BYType") : QString();
    Rule::stat("WHDays", asset, done);
    // Only the month numbers are compared: a repair ending in the same month a year on recomputes one month.
    if (end.month() != done.month())
        Rule::stat("WHDays", asset, end);
    const QString ruleDate = r.head("WXEndDate");
    // A relId of 0 means that no plan is linked to the repair, so there is none to update.
    if (r.s.relId != 0)
        mdlRpt::UpdatJHAllByID(QStringLiteral("Equip_WXJH"), ruleDate, r.s.relId);
    mdlRpt::UpdateEquipMentState(state, asset);
    if (!r.run(QStringLiteral("Update EquipMent Set WXState=? Where ID=?"), {state, asset}))
        return false;
    mdlRpt::MarkEquipRunMaint(0, asset, billCode, level, ruleDate);
    return true;
}

// The inspection state and date come from the head and apply to every line, while the certificate
// code, the result and the linked plan are each line's own.
bool Inspection(Rule& r)
{
    const QString ruleDate = r.head("JYDate");
    const QString state = r.head("JYState");
    for (int row = r.firstLine(); row < r.endLine(); ++row) {
        const int asset = r.id(row, "ObjID");
        const int plan = r.id(row, "RelID");
        if (plan != 0)
            mdlRpt::UpdatJHAllByID(QStringLiteral("Equip_JYJH"), ruleDate, plan);
        mdlRpt::UpdateEquipMentState(state, asset);
        if (!r.run(QStringLiteral("Update EquipMent Set JYZSCode=? Where ID=?"), {r.cell(row, "ZSCode"), asset})
            || !r.run(QStringLiteral("Update EquipMent Set JYState=?,JYResult=? Where ID=?"),
                      {state, r.cell(row, "JYResult"), asset}))
            return false;
        mdlRpt::UpdateEquipMentJYDate(asset, plan);
    }
    return true;
}

// Recomputes SYDays for each line's asset in the month of the begin date. It runs no SQL of its
// own, so it has no failure to report.
bool Usage(Rule& r)
{
    const QDate begin = r.day("SYBeginDate");
    for (int row = r.firstLine(); row < r.endLine(); ++row) {
        Rule::stat("SYDays", r.id(row, "ObjID"), begin);
        r.progress(row);
    }
    return true;
}

bool Issue(Rule& r)
{
    const QDate billDate = r.day("BillDate");
    const QString ruleDate = r.head("BillDate");
    const QString project = r.head("ProjName");
    for (int row = r.firstLine(); row < r.endLine(); ++row) {
        const int asset = r.id(row, "ObjID");
        // The grid may come without a RelID column; the plan is then 0 and the plan update below
        // is skipped.
        const int plan = r.hasColumn("RelID") ? r.id(row, "RelID") : 0;
        Rule::stat("CKDays", asset, billDate);
        // The project name fills both ProjName and Address, so an issued asset is located at its
        // project; Return sets both back to the base.
        if (!r.run(QStringLiteral("Update EquipMent Set ProjName=?,Address=? Where ID=?"), {project, project, asset}))
            return false;
        if (r.s.relId != 0 && plan != 0)
            mdlRpt::UpdatJHAllByID(QStringLiteral("Equip_WXJH"), ruleDate, plan);
        r.progress(row);
    }
    return true;
}

bool Return(Rule& r)
{
    const QDate billDate = r.day("BillDate");
    for (int row = r.firstLine(); row < r.endLine(); ++row) {
        const int asset = r.id(row, "ObjID");
        // The months since the asset's last issue, that month and the return's
        // month included; an asset never issued has only the return's month.
        const QDate issued = forms::ParseFormDate(mdlRpt::GetEquipLastOutDate(asset, r.head("BillDate"))).date();
        int months = 0;
        if (issued.isValid() && billDate.isValid()) {
            // Whole calendar months, whatever the days: issued in November 2023 and returned in
            // February 2024 gives 12 + 2 - 11 = 3, and the loop below then visits November,
            // December, January and February.
            months = (billDate.year() - issued.year()) * 12 + billDate.month() - issued.month();
            if (months == 0)
                months = 1;
        }
        const QDate from = issued.isValid() ? issued : billDate;
        for (int k = 0; k <= months; ++k) {
            // Each month is counted from the first date, not from the previous step. addMonths
            // shortens a day the month lacks, so 31 January gives the end of February and then 31
            // March, and no month is skipped.
            const QDate d = from.addMonths(k);
            Rule::stat("CKDays", asset, d);
            Rule::stat("WHDays", asset, d);
        }
        if (!r.run(QStringLiteral("Update EquipMent Set ProjName=?,Address=?,UseState=? Where ID=?"),
                   {kBase, kBase, r.cell(row, "IOState"), asset}))
            return false;
        r.progress(row);
    }
    return true;
}

bool Transfer(Rule& r)
{
    const QString department = r.head("NewDepartMent");
    const QString keeper = r.head("NewBGMan");
    const QString state = r.head("DBState");
    const int group = r.chosenId("GroupID");
    for (int row = r.firstLine(); row < r.endLine(); ++row) {
        const int asset = r.id(row, "ObjID");
        // Keeper, department and group change only once the transfer is completed ("已完成"); in any
        // other state just DBState is recorded.
        if (state == QStringLiteral("已完成")) {
            // An empty department keeps the asset's present one, whereas the keeper is written
            // even when blank.
            const bool ok = department.isEmpty()
                                ? r.run(QStringLiteral("Update EquipMent Set BGMan=? Where ID=?"), {keeper, asset})
                                : r.run(QStringLiteral("Update EquipMent Set BGMan=?,UseDepartMent=? Where ID=?"),
                                        {keeper, department, asset});
            // chosenId() gives 0 when no group is picked, and the asset then stays in its group.
            if (!ok || (group > 0 && !r.run(QStringLiteral("Update EquipMent Set GroupID=? Where ID=?"), {group, asset})))
                return false;
        }
        if (!r.run(QStringLiteral("Update EquipMent Set DBState=? Where ID=?"), {state, asset}))
            return false;
        r.progress(row);
    }
    return true;
}

// Works on the parent asset alone, without lines: two statistics for the month of DateL, then the
// maintenance mark, called with 1 here and with 0 by Maintenance.
bool Running(Rule& r)
{
    const QDate day = r.day("DateL");
    const int asset = r.s.parentId;
    Rule::stat("yzhours", asset, day);
    Rule::stat("xclydays", asset, day);
    QString billCode, level;
    mdlRpt::MarkEquipRunMaint(1, asset, billCode, level, r.head("DateL"));
    return true;
}

bool Scrapping(Rule& r)
{
    if (r.s.skip)
        return true;
    const QString reason = r.head("DelReason");
    for (int row = r.firstLine(); row < r.endLine(); ++row) {
        const int asset = r.id(row, "ObjID");
        QString state = r.cell(row, "UseState");
        // Only an asset in good order ("完好") becomes "待报废" (waiting to be scrapped); any other
        // state on the line is written back unchanged.
        if (state == QStringLiteral("完好"))
            state = QStringLiteral("待报废");
        if (!r.run(QStringLiteral("Update EquipMent Set DelReason=?, UseState=? Where ID=?"), {reason, state, asset})
            || !r.run(QStringLiteral("Update Equip_BF Set DelReason=?, UseState=? Where ObjID=?"), {reason, state, asset}))
            return false;
        // The asset's row goes only after both updates, so the Equip_BF row still holds the reason
        // and state once EquipMent has lost the asset.
        if (r.s.removeScrapped) {
            if (!r.run(QStringLiteral("Delete From EquipMent Where ID=?"), {asset}))
                return false;
            // A log row whose failure ended the transaction stops the save.
            if (!BillEngine(*r.s.conn, EngineOptions::FromGlobals())
                     .AddLogInfoEx(r.cell(row, "Code"), QStringLiteral("报废设备"), QStringLiteral("报废"), 1)) {
                // The log entry was written through the same connection, so its error text is read
                // from there.
                r.s.error = r.s.conn->LastErrorText();
                return false;
            }
        }
        r.progress(row);
    }
    return true;
}

}  // namespace

bool CalcProp(records::AssetSave& save)
{
    if (!save.conn)
        return false;
    // The guard lives until the function returns and so spans the whole rule, whose lines report
    // their progress meanwhile.
    grids::ProgressGuard progress(QStringLiteral("开始计算"));
    Rule rule(save);
    switch (save.layoutId) {
    case 6003: return Maintenance(rule);
    case 6021:
    case 6025:
        // These two layouts need no head or line values: the saved record itself is handed on.
        mdlRpt::UndateJHState(save.tableName, save.recordId, save.record);
        return true;
    case 6022: return Inspection(rule);
    case 6026: return Usage(rule);
    case 6027: return Issue(rule);
    case 6053:
    case 6082: return Transfer(rule);
    case 6060: return Running(rule);
    case 6073: return Return(rule);
    case 6074: return Scrapping(rule);
    // A layout without a rule counts as success, so its save is not held up.
    default: return true;
    }
}

// Fills in the two hooks through which the record code calls this folder; calling it again merely
// sets the same functions.
void RegisterAssetRules()
{
    records::AssetHooks& hooks = records::assetHooks();
    hooks.calcProp = CalcProp;
    // Unlike the rules, which call CalcEquipTJ for its effect, this hook hands its result back and
    // passes leaveOut on as an extra argument.
    hooks.runningHours = [](int equipId, int year, int month, int leaveOut) {
        return mdlRpt::CalcEquipTJ(QStringLiteral("ljyzhours"), equipId, year, month, leaveOut);
    };
}

}  // namespace editions
