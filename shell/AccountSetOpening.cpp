/*
 * Prepares an opened account set and ends the program if its data version is above kDataVersion;
 * an equal or lower one passes.
 */
#include "shell/AccountSetOpening.h"

#include "foundation/ShellUtil.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/StartupLink.h"
#include "shell/WindowClasses.h"

namespace shell {

void InitSysComboList()
{
    // A true result means the registered routine has taken over, so neither the options nor the
    // version check run here.
    if (RunRoutine(QStringLiteral("InitSysComboList")))
        return;
    LoadAccountSetOptions();
    CheckSoftVerDB();
}

QString SoftVerMessage()
{
    return QStringLiteral("系统检测到你当前使用的软件版本号比数据库中对应的版本号低，将不能登录该系统!\r"
                          "单击确定之后将会自动打开最新版本的位置，请重新安装最新版本！");
}

void CheckSoftVerDB()
{
    if (SoftVerDB() <= kDataVersion)
        return;
    msgbox::Show(SoftVerMessage(), msgbox::Buttons::Ok, msgbox::Icon::None);
    QString location = SoftVerPath();
    GoWebURL(location);
    EndProgram(0);
}

QString GroupListWithNone(const QString& list, const QString& noneEntry)
{
    return list.isEmpty() ? list : noneEntry + list;
}

}  // namespace shell
