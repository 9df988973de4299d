// Date texts read and written by a record's columns: the reader takes what
// the pattern below takes and nothing else, and the written texts are the
// locale formatter's.

#include "goods/RecordMapping.h"
#include "platform/text/DateText.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The reading as a pattern: any script's digits match it, and read as
// numbers as QString reads them.
std::optional<QDateTime> byPattern(const QString& text)
{
    // The separators may differ within one date, and the time, its seconds and the fraction are
    // optional. The fraction has no capture, so it is dropped. Without the Unicode properties
    // option \d takes 0 to 9 only, which is why full-width and Arabic digits give no date.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    // Trimming also removes tabs, line ends and the no-break space at both ends. Blanks inside
    // stay, so two of them before the time do not match.
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only the number of digits. Month 13 or 29 February 2023 gets through it
    // and is refused by the validity check below.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Parts that are not there are captured as empty text and read as 0, so a date alone becomes
    // midnight. Hour 24 makes the time invalid.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t, Qt::UTC);
}

TEST(RecordMappingDate, ReadsWhatThePatternReads)
{
    struct Case {
        const char16_t* text;
        const char16_t* read;  // as "yyyy-MM-dd HH:mm:ss", or nullptr for no date
    };
    const Case cases[] = {
        {u"2024-05-06", u"2024-05-06 00:00:00"},
        {u"2024/5/6", u"2024-05-06 00:00:00"},
        {u"2024-5/06", u"2024-05-06 00:00:00"},
        {u"  2024-05-06\t\r\n", u"2024-05-06 00:00:00"},
        {u"2024-05-07 14:30", u"2024-05-07 14:30:00"},
        {u"2024-05-07T4:05:09", u"2024-05-07 04:05:09"},
        {u"2024-05-07 14:30:59.123", u"2024-05-07 14:30:59"},
        {u"2024-02-29", u"2024-02-29 00:00:00"},
        {u"0001-01-01", u"0001-01-01 00:00:00"},
        {u"2023-02-29", nullptr},
        {u"2024-13-01", nullptr},
        {u"2024-00-10", nullptr},
        {u"2024-05-06 24:00", nullptr},
        {u"2024-05-06 12:60", nullptr},
        {u"2024-05-06 12:5", nullptr},
        {u"2024-05-06 12:05:", nullptr},
        {u"2024-05-06 12:05:07.", nullptr},
        {u"2024-05-06 123:05", nullptr},
        {u"2024-005-06", nullptr},
        {u"202-05-06", nullptr},
        {u"20245-05-06", nullptr},
        {u"2024.05.06", nullptr},
        {u"2024-05-06x", nullptr},
        {u"2024-05-06  12:05", nullptr},
        {u"", nullptr},
        {u"昨天", nullptr},
        {u"2024-05-06\u00a0", u"2024-05-06 00:00:00"},
        {u"２０２４-05-06", nullptr},
        {u"2024-05-06 ١٢:30", nullptr},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const auto read = mapping::ParseDate(text);
        const auto expected = byPattern(text);
        // Both readers must agree with each other, and the next line holds them to the table, so
        // an error common to both would still show.
        ASSERT_EQ(read.has_value(), expected.has_value());
        ASSERT_EQ(read.has_value(), c.read != nullptr);
        if (read) {
            // The expected value has no milliseconds, so a reader that kept the .123 would fail
            // here; the formatted text below could not show it.
            EXPECT_EQ(*read, *expected);
            // Equal QDateTime values only mean the same moment, so the time zone is checked
            // separately.
            EXPECT_EQ(read->timeSpec(), Qt::UTC);
            EXPECT_EQ(datetext::DateTime(*read), QString::fromUtf16(c.read));
        }
    }
}

TEST(RecordMappingDate, ReadsAsThePatternOnNearDates)
{
    // Each part of a date and time: the first `right` choices fit, the
    // others a little wrong; one part in eight is any choice.
    struct Part {
        // An exclusive upper bound for the index: with 3, the choices 0 to 2 are drawn.
        int right;
        std::vector<QString> choices;
    };
    // The parts are joined in this order, from leading blank to trailing blank. Fitting parts need
    // not fit together: hour 7, minute 05, no second colon and seconds 09 give 7:0509, which is no
    // time.
    const std::vector<Part> parts = {
        {3, {"", " ", "\t"}},
        {3, {"2024", "0001", "9999", "202", "20245", "20a4"}},
        {2, {"-", "/", ".", "", "--"}},
        {4, {"5", "05", "12", "1", "13", "0", "123", ""}},
        {2, {"-", "/", " "}},
        {3, {"6", "29", "31", "30", "00", "", "123"}},
        {3, {"", " ", "T", "  ", "t", "x"}},
        {3, {"7", "23", "0", "24", "123", ""}},
        {1, {":", "", "::"}},
        {2, {"05", "59", "5", "60", "123", ""}},
        {2, {"", ":", "::"}},
        {3, {"09", "00", "59", "9", "60", ""}},
        {3, {"", ".5", ".123", ".", "..1"}},
        {3, {"", " ", "\r\n", "z"}},
    };
    // The fixed seed makes the same texts in every run, so a failure can be repeated.
    QRandomGenerator random(20241217);
    int dates = 0, texts = 0;
    // With fourteen parts, about 15 texts in 100 (7/8 to the 14th power) have no part drawn from
    // its full list.
    for (int i = 0; i < 100000; ++i) {
        QString text;
        for (const Part& part : parts)
            text += part.choices[random.bounded(random.bounded(8) == 0 ? static_cast<int>(part.choices.size()) : part.right)];
        const auto read = mapping::ParseDate(text);
        const auto expected = byPattern(text);
        ASSERT_EQ(read.has_value(), expected.has_value()) << text.toStdString();
        if (read) {
            ASSERT_EQ(*read, *expected) << text.toStdString();
            ++dates;
        } else {
            ++texts;
        }
    }
    // These minimums keep the comparison meaningful: it would also pass if nearly all texts were
    // dates, or none.
    EXPECT_GT(dates, 1000);
    EXPECT_GT(texts, 1000);
}

TEST(DateText, WritesAsTheLocaleFormatter)
{
    // The years cover padding to four digits (1 and 999), five digits, a negative year and an
    // invalid date.
    const QDate dates[] = {QDate(2024, 5, 6), QDate(1, 1, 1), QDate(999, 12, 31), QDate(9999, 12, 31),
                           QDate(10000, 1, 1), QDate(-44, 3, 15), QDate()};
    // The 999 milliseconds must be cut off and not rounded up to the next second.
    const QTime times[] = {QTime(0, 0), QTime(23, 59, 59), QTime(7, 5, 9, 999), QTime()};
    for (const QDate& d : dates) {
        EXPECT_EQ(datetext::Date(d), d.toString(QStringLiteral("yyyy-MM-dd"))) << d.year();
        for (const QTime& t : times)
            for (const Qt::TimeSpec spec : {Qt::UTC, Qt::LocalTime}) {
                // The same date and time is written in both time specs, and the expected text
                // comes from this very value, so the test also follows Qt for invalid dates and
                // times.
                const QDateTime dt(d, t, spec);
                EXPECT_EQ(datetext::DateTime(dt), dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                    << d.year() << ' ' << t.toString().toStdString();
            }
    }
}

}  // namespace
