#include "shell/KnownWindows.h"

#include "platform/db/Connection.h"
#include "security/dlgPwd.h"
#include "shell/WindowClasses.h"

namespace shell {

namespace {

// The password window, reached through the window protocol. A new one each
// time, so that no typed password is shown again.
class dlgPwdWindow : public dlgPwd {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ result)
public:
    explicit dlgPwdWindow(QWidget* owner) : dlgPwd(owner)
    {
        setObjectName(QStringLiteral("dlgPwd"));
        setAttribute(Qt::WA_DeleteOnClose);
    }

    Q_INVOKABLE bool Init(db::Connection* conn, const QString& userName, int permType)
    {
        if (!conn)
            return false;
        dlgPwd::Init(*conn, userName, permType);
        return true;
    }

    int result() const { return ModalResult; }
};

}  // namespace

void RegisterKnownWindows()
{
    RegisterWindowClass(QStringLiteral("dlgPwd"), [](QWidget* owner) { return new dlgPwdWindow(owner); });
}

}  // namespace shell

#include "KnownWindows.moc"
