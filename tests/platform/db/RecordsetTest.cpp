/*
 * Runs one set of database tests against each back end that testdb::Backends() returns, a server
 * or a file, and checks what a caller of the connection and its record sets relies on. The fixture
 * makes a new database with three known rows; a test acts through the connection or a record set,
 * then asks the database again with separate statements to see what was really stored. Hooks, time
 * limits and read bounds are set through static functions and outlive a test, so whoever sets them
 * must put them back. A few plain tests at the end of the chain need no prepared database.
 */
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"
#include "platform/db/Statements.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

using db::Kind;

// The parameter is the back end. Tests written with TEST_P run once for each, and where the two
// differ they branch on GetParam() or isServer(). Expected figures in the tests build on the three
// rows SetUp() writes, so a change there moves many of them.
class DbTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(c().IsOpen()) << c().LastErrorText().toStdString();
        ASSERT_TRUE(c().Execute(QStringLiteral(
            "CREATE TABLE Goods (ID INTEGER PRIMARY KEY, Code VARCHAR(40) UNIQUE, Name VARCHAR(100), "
            "Price NUMERIC(18,4) DEFAULT 0, BillDate VARCHAR(19))")));
        // The rows are (1, G1, 镜架1, 1.5, 2026-01-10), (2, G2, 镜架2, 3, 2026-02-10) and (3, G3, 镜架3,
        // 4.5, 2026-03-10). The dates are bound as QDate but stored in a text column, which is why
        // later tests compare them as text.
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Goods (ID, Code, Name, Price, BillDate) VALUES (?,?,?,?,?)"),
                                    {i, QStringLiteral("G%1").arg(i), QStringLiteral("镜架%1").arg(i), i * 1.5,
                                     QDate(2026, i, 10)}));
    }
    // The hooks that tests install hold references to their local variables. A test may leave
    // early through an ASSERT, so the hook is cleared here, before `fresh` and its connection are
    // destroyed and could send another statement. It touches nothing of `fresh`, which is null
    // when SetUp() ended before making it.
    void TearDown() override { db::Connection::SetStatementHook({}); }
    db::Connection& c() { return fresh->conn(); }
    // `where` is put behind the table name as it is, so it must bring its own WHERE; left empty,
    // the whole table is counted. A failed query reads as 0 here, so a test expecting 0 also needs
    // the table to exist.
    int count(const QString& where = {})
    {
        return c().Scalar(QStringLiteral("SELECT count(*) FROM Goods ") + where).toInt();
    }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(DbTest, ReadsRowsWithExactCountAndFieldsByAnyCase)
{
    auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 3);
    QStringList names;
    double sum = 0;
    // RecordCount() was already exact before this loop, so the count does not depend on having
    // moved to the end. The sum below is 1.5 + 3 + 4.5 = 9.
    for (; !rs->Eof(); rs->MoveNext()) {
        names << rs->Text(QStringLiteral("NAME"));
        sum += rs->Number(QStringLiteral("price"));
    }
    EXPECT_EQ(names, (QStringList{"镜架1", "镜架2", "镜架3"}));
    EXPECT_DOUBLE_EQ(sum, 9.0);
    // The loop left the record set at its end; MoveFirst() makes the rows readable again without
    // another query.
    rs->MoveFirst();
    EXPECT_EQ(rs->Text(QStringLiteral("BillDate")), QStringLiteral("2026-01-10"));
    EXPECT_FALSE(rs->HasField(QStringLiteral("Missing")));
    // Asking for a column that is not there gives empty text and no failure, so a misspelt name
    // looks like an empty value. HasField() is what tells the two apart.
    EXPECT_EQ(rs->Text(QStringLiteral("Missing")), QString());
}

// A kept plan reads what the table holds at each run, and a change of the
// table's columns on the same connection is seen at the next.
TEST_P(DbTest, AKeptPlanReadsTheTableAsItNowStands)
{
    const QString sql = QStringLiteral("SELECT * FROM Goods");
    // This first run is what makes the plan to be kept. On the server a prepared SELECT * whose
    // result columns have changed is refused when run again, so after the ALTER TABLE the same
    // text works only if the kept plan is given up and made anew.
    ASSERT_TRUE(c().OpenRecordset(sql, {}, db::Plan::Kept));
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (4, 'G4')")));
    ASSERT_TRUE(c().Execute(QStringLiteral("ALTER TABLE Goods ADD COLUMN Memo VARCHAR(20)")));
    ASSERT_TRUE(c().Execute(QStringLiteral("UPDATE Goods SET Memo = 'm' WHERE ID = 4")));
    auto rs = c().OpenRecordset(sql, {}, db::Plan::Kept);
    ASSERT_TRUE(rs) << c().LastErrorText().toStdString();
    // Three rows from SetUp() and the one inserted after the plan was made: the plan is kept, not
    // the rows.
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_TRUE(rs->HasField(QStringLiteral("Memo")));
}

// A kept read is sent once and read again after whatever on the connection
// may have changed data: a statement, a record set's write, a rollback.
TEST_P(DbTest, AKeptReadIsReadAgainAfterAnyChangeOnTheConnection)
{
    const QString sql = QStringLiteral("SELECT Name FROM Goods WHERE ID = ?");
    int sent = 0;
    // Counts each statement the connection sends, which is the only way to tell a kept answer from
    // a new read that happens to give the same text.
    db::Connection::SetStatementHook([&sent](const QString&) { ++sent; });
    // Always asks for the row with ID 1. A failed or empty read gives a marker text that no case
    // expects, so it cannot pass for a name.
    auto name = [&] {
        auto rs = c().OpenKept(sql, {1});
        return rs && !rs->Eof() ? rs->Text(0) : QStringLiteral("<failed>");
    };
    ASSERT_EQ(name(), QStringLiteral("镜架1"));
    // The first read has to be sent, so counting starts only after it; the repeat must then leave
    // the counter at 0.
    sent = 0;
    EXPECT_EQ(name(), QStringLiteral("镜架1"));
    EXPECT_EQ(sent, 0) << "a kept read is not sent again";
    auto again = c().OpenKept(sql, {1});
    ASSERT_TRUE(again && !again->Eof());
    EXPECT_EQ(again->Text(QStringLiteral("NAME")), QStringLiteral("镜架1")) << "its columns by name, in any case";
    // The query selects Name alone, so Code has no index although the table has such a column.
    EXPECT_EQ(again->FieldIndex(QStringLiteral("Code")), -1);
    // The same text with another value must not be answered from the read kept for ID 1; that
    // would give 镜架1.
    auto other = c().OpenKept(sql, {2});
    ASSERT_TRUE(other && !other->Eof());
    EXPECT_EQ(other->Text(0), QStringLiteral("镜架2")) << "other values are another read";

    const struct {
        const char* change;
        std::function<bool()> write;
        QString expected;
    } cases[] = {
        {"statement", [&] { return c().Execute(QStringLiteral("UPDATE Goods SET Name = 'a' WHERE ID = 1")); },
         QStringLiteral("a")},
        {"record set",
         [&] {
             // This change goes through a record set's Update() and not through Execute(), so it
             // shows that both ways of writing put an end to kept reads.
             auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Goods WHERE ID = 1"));
             if (!rs || rs->Eof())
                 return false;
             rs->SetValue(QStringLiteral("Name"), QStringLiteral("b"));
             return rs->Update();
         },
         QStringLiteral("b")},
        {"rollback",
         [&] {
             // The name 'c' is read, and may be kept, while the transaction is open. On return
             // `tx` is destroyed without a commit and undoes the update. A kept read that survived
             // this would go on answering 'c', a value the database no longer holds.
             db::Transaction tx(c());
             if (!c().Execute(QStringLiteral("UPDATE Goods SET Name = 'c' WHERE ID = 1")))
                 return false;
             // Read inside the transaction, then undone.
             return name() == QStringLiteral("c");
         },
         QStringLiteral("b")},
    };
    // The cases run in order and build on each other: the first leaves 'a', the second 'b', and
    // the third must come back to that 'b'. Moving or removing one changes what the others expect.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.change);
        ASSERT_TRUE(k.write()) << c().LastErrorText().toStdString();
        EXPECT_EQ(name(), k.expected);
    }
}

// A statement run isolated inside a transaction: its failure leaves the
// transaction and its other writes going; on the server it and its savepoint
// go in two round trips, its values stored as given.
TEST_P(DbTest, AnIsolatedStatementsFailureLeavesTheTransactionGoing)
{
    // Holds what could end a quoted text or be taken for a mark: quotes, a backslash, a question
    // mark, a semicolon and a comment sign. On the server the values travel inside the statement
    // text, so each of these must be escaped correctly to come back unchanged.
    const QString odd = QStringLiteral("it's a \\ 'test' ?; DROP TABLE Goods --");
    int sent = 0;
    db::Connection::SetStatementHook([&sent](const QString&) { ++sent; });
    {
        db::Transaction tx(c());
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (4, 'G4')")));
        // Leaves the start of the transaction and the first insert out of the count, so that only
        // the isolated statement is measured.
        sent = 0;
        EXPECT_TRUE(c().ExecuteIsolated(QStringLiteral("INSERT INTO Goods (ID, Code, Name) VALUES (?, ?, ?)"),
                                        {5, QStringLiteral("G5"), odd}))
            << c().LastErrorText().toStdString();
        // The savepoint, the statement and the release in one text.
        if (GetParam() == Kind::Server) {
            EXPECT_EQ(sent, 1);
        }
        // A key that is taken, and a table that is not there.
        EXPECT_FALSE(c().ExecuteIsolated(QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (?, ?)"), {6, QStringLiteral("G1")}));
        // ID 6 is free but the code G1 belongs to the first row, so the unique column refuses the
        // row. The reason must still be readable after the savepoint has been undone, since a
        // caller decides by it.
        EXPECT_TRUE(c().LastErrorWasUniqueViolation());
        EXPECT_FALSE(c().ExecuteIsolated(QStringLiteral("INSERT INTO Missing (ID) VALUES (?)"), {1}));
        EXPECT_FALSE(c().LastErrorText().isEmpty());
        // On the server a failed statement spoils the whole transaction unless it is undone to a
        // savepoint. Two failures have happened by now, and the transaction must be usable and
        // still exactly one level deep.
        EXPECT_FALSE(c().TransactionFailed());
        EXPECT_EQ(c().TransactionDepth(), 1);
        // Levels opened after it nest as before.
        ASSERT_TRUE(c().BeginTrans());
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (7, 'G7')")));
        // Undoes row 7 alone. A savepoint left behind by the isolated statements could make this
        // undo too much or too little.
        ASSERT_TRUE(c().RollbackTrans());
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (8, 'G8')")));
        EXPECT_TRUE(tx.Commit()) << c().LastErrorText().toStdString();
    }
    // The three first rows with 4, 5 and 8. Row 6 was refused and row 7 rolled back.
    EXPECT_EQ(count(), 6);
    EXPECT_EQ(count(QStringLiteral("WHERE ID IN (6, 7)")), 0);
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT Name FROM Goods WHERE ID = 5")).toString(), odd);
}

// Rows read one at a time give the texts and nulls a record set gives; a
// failed statement reads nothing and says why.
TEST_P(DbTest, RowsReadOneAtATimeMatchTheRecordset)
{
    // Makes one null among the two rows the query reads, so that the comparison covers a null and
    // not only texts.
    ASSERT_TRUE(c().Execute(QStringLiteral("UPDATE Goods SET Name = NULL WHERE ID = 2")));
    const QString sql = QStringLiteral("SELECT ID, Name, Price, BillDate FROM Goods WHERE ID >= ? ORDER BY ID");
    QStringList read;
    // Each row is joined into one text with a marker for a null, because Text() gives empty text
    // for a null as well and would hide a difference. The record set's rows are joined in the same
    // form further down.
    ASSERT_TRUE(c().ForEachRow(sql, {2}, [&](const db::RowView& row) {
        read << row.Text(0) + QLatin1Char('/') + row.Text(1) + QLatin1Char('/') + row.Text(2) + QLatin1Char('/') +
                    row.Text(3) + (row.IsNull(1) ? QStringLiteral("/null") : QString());
    }));
    QStringList expected;
    auto rs = c().OpenRecordset(sql, {2});
    ASSERT_TRUE(rs);
    for (; !rs->Eof(); rs->MoveNext())
        expected << rs->Text(0) + QLatin1Char('/') + rs->Text(1) + QLatin1Char('/') + rs->Text(2) + QLatin1Char('/') +
                        rs->Text(3) + (rs->Value(1).isNull() ? QStringLiteral("/null") : QString());
    EXPECT_EQ(read, expected);
    // The lists being equal would also hold for two empty ones; the size and the null in the first
    // row show that IDs 2 and 3 were really read.
    EXPECT_EQ(read.size(), 2);
    EXPECT_TRUE(read.first().endsWith(QStringLiteral("/null")));

    // The column does not exist, so the statement fails before it has a row and the callback must
    // not run at all.
    int calls = 0;
    EXPECT_FALSE(c().ForEachRow(QStringLiteral("SELECT Nope FROM Goods WHERE ID = ?"), {1},
                                [&](const db::RowView&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(c().LastErrorText().isEmpty());
}

// A long read one row at a time gives every row a record set gives, nulls
// in their places, and one that breaks off late is a failure all the same.
TEST_P(DbTest, ALongReadOneRowAtATimeGivesEveryRow)
{
    // Counts from 1 to 1000 without a table, enough rows for a read that fetches in portions to
    // need more than one. The same text works on both back ends.
    const QString rows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) ");
    // Nulls fall at i = 257, 514 and 771, spread over the read. If a null were carried over to a
    // neighbouring row or lost at the start of a new portion, the comparison with the list built
    // below would show it.
    const QString sql = rows + QStringLiteral("SELECT i, CASE WHEN i % 257 = 0 THEN NULL ELSE 'r' || i END FROM n WHERE i > ?");
    QStringList read;
    ASSERT_TRUE(c().ForEachRow(sql, {0}, [&](const db::RowView& row) {
        read << row.Text(0) + QLatin1Char('/') + (row.IsNull(1) ? QStringLiteral("null") : row.Text(1));
    })) << c().LastErrorText().toStdString();
    QStringList expected;
    for (int i = 1; i <= 1000; ++i)
        expected << QString::number(i) + QLatin1Char('/') + (i % 257 == 0 ? QStringLiteral("null") : QStringLiteral("r%1").arg(i));
    EXPECT_EQ(read, expected);

    // Fails at i = 700 on both back ends: the server divides by zero, and the file takes abs() of
    // the smallest 64-bit integer, which overflows. That number is written as -9223372036854775807
    // - 1 because its positive form does not fit an integer.
    const QString late = rows + (c().isServer()
        ? QStringLiteral("SELECT i, 1 / (i - 700) FROM n WHERE i > ?")
        : QStringLiteral("SELECT i, CASE WHEN i = 700 THEN abs(-9223372036854775807 - 1) ELSE i END FROM n WHERE i > ?"));
    int seen = 0;
    // Rows before the failure may already have reached the callback, so the caller must go by the
    // returned false and discard what it gathered. No more than the 699 good rows can have been
    // handed over.
    EXPECT_FALSE(c().ForEachRow(late, {0}, [&](const db::RowView&) { ++seen; }));
    EXPECT_FALSE(c().LastErrorText().isEmpty());
    EXPECT_LT(seen, 700);
    // The failed read must not leave the connection in a state where the next statement fails.
    EXPECT_EQ(count(), 3);
}

// A statement that fails on its third row reads as a failure, never as the
// two rows before it.
TEST_P(DbTest, AReadThatBreaksOffIsAFailure)
{
    // IDs 1 and 2 compute without trouble, on the server 1 / -2 = 0 and 1 / -1 = -1, and ID 3
    // fails. ORDER BY makes the bad row the last, so two good rows exist before the error.
    const QString sql = c().isServer()
        ? QStringLiteral("SELECT ID, 1 / (ID - 3) FROM Goods WHERE ID > ? ORDER BY ID")
        : QStringLiteral("SELECT ID, CASE WHEN ID = 3 THEN abs(-9223372036854775807 - 1) ELSE ID END FROM Goods "
                         "WHERE ID > ? ORDER BY ID");
    // A null pointer, not a record set of two rows: a caller that adds up the rows would otherwise
    // take a partial sum for the whole.
    EXPECT_EQ(c().OpenRecordset(sql, {0}), nullptr);
    EXPECT_FALSE(c().LastErrorText().isEmpty());
    EXPECT_FALSE(c().ForEachRow(sql, {0}, [](const db::RowView&) {}));
    EXPECT_FALSE(c().LastErrorText().isEmpty());
    // The connection reads on afterwards.
    EXPECT_EQ(count(), 3);
}

TEST_P(DbTest, ANameThatStandsTwiceReadsItsFirstColumn)
{
    // Name stands at column 0 as the computed text and again among the columns of Goods. Taking
    // the later one would give 镜架1.
    auto rs = c().OpenRecordset(QStringLiteral("SELECT 'computed' AS Name, Goods.* FROM Goods WHERE ID = 1"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Text(QStringLiteral("name")), QStringLiteral("computed"));
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("G1"));
}

TEST_P(DbTest, NullReadsAsEmptyTextAndZero)
{
    // Name and BillDate are left out and have no default, so they are null; Price would become 0
    // by its default.
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (9, 'N')")));
    auto rs = c().OpenRecordset(QStringLiteral("SELECT Name, BillDate, max(ID) AS m FROM Goods WHERE ID = 9 GROUP BY Name, BillDate"));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->IsNull(QStringLiteral("Name")));
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QString());
    // A null reads as 0.0 and as empty text, so only IsNull() separates a missing value from a
    // real zero or an empty one.
    EXPECT_EQ(rs->Number(QStringLiteral("Name")), 0.0);
    EXPECT_EQ(rs->Int(QStringLiteral("m")), 9);
}

TEST_P(DbTest, FailedStatementGivesNoRecordsetAndAnErrorText)
{
    QStringList seen;
    // The hook writes into the local `seen`, and TearDown() clears only the statement hook. It is
    // therefore taken off below, and only EXPECTs stand between, which do not leave the test, so
    // that line is reached.
    db::Connection::SetFailureHook([&](const QString& sql, const QString&) { seen << sql; });
    EXPECT_EQ(c().OpenRecordset(QStringLiteral("SELECT * FROM NoSuchTable")), nullptr);
    EXPECT_FALSE(c().LastErrorText().isEmpty());
    EXPECT_FALSE(c().Execute(QStringLiteral("UPDATE NoSuchTable SET a = ?"), {1}));
    db::Connection::SetFailureHook({});
    // One failure with values and one without; each is reported once, not again by an inner step.
    EXPECT_EQ(seen.size(), 2);
}

TEST_P(DbTest, BoundTextIsStoredVerbatim)
{
    // Would close the literal and run a DELETE if it were pasted into the statement. Bound as a
    // value it is only text, so all rows stay and the same text finds the new one.
    const QString evil = QStringLiteral("x'); DELETE FROM Goods; --");
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Goods (ID, Code, Name) VALUES (?,?,?)"), {4, evil, evil}));
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT Name FROM Goods WHERE Code = ?"), {evil}).toString(), evil);
}

TEST_P(DbTest, AddNewUpdateAndDeleteWriteThrough)
{
    // The condition is false for all rows, so this reads no data but still gives the columns that
    // AddNew() needs.
    auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Goods WHERE 1 = 0"));
    ASSERT_TRUE(rs);
    rs->AddNew();
    rs->SetValue(QStringLiteral("id"), 10);
    rs->SetValue(QStringLiteral("Code"), QStringLiteral("NEW"));
    rs->SetValue(QStringLiteral("Price"), 12.25);
    ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    // The written row becomes part of the record set that was opened empty, without a new query.
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(c().Scalar(QStringLiteral("SELECT Price FROM Goods WHERE ID = 10")).toDouble(), 12.25);

    // Keyword and table are written in lower case: the table to update is worked out from the
    // query's text, and that must not depend on the case.
    auto edit = c().OpenRecordset(QStringLiteral("select * from goods where Code = ?"), {QStringLiteral("G2")});
    ASSERT_TRUE(edit);
    edit->SetValue(QStringLiteral("Name"), QStringLiteral("改名"));
    ASSERT_TRUE(edit->Update());
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT Name FROM Goods WHERE ID = 2")).toString(), QStringLiteral("改名"));
    // The neighbouring row is unchanged, so the update was limited to the row by its key.
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT Name FROM Goods WHERE ID = 1")).toString(), QStringLiteral("镜架1"));

    // Deleting every row in a MoveNext loop visits each row once.
    auto all = c().OpenRecordset(QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
    int visited = 0;
    // Delete() and MoveNext() must together advance by one row. If Delete() already stepped onto
    // the next row and MoveNext() stepped again, rows 1 and 3 would go and the others would be
    // passed over; four visits show this does not happen.
    for (; !all->Eof(); all->MoveNext()) {
        ++visited;
        ASSERT_TRUE(all->Delete());
    }
    EXPECT_EQ(visited, 4);
    EXPECT_EQ(count(), 0);
}

// Rows added through a table's kept shape (its second NewRows) find their
// columns in any case and go to that table; a name that stands twice in a
// read means its first column.
TEST_P(DbTest, RowsAddedThroughAKeptShapeFindTheirColumns)
{
    // The first round reads the table's columns and the second works from what was kept of them,
    // so a fault in the kept shape appears with ID 22 only.
    for (int id : {21, 22}) {
        auto rs = c().NewRows(QStringLiteral("Goods"));
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->UpdateTable(), QStringLiteral("Goods"));
        rs->AddNew();
        EXPECT_TRUE(rs->SetValue(QStringLiteral("id"), id));
        EXPECT_TRUE(rs->SetValue(QStringLiteral("CODE"), QStringLiteral("K%1").arg(id)));
        // SetValue() answers false for an unknown column and leaves the row usable: the Update()
        // after it still writes the other values.
        EXPECT_FALSE(rs->SetValue(QStringLiteral("NoSuchColumn"), 1));
        ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("WHERE Code IN ('K21', 'K22')")), 2);
    // Column 0 is the text 'first' and the table's own Code comes at index 2, after ID. The
    // doubled name must not hinder finding Goods as the table to write to.
    auto twice = c().OpenRecordset(QStringLiteral("SELECT 'first' AS Code, Goods.* FROM Goods WHERE ID = 21"));
    ASSERT_TRUE(twice && twice->RecordCount() == 1);
    EXPECT_EQ(twice->Text(QStringLiteral("code")), QStringLiteral("first"));
    EXPECT_EQ(twice->FieldIndex(QStringLiteral("Code")), 0);
    EXPECT_EQ(twice->UpdateTable(), QStringLiteral("Goods"));
}

// Row after row, names asked in any case and order, names of no column
// among them, and names beyond ASCII each find their own column.
TEST_P(DbTest, NamesAskedRowAfterRowFindTheirColumns)
{
    for (int id : {31, 32, 33}) {
        auto rs = c().NewRows(QStringLiteral("Goods"));
        ASSERT_TRUE(rs);
        rs->AddNew();
        rs->SetValue(QStringLiteral("ID"), id);
        rs->SetValue(QStringLiteral("Code"), QStringLiteral("N%1").arg(id));
        rs->SetValue(QStringLiteral("Name"), QStringLiteral("镜架%1").arg(id));
        ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    }
    // Code is selected twice, once under a quoted name that begins with a letter outside ASCII. On
    // the server the quotes keep its capital letter, so finding it as "äRGER" needs case folding
    // beyond A to Z.
    auto rs = c().OpenRecordset(
        QStringLiteral("SELECT ID, Code, Name AS 名称, Code AS \"Ärger\" FROM Goods WHERE ID >= 31 ORDER BY ID"));
    ASSERT_TRUE(rs && rs->RecordCount() == 3);
    int row = 0;
    // Names are asked in nearly the same order for each row, which a look-up may use to guess the
    // next column. Row 0 begins with two extra questions, so the order learned there no longer
    // fits from row 1 on, and a guess must be checked against the name.
    for (; !rs->Eof(); rs->MoveNext(), ++row) {
        const QString code = QStringLiteral("N%1").arg(31 + row);
        SCOPED_TRACE(row);
        // The order changes from the second row on.
        if (row == 0) {
            EXPECT_EQ(rs->Text(QStringLiteral("Code")), code);
            EXPECT_EQ(rs->Int(QStringLiteral("id")), 31);
        }
        EXPECT_EQ(rs->Text(QStringLiteral("CODE")), code);
        // An unknown name between known ones gives an invalid value and must not shift the answers
        // that follow it.
        EXPECT_EQ(rs->Value(QStringLiteral("NoSuch")), QVariant());
        EXPECT_EQ(rs->Text(QStringLiteral("名称")), QStringLiteral("镜架%1").arg(31 + row));
        EXPECT_EQ(rs->Text(QStringLiteral("code")), code);
        EXPECT_EQ(rs->Text(QStringLiteral("äRGER")), code);
        EXPECT_EQ(rs->Int(QStringLiteral("Id")), 31 + row);
        EXPECT_EQ(rs->FieldIndex(QStringLiteral("Nosuch")), -1);
    }
    EXPECT_EQ(row, 3);
}

// An added row written with its return holds what a read of it gives: the
// column's default, a number as stored, text as given; in one statement.
TEST_P(DbTest, AnAddedRowReturnedHoldsTheRowAsStored)
{
    auto rs = c().NewRows(QStringLiteral("Goods"));
    ASSERT_TRUE(rs);
    // Has to be called before the row is written; it asks Update() to fill the row with what the
    // database stored.
    rs->ReturnAdded();
    rs->AddNew();
    rs->SetValue(QStringLiteral("ID"), 11);
    rs->SetValue(QStringLiteral("Code"), QStringLiteral("RET"));
    // Price and BillDate are left unset on purpose. The database gives Price its default of 0 and
    // leaves BillDate null, and the record set can know this only from the database's answer.
    rs->SetValue(QStringLiteral("Name"), QStringLiteral("镜片"));
    QStringList sent;
    db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
    ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    db::Connection::SetStatementHook({});
    // The server also reports preparing the statement and the transaction put round a single
    // write. With those removed, one INSERT must be left; a separate SELECT to read the row back
    // would make it two.
    sent.removeIf([](const QString& sql) {
        return sql.startsWith(QLatin1String("PREPARE ")) || sql.startsWith(QLatin1String("BEGIN")) || sql == QLatin1String("COMMIT");
    });
    ASSERT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sent.front().startsWith(QLatin1String("INSERT INTO Goods"))) << sent.front().toStdString();
    auto read = c().OpenRecordset(QStringLiteral("SELECT * FROM Goods WHERE ID = 11"));
    ASSERT_TRUE(read && read->RecordCount() == 1);
    ASSERT_EQ(rs->FieldCount(), read->FieldCount());
    // The returned row is compared by name with a normal read of it, so the two need not hold
    // their columns in the same order. Nulls are compared apart from the texts, which are empty
    // for both kinds.
    for (int i = 0; i < read->FieldCount(); ++i) {
        SCOPED_TRACE(read->FieldName(i).toStdString());
        EXPECT_EQ(rs->Text(read->FieldName(i)), read->Text(i));
        EXPECT_EQ(rs->IsNull(read->FieldName(i)), read->IsNull(read->FieldName(i)));
    }
    EXPECT_EQ(rs->Number(QStringLiteral("Price")), 0);
    // Needed beside the check for 0, because Number() gives 0 for a null too.
    EXPECT_FALSE(rs->IsNull(QStringLiteral("Price")));

    // A refused row is no row: the insert fails as it did.
    rs->AddNew();
    rs->SetValue(QStringLiteral("ID"), 12);
    rs->SetValue(QStringLiteral("Code"), QStringLiteral("RET"));
    // ID 12 is free and the code RET is taken. Asking for the stored row back must not turn a
    // refused insert into a success, and the reason stays readable.
    EXPECT_FALSE(rs->Update());
    EXPECT_TRUE(c().LastErrorWasUniqueViolation());
    EXPECT_EQ(count(QStringLiteral("WHERE Code = 'RET'")), 1);
}

TEST_P(DbTest, UpdateOfTableWithoutKeyMatchesTheWholeRow)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Loose (A INTEGER, B VARCHAR(10))")));
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Loose VALUES (1, 'x')")));
    // Both rows have A = 1 and differ only in B. Without a key the old values of the whole row
    // pick it out, and a null needs IS NULL there: `B = NULL` is true for no row, so the update
    // would find nothing to change.
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Loose VALUES (1, NULL)")));
    auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Loose WHERE B IS NULL"));
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->SetValue(QStringLiteral("A"), 2);
    ASSERT_TRUE(rs->Update());
    // The row with 'x' keeps its 1; a condition on A alone would have changed both.
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT A FROM Loose WHERE B = 'x'")).toInt(), 1);
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT A FROM Loose WHERE B IS NULL")).toInt(), 2);
}

TEST_P(DbTest, DeleteNeedsTheKeyAndTheRow)
{
    // Two identical rows of a table without a key: a delete may take neither.
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Loose (A INTEGER, B VARCHAR(10))")));
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Loose VALUES (1, 'x'), (1, 'x')")));
    auto loose = c().OpenRecordset(QStringLiteral("SELECT * FROM Loose"));
    ASSERT_EQ(loose->RecordCount(), 2);
    // All column values together still match two rows, so the record set refuses instead of
    // deleting both, and keeps both rows in memory as well.
    EXPECT_FALSE(loose->Delete());
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM Loose")).toInt(), 2);
    EXPECT_EQ(loose->RecordCount(), 2);

    // A record set without the key column cannot tell the row either.
    auto noKey = c().OpenRecordset(QStringLiteral("SELECT Code, Name FROM Goods WHERE ID = 1"));
    // Code is unique in this table, yet only the primary key counts for telling the row, and the
    // query did not select ID.
    EXPECT_FALSE(noKey->Delete());
    EXPECT_EQ(count(), 3);

    // A row another user deleted meanwhile is a failed delete, not a success.
    auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Goods WHERE ID = 1"));
    ASSERT_TRUE(c().Execute(QStringLiteral("DELETE FROM Goods WHERE ID = 1")));
    // The DELETE itself runs without an error but meets no row. The number of rows affected must
    // be looked at, and an error text supplied, since the database gives none.
    EXPECT_FALSE(rs->Delete());
    EXPECT_FALSE(c().LastErrorText().isEmpty());
}

TEST_P(DbTest, TransactionRollsBackUnlessCommitted)
{
    {
        // Leaving the block without Commit() is what rolls back. Inside it the connection already
        // sees the empty table; afterwards the three rows are there again.
        db::Transaction tx(c());
        ASSERT_TRUE(tx.IsActive());
        c().Execute(QStringLiteral("DELETE FROM Goods"));
        EXPECT_EQ(count(), 0);
    }
    EXPECT_EQ(count(), 3);
    {
        db::Transaction tx(c());
        c().Execute(QStringLiteral("DELETE FROM Goods WHERE ID = 1"));
        {
            // A transaction inside another is a level of its own. Destroying it brings back row 2,
            // while the removal of row 1 by the outer one stands and is committed, leaving 2 of
            // the 3 rows.
            db::Transaction inner(c());
            c().Execute(QStringLiteral("DELETE FROM Goods WHERE ID = 2"));
        }  // inner rolled back only
        EXPECT_TRUE(tx.Commit());
    }
    EXPECT_EQ(count(), 2);
    // Both levels must be counted down again, or the next transaction would start as an inner one
    // and its commit would not end anything.
    EXPECT_EQ(c().TransactionDepth(), 0);
}

TEST_P(DbTest, UniqueViolationIsReportedAndAnInnerLevelRecovers)
{
    db::Transaction tx(c());
    {
        // The inner level is there to be given up. On the server a refused insert makes every
        // further statement fail until a rollback; leaving this block rolls back to the savepoint,
        // and the outer transaction can then insert the row under another code.
        db::Transaction attempt(c());
        EXPECT_FALSE(c().Execute(QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (?, ?)"), {50, QStringLiteral("G1")}));
        EXPECT_TRUE(c().LastErrorWasUniqueViolation());
    }
    EXPECT_TRUE(c().Execute(QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (?, ?)"), {50, QStringLiteral("G50")}));
    EXPECT_TRUE(tx.Commit());
    EXPECT_EQ(count(), 4);
}

TEST_P(DbTest, CatalogueLookUps)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE VIEW v_Goods AS SELECT ID, Code FROM Goods")));
    EXPECT_TRUE(c().TableExists(QStringLiteral("goods")));
    EXPECT_TRUE(c().TableExistsEx(QStringLiteral("GOODS")));
    // Tables and views are told apart: each look-up says no to the other kind, though both kinds
    // can be read alike.
    EXPECT_FALSE(c().TableExists(QStringLiteral("v_goods")));
    EXPECT_TRUE(c().ViewExists(QStringLiteral("V_GOODS")));
    EXPECT_FALSE(c().ViewExists(QStringLiteral("Goods")));
    EXPECT_EQ(c().PrimaryKey(QStringLiteral("Goods")).size(), 1);
    EXPECT_EQ(c().TableColumns(QStringLiteral("Goods")).size(), 5);
    // The name is put into the statement and cannot be bound as a value, so text that is not a
    // plain name is refused. The call after it succeeds, which shows that the table was not
    // dropped.
    EXPECT_FALSE(c().ClearTable(QStringLiteral("Goods; DROP TABLE Goods")));
    EXPECT_TRUE(c().ClearTable(QStringLiteral("Goods")));
    EXPECT_EQ(count(), 0);
    if (GetParam() == Kind::Server) {
        // The name is passed in capitals: on the server a database, like a table, is looked up
        // without regard to case.
        EXPECT_TRUE(c().DatabaseExists(fresh->name().toUpper()));
        EXPECT_FALSE(c().DatabaseExists(QStringLiteral("no_such_db_here")));
    } else {
        EXPECT_TRUE(c().DatabaseExists(fresh->name()));
    }
}

TEST_P(DbTest, CatalogueLookUpsKeepTheOrderOfColumnsAndKeys)
{
    // The key is declared as (B, A), against the order of the columns, so a look-up that lists key
    // columns in table order gives a different answer from one that follows the key.
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Pairs (A INTEGER NOT NULL, Gone INTEGER, B VARCHAR(10) NOT NULL, "
                                           "C INTEGER, PRIMARY KEY (B, A))")));
    const bool server = GetParam() == Kind::Server;
    // Server: a dropped column is no column.
    if (server) {
        ASSERT_TRUE(c().Execute(QStringLiteral("ALTER TABLE Pairs DROP COLUMN Gone")));
    }
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE NoKey (X INTEGER)")));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE VIEW v_Pairs AS SELECT C, A FROM Pairs")));
    // The server stores unquoted names in lower case and the file keeps them as written, so names
    // are lowered before they are compared.
    const auto lower = [](QStringList names) {
        for (QString& n : names)
            n = n.toLower();
        return names;
    };
    const QStringList pairs = server ? QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
                                     : QStringList{QStringLiteral("a"), QStringLiteral("gone"), QStringLiteral("b"),
                                                   QStringLiteral("c")};
    struct Case {
        const char* table;
        QStringList columns;
        QStringList key;
    };
    // The view has columns in its own order, C before A, and no key. A table that does not exist
    // gives empty lists, the same answer as a table without a key, so a caller needing the
    // difference must ask TableExists().
    const Case cases[] = {
        {"Pairs", pairs, {QStringLiteral("b"), QStringLiteral("a")}},
        {"PAIRS", pairs, {QStringLiteral("b"), QStringLiteral("a")}},
        {"NoKey", {QStringLiteral("x")}, {}},
        {"v_Pairs", {QStringLiteral("c"), QStringLiteral("a")}, {}},
        {"NoSuchTable", {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        EXPECT_EQ(lower(c().TableColumns(QLatin1String(k.table))), k.columns);
        // A file names the key's columns in the table's order.
        QStringList key = lower(c().PrimaryKey(QLatin1String(k.table)));
        // On a file both lists are sorted, so only which columns form the key is checked there. On
        // the server the order B, A is checked too.
        if (!server)
            std::sort(key.begin(), key.end());
        QStringList expected = k.key;
        if (!server)
            std::sort(expected.begin(), expected.end());
        EXPECT_EQ(key, expected);
    }
    EXPECT_TRUE(c().TableExists(QStringLiteral("nokey")));
    EXPECT_FALSE(c().TableExists(QStringLiteral("NoSuchTable")));
    EXPECT_FALSE(c().ViewExists(QStringLiteral("NoKey")));
}

// As the standard catalogue views: a table or view of another login that
// this one has no right on is not there for it.
TEST_P(DbTest, ARelationWithoutAnyRightIsNotThere)
{
    if (GetParam() != Kind::Server)
        GTEST_SKIP() << "a file has no rights";
    // The tables have to belong to another login, because an owner has rights on its own tables.
    // The second connection works in the same database as c() but logs in as a superuser.
    db::Connection super;
    if (!testdb::SuperuserSettings(super, fresh->name()))
        GTEST_SKIP() << "no superuser on the test server";
    ASSERT_TRUE(super.Open()) << super.LastErrorText().toStdString();
    ASSERT_TRUE(super.Execute(QStringLiteral("CREATE TABLE Hidden (N INTEGER)")));
    ASSERT_TRUE(super.Execute(QStringLiteral("CREATE VIEW v_Hidden AS SELECT N FROM Hidden")));
    ASSERT_TRUE(super.Execute(QStringLiteral("CREATE TABLE Shown (N INTEGER)")));
    // Shown differs from Hidden only by this right. That it is found shows that the missing right,
    // and not the foreign owner, makes the others disappear.
    ASSERT_TRUE(super.Execute(QStringLiteral("GRANT SELECT ON Shown TO ") + c().User));
    super.Close();
    EXPECT_FALSE(c().TableExists(QStringLiteral("Hidden")));
    EXPECT_FALSE(c().ViewExists(QStringLiteral("v_Hidden")));
    EXPECT_TRUE(c().TableExists(QStringLiteral("Shown")));
}

// Compiling a statement costs seconds and pays only on far more rows than
// the program's statements read.
TEST_P(DbTest, TheServerDoesNotCompileStatements)
{
    // A setting of the session, so it is asked on the connection under test; a file has nothing of
    // the kind.
    if (GetParam() == Kind::Server) {
        EXPECT_EQ(c().Scalar(QStringLiteral("SHOW jit")).toString(), QStringLiteral("off"));
    }
}

TEST_P(DbTest, UniqueColumnsAreThoseOfOneColumnPlainUniqueIndexes)
{
    // ID is unique through the primary key alone. The indexes below give one column that counts
    // and four that must not.
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Party (ID INTEGER PRIMARY KEY, Code VARCHAR(20), "
                                           "Name VARCHAR(20), Tel VARCHAR(20), A VARCHAR(5), B VARCHAR(5), Kind INTEGER)")));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE UNIQUE INDEX ux_Party_Code ON Party (Code)")));
    // lower(Name) lets 'a' and 'b' stand once each but says nothing about the plain column to a
    // caller. The next one covers only rows with Kind = 1, the one after only the pair A and B,
    // and the last is not unique. Reporting any of them would promise a uniqueness that single
    // values of the column do not have.
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE UNIQUE INDEX ux_Party_Name ON Party (lower(Name))")));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE UNIQUE INDEX ux_Party_Tel ON Party (Tel) WHERE Kind = 1")));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE UNIQUE INDEX ux_Party_AB ON Party (A, B)")));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE INDEX ix_Party_Kind ON Party (Kind)")));
    QStringList unique = c().UniqueColumns(QStringLiteral("party"));
    // The order of the answer is not part of what is checked.
    unique.sort();
    EXPECT_EQ(unique, (QStringList{QStringLiteral("code"), QStringLiteral("id")}));
    QStringList goods = c().UniqueColumns(QStringLiteral("Goods"));
    goods.sort();
    EXPECT_EQ(goods, (QStringList{QStringLiteral("code"), QStringLiteral("id")}));
    EXPECT_TRUE(c().UniqueColumns(QStringLiteral("NoSuchTable")).isEmpty());
    // Text that is not a plain name gives the same empty answer as an unknown table.
    EXPECT_TRUE(c().UniqueColumns(QStringLiteral("Goods; DROP TABLE Goods")).isEmpty());
}

TEST_P(DbTest, SchemaChangeDropsStalePreparedStatements)
{
    // The same text is run before and after the table is replaced, so a statement kept for reuse
    // would be found again. On the server that statement had settled its value as an integer, and
    // 'x' would be refused; dropping the table must discard it.
    const QString ins = QStringLiteral("INSERT INTO T2 VALUES (?)");
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE T2 (A INTEGER)")));
    ASSERT_TRUE(c().Execute(ins, {1}));
    ASSERT_TRUE(c().Execute(QStringLiteral("DROP TABLE T2")));
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE T2 (A VARCHAR(5))")));
    EXPECT_TRUE(c().Execute(ins, {QStringLiteral("x")})) << c().LastErrorText().toStdString();
}

TEST_P(DbTest, AStatementRunOverAndOverKeepsItsPlanWhileOthersComeAndGo)
{
    // Counts how often this one statement is prepared. The hook sees the server's preparation as
    // "PREPARE " followed by the text.
    const QString hot = QStringLiteral("SELECT count(*) FROM Goods WHERE ID > ?");
    int hotPrepared = 0;
    db::Connection::SetStatementHook([&](const QString& sql) {
        if (sql == QStringLiteral("PREPARE ") + hot)
            ++hotPrepared;
    });
    // 400 different texts pass through, and the repeated one runs at i = 0, 10, 20 and so on, 40
    // times in all. If kept statements were dropped simply by age, it would go in spite of its use
    // and be prepared again.
    for (int i = 0; i < 400; ++i) {
        const QString other = QStringLiteral("SELECT ? + %1").arg(i);
        // Each text has its own number in it, so none of them is a repeat: for i = 5 the statement
        // is SELECT ? + 5 and gives 6.
        ASSERT_EQ(c().Scalar(other, {1}).toInt(), i + 1) << c().LastErrorText().toStdString();
        if (i % 10 == 0) {
            ASSERT_EQ(c().Scalar(hot, {0}).toInt(), 3) << c().LastErrorText().toStdString();
        }
    }
    // Once for 40 runs on the server. On a file no such preparation is reported, so the count
    // stays 0.
    EXPECT_EQ(hotPrepared, c().isServer() ? 1 : 0);
}

TEST_P(DbTest, DialectFragmentsAgreeOnBothBackEnds)
{
    namespace s = db::sql;
    // Evaluates a fragment on row 2 (G2, 2026-02-10) and returns it as text, so that both back
    // ends can be held to the same expected strings whatever type each gives.
    auto one = [&](const QString& expr) {
        return c().Scalar(QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM Goods WHERE ID = 2")).toString();
    };
    EXPECT_EQ(one(s::Year(QStringLiteral("BillDate"))), QStringLiteral("2026"));
    // The month comes as the number 2 and not as the "02" in the stored text.
    EXPECT_EQ(one(s::Month(QStringLiteral("BillDate"))), QStringLiteral("2"));
    // Counted from the first date to the second: 30 January to 10 February is 11 days. Exchanging
    // the arguments would change the sign.
    EXPECT_EQ(one(s::DateDiffDays(c(), QStringLiteral("'2026-01-30'"), QStringLiteral("BillDate"))), QStringLiteral("11"));
    // ID is an integer among texts, so the fragment must join a number without a cast by the
    // caller.
    EXPECT_EQ(one(s::Concat({QStringLiteral("Code"), QStringLiteral("'-'"), QStringLiteral("ID")})), QStringLiteral("G2-2"));
    EXPECT_EQ(one(s::IIf(QStringLiteral("ID > 1"), QStringLiteral("'big'"), QStringLiteral("'small'"))), QStringLiteral("big"));
    // Only the lengths can be checked for a moving clock: 19 characters for date and time and 10
    // for a date, the same forms as the stored texts.
    EXPECT_EQ(one(s::Now(c())).size(), 19);
    EXPECT_EQ(one(s::Today(c())).size(), 10);
    EXPECT_DOUBLE_EQ(c().Scalar(QStringLiteral("SELECT ") + s::ToNumber(c(), QStringLiteral("'12.5'"))).toDouble(), 12.5);
    auto top = c().OpenRecordset(QStringLiteral("SELECT ID FROM Goods ORDER BY ID DESC") + s::Limit(2));
    EXPECT_EQ(top->RecordCount(), 2);
    // Creates the table from the query, so the name must be free; it then holds the three rows.
    ASSERT_TRUE(c().Execute(s::SelectInto(QStringLiteral("Goods001"), QStringLiteral("SELECT * FROM Goods"))));
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM Goods001")).toInt(), 3);
}

// Joins the tests to the back ends. It also covers the TEST_P tests further down, since the
// framework puts them together when the program starts, and BackendName forms the last part of
// each test's name.
INSTANTIATE_TEST_SUITE_P(Backends, DbTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

TEST(DbOpen, MissingFileFailsWithAText)
{
    db::Connection c;
    // The folder is missing, not just the file, so the path cannot be opened even by creating a
    // file.
    c.Server = QStringLiteral("/nonexistent/folder/x.sys");
    EXPECT_FALSE(c.Open());
    EXPECT_FALSE(c.LastErrorText().isEmpty());
    // A statement on a connection that did not open must return false and not crash, for callers
    // that did not look at Open().
    EXPECT_FALSE(c.Execute(QStringLiteral("SELECT 1")));
}

TEST(DbIdentifier, AcceptsOnlyPlainNames)
{
    for (const char* ok : {"Goods", "Anly_Stock001", "_x", "v_cjkc"})
        EXPECT_TRUE(db::sql::IsIdentifier(QString::fromUtf8(ok))) << ok;
    // These names are put into statements unquoted. Two cases are easy to let through: "Goods\n",
    // since `$` in a regular expression also matches before a last line break, and "٣a", whose
    // first character is a digit outside ASCII. Letters such as 表 are refused as well, so a plain
    // name is ASCII only.
    for (const char* bad : {"", "1abc", "a b", "a;drop", "a'b", "a.b", "表", "Goods\n", "\nGoods", "٣a"})
        EXPECT_FALSE(db::sql::IsIdentifier(QString::fromUtf8(bad))) << bad;
}

TEST(DbMarks, OnePlaceholderForEachValue)
{
    // No values give no marks, so a caller building an IN list has to deal with the empty case
    // itself.
    EXPECT_EQ(db::sql::Marks(0), QString());
    EXPECT_EQ(db::sql::Marks(1), QStringLiteral("?"));
    EXPECT_EQ(db::sql::Marks(3), QStringLiteral("?,?,?"));
}


// Added rows held back go in one insert for each run of rows with the same
// columns, split where a statement would take more values than it may.
TEST_P(DbTest, HeldRowsGoInFewInsertsUnderTheValueLimit)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Held (ID INTEGER PRIMARY KEY, A INTEGER, B VARCHAR(20))")));
    auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Held WHERE 1=0"));
    ASSERT_TRUE(rs);
    rs->HoldAdds();
    constexpr int kRows = 25000;  // three values each: 75 000, past what one statement may hold
    // The last two rows never set B. Their list of columns differs from that of the rows before,
    // so they cannot share an insert with them and form a run of their own.
    for (int id = 1; id <= kRows + 2; ++id) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("ID"), id);
        rs->SetValue(QStringLiteral("A"), id % 7);
        if (id <= kRows)
            rs->SetValue(QStringLiteral("B"), QStringLiteral("b%1").arg(id));
        // With adds held back, a true here means only that the row was taken in. Refusals by the
        // database come from FlushAdds().
        ASSERT_TRUE(rs->Update());
    }
    int inserts = 0;
    db::Connection::SetStatementHook([&inserts](const QString& sql) {
        inserts += sql.startsWith(QStringLiteral("INSERT INTO Held")) ? 1 : 0;
    });
    // The result is stored first so that the hook, which refers to a local, is removed before an
    // ASSERT can leave the test.
    const bool flushed = rs->FlushAdds();
    db::Connection::SetStatementHook({});
    ASSERT_TRUE(flushed) << c().LastErrorText().toStdString();
    // Rows of one insert: 30 000 values on the server; 999 in the file,
    // whose driver pays the square of a statement's values.
    const int perInsert = GetParam() == db::Kind::Server ? 10000 : 333;
    // Rounded up: on the server 25 000 / 10 000 gives 3 inserts, in the file 25 000 / 333 gives
    // 76, the last with 25 rows. One more for the rows without B makes 4 and 77.
    EXPECT_EQ(inserts, (kRows + perInsert - 1) / perInsert + 1) << "and one of the two rows without B";
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM Held")).toInt(), kRows + 2);
    // Checks each row against its own ID, because a count alone would miss values that slipped
    // from one row to another where an insert was split.
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM Held WHERE B = 'b' || ID AND A = ID % 7")).toInt(), kRows);
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM Held WHERE B IS NULL AND ID > ?"), {kRows}).toInt(), 2);
}

TEST_P(DbTest, ReservedWordColumnsCanBeWrittenThroughARecordset)
{
    // Left is a reserved word and the quotes keep the capitals on the server. A statement built by
    // the record set must therefore quote the name, and quote it as the table spells it: asked for
    // as "left", it still has to be written as "Left".
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Pos (ID INTEGER PRIMARY KEY, \"Left\" INTEGER, \"Top\" INTEGER)")));
    auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Pos"));
    rs->AddNew();
    rs->SetValue(QStringLiteral("ID"), 1);
    rs->SetValue(QStringLiteral("left"), 10);
    ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    // After the insert the record set stands on the new row, so this second Update() changes that
    // row, found by ID 1, and does not add another.
    rs->SetValue(QStringLiteral("Top"), 20);
    ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM Pos WHERE \"Top\" = 20")).toInt(), 1);
}

TEST_P(DbTest, APendingChangeIsWrittenToItsOwnRow)
{
    // Opens a new record set at each call, so it shows what the database holds and not what `rs`
    // has in memory.
    auto names = [&] {
        QStringList out;
        auto rs = c().OpenRecordset(QStringLiteral("SELECT Name FROM Goods ORDER BY ID"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << rs->Text(QStringLiteral("Name"));
        return out;
    };
    auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
    ASSERT_TRUE(rs);
    // Changing a second row without Update writes the first change where it belongs.
    rs->SetValue(QStringLiteral("Name"), QStringLiteral("甲"));
    // Moving on leaves the change of row 1 waiting. The next SetValue() is for another row and has
    // to write it first; otherwise 甲 would be lost or land in row 2.
    rs->MoveNext();
    ASSERT_TRUE(rs->SetValue(QStringLiteral("Name"), QStringLiteral("乙")));
    ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
    EXPECT_EQ(names(), (QStringList{"甲", "乙", "镜架3"}));

    // Deleting another row than the one changed deletes that row, and keeps the change.
    rs->MoveFirst();
    rs->SetValue(QStringLiteral("Name"), QStringLiteral("丙"));
    rs->MoveLast();
    // The change waits at row 1 while row 3 is current. Delete() must use the current row's key,
    // and the list below shows the change written and the last row gone.
    ASSERT_TRUE(rs->Delete());
    EXPECT_EQ(names(), (QStringList{"丙", "乙"}));

    // Dropping a new row after moving away leaves the rows read alone.
    rs->AddNew();
    rs->SetValue(QStringLiteral("ID"), 7);
    // The new row is still unwritten when the record set moves to row 1. CancelUpdate() must then
    // remove the new row and not the one it stands on, which leaves the two rows read before.
    rs->MoveFirst();
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("丙"));

    // AddNew keeps a pending change.
    rs->SetValue(QStringLiteral("Name"), QStringLiteral("丁"));
    // The waiting 丁 is written before the new row begins, so the CancelUpdate() that follows drops
    // only the new row.
    rs->AddNew();
    rs->CancelUpdate();
    EXPECT_EQ(names(), (QStringList{"丁", "乙"}));
}

TEST_P(DbTest, UpdatingARowThatIsGoneFails)
{
    auto rs = c().OpenRecordset(QStringLiteral("SELECT * FROM Goods WHERE ID = ?"), {1});
    ASSERT_TRUE(rs);
    ASSERT_TRUE(c().Execute(QStringLiteral("DELETE FROM Goods WHERE ID = 1")));
    rs->SetValue(QStringLiteral("Name"), QStringLiteral("x"));
    // The statement runs but changes no row, which counts as a failure: the user's change would
    // otherwise vanish unnoticed. It must not insert the row again either, so two remain.
    EXPECT_FALSE(rs->Update());
    EXPECT_FALSE(c().LastErrorText().isEmpty());
    EXPECT_EQ(count(), 2);
}

TEST_P(DbTest, ServerTimesReadInTheStoredTextForm)
{
    // The server gives real timestamp and date values that have to be turned into text, while a
    // file holds the text already. Both must read with a space between date and time and no other
    // separator.
    const QString sql = GetParam() == Kind::Server
        ? QStringLiteral("SELECT CAST('2026-03-04 05:06:07' AS timestamp) AS t, CAST('2026-03-04' AS date) AS d")
        : QStringLiteral("SELECT '2026-03-04 05:06:07' AS t, '2026-03-04' AS d");
    auto rs = c().OpenRecordset(sql);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Text(QStringLiteral("t")), QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(rs->Text(QStringLiteral("d")), QStringLiteral("2026-03-04"));
}

// Values written into the statement text read back exactly as bound values
// do: quotes, backslashes, placeholders inside literals, nulls and numbers.
TEST_P(DbTest, InlinedValuesMatchBoundValues)
{
    // In order: quotes with a backslash and a question mark, a null, a fraction, an integer, and
    // text holding a second statement. Each needs its own way of being written out.
    const QVariantList values{QStringLiteral("it's a \\ 'test' ?"), QVariant(), 2.5, 7, QStringLiteral("镜架; DROP TABLE Goods")};
    // The first '?' is a literal. Counting it as a mark would move all values by one and leave one
    // too few.
    const QString sql = QStringLiteral("SELECT '?' AS q, ? AS a, ? AS b, ? AS c, ? AS d, ? AS e");
    const QString inlined = db::Inlined(c(), sql, values);
    ASSERT_FALSE(inlined.isEmpty());
    const auto bound = c().OpenRecordset(sql, values);
    const auto written = c().OpenRecordset(inlined);
    ASSERT_TRUE(bound && written) << c().LastErrorText().toStdString();
    for (const char* f : {"q", "a", "b", "c", "d", "e"})
        EXPECT_EQ(written->Text(QString::fromLatin1(f)), bound->Text(QString::fromLatin1(f))) << f;
    // The loop only shows that both ways agree; this compares with the value given, so that both
    // being wrong alike is noticed.
    EXPECT_EQ(written->Text(QStringLiteral("a")), values.first().toString());
    EXPECT_TRUE(written->IsNull(QStringLiteral("b")));
    EXPECT_EQ(count(), 3);

    // Too few or too many values give no statement.
    EXPECT_TRUE(db::Inlined(c(), sql, values.mid(1)).isEmpty());
    EXPECT_TRUE(db::Inlined(c(), sql, values + QVariantList{1}).isEmpty());

    // A "?" in a comment or in a text as the database reads them is no mark;
    // a value holding a NUL, where both databases end a statement, is none.
    const QString marked = GetParam() == Kind::Server
                               ? QStringLiteral("SELECT E'\\'?' AS q, $x$?$x$ AS r, ? AS a /* ? /* ? */ ? */ --\r, ? AS b")
                               : QStringLiteral("SELECT '?' AS q, ? AS a /* ? */ -- ?\n, ? AS b");
    // The text has exactly two marks, so one value is too few. On the server the backslash in
    // E'\'?' keeps the literal open, $x$ encloses another, comments nest, and a carriage return
    // ends a line comment. In a file comments do not nest and a line feed ends the line comment.
    // Reading by the other's rules gives a wrong number of marks.
    EXPECT_TRUE(db::Inlined(c(), marked, {QStringLiteral("v")}).isEmpty());
    const QString two = db::Inlined(c(), marked, {QStringLiteral("v"), QStringLiteral("w")});
    auto read = c().OpenRecordset(two);
    ASSERT_TRUE(read) << two.toStdString() << c().LastErrorText().toStdString();
    // With v and w filled in, q is '? on the server and ? in the file, followed by the two values.
    // This shows that they went to the real marks.
    EXPECT_EQ(read->Text(QStringLiteral("q")) + read->Text(QStringLiteral("a")) + read->Text(QStringLiteral("b")),
              GetParam() == Kind::Server ? QStringLiteral("'?vw") : QStringLiteral("?vw"));
    EXPECT_TRUE(db::Inlined(c(), QStringLiteral("SELECT ? AS a"), {QStringLiteral("a") + QChar(0) + QStringLiteral("b")}).isEmpty());
}

TEST_P(DbTest, AReadOnlyStatementReadsAndChangesNothing)
{
    const bool server = GetParam() == Kind::Server;
    // Reads, with values and without, a recursive query too; the connection goes on as before.
    auto rs = c().OpenReadOnly(QStringLiteral("SELECT Code FROM Goods WHERE Price > ? ORDER BY ID"), {2});
    ASSERT_TRUE(rs) << c().LastErrorText().toStdString();
    EXPECT_EQ(rs->RecordCount(), 2);
    rs = c().OpenReadOnly(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
                                         "SELECT count(*) AS total FROM n"));
    ASSERT_TRUE(rs) << c().LastErrorText().toStdString();
    EXPECT_EQ(rs->Int(QStringLiteral("total")), 3);
    EXPECT_EQ(c().TransactionDepth(), 0);

    // The process number keeps test programs running at the same time from using one file name.
    const QString other = QDir(QDir::tempPath()).filePath(QStringLiteral("readonly-attach-%1.db").arg(QCoreApplication::applicationPid()));
    QStringList writes{QStringLiteral("INSERT INTO Goods (ID, Code) VALUES (9, 'G9')"),
                       QStringLiteral("UPDATE Goods SET Name = 'x'"),
                       QStringLiteral("DELETE FROM Goods"),
                       QStringLiteral("CREATE TABLE Other (ID INTEGER)"),
                       QStringLiteral("DROP TABLE Goods")};
    if (server)
        writes << QStringLiteral("WITH d AS (DELETE FROM Goods RETURNING ID) SELECT count(*) FROM d")
               << QStringLiteral("ALTER ROLE CURRENT_USER SET work_mem = '8MB'");
    else
        writes << QStringLiteral("ATTACH DATABASE '%1' AS other").arg(other) << QStringLiteral("PRAGMA writable_schema = 1")
               << QStringLiteral("PRAGMA query_only = 0");
    for (const QString& sql : writes) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_FALSE(c().OpenReadOnly(sql));
        // Each refusal must close whatever was opened round the statement, or the following cases
        // and the final UPDATE would run inside it.
        EXPECT_EQ(c().TransactionDepth(), 0);
        EXPECT_TRUE(c().LastErrorText().startsWith(db::Connection::WriteRefusedText())) << c().LastErrorText().toStdString();
    }
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count(QStringLiteral("WHERE Name = 'x'")), 0);
    EXPECT_FALSE(QFile::exists(other));
    if (server) {
        EXPECT_FALSE(c().Scalar(QStringLiteral("SELECT 1 FROM pg_db_role_setting s JOIN pg_roles r ON r.oid = s.setrole "
                                               "WHERE r.rolname = current_user AND array_to_string(s.setconfig, ',') "
                                               "LIKE '%work_mem=8MB%'")).isValid());
        // A role belongs to the whole server and not to this test's database, so removing the
        // database would leave the setting in place. It is reset in any case, also when the check
        // before it failed.
        c().Execute(QStringLiteral("ALTER ROLE CURRENT_USER RESET work_mem"));
    } else {
        auto list = c().OpenRecordset(QStringLiteral("PRAGMA database_list"));
        ASSERT_TRUE(list);
        // Only the main database is listed, so the ATTACH had no effect on the connection.
        EXPECT_EQ(list->RecordCount(), 1);
        EXPECT_EQ(c().Scalar(QStringLiteral("PRAGMA writable_schema")).toInt(), 0);
    }
    // Afterwards the connection writes as before.
    EXPECT_TRUE(c().Execute(QStringLiteral("UPDATE Goods SET Name = 'y' WHERE ID = 1")));
    EXPECT_EQ(count(QStringLiteral("WHERE Name = 'y'")), 1);
}

// On a file a read's values and the rows it keeps stay within their bounds,
// however one function call or a recursive query grows them, and the read
// ends at its limit however long each of its steps takes: the file
// database's own memory stays bounded.
TEST_P(DbTest, AFileReadStaysWithinItsBoundsAndItsLimit)
{
    if (GetParam() == Kind::Server)
        GTEST_SKIP() << "the server bounds its own statements";
    constexpr int kReadMs = 300;
    db::Connection::SetStatementLimits(kReadMs, 4000);
    // Limits and bounds hold for all connections in the program. They are put back when the test
    // ends in any way; otherwise later tests would run under a limit of 300 ms.
    const auto restore = qScopeGuard([] {
        db::Connection::SetStatementLimits(300 * 1000, 600 * 1000);
        db::Connection::SetFileReadBounds(32 << 20, qint64(512) << 20);
    });
    // Opened after the limits were set. The fixture's own connection is left for the checks at the
    // end.
    auto conn = fresh->openAnother();
    ASSERT_TRUE(conn && conn->IsOpen());
    const struct {
        const char* sql;
        // In the case that sets it, each value of 500 000 bytes is below 1 MB, so only the rows
        // together can pass a bound: eight make 4 000 000 bytes, and the ninth goes beyond 4 MB,
        // which is 4 194 304.
        bool smallBounds;  // a value of 1 MB, rows of 4 MB
        // Set for the query that keeps one text at 8 000 000 bytes by adding a character and
        // cutting one off. No size ever passes a bound, so time alone can end it.
        bool timedOut;     // ended at the limit, else at a bound or at the limit
    } cases[] = {
        {"SELECT printf('%.*c', 999999999, 'x') AS a, printf('%.*c', 999999999, 'y') AS b, "
         "printf('%.*c', 999999999, 'z') AS c",
         false, false},
        {"SELECT format('%.*c', 999999999, 'x') AS a", false, false},
        {"WITH RECURSIVE r(s) AS (SELECT 'x' UNION ALL SELECT s || s FROM r) SELECT length(s) AS n FROM r", false, false},
        {"SELECT replace(printf('%.*c', 1000000, 'x') || printf('%.*c', 1000000, 'x'), 'x', printf('%.*c', 20, 'y')) AS a",
         false, false},
        {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT printf('%.*c', 500000, 'x') AS v FROM n",
         true, false},
        {"WITH RECURSIVE r(i, s) AS (SELECT 1, replace(printf('%.*c', 1000000, 'x'), 'x', printf('%.*c', 8, 'x')) "
         "UNION ALL SELECT i + 1, substr(s || 'y', 2) FROM r) SELECT max(i) AS n FROM r",
         false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        // The large value bound is 32 MB, 33 554 432 bytes. The replace() case makes 2 000 000
        // characters into 40 000 000, and the doubling text passes the bound at its 26th doubling,
        // so both are stopped by size even though their parts are small.
        db::Connection::SetFileReadBounds(k.smallBounds ? 1 << 20 : 32 << 20, k.smallBounds ? 4 << 20 : qint64(512) << 20);
        // Sets SQLite's highest memory mark back to the present use, so the later reading belongs
        // to this case alone and not to an earlier, larger one.
        sqlite3_memory_highwater(1);
        const qint64 before = sqlite3_memory_used();
        QElapsedTimer ran;
        ran.start();
        EXPECT_FALSE(conn->OpenReadOnly(QString::fromLatin1(k.sql)));
        // The limit is 300 ms, with 3 s allowed on top for a step that was under way and for a
        // slow machine.
        EXPECT_LT(ran.elapsed(), kReadMs + 3000);
        // A single value of 999 999 999 bytes would exceed this, so the call has to be refused
        // before the memory is taken and not after.
        EXPECT_LT(sqlite3_memory_highwater(0) - before, qint64(300) << 20);
        // On a slow machine the limit may come before a bound is reached, so for the other cases
        // either ending is accepted, each with its own text.
        if (k.timedOut || conn->LastErrorWasTimeout())
            EXPECT_TRUE(conn->LastErrorWasTimeout()) << conn->LastErrorText().toStdString();
        else
            EXPECT_EQ(conn->LastErrorText(), db::Connection::ReadTooBigText());
    }
    // A value as large as a record's picture is read; the connection's own
    // statements make larger ones as before. printf() formats as before.
    EXPECT_TRUE(c().Execute(QStringLiteral("UPDATE Goods SET Name = zeroblob(30000000) WHERE ID = 1")));
    auto rs = c().OpenReadOnly(QStringLiteral("SELECT Name, printf('%05.1f|%-3s|%.*c|%s', 2.25, 'ab', 3, '-', '') AS f, "
                                                "printf('') AS e, format('%d%%', 7) AS g FROM Goods ORDER BY ID"));
    ASSERT_TRUE(rs) << c().LastErrorText().toStdString();
    // 30 000 000 bytes stay under the 33 554 432 allowed, so the value arrives whole.
    EXPECT_EQ(rs->Value(QStringLiteral("Name")).toByteArray().size(), 30000000);
    // The parts are 2.25 with one decimal filled to five places, 'ab' filled to three, three
    // dashes, and nothing: 002.3, "ab ", --- and an empty end.
    EXPECT_EQ(rs->Text(QStringLiteral("f")), QStringLiteral("002.3|ab |---|"));
    // SQLite gives null, not empty text, when printf() produces nothing, and a bounded printf()
    // has to keep that.
    EXPECT_TRUE(rs->IsNull(QStringLiteral("e")));
    EXPECT_EQ(rs->Text(QStringLiteral("g")), QStringLiteral("7%"));
    rs.reset();
    // 40 000 000 bytes are over the bound, but Scalar() is not a read-only statement of this kind.
    // The bound must be off again after OpenReadOnly().
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT length(zeroblob(40000000))")).toInt(), 40000000);
}

// On a file a read-only statement calls the functions of reports (texts,
// numbers, dates, sums, windows, LIKE); any other is refused by its name.
TEST_P(DbTest, AReadOnlyStatementCallsOnlyTheFunctionsOfReports)
{
    if (GetParam() == Kind::Server)
        GTEST_SKIP() << "the server's rules are its own";
    // LIKE and CURRENT_TIMESTAMP are here because SQLite treats both as function calls, though
    // they do not look like them; a list of allowed names that forgot them would refuse ordinary
    // reports.
    auto rs = c().OpenReadOnly(QStringLiteral(
        "SELECT coalesce(NULL, 1) AS a, upper(Code) AS b, strftime('%Y', '2026-03-01') AS c, round(2.5) AS d, "
        "(SELECT group_concat(Code) FROM Goods) AS e, row_number() OVER (ORDER BY ID) AS f, Code LIKE 'G%' AS g, "
        "substr(Code, 2) AS h, CAST(julianday('2026-03-02') - julianday('2026-03-01') AS INTEGER) AS i, "
        "length(CURRENT_TIMESTAMP) AS j, ifnull(Name, '') || trim(' x ') AS k, sum(Price) OVER () AS l "
        "FROM Goods ORDER BY ID"));
    ASSERT_TRUE(rs) << c().LastErrorText().toStdString();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Int(QStringLiteral("i")), 1);
    // The cases vary where the call stands: among the columns, in a WHERE in capitals, with one
    // argument or two, and inside upper(), which is itself allowed. The message must name the
    // refused function, in the last case zeroblob and not upper.
    const struct {
        const char* sql;
        const char* function;
    } refused[] = {{"SELECT fts3_tokenizer('simple') AS t", "fts3_tokenizer"},
                   {"SELECT fts3_tokenizer('mine', x'0000000000000000') AS t", "fts3_tokenizer"},
                   {"SELECT Code FROM Goods WHERE Code = FTS3_TOKENIZER('porter')", "fts3_tokenizer"},
                   {"SELECT sqlite_compileoption_get(0) AS t", "sqlite_compileoption_get"},
                   {"SELECT upper(zeroblob(10)) AS t", "zeroblob"}};
    for (const auto& k : refused) {
        SCOPED_TRACE(k.sql);
        EXPECT_FALSE(c().OpenReadOnly(QString::fromLatin1(k.sql)));
        EXPECT_EQ(c().LastErrorText(),
                  QStringLiteral("只能读取数据的语句调用了不允许调用的函数 %1()，没有执行").arg(QLatin1String(k.function)));
    }
    // The statements of the program run as before.
    EXPECT_TRUE(c().OpenRecordset(QStringLiteral("SELECT hex(zeroblob(2)) AS t")));
}
