/*
 * Lets an administrator tick confidential fields in a dialog, joins the ticked ones into one
 * string and stores it. The same string goes to the database, gDicSecretField and
 * gSecretFieldList, so the running program and the stored choice agree after a successful save.
 */
#include "lists/SecretFields.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "security/SecretFieldStore.h"
#include "startup/Services.h"

#include <QListWidget>
#include <QListWidgetItem>

void SetSecretFields()
{
    if (!IsAdministrator()) {
        msgbox::Warn(QStringLiteral("您没有权限执行此项操作，请联系管理员为您开通此权限， 只有管理员才有此权限！"
                                    "在【文件】-【操作员管理】或【用户管理】可以设置权限管理！"));
        return;
    }
    const auto& owner = startup::services().mainWindow;
    dlgInput box(owner ? owner() : nullptr);
    if (!box.Init(8, QStringLiteral("设置保密字段"), QString()))
        return;
    box.exec();
    // Any result other than 1 leaves the stored and the running choice as they were.
    if (box.mRet != 1)
        return;

    // Stays empty when nothing is ticked, and that empty list is saved too, replacing the earlier
    // choice.
    QString list;
    for (int i = 0; i < box.lstBox->count(); ++i) {
        const QListWidgetItem* item = box.lstBox->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString text = item->text();
        const int bar = text.indexOf(QLatin1Char('|'));
        // Keeps the part up to and including the bar: a row "Code|x" adds "|Code|", and a
        // following "Name|y" makes it "|Code||Name|".
        list += QLatin1Char('|') + (bar < 0 ? text : text.left(bar + 1));
    }
    // One choice for the account set, whoever chose; a failed write is logged
    // and told, and the choice still holds for this run.
    if (!gDbAdo || !SaveSecretFields(*gDbAdo, list))
        msgbox::Warn(gDbAdo ? gDbAdo->FailureMessageWithReason(QStringLiteral("保存失败")) : QStringLiteral("保存失败！"));
    const QString key = QString::number(kSecretFieldOwner) + QLatin1Char('K');
    gDicSecretField.remove(key);
    gDicSecretField.insert(key, list);
    gSecretFieldList = list;
    box.Unload();
}
