/*
 * Fills the icon lists and the report list of the home page and stores where the person has put
 * the icons. ReadNavLayout(), WriteNavLayout() and ReadRptList() work on plain rows over a given
 * connection, while the functions that take a list widget wrap them with the global system
 * connection. Layouts are stored in twips and shown in pixels, and the list's tag names the table
 * they are kept in. The built-in items come from fixed tables by page number. Item keys are the
 * command id followed by "K", which ItemId() turns back into a number.
 */
#include "shell/HomePageItems.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/IconListView.h"
#include "shell/ShellIcons.h"
#include "startup/MachineSettings.h"

#include <algorithm>
#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <QListWidgetItem>
#include <QVariant>

namespace shell {

namespace {

// A twip is 1/1440 inch, so 15 of them make one pixel at 96 dots per inch.
constexpr double kTwipsPerPixel = 15.0;

using ItemTable = QHash<int, std::vector<BuiltinItem>>;

std::vector<BuiltinItem> items(std::initializer_list<std::tuple<int, const char*, int, int>> list)
{
    std::vector<BuiltinItem> out;
    for (const auto& [id, caption, icon, small] : list)
        out.push_back({id, QString::fromUtf8(caption), icon, small});
    return out;
}

// Returns a reference, so an unknown page needs an empty vector that outlives the call. For the
// same reason the table passed in must be a static one.
const std::vector<BuiltinItem>& lookup(const ItemTable& table, int page)
{
    static const std::vector<BuiltinItem> none;
    const auto it = table.constFind(page);
    return it == table.constEnd() ? none : *it;
}

// Item 1221 gets the key "1221K", the form that ItemId() reads back.
void fillBuiltin(IconListView* list, const std::vector<BuiltinItem>& table)
{
    if (!list)
        return;
    list->Clear();
    for (const BuiltinItem& item : table)
        list->AddItem(QString::number(item.id) + QLatin1Char('K'), item.caption, FunctionIconAt(item.icon));
}

// A table name cannot be bound as a parameter and has to be joined into the SQL text, so a name
// that is not a plain identifier is refused first. `proc` is the name the log entry appears under.
bool checkedTable(const QString& table, const QString& proc)
{
    if (db::sql::IsIdentifier(table))
        return true;
    WriteErrLog(errlog::kSystem, proc, table, QStringLiteral("invalid table name"));
    return false;
}

}  // namespace

// An invalid table name and a failed query are logged and give an empty result, which the caller
// cannot tell from a page without items. Sorting by No restores the order in which the items were
// saved.
std::vector<NavItem> ReadNavLayout(db::Connection& sys, const QString& table, int page)
{
    std::vector<NavItem> out;
    if (!checkedTable(table, QStringLiteral("LoadNavLayout")))
        return out;
    auto rs = sys.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CurPage = ? ORDER BY No"),
                                {page});
    if (!rs) {
        WriteErrLog(errlog::kSystem, QStringLiteral("LoadNavLayout"), table, sys.LastErrorText());
        return out;
    }
    for (; !rs->Eof(); rs->MoveNext())
        out.push_back({rs->Text(QStringLiteral("Key")), rs->Text(QStringLiteral("Name")), rs->Number(QStringLiteral("left")),
                       rs->Number(QStringLiteral("Top"))});
    return out;
}

// Replaces the whole page inside one transaction: its rows are deleted, then written again. An
// empty item list therefore leaves the page empty.
bool WriteNavLayout(db::Connection& sys, const QString& table, int page, const std::vector<NavItem>& items)
{
    if (!checkedTable(table, QStringLiteral("SaveNavLayout")))
        return false;
    db::Transaction tx(sys);
    bool ok = sys.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE CurPage = ?"), {page});
    int no = 0;
    for (const NavItem& item : items) {
        if (!ok)
            break;
        // Counts repeated keys too. For the keys A, B, A the second A updates the first row,
        // leaving B with 2 and A with 3; the gap does no harm because No serves for sorting.
        ++no;
        // The UPDATE and the INSERT name their columns in this same order so that both can use one
        // value list. Changing one statement means changing the other and this line.
        const QVariantList values{no, item.name, item.left, item.top, page, item.key};
        // A key met twice on the page keeps its last place.
        ok = sys.Execute(QStringLiteral("UPDATE ") + table
                             + QStringLiteral(" SET No = ?, Name = ?, \"left\" = ?, Top = ? WHERE CurPage = ? AND Key = ?"),
                         values);
        // No row was changed, so the key is new on this page.
        if (ok && sys.RowsAffected() == 0)
            ok = sys.Execute(QStringLiteral("INSERT INTO ") + table
                                 + QStringLiteral(" (No, Name, \"left\", Top, CurPage, Key) VALUES (?, ?, ?, ?, ?, ?)"),
                             values);
    }
    // The result of the commit replaces `ok`, so a failed commit is logged and returned like a
    // failed statement.
    if (ok)
        ok = tx.Commit();
    if (!ok)
        WriteErrLog(errlog::kSystem, QStringLiteral("SaveNavLayout"), table, sys.LastErrorText());
    return ok;
}

// Maps variant page numbers to the parent id under which their reports are stored. The single
// cases can run one after another because none of their results (1, 2, 11, 20) matches a later
// test.
int FoldRptPage(int page)
{
    int v = page;
    if (v == 162)
        v = 2;
    if (v == 172)
        v = 20;
    if (v == 161)
        v = 1;
    if (v == 171)
        v = 20;
    if (v == 181)
        v = 1;
    if (v == 182)
        v = 11;
    // 151 to 155 become 1 to 5, 141 to 150 become 1 to 10, and 131 to 140 also become 1 to 10.
    // After one subtraction the value is too small for the tests that follow. Pages up to 130, and
    // those from 156 on without a case above, stay as they are.
    if (v < 156) {
        if (v > 150)
            v -= 150;
        if (v > 140)
            v -= 140;
        if (v > 130)
            v -= 130;
    }
    return v;
}

// The page is folded in here, so callers pass the page number as it is. The test for NULL is
// needed because NULL <> 1 is not true in SQL, and reports without a hide flag would drop out.
std::vector<RptItem> ReadRptList(db::Connection& sys, int page, bool showHidden)
{
    std::vector<RptItem> out;
    QString sql = QStringLiteral("SELECT ID, Name FROM AnlyList WHERE ParentID = ?");
    if (!showHidden)
        sql += QStringLiteral(" AND (IsHide IS NULL OR IsHide <> 1)");
    sql += QStringLiteral(" ORDER BY OrderNo");
    auto rs = sys.OpenRecordset(sql, {FoldRptPage(page)});
    if (!rs) {
        WriteErrLog(errlog::kSystem, QStringLiteral("LoadRptList"), sql, sys.LastErrorText());
        return out;
    }
    for (; !rs->Eof(); rs->MoveNext())
        out.push_back({rs->Int(QStringLiteral("ID")), rs->Text(QStringLiteral("Name"))});
    return out;
}

// Each entry holds the command id, caption, icon number and small value. The order within a page
// is the order in which items are added to the list. Captions belong to the page and not to the
// command: 1244 reads differently on pages 15 and 108.
const std::vector<BuiltinItem>& BuiltinNavItems(int page)
{
    static const ItemTable table = {
        {1, items({{1221, "采购订单", 1, 0}, {1078, "采购收货", 2, 0}, {1079, "估计入库", 3, 0}, {1080, "采购退货", 4, 0},
                   {1081, "现款采购", 5, 0}, {1082, "采购付款", 6, 0}})},
        {2, items({{1083, "销售订单", 1, 0}, {1084, "销售开单", 2, 0}, {1085, "销售收款", 3, 0}, {1086, "销售退货", 4, 0},
                   {1087, "委托代销", 5, 0}, {1088, "代销结算", 6, 0}, {1089, "现款销售", 6, 0}})},
        {3, items({{1090, "领料", 1, 0}, {1047, "退料", 2, 0}, {1091, "生产入库", 3, 0}, {1049, "存货调价", 4, 0},
                   {1092, "组装拆卸", 5, 0}, {1051, "库存变更单", 6, 0}, {1093, "库存盘点", 6, 0}, {1094, "库存调拨", 6, 0}})},
        {4, items({{1210, "期末结账", 4, 0}, {1241, "凭证查找", 6, 0}, {1220, "结转损益", 5, 0}, {1205, "凭证登帐", 3, 0},
                   {1204, "凭证审核", 2, 0}, {1203, "凭证录入", 1, 0}})},
        {5, items({{1063, "费用开支", 1, 0}, {1076, "业务查找", 4, 0}, {1095, "其他收入", 3, 0}, {1064, "银行存取款", 2, 0}})},
        {7, items({{1310, "调动管理", 1, 0}, {1315, "考评管理", 1, 0}, {1313, "职称管理", 1, 0}, {1311, "培训管理", 1, 0},
                   {1314, "奖惩管理", 1, 0}, {1312, "人事档案", 1, 0}})},
        {8, items({{1303, "帐套设置", 1, 0}, {1308, "月度处理", 4, 0}, {1306, "计件工资", 4, 0}, {1307, "计时工资", 4, 0},
                   {1309, "统计报表", 3, 0}, {1305, "工资表", 3, 0}, {1304, "帐套人员设置", 2, 0}})},
        {15, items({{1244, "人事资料", 3, 0}, {1294, "公司信息", 1, 1}, {1246, "类别维护", 5, 0}})},
        {16, items({{1078, "采购收货", 2, 0}, {1080, "采购退货", 4, 0}, {1090, "领料", 1, 0}, {1093, "库存盘点", 6, 0},
                    {1094, "库存调拨", 6, 0}})},
        {107, items({{1237, "采购分析", 1, 0}, {1240, "往来分析", 4, 0}, {1239, "仓库分析", 3, 0}, {1238, "销售分析", 2, 0}})},
        {108, items({{1242, "客户资料", 1, 0}, {1294, "公司信息", 1, 1}, {1246, "类别维护", 5, 0}, {1245, "商品资料", 4, 0},
                     {1244, "员工资料", 3, 0}, {1243, "供应商", 2, 0}})},
        {109, items({{1266, "系统选项", 5, 0}, {1293, "系统日志", 6, 0}, {1249, "操作员管理", 8, 0}, {1292, "口令设置", 2, 0},
                     {1248, "数据恢复", 7, 0}, {1247, "数据备份", 6, 0}})},
    };
    return lookup(table, page);
}

// Uses the same page numbers as BuiltinNavItems(), but pages 4 and 7 have no entry here and give
// an empty list.
const std::vector<BuiltinItem>& BuiltinRelFuncItems(int page)
{
    static const ItemTable table = {
        {1, items({{1243, "供应商", 2, 0}, {1294, "公司信息", 1, 1}, {1297, "收付款方式", 5, 0}, {1245, "商品资料", 4, 0},
                   {1244, "员工资料", 3, 0}})},
        {2, items({{1242, "客户资料", 1, 0}, {1294, "公司信息", 1, 1}, {1297, "收付款方式", 5, 0}, {1245, "商品资料", 4, 0},
                   {1244, "员工资料", 3, 0}})},
        {3, items({{1296, "仓库变动类型", 2, 0}, {1294, "公司信息", 1, 1}, {1246, "类别维护", 5, 0}, {1245, "货品类别", 4, 0},
                   {1295, "资料仓库", 1, 0}})},
        {5, items({{1298, "收支类别", 5, 0}, {1294, "公司信息", 1, 1}, {1297, "收付款方式", 5, 0}, {1067, "现金银行", 5, 0}})},
        {8, items({{1317, "加班工种设置", 1, 0}, {1318, "产品工序设置", 1, 1}, {1355, "银行代发设置", 1, 1},
                   {1319, "个税设置", 1, 1}})},
        {15, items({{1298, "收支类别", 5, 0}, {1357, "地区设置", 5, 0}, {1297, "收付款方式", 5, 0}, {1067, "现金银行", 5, 0}})},
        {16, items({{1243, "供应商", 2, 0}, {1246, "类别维护", 5, 0}, {1245, "商品资料", 4, 0}})},
        {107, items({{1245, "商品资料", 4, 0}, {1357, "地区设置", 5, 0}, {1294, "公司信息", 1, 1}, {1246, "类别维护", 5, 0}})},
        {108, items({{1298, "收支类别", 5, 0}, {1357, "地区设置", 5, 0}, {1297, "收付款方式", 5, 0}, {1067, "现金银行", 5, 0},
                     {1296, "仓库变动类型", 2, 0}})},
        {109, items({{1244, "员工资料", 3, 0}, {1357, "地区设置", 5, 0}, {1294, "公司信息", 1, 1}})},
    };
    return lookup(table, page);
}

// Reads the leading digits: "1221K" gives 1221. An empty key, one that starts with another
// character, or a number too large for int gives 0.
int ItemId(const QString& key)
{
    int i = 0;
    while (i < key.size() && key.at(i).isDigit())
        ++i;
    return key.left(i).toInt();
}

int TwipsToPixels(double twips)
{
    // A stored place outside any list (or not a number) cannot overflow the conversion.
    constexpr double kMaxPixels = 100000;
    const double pixels = twips / kTwipsPerPixel;
    // Written as a negation so that NaN, for which every comparison is false, ends up at 0
    // together with negative values. Otherwise 1500 twips give 100 pixels.
    if (!(pixels > 0))
        return 0;
    return qRound(std::min(pixels, kMaxPixels));
}

// The inverse of TwipsToPixels() for places from 0 to 100000 pixels; a negative place comes back
// as 0.
double PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

// The order of the items in the list becomes their stored order. WriteNavLayout() logs a failure
// itself, so its result is not used here.
void SaveNavLayout(IconListView* list, int page)
{
    if (!list || !gDbSys)
        return;
    std::vector<NavItem> rows;
    for (int i = 0; i < list->Count(); ++i) {
        const IconListView::Item& item = list->ItemAt(i);
        rows.push_back({item.key, item.text, PixelsToTwips(item.pos.x()), PixelsToTwips(item.pos.y())});
    }
    WriteNavLayout(*gDbSys, list->Tag(), page, rows);
}

void LoadNavLayout(IconListView* list, int page)
{
    if (!list)
        return;
    // Without a system connection the rows are empty and the list is still cleared, so no items of
    // the previous page remain.
    const std::vector<NavItem> rows = gDbSys ? ReadNavLayout(*gDbSys, list->Tag(), page) : std::vector<NavItem>{};
    list->Clear();
    for (const NavItem& row : rows) {
        // The icon is looked up by key first; a key without one falls back to an icon chosen by
        // the caption.
        QIcon icon = FunctionIcon(row.key);
        if (icon.isNull())
            icon = PlainFunctionIcon(row.name);
        // The placing below goes by index, so it relies on the items standing in the list in the
        // order of the rows.
        list->AddItem(row.key, row.name, icon);
    }
    // Placed once all are in, so that free cells of the items added first do not move them.
    for (size_t i = 0; i < rows.size(); ++i)
        list->SetItemPos(int(i), QPoint(TwipsToPixels(rows[i].left), TwipsToPixels(rows[i].top)));
}

// Hidden reports are included when gShowHideRpt is 1.
void LoadRptList(QListWidget* list, int page)
{
    if (!list)
        return;
    const std::vector<RptItem> rows = gDbSys ? ReadRptList(*gDbSys, page, gShowHideRpt == 1) : std::vector<RptItem>{};
    list->clear();
    for (const RptItem& row : rows) {
        // Given the list as parent, the item is added to it and owned by it, so a later clear()
        // deletes it.
        auto* item = new QListWidgetItem(ReportIcon(), row.name, list);
        // The id is stored twice: as a key text such as "12K" in the form the icon lists use, and
        // as a plain number in the next role.
        item->setData(Qt::UserRole, QString::number(row.id) + QLatin1Char('K'));
        item->setData(Qt::UserRole + 1, row.id);
    }
}

// Replaces the whole content of the list; a page without built-in items leaves it empty.
void LoadNavItems(IconListView* list, int page)
{
    fillBuiltin(list, BuiltinNavItems(page));
}

void LoadRelFuncItems(IconListView* list, int page)
{
    fillBuiltin(list, BuiltinRelFuncItems(page));
}

}  // namespace shell
