/*
 * Runs the modal login window and copies its user into the global login state.
 */
#include "security/LoginFlow.h"

#include "foundation/Globals.h"
#include "security/LoginService.h"
#include "security/frmLogin.h"

#include <QString>
#include <QWidget>

bool ShowLogin(QWidget* owner)
{
    frmLogin w(owner);
    w.exec();
    if (w.Modal != 1)
        return false;
    gUserName = w.mstrUserName;
    gUserID = w.mlngLoginID.toInt();
    return true;
}

bool SwitchUser(QWidget* owner)
{
    // Kept before the login, since a new login row replaces the current run id.
    const QString previousRun = login::RunId();
    if (!ShowLogin(owner))
        return false;
    login::SetRunResult(previousRun, 0);
    return true;
}
