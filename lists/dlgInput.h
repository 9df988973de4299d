#pragma once
// The small modal box through which windows ask for one answer: a line of
// text, a password, a number, a choice from a list, a field of a grid with a
// new value for it, or a set of checked rows. The mode (0, 2 to 20) sets the
// caption, the prompt and which controls show and what they hold. The box
// checks and writes nothing: the caller reads mRet and then the controls.
//
// Calling order: (SetGridType), Init, the caller's own filling of the field
// box or the list (modes 3, 7, 9) and RegLoadCmbField, a modal show, mRet,
// reading the controls, then Unload (or deleting the box).
//
// OK (or a double-click on a list row) sets mRet to 1, remembers the chosen
// field under the box's name, the field box's name and the grid type, and
// hides the box. Cancel and the close button set mRet to 2 and unload it.
// Each mode keeps its own window place.

#include <optional>
#include <QDialog>
#include <QKeyEvent>
#include <QString>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class dlgInput : public QDialog {
    Q_OBJECT

public:
    explicit dlgInput(QWidget* parent = nullptr);
    ~dlgInput() override;

    QLabel* lblInput;
    QComboBox* cmbField;  // a field to choose, a user, or a font style
    QComboBox* cmbEdit;   // a value, a list entry or a font size
    QLineEdit* txtEdit;   // text, a number or a password
    QListWidget* lstBox;  // rows to check or pick (text, item value, check mark)
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // 1 after OK, 2 after Cancel or closing.
    int mRet = 2;

    // Sets the box up for the mode. mode 12 takes the grid (a QWidget) as
    // message, modes 3, 7 and 9 read the grid type from it. False when the
    // set-up fails (a list that cannot be read, no review opinion to choose,
    // no grid for mode 12); the box is then not to be shown.
    bool Init(int mode, const QVariant& message = {}, const QString& tableName = {});
    void SetMsg(const QString& text);
    // Modes 15, 19 and 20 read the grid type: set it before Init.
    void SetGridType(int gridType);
    // Selects the field chosen last time for this grid type.
    void RegLoadCmbField();
    // Saves the window place of the mode and hides the box.
    void Unload();

    int Mode() const { return mMode; }
    int GridType() const { return mGridType; }
    QString Message() const { return mMessage; }
    // The field box's text up to its first "|".
    QString FieldKey() const;
    // Name of the machine setting that remembers the field choice.
    QString FieldSettingName() const;

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool LoadEx(int mode, const QVariant& message);
    void ListLayout();
    void LoadUsers();
    bool LoadKeyedFields(bool ordered);
    void OnFieldClick();
    void Place(QWidget* w, int left, int top, int width, int height = -1);

    int mMode = 0;
    QString mMessage;
    QString mTableName;
    int mGridType = 0;
    bool mLoaded = false;
};

// The review opinion typed into the opinion box (mode 16) over the main
// window; nothing when the box was cancelled.
std::optional<QString> AskReviewOpinion();
