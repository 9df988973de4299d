#pragma once
// The window of the tool program (shop-tools): six pages, one per look-up
// command of the main window's 工具 menu, opened on the page the command
// names: 1 邮政编码查询, 2 手机号码查询, 3 万年历, 4 IP查询, 5 身份证查询,
// 6 计算器 (when the desktop has no calculator of its own).

#include <QWidget>

class QCalendarWidget;
class QHostInfo;
class QLabel;
class QLineEdit;
class QTabWidget;

class frmTools : public QWidget {
    Q_OBJECT
public:
    enum Page { Postcode = 1, Mobile, Calendar, Address, IdCard, Calculator };
    explicit frmTools(int page, QWidget* parent = nullptr);

    void LookUpPostcode();
    void LookUpMobile();
    void LookUpAddress();
    void LookUpIdCard();
    void Calculate();

    QTabWidget* tabs = nullptr;
    QLineEdit* txtPostcode = nullptr;
    QLabel* lblPostcode = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLabel* lblMobile = nullptr;
    QCalendarWidget* calendar = nullptr;
    QLabel* lblDay = nullptr;
    QLabel* lblLocal = nullptr;
    QLineEdit* txtHost = nullptr;
    QLabel* lblHost = nullptr;
    QLineEdit* txtIdCard = nullptr;
    QLabel* lblIdCard = nullptr;
    QLineEdit* txtExpression = nullptr;
    QLabel* lblResult = nullptr;

private:
    QWidget* postcodePage();
    QWidget* mobilePage();
    QWidget* calendarPage();
    QWidget* addressPage();
    QWidget* idCardPage();
    QWidget* calculatorPage();
    void showDay();
    void hostFound(const QHostInfo& info);
};
