// Dates a person types into a date picker: a date that does not exist is
// refused with a message and the field keeps the value it had; a real one is
// taken as typed.

#include "foundation/TypedDate.h"
#include "platform/msgbox/MsgBox.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTime>
#include <QVBoxLayout>
#include <QWidget>

namespace {

TEST(TypedDate, WholeImpossibleDatesAreToldFromDatesStillBeingTyped)
{
    const QString date = QStringLiteral("yyyy-MM-dd");
    const QString withTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const struct {
        const char* text;
        const QString& format;
        bool impossible;
    } cases[] = {
        {"2024-02-30", date, true},          {"2023-02-29", date, true},
        {"2024-13-01", date, true},          {"2024-04-31", date, true},
        {"2024-02-030", date, true},         {"2024-013-05", date, true},
        {"2024-02-30 10:00:00", withTime, true},
        {"2024-02-29", date, false},         {"2024-12-31", date, false},
        {"2024-02-3", date, false},          {"2024-1-05", date, false},
        {"2024-0-05", date, false},          {"202-02-30", date, false},
        {"2024-02-03", date, false},         {"2024-01-05", date, false},
        {"2024-02-3 10:00:00", withTime, false},
        {"2024-02-0305", date, false},        {"abc", date, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(!ImpossibleTypedDate(QString::fromUtf8(c.text), c.format).isEmpty(), c.impossible);
    }
    EXPECT_EQ(ImpossibleTypedDate(QStringLiteral("2024-02-030 10:00:00"), withTime), QStringLiteral("2024-02-30"));
    // Formats without a whole year, month and day are not judged.
    EXPECT_TRUE(ImpossibleTypedDate(QStringLiteral("24-02-30"), QStringLiteral("yy-MM-dd")).isEmpty());
}

// A window with a date picker and a box to leave it for, as a person would.
struct PickerWindow {
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    QDateTimeEdit* picker = new QDateTimeEdit(QDateTime(QDate(2024, 5, 5), QTime(10, 0)), &window);

    explicit PickerWindow(const QString& format)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(picker);
        picker->setDisplayFormat(format);
        GuardTypedDate(picker);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }

    void type(const char* text)
    {
        QTest::keyClick(other, Qt::Key_Tab);  // into the picker: its first section is selected
        QTest::keyClicks(picker, QString::fromUtf8(text));
        other->setFocus();
    }
};

TEST(TypedDate, AnImpossibleTypedDateIsRefusedAndTheOldValueKept)
{
    // Each text ends where the date stops existing; a person sees the message there.
    const struct {
        const char* format;
        const char* typed;
    } cases[] = {
        {"yyyy-MM-dd", "20240230"},          {"yyyy-MM-dd", "2024-02-30"}, {"yyyy-MM-dd", "2024-13"},
        {"yyyy-MM-dd", "20230229"},          {"yyyy-MM-dd", "20240431"},
        {"yyyy-MM-dd HH:mm:ss", "20240431"}, {"yyyy-MM-dd HH:mm:ss", "2024-13"},
        {"yyyy-MM-dd HH:mm:ss", "20230229"}, {"yyyy-MM-dd HH:mm:ss", "20240230"},
        {"yyyy-MM-dd HH:mm:ss", "2024-02-31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        msgbox::TakeShown();
        PickerWindow w{QString::fromLatin1(c.format)};
        const QDateTime before = w.picker->dateTime();
        w.type(c.typed);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("不存在"))) << shown[0].text.toStdString();
        EXPECT_EQ(w.picker->dateTime(), before);
    }
}

TEST(TypedDate, ARealTypedDateIsTakenAsTyped)
{
    const struct {
        const char* typed;
        QDate date;
    } cases[] = {
        {"20240229", QDate(2024, 2, 29)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2023-12-31", QDate(2023, 12, 31)},
        {"20230101", QDate(2023, 1, 1)},
        {"2024-2-15", QDate(2024, 2, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        msgbox::TakeShown();
        PickerWindow w{QStringLiteral("yyyy-MM-dd")};
        w.type(c.typed);
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
        EXPECT_EQ(w.picker->date(), c.date);
    }
    // A day that leaves the picker for the hour keeps the hour's digits.
    for (const char* typed : {"2024020310", "2024020510"}) {
        SCOPED_TRACE(typed);
        PickerWindow w{QStringLiteral("yyyy-MM-dd HH:mm:ss")};
        w.type(typed);
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
        EXPECT_EQ(w.picker->dateTime().toString(QStringLiteral("yyyy-MM-dd HH")).toStdString(),
                  std::string("2024-02-0") + typed[7] + " 10");
    }
}

// A date typed and then a date that does not exist: the field keeps the
// date typed before, not the one it had when the person came into it.
TEST(TypedDate, ARefusedDateKeepsTheDateTypedBefore)
{
    for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"}) {
        SCOPED_TRACE(format);
        msgbox::TakeShown();
        PickerWindow w{QString::fromLatin1(format)};
        QTest::keyClick(w.other, Qt::Key_Tab);
        QTest::keyClicks(w.picker, QStringLiteral("19900520"));
        ASSERT_EQ(w.picker->date(), QDate(1990, 5, 20));
        // Back to the year as a person does, then a day February does not have.
        while (w.picker->currentSection() != QDateTimeEdit::YearSection)
            QTest::keyClick(w.picker, Qt::Key_Backtab);
        QTest::keyClicks(w.picker, QStringLiteral("19900230"));
        EXPECT_EQ(msgbox::TakeShown().size(), 1);
        EXPECT_EQ(w.picker->date(), QDate(1990, 5, 20));
        // Typed again over the year the picker selects after the message.
        QTest::keyClicks(w.picker, QStringLiteral("2024"));
        EXPECT_EQ(w.picker->date(), QDate(2024, 5, 20));
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    }
}

// A year typed over the whole text (all of it selected, as Ctrl+A or a
// return to the window leaves it) goes into the year.
TEST(TypedDate, AYearTypedOverTheWholeTextIsTaken)
{
    PickerWindow w{QStringLiteral("yyyy-MM-dd")};
    QTest::keyClick(w.other, Qt::Key_Tab);
    QTest::keyClick(w.picker, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.picker, QStringLiteral("2021"));
    EXPECT_EQ(w.picker->date(), QDate(2021, 5, 5));
    // A first day digit the picker did not take is no half of a day later on.
    QTest::keyClick(w.picker, Qt::Key_A, Qt::ControlModifier);
    w.picker->setSelectedSection(QDateTimeEdit::DaySection);
    w.picker->findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(w.picker, Qt::Key_2);
    w.picker->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(w.picker, QStringLiteral("2023"));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(w.picker->date().year(), 2023);
}

// A click into a section puts the cursor there; the digits typed then are
// the section's new value, as they are after Tab selected it.
TEST(TypedDate, DigitsTypedAfterAClickReplaceTheSection)
{
    const struct {
        double place;  // where in the text the click lands, as a share of its width
        const char* typed;
        QDate date;
    } cases[] = {
        {0.05, "1990", QDate(1990, 5, 5)},
        {0.2, "1990", QDate(1990, 5, 5)},
        {0.55, "12", QDate(2024, 12, 5)},
        {0.9, "20", QDate(2024, 5, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PickerWindow w{QStringLiteral("yyyy-MM-dd")};
        auto* edit = w.picker->findChild<QLineEdit*>();
        const int x = edit->fontMetrics().horizontalAdvance(edit->text()) * c.place + 3;
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
        QTest::keyClicks(w.picker, QString::fromLatin1(c.typed));
        EXPECT_EQ(w.picker->date(), c.date);
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    }
    // A second click and the typing starts over; a day that does not exist keeps the date.
    PickerWindow w{QStringLiteral("yyyy-MM-dd")};
    auto* edit = w.picker->findChild<QLineEdit*>();
    const QPoint year(4, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, year);
    QTest::keyClicks(w.picker, QStringLiteral("19900520"));
    EXPECT_EQ(w.picker->date(), QDate(1990, 5, 20));
    QTest::mouseClick(edit, Qt::LeftButton, {}, year);
    QTest::keyClicks(w.picker, QStringLiteral("2023"));
    EXPECT_EQ(w.picker->date(), QDate(2023, 5, 20));
    QTest::mouseClick(edit, Qt::LeftButton, {}, year);
    QTest::keyClicks(w.picker, QStringLiteral("19900230"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_EQ(w.picker->date(), QDate(2023, 5, 20));
}

}  // namespace

