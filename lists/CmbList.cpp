/*
 * Fills a combo box with the choices that belong to a field, picked by the field's kind in lower
 * case. A built-in list is looked for first, then a list of records read through gDbAdo, and last
 * a definition coded by a shared code or by the field name itself. Built-in and record lists
 * either finish the box or let the definition's items follow their own. fixedList only returns
 * data, while recordList writes to the box as it answers, so its result tells the caller only what
 * is left to do. The globals gUserName, gUseMember and gHTProjName also change what some kinds
 * show.
 */
#include "lists/CmbList.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "lists/ComboFill.h"
#include "lists/RecordSearch.h"
#include "lists/TypeList.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "security/DataPermission.h"
#include "startup/DeploySettings.h"

#include <memory>
#include <optional>
#include <QComboBox>
#include <QDate>
#include <QVariant>
#include <vector>

namespace {

// Whether the field kind is one of the names, which are separated by blanks.
bool isKind(const QString& kind, const char* names)
{
    // The comparison is exact and respects case, so the names must be in lower case like the kind
    // passed in. They must be separated by single blanks: a double blank would give an empty name,
    // which matches an empty kind.
    for (const QString& name : QString::fromLatin1(names).split(QLatin1Char(' ')))
        if (kind == name)
            return true;
    return false;
}

// ---- Built-in lists --------------------------------------------------------

struct FixedItem {
    QString text;
    int value;
};

// With selectFirst the first item becomes current once the items are in; with thenDefinition the
// items of a definition are appended after them.
struct FixedList {
    std::vector<FixedItem> items;
    bool selectFirst = false;
    bool thenDefinition = false;
};

// Every item gets the value 0, so in these lists only the text tells the choices apart.
std::vector<FixedItem> texts(std::initializer_list<const char*> list)
{
    std::vector<FixedItem> items;
    for (const char* t : list)
        items.push_back({QString::fromUtf8(t), 0});
    return items;
}

// Both ends are included, and the number itself is the value. Without a pattern 7 reads "7"; with
// "%1:00:00" it is padded to two digits and reads "07:00:00".
std::vector<FixedItem> numbered(int from, int to, const QString& pattern = {})
{
    std::vector<FixedItem> items;
    for (int i = from; i <= to; ++i)
        items.push_back({pattern.isEmpty() ? QString::number(i) : pattern.arg(i, 2, 10, QLatin1Char('0')), i});
    return items;
}

// The built-in list of a field kind (lower case); nothing when the kind has none.
std::optional<FixedList> fixedList(const QString& kind, int gridType)
{
    using L = FixedList;
    const auto is = [&](const char* kinds) { return isKind(kind, kinds); };
    if (is("clgy"))
        return L{texts({"有", "无"}), false, false};
    // Three of the entries share the value 2, so the value alone does not tell adding, changing
    // and deleting apart.
    if (is("action"))
        return L{{{"Login", 1}, {"增加操作", 2}, {"修改操作", 2}, {"删除操作", 2}}, false, false};
    if (is("jcstate"))
        return L{{{"进行中", 1}, {"已完成", 2}}, false, false};
    if (is("dftpricetype"))
        return L{{{"缺省售价", 0}, {"价格1", 1}, {"价格2", 2}}, false, false};
    if (is("jsstate"))
        return L{texts({"闲", "忙", "休假"}), false, false};
    if (is("periodunit"))
        return L{gridType == 6060 ? texts({"小时", "公里"}) : texts({"日", "月", "年", "小时", "公里"}), true, false};
    if (is("tjyear")) {
        // The year is read at each fill, so the list moves on with the calendar. It has 13
        // entries: a fill in 2030 offers 2030 to 2042.
        const int year = QDate::currentDate().year();
        return L{numbered(year, year + 12), false, false};
    }
    if (is("bytype"))
        return L{texts({"一保", "二保"}), false, false};
    if (is("tjmonth"))
        return L{numbered(1, 12), false, false};
    if (is("yxstate"))
        return L{{{"正在运行", 0}, {"结束", 1}}, false, false};
    if (is("jhtype"))
        return L{{{"固定时间循环", 0}, {"按运转时间循环", 1}, {"单次计划", 2}}, false, false};
    if (is("jhstate"))
        return L{{{"结束", 0}, {"有效", 1}, {"已过期计划", 2}, {"今日计划", 3}, {"明日计划", 4}, {"30日内计划", 5},
                  {"更长时间计划", 6}},
                 false, false};
    if (is("fttype"))
        return L{{{"按材料金额", 0}, {"按产品数量", 1}, {"手动分摊", 2}, {"按耗用工时", 3}}, false, false};
    if (is("rzstate"))
        return L{{{"已经离店", 0}, {"正在消费", 1}}, false, false};
    if (is("sex"))
        return L{texts({"男", "女"}), true, false};
    if (is("mtltype"))
        return L{{{"一般商品类", 0}, {"菜品类(经营性)", 3}, {"费用类", 7}}, true, false};
    if (is("useflag"))
        return L{texts({"可用", "不可用"}), true, false};
    if (is("jstype"))
        return L{{{"往来结算", 0}, {"现款结算", 1}}, true, false};
    if (is("jcflag jctype"))
        return L{{{"奖励", 1}, {"惩罚", -1}, {"请假", -2}}, true, true};
    if (is("jcexecflag execflag"))
        return L{{{"计划", 0}, {"执行", 1}, {"取消", -1}}, true, true};
    if (is("sktype"))
        return L{{{"应收款", 0}, {"预收款", 1}, {"预收冲应收", 2}, {"应收转预收", 3}}, true, false};
    if (is("fktype"))
        return L{{{"应付款", 0}, {"预付款", 1}, {"预付冲应付", 2}, {"应付转预付", 3}}, true, false};
    if (is("zjtype zjmethod"))
        return L{{{"不计提折旧", 0}, {"平均年限法", 1}, {"年数总和法", 2}, {"双倍余额法", 3}}, true, false};
    if (is("inouttype"))
        return L{{{"入仓类", 1}, {"出仓类", -1}}, true, false};
    if (is("invoicetype"))
        return L{{{"收据", 0}, {"普通发票", 1}, {"增值税发票", 2}}, true, false};
    // The one blank entry comes before the definition's items and is selected, so the box starts
    // on an empty choice with the value -1.
    if (is("agiotype"))
        return L{{{" ", -1}}, true, true};
    if (is("agioflag"))
        return L{{{"1 不启用打折", 0}, {"0 启用打折", 1}}, true, true};
    if (is("zzcxtype"))
        return L{{{"组装单", 0}, {"拆卸单", 1}}, true, false};
    if (is("tktype"))
        return L{{{"冲抵往来", 0}, {"退还货款", 1}}, true, false};
    if (is("htsftype"))
        return L{{{"收款", 1}, {"付款", -1}}, true, true};
    if (is("zciotype"))
        return L{{{"借出", -1}, {"还入", 1}}, false, true};
    if (is("marrystate"))
        return L{{{"未婚", 0}, {"已婚", 1}, {"离异", 2}}, false, false};
    if (is("zzstate"))
        return L{{{"在职", 0}, {"离职", 1}, {"复职", 2}}, false, false};
    if (is("gzmonth"))
        return L{numbered(1, 12), false, true};
    // Gives 25 entries, from "00:00:00" to "24:00:00", with the hour as the value.
    if (is("pointtimea pointtimeb pointtimec"))
        return L{numbered(0, 24, QStringLiteral("%1:00:00")), false, false};
    return std::nullopt;
}

// ---- Record lists ------------------------------------------------------------

// How many rows the party lists show before the person types to search.
constexpr int kCustomerRows = 50;
constexpr int kPartyRows = 80;

void fillRows(QComboBox* box, const QString& sql)
{
    LoadComboListBySqlEx(box, *gDbAdo, sql, QStringLiteral("Name"), QString(), true);
}

// The first `rows` records of a party table by `order`, searchable past them.
void fillParties(QComboBox* box, const QString& table, int rows, const QString& order)
{
    // Table and order go into the statement as plain text, so callers must pass fixed names. The
    // limit stands after the ordering and so keeps the first rows of that order.
    fillRows(box, QStringLiteral("Select ID,Code,Name From %1 Order By %2").arg(table, order) + db::sql::Limit(rows));
    RecordSearch::Attach(box, table, rows);
}

void fillWarehouses(QComboBox* box)
{
    // The filter is set after "where" as it comes, so it has to be a complete condition. An empty
    // one means the whole table is listed, and then no entry is selected here.
    const QString filter = GetDataPermFilter(QStringLiteral("JXC_CK"), QStringLiteral("ID"), 0);
    if (filter.isEmpty()) {
        fillRows(box, QStringLiteral("Select * From JXC_CK   Order By OrderNo"));
        return;
    }
    // The restricted list replaces whatever the box held, even when LoadCmbList was called without
    // clear.
    box->clear();
    fillRows(box, QStringLiteral("Select * From JXC_CK where ") + filter + QStringLiteral("  Order By OrderNo"));
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

// End means the box is complete; Definition means the items of a definition still have to be
// appended.
enum class Then { End, Definition };

// Record lists that show a whole table by OrderNo: field kinds (separated by
// blanks), table, and what follows the rows.
struct TableList {
    const char* kinds;
    const char* table;
    Then then;
};
const TableList kTableLists[] = {
    {"color", "FZ_Color", Then::End},
    {"sizeex", "FZ_Size", Then::End},
    {"memcardtype", "Mem_CardType", Then::End},
    {"inaccount outaccount accountcode accountname", "Pub_Bank", Then::End},
    {"ztid", "GZ_ZTB", Then::Definition},
    {"yhtype", "Mem_YHType", Then::End},
    {"memgrade", "Mem_Grade", Then::End},
    {"sccj", "SC_CJB", Then::Definition},
    {"flowid", "OA_FlowList", Then::Definition},
};

// The record list of a field kind; nothing when the kind has none.
std::optional<Then> recordList(QComboBox* box, const QString& kind, int gridType)
{
    const auto is = [&](const char* kinds) { return isKind(kind, kinds); };
    // The table is searched before the special kinds below and the first match wins, so a kind
    // added here would hide a branch of the same name.
    for (const TableList& t : kTableLists) {
        if (is(t.kinds)) {
            LoadComboListBySql(box, *gDbAdo, QString::fromLatin1(t.table), QStringLiteral("Name"), QString(), true);
            return t.then;
        }
    }
    if (is("flowcurstep")) {
        // Returning nothing, unlike End, sends the caller on to look for a definition for this
        // field.
        if (gridType != 6085)
            return std::nullopt;
        fillRows(box, QStringLiteral("Select * From OA_FlowDetail where ObjID=1 Order By OrderNo"));
        return Then::End;
    }
    if (is("billman")) {
        fillRows(box, QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"));
        // An editable box shows the current user even when the query does not return that name. A
        // fixed box can only select a listed entry, so its selection stays as it is when the name
        // is not found.
        if (box->isEditable()) {
            box->setEditText(gUserName);
        } else if (const int at = box->findText(gUserName); at >= 0) {
            box->setCurrentIndex(at);
        }
        return Then::End;
    }
    if (is("inck outck ckname ckset")) {
        fillWarehouses(box);
        return Then::End;
    }
    if (is("pzempman oldempman newempman empman")) {
        fillParties(box, QStringLiteral("RS_Employee"), kPartyRows, QStringLiteral("ID"));
        return Then::End;
    }
    if (is("customer j_corpname y_corpname")) {
        if (gUseMember == 1)
            fillParties(box, QStringLiteral("Member"), kPartyRows, QStringLiteral("Code"));
        else
            fillParties(box, QStringLiteral("Pub_Customer"), kCustomerRows, QStringLiteral("Code"));
        return Then::End;
    }
    if (is("vender fbvender")) {
        fillParties(box, QStringLiteral("Pub_Vender"), kPartyRows, QStringLiteral("Code"));
        return Then::Definition;
    }
    if (is("sizegroupid colorgroupid")) {
        const bool size = kind == QLatin1String("sizegroupid");
        // Added ahead of the groups so that the choice of no group, with the value 0, is there
        // even when the table has no rows.
        AddComboItem(box, size ? QStringLiteral("无尺码组设置") : QStringLiteral("无颜色组设置"), 0);
        fillRows(box, size ? QStringLiteral("Select * From FZ_SizeGroup Order By OrderNo")
                           : QStringLiteral("Select * From FZ_ColorGroup Order By OrderNo"));
        return Then::End;
    }
    if (is("projname")) {
        if (gHTProjName != 1)
            return std::nullopt;
        fillRows(box, QStringLiteral("Select ID,Code,Name From HTB Order By BeginDate Desc "));
        return Then::End;
    }
    return std::nullopt;
}

// ---- Definitions ---------------------------------------------------------------

// Appends the items of the definition coded `listCode`, whatever the case of
// either (a field asks in lower case for "CusSource"); values from Data when
// `fromData`.
void fillFromDefinition(QComboBox* box, const QString& listCode, bool fromData)
{
    // Without a definition the box keeps the items it already has, and its tag is not touched.
    const auto def = OpenTypeList(*gDbAdo, listCode);
    if (!def || def->Eof())
        return;
    const QString table = def->Text(QStringLiteral("tblName")).trimmed();
    // Only detail items carry a value; rows of any other named table are added with the value 0.
    const bool detailItems = table.isEmpty() || table.compare(QLatin1String("pub_typedetail"), Qt::CaseInsensitive) == 0;
    // The definition's own items, or the rows of the table it names.
    const QString sql =
        table.isEmpty() ? QString() : QStringLiteral("SELECT * From ") + table + QStringLiteral(" Order By  OrderNo");
    // The table name comes from stored data and cannot be bound as a parameter, so the statement
    // is run only when the name is a plain identifier.
    const bool named = table.isEmpty() || db::sql::IsIdentifier(table);
    std::unique_ptr<db::Recordset> rs;
    if (named)
        rs = table.isEmpty() ? OpenTypeDetails(*gDbAdo, listCode) : gDbAdo->OpenRecordset(sql);
    // Reached for a rejected name as well as for a failed query; `named` picks the message that
    // fits, since a rejected name never got to the database.
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadCmbList"), table.isEmpty() ? listCode : sql,
                    named ? gDbAdo->LastErrorText() : QStringLiteral("表名不合法"));
        return;
    }
    // A number that is no 32-bit whole number leaves the item without a value.
    const auto whole = [&rs](const QString& field) { return RoundToInt32(LeadingNumber(rs->Text(field))).value_or(0); };
    // Ends up as the ObjID of the last detail row, and stays 0 when there are no rows or they come
    // from another table.
    int lastListId = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        int value = 0;
        if (detailItems) {
            value = whole(fromData ? QStringLiteral("Data") : QStringLiteral("ID"));
            lastListId = whole(QStringLiteral("ObjID"));
        }
        AddComboItem(box, rs->Text(QStringLiteral("Name")), value);
    }
    SetComboTag(box, QString::number(lastListId));
    if (listCode.toLower() == QLatin1String("sfkmode") && box->count() > 0)
        box->setCurrentIndex(0);
}

}  // namespace

// For a field of kind "jcflag", the box gets its three built-in items, the first is selected, and
// the definition coded by the field name is appended. Selecting before appending keeps the
// built-in item current.
void LoadCmbList(QComboBox* box, const QString& fieldName, bool clear, int gridType)
{
    if (!box)
        return;
    if (clear) {
        box->clear();
        // fillParties ties a search to the box; left in place, it would go on serving the earlier
        // table after the box is refilled for another field.
        RecordSearch::Detach(box);
    }
    // Checked after clearing, so without a connection a cleared box stays empty, even for built-in
    // lists that need no query.
    if (!gDbAdo)
        return;
    const QString kind = GetFieldKind(fieldName).toLower();
    QString listCode = fieldName;

    if (kind == QLatin1String("clcode"))
        return;
    // This kind loads nothing and only selects among items already present, so it has an effect
    // only when the caller filled the box and passed clear as false.
    if (kind == QLatin1String("ratetype")) {
        if (box->count() > 0)
            box->setCurrentIndex(0);
        return;
    }
    if (const auto fixed = fixedList(kind, gridType)) {
        for (const FixedItem& item : fixed->items)
            AddComboItem(box, item.text, item.value);
        if (fixed->selectFirst && box->count() > 0)
            box->setCurrentIndex(0);
        if (!fixed->thenDefinition)
            return;
    } else if (const auto then = recordList(box, kind, gridType)) {
        // The rows are already in the box at this point, because recordList fills it while the
        // condition is being tested.
        if (*then == Then::End)
            return;
    } else if (const QString code = SharedListCode(kind); !code.isEmpty()) {
        // A shared code is asked for only when neither kind of list applied; if there is none, the
        // field name remains the code.
        listCode = code;
    }
    // The kind, not the code finally used, decides whether the values come from Data instead of
    // ID.
    fillFromDefinition(box, listCode, kind == QLatin1String("memcerttype"));
}
