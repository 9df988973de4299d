#pragma once
// A small modal dialog asking for a code and a name.

#include <QDialog>
#include <QShowEvent>
#include <QString>

class QLineEdit;
class QPushButton;

class dlgInputDB : public QDialog {
    Q_OBJECT
public:
    explicit dlgInputDB(QWidget* parent = nullptr);

    int Modal = 2;  // 1 OK, 2 cancelled
    QString mstrCode;
    QString mstrName;
    // The code must be one an account set can be named by; callers that ask
    // for other codes (a group's) turn the test off.
    bool CheckAccountSetCode = true;

    // Caption and presets; Modal becomes 2.
    void Init(const QString& caption, const QString& code, const QString& name);

    QLineEdit* txtCode = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void okClicked();
    bool mLoaded = false;
};
