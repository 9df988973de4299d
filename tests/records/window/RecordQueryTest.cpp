/*
 * Pins down the SQL conditions and load statements built for record windows, and the helpers that
 * vet cell values, e-mail lists, rights lists and in-place edits. The SQL tests fill in a
 * QueryPanel or LoadSpec, call the builder and compare the returned text and bound parameters; the
 * statements themselves are not run. A builder that can refuse its input returns something
 * testable as false, which is kept apart from a successful result with empty text. The tests share
 * no state, so their order does not matter.
 */
#include "records/window/RecordQuery.h"
#include "records/window/RecordOps.h"
#include "security/DataPermission.h"

#include <gtest/gtest.h>
#include <QString>
#include <QVariant>

namespace recordquerytest {

using records::QueryPanel;
using records::SqlCond;

// One row of the panel table. With ok true and an empty text the panel is accepted but restricts
// nothing; with ok false it is refused, and text and params are not looked at.
struct PanelCase {
    const char* name;
    QueryPanel panel;
    bool ok;
    QString text;
    QVariantList params;
};

// Sets queryType to 1 for a search by text; the date range panel leaves that field at its default
// instead.
QueryPanel textPanel(const QString& field, const QString& text)
{
    QueryPanel p;
    p.queryType = 1;
    p.field = field;
    p.text = text;
    return p;
}

// Starts from textPanel, so queryType stays 1, and turns textBox off. An invalid item means the
// text has no list entry behind it: "1 or 1=1" on a type 3 column is then refused, while item 2
// gives "= ?" bound to 2.0.
QueryPanel listPanel(const QString& field, const QString& text, const QVariant& item, int columnType)
{
    QueryPanel p = textPanel(field, text);
    p.textBox = false;
    p.itemData = item;
    p.columnType = columnType;
    return p;
}

TEST(RecordQuery, QueryPanelConditionsBindEveryValue)
{
    QueryPanel dates;
    dates.field = QStringLiteral("BillDate");
    dates.start = QStringLiteral("2026-01-01 00:00:00");
    dates.end = QStringLiteral("2026-01-31 23:59:59");
    QueryPanel grouped = textPanel(QStringLiteral("Name"), QStringLiteral("张"));
    grouped.onlySelGroup = true;
    grouped.parentKey = QStringLiteral("GroupID");
    grouped.nodeIndexs = QStringLiteral("7,12,15");
    // Copied once grouped is complete, so only the group list differs. The bad list drops just the
    // group part and the Name condition survives, whereas BuildLoadSql refuses the whole statement
    // for such a list.
    QueryPanel badGroups = grouped;
    badGroups.nodeIndexs = QStringLiteral("7) or (1=1");
    // Typed text reaches params, not the SQL. Its wildcards are escaped with '!' before the outer
    // % signs are added, so "50%_" becomes "50!%!_" and then "%50!%!_%". For a list entry the
    // column type picks the form: type 8 searches by the entry's text, except MEMCARDTYPE, which
    // compares the id.
    const PanelCase cases[] = {
        {"no field yet", QueryPanel{}, true, QString(), {}},
        {"date range", dates, true, QStringLiteral("M.BillDate >= ? And M.BillDate <= ?"),
         {dates.start, dates.end}},
        {"quote in text", textPanel(QStringLiteral("Name"), QStringLiteral("O'Brien")), true,
         QStringLiteral("M.Name LIKE ? ESCAPE '!'"), {QStringLiteral("%O'Brien%")}},
        {"or in text", textPanel(QStringLiteral("Name"), QStringLiteral("x' or '1'='1")), true,
         QStringLiteral("M.Name LIKE ? ESCAPE '!'"), {QStringLiteral("%x' or '1'='1%")}},
        {"wildcards escaped", textPanel(QStringLiteral("Code"), QStringLiteral("50%_")), true,
         QStringLiteral("M.Code LIKE ? ESCAPE '!'"), {QStringLiteral("%50!%!_%")}},
        {"empty text", textPanel(QStringLiteral("Name"), QString()), true, QString(), {}},
        {"all entries", listPanel(QStringLiteral("CusSource"), QStringLiteral("所有"), {}, 8), true, QString(), {}},
        {"numeric column by id", listPanel(QStringLiteral("GroupID"), QStringLiteral("门店"), 2, 3), true,
         QStringLiteral("M.GroupID = ?"), {2.0}},
        {"card type by id", listPanel(QStringLiteral("MEMCARDTYPE"), QStringLiteral("储值卡"), 5, 8), true,
         QStringLiteral("M.MEMCARDTYPE = ?"), {5.0}},
        {"typed number that is no entry", listPanel(QStringLiteral("GroupID"), QStringLiteral("1 or 1=1"), {}, 3), false,
         QString(), {}},
        {"text column from list", listPanel(QStringLiteral("CusSource"), QStringLiteral("网络"), 93, 8), true,
         QStringLiteral("M.CusSource LIKE ? ESCAPE '!'"), {QStringLiteral("%网络%")}},
        {"field that is no name", textPanel(QStringLiteral("Name;drop"), QStringLiteral("a")), false, QString(), {}},
        {"selected groups joined", grouped, true,
         QStringLiteral("(M.Name LIKE ? ESCAPE '!') And (M.GroupID In (7,12,15))"), {QStringLiteral("%张%")}},
        {"groups that are no numbers are dropped", badGroups, true, QStringLiteral("M.Name LIKE ? ESCAPE '!'"),
         {QStringLiteral("%张%")}},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cond = records::QueryPanelCondition(c.panel, QStringLiteral("M"), false);
        // Has to stop the test on a mismatch, because the checks below dereference cond.
        ASSERT_EQ(cond.has_value(), c.ok);
        if (!c.ok)
            continue;
        // Only outer blanks are ignored; spacing inside the condition must match exactly.
        EXPECT_EQ(cond->text.trimmed(), c.text);
        EXPECT_EQ(cond->params, c.params);
    }
}

// The last argument switches LIKE to ILIKE, and an empty alias leaves the column name without a
// prefix.
TEST(RecordQuery, ServerMatchesTextWithoutCase)
{
    const auto cond = records::QueryPanelCondition(textPanel(QStringLiteral("Name"), QStringLiteral("ab")), {}, true);
    ASSERT_TRUE(cond);
    EXPECT_EQ(cond->text, QStringLiteral("Name ILIKE ? ESCAPE '!'"));
}

// And binds tighter than Or in SQL. Unbracketed, "Name = ? or Code = ? And ..." would return every
// row with a matching Name, whatever the preset condition and extra filter say.
TEST(RecordQuery, EveryPartIsBracketedSoNoOrEscapes)
{
    records::LoadSpec spec;
    spec.table = QStringLiteral("Pub_Customer");
    spec.view = QStringLiteral("v_pub_customer");
    spec.groupTable = QStringLiteral("Pub_CusGroup");
    spec.presetCond = {QStringLiteral("GroupID=2 or GroupID=3"), {}};
    spec.extraFilter = {QStringLiteral("GroupID In (2,0)"), {}};
    const auto q = records::BuildLoadSql(spec, {QStringLiteral("Name = ? or Code = ?"), {QStringLiteral("a"), QStringLiteral("b")}});
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->text.startsWith(QStringLiteral("Select * From v_pub_customer Where (Name = ? or Code = ?) And "
                                                  "(GroupID=2 or GroupID=3) And (GroupID In (2,0))")))
        << q->text.toStdString();
    // Both values come from the caller's condition; the preset and the extra filter carry none.
    EXPECT_EQ(q->params.size(), 2);
}

// Both joined tables have an ID, so the columns need the M or G prefix to be unambiguous. The
// expected text of this form has no LIMIT, although limit is 15.
TEST(RecordQuery, GroupJoinQualifiesItsColumns)
{
    records::LoadSpec spec;
    spec.table = QStringLiteral("Pub_Vender");
    spec.groupTable = QStringLiteral("Pub_VenGroup");
    spec.parentKey = QStringLiteral("GroupID");
    spec.nodeIndexs = QStringLiteral("3,4");
    spec.limit = 15;
    const auto q = records::BuildLoadSql(spec, {});
    ASSERT_TRUE(q);
    EXPECT_EQ(q->text, QStringLiteral("Select G.Code As GroupCode, G.Name As GroupName, M.* From Pub_Vender M Left Join "
                                      "Pub_VenGroup G On G.ID = M.GroupID Where (M.GroupID In (3,4)) Order By M.ID Desc"));
    spec.nodeIndexs = QStringLiteral("3);delete from x;--");
    EXPECT_FALSE(records::BuildLoadSql(spec, {}));
    // Emptied so that the next refusal can only come from the table name.
    spec.nodeIndexs.clear();
    spec.table = QStringLiteral("Pub_Vender; drop table x");
    EXPECT_FALSE(records::BuildLoadSql(spec, {}));
}

// With no conditions, 1=1 keeps the Where clause valid. Sorting by ID downwards before the LIMIT
// picks the 15 highest ids.
TEST(RecordQuery, PlainFormLimitsNewestFirst)
{
    records::LoadSpec spec;
    spec.table = QStringLiteral("Mem_Optometry");
    spec.view = QStringLiteral("v_mem_optometry");
    spec.limit = 15;
    const auto q = records::BuildLoadSql(spec, {});
    ASSERT_TRUE(q);
    EXPECT_EQ(q->text, QStringLiteral("Select * From v_mem_optometry Where 1=1 Order By ID Desc LIMIT 15"));
}

// The department key maps to a different column for each table, and its case does not matter. A
// key that is no plain name yields 1=0, which matches no rows; an empty condition would let all of
// them through.
TEST(RecordQuery, NavigationAndDuplicateConditions)
{
    auto c = records::NavItemCondition(QStringLiteral("RS_Employee"), QStringLiteral("DEPARTMENT"), QStringLiteral("门店'1"), {}, false);
    EXPECT_EQ(c.text, QStringLiteral("NewDepartMent = ?"));
    EXPECT_EQ(c.params, QVariantList{QStringLiteral("门店'1")});
    c = records::NavItemCondition(QStringLiteral("EquipMent"), QStringLiteral("department"), QStringLiteral("x"), {}, false);
    EXPECT_EQ(c.text, QStringLiteral("UseDepartMent = ?"));
    c = records::NavItemCondition(QStringLiteral("Member"), QStringLiteral("CusSource"), QStringLiteral("网络"), QStringLiteral("M"), false);
    EXPECT_EQ(c.text, QStringLiteral("M.CusSource = ?"));
    c = records::NavItemCondition(QStringLiteral("Member"), QStringLiteral("a b"), QStringLiteral("x"), {}, false);
    EXPECT_EQ(c.text, QStringLiteral("1=0"));
    EXPECT_FALSE(records::DupCondition(QStringLiteral("Name)"), QStringLiteral("Member"), {}));
}

// Leading empty entries vanish, but a gap after the first address keeps its separator, hence the
// double semicolon.
TEST(RecordOps, EmailListKeepsLaterGaps)
{
    EXPECT_EQ(records::JoinEmails({QString(), QStringLiteral("a@x.cn"), QString(), QStringLiteral("b@x.cn")}),
              QStringLiteral("a@x.cn;;b@x.cn"));
    EXPECT_EQ(records::JoinEmails({QString(), QString()}), QString());
}

// An empty list admits the group just as "all" does. Entries are compared whole, so "12,5" admits
// neither 1 nor 2.
TEST(RecordOps, GroupRightsList)
{
    EXPECT_TRUE(PermListTakes(QString(), 2));
    EXPECT_TRUE(PermListTakes(QStringLiteral("all"), 2));
    EXPECT_TRUE(PermListTakes(QStringLiteral("12,5"), 5));
    EXPECT_FALSE(PermListTakes(QStringLiteral("12,5"), 2));
    EXPECT_FALSE(PermListTakes(QStringLiteral("12,5"), 1));
}

// The number is the column type. Birthday has type 8 like Name, so it is recognised as a date by
// its name, in any case, and is padded and given a midnight time.
TEST(RecordOps, CellValuesAreCheckedBeforeTheyAreWritten)
{
    EXPECT_EQ(records::CellValue(QStringLiteral("Birthday"), 8, QStringLiteral("1990-5-6"), {}),
              QVariant(QStringLiteral("1990-05-06 00:00:00")));
    EXPECT_FALSE(records::CellValue(QStringLiteral("birthday"), 8, QStringLiteral("not a date"), {}));
    EXPECT_EQ(records::CellValue(QStringLiteral("TotalJE"), 5, QStringLiteral("1,200.50"), {}), QVariant(1200.5));
    EXPECT_FALSE(records::CellValue(QStringLiteral("TotalJE"), 5, QStringLiteral("12a"), {}));
    // Typed numbers follow the one rule: a comma only between groups of three.
    EXPECT_FALSE(records::CellValue(QStringLiteral("YHAgio"), 5, QStringLiteral("0,9"), {}));
    EXPECT_FALSE(records::CellValue(QStringLiteral("YHAgio"), 5, QStringLiteral("1e300"), {}));
    // Full-width digits and the full-width stop are read as their ASCII forms.
    EXPECT_EQ(records::CellValue(QStringLiteral("YHAgio"), 5, QStringLiteral("０．９"), {}), QVariant(0.9));
    EXPECT_EQ(records::CellValue(QStringLiteral("Name"), 8, QStringLiteral("O'Brien"), {}), QVariant(QStringLiteral("O'Brien")));
    EXPECT_FALSE(records::CellValue(QStringLiteral("MemCardType"), 8, QStringLiteral("x"), {}));
    // An emptied number is not a value to write.
    EXPECT_TRUE(records::IsEmptiedNumber(5, QStringLiteral(" ")));
    // Zero is a real value, and empty text in a type 8 column is not an emptied number.
    EXPECT_FALSE(records::IsEmptiedNumber(5, QStringLiteral("0")));
    EXPECT_FALSE(records::IsEmptiedNumber(8, QString()));
}

TEST(RecordOps, InPlaceEditsAreRefusedForTotalsCodesAndCardState)
{
    const struct {
        const char *table, *key;
        bool refused;
    } cases[] = {
        {"Member", "TotalJE", true},     {"Member", "UseFlag", true},       {"Member", "totaljf", true},
        {"Pub_Customer", "Code", true},  {"Pub_Vender", "TotalWSFMoney", true}, {"HTB", "SumKPMoney", true},
        {"Member", "Phone", false},      {"Pub_Customer", "Email", false},
    };
    // An empty refusal text means the edit is allowed. The key is matched without case, as
    // "totaljf" shows.
    for (const auto& c : cases)
        EXPECT_EQ(!records::InPlaceEditRefusal(nullptr, 0, QString::fromLatin1(c.table), QString::fromLatin1(c.key)).isEmpty(),
                  c.refused)
            << c.table << "." << c.key;
}

}  // namespace recordquerytest
