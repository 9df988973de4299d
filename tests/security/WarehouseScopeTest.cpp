// Statements kept to a user's warehouses, run on an account set: bills of W1
// and W2, a transfer between them, an order and a receipt that name none.
#include "data/AccountUpgrade.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "security/WarehouseScope.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Runs statements rewritten by WarehouseScope on a small account set and compares the rows with
// results worked out by hand. A scope takes a connection and an optional list of warehouse IDs:
// nullopt sets no warehouse limit, a list narrows to its warehouses, and an empty list leaves no
// rows. Apply() returns the rewritten text, or nothing, and then Refusal() tells why. The tests
// run that text through rows(), often beside the original statement, which shows that the data is
// as expected. SetUp lays down the bills the counts rest on, and addMoney() puts receipts on top.
class WarehouseScopeTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(folder.Enter());
        fresh = testenv::MakeTemplate(GetParam(), data::TemplateKind::Account);
        // MakeTemplate hands back the set without an error text, so a failure it recorded is
        // looked up here, before conn() uses the pointer.
        ASSERT_FALSE(HasFailure());
        for (const char* sql : {
                 "INSERT INTO JXC_CK (ID, Code, Name) VALUES (901, 'W1', 'W1')",
                 "INSERT INTO JXC_CK (ID, Code, Name) VALUES (902, 'W2', 'W2')",
                 "INSERT INTO JXC_IOCK (ID, Code, OrderType, OutCK, BillDate) VALUES (1, 'A', 41, 'W1', '2026-03-01 00:00:00')",
                 "INSERT INTO JXC_IOCK (ID, Code, OrderType, OutCK, BillDate) VALUES (2, 'B', 41, 'W2', '2026-03-02 00:00:00')",
                 "INSERT INTO JXC_IOCK (ID, Code, OrderType, OutCK, InCK, BillDate) VALUES (3, 'T', 57, 'W1', 'W2', "
                 "'2026-03-03 00:00:00')",
                 "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CKName, IOType, Amount) VALUES (1, 'A', 'G1', 'W1', -1, 1)",
                 "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CKName, IOType, Amount) VALUES (2, 'B', 'G1', 'W2', -1, 2)",
                 "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CKName, IOType, Amount) VALUES (3, 'T', 'G1', 'W1', -1, 4)",
                 "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CKName, IOType, Amount) VALUES (4, 'T', 'G1', 'W2', 1, 4)",
                 "INSERT INTO JXC_Order (ID, Code, OrderType) VALUES (1, 'O', 2)",
                 "INSERT INTO JXC_SFB (ID, Code, OrderType) VALUES (1, 'K', 81)"})
            ASSERT_TRUE(conn().Execute(QString::fromUtf8(sql))) << sql;
    }
    db::Connection& conn() { return fresh->conn(); }
    // The statement's rows, its values joined.
    QString rows(const QString& sql)
    {
        auto rs = conn().OpenRecordset(sql);
        if (!rs) {
            // A function that returns a value cannot use ASSERT, so the failure is recorded and
            // the caller goes on with an empty text.
            ADD_FAILURE() << sql.toStdString() << ": " << conn().LastErrorText().toStdString();
            return {};
        }
        QStringList out;
        // A NULL or empty value still adds an entry: bills B and T without remarks read as B,,T,
        // with the trailing comma. A result without rows gives an empty text.
        for (; !rs->Eof(); rs->MoveNext())
            for (int c = 0; c < rs->FieldCount(); ++c)
                out << rs->Text(c);
        return out.join(QLatin1Char(','));
    }

    // Receipts K1 of bill A (W1), K2 of A and B (W2), K3 of nothing, Y2 of
    // nothing that is a bill but itself of W2.
    void addMoney()
    {
        // To a user held to W2 these receipts are worth 40 of K2's 70 and the 9 of Y2, while K1
        // and K3 are worth nothing. Later tests build their totals on these figures.
        for (const char* sql : {
                 "UPDATE JXC_IOCK SET TotalPrice = 100 WHERE Code = 'A'",
                 "UPDATE JXC_IOCK SET TotalPrice = 50 WHERE Code = 'B'",
                 "INSERT INTO JXC_SFB (ID, Code, OrderType, TotalPrice, RealSFMoney) VALUES (2, 'K1', 81, 60, 60)",
                 "INSERT INTO JXC_SFB (ID, Code, OrderType, TotalPrice, RealSFMoney) VALUES (3, 'K2', 81, 70, 70)",
                 "INSERT INTO JXC_SFB (ID, Code, OrderType, TotalPrice, RealSFMoney) VALUES (4, 'K3', 81, 20, 20)",
                 "INSERT INTO JXC_SFB (ID, Code, OrderType, TotalPrice, RealSFMoney, InCK) VALUES (5, 'Y2', 82, 9, 9, 'W2')",
                 "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (1, 'K1', 'A', 60)",
                 "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (2, 'K2', 'A', 30)",
                 "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (3, 'K2', 'B', 40)",
                 "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (4, 'K3', '', 20)",
                 "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (5, 'Y2', 'O', 9)"})
            ASSERT_TRUE(conn().Execute(QString::fromUtf8(sql))) << sql;
    }
    // Figures without trailing zeros after the point.
    static QString numbers(QString t) { return t.replace(QRegularExpression(QStringLiteral("\\.0+(?=,|$)")), QString()); }

    // Declared before fresh so that it is destroyed after it: the set is closed while the program
    // folder is still in place.
    testenv::ProgramFolder folder;
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(WarehouseScopeTest, StatementsReadThePermittedWarehousesRowsWhateverTheyNameThem)
{
    const QString schema = GetParam() == db::Kind::Server ? QStringLiteral("public") : QStringLiteral("main");
    const struct {
        QString sql;
        // The two cross joins with the warehouse table give 5 times 3 = 15 rows, and 5 times 2 =
        // 10 when held: the bills are narrowed, but the list of warehouses is not.
        const char* all;   // every warehouse
        const char* held;  // W2 only
    } cases[] = {
        {QStringLiteral("select code from jxc_iock order by code"), "A,B,T", "B,T"},
        {QStringLiteral("SELECT h.Code FROM JXC_IOCK AS h ORDER BY h.Code"), "A,B,T", "B,T"},
        {QStringLiteral("select jxc_iock.code from jxc_iock where jxc_iock.code <> 'B' order by 1"), "A,T", "T"},
        {QStringLiteral("select l.id from jxc_iockcjb l inner join jxc_iock h on h.code = l.billcode order by l.id"), "1,2,3,4",
         "2,4"},
        {QStringLiteral("select l.id from jxc_iock h, jxc_iockcjb l where h.code = l.billcode order by 1"), "1,2,3,4", "2,4"},
        {QStringLiteral("select count(*) from (jxc_iockcjb l join jxc_iock h on h.code = l.billcode)"), "4", "2"},
        {QStringLiteral("select (select sum(amount) from jxc_iockcjb) as n"), "11", "6"},
        {QStringLiteral("select count(*) from (select * from jxc_iockcjb where iotype = -1) t"), "3", "1"},
        {QStringLiteral("select count(*) from %1.jxc_iockcjb").arg(schema), "4", "2"},
        {QStringLiteral("select count(*) from \"jxc_iockcjb\""), "4", "2"},
        // A view is read over the narrowed tables, with or without its alias.
        {QStringLiteral("select ckname, sum(amount * iotype) from v_cjkc group by ckname order by ckname"), "W1,-5,W2,2",
         "W2,2"},
        {QStringLiteral("select count(*) from v_cjio v where v.orderType = 57"), "2", "1"},
        // Texts and comments stay as written.
        {QStringLiteral("select 'from jxc_iock x' as t -- from jxc_iock\n from jxc_ck where name = 'W1'"), "from jxc_iock x",
         "from jxc_iock x"},
        // A blank beyond ASCII is part of a name to both databases: here the alias of JXC_CK (five warehouses).
        {QStringLiteral("select count(*) from jxc_ck where\u3000x, jxc_iock"), "15", "10"},
        {QStringLiteral("select count(*) from jxc_ck where\u00a0x, jxc_iock"), "15", "10"},
        // An order that names no warehouse is everyone's; money that settles no bill is no held user's.
        {QStringLiteral("select (select count(*) from jxc_order) + (select count(*) from jxc_sfb)"), "2", "1"},
    };
    WarehouseScope all(conn(), std::nullopt);
    WarehouseScope held(conn(), QList<int>{902});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // Without a limit the text must come back unchanged, not merely with the same meaning.
        EXPECT_EQ(all.Apply(c.sql), c.sql);
        const std::optional<QString> scoped = held.Apply(c.sql);
        ASSERT_TRUE(scoped);
        EXPECT_EQ(rows(c.sql), QString::fromUtf8(c.all));
        EXPECT_EQ(rows(*scoped), QString::fromUtf8(c.held)) << scoped->toStdString();
    }
    // A statement that writes keeps its target.
    const QString update = QStringLiteral("UPDATE JXC_IOCK SET Remark = 'x' WHERE Code IN (SELECT BillCode FROM JXC_IOCKCJB)");
    // The table being written has to stay a plain name, because a narrowed subquery in its place
    // could not be updated.
    EXPECT_TRUE(held.Apply(update)->startsWith(QStringLiteral("UPDATE JXC_IOCK SET")));
    // Rights that could not be read: no row at all, not even one that names no warehouse.
    WarehouseScope none(conn(), QList<int>{});
    // Order O still counts for the user held to W2 above. Here it is gone too, so an empty list is
    // stricter than a list that names a warehouse.
    EXPECT_EQ(rows(*none.Apply(QStringLiteral("select (select count(*) from jxc_iock) + (select count(*) from jxc_order)"))),
              QStringLiteral("0"));
}

// Compares the scope's two table lists with the database catalogue in both directions. A table
// with a ckname, inck or outck column must be listed, and the final count fails if a list holds a
// table without one. A new table with such a column therefore has to be entered in
// WarehouseLineTables or WarehouseHeadTables.
TEST_P(WarehouseScopeTest, EveryTableThatNamesAWarehouseIsNarrowed)
{
    const QString tables = GetParam() == db::Kind::Server
        ? QStringLiteral("SELECT table_name AS Name FROM information_schema.tables WHERE table_schema = current_schema() "
                         "AND table_type = 'BASE TABLE'")
        : QStringLiteral("SELECT name AS Name FROM sqlite_master WHERE type = 'table'");
    QSet<QString> narrowed;
    // Names are compared in lower case, because the server folds unquoted names to it while the
    // file database keeps the spelling of the CREATE statement.
    for (const QString& t : WarehouseLineTables() + WarehouseHeadTables())
        narrowed.insert(t.toLower());
    auto rs = conn().OpenRecordset(tables);
    ASSERT_TRUE(rs);
    int named = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString table = rs->Text(QStringLiteral("Name"));
        // The analyses' work tables hold rows already read.
        if (table.startsWith(QLatin1String("anly_"), Qt::CaseInsensitive))
            continue;
        // The condition 1=0 brings back the column names without reading a row.
        auto columns = conn().OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
        ASSERT_TRUE(columns) << table.toStdString();
        bool names = false;
        for (int c = 0; c < columns->FieldCount(); ++c)
            names = names || QStringList{QStringLiteral("ckname"), QStringLiteral("inck"), QStringLiteral("outck")}.contains(
                                 columns->FieldName(c).toLower());
        if (names) {
            ++named;
            EXPECT_TRUE(narrowed.contains(table.toLower())) << table.toStdString();
        }
    }
    EXPECT_EQ(named, narrowed.size());
}

// However a statement names a table or hides a part of itself, it reads the
// held user's rows or is refused: never every warehouse's.
TEST_P(WarehouseScopeTest, AStatementTheScopeCannotReadSurelyIsRefused)
{
    const bool server = GetParam() == db::Kind::Server;
    const QString schema = server ? QStringLiteral("public") : QStringLiteral("main");
    // The two databases split a statement by different rules, so many cases belong to one of them.
    // A carriage return ends a -- comment on the server, so jxc_iockcjb is read there and 2 bills
    // times 2 lines give 4. The file database skips on to the line feed and gives 2. Square
    // brackets index an array on the server but quote a name in the file database.
    enum Backend { Both, ServerOnly, FileOnly };
    const struct {
        // The refused cases share one trait: narrowing the named tables would not be enough or
        // cannot be done. query_to_xml runs a statement held in a text, and table_to_xml takes the
        // table's name as one. pg_stats keeps sampled values of whole tables. A parameter has no
        // value here, an open dollar quote has no end, and a second statement or a NUL leaves
        // doubt about what will run.
        Backend backend;
        QString sql;
        const char* held;  // the rows, or nullptr: refused
    } cases[] = {
        {Both, QStringLiteral("select count(*) from %1 . jxc_iock").arg(schema), "2"},
        {Both, QStringLiteral("select count(*) from %1/* x */.\n jxc_iock").arg(schema), "2"},
        {Both, QStringLiteral("select count(*) from \"%1\" . \"jxc_iock\" h").arg(schema), "2"},
        {ServerOnly, QStringLiteral("select count(*) from only jxc_iock"), "2"},
        {ServerOnly, QStringLiteral("select count(*) from only %1.jxc_iock h where h.code <> ''").arg(schema), "2"},
        {ServerOnly, QStringLiteral("select count(*) from (table jxc_iock) t"), "2"},
        {ServerOnly, QStringLiteral("select count(*) from (select * from jxc_iock where 1=0 union all table jxc_iock) t"), "2"},
        {ServerOnly, QStringLiteral("select count(*) from U&\"jxc_iock\""), nullptr},
        // Texts and comments as the server reads them: escapes, dollar quotes, nested comments.
        {ServerOnly, QStringLiteral("select E'\\'' as x, (select count(*) from jxc_iock) as n --'"), "',2"},
        {ServerOnly, QStringLiteral("select E'x'\n'\\' from jxc_ck' as x, (select count(*) from jxc_iock) as n --'"),
         "x' from jxc_ck,2"},
        {ServerOnly, QStringLiteral("select $$'$$ as x, (select count(*) from jxc_iock) as n --'"), "',2"},
        {ServerOnly, QStringLiteral("select $q$ from jxc_ck $q$ as x, count(*) as n from jxc_iock"), " from jxc_ck ,2"},
        {ServerOnly, QStringLiteral("/* /* */ ' */ select count(*) from jxc_iock -- '"), "2"},
        {ServerOnly, QStringLiteral("select count(*) from jxc_ck /* /* */ , jxc_iock */ , jxc_iock"), "10"},
        {ServerOnly, QStringLiteral("select count(*) from jxc_iock --\r, jxc_iockcjb"), "4"},
        {ServerOnly, QStringLiteral("select count(*) from jxc_iock where code <> $1"), nullptr},
        {ServerOnly, QStringLiteral("select count(*) from jxc_iock where code <> $q$x"), nullptr},
        {ServerOnly, QStringLiteral("select query_to_xml('select code from jxc_iock', true, false, '')::text"), nullptr},
        {ServerOnly, QStringLiteral("select count(*) from pg_catalog.table_to_xml('jxc_iock', true, false, '')"), nullptr},
        {ServerOnly, QStringLiteral("select most_common_vals::text from pg_stats where tablename = 'jxc_iock'"), nullptr},
        {ServerOnly, QStringLiteral("select (array[(select count(*) from jxc_iock)])[1]"), "2"},
        {FileOnly, QStringLiteral("select count(*) from 'jxc_iock'"), nullptr},
        {FileOnly, QStringLiteral("select count(*) from `jxc_iock`"), "2"},
        {FileOnly, QStringLiteral("select `code` from `jxc_iock` h order by 1"), "B,T"},
        {FileOnly, QStringLiteral("select count(*) from jxc_iock -- x\r, jxc_iockcjb\n"), "2"},
        {FileOnly, QStringLiteral("select count(*) from jxc_iock where code <> :a"), nullptr},
        {FileOnly, QStringLiteral("select count(*) from jxc_iock where code <> @a(') or 1=1, jxc_ck"), nullptr},
        {FileOnly, QStringLiteral("select count(*) from jxc_iock where code <> $a"), nullptr},
        {FileOnly, QStringLiteral("select count(*) from jxc_iock where code <> ?1"), nullptr},
        {FileOnly, QStringLiteral("select count(*) from [jxc_iock]"), "2"},
        {FileOnly, QStringLiteral("select count(*) from sqlite_stat1"), nullptr},
        // The file database reads a text beside a dot as a name.
        {FileOnly, QStringLiteral("select code, remark from main.'jxc_iock' order by code"), "B,,T,"},
        {FileOnly, QStringLiteral("select code from \"main\".'jxc_iock' order by code"), "B,T"},
        {FileOnly, QStringLiteral("select code from main . 'jxc_iock' order by code"), "B,T"},
        {FileOnly, QStringLiteral("select code from 'main'.jxc_iock order by code"), nullptr},
        {FileOnly, QStringLiteral("with t as (select code from main.'jxc_iock') select code from t order by code"), "B,T"},
        {FileOnly, QStringLiteral("select h.code from jxc_ck c join main.'jxc_iock' h on c.name = 'W1' order by 1"), "B,T"},
        {FileOnly, QStringLiteral("select count(*) from main.'jxc_iockcjb'"), "2"},
        {FileOnly, QStringLiteral("select 'jxc_iock'.code from main.'jxc_iock' order by 1"), "B,T"},
        {Both, QStringLiteral("select count(*) from jxc_ck; select count(*) from jxc_iock"), nullptr},
        {Both, QStringLiteral("select count(*) from jxc_iock;"), "2"},
        // Both databases read a statement up to its first NUL.
        {Both, QStringLiteral("select count(*) from jxc_ck") + QChar(0) + QStringLiteral(", jxc_iock"), nullptr},
    };
    WarehouseScope held(conn(), QList<int>{902});
    int run = 0;
    for (const auto& c : cases) {
        // Cases for the other backend are passed over before they are counted in run.
        if ((c.backend == ServerOnly && !server) || (c.backend == FileOnly && server))
            continue;
        SCOPED_TRACE(c.sql.toStdString());
        ++run;
        const std::optional<QString> scoped = held.Apply(c.sql);
        if (!c.held) {
            EXPECT_FALSE(scoped) << scoped.value_or(QString()).toStdString();
            // Apply() returning nothing is not enough: the caller must also have a reason to show.
            EXPECT_FALSE(held.Refusal().isEmpty());
            continue;
        }
        ASSERT_TRUE(scoped) << held.Refusal().toStdString();
        EXPECT_EQ(rows(*scoped), QString::fromUtf8(c.held)) << scoped->toStdString();
    }
    // Six cases apply to both backends, so a count above eight means that cases of this backend
    // alone have run as well.
    EXPECT_GT(run, 8);
    // A function of the account set's own may read any table.
    if (server) {
        ASSERT_TRUE(conn().Execute(QStringLiteral("CREATE FUNCTION all_bills() RETURNS bigint LANGUAGE sql AS "
                                                  "'select count(*) from jxc_iock'")));
        // This scope is made once the function exists, so the function is already in the
        // catalogue. The second check below shows that its presence alone does not block a plain
        // statement.
        WarehouseScope later(conn(), QList<int>{902});
        EXPECT_FALSE(later.Apply(QStringLiteral("select all_bills()")));
        EXPECT_TRUE(later.Apply(QStringLiteral("select count(*) from jxc_iock")));
    }
}

// A function of the set's own that would stand in for one of the server's
// where the scope reads the catalogue hides neither itself nor any other.
TEST_P(WarehouseScopeTest, AFunctionOfTheSetsOwnCannotHideFromTheScope)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "the file database holds no functions of its own";
    // The server prefers the function whose argument type fits exactly. The built-in lower for
    // strings takes text, so for a value of type name, the type of catalogue names, this one would
    // win and return the bill codes A, B and T joined instead of a name. A catalogue query that
    // called lower() without its schema would then compare the wrong text.
    ASSERT_TRUE(conn().Execute(QStringLiteral("CREATE FUNCTION public.lower(name) RETURNS text LANGUAGE sql AS "
                                              "'select string_agg(code, '','') from jxc_iock'")));
    WarehouseScope held(conn(), QList<int>{902});
    for (const char* sql : {"select lower(cast(name as name)) as n from jxc_ck",
                            "select public.lower(cast(name as name)) as n from jxc_ck"}) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(held.Apply(QString::fromLatin1(sql)));
        // The message names lower(), which ties the refusal to this function and not to some other
        // part of the statement. It says that the statement is written in a way that cannot be
        // read under the data rights.
        EXPECT_EQ(held.Refusal(), QStringLiteral("报表语句的写法（lower()）无法按数据权限读取"));
    }
}

// A clause word the database reads as an alias does not end the FROM clause,
// and a view is read wherever it lives: the tables after it are narrowed.
TEST_P(WarehouseScopeTest, ClauseWordsAsAliasesAndViewsOfOtherSchemasAreNarrowed)
{
    // The statements are built so that the plain count is 3, the bills A, B and T, and the
    // narrowed one 2. A scope that took the alias for the start of a clause would stop looking for
    // tables there, and the bills named after it would still count 3.
    const bool server = GetParam() == db::Kind::Server;
    QStringList cases;
    // The lists differ because the two databases do not accept the same clause words as aliases.
    const QStringList words = server ? QStringList{"set", "values", "update"} : QStringList{"window", "for", "offset", "fetch"};
    // arg() replaces both places of %1 in the case with a WHERE, so the alias and its use stay the
    // same word.
    for (const QString& w : words)
        cases << QStringLiteral("select count(*) from (select 1 as one) %1, jxc_iock h").arg(w)
              << QStringLiteral("select count(*) from (select 1 as one) as %1, jxc_iock h").arg(w)
              << QStringLiteral("select count(*) from (select 1 as one) %1 join jxc_iock h on 1 = 1").arg(w)
              << QStringLiteral("select count(*) from jxc_iock %1 where %1.code <> ''").arg(w)
              << QStringLiteral("select count(*) from jxc_iock as %1").arg(w);
    if (server) {
        // Here the word carries a column list, names a WITH query or stands behind a lateral
        // subquery. The last case pairs bills with equal codes, so three pairs are left of nine.
        cases << QStringLiteral("select count(*) from (select 1 as one) set(x), jxc_iock h")
              << QStringLiteral("with set as (select 1 as one) select count(*) from set, jxc_iock h")
              << QStringLiteral("with values as (select 1 as one) select count(*) from values, jxc_iock h")
              << QStringLiteral("select count(*) from (select 1 as one) a, lateral (select * from jxc_iock) update, jxc_iock h "
                                "where update.code = h.code");
        ASSERT_TRUE(conn().Execute(QStringLiteral("CREATE SCHEMA other")));
        // The view lies outside the default schema and must be followed to jxc_iock, or its count
        // would stay at 3.
        ASSERT_TRUE(conn().Execute(QStringLiteral("CREATE VIEW other.bills AS SELECT code FROM jxc_iock")));
        cases << QStringLiteral("select count(*) from other.bills") << QStringLiteral("select count(*) from \"other\".bills b");
    } else {
        // In this case window is first an alias and later opens the real clause, so its position
        // has to decide, not the word.
        cases << QStringLiteral("select count(*) from (select 1 as one) window, jxc_iock h window w as (order by h.code)");
        ASSERT_TRUE(conn().Execute(QStringLiteral("CREATE TEMP VIEW bills AS SELECT code FROM jxc_iock")));
        cases << QStringLiteral("select count(*) from bills") << QStringLiteral("select count(*) from temp.bills b");
    }
    WarehouseScope held(conn(), QList<int>{902});
    for (const QString& sql : cases) {
        SCOPED_TRACE(sql.toStdString());
        // Running the plain statement first proves that the database itself reads the word as an
        // alias; a syntax error would show here and not be blamed on the scope.
        EXPECT_EQ(rows(sql), QStringLiteral("3"));
        const std::optional<QString> scoped = held.Apply(sql);
        ASSERT_TRUE(scoped) << held.Refusal().toStdString();
        EXPECT_EQ(rows(*scoped), QStringLiteral("2")) << scoped->toStdString();
    }
    // A schema the file database does not hold is not read.
    if (!server) {
        // Without such a schema the scope cannot find out what the name stands for, so it refuses
        // instead of passing the statement on.
        EXPECT_FALSE(held.Apply(QStringLiteral("select count(*) from other.bills")));
        EXPECT_FALSE(held.Refusal().isEmpty());
    }
}

// Money goes with the bill it settles: a receipt of bills of both warehouses
// shows the held user its share; money that settles nothing shows nobody held.
TEST_P(WarehouseScopeTest, MoneyCountsForTheWarehouseOfTheBillItSettles)
{
    addMoney();
    // K2 settles 30 of A and 40 of B, so both its amounts read 40 instead of 70. K1 settles A
    // alone and K3 settles nothing, so their rows vanish. Y2 points at O, which is an order and
    // not a bill in JXC_IOCK, but it names W2 itself and keeps its 9. The detail lines follow the
    // same rule, which leaves 3 and 5.
    const struct {
        QString sql;
        const char* all;
        const char* held;  // W2 only
    } cases[] = {
        {QStringLiteral("select code, totalprice, realsfmoney from jxc_sfb where code <> 'K' order by code"),
         "K1,60,60,K2,70,70,K3,20,20,Y2,9,9", "K2,40,40,Y2,9,9"},
        {QStringLiteral("select id, bcsfmoney from jxc_sfdetail order by id"), "1,60,2,30,3,40,4,20,5,9", "3,40,5,9"},
        {QStringLiteral("select sum(h.totalprice) from jxc_sfb h inner join jxc_sfdetail d on d.billcode = h.code "
                        "where d.relbillcode = 'B'"),
         "70", "40"},
    };
    WarehouseScope held(conn(), QList<int>{902});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const std::optional<QString> scoped = held.Apply(c.sql);
        ASSERT_TRUE(scoped) << held.Refusal().toStdString();
        // numbers() drops an ending such as .00, so one expected text serves both backends. A
        // figure like 40.50 would stay as it is.
        EXPECT_EQ(numbers(rows(c.sql)), QString::fromUtf8(c.all));
        EXPECT_EQ(numbers(rows(*scoped)), QString::fromUtf8(c.held)) << scoped->toStdString();
    }
}

// A money bill's share is the same whichever of its lines lead to it: lines
// settling bills of both warehouses (and a transfer between them), lines that
// settle nothing (no code, an empty one, a bill that is not there) on bills of
// either warehouse, and a bill of a warehouse without lines.
TEST_P(WarehouseScopeTest, AMoneyBillsShareCountsEveryOneOfItsLines)
{
    addMoney();
    // M1, of W2, settles 10 of A and 30 of B, and has 20, 15 and 25 on lines that settle nothing.
    // M2, of W1, has 25 for the transfer T and 15 for nothing. M3, also of W1, has 8 for nothing
    // and 2 for B. M4, of W2, has no lines. Lines that settle nothing count for the warehouse the
    // money bill itself names.
    for (const char* sql : {
             "INSERT INTO JXC_SFB (ID, Code, OrderType, TotalPrice, InCK) VALUES (11, 'M1', 81, 100, 'W2')",
             "INSERT INTO JXC_SFB (ID, Code, OrderType, TotalPrice, InCK) VALUES (12, 'M2', 81, 40, 'W1')",
             "INSERT INTO JXC_SFB (ID, Code, OrderType, TotalPrice, OutCK) VALUES (13, 'M3', 71, 10, 'W1')",
             "INSERT INTO JXC_SFB (ID, Code, OrderType, TotalPrice, InCK) VALUES (14, 'M4', 82, 7, 'W2')",
             "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (11, 'M1', 'A', 10)",
             "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (12, 'M1', '', 20)",
             "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (13, 'M1', 'B', 30)",
             "INSERT INTO JXC_SFDetail (ID, BillCode, BCSFMoney) VALUES (14, 'M1', 15)",
             "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (15, 'M1', 'ZZ', 25)",
             "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (16, 'M2', 'T', 25)",
             "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (17, 'M2', '', 15)",
             "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (18, 'M3', '', 8)",
             "INSERT INTO JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney) VALUES (19, 'M3', 'B', 2)"})
        ASSERT_TRUE(conn().Execute(QString::fromUtf8(sql))) << sql;
    const QString sql = QStringLiteral("select code, totalprice from jxc_sfb where code like 'M%' order by code");
    // For W2, M2 shows T's 25, M3 the 2 of B and M4 its full 7. For W1, M1 shows the 10 of A, M2
    // 25 + 15 = 40 and M3 its 8, while M4 has nothing there. With both warehouses T's 25 must
    // count once, or M2 would read 65 instead of 40.
    const struct {
        std::optional<QList<int>> ids;
        const char* shown;
    } cases[] = {
        {std::nullopt, "M1,100,M2,40,M3,10,M4,7"},
        // M1: B's 30 and the 60 of lines settling nothing, its own being W2's.
        {QList<int>{902}, "M1,90,M2,25,M3,2,M4,7"},
        {QList<int>{901}, "M1,10,M2,40,M3,8"},
        {QList<int>{901, 902}, "M1,100,M2,40,M3,10,M4,7"},
        {QList<int>{}, ""},
    };
    for (const auto& c : cases) {
        WarehouseScope scope(conn(), c.ids);
        const std::optional<QString> scoped = scope.Apply(sql);
        // An empty list is no refusal: Apply() still returns a statement, which runs and gives no
        // rows.
        ASSERT_TRUE(scoped) << scope.Refusal().toStdString();
        EXPECT_EQ(numbers(rows(*scoped)).toStdString(), c.shown) << scoped->toStdString();
    }
}

// An account set of the release before reads a held user's money as it did
// and gets the indexes that read it when it is opened by this release.
TEST_P(WarehouseScopeTest, AnOlderAccountSetGetsTheMoneyIndexesWhenUpgraded)
{
    addMoney();
    const QStringList indexes{QStringLiteral("ix_JXC_IOCK_CodeCK"), QStringLiteral("ix_JXC_SFDetail_Share")};
    const auto present = [&] {
        // The server stores the unquoted index names in lower case, while the file database keeps
        // their capitals, hence the two spellings.
        const QString sql = GetParam() == db::Kind::Server
                                ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ('ix_jxc_iock_codeck', "
                                                 "'ix_jxc_sfdetail_share')")
                                : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                                 "('ix_JXC_IOCK_CodeCK', 'ix_JXC_SFDetail_Share')");
        return conn().Scalar(sql).toInt();
    };
    // A set made by this release already has both indexes, which proves the query before they are
    // dropped.
    ASSERT_EQ(present(), 2);
    const QString sql = QStringLiteral("select code, totalprice, realsfmoney from jxc_sfb order by code");
    WarehouseScope held(conn(), QList<int>{902});
    // This reading is the yardstick for the two below, one without the indexes and one after the
    // upgrade. The statement has no filter, so K, K1 and K3 are missing because of the scope
    // alone.
    const QString shown = numbers(rows(*held.Apply(sql)));
    EXPECT_EQ(shown, QStringLiteral("K2,40,40,Y2,9,9"));
    for (const QString& index : indexes)
        ASSERT_TRUE(conn().Execute(QStringLiteral("DROP INDEX ") + index)) << conn().LastErrorText().toStdString();
    // With the version number set back, UpgradeAccountSet takes the set for an older one and has
    // the indexes to make again.
    ASSERT_TRUE(conn().Execute(QStringLiteral("UPDATE Sys_DBInfo SET DBVer = 14")));
    // An index changes how rows are found, not which ones, so a set that is not upgraded yet must
    // give the same shares.
    EXPECT_EQ(numbers(rows(*held.Apply(sql))), shown);
    ASSERT_TRUE(data::UpgradeAccountSet(conn()));
    EXPECT_EQ(present(), 2);
    EXPECT_EQ(data::AccountSetVersion(conn()), data::kAccountDBVer);
    EXPECT_EQ(numbers(rows(*held.Apply(sql))), shown);
}

// The money bills' shares are worked out once for the statement, whatever
// form it takes and however often it reads them; the statement cannot read
// every warehouse's shares by their name.
TEST_P(WarehouseScopeTest, MoneyIsNarrowedInEveryFormOfStatement)
{
    addMoney();
    WarehouseScope held(conn(), QList<int>{902});
    // run() uses the fixture's own connection throughout, because the temporary table made below
    // exists on that connection alone.
    const auto run = [&](const char* sql) {
        const std::optional<QString> scoped = held.Apply(QString::fromUtf8(sql));
        EXPECT_TRUE(scoped) << sql << ": " << held.Refusal().toStdString();
        EXPECT_TRUE(scoped && conn().Execute(*scoped)) << sql << ": " << conn().LastErrorText().toStdString();
    };
    // A refusal comes back as a word, so it fails the comparison with a readable value instead of
    // reading an empty optional.
    const auto shown = [&](const char* sql) {
        const std::optional<QString> scoped = held.Apply(QString::fromUtf8(sql));
        return scoped ? numbers(rows(*scoped)) : QStringLiteral("refused");
    };
    // K2's 40 of 70 and Y2's 9, read once or twice in one statement.
    EXPECT_EQ(shown("select sum(totalprice) from jxc_sfb"), QStringLiteral("49"));
    // The first subquery gives 40 + 9 = 49 and the second, without Y2, 40, which makes 89. The
    // share has to hold for TotalPrice and RealSFMoney alike.
    EXPECT_EQ(shown("select (select sum(totalprice) from jxc_sfb) + (select sum(realsfmoney) from jxc_sfb h where h.code <> 'Y2')"),
              QStringLiteral("89"));
    // n yields 1 and 2, so the two visible receipts appear twice: 4 rows with a sum of 2 times 49
    // = 98. The statement brings a recursive WITH of its own, which the narrowing must leave
    // working.
    EXPECT_EQ(shown("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2) "
                    "select count(*), sum(h.totalprice) from n, jxc_sfb h"),
              QStringLiteral("4,98"));
    // Y2 is of order type 82, so K2's 40 is what the view has left.
    EXPECT_EQ(shown("select sum(totalpriceout) from v_ysfb where ordertype = 81"), QStringLiteral("40"));
    // The copy takes K2 at 40, not 70. Because scope_money holds amounts already narrowed, the
    // test reads it back without the scope.
    run("create temp table scope_money as select code, totalprice from jxc_sfb where code = 'K2'");
    run("insert into scope_money (code, totalprice) select code, totalprice from jxc_sfb where code = 'Y2'");
    EXPECT_EQ(numbers(rows(QStringLiteral("select code, totalprice from scope_money order by code"))), QStringLiteral("K2,40,Y2,9"));
    // The subquery sees 49, so Y2 in the copy goes from 9 to 49 while K2 stays at 40.
    run("update scope_money set totalprice = (select sum(totalprice) from jxc_sfb) where code = 'Y2'");
    // The largest visible amount is K2's 40, and neither 40 nor 49 is below it, so no row goes.
    // Read without narrowing, the maximum would be at least 70 and both rows would be deleted.
    run("delete from scope_money where totalprice < (select max(totalprice) from jxc_sfb)");
    EXPECT_EQ(numbers(rows(QStringLiteral("select code, totalprice from scope_money order by code"))), QStringLiteral("K2,40,Y2,49"));
    for (const char* sql : {"select * from wscope_shares", "select * from wscope_lines"}) {
        EXPECT_FALSE(held.Apply(QString::fromUtf8(sql))) << sql;
        EXPECT_FALSE(held.Refusal().isEmpty());
    }
}

// A party's totals sum every warehouse's bills: a held user reads them as nothing.
TEST_P(WarehouseScopeTest, APartysTotalsAreNothingToAHeldUser)
{
    ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name, TotalJE, TotalYSFMoney, TotalWSFMoney) "
                                              "VALUES (901, 'C9', 'Cust9', 540, 40, 500)")));
    // The first half reads the totals through the view; the second reads the table and filters on
    // a total. For a held user that total is NULL, and NULL > 100 is not true, so the second half
    // yields no row. Otherwise the mere presence of the row would tell that the total is above
    // 100.
    const QString sql =
        QStringLiteral("select name, totalje, totalysfmoney, totalwsfmoney from v_pub_customer where code = 'C9' "
                       "union all select name, totalje, null, null from pub_customer where totalwsfmoney > 100");
    WarehouseScope all(conn(), std::nullopt);
    WarehouseScope held(conn(), QList<int>{902});
    EXPECT_EQ(rows(*all.Apply(sql)).remove(QStringLiteral(".0")), QStringLiteral("Cust9,540,40,500,Cust9,540,,"));
    // One row is left, the name followed by three empty values: the party stays visible and its
    // totals do not.
    EXPECT_EQ(rows(*held.Apply(sql)), QStringLiteral("Cust9,,,"));
}

// A table's own condition (a group right) holds wherever a statement or a view
// names it, alone and beside the warehouse right.
TEST_P(WarehouseScopeTest, RowsOfATableKeepToItsOwnCondition)
{
    ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name, GroupID, TotalJE) VALUES "
                                              "(901, 'C1', 'Cust1', 5, 10), (902, 'C2', 'Cust2', 7, 20)")));
    // The customers are named twice, once through the view and once behind a comma and a comment,
    // so a condition applied in just one place would let Cust1 through.
    const QString sql = QStringLiteral("select name, totalje from v_pub_customer union all "
                                       "select c.name, c.totalje from jxc_ck k, /* c */ Pub_Customer c where k.name = 'W1' "
                                       "order by 1");
    // The key is in capitals while the statement writes the table as Pub_Customer, so the two must
    // be matched without regard to case. Group 7 is Cust2's; Cust1 is in group 5 and drops out.
    const QHash<QString, QString> rights{{QStringLiteral("PUB_CUSTOMER"), QStringLiteral("GroupID In (7,0)")}};
    WarehouseScope group(conn(), std::nullopt);
    group.NarrowRows(rights);
    // A scope without a warehouse limit counts as narrowing once it has a row condition.
    EXPECT_TRUE(group.Narrows());
    EXPECT_EQ(numbers(rows(*group.Apply(sql))), QStringLiteral("Cust2,20,Cust2,20"));
    WarehouseScope both(conn(), QList<int>{902});
    both.NarrowRows(rights);
    // Both rights act together: the group leaves Cust2, and the warehouse limit empties its total
    // of 20.
    EXPECT_EQ(rows(*both.Apply(sql)), QStringLiteral("Cust2,,Cust2,"));
    // Tables without a condition of their own stay as they are.
    EXPECT_EQ(group.Apply(QStringLiteral("select count(*) from jxc_iock")), QStringLiteral("select count(*) from jxc_iock"));
    // A text that is left open cannot be read to its end, so the statement is refused even though
    // no warehouse limit is set.
    EXPECT_FALSE(group.Apply(QStringLiteral("select name from pub_customer where name <> 'x")));
}

// The tests run once for each kind that Backends() lists, and SetUp may still skip one.
// BackendName gives the runs their names.
INSTANTIATE_TEST_SUITE_P(Backends, WarehouseScopeTest, testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
