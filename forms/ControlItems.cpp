/*
 * Builds a window's input controls at run time and keeps a ControlItem for each registered one,
 * fields in one list and labels in another. AddCtrl is the main path: it picks a factory by kind,
 * the factory names and places the widget, and Add or AddEx wraps it and files the item. SetForm
 * has to run first, because the factories give nullptr without a host, and SetRemarkTextBox has to
 * bind the remark boxes before a multi-line field can be made. Layout comes in twips and is kept
 * on each placed widget next to its pixel geometry. On removal the widget is taken out before its
 * item, and both are deleted later by the event loop.
 */
#include "forms/ControlItems.h"

#include "forms/FormUtil.h"

#include "forms/UpDown.h"
#include "platform/grid/Units.h"
#include "foundation/TypedDate.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QTime>
#include <QWidget>

#include <utility>

namespace forms {

namespace {

int Px(int twips) { return grid::TwipsToPixels(twips); }

// Compares without regard to case and gives the first match in insertion order. The pointer stays
// owned by the list.
template <class List>
ControlItem* FindByField(const List& list, const QString& fieldName)
{
    const QString wanted = fieldName.toLower();
    for (const auto& item : list)
        if (item->FieldName.toLower() == wanted)
            return item.get();
    return nullptr;
}

// Unlike FindByField this compares the case too. The result is a 0-based index, while the public
// positions start at 1, so callers convert.
template <class List>
int IndexOfKey(const List& list, const QString& key)
{
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i]->Key == key)
            return i;
    return -1;
}

// Takes the item out of its set; it goes once its events have run.
void Release(std::unique_ptr<ControlItem>& item)
{
    // After Detach the item passes nothing more on to the set. release() leaves the unique_ptr
    // empty, so erasing the slot deletes nothing, and deleteLater keeps the item alive while a
    // handler raised by that same item may still be running.
    item->Detach();
    item.release()->deleteLater();
}

}  // namespace

QString RemarkBoxName(int index)
{
    return QStringLiteral("txtRemark%1").arg(index);
}

ControlItems::ControlItems(QObject* parent) : QObject(parent) {}

ControlItems::~ControlItems()
{
    // The items are deleted with the vectors right after this body, so they are cut off from the
    // set first. The widgets are not touched; they belong to their Qt parents.
    for (auto& item : mItems)
        item->Detach();
    for (auto& item : mLabels)
        item->Detach();
}

void ControlItems::SetForm(QWidget* frm, QWidget* frame)
{
    // Both are held as QPointer and turn null when the widget is deleted. Controls made earlier
    // are not moved to the new frame.
    mForm = frm;
    mFrame = frame;
}

void ControlItems::SetRemarkTextBox(QWidget* frm, int count)
{
    if (!frm)
        return;
    for (int i = 0; i < count && i < kRemarkSlots; ++i) {
        auto* box = frm->findChild<QPlainTextEdit*>(RemarkBoxName(i));
        // A box that is not found leaves its slot null, and AddCtrl hands boxes out in slot order
        // up to the first null one. With txtRemark0 and txtRemark2 but no txtRemark1, a single
        // multi-line field gets a box.
        mRemark[i] = box;
        if (box)
            box->hide();
    }
}

QPlainTextEdit* ControlItems::txtRemark(int index) const
{
    if (index < 0 || index >= kRemarkSlots)
        return nullptr;
    return mRemark[index];
}

QWidget* ControlItems::host() const
{
    // The frame comes before the form because layout positions are relative to it; without a frame
    // the form itself takes the controls.
    if (mFrame)
        return mFrame;
    return mForm;
}

bool ControlItems::NameTaken(const QString& name) const
{
    // The search covers the whole window, not just this set, so a control built into the form
    // blocks a name as well. Without a window no name counts as taken.
    QWidget* window = mForm ? mForm.data() : (mFrame ? mFrame->window() : nullptr);
    if (!window)
        return false;
    if (window->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return true;
    const auto children = window->findChildren<QWidget*>();
    for (const QWidget* w : children)
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ControlItems::place(QWidget* w, int left, int top, int width, int height)
{
    // The exact twips are stored because the pixel geometry below is rounded.
    w->setProperty(kTwipsRect, QRect(left, top, width, height));
    // Edges are rounded, not sizes, so that controls meeting in twips meet in pixels.
    const int x = Px(left), y = Px(top);
    // A control spanning 0 to 1000 twips and its neighbour starting at 1000 both put the shared
    // edge at Px(1000), so neither a gap nor an overlap appears. Rounding the width by itself
    // could be one pixel off.
    w->setGeometry(x, y, Px(left + width) - x, Px(top + height) - y);
}

// Example: a control at x 50, 100 pixels wide, whose text needs 130 gives extra 30 and edge 149. A
// control starting at 160 moves to 190, one spanning 20 to 300 grows by 30, and one ending at 100
// stays as it is.
bool ControlItems::WidenToShow(QWidget* control, const QString& text)
{
    // Only direct children of the frame qualify, since the geometries compared below must share
    // one coordinate system.
    if (!control || !mFrame || control->parentWidget() != mFrame)
        return false;
    const int extra = WidthToShow(control, text) - control->width();
    if (extra <= 0)
        return false;
    // QRect::right() is the last pixel inside the control, so a neighbour that touches it starts
    // at edge + 1 and counts as standing to the right.
    const int edge = control->geometry().right();
    for (QWidget* w : mFrame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        QRect r = w->geometry();
        if (w == control || (r.left() <= edge && r.right() >= edge))
            r.setWidth(r.width() + extra);
        else if (r.left() > edge)
            r.translate(extra, 0);
        else
            continue;
        w->setGeometry(r);
        // The stored twips must follow the new geometry, or a later reader of the property would
        // get the old layout.
        w->setProperty(kTwipsRect, QRect(grid::PixelsToTwips(r.left()), grid::PixelsToTwips(r.top()),
                                         grid::PixelsToTwips(r.width()), grid::PixelsToTwips(r.height())));
    }
    return true;
}

// The key argument is ignored; the item's own Key, as it stands after Init, decides whether it is
// a duplicate. IsMul is set ahead of Init because Init depends on it. A refused item is dropped,
// but its widget stays in the window.
ControlItem* ControlItems::Add(QWidget* ctl, const QString& /*key*/, const QString& fieldName, int notNull, int isMul,
                               int dateType)
{
    auto item = std::make_unique<ControlItem>();
    item->IsMul = isMul;
    item->Init(ctl, this);
    item->FieldName = fieldName;
    item->NotNull = notNull;
    item->DateType = dateType;
    if (IndexOfKey(mItems, item->Key) >= 0) {
        item->Detach();
        return nullptr;
    }
    mItems.push_back(std::move(item));
    return mItems.back().get();
}

// Keys are checked against the labels alone, so a label and its field can both be registered under
// the same code.
ControlItem* ControlItems::AddEx(QWidget* ctl, const QString& /*key*/, const QString& fieldName)
{
    auto item = std::make_unique<ControlItem>();
    item->Init(ctl, this);
    item->FieldName = fieldName;
    if (IndexOfKey(mLabels, item->Key) >= 0) {
        item->Detach();
        return nullptr;
    }
    mLabels.push_back(std::move(item));
    return mLabels.back().get();
}

QLabel* ControlItems::AddLable(const QString& code, const QString& caption, int left, int top, int width, int height)
{
    // With a frame named "fra" and the code "Tel" the label becomes "lblfraTel" while the field is
    // "fraTel". The prefix keeps NameTaken from refusing one because of the other.
    const QString name = QStringLiteral("lbl") + (mFrame ? mFrame->objectName() : QString()) + code;
    if (!host() || NameTaken(name))
        return nullptr;
    auto* label = new QLabel(caption, host());
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(label, left, top, width, height);
    label->show();
    return label;
}

int ControlItems::LabelWidthToShow(const QStringList& captions) const
{
    if (!host())
        return 0;
    // One label of the host, so that its font and style sheet are the ones the labels get.
    QLabel probe(host());
    // The style sheet can change the font, so the probe is polished before its metrics are read.
    probe.ensurePolished();
    const QFontMetrics metrics = probe.fontMetrics();
    int widest = 0;
    for (const QString& caption : captions)
        if (!caption.isEmpty())
            // A little room before the control that follows.
            widest = std::max(widest, metrics.horizontalAdvance(caption) + 4);
    return widest;
}

int ControlItems::ButtonWidthToShow(const QString& caption) const
{
    if (!host())
        return 0;
    // One button of the host, so that its font and style sheet are the ones the buttons get.
    QPushButton probe(caption, host());
    probe.setFocusPolicy(Qt::TabFocus);
    // The same property AddCommandButton sets, so that a skin's rule for field buttons applies to
    // the measurement too.
    probe.setProperty(kFieldButton, true);
    // The namespace is needed: inside the class the plain name would find this member and hide the
    // free function.
    return forms::ButtonWidthToShow(&probe, caption);
}

QLineEdit* ControlItems::AddTextBox(const QString& name, int left, int top, int width, int height)
{
    if (!host() || NameTaken(name))
        return nullptr;
    auto* box = new QLineEdit(host());
    box->setObjectName(name);
    place(box, left, top, width, height);
    box->show();
    return box;
}

QPushButton* ControlItems::AddCommandButton(const QString& name, const QString& caption, int left, int top,
                                            int width, int height)
{
    if (!host() || NameTaken(name))
        return nullptr;
    auto* button = new QPushButton(caption, host());
    button->setObjectName(name);
    // Reachable with Tab, but a mouse click does not pull the focus out of the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    // Skins keep such buttons within their field's line.
    button->setProperty(kFieldButton, true);
    place(button, left, top, width, height);
    button->show();
    return button;
}

UpDown* ControlItems::AddUpDown(const QString& name, int left, int top, int width, int height)
{
    if (!host() || NameTaken(name))
        return nullptr;
    auto* upDown = new UpDown(host());
    upDown->setObjectName(name);
    upDown->SetMax(10000);
    place(upDown, left, top, width, height);
    upDown->show();
    return upDown;
}

QComboBox* ControlItems::AddComboBox(const QString& name, int left, int top, int width)
{
    if (!host() || NameTaken(name))
        return nullptr;
    auto* box = new QComboBox(host());
    box->setObjectName(name);
    box->setEditable(true);  // takes free text
    // Text typed and confirmed with Enter stays in the edit line and is not added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCurrentIndex(-1);
    // The caller gives no height, so the style's own is used, turned into twips because place()
    // expects them.
    place(box, left, top, width, grid::PixelsToTwips(box->sizeHint().height()));
    box->show();
    return box;
}

QCheckBox* ControlItems::AddCheckBox(const QString& name, const QString& caption, int left, int top, int width)
{
    if (!host() || NameTaken(name))
        return nullptr;
    auto* box = new QCheckBox(caption, host());
    box->setObjectName(name);
    place(box, left, top, width, grid::PixelsToTwips(box->sizeHint().height()));
    box->show();
    return box;
}

QDateTimeEdit* ControlItems::AddDTP(const QString& name, int left, int top, int width, int height, int dataType)
{
    if (!host() || NameTaken(name))
        return nullptr;
    auto* picker = new QDateTimeEdit(host());
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setMinimumDate(QDate(1753, 1, 1));
    if (dataType == 1) {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        picker->setDateTime(QDateTime::currentDateTime());
    } else {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Starting at midnight means the value has no time of day, so FormDateText writes the date
        // alone.
        picker->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    }
    GuardTypedDate(picker);
    place(picker, left, top, width, height);
    picker->show();
    return picker;
}

QWidget* ControlItems::AddCtrl(int ctrlType, const QString& code, const QString& caption, int left, int top,
                               int width, int height, int isMul, int dataType, int notNull)
{
    // Fields use this bare name, while labels, buttons and up-downs add a prefix. A field and its
    // companion button can thus share a code, but two input fields with one code in the same frame
    // cannot.
    const QString base = (mFrame ? mFrame->objectName() : QString()) + code;
    QWidget* made = nullptr;
    switch (ctrlType) {
    case kCtrlLabel: made = AddLable(code, caption, left, top, width, height); break;
    case kCtrlTextBox:
        if (isMul == 0) {
            made = AddTextBox(base, left, top, width, height);
        } else {
            // The next of the window's remark boxes; with none left the field
            // gets no control, and neither does any later multi-line field.
            QPlainTextEdit* box = txtRemark(mRemarkCount);
            if (!box)
                return nullptr;
            ++mRemarkCount;
            // The box was found somewhere in the window, and place() works relative to the
            // container, so it has to move into the frame first. setParent hides a widget, which
            // is why show() follows.
            if (QWidget* frame = mFrame ? mFrame.data() : nullptr)
                box->setParent(frame);
            place(box, left, top, width, height);
            // A multi-line item takes its key from this tag, so it must be set before Add runs
            // below.
            box->setProperty("Tag", code);
            box->show();
            made = box;
        }
        break;
    case kCtrlComboBox: made = AddComboBox(base, left, top, width); break;
    case kCtrlDatePicker: made = AddDTP(base, left, top, width, height, dataType); break;
    case kCtrlCheckBox: made = AddCheckBox(base, caption, left, top, width); break;
    case kCtrlButton: made = AddCommandButton(QStringLiteral("cmd") + base, caption, left, top, width, height); break;
    case kCtrlUpDown: made = AddUpDown(QStringLiteral("upd") + base, left, top, width, height); break;
    // Pictures end up here as well: kCtrlPicture has no factory in this switch.
    default: return nullptr;
    }
    if (!made)
        return nullptr;
    made->raise();
    // Labels go to their own list, which keeps them out of field lookups, locking, clearing and
    // the typed check.
    if (ctrlType == kCtrlLabel)
        AddEx(made, code, code);
    else
        Add(made, code, code, notNull, isMul, dataType);
    return made;
}

void ControlItems::destroyControl(ControlItem* item)
{
    // Null when the widget has already been deleted along with its window; then there is nothing
    // left to take down.
    QWidget* w = item->mCtrl;
    if (!w || item->txtBoxMul)
        return;  // the window's remark boxes stay
    w->hide();
    // Leaving the window at once frees the object name, so a control of the same name can be made
    // before the deferred deletion has run.
    w->setParent(nullptr);
    w->deleteLater();
}

void ControlItems::Clear()
{
    // Widgets go first, because destroyControl still needs the items and Release empties the
    // pointers to them.
    for (auto& item : mItems)
        destroyControl(item.get());
    for (auto& item : mLabels)
        destroyControl(item.get());
    for (auto& item : mItems)
        Release(item);
    for (auto& item : mLabels)
        Release(item);
    mItems.clear();
    mLabels.clear();
}

bool ControlItems::RemoveCtrl(int position)
{
    ControlItem* item = Item(position);
    if (!item)
        return false;
    destroyControl(item);
    return Remove(position);
}

bool ControlItems::RemoveCtrl(const QString& key)
{
    ControlItem* item = Item(key);
    if (!item)
        return false;
    destroyControl(item);
    return Remove(key);
}

ControlItem* ControlItems::Item(int position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    return mItems[position - 1].get();
}

ControlItem* ControlItems::Item(const QString& key) const
{
    const int i = IndexOfKey(mItems, key);
    return i < 0 ? nullptr : mItems[i].get();
}

bool ControlItems::IsExist(const QString& key) const
{
    return IndexOfKey(mItems, key) >= 0;
}

// The false returned here, and by LockAll, SetContainer and MoveStep, is constant and says nothing
// about success.
bool ControlItems::EnalbleAll(bool enable)
{
    for (const auto& item : mItems)
        item->SetEnabled(enable);
    return false;
}

bool ControlItems::IsReadOnly() const
{
    // The form's property is read on each call, so changing it takes effect without LockAll.
    // Disabling the items through EnalbleAll does not count as read-only.
    return mLocked || (mForm && mForm->property("ReadOnly").toBool());
}

bool ControlItems::LockAll(bool lock)
{
    mLocked = lock;
    for (const auto& item : mItems) {
        if (item->txtBoxMul) {
            item->txtBoxMul->setReadOnly(lock);
        } else if (item->txtBox) {
            item->txtBox->setReadOnly(lock);
        } else if (item->cmbBox) {
            // QComboBox has no read-only mode of its own, so the lock is noted as a property and
            // the edit line is closed to typing.
            item->cmbBox->setProperty("Locked", lock);
            if (item->cmbBox->lineEdit())
                item->cmbBox->lineEdit()->setReadOnly(lock);
        } else if (item->dtp) {
            // Unlocking enables the control whatever its state was before the lock, since the
            // earlier state is not kept.
            item->dtp->setEnabled(!lock);
        } else if (item->chkBox) {
            item->chkBox->setEnabled(!lock);
        } else if (item->cmdButton) {
            item->cmdButton->setEnabled(!lock);
        }
    }
    return false;
}

ControlItem* ControlItems::GetItem(const QString& fieldName) const
{
    return FindByField(mItems, fieldName);
}

ControlItem* ControlItems::GetLableItem(const QString& fieldName) const
{
    return FindByField(mLabels, fieldName);
}

QWidget* ControlItems::GetItemCtrl(const QString& fieldName) const
{
    // A field and its companion button may carry the same field name, and the first one registered
    // wins. The field therefore has to be added before its button to be found here.
    const ControlItem* item = GetItem(fieldName);
    if (!item)
        return nullptr;
    if (item->txtBoxMul)
        return item->txtBoxMul;
    if (item->txtBox)
        return item->txtBox;
    if (item->cmbBox)
        return item->cmbBox;
    if (item->dtp)
        return item->dtp;
    if (item->chkBox)
        return item->chkBox;
    return nullptr;
}

void ControlItems::ClearText()
{
    for (const auto& item : mItems)
        if (item->ControlType == kCtrlTextBox || item->ControlType == kCtrlComboBox)
            item->SetText(QString());
}

void ControlItems::ClearCombox()
{
    for (const auto& item : mItems)
        if (item->ControlType == kCtrlComboBox)
            item->SetText(QString());
}

bool ControlItems::SetContainer(QWidget* frame)
{
    // Only the fields move; the labels stay in their container and mFrame keeps its value.
    for (const auto& item : mItems)
        item->SetContainer(frame);
    return false;
}

bool ControlItems::MoveStep(int step)
{
    // With RowHeight 300 a step of 2 moves everything down 600 twips, and a step of -1 moves it up
    // 300.
    const int twips = RowHeight * step;
    for (const auto& item : mItems)
        item->MoveStep(twips);
    for (const auto& item : mLabels)
        item->MoveStep(twips);
    return false;
}

bool ControlItems::Remove(int position)
{
    if (position < 1 || position > Count())
        return false;
    // Later items shift down by one position: after removing position 2 of 3, the former third
    // item is at 2.
    Release(mItems[position - 1]);
    mItems.erase(mItems.begin() + (position - 1));
    return true;
}

bool ControlItems::Remove(const QString& key)
{
    const int i = IndexOfKey(mItems, key);
    return i >= 0 && Remove(i + 1);
}

bool ControlItems::CheckTyped()
{
    // Stopping at the first refusal means one message at a time, with the focus left in the field
    // to be corrected.
    for (const auto& item : mItems)
        if (!item->CheckTyped())
            return false;
    return true;
}

}  // namespace forms
