// A statement the database refuses is told in the program's words, by the
// kind of refusal its error code names; the database's own text is kept for
// the error log and never shown.
#include "platform/db/Connection.h"
#include "platform/db/Refusal.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

namespace {

const QString kRefusedSave = QStringLiteral("保存失败");

class RefusalWords : public ::testing::TestWithParam<db::Kind> {
public:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        const QString strict = server() ? QString() : QStringLiteral(" STRICT");
        const QString text = server() ? QStringLiteral("VARCHAR(4)") : QStringLiteral("TEXT");
        ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE grp (id INTEGER PRIMARY KEY)")));
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO grp (id) VALUES (1)")));
        ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE card (id INTEGER PRIMARY KEY, code %1 NOT NULL UNIQUE, "
                                               "n INTEGER CHECK (n >= 0), grp INTEGER REFERENCES grp (id))%2")
                                    .arg(text, strict)));
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO card (id, code, n, grp) VALUES (1, 'A1', 1, 1)")));
        if (!server()) {
            ASSERT_TRUE(c().Execute(QStringLiteral("PRAGMA foreign_keys = ON")));
        }
    }
    bool server() const { return GetParam() == db::Kind::Server; }
    db::Connection& c() { return fresh->conn(); }

    std::unique_ptr<testdb::Fresh> fresh;
};

// No word of the driver's (letters of the Latin alphabet) reaches a person.
bool holdsLatinWord(const QString& text)
{
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

TEST_P(RefusalWords, EachKindOfRefusalIsToldInTheProgramsWords)
{
    struct Case {
        const char* name;
        const char* sql;
        QVariantList params;
        db::Refusal kind;
        const char* driverWord;  // a word of the driver's text, on either back end
        bool serverOnly;
    };
    const Case cases[] = {
        {"taken code", "INSERT INTO card (id, code) VALUES (?, ?)", {2, QStringLiteral("A1")}, db::Refusal::Taken,
         "unique", false},
        {"taken key", "INSERT INTO card (id, code) VALUES (?, ?)", {1, QStringLiteral("B1")}, db::Refusal::Taken,
         "unique", false},
        {"missing code", "INSERT INTO card (id, code) VALUES (?, ?)", {2, QVariant()}, db::Refusal::Required, "null",
         false},
        {"negative count", "UPDATE card SET n = ? WHERE id = 1", {-5}, db::Refusal::Check, "check", false},
        {"unknown group", "INSERT INTO card (id, code, grp) VALUES (?, ?, ?)", {2, QStringLiteral("B1"), 9},
         db::Refusal::Related, "foreign key", false},
        {"group in use", "DELETE FROM grp WHERE id = ?", {1}, db::Refusal::Related, "foreign key", false},
        {"text in a number", "UPDATE card SET n = ? WHERE id = 1", {QStringLiteral("abc")}, db::Refusal::OutOfRange,
         "", false},
        {"code too long", "UPDATE card SET code = ? WHERE id = 1", {QStringLiteral("ABCDEFGH")}, db::Refusal::TooLong,
         "too long", true},
        {"number too large", "UPDATE card SET n = ? WHERE id = 1", {QStringLiteral("99999999999")},
         db::Refusal::OutOfRange, "range", true},
        {"unknown table", "INSERT INTO nowhere (id) VALUES (?)", {1}, db::Refusal::Other, "nowhere", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.serverOnly && !server())
            continue;
        EXPECT_FALSE(c().Execute(QString::fromLatin1(k.sql), k.params));
        EXPECT_EQ(c().LastRefusal(), k.kind);
        const QString driver = c().LastErrorText();
        EXPECT_TRUE(driver.contains(QLatin1String(k.driverWord), Qt::CaseInsensitive)) << driver.toStdString();
        const QString told = c().FailureMessageWithReason(kRefusedSave);
        EXPECT_EQ(told, kRefusedSave + QStringLiteral("：") + db::RefusalWords(k.kind));
        EXPECT_FALSE(holdsLatinWord(told)) << told.toStdString();
    }
    // Nothing of the refused rows was kept.
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM card")).toInt(), 1);
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT code FROM card")).toString(), QStringLiteral("A1"));
}

// A database that only reads refuses the write in the program's words.
TEST_P(RefusalWords, AWriteToADatabaseThatOnlyReadsIsToldSo)
{
    ASSERT_TRUE(c().Execute(server() ? QStringLiteral("SET default_transaction_read_only = on")
                                     : QStringLiteral("PRAGMA query_only = ON")));
    EXPECT_FALSE(c().Execute(QStringLiteral("UPDATE card SET n = 2")));
    EXPECT_EQ(c().LastRefusal(), db::Refusal::ReadOnly);
    EXPECT_TRUE(c().LastErrorText().contains(QLatin1String("read"), Qt::CaseInsensitive));
    EXPECT_EQ(c().FailureMessageWithReason(kRefusedSave),
              kRefusedSave + QStringLiteral("：") + db::RefusalWords(db::Refusal::ReadOnly));
}

// Inside a transaction the statement refused, and what is refused after it
// in a transaction it ended, keep the kind of the first refusal.
TEST_P(RefusalWords, ARefusalInsideATransactionKeepsItsKind)
{
    db::Transaction tx(c());
    EXPECT_FALSE(c().Execute(QStringLiteral("INSERT INTO card (id, code) VALUES (2, 'A1')")));
    const QString first = c().FailureMessageWithReason(kRefusedSave);
    EXPECT_EQ(first, kRefusedSave + QStringLiteral("：") + db::RefusalWords(db::Refusal::Taken));
    if (server()) {
        // The server's transaction is over: the next statement is refused
        // with the words of the refusal that ended it.
        EXPECT_FALSE(c().Execute(QStringLiteral("UPDATE card SET n = 3")));
        EXPECT_EQ(c().FailureMessageWithReason(kRefusedSave), first);
    }
    tx.Rollback();
    EXPECT_EQ(c().Scalar(QStringLiteral("SELECT count(*) FROM card")).toInt(), 1);
}

// The program's own words of a failure are shown as they are; a message
// that already ends takes no colon.
TEST_P(RefusalWords, TheProgramsOwnWordsAndEndedMessages)
{
    EXPECT_FALSE(c().Execute(QStringLiteral("INSERT INTO card (id, code) VALUES (1, 'Z')")));
    EXPECT_EQ(c().FailureMessageWithReason(QStringLiteral("保存失败！")),
              QStringLiteral("保存失败！") + db::RefusalWords(db::Refusal::Taken));
    if (!server()) {
        EXPECT_EQ(c().OpenReadOnly(QStringLiteral("DELETE FROM card")), nullptr);
        EXPECT_EQ(c().LastRefusal(), db::Refusal::None);
        EXPECT_EQ(c().FailureMessageWithReason(kRefusedSave), kRefusedSave + QStringLiteral("：") + c().LastErrorText());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RefusalWords, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
