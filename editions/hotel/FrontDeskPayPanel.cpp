/*
 * Builds the settlement controls of a check-out and keeps the room in step with them. The
 * settlement boxes, the on-account amount and the signed amount write straight into the clsHotel
 * held by reference, and the head fields are then rewritten from it. The callback from the
 * constructor shows the whole room again, so fkClick notes the head texts first and puts them back
 * afterwards. IsCanJZ is the closing test for payment by stored-value card: it reads the head and
 * the room's amount due and writes no records.
 */
#include "editions/hotel/mdlHotel.h"
#include "editions/hotel/FrontDeskPayPanel.h"

#include "editions/hotel/clsHotel.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/PasswordBox.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "records/window/RecordOps.h"
#include "security/LoginService.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace mdlHotel {

namespace {

// The same word is the box caption, the JSState value and, for a free bill, the SKMode value.
// checkOutChecks in FrontDeskWindow.cpp compares JSState with its own literals, so a change of
// text here has to be made there too.
const QString kFree = QStringLiteral("免费");
const QString kCancelled = QStringLiteral("退单");

}  // namespace

// The room is kept by reference and the head by pointer, so both have to outlive the panel. A null
// head is allowed: headText, setHead and fkClick test for it.
FrontDeskPayPanel::FrontDeskPayPanel(clsHotel& room, forms::ControlItems* head, std::function<void()> showRoom,
                                     QWidget* parent)
    : QFrame(parent), mRoom(room), mHead(head), mShowRoom(std::move(showRoom))
{
    setObjectName(QStringLiteral("frameFkType"));
    setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    const QString captions[6] = {QStringLiteral("签单"), kOnAccount, kFree, kCancelled, QStringLiteral("退押金"),
                                 QStringLiteral("开发票")};
    // The index captured here is the case number in fkClick. The toggled signal also fires when
    // code changes a box, so fkClick can run inside itself.
    for (int i = 0; i < 6; ++i) {
        chkFkType[i] = new QCheckBox(captions[i], this);
        chkFkType[i]->setObjectName(QStringLiteral("chkFkType%1").arg(i));
        boxes->addWidget(chkFkType[i]);
        connect(chkFkType[i], &QCheckBox::toggled, this, [this, i](bool on) { fkClick(i, on); });
    }
    // Refunding the deposit goes with a settlement state; fkClick enables the box once JSState is
    // set.
    chkFkType[4]->setEnabled(false);
    chkBCard = new QCheckBox(QStringLiteral("结账时自动退房卡"), this);
    chkBCard->setObjectName(QStringLiteral("chkBCard"));
    boxes->addWidget(chkBCard);
    boxes->addStretch(1);
    outer->addLayout(boxes);

    FrameGZ = new QFrame(this);
    FrameGZ->setObjectName(QStringLiteral("FrameGZ"));
    auto* gz = new QHBoxLayout(FrameGZ);
    gz->setContentsMargins(0, 0, 0, 0);
    gz->addWidget(new QLabel(QStringLiteral("请输入挂账金额"), FrameGZ));
    txtGZMoney = new QLineEdit(QStringLiteral("0"), FrameGZ);
    txtGZMoney->setObjectName(QStringLiteral("txtGZMoney"));
    // The filter sees a key before the line edit does, while textChanged below also fires on
    // setText. Amounts filled in by fkClick therefore reach the room through gzChanged as typed
    // ones do.
    txtGZMoney->installEventFilter(this);
    connect(txtGZMoney, &QLineEdit::textChanged, this, [this] { gzChanged(); });
    gz->addWidget(txtGZMoney);
    gz->addStretch(1);
    FrameGZ->setVisible(false);
    outer->addWidget(FrameGZ);

    frameQD = new QFrame(this);
    frameQD->setObjectName(QStringLiteral("frameQD"));
    auto* qd = new QGridLayout(frameQD);
    qd->setContentsMargins(0, 0, 0, 0);
    txtUser = new QLineEdit(frameQD);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPwd = new QLineEdit(frameQD);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    SetPasswordBox(txtPwd);
    txtQDMoney = new QLineEdit(frameQD);
    txtQDMoney->setObjectName(QStringLiteral("txtQDMoney"));
    qd->addWidget(new QLabel(QStringLiteral("用户"), frameQD), 0, 0);
    qd->addWidget(txtUser, 0, 1);
    qd->addWidget(new QLabel(QStringLiteral("密码"), frameQD), 0, 2);
    qd->addWidget(txtPwd, 0, 3);
    qd->addWidget(new QLabel(QStringLiteral("签单金额"), frameQD), 0, 4);
    qd->addWidget(txtQDMoney, 0, 5);
    cmdOK = new QPushButton(QStringLiteral("确定"), frameQD);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(QStringLiteral("关闭"), frameQD);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    qd->addWidget(cmdOK, 0, 6);
    qd->addWidget(cmdExit, 0, 7);
    connect(cmdOK, &QPushButton::clicked, this, [this] { signedAmount(); });
    // Closing just hides the frame; the box stays ticked and a signed amount already confirmed
    // stays in the room.
    connect(cmdExit, &QPushButton::clicked, frameQD, &QWidget::hide);
    frameQD->setVisible(false);
    outer->addWidget(frameQD);
}

QString FrontDeskPayPanel::headText(const QString& field) const
{
    forms::ControlItem* item = mHead ? mHead->GetItem(field) : nullptr;
    return item ? item->Text() : QString();
}

void FrontDeskPayPanel::setHead(const QString& field, const QString& text)
{
    if (forms::ControlItem* item = mHead ? mHead->GetItem(field) : nullptr)
        item->SetText(text);
}

double FrontDeskPayPanel::OnAccount() const
{
    return LeadingNumber(txtGZMoney->text());
}

// Applies one box to the room and refreshes the head. Clearing another box through set() runs
// fkClick for that box to its end before this call goes on; a box already in the wanted state
// emits nothing. Ticking 免费 while 挂账 is on thus first runs case 1 with false, which empties
// JSState and the on-account amount, and then sets JSState to 免费.
void FrontDeskPayPanel::fkClick(int index, bool on)
{
    auto set = [this](int i, bool value) { chkFkType[i]->setChecked(value); };
    bool payKindCleared = false;
    bool payKindSet = false;
    switch (index) {
    case 0:
        frameQD->setVisible(on);
        frameQD->raise();
        if (on) {
            set(2, false);
            set(3, false);
            mRoom.BKZFMoney = 0;
        } else {
            mRoom.JSState.clear();
        }
        break;
    case 1:
        if (on) {
            mRoom.JSState = kOnAccount;
            mRoom.BKZFMoney = 0;
            // Proposes the whole rest as the on-account amount: a total of 500 with a deposit of
            // 200 and 50 signed for gives 250. The changed text fires gzChanged, which stores it
            // in GZMoney.
            txtGZMoney->setText(GeneralNumberText(mRoom.TotalPrice - mRoom.YJMoney - mRoom.QDMoney - mRoom.DJQMoney));
            FrameGZ->setVisible(true);
            set(2, false);
            set(3, false);
        } else {
            set(4, false);
            mRoom.JSState.clear();
            txtGZMoney->setText(QStringLiteral("0"));
            FrameGZ->setVisible(false);
        }
        mRoom.BKZFMoney = mRoom.SSMoney();
        break;
    case 2:
    case 3:
        if (on) {
            set(index == 2 ? 3 : 2, false);
            set(1, false);
            // The state first: the refund box is enabled only while one is set.
            mRoom.JSState = index == 2 ? kFree : kCancelled;
            if (index == 2) {
                mRoom.SKMode = kFree;
                // Keeps the former SKMode text from being put back over the new one further down.
                payKindSet = true;
            }
            chkFkType[4]->setEnabled(true);
            set(4, true);
            mRoom.BKZFMoney = 0;
        } else {
            set(4, false);
            mRoom.JSState.clear();
            // A bill no longer free is no longer paid as free.
            if (index == 2 && mRoom.SKMode == kFree) {
                mRoom.SKMode.clear();
                payKindCleared = true;
            }
        }
        break;
    case 4:
        mRoom.mbTYJ = on ? 1 : 0;
        mRoom.BKZFMoney = mRoom.SSMoney();
        break;
    case 5: mRoom.InvoiceFlag = on ? QStringLiteral("是") : QStringLiteral("否"); break;
    default: break;
    }
    chkFkType[4]->setEnabled(!mRoom.JSState.isEmpty());
    // The room shows its settlement again; whatever the clerk typed into the
    // head without Enter (a card number, a remark, the custom fields) stays,
    // and the room takes it at the save.
    std::vector<std::pair<forms::ControlItem*, QString>> typed;
    // The list holds bare pointers to the head's items, so showing the room must not rebuild the
    // head.
    if (mHead)
        for (const auto& item : *mHead) {
            const QString field = item->FieldName.toLower();
            // These are the fields the settlement itself changes; noting them would bring back
            // outdated amounts or payment kind.
            if (field == QLatin1String("ssmoney") || field == QLatin1String("bkzfmoney") ||
                field == QLatin1String("zlmoney") || (field == QLatin1String("skmode") && payKindSet))
                continue;
            typed.emplace_back(item.get(), item->Text());
        }
    if (mShowRoom)
        mShowRoom();
    for (const auto& [item, text] : typed)
        item->SetText(text);
    // Has to follow the loop above, which has just put the old 免费 text back into the field.
    if (payKindCleared)
        setHead(QStringLiteral("SKMode"), QString());
    showAmounts();
}

void FrontDeskPayPanel::showAmounts()
{
    setHead(QStringLiteral("SSMoney"), GeneralNumberText(mRoom.SSMoney()));
    setHead(QStringLiteral("BKZFMoney"), GeneralNumberText(mRoom.BKZFMoney));
    setHead(QStringLiteral("ZLMoney"), GeneralNumberText(mRoom.GetZLMoney()));
}

void FrontDeskPayPanel::gzChanged()
{
    mRoom.GZMoney = OnAccount();
    const QString due = GeneralNumberText(mRoom.TotalPrice - mRoom.YJMoney - mRoom.GZMoney);
    setHead(QStringLiteral("BKZFMoney"), due);
    setHead(QStringLiteral("SSMoney"), due);
    if (mRoom.mbTYJ != 0)
        setHead(QStringLiteral("ZLMoney"), GeneralNumberText(mRoom.GetZLMoney()));
}

// Returning true swallows the key, false hands it on to the line edit. Backspace is let through
// before the amount is tested, so that an amount above the total can still be shortened.
bool FrontDeskPayPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtGZMoney && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        if (key->key() == Qt::Key_Backspace)
            return false;
        if (OnAccount() > mRoom.TotalPrice) {
            txtGZMoney->backspace();
            return true;
        }
        const bool digit = typed.size() == 1 && (typed.at(0).isDigit() || typed == QLatin1String("."));
        // Keys that carry no text, such as the arrows, pass, as do a digit and the decimal point;
        // a letter or a minus sign is dropped.
        return !digit && !typed.isEmpty();
    }
    return QFrame::eventFilter(watched, event);
}

// The amount reaches the room after the name and password have been verified. On refusal the frame
// stays open and QDMoney keeps its value. An empty user box stands for the logged-in user, and
// having no connection counts as a refusal.
void FrontDeskPayPanel::signedAmount()
{
    // The signer confirms with a user's own name and password.
    const QString user = txtUser->text().trimmed().isEmpty() ? gUserName : txtUser->text().trimmed();
    if (!gDbAdo || !login::VerifyUser(*gDbAdo, user, txtPwd->text().trimmed())) {
        msgbox::Warn(QStringLiteral("签单人的用户名或密码不正确，签单金额无效！"), this);
        return;
    }
    txtPwd->clear();
    frameQD->hide();
    mRoom.QDMoney = LeadingNumber(txtQDMoney->text());
    setHead(QStringLiteral("SSMoney"), GeneralNumberText(mRoom.SSMoney()));
    setHead(QStringLiteral("ZLMoney"), GeneralNumberText(mRoom.GetZLMoney()));
}

// Tests run from cheap to costly: payment kind, card number, member row, usable flag, balance, and
// last the password, so the clerk is not asked for one on a card that would be refused anyway. A
// payment kind other than 储值卡扣除 passes at once.
bool FrontDeskPayPanel::IsCanJZ()
{
    const QString card = headText(QStringLiteral("customercode"));
    if (headText(QStringLiteral("SKMode")) != QStringLiteral("储值卡扣除"))
        return true;
    if (card.isEmpty()) {
        msgbox::Warn(QStringLiteral("储值卡扣除时，卡号不能为空！"), this);
        return false;
    }
    if (!gDbAdo)
        return false;
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Member Where Code=?"), {card});
    if (!rs)
        return false;
    if (rs->RecordCount() == 0) {
        msgbox::Warn(QStringLiteral("编号") + card + QStringLiteral("不存在，请重新输入!"), this);
        return false;
    }
    rs->MoveFirst();
    if (rs->Text(QStringLiteral("UseFlag")) != QStringLiteral("可用")) {
        msgbox::Warn(QStringLiteral("卡片处于不可用状态，不能结账！"), this);
        return false;
    }
    // The card pays what the deposit, the signed and the voucher amounts leave
    // (the member's recount takes that off the balance).
    const double balance = LeadingNumber(rs->Text(QStringLiteral("TotalJE")));
    // A deposit larger than the bill makes the amount due negative; -30 counts as a debit of 0,
    // which an empty card can bear. A debit equal to the balance passes.
    const double debit = std::max(0.0, mRoom.SSMoney());
    if (debit > balance) {
        msgbox::Warn(QStringLiteral("卡内余额为[") + GeneralNumberText(balance) + QStringLiteral("]<当前消费金额[") +
                         GeneralNumberText(debit) + QStringLiteral("]"),
                     this);
        return false;
    }
    // A card stored without a password is accepted here with no prompt.
    const QString stored = rs->Text(QStringLiteral("Pwd"));
    if (stored.isEmpty())
        return true;
    dlgInput box(this);
    if (!box.Init(2, QStringLiteral("输入正确的密码才能从储值卡扣除！")))
        return false;
    box.setWindowTitle(QStringLiteral("请输入密码"));
    box.exec();
    if (box.mRet != 1)
        return false;
    if (!records::MemberPasswordMatches(stored, box.txtEdit->text())) {
        msgbox::Warn(QStringLiteral("密码不正确，请重新输入,无法结账!"), this);
        return false;
    }
    return true;
}

}  // namespace mdlHotel
