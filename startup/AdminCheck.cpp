/*
 * Gates windows on two permission lookups, warning whoever fails, and runs a window's load at most
 * once per flag.
 */
#include "startup/AdminCheck.h"

#include "platform/msgbox/MsgBox.h"
#include "startup/Services.h"

#include <QString>
#include <QWidget>

bool IsAdministratorUser()
{
    // An unset hook denies nobody; otherwise one denial on either command fails the test.
    const auto& denied = startup::services().isInvalidOper;
    return !denied || (!denied(1249, 1) && !denied(1272, 1));
}

QString AdministratorOnlyMessage()
{
    return QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！在【文件】-【操作员管理】或【用户管理】可以设置权限管理！");
}

bool CheckAdministrator(QWidget* parent)
{
    if (IsAdministratorUser())
        return true;
    msgbox::Warn(AdministratorOnlyMessage(), parent);
    return false;
}

bool LoadOnFirstShow(QWidget* window, bool& loaded, const std::function<bool()>& load)
{
    if (loaded)
        return true;
    // Set before loading, so a nested show during load() cannot start it again.
    loaded = true;
    if (load())
        return true;
    // Deferred, since the window's own code may still be running.
    window->deleteLater();
    return false;
}
