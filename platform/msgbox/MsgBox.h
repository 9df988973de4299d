#pragma once
// The one message box of the program: the application title as caption, the
// given icon and buttons. Tests switch to scripted mode, where nothing is
// shown, answers come from a queue and every message is recorded.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QFontMetrics;
class QWidget;

namespace msgbox {

enum class Icon { None, Information, Exclamation, Question, Critical };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
// Numbered as the answers of the classic message box.
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// `byDefault`: the button that Enter presses; the first one when not given.
Answer Show(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
            QWidget* parent = nullptr, const QString& caption = {}, std::optional<Answer> byDefault = std::nullopt);

// Shorthands for the common forms.
inline void Info(const QString& text, QWidget* parent = nullptr)
{ Show(text, Buttons::Ok, Icon::Information, parent); }
inline void Warn(const QString& text, QWidget* parent = nullptr)
{ Show(text, Buttons::Ok, Icon::Exclamation, parent); }
inline void Critical(const QString& text, QWidget* parent = nullptr)
{ Show(text, Buttons::Ok, Icon::Critical, parent); }
inline bool AskYesNo(const QString& text, QWidget* parent = nullptr)
{ return Show(text, Buttons::YesNo, Icon::Question, parent) == Answer::Yes; }
inline bool AskOkCancel(const QString& text, QWidget* parent = nullptr)
{ return Show(text, Buttons::OkCancel, Icon::Question, parent) == Answer::Ok; }
// A question whose 是 loses something: 否 is what Enter answers.
inline bool AskYesNoDefaultNo(const QString& text, QWidget* parent = nullptr)
{ return Show(text, Buttons::YesNo, Icon::Question, parent, {}, Answer::No) == Answer::Yes; }

// The text shortened, where it would take more than maxLines lines of
// lineWidth pixels, by cutting its longest paragraphs in the middle.
QString FitText(const QString& text, const QFontMetrics& metrics, int lineWidth, int maxLines);

// The width a box keeps so that its title, in the bold font of window
// titles, and the frame's icon and buttons show whole.
int TitleWidth(const QString& title, const QFontMetrics& metrics);

void SetAppTitle(const QString& title);
QString AppTitle();

// Scripted mode for tests.
struct Shown {
    QString text;
    QString caption;
    Icon icon;
    Buttons buttons;
    Answer byDefault;  // what Enter answers
};
void SetScripted(bool on);
bool IsScripted();
// Answers handed out in order; when the queue is empty the box's default
// button (the first one unless given) answers.
void ScriptAnswers(const QList<Answer>& answers);
QList<Shown> TakeShown();

}  // namespace msgbox
