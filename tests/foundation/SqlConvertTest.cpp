/*
 * Checks the rewriting of # date delimiters and lower-case clock calls into the server's SQL,
 * first as text and then by running a converted statement. ConvertSqlToServer changes its argument
 * in place, so each case works on a copy.
 */
#include "foundation/SqlConvert.h"
#include "platform/db/Dialect.h"
#include "tests/support/TestDb.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// The connection is never opened; setting its kind is enough for the dialect to give its clock
// expression, so the text cases need no server.
QString serverNow()
{
    db::Connection c;
    c.DBKind = 1;
    return db::sql::Now(c);
}

}  // namespace

TEST(SqlConvert, RewritesDateDelimitersAndClockFunctions)
{
    const QString now = serverNow();
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"Select * From T Where date() > #2012-01-01#", "Select * From T Where " + now + " > '2012-01-01'"},
        {"BillDate<now()-1", "BillDate<" + now + "-1"},
        {"a=time() or b=getdate()", "a=" + now + " or b=" + now},
        // Capitals and longer names stay as they are.
        {"Date() NOW() runtime() mydate() now_x()", "Date() NOW() runtime() mydate() now_x()"},
        // Quoted texts and names are never touched.
        {"Name='now() #1' And Memo='it''s #'", "Name='now() #1' And Memo='it''s #'"},
        {"Select \"a#b\" From T", "Select \"a#b\" From T"},
        {"#2012-01-01 now()#", "'2012-01-01 now()'"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        QString sql = c.in;
        ConvertSqlToServer(sql);
        EXPECT_EQ(sql, c.out);
        // The first pass leaves no # outside quotes and no clock call it would replace again, so
        // converting twice is harmless.
        ConvertSqlToServer(sql);
        EXPECT_EQ(sql, c.out) << "a second pass changes nothing";
    }
}

TEST(SqlConvert, ConvertedStatementRunsOnTheServer)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    testdb::Fresh fresh(db::Kind::Server);
    db::Connection& c = fresh.conn();
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE Bills (ID INTEGER PRIMARY KEY, BillDate VARCHAR(19))")));
    // Only the 2013 bill counts: 2011 lies before the # date and 2999 after the clock.
    ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO Bills VALUES (1, '2011-05-01'), (2, '2013-05-01'), (3, '2999-01-01')")));
    QString sql = QStringLiteral("SELECT count(*) FROM Bills WHERE BillDate > #2012-01-01# AND BillDate <= now()");
    ConvertSqlToServer(sql);
    EXPECT_EQ(c.Scalar(sql).toInt(), 1) << c.LastErrorText().toStdString();
}
