#pragma once
// The related-bill picker: the earlier bills a bill being entered may refer
// to, narrowed by dates, maker and query fields, with the open lines of the
// current candidate. Chosen bills and lines go to the opening window through
// its methods InsertRelOrderInfo, InsertMtlByRelOrder and InsertFeeBySQD,
// called by name; the picker stays open until closed.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSplitter;
namespace grid {
class Grid;
}

namespace bills {

class dlgRelOrder : public QDialog {
    Q_OBJECT

public:
    explicit dlgRelOrder(QWidget* parent = nullptr);
    ~dlgRelOrder() override;

    Q_INVOKABLE void Init(const QString& sVender, const QString& sCustromer, int lngOrderType,
                          const QVariant& lngRelGridType, QObject* frmP);
    Q_INVOKABLE void InitEx(int lngOrderType, int lngRelOrderType, const QVariant& lngRelGridType, QObject* frmP);
    Q_INVOKABLE void InitRel(const QString& strTableRel, const QString& strDateCode, const QVariant& lngRelGridType,
                             QObject* frmP);
    Q_INVOKABLE void SetRelOrderType(int lngRelOrderType) { mlngRelOrderType = lngRelOrderType; }
    // The "..." button of query field `slot`: the vendor, customer or goods
    // picker, which hands its choice back through these two.
    void PickField(int slot);
    Q_INVOKABLE void SetControlText(const QString& sCode, const QString& sText, int lID = 0);
    Q_INVOKABLE void SetMtl(const QVariant& cMtl);

    // Runs the candidate query: with the query panel's conditions, or none.
    void LoadRelOrder(bool withPanel);
    void LoadProp();
    // Hand-overs.
    void ProcInsert();
    void ProcInsertRelOrder();
    void ProcInsertMtl();
    // Runs a context-menu command by id, as a click would.
    void RunCommand(int id);

    grid::Grid* Page() const { return grdPage; }
    grid::Grid* Prop() const { return grdProp; }
    int RelOrderType() const { return mlngRelOrderType; }
    QString DetailTable() const { return mstrTableDetail; }
    QString TableRel() const { return mstrTableRel; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    // Calls the opener's method by name; an opener without it gets nothing
    // and the procedure's failure goes to the error log (false).
    bool handOver(const char* proc, const char* method, const QVariantList& args);
    void buildUi();
    void loadQueryFields(int gridType);
    void showPopup(int menu);
    void showGridSet(grid::Grid* g, int gridType);
    int candidateType(int row) const;

    QPointer<QObject> mfrmParent;
    QString mstrVender;
    QString mstrCustomer;
    int mlngOrderType = 0;
    int mlngRelOrderType = 0;
    int mlngRelGridType = 0;
    QString mstrTableRel;
    QString mstrDateCode;
    QString mstrTableDetail;
    int mlngGridTypeDetail = 0;
    int mPickSlot = -1;  // the query field a picker fills

    QDateEdit* dtpStart = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QComboBox* cmbUserID = nullptr;
    QCheckBox* chkSqlLike = nullptr;
    QLabel* lblField[6] = {};
    QComboBox* cmbField[6] = {};
    QPushButton* cmdField[6] = {};
    QSplitter* elcMain = nullptr;
    grid::Grid* grdPage = nullptr;
    grid::Grid* grdProp = nullptr;
};

}  // namespace bills
