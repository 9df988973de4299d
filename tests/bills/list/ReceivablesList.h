#pragma once
// The receivables list as its command opens it, shown, every bill but the
// void ones listed (the switches a last closing remembered cleared).

#include "bills/list/dlgFindOrder.h"

#include <QCheckBox>
#include <QComboBox>

namespace testbills {

inline bills::dlgFindOrder* OpenReceivables()
{
    auto* w = new bills::dlgFindOrder;
    w->Init(nullptr, 41);
    w->SetMsgID(1404);
    w->resize(1000, 700);
    w->show();
    w->findChild<QCheckBox*>(QStringLiteral("chkShowDel"))->setChecked(false);
    w->findChild<QCheckBox*>(QStringLiteral("chkShowWSF"))->setChecked(false);
    w->findChild<QComboBox*>(QStringLiteral("cmbAutdit"))->setCurrentIndex(0);
    return w;
}

}  // namespace testbills
