#pragma once
// The bar shown while the program waits for the database server: it keeps
// the person's input from the other windows and offers 取消, which asks the
// server to end what it is doing. Work the program does itself shows
// foundation/BusyBar instead; this one runs no timer, since timers are held
// while a statement waits.

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace busy {

class ServerWaitBar : public QDialog {
    Q_OBJECT
public:
    ServerWaitBar(std::function<void()> cancelStatement, QWidget* parent);

    // Moves the bar on; called while the wait goes on.
    void Step(qint64 waitedMs);
    // Shows `done` of `total` steps, the bar moving on within the step as
    // it lasts (`stepMs`), short of the next.
    void StepOf(int done, int total, qint64 stepMs);
    // What the bar says is waited for.
    void SetText(const QString& text);
    // What is waited for can no longer be stopped: 取消 goes.
    void EndCancel();

    QPushButton* CancelButton() const { return mCancel; }

    void reject() override;

private:
    void cancel();

    std::function<void()> mCancelStatement;
    QLabel* mText = nullptr;
    QProgressBar* mBar = nullptr;
    QPushButton* mCancel = nullptr;
};

}  // namespace busy
