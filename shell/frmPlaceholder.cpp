/*
 * Builds a notice dialog that tells the person which module a command still needs, and decides
 * whether to open a new one or reuse one already loaded. ShowPlaceholder searches the loaded
 * windows by command id, has SetTarget write the texts, and then shows the window. The function's
 * name comes from FunctionCaption, which may ask the open account set through gDbAdo, and the
 * module's name from the fixed table in ModuleCaption. The dialog's labels stay empty until
 * SetTarget has run.
 */
#include "shell/frmPlaceholder.h"

#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "shell/CommandCatalogue.h"
#include "shell/WindowClasses.h"

#include <QDialogButtonBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

frmPlaceholder::frmPlaceholder(int commandId, QWidget* owner) : QDialog(owner), mCommandId(commandId)
{
    setObjectName(QStringLiteral("frmPlaceholder"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setProperty("CommandId", commandId);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblCaption = new QLabel(this);
    QFont big = lblCaption->font();
    big.setPointSizeF(big.pointSizeF() * 1.35);
    big.setBold(true);
    lblCaption->setFont(big);
    lblMessage = new QLabel(this);
    lblMessage->setWordWrap(true);
    lblMessage->setMinimumWidth(320);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblCaption);
    texts->addSpacing(6);
    texts->addWidget(lblMessage);
    texts->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addSpacing(12);
    body->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    // OK closes the window without calling accept(), so the answer is in mRet and not in QDialog's
    // own result code. Closing it in another way leaves mRet as it was, 2 in a new window.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        mRet = 1;
        close();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->addLayout(body, 1);
    layout->addSpacing(10);
    layout->addWidget(buttons);
}

void frmPlaceholder::SetTarget(const QString& caption, const QString& target)
{
    setWindowTitle(caption);
    lblCaption->setText(QStringLiteral("【") + caption + QStringLiteral("】"));
    lblMessage->setText(QStringLiteral("该功能所在的模块【") + shell::ModuleCaption(target)
                        + QStringLiteral("】尚未安装，暂时无法使用！"));
    // A notice that fits on one line of a reasonable width is not broken.
    const int natural = lblMessage->fontMetrics().horizontalAdvance(lblMessage->text()) + 4;
    // The 4 extra pixels keep the last character from wrapping. A text 396 wide gives a minimum of
    // 400; one 700 wide gives 560 and wraps; a short one still gets 320.
    lblMessage->setMinimumWidth(std::clamp(natural, 320, 560));
    // Comes after the texts and the minimum width, because the new size is worked out from them; a
    // reused window is fitted to its new text as well.
    adjustSize();
}

QString frmPlaceholder::MessageText() const
{
    return lblCaption->text() + QLatin1Char('\n') + lblMessage->text();
}

namespace shell {

// The lookup is exact, including upper and lower case. A target not in the table comes back
// unchanged, so the notice then shows the raw name.
QString ModuleCaption(const QString& target)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("dlgOrder"), QStringLiteral("单据")},
        {QStringLiteral("dlgCustomer"), QStringLiteral("档案资料")},
        {QStringLiteral("dlgFindOrder"), QStringLiteral("单据查询")},
        {QStringLiteral("frmReport"), QStringLiteral("报表中心")},
        {QStringLiteral("ShowReport"), QStringLiteral("报表中心")},
        {QStringLiteral("OpenRemindReport"), QStringLiteral("报表中心")},
        {QStringLiteral("dlgTypeSet"), QStringLiteral("类别设置")},
        {QStringLiteral("dlgTypeSetEx"), QStringLiteral("类型设置")},
        {QStringLiteral("ObjectAddEdit"), QStringLiteral("资料录入")},
        {QStringLiteral("frmGoods"), QStringLiteral("商品资料")},
        {QStringLiteral("dlgPerm"), QStringLiteral("操作员管理")},
        {QStringLiteral("dlgPwd"), QStringLiteral("口令设置")},
        {QStringLiteral("dlgSysLog"), QStringLiteral("系统日志")},
        {QStringLiteral("dlgSysSet"), QStringLiteral("系统选项")},
        {QStringLiteral("dlgSysInfo"), QStringLiteral("单位资料")},
        {QStringLiteral("dlgWzdGZ"), QStringLiteral("工资管理")},
        {QStringLiteral("ShowBackRestore"), QStringLiteral("备份与恢复")},
        {QStringLiteral("dlgDBClear"), QStringLiteral("数据清除")},
        {QStringLiteral("frmOption"), QStringLiteral("界面方案")},
        {QStringLiteral("frmAbout"), QStringLiteral("关于")},
        {QStringLiteral("SwitchUser"), QStringLiteral("用户登录")},
    };
    return captions.value(target, target);
}

QString FunctionCaption(int commandId)
{
    QString caption = CommandCaption(commandId);
    // The account set is asked only when the menu gives no caption. Testing gDbAdo before IsOpen()
    // lets this run before there is a connection.
    if (caption.isEmpty() && gDbAdo && gDbAdo->IsOpen())
        caption = gDbAdo->Scalar(QStringLiteral("SELECT Name FROM Sys_Roles WHERE Code = ?"),
                                 {QString::number(commandId)})
                      .toString();
    // Strips the menu's shortcut marks before the test for empty, so a caption from either source
    // is plain text. With nothing left, id 123 becomes "功能123".
    caption.remove(QLatin1Char('&'));
    if (caption.isEmpty())
        caption = QStringLiteral("功能") + QString::number(commandId);
    return caption;
}

frmPlaceholder* ShowPlaceholder(int commandId, const QString& target, QWidget* owner, bool modal,
                                const QString& caption)
{
    frmPlaceholder* w = nullptr;
    for (QWidget* loaded : LoadedWindows()) {
        // Windows of other classes give nullptr here and are passed over.
        auto* p = qobject_cast<frmPlaceholder*>(loaded);
        if (p && p->CommandId() == commandId) {
            w = p;
            break;
        }
    }
    if (!w)
        w = new frmPlaceholder(commandId, owner);
    // The texts are written on a reused window too, since the caption or the target may differ
    // from the last call.
    w->SetTarget(caption.isEmpty() ? FunctionCaption(commandId) : caption, target);
    // Set before show(), because Qt does not apply a change of modality to a window that is
    // already visible.
    SetModality(w, modal);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

}  // namespace shell
