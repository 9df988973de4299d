#include "platform/msgbox/MsgBox.h"
#include "platform/msgbox/ShowHook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

namespace msgbox {

namespace {

struct State {
    QString title;
    bool scripted = false;
    QList<Answer> answers;
    QList<Shown> shown;
    std::function<void(const Shown&)> onShow;
    std::function<void(const QString&)> onMisfit;
};

State& state()
{
    static State s;
    return s;
}

Answer firstButton(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    }
    return Answer::Ok;
}

bool hasButton(Buttons b, Answer a)
{
    switch (b) {
    case Buttons::Ok: return a == Answer::Ok;
    case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
    case Buttons::YesNoCancel: return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
    case Buttons::RetryCancel: return a == Answer::Retry || a == Answer::Cancel;
    case Buttons::AbortRetryIgnore: return a == Answer::Abort || a == Answer::Retry || a == Answer::Ignore;
    }
    return false;
}

const char* answerName(Answer a)
{
    switch (a) {
    case Answer::Ok: return "确定";
    case Answer::Cancel: return "取消";
    case Answer::Abort: return "中止";
    case Answer::Retry: return "重试";
    case Answer::Ignore: return "忽略";
    case Answer::Yes: return "是";
    case Answer::No: return "否";
    }
    return "?";
}

// A scripted answer the box has no button for: a person could not give it.
Answer misfit(State& s, Answer a, const Shown& box)
{
    const QString what = QStringLiteral("scripted answer %1 is no button of the box \"%2\"")
                             .arg(QString::fromUtf8(answerName(a)), box.text);
    if (!s.onMisfit)
        qFatal("%s", qPrintable(what));
    s.onMisfit(what);
    return firstButton(box.buttons);
}

QMessageBox::StandardButtons standardButtons(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(Icon i)
{
    switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButton(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

Answer fromStandard(int button)
{
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

// The captions of the program's language, whatever Qt translations are installed.
void nameButtons(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char*> names[] = {
        {QMessageBox::Ok, "确定"},         {QMessageBox::Cancel, "取消"},     {QMessageBox::Yes, "是(&Y)"},
        {QMessageBox::No, "否(&N)"},       {QMessageBox::Abort, "中止(&A)"}, {QMessageBox::Retry, "重试(&R)"},
        {QMessageBox::Ignore, "忽略(&I)"},
    };
    for (const auto& [which, name] : names)
        if (QAbstractButton* b = box.button(which))
            b->setText(QString::fromUtf8(name));
}

// The screen the box will show on: its parent's, or the primary one.
const QScreen* screenFor(const QWidget* parent)
{
    if (parent && parent->screen())
        return parent->screen();
    return QGuiApplication::primaryScreen();
}

// A box with a short text is still as wide as its title, whose frame also
// holds the window's icon and buttons.
void keepTitleWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont font = box.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = TitleWidth(box.windowTitle(), metrics);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

int TitleWidth(const QString& title, const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

QString FitText(const QString& text, const QFontMetrics& metrics, int lineWidth, int maxLines)
{
    if (lineWidth <= 0 || maxLines <= 0)
        return text;
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    const auto lines = [&](const QString& p) {
        return std::max(1, (metrics.horizontalAdvance(p) + lineWidth - 1) / lineWidth);
    };
    // More paragraphs than lines: the first ones stay, then an ellipsis.
    if (paragraphs.size() > maxLines) {
        paragraphs = paragraphs.mid(0, std::max(1, maxLines - 1));
        paragraphs << QStringLiteral("…");
    }
    int total = 0;
    for (const QString& p : paragraphs)
        total += lines(p);
    // The longest paragraphs lose their middle until the whole fits; a
    // tenth of each line is left for where the lines break.
    while (total > maxLines) {
        const auto longest = std::max_element(paragraphs.begin(), paragraphs.end(),
                                              [&](const QString& a, const QString& b) { return lines(a) < lines(b); });
        const int had = lines(*longest);
        if (had <= 1)
            break;
        const int keep = std::max(1, had - (total - maxLines));
        *longest = metrics.elidedText(*longest, Qt::ElideMiddle, keep * lineWidth * 9 / 10);
        total -= had - lines(*longest);
    }
    // Long runs of Latin letters or digits (a code, a name typed without a
    // blank) may break every eight characters, so that they wrap like Chinese.
    QString out;
    int run = 0;
    for (const QChar c : paragraphs.join(QLatin1Char('\n'))) {
        run = (c.unicode() < 128 && !c.isSpace()) ? run + 1 : 0;
        if (run > 8 && run % 8 == 1)
            out += QChar(0x200b);
        out += c;
    }
    return out;
}

namespace {

// A box asked for by a window not shown (yet) stands over the first shown
// window that owns it, else over none: over a hidden window it would open
// where that window would have been, at the screen's corner.
QWidget* shownOwner(QWidget* parent)
{
    while (parent && !parent->isVisible())
        parent = parent->parentWidget();
    return parent;
}

}  // namespace

Answer Show(const QString& text, Buttons buttons, Icon icon, QWidget* parent, const QString& caption,
            std::optional<Answer> byDefault)
{
    State& s = state();
    const QString title = caption.isEmpty() ? s.title : caption;
    const Answer enter = byDefault && hasButton(buttons, *byDefault) ? *byDefault : firstButton(buttons);
    if (s.scripted) {
        s.shown.append({text, title, icon, buttons, enter});
        if (s.onShow)
            s.onShow(s.shown.last());
        if (s.answers.isEmpty())
            return enter;
        const Answer a = s.answers.takeFirst();
        return hasButton(buttons, a) ? a : misfit(s, a, s.shown.last());
    }
    parent = shownOwner(parent);
    // A carriage return alone breaks the line too, as in the messages' texts.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(standardIcon(icon), title, QString(), standardButtons(buttons), parent);
    box.setTextFormat(Qt::PlainText);
    // Long texts wrap within half the screen's width and keep the box within
    // two thirds of its height, so that the buttons stay on the screen.
    if (const QScreen* screen = screenFor(parent)) {
        const QRect area = screen->availableGeometry();
        const QFontMetrics metrics(box.font());
        const int lineWidth = std::min(area.width() / 2, 500);
        const int maxLines = std::max(3, (area.height() * 2 / 3 - 150) / std::max(1, metrics.lineSpacing()));
        box.setText(FitText(shown, metrics, lineWidth, maxLines));
    } else {
        box.setText(shown);
    }
    nameButtons(box);
    if (byDefault)
        box.setDefaultButton(standardButton(enter));
    keepTitleWhole(box);
    // A box of no window must not open behind a window that stays on top
    // (the start-up splash), where nobody could answer it.
    if (!parent) {
        const auto tops = QApplication::topLevelWidgets();
        if (std::any_of(tops.begin(), tops.end(), [](const QWidget* w) {
                return w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            }))
            box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    return fromStandard(box.exec());
}

void SetAppTitle(const QString& title) { state().title = title; }
QString AppTitle() { return state().title; }

void SetScripted(bool on)
{
    state().scripted = on;
    state().answers.clear();
    state().shown.clear();
}

bool IsScripted() { return state().scripted; }
void ScriptAnswers(const QList<Answer>& answers) { state().answers = answers; }
void OnScriptedShow(std::function<void(const Shown&)> hook) { state().onShow = std::move(hook); }
void OnScriptMisfit(std::function<void(const QString&)> hook) { state().onMisfit = std::move(hook); }

QList<Shown> TakeShown()
{
    QList<Shown> out;
    out.swap(state().shown);
    return out;
}

}  // namespace msgbox
