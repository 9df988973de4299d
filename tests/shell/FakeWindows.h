#pragma once
// Windows standing in for the ones of other modules: they take every protocol
// call and write it down, so that a test reads what the dispatcher did.

#include "security/Permission.h"
#include "shell/WindowClasses.h"

#include <QCloseEvent>
#include <QDialog>
#include <QStringList>
#include <QVariant>

class FakeWindow : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)
public:
    explicit FakeWindow(QWidget* owner) : QDialog(owner) {}

    Q_INVOKABLE void Init() { record("Init", {}); }
    Q_INVOKABLE void Init(QVariant a) { record("Init", {a}); }
    Q_INVOKABLE void Init(QVariant a, QVariant b) { record("Init", {a, b}); }
    Q_INVOKABLE void Init(QVariant a, QVariant b, QVariant c) { record("Init", {a, b, c}); }
    Q_INVOKABLE void Init(QVariant a, QVariant b, QVariant c, QVariant d) { record("Init", {a, b, c, d}); }
    Q_INVOKABLE void Init(QVariant a, QVariant b, QVariant c, QVariant d, QVariant e) { record("Init", {a, b, c, d, e}); }
    Q_INVOKABLE void InitEx(QVariant a, QVariant b, QVariant c) { record("InitEx", {a, b, c}); }
    Q_INVOKABLE void InitAuth() { record("InitAuth", {}); }
    Q_INVOKABLE void SetMsgID(QVariant id) { record("SetMsgID", {id}); }
    Q_INVOKABLE void SetShowProp(QVariant on) { record("SetShowProp", {on}); }
    Q_INVOKABLE void SetShowNav(QVariant on) { record("SetShowNav", {on}); }
    Q_INVOKABLE void SetAuthState(QVariant state) { record("SetAuthState", {state}); }
    Q_INVOKABLE void SetParm(QVariant value) { record("SetParm", {value}); }

    // "Init(1,null)", "SetMsgID(1243)", ...
    QStringList calls;
    int mRet = 2;

private:
    void record(const char* name, const QVariantList& args);
};

// A window that asks about unsaved work and is told to stay.
class StayingWindow : public FakeWindow {
public:
    using FakeWindow::FakeWindow;
    bool stay = true;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (stay)
            event->ignore();
        else
            FakeWindow::closeEvent(event);
    }
};

// Registers FakeWindow under every window class the dispatcher opens, and a
// recording routine under every routine name; everything is undone on destruction.
class FakeModules {
public:
    FakeModules();
    ~FakeModules();
    FakeModules(const FakeModules&) = delete;
    FakeModules& operator=(const FakeModules&) = delete;

    static QStringList WindowClasses();
    static QStringList RoutineNames();
    // "ShowReport(-1,true)", ...
    QStringList routineCalls;
};

// The loaded FakeWindows of a class, in the order they were made.
QList<FakeWindow*> FakesNamed(const QString& cls);
// Releases every window except the main window and its home page; clears the
// rights cache and the recorded message boxes.
void ResetWindows();
// Machine settings in a key tree of their own, empty.
void FreshSettings();
// Gives the logged-in user (id 1) a permission string on a command.
void SetRight(int commandId, const QString& permString);
// The text of a recorded argument list entry.
QString ArgText(const QVariant& v);
