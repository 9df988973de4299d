#pragma once
// The year and month box: asks for a year and a month, both required, hands
// them back as text and keeps its window place between uses.

#include <QCloseEvent>
#include <QDialog>
#include <QShowEvent>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class dlgInputDate : public QDialog {
    Q_OBJECT

public:
    explicit dlgInputDate(QWidget* parent = nullptr);
    ~dlgInputDate() override;

    QLineEdit* txtYear;
    QSpinBox* UpDownYear;  // its value steps the year box by one
    QComboBox* cmbPeriod;  // the month, "1" to "12" or typed
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // 1 after OK, 2 after Cancel or closing.
    int Modal = 2;
    // The chosen year and month, each written as a number; the current ones until OK.
    QString mlngYear;
    QString mlngMonth;

    // Call before every show.
    void Init();
    // The caption of the next load (when not empty).
    void SetCaption(const QString& caption);

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    void Unload();

    QString mCaption;
    bool mLoaded = false;
};
