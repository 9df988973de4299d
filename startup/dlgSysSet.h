#pragma once
// The system options window: machine settings and account-set options of
// the open account set, in pages chosen from a tree.

#include <QCloseEvent>
#include <QDialog>
#include <QIcon>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QColor;
namespace grid {
class Grid;
}

class dlgSysSet : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ModalResult MEMBER ModalResult)
public:
    explicit dlgSysSet(QWidget* parent = nullptr);

    // Sets the page key to open with (stored as "SysKey"); empty takes the stored one.
    Q_INVOKABLE void Init(const QString& strKey);
    Q_INVOKABLE void SetParm(bool bShowNav, const QString& strKey);

    void InitSetting();
    void SaveSysSetting();
    void SaveParmSetting();
    // False (told) when a typed number is refused; nothing is saved then.
    bool Apply();
    bool numbersTyped();

    // The page a tree key names (number before "K" minus one), -1 for none.
    static int PageOfKey(const QString& key);
    // The page shown, for tests.
    int CurrentPage() const;

    int ModalResult = 2;
    QString mstrCurSysKey;
    bool IsChangeColor = false;
    bool IsChangeGrid = false;
    bool IsChangeShow = false;
    bool IsChangeCmbList = false;

    QTreeWidget* treeNavigate = nullptr;
    QLabel* lblCaption = nullptr;
    QStackedWidget* TabMain = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    // Bill and stock page.
    QCheckBox* chkNeedAudit = nullptr;
    QCheckBox* chkAllowSameMakeOrder = nullptr;
    QCheckBox* chkOnlySeeMe = nullptr;
    QCheckBox* chkYYCheck = nullptr;
    QCheckBox* chkDelState = nullptr;
    QCheckBox* chkPrintOne = nullptr;
    QCheckBox* chkAllowZeroKC = nullptr;
    QCheckBox* chkAllowFKCJZ = nullptr;
    QCheckBox* chkAutoCKTip[2] = {nullptr, nullptr};
    QCheckBox* chkTHAutoCalcDD = nullptr;
    QCheckBox* chkAutoBuildLLD = nullptr;
    QCheckBox* chkPrintExec = nullptr;
    QLineEdit* txtAmountDecimalLen = nullptr;
    QLineEdit* txtMoneyDecimalLen = nullptr;
    QRadioButton* optPriceCalc[3] = {nullptr, nullptr, nullptr};
    QLineEdit* txtCess = nullptr;
    QComboBox* cmbBarCodeMode = nullptr;
    // Consumption settings.
    QComboBox* cmbCK = nullptr;
    QComboBox* cmbDept = nullptr;
    QComboBox* cmbDftPriceType = nullptr;

    // Operation page.
    QRadioButton* optEnter[4] = {nullptr, nullptr, nullptr, nullptr};
    QCheckBox* chkAllowAppend = nullptr;
    QCheckBox* chkShowRemind = nullptr;
    QCheckBox* chkRemindMinutes = nullptr;
    QLineEdit* txtRemindMinutes = nullptr;
    QCheckBox* chkShowSysIcon = nullptr;
    QCheckBox* chkAutoLog = nullptr;
    QLineEdit* txtZDDays = nullptr;
    QCheckBox* chkUseZRDaysLY = nullptr;
    QLineEdit* txtWHDays = nullptr;
    QCheckBox* chkUseZRDaysWH = nullptr;

    // File page: the default folders of this computer (each row's data is
    // the machine setting it edits), the file-server share and, in a frame
    // that stays hidden, the picture storage.
    grid::Grid* grdFilePath = nullptr;
    QCheckBox* chkUseServerShare = nullptr;
    QLineEdit* txtServerSharePath = nullptr;
    QCheckBox* chkFileSaveDB = nullptr;
    QWidget* FrameFTP = nullptr;
    QRadioButton* optImgSaveMode[2] = {nullptr, nullptr};
    QLineEdit* txtServerFTP = nullptr;
    QLineEdit* txtServerHttp = nullptr;
    QLineEdit* txtFtpUser = nullptr;
    QLineEdit* txtFtpPwd = nullptr;
    QComboBox* cmbImgPath = nullptr;
    // The folder browser for a row's folder; a new folder is stored at once.
    void chooseFolder(int row);

    // Colour page.
    grid::Grid* grdColor = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QPushButton* cmdSetBackColor = nullptr;
    QPushButton* cmdResetColor = nullptr;

    // Version and connection page.
    QRadioButton* optVersion[2] = {nullptr, nullptr};
    QWidget* frameConnect = nullptr;
    QLineEdit* txtServer = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPwd = nullptr;
    QLineEdit* txtDBName = nullptr;
    QPushButton* cmdTest = nullptr;
    QLineEdit* txtSoftVerDB = nullptr;
    QLineEdit* txtSoftVerPath = nullptr;

    // Printer page (the front-desk editions 21 and 22 only).
    QComboBox* cmbPrint[2] = {nullptr, nullptr};
    QCheckBox* chkPrintAfter = nullptr;
    QWidget* framePrintGroups = nullptr;
    QCheckBox* chkPrintByType = nullptr;
    grid::Grid* grdPrint = nullptr;
    // Whether this edition has the printer page.
    static bool HasPrinterPage();

    void SaveDBSetting();
    void TestConnection();
    void pickBackColor();

    // Fills a drop-down list by its code; set by the program, empty in tests.
    static inline std::function<void(QComboBox*, const QString&)> loadCmbList;
    // The outline-level colours of the grids, kept by the grids: fill the
    // colour grid, let the user pick a cell's colour (false on cancel), write
    // the grid's colours (false when that failed), reset to the defaults, and
    // take a new general background colour.
    struct ColourHooks {
        std::function<void(grid::Grid&)> fill;
        std::function<bool(grid::Grid&, int row, int col)> pick;
        std::function<bool(grid::Grid&)> save;
        std::function<void(grid::Grid&)> reset;
        std::function<void(const QColor&)> setBackColor;
    };
    static inline ColourHooks colourHooks;
    // The installed printers, kept by the printing module: fill a combo box
    // (the default one chosen), the "|"-separated list for a grid column, and
    // the desktop's default printer.
    struct PrinterHooks {
        std::function<void(QComboBox*)> loadCmbPrint;
        std::function<QString()> cmbListString;
        std::function<QString()> defaultPrinter;
    };
    static inline PrinterHooks printerHooks;

    void setVisible(bool visible) override;

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool formLoad();
    void nodeClicked(QTreeWidgetItem* node);
    QWidget* buildBillPage();
    QWidget* buildConsumePage();
    QWidget* buildColourPage();
    QWidget* buildFilePage();
    void fillFilePage();
    QWidget* buildOperationPage();
    QWidget* buildVersionPage();
    void fillVersionPage();
    QWidget* buildPrinterPage();
    void fillPrinterPage();
    void savePrinterPage();
    void showReminders();
    // The tree's pictures: 0 for every node, 1 for a chosen page.
    QIcon nodePicture(int index) const;
    bool mLoaded = false;
};
