/*
 * Wraps one form control of whatever kind behind a common set of text, value, state and focus
 * methods, and reports its events through the owning ControlItems. Init detects the kind and sets
 * the matching typed pointer; nearly everything afterwards branches on which of these pointers is
 * set. Signals and an event filter turn Qt events into the set's Change, Click, KeyPress, Validate
 * and similar signals, whose reference arguments let the host cancel or alter the input. Typed
 * numbers and dates are checked on leaving the field and again by CheckTyped. Detach cuts these
 * connections and the link to the set.
 */
#include "forms/ControlItem.h"

#include "forms/ControlItems.h"
#include "forms/UpDown.h"
#include "foundation/NumberText.h"
#include "foundation/TypedInput.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/grid/Units.h"
#include "foundation/TypedDate.h"

#include <cmath>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QTime>
#include <QTimer>

namespace forms {

namespace {

// The key codes the hosts see: Enter 13, Esc 27, Tab 9 and so on, letters and
// digits as their upper-case character.
int FormKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Space: return 32;
    default: break;
    }
    // F1 to F24 are consecutive in Qt as well, so F5 becomes 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    // Below 0x80 Qt's key values are the ASCII codes of the upper-case characters, so A gives 65
    // with or without Shift.
    if (qtKey < 0x80)
        return qtKey;
    // 0 means the key has no code here; the event filter then raises no KeyDown or KeyUp for it.
    return 0;
}

int FormShift(Qt::KeyboardModifiers mods)
{
    // The bits add up: Shift with Ctrl gives 3, Ctrl with Alt gives 6.
    int shift = 0;
    if (mods & Qt::ShiftModifier)
        shift |= 1;
    if (mods & Qt::ControlModifier)
        shift |= 2;
    if (mods & Qt::AltModifier)
        shift |= 4;
    return shift;
}

// The character a key event types: 13 for Enter, 27 for Esc, 8 for Backspace,
// else the first character of its text; 0 when it types none.
int FormKeyAscii(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    default: break;
    }
    const QString text = e->text();
    // Ctrl combinations can carry a control character as text; those count as typing nothing.
    if (text.isEmpty() || !text.at(0).isPrint())
        return 0;
    return text.at(0).unicode();
}

QColor WindowBackground() { return QApplication::palette().color(QPalette::Base); }
QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

void SetBackColor(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

// A check value from text: the leading number rounded half to even.
int CheckValueOf(const QString& text)
{
    const auto rounded = RoundToInt32(LeadingNumber(text));
    // "1.5" becomes 2 and "0.5" becomes 0. When the rounding yields no value, -1 is returned,
    // which SetCheck refuses.
    return rounded.value_or(-1);
}

Qt::CheckState CheckStateOf(int value)
{
    return value == 1 ? Qt::Checked : (value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

int CheckValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

bool SetCheck(QCheckBox* box, int value)
{
    if (value < 0 || value > 2)
        return false;
    // The third state stays switched on afterwards, so the user's clicks then cycle through all
    // three.
    if (value == 2)
        box->setTristate(true);
    box->setCheckState(CheckStateOf(value));
    return true;
}

}  // namespace

QString FormDateText(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    // A time of exactly midnight is taken as a date without a time, so the two cannot be told
    // apart in the text.
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads what FormDateText writes and some looser forms: "2024/3/5T7:05" becomes 5 March 2024,
// 07:05:00. An invalid QDateTime is returned for empty or unreadable text.
QDateTime ParseFormDate(const QString& input)
{
    QString text = input.trimmed();
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (text.isEmpty())
        return {};
    const QString datePart = text.section(QLatin1Char(' '), 0, 0);
    const QString timePart = text.section(QLatin1Char(' '), 1).trimmed();
    const QStringList ymd = datePart.split(QLatin1Char('-'));
    if (ymd.size() != 3)
        return {};
    bool ok1 = false, ok2 = false, ok3 = false;
    const QDate date(ymd[0].toInt(&ok1), ymd[1].toInt(&ok2), ymd[2].toInt(&ok3));
    // The year must have four characters, so "24-3-5" is refused rather than read as the year 24.
    if (!ok1 || !ok2 || !ok3 || !date.isValid() || ymd[0].size() != 4)
        return {};
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:mm"));
        // Cutting to eight characters turns "09:30:15.123" into "09:30:15"; this needs a two-digit
        // hour.
        if (!time.isValid()) {
            // Fractions of a second, as the server gives them.
            time = QTime::fromString(timePart.left(8), QStringLiteral("HH:mm:ss"));
            if (!time.isValid())
                return {};
        }
    }
    return QDateTime(date, time);
}

// IsMul must be set before this call, because it decides whether a text control gets its typed
// pointer: a QLineEdit needs 0, a QPlainTextEdit needs another value. Otherwise only ControlType
// is set and the text methods find no widget. Labels, too, get a type but no typed pointer.
void ControlItem::Init(QWidget* ctl, ControlItems* parnt)
{
    mCtrl = ctl;
    mParent = parnt;
    if (!ctl)
        return;
    Key = ctl->objectName();
    if (auto* check = qobject_cast<QCheckBox*>(ctl)) {
        ControlType = kCtrlCheckBox;
        chkBox = check;
    } else if (auto* button = qobject_cast<QPushButton*>(ctl)) {
        ControlType = kCtrlButton;
        cmdButton = button;
    } else if (auto* combo = qobject_cast<QComboBox*>(ctl)) {
        ControlType = kCtrlComboBox;
        cmbBox = combo;
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(ctl)) {
        ControlType = kCtrlDatePicker;
        dtp = date;
    } else if (auto* upDown = qobject_cast<UpDown*>(ctl)) {
        ControlType = kCtrlUpDown;
        updDown = upDown;
    } else if (auto* picture = qobject_cast<PictureBox*>(ctl)) {
        ControlType = kCtrlPicture;
        picBox = picture;
    } else if (qobject_cast<QLabel*>(ctl)) {
        ControlType = kCtrlLabel;
    } else if (auto* line = qobject_cast<QLineEdit*>(ctl)) {
        ControlType = kCtrlTextBox;
        if (IsMul == 0)
            txtBox = line;
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(ctl)) {
        ControlType = kCtrlTextBox;
        if (IsMul != 0) {
            // Multi-line boxes are keyed by their Tag property instead of the object name.
            Key = ctl->property("Tag").toString();
            txtBoxMul = multi;
        }
    }
    // Comes last because the connections depend on the typed pointers set above.
    connectEvents();
}

void ControlItem::connectEvents()
{
    ControlItems* set = mParent;
    if (!set)
        return;
    // textChanged also fires when code sets the text, so SetText and SetValue raise Change just as
    // typing does. Multi-line boxes are not connected here and raise no events.
    if (txtBox) {
        connect(txtBox, &QLineEdit::textChanged, this, [this, set] { emit set->Change(this); });
        txtBox->installEventFilter(this);
    }
    if (cmbBox) {
        // activated fires only on the user's choice, so selecting an entry through SetText raises
        // no Click. The same holds for the check box's clicked signal below.
        connect(cmbBox, &QComboBox::activated, this, [this, set] { emit set->Click(this); });
        cmbBox->installEventFilter(this);
        if (cmbBox->lineEdit())
            cmbBox->lineEdit()->installEventFilter(this);
    }
    if (chkBox)
        connect(chkBox, &QCheckBox::clicked, this, [this, set] { emit set->Click(this); });
    if (cmdButton)
        connect(cmdButton, &QPushButton::clicked, this, [this, set] { emit set->Click(this); });
    if (dtp) {
        dtp->installEventFilter(this);
        connect(dtp, &QDateTimeEdit::dateTimeChanged, this, [this, set] { emit set->Change(this); });
        // Finds a calendar that already exists; one created later is picked up by the event
        // filter.
        takeCalendarClicks();
    }
    if (updDown) {
        connect(updDown, &UpDown::valueChanged, this, [this, set] { emit set->Change(this); });
        connect(updDown, &UpDown::upClicked, this, [this, set] { emit set->UpClick(this); });
        connect(updDown, &UpDown::downClicked, this, [this, set] { emit set->DownClick(this); });
    }
}

namespace {
const QString kBadDate = BadDateMessage();
}

// Checks the input as it stands, without waiting for the field to lose focus. On false the
// offending control has been given the focus. Disabled controls and read-only number boxes pass
// unchecked.
bool ControlItem::CheckTyped()
{
    if (dtp && dtp->isEnabled() && !dtp->hasAcceptableInput()) {
        msgbox::Warn(kBadDate, dtp->window());
        dtp->setFocus();
        return false;
    }
    if (!isNumberBox() || txtBox->isReadOnly() || !txtBox->isEnabled())
        return true;
    // A box marked as a number only by its DateType has no rule of its own and is checked against
    // a default one.
    if (TakeTypedNumber(*txtBox, NumberRule.value_or(numread::TypedRule{}), txtBox->text()))
        return true;
    txtBox->setFocus();
    return false;
}

void ControlItem::acceptTypedDate()
{
    if (dtp->hasAcceptableInput())
        return;
    msgbox::Warn(kBadDate, dtp->window());
    // dateTime() still holds the last valid value; setting it again replaces the unfinished text
    // on screen.
    dtp->setDateTime(dtp->dateTime());
}

bool ControlItem::isNumberBox() const
{
    return txtBox && (DateType == 1 || NumberRule);
}

bool ControlItem::acceptTypedNumber()
{
    if (!isNumberBox() || txtBox->isReadOnly())
        return true;
    // Passes the text the box held when it got the focus, where CheckTyped passes the current one.
    return TakeTypedNumber(*txtBox, NumberRule.value_or(numread::TypedRule{}), mTextOnEntry);
}

// Returning true swallows the event before the control sees it; false lets it through. Without a
// parent set, everything passes.
bool ControlItem::eventFilter(QObject* watched, QEvent* event)
{
    ControlItems* set = mParent;
    if (!set)
        return false;
    if (dtp && watched == dtp) {
        if (event->type() == QEvent::FocusOut)
            acceptTypedDate();
        // The picker makes its calendar when it first drops it.
        else if (event->type() == QEvent::ChildPolished)
            takeCalendarClicks();
        return false;
    }
    const bool isCombo = cmbBox && (watched == cmbBox || watched == cmbBox->lineEdit());
    const bool isText = txtBox && watched == txtBox;
    if (!isCombo && !isText)
        return false;

    // A locked combo box keeps its choice: no keys, clicks or wheel reach it.
    if (isCombo && cmbBox->property("Locked").toBool()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(event);
            // Tab and Enter still get through, so the user can move on from a locked box.
            if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && k->key() != Qt::Key_Return
                && k->key() != Qt::Key_Enter)
                return true;
            break;
        }
        default: break;
        }
    }

    switch (event->type()) {
    case QEvent::FocusIn:
        if (isText)
            mTextOnEntry = txtBox->text();
        // The line edit inside a combo box passes its focus on to the box; count the box only.
        if (isCombo && watched == cmbBox)
            emit set->GotFocus(this);
        return false;
    case QEvent::FocusOut: {
        if (!isText)
            return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup menu is not leaving the field, nor is the
        // focus being put back after a cancelled Validate.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || set->RestoringFocus())
            return false;
        // The number check precedes Validate, so the host is not asked about a number that was
        // refused.
        if (!acceptTypedNumber())
            return false;
        bool cancel = false;
        emit set->Validate(this, cancel);
        if (cancel) {
            QPointer<QLineEdit> box = txtBox;
            QPointer<ControlItems> owner = set;
            // The focus change is still under way here, so moving the focus back waits for the
            // event loop. By then the box or the set may have been deleted, hence the guarded
            // pointers.
            QTimer::singleShot(0, box, [box, owner] {
                if (!box)
                    return;
                if (owner)
                    owner->SetRestoringFocus(true);
                box->setFocus(Qt::OtherFocusReason);
                if (owner)
                    owner->SetRestoringFocus(false);
            });
            return false;
        }
        // Raised only once Validate has let the field go, so a cancelled exit gives no LostFocus.
        emit set->LostFocus(this);
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // A combo box hands its keys to its line edit directly; they are seen on the box.
        if (isCombo && watched != cmbBox)
            return false;
        if (isText) {
            int keyCode = FormKeyCode(k->key());
            int shift = FormShift(k->modifiers());
            // Keys without a code skip KeyDown but can still reach KeyPress below through the
            // character they type.
            if (keyCode != 0) {
                emit set->KeyDown(this, keyCode, shift);
                // The host drops a key by setting its code to 0; changing it to another code has
                // no effect.
                if (keyCode == 0)
                    return true;
            }
        }
        int ascii = FormKeyAscii(k);
        if (ascii == 0)
            return false;
        // Kept to tell three answers apart: unchanged passes the key on, 0 drops it, and another
        // character replaces it.
        const int typed = ascii;
        emit set->KeyPress(this, ascii);
        if (ascii == 0)
            return true;
        if (ascii != typed) {
            // The host typed another character in place of this one.
            QLineEdit* edit = isText ? txtBox : cmbBox->lineEdit();
            // If the host turns "a" (97) into "A" (65), "A" is inserted and the original key
            // swallowed. Codes below 32 insert nothing, nor does a combo box without a line edit.
            if (edit && ascii >= 32)
                edit->insert(QString(QChar(ascii)));
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        if (!isText)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        int keyCode = FormKeyCode(k->key());
        int shift = FormShift(k->modifiers());
        if (keyCode == 0)
            return false;
        emit set->KeyUp(this, keyCode, shift);
        return keyCode == 0;
    }
    default: return false;
    }
}

bool ControlItem::SetContainer(QWidget* frame)
{
    if (mCtrl && frame) {
        // setParent moves a widget to the new parent's origin and hides it, so the position is
        // saved first and the control shown again afterwards.
        const QPoint at = mCtrl->pos();
        mCtrl->setParent(frame);
        mCtrl->move(at);
        mCtrl->show();
        mCtrl->raise();
    }
    return false;
}

// The control behind the text, state and tag methods. Buttons, labels, pictures and up-down
// controls give null, so Enabled and Visible report false for them and the setters do nothing.
QWidget* ControlItem::dataWidget() const
{
    if (txtBoxMul)
        return txtBoxMul;
    if (txtBox)
        return txtBox;
    if (cmbBox)
        return cmbBox;
    if (dtp)
        return dtp;
    if (chkBox)
        return chkBox;
    return nullptr;
}

QString ControlItem::Text() const
{
    if (txtBoxMul)
        return txtBoxMul->toPlainText();
    if (txtBox)
        return txtBox->text();
    if (cmbBox)
        return cmbBox->currentText();
    if (dtp)
        return FormDateText(dtp->dateTime());
    if (chkBox)
        return QString::number(CheckValue(chkBox));
    return {};
}

bool ControlItem::SetText(const QString& text)
{
    if (txtBoxMul) {
        txtBoxMul->setPlainText(text);
    } else if (txtBox) {
        txtBox->setText(text);
    } else if (cmbBox) {
        // A text that is an entry of the list chooses that entry.
        const int found = text.isEmpty() ? -1 : cmbBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An editable box keeps a text that is not in its list as typed text; a fixed list ends up
        // with no choice instead.
        if (cmbBox->isEditable()) {
            cmbBox->setCurrentIndex(found);
            if (found < 0)
                cmbBox->setEditText(text);
        } else {
            cmbBox->setCurrentIndex(cmbBox->findText(text, Qt::MatchExactly));
        }
    } else if (dtp) {
        const QDateTime value = ParseFormDate(text);
        // A text that is no date leaves the picker's value unchanged, and the result is still
        // true; only a check box can return false.
        if (value.isValid())
            dtp->setDateTime(value);
    } else if (chkBox) {
        return SetCheck(chkBox, CheckValueOf(text));
    }
    return true;
}

bool ControlItem::Enabled() const
{
    const QWidget* w = dataWidget();
    return w && w->isEnabled();
}

void ControlItem::SetEnabled(bool enabled)
{
    QWidget* w = dataWidget();
    if (!w)
        return;
    w->setEnabled(enabled);
    // A disabled single-line box takes the button colour as its background; multi-line boxes keep
    // theirs.
    if (txtBox && !txtBoxMul)
        SetBackColor(txtBox, enabled ? WindowBackground() : ButtonFace());
}

bool ControlItem::Visible() const
{
    const QWidget* w = dataWidget();
    // isHidden looks at the control's own flag, so a control counts as visible even while its
    // window or page is not shown.
    return w && !w->isHidden();
}

void ControlItem::SetVisible(bool visible)
{
    QWidget* w = dataWidget();
    if (!w)
        return;
    w->setVisible(visible);
    if (txtBox && !txtBoxMul)
        SetBackColor(txtBox, visible ? WindowBackground() : ButtonFace());
}

QVariant ControlItem::Value() const
{
    if (txtBoxMul)
        return txtBoxMul->toPlainText();
    if (txtBox)
        return txtBox->text();
    if (dtp)
        return dtp->dateTime();
    if (chkBox)
        return CheckValue(chkBox);
    // Combo boxes end here as well, with an invalid QVariant; their content is read through Text.
    return {};
}

bool ControlItem::SetValue(const QVariant& value)
{
    if (txtBoxMul) {
        txtBoxMul->setPlainText(value.toString());
    } else if (txtBox) {
        txtBox->setText(value.toString());
    } else if (dtp) {
        QDateTime dt = value.toDateTime();
        // Texts that QVariant cannot convert, such as "2024/3/5", get a second try with the form's
        // own parser.
        if (!dt.isValid())
            dt = ParseFormDate(value.toString());
        if (dt.isValid())
            dtp->setDateTime(dt);
    } else if (chkBox) {
        bool ok = false;
        const int v = value.toInt(&ok);
        // Stricter than SetText: the text "1.5" is no integer and fails here, while SetText rounds
        // it to 2.
        return ok && SetCheck(chkBox, v);
    }
    return true;
}

QVariant ControlItem::Tag() const
{
    const QWidget* w = dataWidget();
    return w ? w->property("Tag") : QVariant();
}

void ControlItem::SetTag(const QVariant& tag)
{
    // Stored as text, so a number set as the tag is read back as a string.
    if (QWidget* w = dataWidget())
        w->setProperty("Tag", tag.toString());
}

void ControlItem::SetFocus()
{
    if (txtBoxMul)
        txtBoxMul->setFocus(Qt::OtherFocusReason);
    else if (txtBox)
        txtBox->setFocus(Qt::OtherFocusReason);
    else if (cmbBox)
        cmbBox->setFocus(Qt::OtherFocusReason);
}

void ControlItem::MoveStep(int twips)
{
    if (!mCtrl)
        return;
    // The position in twips is kept as a property and the pixels are derived from it, so repeated
    // steps do not add up rounding errors. A positive step moves down; x stays untouched.
    QRect rect = mCtrl->property(kTwipsRect).toRect();
    rect.translate(0, twips);
    mCtrl->setProperty(kTwipsRect, rect);
    mCtrl->move(mCtrl->x(), grid::TwipsToPixels(rect.top()));
}

void ControlItem::takeCalendarClicks()
{
    // Looked for, not asked of the picker, which would make it.
    auto* calendar = dtp->findChild<QCalendarWidget*>();
    // Called repeatedly as the picker gains children; without this test one calendar would be
    // connected several times and each click reported more than once.
    if (!calendar || calendar == mCalendar)
        return;
    mCalendar = calendar;
    connect(calendar, &QCalendarWidget::clicked, this, [this] {
        if (mParent)
            emit mParent->Click(this);
    });
}

void ControlItem::Detach()
{
    if (mCtrl) {
        // The handlers made in connectEvents hold the set's pointer directly, so clearing mParent
        // alone would not stop them from using it.
        QObject::disconnect(mCtrl, nullptr, this, nullptr);
        mCtrl->removeEventFilter(this);
        if (cmbBox && cmbBox->lineEdit())
            cmbBox->lineEdit()->removeEventFilter(this);
        if (mCalendar)
            QObject::disconnect(mCalendar, nullptr, this, nullptr);
        mCalendar = nullptr;
        if (updDown)
            QObject::disconnect(updDown, nullptr, this, nullptr);
    }
    mParent = nullptr;
}

}  // namespace forms
