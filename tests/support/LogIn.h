#pragma once
// Logging in through the login window as a person does: "记住密码" off, the
// user name and the password typed, OK pressed.

#include "security/frmLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

namespace testenv {

inline void LogIn(frmLogin& w, const QString& user, const QString& password)
{
    w.chkIsSave->setChecked(false);
    w.cmbUserID->setEditText(user);
    w.txtPwd->clear();
    QTest::keyClicks(w.txtPwd, password);
    w.cmdOK->click();
}

}  // namespace testenv
