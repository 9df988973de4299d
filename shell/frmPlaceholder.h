#pragma once
// The window that stands for a command whose window belongs to a module not
// installed in this build. One window per command id, reused; it names the
// function and the module it needs.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class frmPlaceholder : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)
public:
    frmPlaceholder(int commandId, QWidget* owner);

    int CommandId() const { return mCommandId; }
    // Fills the texts for the function's caption and the window or routine it needs.
    void SetTarget(const QString& caption, const QString& target);
    QString MessageText() const;

    int mRet = 2;
    QLabel* lblCaption = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    int mCommandId;
};

namespace shell {

// The module that provides a window class or routine, as the person reads it.
QString ModuleCaption(const QString& target);
// The function's caption: the menu's, else the function catalogue's of the
// open account set, else "功能" and the id.
QString FunctionCaption(int commandId);

// Shows the placeholder of the command (the one already open, or a new one
// owned by `owner`); modal when the real window would be.
frmPlaceholder* ShowPlaceholder(int commandId, const QString& target, QWidget* owner, bool modal,
                                const QString& caption = {});

}  // namespace shell
