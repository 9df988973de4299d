/*
 * Registers windows and routines by name, and hands the start-up module a set of callbacks into
 * the main window. Registering creates no window: each class entry is a factory that makes a new
 * one for the owner it is given. The callbacks look up the main window on each call, so they can
 * be set before it exists.
 */
#include "shell/KnownWindows.h"

#include "platform/db/Connection.h"
#include "security/dlgPerm.h"
#include "security/dlgPwd.h"
#include "security/dlgSysLog.h"
#include "shell/frmDocument.h"
#include "shell/frmMain.h"
#include "shell/WindowClasses.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgDBClear.h"
#include "startup/dlgSysInfo.h"
#include "startup/dlgSysSet.h"
#include "startup/frmOption.h"
#include "startup/Skins.h"
#include "startup/frmAbout.h"
#include "startup/Services.h"

#include <QApplication>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace shell {

namespace {

// The password window, reached through the window protocol. A new one each
// time, so that no typed password is shown again.
class dlgPwdWindow : public dlgPwd {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ result)
public:
    // The object name carries the registered name, which differs from this class's own. Closing
    // deletes the window, so the result cannot be read after that.
    explicit dlgPwdWindow(QWidget* owner) : dlgPwd(owner)
    {
        setObjectName(QStringLiteral("dlgPwd"));
        setAttribute(Qt::WA_DeleteOnClose);
    }

    // A null connection returns false and leaves the window uninitialised, since the base Init
    // takes a reference. The base call is qualified because this Init hides it.
    Q_INVOKABLE bool Init(db::Connection* conn, const QString& userName, int permType)
    {
        if (!conn)
            return false;
        dlgPwd::Init(*conn, userName, permType);
        return true;
    }

    int result() const { return ModalResult; }
};

// Null when there is no main window or it is of another class, so callers test the result.
frmMain* mainFrame()
{
    return qobject_cast<frmMain*>(MainWindow());
}

}  // namespace

void RegisterKnownWindows()
{
    RegisterWindowClass(QStringLiteral("dlgPwd"), [](QWidget* owner) { return new dlgPwdWindow(owner); });
    RegisterWindowClass(QStringLiteral("dlgPerm"), [](QWidget* owner) { return new dlgPerm(owner); });
    RegisterWindowClass(QStringLiteral("dlgSysLog"), [](QWidget* owner) { return new dlgSysLog(owner); });
    RegisterWindowClass(QStringLiteral("dlgSysSet"), [](QWidget* owner) { return new dlgSysSet(owner); });
    RegisterWindowClass(QStringLiteral("dlgDBClear"), [](QWidget* owner) { return new dlgDBClear(owner); });
    RegisterWindowClass(QStringLiteral("dlgSysInfo"), [](QWidget* owner) { return new dlgSysInfo(owner); });
    RegisterWindowClass(QStringLiteral("frmOption"), [](QWidget* owner) { return new frmOption(owner); });
    RegisterRoutine(QStringLiteral("InitFormSkin"),
                    [](const QVariantList& args) { InitFormSkin(qobject_cast<QWidget*>(args.value(0).value<QObject*>())); });
    RegisterWindowClass(QStringLiteral("frmAbout"), [](QWidget* owner) { return new frmAbout(owner); });
    // Only the first argument is used, and an empty list counts as 0. Commands 1247 and 1248 pass
    // 0 and 1 there.
    RegisterRoutine(QStringLiteral("ShowBackRestore"),
                    [](const QVariantList& args) { ShowBackRestore(args.value(0).toInt(), false); });

    // Start-up reaches the main window through its services.
    startup::Services& s = startup::services();
    s.mainWindow = [] { return MainWindow(); };
    s.progressOn = [](const QString& text) {
        if (frmMain* m = mainFrame())
            m->SetProgressOn(text);
    };
    s.progressValue = [](int value) {
        if (frmMain* m = mainFrame())
            m->SetProgressValue(value);
    };
    s.progressOff = [] {
        if (frmMain* m = mainFrame())
            m->SetProgressOff();
    };
    // True only when a main window exists and its OpenFile returns 0.
    s.openFile = [] {
        frmMain* m = mainFrame();
        return m && m->OpenFile() == 0;
    };
    s.unloadActiveDoc = [] {
        if (frmMain* m = mainFrame())
            m->CloseHomePage();
    };
}

frmMain* LoadMainWindow()
{
    // An accepted close deletes the window, which emits destroyed and so quits the application.
    // Without the attribute, closing would only hide it and the connection below would not fire.
    // Callers must not use the pointer after that.
    auto* w = new frmMain;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The program ends when the main window is gone.
    QObject::connect(w, &QObject::destroyed, qApp, &QCoreApplication::quit);
    return w;
}

}  // namespace shell

#include "KnownWindows.moc"
