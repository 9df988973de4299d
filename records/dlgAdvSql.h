#pragma once
// The advanced query window: condition controls built from the query columns
// of a grid type; OK turns the values into one condition (mstrSqlCont, with
// its values in mSqlParams) that the caller adds to its own query.

#include <QDialog>
#include <QString>
#include <QVariantList>

#include <memory>

class QCheckBox;
class QFrame;
class QToolBar;

namespace db {
class Recordset;
}
namespace forms {
class ControlItem;
class ControlItems;
}

namespace records {

class dlgAdvSql : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)
    Q_PROPERTY(QString mstrSqlCont MEMBER mstrSqlCont)
    Q_PROPERTY(QVariantList mSqlParams MEMBER mSqlParams)

public:
    explicit dlgAdvSql(QWidget* parent = nullptr);
    ~dlgAdvSql() override;

    // The record set gives only the types of the caller's fields.
    void InitRs(int lngGridType, const db::Recordset* rs, const QString& strTableGroup);
    // For callers by name: `table` names the caller's table; empty, the grid
    // type's own table is taken.
    Q_INVOKABLE void Init(int lngGridType, const QVariant& table, const QString& strTableGroup);
    Q_INVOKABLE void InitEx(int lngGridType, const QString& tableName, const QString& strTableGroup);
    // The alias of the record table in the caller's query ("M"): fields are
    // written as M.Field.
    Q_INVOKABLE void SetFieldAlias(const QString& alias) { mAlias = alias; }

    void ProcOK();
    void ProcCancel();
    // Toolbar "设置": the query fields of the grid type.
    void ProcSet();
    // Toolbar "设计": the grid type's layout in the layout designer.
    void ProcDesign();

    int mRet = 2;
    QString mstrSqlCont;
    QVariantList mSqlParams;

    forms::ControlItems* Items() const { return mCtrlItems.get(); }
    QCheckBox* chkSelType = nullptr;
    QToolBar* tbrTop = nullptr;
    QFrame* frameParent = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void InitDynamicControl();
    void RebuildControls();
    void OnGotFocus(forms::ControlItem* item);
    void OnClick(forms::ControlItem* item);
    bool IsNumericField(const QString& name) const;

    int mlngGridType = 0;
    QString mstrTableGroup;
    QString mAlias;
    std::unique_ptr<db::Recordset> mRs;
    std::unique_ptr<forms::ControlItems> mCtrlItems;
    bool mbLoaded = false;
    bool mbReady = false;
};

}  // namespace records
