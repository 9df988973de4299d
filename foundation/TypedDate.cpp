#include "foundation/TypedDate.h"

#include "platform/msgbox/MsgBox.h"

#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVariant>

QString BadDateMessage(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("请输入正确的日期！");
    return QStringLiteral("日期 ") + text + QStringLiteral(" 不存在，请输入正确的日期！");
}

namespace {

enum Part { kYear, kMonth, kDay };

struct DatePattern {
    QRegularExpression expression;
    int group[3] = {0, 0, 0};  // capture group of year, month and day; 0 when absent
};

// The display format as a pattern capturing year, month and day; other
// sections (time, am/pm) match anything.
DatePattern PatternOf(const QString& format)
{
    DatePattern p;
    QString re = QStringLiteral("^");
    int groups = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {  // quoted literal text
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            const QString literal = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            re += QRegularExpression::escape(literal);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        if (c == QLatin1Char('y') && run == 4) {
            re += QStringLiteral("(\\d{1,4})");
            p.group[kYear] = ++groups;
        } else if ((c == QLatin1Char('M') || c == QLatin1Char('d')) && run <= 2) {
            // The picker pads a section with zeros and reads "030" as 30.
            re += QStringLiteral("0*(\\d{1,2})");
            p.group[c == QLatin1Char('M') ? kMonth : kDay] = ++groups;
        } else if (c.isLetter()) {
            re += QStringLiteral(".*?");
        } else {
            re += QRegularExpression::escape(format.mid(i, run));
        }
        i += run;
    }
    re += QStringLiteral("$");
    p.expression.setPattern(re);
    return p;
}

// A section is whole when no further digit could make it another number.
bool Whole(const QString& digits, int largestFirstDigit)
{
    return digits.size() >= 2 || digits.toInt() > largestFirstDigit;
}

}  // namespace

QString ImpossibleTypedDate(const QString& text, const QString& format)
{
    const DatePattern p = PatternOf(format);
    if (!p.group[kYear] || !p.group[kMonth] || !p.group[kDay])
        return {};
    const QRegularExpressionMatch m = p.expression.match(text);
    if (!m.hasMatch())
        return {};
    const QString year = m.captured(p.group[kYear]);
    const QString month = m.captured(p.group[kMonth]);
    const QString day = m.captured(p.group[kDay]);
    if (year.size() != 4)
        return {};
    const bool wholeMonth = Whole(month, 1), wholeDay = Whole(day, 3);
    const int mm = month.toInt(), dd = day.toInt();
    const bool impossible = (wholeMonth && (mm < 1 || mm > 12)) || (wholeDay && (dd < 1 || dd > 31))
                            || (wholeMonth && wholeDay && !QDate::isValid(year.toInt(), mm, dd));
    if (!impossible)
        return {};
    return year + QLatin1Char('-') + month.rightJustified(2, QLatin1Char('0')) + QLatin1Char('-')
           + day.rightJustified(2, QLatin1Char('0'));
}

namespace {

class DateGuard : public QObject {
public:
    explicit DateGuard(QDateTimeEdit* picker) : QObject(picker), mPicker(picker), mRestore(picker->dateTime())
    {
        picker->installEventFilter(this);
        // Clicks land on the picker's text.
        if (auto* edit = picker->findChild<QLineEdit*>())
            edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != mPicker) {
            if (event->type() == QEvent::MouseButtonPress && watched == mPicker->findChild<QLineEdit*>()) {
                mRestore = mPicker->dateTime();
                mDayDigits.clear();
                mTyping = false;
            }
            return false;
        }
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
            mRestore = mPicker->dateTime();
            mDayDigits.clear();
            mTyping = false;
            return false;
        case QEvent::KeyPress:
            return keyPress(*static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    bool keyPress(const QKeyEvent& key)
    {
        auto* edit = mPicker->findChild<QLineEdit*>();
        const QString typed = key.text();
        const QString dayBefore = mDayDigits;
        mDayDigits.clear();
        if (!edit || typed.isEmpty() || !typed.at(0).isPrint()
            || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Moving between sections: a date typed from here starts from what the field shows.
            mRestore = mPicker->dateTime();
            mTyping = false;
            return false;
        }
        const bool digit = typed.size() == 1 && typed.at(0).isDigit();
        // A digit over the whole text goes into the first section, as the
        // picker would otherwise drop it.
        if (digit && edit->hasSelectedText() && edit->selectedText().size() == edit->text().size())
            mPicker->setSelectedSection(mPicker->sectionAt(0));
        const QDateTimeEdit::Section section = mPicker->currentSection();
        // The first digit typed into a whole section where the cursor stands
        // (after a click) starts the section's new value, as after Tab selected it.
        if (digit && !mTyping && !edit->hasSelectedText() && section != QDateTimeEdit::NoSection
            && mPicker->sectionText(section).size() >= (section == QDateTimeEdit::YearSection ? 4 : 2))
            mPicker->setSelectedSection(section);
        // After one digit of a day that cannot take a second (3 in February)
        // the picker has moved on to the next section: the second digit still
        // belongs to the day. Only a digit the picker took counts.
        if (digit && dayBefore.size() == 1 && section != QDateTimeEdit::DaySection
            && mPicker->date() != mBeforeDay.date() && mPicker->date().day() == dayBefore.toInt()) {
            const int day = (dayBefore + typed).toInt();
            if (day <= 31) {
                const QDate d = mPicker->date();
                refuse(QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(day));
                return true;
            }
        }
        const QString shown = edit->text();
        const qsizetype start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const qsizetype length = edit->hasSelectedText() ? edit->selectedText().size() : 0;
        // A date typed from the first section on is a new date: a refusal
        // gives back the one shown before it.
        if (section == mPicker->sectionAt(0) && start == 0)
            mRestore = mPicker->dateTime();
        // The picker has already moved on to the next section after a whole
        // one: the separator typed after it does not skip another section.
        if (!digit && typed.size() == 1 && length > 0 && start > 0 && shown.at(start - 1) == typed.at(0))
            return true;
        const QString wouldBe = shown.left(start) + typed + shown.mid(start + length);
        if (const QString impossible = ImpossibleTypedDate(wouldBe, mPicker->displayFormat()); !impossible.isEmpty()) {
            refuse(impossible);
            return true;
        }
        mTyping = digit;
        // A first digit typed into a whole day section.
        if (digit && section == QDateTimeEdit::DaySection && length > 0) {
            mDayDigits = typed;
            mBeforeDay = mPicker->dateTime();
        }
        return false;
    }

    void refuse(const QString& typed)
    {
        mTyping = false;
        QPointer<QDateTimeEdit> picker = mPicker;
        picker->setDateTime(mRestore);
        msgbox::Warn(BadDateMessage(typed), picker->window());
        if (!picker)
            return;
        // The year is ready for typing again, also once the focus is back from the message.
        const auto selectYear = [picker] {
            if (picker)
                picker->setSelectedSection(picker->sectionAt(0));
        };
        selectYear();
        QTimer::singleShot(0, picker, selectYear);
    }

    QDateTimeEdit* mPicker;
    QDateTime mRestore;    // the date a refused date gives back
    QString mDayDigits;    // the one digit just typed into a day section
    QDateTime mBeforeDay;  // the date before that digit
    bool mTyping = false;  // the last key was a digit the picker took
};

}  // namespace

void GuardTypedDate(QDateTimeEdit* picker)
{
    static const char* const kGuarded = "typedDateGuarded";
    if (!picker || picker->property(kGuarded).toBool())
        return;
    picker->setProperty(kGuarded, true);
    new DateGuard(picker);
}
