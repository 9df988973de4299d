#pragma once
// The input controls a window makes at run time from layout rows: one control
// per label, field and companion button, placed in a container frame (twips,
// relative to the frame), found again by field code, and raising one set of
// events for all of them. Multi-line fields use the window's own remark boxes
// (multi-line text boxes named "txtRemark0" ... "txtRemark10").

#include "forms/ControlItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace forms {

class UpDown;

inline constexpr int kRemarkSlots = 11;

// The property that marks the small buttons standing after input fields
// ("..."), which skins style to fit a field's line.
inline constexpr char kFieldButton[] = "fieldButton";

// The name of a window's remark box of that index.
QString RemarkBoxName(int index);

class ControlItems : public QObject {
    Q_OBJECT

public:
    explicit ControlItems(QObject* parent = nullptr);
    ~ControlItems() override;

    QPointer<QWidget> mForm;
    int RowHeight = 0;  // twips, the step of MoveStep
    int ColWidth = 0;
    int SpaceColWidth = 0;
    int SpaceRowHeight = 0;
    int Rows = 0;
    QVariant ctrl;

    void SetForm(QWidget* frm, QWidget* frame);
    // Binds the window's remark boxes 0 .. count-1 to the slots and hides them.
    void SetRemarkTextBox(QWidget* frm, int count);
    // The box of a slot; nullptr for an unbound slot or an index outside 0..10.
    QPlainTextEdit* txtRemark(int index) const;
    QWidget* frameParent() const { return mFrame; }
    int RemarkCount() const { return mRemarkCount; }

    // Registers a control as an item keyed by its Key; nullptr when that key is taken.
    ControlItem* Add(QWidget* ctl, const QString& key, const QString& fieldName, int notNull = 0, int isMul = 0,
                     int dateType = 0);
    // The same for a label, into the label collection.
    ControlItem* AddEx(QWidget* ctl, const QString& key, const QString& fieldName);
    // Makes, places and registers a control of a kind (CtrlKind); nullptr when
    // none could be made (a multi-line field beyond the remark boxes bound).
    // Never fails to its caller.
    QWidget* AddCtrl(int ctrlType, const QString& code, const QString& caption, int left, int top, int width,
                     int height, int isMul = 0, int dataType = 0, int notNull = 0);

    // Removes every control of both collections from the window and empties the set.
    void Clear();
    // Removes the item's control from the window, then the item; false when there is none.
    bool RemoveCtrl(int position);
    bool RemoveCtrl(const QString& key);
    // The item at a 1-based position or under a key; nullptr when none.
    ControlItem* Item(int position) const;
    ControlItem* Item(const QString& key) const;
    bool IsExist(const QString& key) const;
    bool EnalbleAll(bool enable);
    bool LockAll(bool lock);
    // The window shows its record read-only: LockAll(true) was called, or the
    // window has the property ReadOnly set.
    bool IsReadOnly() const;
    // The first item (in order) whose field name matches, ignoring case; labels not searched.
    ControlItem* GetItem(const QString& fieldName) const;
    ControlItem* GetLableItem(const QString& fieldName) const;
    // The text box (remark box), combo box, date picker or check box of the
    // first item of that field; nullptr for other kinds or no item.
    QWidget* GetItemCtrl(const QString& fieldName) const;
    void ClearText();
    void ClearCombox();
    // ControlItem::CheckTyped over the items in order; false at the first refused one.
    bool CheckTyped();

    QLabel* AddLable(const QString& code, const QString& caption, int left, int top, int width, int height);
    // The width in pixels that a label made by AddLable needs to show the
    // widest of the captions whole; 0 for none.
    int LabelWidthToShow(const QStringList& captions) const;
    // The width in pixels that a button made by AddCommandButton needs to
    // show the caption whole; 0 without a window.
    int ButtonWidthToShow(const QString& caption) const;
    QLineEdit* AddTextBox(const QString& name, int left, int top, int width, int height);
    QPushButton* AddCommandButton(const QString& name, const QString& caption, int left, int top, int width,
                                  int height);
    UpDown* AddUpDown(const QString& name, int left, int top, int width, int height);
    QComboBox* AddComboBox(const QString& name, int left, int top, int width);
    QCheckBox* AddCheckBox(const QString& name, const QString& caption, int left, int top, int width);
    QDateTimeEdit* AddDTP(const QString& name, int left, int top, int width, int height, int dataType);

    bool SetContainer(QWidget* frame);
    // Widens a control of the frame so that the text shows whole: the
    // controls standing right of it move right by as much, and those reaching
    // over its right edge grow with it, so the layout's columns stay lined
    // up. False when it was wide enough already.
    bool WidenToShow(QWidget* control, const QString& text);
    // Moves every item and label down by RowHeight * step twips.
    bool MoveStep(int step);
    int Count() const { return static_cast<int>(mItems.size()); }
    // Takes the item out of the set; its control stays.
    bool Remove(int position);
    bool Remove(const QString& key);

    // Iteration over the items in insertion order.
    auto begin() const { return mItems.cbegin(); }
    auto end() const { return mItems.cend(); }
    const std::vector<std::unique_ptr<ControlItem>>& Labels() const { return mLabels; }

    // While a refused Validate puts the focus back, the field left meanwhile
    // raises no Validate or LostFocus of its own.
    bool RestoringFocus() const { return mRestoringFocus; }
    void SetRestoringFocus(bool on) { mRestoringFocus = on; }

    // Raised by the items. Arguments passed by reference reach the control.
signals:
    void Change(forms::ControlItem* ctrlItem);
    void Validate(forms::ControlItem* ctrlItem, bool& cancel);
    void Click(forms::ControlItem* ctrlItem);
    void GotFocus(forms::ControlItem* ctrlItem);
    void LostFocus(forms::ControlItem* ctrlItem);
    void KeyDown(forms::ControlItem* ctrlItem, int& keyCode, int& shift);
    void KeyUp(forms::ControlItem* ctrlItem, int& keyCode, int& shift);
    void KeyPress(forms::ControlItem* ctrlItem, int& keyAscii);
    void UpClick(forms::ControlItem* ctrlItem);
    void DownClick(forms::ControlItem* ctrlItem);

private:
    // The parent new controls get, and whether the window holds a control of that name.
    QWidget* host() const;
    bool NameTaken(const QString& name) const;
    void place(QWidget* w, int left, int top, int width, int height);
    void destroyControl(ControlItem* item);

    QPointer<QWidget> mFrame;
    QPointer<QPlainTextEdit> mRemark[kRemarkSlots];
    int mRemarkCount = 0;
    bool mRestoringFocus = false;
    bool mLocked = false;
    std::vector<std::unique_ptr<ControlItem>> mItems;
    std::vector<std::unique_ptr<ControlItem>> mLabels;
};

}  // namespace forms
