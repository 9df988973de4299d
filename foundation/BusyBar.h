#pragma once
// A busy bar with "取消" for work that waits on something slow (a file
// reader, a server program): it shows after half a second (not over a
// message or question shown meanwhile, but once it is answered), modal to its
// owner (to every window without one), keeps the windows painting (input
// given before it shows waits for it) and tells whether the person pressed 取消.

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

class BusyBar {
public:
    BusyBar(QWidget* owner, const QString& name, const QString& title, const QString& text);
    ~BusyBar();
    BusyBar(const BusyBar&) = delete;
    BusyBar& operator=(const BusyBar&) = delete;

    // Shows the text (unless empty) and lets the windows answer; false once
    // 取消 was pressed.
    bool Step(const QString& text = {});
    // The same, the bar showing `done` of `total`.
    bool Step(int done, int total, const QString& text = {});

private:
    // Shows the bar unless a message or question shown since waits on top;
    // then once it is answered.
    void showWhenFree();

    QPointer<QProgressDialog> mDialog;
};
