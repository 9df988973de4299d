/*
 * Moves the window to another stored bill and renumbers a new bill when its date changes.
 * FindOrder first offers to save pending edits, then asks the finder for a code within the user's
 * scope and loads that bill. onDateChanged keeps the date, the proposed number and the fields that
 * show it in step.
 */
#include "bills/window/dlgOrder.h"

#include "bills/clsOrder.h"
#include "bills/window/OrderFinder.h"
#include "forms/ControlItem.h"
#include "foundation/Globals.h"
#include "lists/BillNumber.h"
#include "platform/msgbox/MsgBox.h"
#include <QLineEdit>
#include <QDateTimeEdit>


// ---------------------------------------------------------------- navigation

void dlgOrder::FindOrder(int direction)
{
    if (toldRestored())
        return;
    // Audited or unchanged bills are left without a question. Answering no drops the edits once
    // another bill is loaded.
    if (mcOrder && mcOrder->CheckFlag == 0 && Changed()) {
        // A stored bill is no new one: the question names it as closing does.
        const QString question = mcOrder->ID != 0 ? QStringLiteral("单据已经改变，是否保存当前单据?")
                                                   : QStringLiteral("单据已经改变，是否保存新单据?");
        // A save that fails keeps the bill shown, lines and all.
        if (msgbox::Show(question, msgbox::Buttons::YesNo, msgbox::Icon::Question, this) == msgbox::Answer::Yes
            && !ProcSaveOrder(0))
            return;
    }
    const bills::FindScope scope = bills::UserScope(mKind.tableName, mKind.orderType, mState.msgId);
    const auto dir = static_cast<bills::FindDirection>(direction);
    const bills::FindResult r = bills::FindOrder(*gDbAdo, scope, dir, mcOrder != nullptr, mcOrder ? mcOrder->ID : 0);
    if (!r.ran || r.failed)
        return;
    if (r.code.isEmpty()) {
        const QString text = (dir == bills::FindDirection::First || dir == bills::FindDirection::Last)
            ? QStringLiteral("数据库中不存在记录！")
            : dir == bills::FindDirection::Previous ? QStringLiteral("已经是最前项了") : QStringLiteral("已经是最后项了");
        msgbox::Warn(text, this);
        return;
    }
    // Loading goes into a separate object, so a failed load leaves the shown bill in place.
    auto found = std::make_shared<clsOrder>();
    if (!loadHead(*found, r.code))
        return;
    mcOrder = found;
    mState.operType = 3;
    mcOrder->OperType = 3;
    // With mbLoaded off, the change handlers ignore the values being filled in; the earlier state
    // is then restored.
    const bool was = mbLoaded;
    mbLoaded = false;
    LoadUIFromOrder(*mcOrder);
    mbLoaded = was;
    SetChanged(false);
    initToolbar();
}

void dlgOrder::onDateChanged()
{
    // A bill saved uncertainly keeps the number that save took.
    if (!mbLoaded || !mcOrder || mcOrder->ID != 0 || uncertainSaveOf(*mcOrder))
        return;
    // The number depends on the date, so a number typed by hand is replaced too.
    QString date = forms::FormDateText(dtpDate->dateTime());
    mcOrder->BillDate = date;
    mstrProposedCode = GetOrderCode(mKind.orderType, mKind.preCode, mKind.format, date);
    mcOrder->Code = mstrProposedCode;
    txtCode->setText(mcOrder->Code);
    if (forms::ControlItem* c = Field(QStringLiteral("code")))
        c->SetText(mcOrder->Code);
}
