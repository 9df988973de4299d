// Bill numbers in every format, the numbering of other tables, the counters,
// and unique numbers for users saving at once.

#include "foundation/NewId.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Statements.h"
#include "platform/db/Transaction.h"
#include "tests/lists/ListsEnv.h"

#include <QDate>
#include <functional>
#include <memory>
#include <QLatin1Char>
#include <QLatin1String>
#include <QSet>
#include <QString>
#include <QStringList>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using listtest::AccountSet;
using listtest::LogLines;

class BillNumbers : public AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        if (IsSkipped())
            return;
        // Sales issues (41) of December 2026: five on the 12th, two earlier in
        // the month, one in March; a sales return (42) on the 12th.
        int id = 0;
        const auto bill = [&](int type, const QString& date) {
            ++id;
            Exec(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate) VALUES (?,?,?,?)"),
                 {id, QStringLiteral("OLD%1").arg(id), type, date});
        };
        for (int i = 0; i < 5; ++i)
            bill(41, QStringLiteral("2026-12-12 0%1:30:00").arg(i));
        bill(41, QStringLiteral("2026-12-03 10:00:00"));
        bill(41, QStringLiteral("2026-12-01"));
        bill(41, QStringLiteral("2026-03-01 09:00:00"));
        bill(42, QStringLiteral("2026-12-12 11:00:00"));
    }
};

TEST_P(BillNumbers, EveryFormatComposesFromPrefixDateUserAndRunningNumber)
{
    struct Case {
        const char* format;
        int user;
        const char* date;
        const char* number;
    };
    const Case cases[] = {
        {"yyyymmdd", 3, "2026-12-12", "AB202612120306"},  // five bills that day
        {"", 3, "2026-12-12", "AB202612120306"},
        {"YYYYMMDD", 3, "2026-12-12", "AB202612120306"},
        {"_yyyymmdd_", 3, "2026-12-12", "AB_2026121203_06"},
        {"yyyymmdd", 123, "2026-12-12", "AB2026121212306"},
        {"yyyymmdd", 3, "2026-12-13", "AB202612130301"},  // a new day starts at 1
        {"yymmdd", 5, "2026-12-12", "AB2612120508"},  // counted over the month
        {"yymmdd", 5, "2026-12-31", "AB2612310508"},
        {"yyyymmdd-0000", 3, "2026-12-12", "AB20261212-0008"},
        {"yyyymm0000", 3, "2026-12-12", "AB2026120008"},
        {"yyyymm-0000", 3, "2026-12-12", "AB202612-0008"},
        {"yyyymm0000", 3, "2027-01-05", "AB2027010001"},
        {"yyyy0000", 3, "2026-12-12", "AB20260009"},  // counted over the year
        {"000000", 3, "2026-12-12", "03000010"},      // every row of the table, no prefix
        {"NO.0000", 12, "2026-12-12", "12NO.0010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.date);
        QString date = QString::fromUtf8(c.date);
        EXPECT_EQ(GetOrderCodeOn(acc(), c.user, 41, QStringLiteral("AB"), QString::fromUtf8(c.format), date),
                  QString::fromUtf8(c.number));
    }
}

// The reads a save folds into the numbering come back with the number the
// plain numbering gives, read over the candidate taken; where the candidate
// is made in SQL, the count and the look at it are one statement, and a
// first candidate a bill holds is looked past as before.
TEST_P(BillNumbers, ReadsFoldedIntoTheNumberingGoWithTheNumberTaken)
{
    // The sixth number of the day for user 3 is held by a bill of another type.
    Exec(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate) VALUES (100, 'AB202612120406', 42, '2025-01-01')"));
    struct Case {
        const char* format;
        int user;
        int statements;  // sent by the numbering with the reads
    };
    const Case cases[] = {
        {"yyyymmdd", 3, 1},   {"", 3, 1},           {"_yyyymmdd_", 3, 1}, {"yymmdd", 5, 1},
        {"yyyymm-0000", 3, 1}, {"yyyy0000", 3, 1},  {"000000", 3, 1},
        {"yyyymmdd", 4, 2},   // the first candidate held: the next one looked at alone
        {"NO.0000", 12, 2},   // a pattern SQL does not make: counted and looked at apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " user " + std::to_string(c.user));
        QString date = QStringLiteral("2026-12-12");
        const QString plain = GetOrderCodeOn(acc(), c.user, 41, QStringLiteral("AB"), QString::fromUtf8(c.format), date);
        ASSERT_FALSE(plain.isEmpty());
        NumberReads reads;
        reads.withCount = {QStringLiteral("(Select Count(*) From JXC_IOCK Where OrderType=?)")};
        reads.withCountValues = {42};
        reads.withFirstCheck = [](const QString& codeSql, const QVariantList& codeParams) {
            return std::pair<QStringList, QVariantList>{
                {QStringLiteral("(Select Count(*) From JXC_IOCK Where Code=") + codeSql + QLatin1Char(')'),
                 QStringLiteral("CAST(") + codeSql + QStringLiteral(" AS VARCHAR(200))")},
                codeParams + codeParams};
        };
        int sent = 0;
        // Statements sent, not their preparing.
        db::Connection::SetStatementHook([&](const QString& sql) { sent += sql.startsWith(QLatin1String("PREPARE ")) ? 0 : 1; });
        const QString folded = GetOrderCodeOn(acc(), c.user, 41, QStringLiteral("AB"), QString::fromUtf8(c.format), date, &reads);
        db::Connection::SetStatementHook({});
        EXPECT_EQ(folded, plain);
        EXPECT_EQ(sent, c.statements);
        ASSERT_EQ(reads.counted.size(), 1);
        EXPECT_EQ(reads.counted.at(0).toInt(), 2);
        if (c.user == 4) {
            EXPECT_TRUE(reads.checked.isEmpty());
        } else {
            ASSERT_EQ(reads.checked.size(), 2);
            EXPECT_EQ(reads.checked.at(0).toInt(), 0);
            EXPECT_EQ(reads.checked.at(1).toString(), plain);
        }
    }
}

TEST_P(BillNumbers, BillDatesAreNormalisedInPlace)
{
    struct Case {
        const char* given;
        QString normalised;  // empty: no number
    };
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const Case cases[] = {
        {"2026-12-12 10:30:00", QStringLiteral("2026-12-12")},
        {"星期六 2026-12-12", QStringLiteral("2026-12-12")},
        {"Sat. 2026/12/12", QStringLiteral("2026-12-12")},
        {"2026-12-12", QStringLiteral("2026-12-12")},
        {"", today},
        {"no date", QString()},
        {"2026-13-45", QString()},
    };
    gUserID = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        QString date = QString::fromUtf8(c.given);
        const QString number = GetOrderCode(41, QStringLiteral("AB"), QStringLiteral("yyyymmdd"), date);
        if (c.normalised.isEmpty()) {
            EXPECT_TRUE(number.isEmpty());
            continue;
        }
        EXPECT_EQ(date, c.normalised);
        EXPECT_TRUE(number.startsWith(QStringLiteral("AB") + QString(c.normalised).remove(QLatin1Char('-')) + "03"))
            << number.toStdString();
    }
}

TEST_P(BillNumbers, TakenNumbersAreSkippedAndFailuresGiveNoNumber)
{
    // The sixth number of the day is held by a bill of another type in the same table.
    Exec(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate) VALUES (100, 'AB202612120306', 42, '2025-01-01')"));
    QString date = QStringLiteral("2026-12-12");
    EXPECT_EQ(GetOrderCodeOn(acc(), 3, 41, QStringLiteral("AB"), QStringLiteral("yyyymmdd"), date),
              QStringLiteral("AB202612120307"));

    // A format that does not change with the running number gives up.
    Exec(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType) VALUES (101, '03FIXED', 41)"));
    EXPECT_EQ(GetOrderCodeOn(acc(), 3, 41, QStringLiteral("AB"), QStringLiteral("FIXED"), date), QString());
    // Bill types without a head table.
    for (int type : {10, 15, 20, 60})
        EXPECT_EQ(GetOrderCodeOn(acc(), 3, type, QStringLiteral("AB"), QString(), date), QString()) << type;
    // An existence test that fails is an error, not a free number.
    EXPECT_EQ(GetOrderCodeExOn(acc(), 3, QStringLiteral("JXC_IOCK"), QStringLiteral("NoSuchColumn"), QStringLiteral("AB"),
                               QStringLiteral("0000"), date, QStringLiteral("BillDate")),
              QString());
    EXPECT_EQ(LogLines().filter(QStringLiteral("GetOrderCode")).size(), 6);
}

TEST_P(BillNumbers, OtherTablesAreNumberedByTheirOwnDateColumn)
{
    // AuthDate is the column counted; BillDate lies in another year.
    Exec(QStringLiteral("UPDATE JXC_IOCK SET AuthDate = BillDate, BillDate = '2020-01-01'"));
    struct Case {
        const char* format;
        const char* date;
        const char* number;
        const char* dateAfter;
    };
    const Case cases[] = {
        {"yyyymmdd", "2026-12-12", "YG202612120707", "2026-12-12"},  // all bill types count here
        {"yymmdd", "2026-12-12", "YG2612120707", "2026-12-12"},  // counted per day here
        {"_yyyymmdd_", "2026-12-12", "YG_2026121207_07", "2026-12-12"},
        {"yyyy0000", "2026-12-12", "YG20260010", "2026-01-01"},
        {"0000", "2026-12-12", "YG0010", "2026-12-12"},  // every row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QString date = QString::fromUtf8(c.date);
        EXPECT_EQ(GetOrderCodeExOn(acc(), 7, QStringLiteral("JXC_IOCK"), QStringLiteral("Code"), QStringLiteral("YG"),
                                   QString::fromUtf8(c.format), date, QStringLiteral("AuthDate")),
                  QString::fromUtf8(c.number));
        EXPECT_EQ(date, QString::fromUtf8(c.dateAfter));
    }
}

TEST_P(BillNumbers, CountersMoveOnlyAboveZero)
{
    Exec(QStringLiteral("INSERT INTO TP_OrderCode (OrderType, OrderNumber) VALUES (41, 5), (42, 0)"));
    UpdateOrderNumber(41, 1);
    UpdateOrderNumber(42, 1);
    UpdateOrderNumber(43, 1);
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT OrderNumber FROM TP_OrderCode WHERE OrderType = 41")).toInt(), 6);
    UpdateOrderNumber(41, -1);
    UpdateOrderNumber(41, 0);
    UpdateOrderNumber(42, -1);
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT OrderNumber FROM TP_OrderCode WHERE OrderType = 41")).toInt(), 4);
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT OrderNumber FROM TP_OrderCode WHERE OrderType = 42")).toInt(), 0);
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT count(*) FROM TP_OrderCode")).toInt(), 2);
}

// Numbers taken one after another while another program adds, takes away
// and puts back bills (a program that keeps the period's count between its
// numberings must see each change): each is the number the rule gives, the
// period's bills counted afresh.
TEST_P(BillNumbers, EachNumberCountsThePeriodAsItIsNow)
{
    const std::unique_ptr<db::Connection> other = account->openAnother();
    const auto run = [&other](const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(other->Execute(sql, params)) << sql.toStdString() << ": " << other->LastErrorText().toStdString();
    };
    const auto add = [&run](int type, const QString& date, const QString& code = {}) {
        run(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate) "
                           "SELECT Max(ID) + 1, COALESCE(?, 'NEW' || (Max(ID) + 1)), ?, ? FROM JXC_IOCK"),
            {code.isEmpty() ? QVariant() : QVariant(code), type, date});
    };
    const auto top = [&other] { return other->Scalar(QStringLiteral("SELECT Max(ID) FROM JXC_IOCK")).toInt(); };
    const QString day = QStringLiteral("2026-12-12 12:00:00");
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"a bill of the day added", [&] { add(41, day); }},
        {"two more and one of another type", [&] {
             add(41, day);
             add(42, day);
             add(41, day);
         }},
        {"an old bill of the day taken away", [&] { run(QStringLiteral("DELETE FROM JXC_IOCK WHERE ID = 2")); }},
        {"the newest taken away", [&] { run(QStringLiteral("DELETE FROM JXC_IOCK WHERE ID = ?"), {top()}); }},
        {"the newest taken away and its id given to a bill of another day", [&] {
             run(QStringLiteral("DELETE FROM JXC_IOCK WHERE ID = ?"), {top()});
             add(41, QStringLiteral("2026-12-20 09:00:00"));
         }},
        {"the newest put back as it was", [&] {
             const int id = top();
             const QString code = other->Scalar(QStringLiteral("SELECT Code FROM JXC_IOCK WHERE ID = ?"), {id}).toString();
             run(QStringLiteral("DELETE FROM JXC_IOCK WHERE ID = ?"), {id});
             add(41, QStringLiteral("2026-12-20 09:00:00"), code);
         }},
        {"a bill of the day under a low id", [&] {
             run(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate) VALUES (-5, 'LOW', 41, ?)"), {day});
         }},
        {"a bill of the day taken away and one of the month added", [&] {
             run(QStringLiteral("DELETE FROM JXC_IOCK WHERE ID = 3"));
             add(41, QStringLiteral("2026-12-03 10:00:00"));
         }},
        {"the number the next bill takes held by a bill of another type", [&] {
             add(42, QStringLiteral("2025-01-01"), QStringLiteral("AB202612120307"));
             add(42, QStringLiteral("2025-01-01"), QStringLiteral("AB202612120308"));
         }},
        {"every bill taken away", [&] { run(QStringLiteral("DELETE FROM JXC_IOCK")); }},
        {"a bill of the day again", [&] {
             run(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate) VALUES (1, 'ONE', 41, ?)"), {day});
         }},
    };
    // The rule itself: the period's bills counted, plus one, past the numbers held.
    const auto byRule = [this](const QString& from, const QString& to, const QString& head, const QString& pattern) {
        int n = acc().Scalar(QStringLiteral("SELECT Count(*) FROM JXC_IOCK WHERE OrderType = 41 AND BillDate >= ? AND BillDate < ?"),
                             {from, to})
                    .toInt();
        QString code;
        do
            code = head + FormatRunningNumber(++n, pattern);
        while (acc().Scalar(QStringLiteral("SELECT Count(*) FROM JXC_IOCK WHERE Code = ?"), {code}).toInt() > 0);
        return code;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(step.change());
        for (const char* format : {"yyyymmdd", "yyyymm0000"}) {
            SCOPED_TRACE(format);
            const bool daily = QLatin1String(format) == QLatin1String("yyyymmdd");
            const QString expected = daily ? byRule(QStringLiteral("2026-12-12"), QStringLiteral("2026-12-13"),
                                                    QStringLiteral("AB2026121203"), QStringLiteral("00"))
                                           : byRule(QStringLiteral("2026-12-01"), QStringLiteral("2027-01-01"),
                                                    QStringLiteral("AB202612"), QStringLiteral("0000"));
            // Twice: the second from what the first kept.
            for (int i = 0; i < 2; ++i) {
                QString date = QStringLiteral("2026-12-12");
                EXPECT_EQ(GetOrderCodeOn(acc(), 3, 41, QStringLiteral("AB"), QLatin1String(format), date), expected);
            }
        }
    }
}

// Eight users each saving 250 bills of one kind at the same time, each
// taking the number inside the transaction that stores the bill.
TEST_P(BillNumbers, UsersSavingAtOnceNeverShareANumber)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "one user at a time on the file database";
    constexpr int kUsers = 8;
    constexpr int kBills = 250;
    // The users come to a set whose statistics a log-in took, not to a table
    // the planner has never sized (where every max(ID) reads a whole index).
    ASSERT_TRUE(db::RefreshStatistics(acc(), {QStringLiteral("JXC_IOCK")}));
    Exec(QStringLiteral("DELETE FROM JXC_IOCK"));
    std::vector<QStringList> taken(kUsers);
    std::vector<int> failures(kUsers, 0);
    std::vector<std::thread> users;
    for (int u = 0; u < kUsers; ++u) {
        users.emplace_back([&, u] {
            auto conn = account->openAnother();
            for (int i = 0; i < kBills; ++i) {
                db::Transaction save(*conn);
                QString date = QStringLiteral("2026-12-12");
                const QString code = GetOrderCodeOn(*conn, u + 1, 41, QStringLiteral("XS"), QStringLiteral("yyyymm0000"), date);
                const int id = GetNewID(*conn, QStringLiteral("JXC_IOCK")).value_or(0);
                if (code.isEmpty() || id == 0
                    || !conn->Execute(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate) VALUES (?,?,?,?)"),
                                      {id, code, 41, QStringLiteral("2026-12-12 12:00:00")})
                    || !save.Commit()) {
                    ++failures[u];
                    continue;
                }
                taken[u] << code;
            }
        });
    }
    for (auto& t : users)
        t.join();
    QSet<QString> all;
    for (int u = 0; u < kUsers; ++u) {
        EXPECT_EQ(failures[u], 0) << "user " << u;
        for (const QString& code : taken[u])
            all.insert(code);
    }
    EXPECT_EQ(all.size(), kUsers * kBills);
    // The numbers run without a gap from 1.
    EXPECT_TRUE(all.contains(QStringLiteral("XS2026120001")));
    EXPECT_TRUE(all.contains(QStringLiteral("XS2026122000")));
}

TEST(RunningNumber, PatternsPadAndNeverCut)
{
    struct Case {
        qint64 n;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {3, "00", "03"},          {123, "00", "123"},          {100, "00", "100"},
        {7, "000000", "000007"},  {10000, "0000", "10000"},    {7, "NO.0000", "NO.0007"},
        {7, "\"N\"000", "N007"},      {7, "\\0#", "07"},
        {7, "FIXED", "FIXED"},    {7, "", "7"},                {0, "#", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRunningNumber(c.n, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text)) << c.pattern;
}

// The last guard against two users taking one number: every table that bills
// are numbered in refuses a second bill of the same number.
TEST_P(BillNumbers, EveryNumberedTableRefusesASecondBillOfOneNumber)
{
    for (int type : {1, 41, 61, 101, 4701, 4702, 4703, 4704, 5101}) {
        const QString table = GetOrderTable(type);
        const QString insert = QStringLiteral("INSERT INTO %1 (ID, Code) VALUES (?, ?)").arg(table);
        ASSERT_TRUE(acc().Execute(insert, {900001, QStringLiteral("SAME")})) << table.toStdString();
        EXPECT_FALSE(acc().Execute(insert, {900002, QStringLiteral("SAME")})) << table.toStdString();
        EXPECT_TRUE(acc().LastErrorWasUniqueViolation()) << table.toStdString();
    }
}

TEST(HeadTables, ByBillType)
{
    const std::pair<int, const char*> cases[] = {
        {1, "JXC_Order"}, {9, "JXC_Order"}, {10, ""},        {20, ""},        {21, "JXC_IOCK"},
        {59, "JXC_IOCK"}, {60, ""},         {61, "JXC_SFB"}, {101, "JXC_SQD"}, {4701, "SC_JHD"},
        {4704, "SC_YSD"}, {5101, "CW_Cert"}, {2451, "JXC_SFB"},
    };
    for (const auto& [type, table] : cases)
        EXPECT_EQ(GetOrderTable(type), QString::fromUtf8(table)) << type;
}

INSTANTIATE_TEST_SUITE_P(Backends, BillNumbers, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
