#include "platform/msgbox/MsgBox.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>

#include <utility>

namespace msgbox {

namespace {

struct State {
    QString title;
    bool scripted = false;
    QList<Answer> answers;
    QList<Shown> shown;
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

}  // namespace

Answer Show(const QString& text, Buttons buttons, Icon icon, QWidget* parent, const QString& caption)
{
    State& s = state();
    const QString title = caption.isEmpty() ? s.title : caption;
    if (s.scripted) {
        s.shown.append({text, title, icon, buttons});
        return s.answers.isEmpty() ? firstButton(buttons) : s.answers.takeFirst();
    }
    QMessageBox box(standardIcon(icon), title, text, standardButtons(buttons), parent);
    nameButtons(box);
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

QList<Shown> TakeShown()
{
    QList<Shown> out;
    out.swap(state().shown);
    return out;
}

}  // namespace msgbox
