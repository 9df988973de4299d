#pragma once
// The pop-up cell editor: a small modal window under a grid cell that gives
// back one value for the cell. Modes: 0 a free text, 1 a choice from a
// comma-separated list, 2 a compact goods catalogue (group tree, goods of the
// group, stock per warehouse and price list of the chosen goods), 3 a choice
// among numbered entries ("5 红色,蓝色"). After it hides, the caller reads
// ModalResult (1 confirmed, 2 cancelled) and ResultText.

#include "grids/PopCodeList.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QResizeEvent>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace grid {
class Grid;
}

namespace forms {

class popParms : public QDialog, public PopEditorWindow {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult)
    Q_PROPERTY(QString ResultText READ ResultText)

public:
    explicit popParms(QWidget* parent = nullptr);
    ~popParms() override;

    // Sets the window up for a mode with a title and, in modes 0, 1 and 3, the initial text.
    Q_INVOKABLE void Init(const QString& title, const QString& result, int type);
    void Init(const QString& title, const QString& result, int type, db::Connection* conn) override;

    QDialog& Window() override { return *this; }
    int ModalResult() const override { return mModalResult; }
    QString ResultText() const override { return mResultText; }

    // The parts, for the window's tests and callers.
    QTreeWidget* GroupTree() const { return mTree; }
    grid::Grid* GoodsGrid() const { return mGoods; }
    grid::Grid* PropGrid(int index) const { return mProp[index]; }
    QTabWidget* PropTabs() const { return mTabs; }
    QListWidget* List() const { return mList; }
    QLineEdit* TextBox() const { return mText; }
    QCheckBox* ShowPropBox() const { return mChkShowProp; }
    QCheckBox* ShowStockBox() const { return mChkShowCK; }
    QSplitter* RightPane() const { return mRight; }
    // The toolbar button of a key ("Null", "Find", "OK", "Close"), ignoring case.
    QToolButton* ToolButton(const QString& key) const;
    int CurrentGroup() const { return mCurGroup; }
    int CurrentTab() const { return mCurTab; }
    // The height of the property row, in twips.
    int PropRowHeight() const;

    // Lists the goods of the current group; false when nothing was loaded.
    bool LoadMtlByGroup();
    // Shows the chosen goods' stock per warehouse (tab 0) or price list (tab 1).
    void LoadProp(int tab, const QString& goodsCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildParts();
    void loadOptions();
    void saveOptions();
    void onToolButton(const QString& key);
    // Enter: true when the choice was taken.
    bool confirm();
    void finish(int result);
    void applyPropRow();
    void loadGroupChildren(QTreeWidgetItem* node);
    void onGroupClicked(QTreeWidgetItem* node);
    void onGoodsRowChanged();
    void onTabChanged(int tab);

    int mModalResult = 0;
    QString mResultText;
    int mMode = -1;
    int mGridType = 0;
    QString mGoodsTable;
    int mCurGroup = 0;
    int mCurTab = 0;
    int mLastGoodsRow = -1;
    int mShowProp = 1;
    int mShowCK = 0;
    int mPropHeight = 1500;
    bool mClosing = false;

    QLabel* mTitle = nullptr;
    QToolBar* mToolBar = nullptr;
    QCheckBox* mChkShowProp = nullptr;
    QCheckBox* mChkShowCK = nullptr;
    QToolButton* mCmdExit = nullptr;
    QStackedWidget* mPages = nullptr;
    QSplitter* mMain = nullptr;
    QSplitter* mRight = nullptr;
    QTreeWidget* mTree = nullptr;
    grid::Grid* mGoods = nullptr;
    QTabWidget* mTabs = nullptr;
    grid::Grid* mProp[2] = {nullptr, nullptr};
    QListWidget* mList = nullptr;
    QLineEdit* mText = nullptr;
};

}  // namespace forms
