#pragma once
// The data-exchange entry points that other windows call, by routine name
// through the shell ("ProcExport", "ProcImport", ...) or directly:
//
//  ProcExport        (window, grid, caption)           the export wizard, then the file
//  ProcExportExcel   (window, grid)                    a workbook chosen in a save dialog
//  ProcExportToFile  (window, grid, caption)           one column, several values a row
//  ExportRows        (window, header, rows, caption)   rows of a report or record set
//  ProcImport        (window, parent id, grid type, group table, table, grid, caption)
//  ProcImportProp    (the same)                        child records such as member payments
//  ProcImportGrid    (window, grid, grid type[, key field])  rows into the caller's grid
//  ProcImportTable   (group table, main table, property tables[, group table to map])
//                    whole tables, administrators only
//  EmptyGridProc     (window, grid)                    does nothing

#include "platform/sheet/SheetTable.h"

#include <functional>
#include <QString>
#include <QStringList>

class QDialog;
class QObject;
class QWidget;
namespace grid {
class Grid;
}

namespace exchange {

void ProcExport(QWidget* window, grid::Grid* grid, const QString& caption);
void ProcExportExcel(QWidget* window, grid::Grid* grid);
void ProcExportToFile(QWidget* window, grid::Grid* grid, const QString& caption);
void ExportRows(QWidget* window, const QStringList& header, const sheet::Rows& rows, const QString& caption);

void ProcImport(QObject* frmP, int parentId, int gridType, const QString& groupTable, const QString& table,
                QObject* grid, const QString& caption);
void ProcImportProp(QObject* frmP, int parentId, int gridType, const QString& groupTable, const QString& table,
                    QObject* grid, const QString& caption);
void ProcImportGrid(QObject* frmP, QObject* grid, int gridType, const QString& field = {});
// With an empty group table the file's records are appended, each in the
// account set's group (of mapGroupTable) that has its group's name.
void ProcImportTable(const QString& groupTable, const QString& mainTable, const QString& propList,
                     const QString& mapGroupTable = {});

// Registers the routines above under their names.
void RegisterExchangeRoutines();

// Runs a modal dialog and returns when it has closed; tests put in one that
// answers it without showing anything. Returns the runner in place before.
using DialogRunner = std::function<void(QDialog&)>;
DialogRunner SetDialogRunner(DialogRunner runner);

}  // namespace exchange
