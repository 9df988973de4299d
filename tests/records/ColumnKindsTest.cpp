/*
 * Checks, once for each database back end, which fields records::FieldInfos reports for a table or
 * view, and with which kind and length. The fixture builds a scratch database with a wide table,
 * an unrelated table and a view. The test then asks for several names and compares the answers
 * with a list of expected fields; a name that matches no table must give an empty answer.
 */
#include "records/ColumnKinds.h"

#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <QString>

namespace {

class ColumnKindsTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(fresh->Made()) << fresh->MadeError().toStdString();
        db::Connection& c = fresh->conn();
        // The order matters: Gone is created with the table so that the ALTER leaves a truly
        // dropped column behind, and the view can only be made once Kinds exists.
        for (const char* sql : {"CREATE TABLE Kinds (ID INTEGER PRIMARY KEY, Name VARCHAR(30), Memo TEXT, Qty INTEGER, "
                                "Price NUMERIC(18,4), Rate DOUBLE PRECISION, Flag BOOLEAN, BillDate VARCHAR(20), "
                                "Code VARCHAR(20), Made TIMESTAMP, Gone VARCHAR(9))",
                                "ALTER TABLE Kinds DROP COLUMN Gone",
                                "CREATE TABLE KindsOther (Other VARCHAR(5))",
                                "CREATE VIEW v_Kinds AS SELECT Name, Qty, BillDate FROM Kinds"})
            ASSERT_TRUE(c.Execute(QString::fromLatin1(sql))) << sql << ": " << c.LastErrorText().toStdString();
    }
    std::unique_ptr<testdb::Fresh> fresh;
};

// Every field of a table or view, by lower-case name, with its class and a
// text field's length; a dropped field and the fields of other tables are
// not among them, and a table's name is read in any case.
TEST_P(ColumnKindsTest, FieldsOfATableOrViewByTheirDeclaredTypes)
{
    struct Want {
        const char* field;
        int kind;
        int length;
    };
    struct Case {
        const char* table;
        std::vector<Want> fields;
    };
    // BillDate and Code are both declared VARCHAR(20), yet one is expected as a date and the other
    // as text, so the declared type alone does not settle the kind.
    const Case cases[] = {
        {"Kinds",
         {{"id", records::kInteger, 0},
          {"name", records::kText, 30},
          {"memo", records::kText, 0},
          {"qty", records::kInteger, 0},
          {"price", records::kNumber, 0},
          {"rate", records::kNumber, 0},
          {"flag", records::kBool, 0},
          {"billdate", records::kDate, 20},
          {"code", records::kText, 20},
          {"made", records::kDate, 0}}},
        {"KINDS", {}},
        {"v_kinds", {{"name", records::kText, 30}, {"qty", records::kInteger, 0}, {"billdate", records::kDate, 20}}},
        {"NoSuchTable", {}},
        {"Kinds; DROP TABLE Kinds", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        const QHash<QString, records::FieldInfo> got = records::FieldInfos(fresh->conn(), QString::fromLatin1(k.table));
        std::vector<Want> want = k.fields;
        // The empty list of the KINDS case is filled from the first case, so Kinds must stay first
        // in the array.
        if (QString::fromLatin1(k.table) == QLatin1String("KINDS"))
            want = cases[0].fields;
        // The loop below only looks up expected fields; this size check is what catches a surplus
        // one, such as Gone or Other.
        EXPECT_EQ(got.size(), static_cast<qsizetype>(want.size()));
        for (const Want& w : want) {
            SCOPED_TRACE(w.field);
            ASSERT_TRUE(got.contains(QString::fromLatin1(w.field)));
            const records::FieldInfo info = got.value(QString::fromLatin1(w.field));
            // The length counts for text alone (a date kept as text has one).
            EXPECT_EQ(info.kind, w.kind);
            if (w.kind == records::kText || w.length) {
                EXPECT_EQ(info.length, w.length);
            }
        }
    }
    // The last case passes a whole DROP statement as a table name; the table must still be there
    // afterwards.
    EXPECT_TRUE(fresh->conn().TableExists(QStringLiteral("Kinds")));
}

INSTANTIATE_TEST_SUITE_P(Backends, ColumnKindsTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
