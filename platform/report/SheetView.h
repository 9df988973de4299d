#pragma once
// The design view of a template: the sheet's cells in a table with their
// merges, fonts, alignment and lines; texts are edited in place.

#include "platform/report/Sheet.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace report {

class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void SetSheet(Sheet* sheet);
    Sheet* sheet() const { return mSheet; }
    void Reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void edited();

private:
    Sheet* mSheet = nullptr;
};

class SheetView : public QTableView {
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);
    void SetSheet(Sheet* sheet);
    Sheet* sheet() const { return mModel->sheet(); }
    // Shows the sheet again after a change of its shape, merges or widths.
    void Refresh();
    // The selected cells, rows and columns from 1 (the current cell when nothing is selected).
    Range Selection() const;
    int CurrentRow() const { return currentIndex().row() + 1; }
    bool Modified() const { return mModified; }
    void SetModified(bool on) { mModified = on; }
    // Marks the sheet changed and repaints it.
    void Changed();

signals:
    void selectionChangedEx();

protected:
    // Pictures and charts over the cells.
    void paintEvent(QPaintEvent* event) override;

private:
    SheetModel* mModel;
    bool mModified = false;
};

}  // namespace report
