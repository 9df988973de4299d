#pragma once
// One input control made at run time and the field it is bound to. The item
// knows its control's kind, reads and writes it the same way whatever the
// kind, and passes the control's events on to its set (ControlItems).

#include <QDateTime>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QCalendarWidget;

#include <optional>

#include "platform/text/TypedNumber.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace forms {

class ControlItems;
class PictureBox;
class UpDown;

// Kinds of control (ControlItem::ControlType).
enum CtrlKind {
    kCtrlLabel = -1,
    kCtrlTextBox = 0,
    kCtrlComboBox = 1,
    kCtrlDatePicker = 2,
    kCtrlCheckBox = 3,
    kCtrlButton = 4,
    kCtrlPicture = 5,
    kCtrlUpDown = 6,
};

class ControlItem : public QObject {
    Q_OBJECT

public:
    QPointer<QWidget> mCtrl;
    // The control's name; for a multi-line field the remark box's tag (the field code).
    QString Key;
    // The field code the control is bound to.
    QString FieldName;
    int ControlType = kCtrlTextBox;
    // The combo box's list has been filled.
    bool IsLoadList = false;
    // The data type given when the control was made (1 = a number for a text
    // box, a date with time for a date picker).
    int DateType = 0;
    // 1 = the field must be filled.
    int NotNull = 0;
    // Non-zero: a multi-line field held in one of the window's remark boxes.
    int IsMul = 0;
    // The bounds of a number field where its host narrows them (a text box
    // with a rule takes numbers only, whatever its DateType).
    std::optional<numread::TypedRule> NumberRule;
    // The control's text as the record was loaded into it (or last saved
    // from it): what the user changed since differs from it.
    QString LoadedText;

    // Typed references; only the one of the control's kind is set.
    QPlainTextEdit* txtBoxMul = nullptr;
    QCheckBox* chkBox = nullptr;
    UpDown* updDown = nullptr;
    QComboBox* cmbBox = nullptr;
    QLineEdit* txtBox = nullptr;
    QDateTimeEdit* dtp = nullptr;
    QLabel* Label = nullptr;  // left empty: a label is known by its kind
    QPushButton* cmdButton = nullptr;
    PictureBox* picBox = nullptr;

    // Wraps the control for the set; the kind and typed reference follow the
    // control's class. Set IsMul before.
    void Init(QWidget* ctl, ControlItems* parnt);
    // Moves the control into the frame, in front.
    bool SetContainer(QWidget* frame);

    QString Text() const;
    // False when the control refuses the text (a check value other than 0, 1, 2).
    bool SetText(const QString& text);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    QVariant Value() const;
    bool SetValue(const QVariant& value);
    QVariant Tag() const;
    void SetTag(const QVariant& tag);
    void SetFocus();
    // Moves the control down by that many twips (up when negative).
    void MoveStep(int twips);

    // Whether the typed text can be taken: a number field holds a number, a
    // date picker a real date. Otherwise tells why, puts the focus there and
    // gives false; the text stays for correcting.
    bool CheckTyped();

    // A text box's text when it last took the focus.
    QString TextOnEntry() const { return mTextOnEntry; }

    // The set the item belongs to.
    ControlItems* Parent() const { return mParent; }
    // Stops passing the control's events on (the item is leaving its set).
    void Detach();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectEvents();
    // The control whose Text, Enabled, ... the item serves; nullptr for labels and others.
    QWidget* dataWidget() const;

    // Reads a number field's typed text as it is left; false (told, the text
    // it had on entry restored) when the text is no number within its rule.
    bool acceptTypedNumber();
    // A text box that takes numbers only.
    bool isNumberBox() const;
    // A date picker left with an impossible date is told and shows its last date again.
    void acceptTypedDate();

    // A date picker's calendar clicks are passed on once it has made its calendar.
    void takeCalendarClicks();

    ControlItems* mParent = nullptr;
    QString mTextOnEntry;  // a text box's text when it got the focus
    QPointer<QCalendarWidget> mCalendar;  // the calendar whose clicks are passed on
};

// The dynamic property that keeps a control's place and size in twips,
// relative to its container.
inline constexpr char kTwipsRect[] = "TwipsRect";

// Date texts of the forms: "yyyy-MM-dd", with " HH:mm:ss" when the value has
// a time of day. Reading accepts "-" or "/" and an optional time.
QString FormDateText(const QDateTime& value);
QDateTime ParseFormDate(const QString& text);

}  // namespace forms
