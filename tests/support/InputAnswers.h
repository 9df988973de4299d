#pragma once
// Answers the program's one-line questions (QInputDialog) in turn as they
// show, as a person would type; an empty text cancels a question.

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace testenv {

class InputAnswers : public QObject {
public:
    explicit InputAnswers(QStringList answers) : mAnswers(std::move(answers))
    {
        connect(&mPoll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == mLast || mAnswers.isEmpty())
                return;
            mLast = box;
            mPrompts << box->labelText();
            const QString text = mAnswers.takeFirst();
            if (text.isEmpty()) {
                box->reject();
            } else {
                box->setTextValue(text);
                if (auto* line = box->findChild<QLineEdit*>())
                    mShown << line->displayText();
                box->accept();
            }
        });
        mPoll.start(5);
    }
    bool AllAnswered() const { return mAnswers.isEmpty(); }
    // The prompts of the questions answered so far.
    QStringList Prompts() const { return mPrompts; }
    // What the answered questions' boxes showed of the typed texts.
    QStringList Shown() const { return mShown; }

private:
    QStringList mAnswers, mPrompts, mShown;
    QTimer mPoll;
    QPointer<QInputDialog> mLast;
};

}  // namespace testenv
