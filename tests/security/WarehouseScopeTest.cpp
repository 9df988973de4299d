// Statements kept to a user's warehouses, run on an account set: bills of W1
// and W2, a transfer between them, an order and a receipt that name none.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "security/WarehouseScope.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>

namespace {

class WarehouseScopeTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(folder.Enter());
        fresh = testenv::MakeTemplate(GetParam(), data::TemplateKind::Account);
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
            ADD_FAILURE() << sql.toStdString() << ": " << conn().LastErrorText().toStdString();
            return {};
        }
        QStringList out;
        for (; !rs->Eof(); rs->MoveNext())
            for (int c = 0; c < rs->FieldCount(); ++c)
                out << rs->Text(c);
        return out.join(QLatin1Char(','));
    }

    testenv::ProgramFolder folder;
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(WarehouseScopeTest, StatementsReadThePermittedWarehousesRowsWhateverTheyNameThem)
{
    const QString schema = GetParam() == db::Kind::Server ? QStringLiteral("public") : QStringLiteral("main");
    const struct {
        QString sql;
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
        // An order and a money bill name no warehouse.
        {QStringLiteral("select (select count(*) from jxc_order) + (select count(*) from jxc_sfb)"), "2", "2"},
    };
    WarehouseScope all(conn(), std::nullopt);
    WarehouseScope held(conn(), QList<int>{902});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(all.Apply(c.sql), c.sql);
        const std::optional<QString> scoped = held.Apply(c.sql);
        ASSERT_TRUE(scoped);
        EXPECT_EQ(rows(c.sql), QString::fromUtf8(c.all));
        EXPECT_EQ(rows(*scoped), QString::fromUtf8(c.held)) << scoped->toStdString();
    }
    // A statement that writes keeps its target.
    const QString update = QStringLiteral("UPDATE JXC_IOCK SET Remark = 'x' WHERE Code IN (SELECT BillCode FROM JXC_IOCKCJB)");
    EXPECT_TRUE(held.Apply(update)->startsWith(QStringLiteral("UPDATE JXC_IOCK SET")));
    // Rights that could not be read: no row at all, not even one that names no warehouse.
    WarehouseScope none(conn(), QList<int>{});
    EXPECT_EQ(rows(*none.Apply(QStringLiteral("select (select count(*) from jxc_iock) + (select count(*) from jxc_order)"))),
              QStringLiteral("0"));
}

TEST_P(WarehouseScopeTest, EveryTableThatNamesAWarehouseIsNarrowed)
{
    const QString tables = GetParam() == db::Kind::Server
        ? QStringLiteral("SELECT table_name AS Name FROM information_schema.tables WHERE table_schema = current_schema() "
                         "AND table_type = 'BASE TABLE'")
        : QStringLiteral("SELECT name AS Name FROM sqlite_master WHERE type = 'table'");
    QSet<QString> narrowed;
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

INSTANTIATE_TEST_SUITE_P(Backends, WarehouseScopeTest, testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
