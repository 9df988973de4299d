#include "exchange/mdlIO.h"

#include "exchange/ExchangeFile.h"
#include "exchange/ExportEngine.h"
#include "exchange/ReadProgress.h"
#include "exchange/dlgExport.h"
#include "exchange/dlgImpData.h"
#include "foundation/BusyBar.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/ShellUtil.h"
#include "lists/dlgInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/sheet/MdbRead.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "security/SecretFieldStore.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/Paths.h"
#include "startup/Services.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <memory>
#include <optional>

namespace exchange {

namespace {

DialogRunner& runner()
{
    static DialogRunner r;
    return r;
}

void runModal(QDialog& dialog)
{
    if (runner())
        runner()(dialog);
    else
        dialog.exec();
}

QString askOpenFile() { return QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"); }
QString noDatabaseExport() { return QStringLiteral("当前窗体的内容不支持导出到数据交换文件！"); }
QString askOpenFolder() { return QStringLiteral("已成功导出,是否打开相应的目录? 单击是打开相应的文件夹目录！"); }

// Offers to open the written file, or the folder that holds it, with the
// desktop's own program (the folder goes to the file manager as an argument).
void offerToOpen(const QString& path, bool file, QWidget* owner)
{
    if (!msgbox::AskYesNo(file ? askOpenFile() : askOpenFolder(), owner))
        return;
    QString target = file ? path : QFileInfo(path).absolutePath();
    GoWebURL(target);
}

// Ends an export that failed: logged, and the person is told.
void exportFailed(QWidget* window, const QString& procName, const QString& error)
{
    WriteErrLog(window, procName, {}, error);
    msgbox::Warn(QStringLiteral("导出失败：") + error, window);
}

// Whether the window lists the records whose fields an administrator may make confidential.
bool listsRecords(QWidget* window)
{
    const QString name = shell::WindowName(window);
    return name == QLatin1String("dlgCustomer") || name == QLatin1String("frmDocument");
}

// The confidential fields a records window's exports leave empty for a user
// who is not an administrator.
QStringList confidentialFields(QWidget* window)
{
    if (!listsRecords(window) || IsAdministrator())
        return {};
    return SecretFieldKeys();
}

// The database kind: a fresh copy of the account-set template (an SQLite
// file) holding the window's group table, main table and the tables of its
// records' child rows, within the rights. `note` names the rows the file
// refused.
bool exportDatabase(QWidget* window, const QString& path, QString& error, QString& note)
{
    QVariant group, main, props;
    shell::CallMethod(window, "GetTableGroup", {}, &group);
    shell::CallMethod(window, "GetTableName", {}, &main);
    shell::CallMethod(window, "GetTablePropList", {}, &props);
    const QString templateFile = BaseDataFile(QStringLiteral("qrtmp.sys"));
    QFile::remove(path);
    if (!gDbAdo || !QFile::copy(templateFile, path)) {
        error = QStringLiteral("无法复制模板数据库") + templateFile;
        return false;
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    db::Connection target;
    target.DBKind = 0;
    target.Server = path;
    if (!target.Open()) {
        error = target.LastErrorText();
        return false;
    }
    CopyFilter groups;
    groups.blankFields = confidentialFields(window);
    const QString groupTable = group.toString();
    bool ok = true;
    CopySkips groupSkips;
    if (db::sql::IsIdentifier(groupTable)) {
        groups.where = GetDataPermFilter(groupTable, QStringLiteral("ID"));
        ok = CopyTable(-1, *gDbAdo, target, groupTable, QString(), groups, &groupSkips);
    }
    CopyFilter records = groups;
    records.where = GetDataPermFilter(main.toString(), QStringLiteral("GroupID"));
    CopySkips skips;
    ok = ok && CopyTable(-1, *gDbAdo, target, main.toString(), props.toString(), records, &skips);
    if (!ok)
        error = QStringLiteral("复制数据时出错，详见错误日志。");
    skips.existing += groupSkips.existing;
    skips.refused += groupSkips.refused;
    note = SkipsText(skips, QStringLiteral("导出"));
    return ok;
}

// Whether the window may export to the database kind.
bool canExportDatabase(QWidget* window)
{
    return listsRecords(window) && shell::HasMethod(window, "GetTableName", 0);
}

// The owner of a dialog: the window it was opened from, so that window stays
// in front beside it; the main window when there is none.
QWidget* ownerFor(QWidget* window)
{
    return window ? window : shell::MainWindow();
}

// The export wizard, answered; false when it was cancelled.
bool askWizard(dlgExport& wizard, QWidget* window, const QString& caption)
{
    wizard.Init(1, window, caption);
    runModal(wizard);
    return wizard.mRet == 1;
}

using ExportStep = std::function<bool(int done, int total)>;

// Runs a page-by-page export behind a bar with 取消: the bar is moved, and
// 取消 heard, at the first page and then at most ten times a second, since
// each move lets the windows paint.
bool withBar(QWidget* window, const std::function<bool(const ExportStep&)>& write)
{
    BusyBar bar(ownerFor(window), QStringLiteral("ExportBar"), QStringLiteral("导出"), QStringLiteral("正在导出..."));
    QElapsedTimer moved;
    return write([&bar, &moved](int done, int total) {
        if (moved.isValid() && moved.elapsed() < 100 && done < total)
            return true;
        moved.start();
        return bar.Step(done, total, QStringLiteral("正在导出 %1 / %2 行...").arg(done).arg(total));
    });
}

// Writes a grid's rows behind a bar with 取消, a page at a time; false when
// it failed (error set) or was stopped (error empty).
bool writeGrid(QWidget* window, grid::Grid& grid, const QString& path, int kind, bool widths, QString& error)
{
    return withBar(window, [&](const ExportStep& step) {
        return WriteGridFile(grid, confidentialFields(window), path, kind, widths, error, step);
    });
}

// Tells how a grid's export ended: failed (logged and told), stopped, or
// written (offering to open it).
void exportEnded(QWidget* window, const QString& procName, bool ok, const QString& error, const QString& path, bool file)
{
    startup::SetProgressOff();
    if (!ok) {
        if (!error.isEmpty())
            exportFailed(window, procName, error);
        return;
    }
    offerToOpen(path, file, window);
}

// The export wizard, answered, and its file written by `write` (path, kind,
// whether widths and heights go with it); the database kind only for a
// records window's own list (`tables`).
void exportThroughWizard(QWidget* window, const QString& caption, bool tables,
                         const std::function<bool(const QString&, int, bool, QString&)>& write)
{
    dlgExport wizard(ownerFor(window));
    if (!askWizard(wizard, window, caption))
        return;
    const QString path = wizard.TargetFile();
    const int kind = wizard.mlngExportType;
    if (kind == kExportDatabase) {
        if (!tables || !canExportDatabase(window)) {
            msgbox::Show(noDatabaseExport(), msgbox::Buttons::Ok, msgbox::Icon::None, window);
            return;
        }
        QString error, note;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = exportDatabase(window, path, error, note);
        QApplication::restoreOverrideCursor();
        if (ok && !note.isEmpty())
            msgbox::Warn(note, window);
        exportEnded(window, QStringLiteral("ProcExport"), ok, error, path, false);
        return;
    }
    QString error;
    const bool ok = write(path, kind, kind != kExportSheet || wizard.chkExcelType->isChecked(), error);
    exportEnded(window, QStringLiteral("ProcExport"), ok, error, path, kind == kExportSheet);
}

QWidget* widgetOf(const QVariant& v)
{
    return qobject_cast<QWidget*>(v.value<QObject*>());
}

grid::Grid* gridOf(const QVariant& v)
{
    return qobject_cast<grid::Grid*>(v.value<QObject*>());
}

void openImportDialog(QObject* frmP, const std::function<void(dlgImpData&)>& init)
{
    auto* dlg = qobject_cast<dlgImpData*>(shell::GetActiveFormByName(QStringLiteral("dlgImpData")));
    if (!dlg)
        dlg = new dlgImpData(shell::MainWindow());
    init(*dlg);
    // Modeless beside the caller, unless a modal window is open.
    shell::SetModality(dlg, QApplication::activeModalWidget() != nullptr);
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    Q_UNUSED(frmP);
}

}  // namespace

DialogRunner SetDialogRunner(DialogRunner r)
{
    DialogRunner old = runner();
    runner() = std::move(r);
    return old;
}

void ProcExport(QWidget* window, grid::Grid* grid, const QString& caption)
{
    if (!grid)
        return;
    exportThroughWizard(window, caption, true, [window, grid](const QString& path, int kind, bool widths, QString& error) {
        return writeGrid(window, *grid, path, kind, widths, error);
    });
}

void ExportRows(QWidget* window, const QStringList& header, const sheet::Rows& rows, const QString& caption)
{
    exportThroughWizard(window, caption, false, [&](const QString& path, int kind, bool widths, QString& error) {
        GridRows table = TableRows(header, rows);
        if (!widths)
            table.DropLayout();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = WriteRowsFile(table, path, kind, error);
        QApplication::restoreOverrideCursor();
        return ok;
    });
}

void ProcExportExcel(QWidget* window, grid::Grid* grid)
{
    if (!grid)
        return;
    const QString caption = window ? window->windowTitle() : QString();
    const ExportFile file = SelectExportFile(JoinPath(gDftPathOutput, ExportBaseName(caption)));
    if (file.path.isEmpty())
        return;
    QString error;
    const bool ok = writeGrid(window, *grid, file.path, file.csv ? kExportCsv : kExportSheet, true, error);
    exportEnded(window, QStringLiteral("ProcExportExcel"), ok, error, file.path, !file.csv);
}

void ProcExportToFile(QWidget* window, grid::Grid* grid, const QString& caption)
{
    if (!grid)
        return;
    dlgInput input(ownerFor(window));
    if (!input.Init(9, grid->Tag(), QString()))
        return;
    input.SetMsg(QStringLiteral("请选择要导出的字段,在下面输入每行的列数"));
    input.cmbField->clear();
    const int header = std::max(0, grid->FixedRows() - 1);
    const QStringList confidential = confidentialFields(window);
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
        if (!confidential.contains(grid->ColKey(c), Qt::CaseInsensitive))
            input.cmbField->addItem(grid->ColKey(c) + QLatin1Char('|') + grid->TextMatrix(header, c));
    input.RegLoadCmbField();
    input.txtEdit->setText(QStringLiteral("3"));
    runModal(input);
    if (input.mRet != 1)
        return;
    // A confidential field is never written, whatever was typed.
    const int col = confidential.contains(input.FieldKey(), Qt::CaseInsensitive) ? -1 : grid->ColIndex(input.FieldKey());
    const int count = std::max(1, input.txtEdit->text().trimmed().toInt());
    input.Unload();
    dlgExport wizard(ownerFor(window));
    if (!askWizard(wizard, window, caption))
        return;
    const QString path = wizard.TargetFile();
    const int kind = wizard.mlngExportType;
    if (kind != kExportSheet && kind != kExportCsv) {
        // This kind writes nothing from a single column: it is refused, not reported done.
        msgbox::Show(noDatabaseExport(), msgbox::Buttons::Ok, msgbox::Icon::None, window);
        return;
    }
    QString error;
    const bool ok = kind == kExportCsv ? writeGrid(window, *grid, path, kind, true, error)
                                       : withBar(window, [&](const ExportStep& step) {
                                             return WriteColumnFile(*grid, col, count, path, error, step);
                                         });
    exportEnded(window, QStringLiteral("ProcExport"), ok, error, path, kind == kExportSheet);
}

void ProcImport(QObject* frmP, int parentId, int gridType, const QString& groupTable, const QString& table,
                QObject* grid, const QString& caption)
{
    openImportDialog(frmP, [&](dlgImpData& d) { d.Init(frmP, parentId, gridType, groupTable, table, grid, caption, 0); });
}

void ProcImportProp(QObject* frmP, int parentId, int gridType, const QString& groupTable, const QString& table,
                    QObject* grid, const QString& caption)
{
    openImportDialog(frmP, [&](dlgImpData& d) { d.Init(frmP, parentId, gridType, groupTable, table, grid, caption, 2); });
}

void ProcImportGrid(QObject* frmP, QObject* grid, int gridType, const QString& field)
{
    openImportDialog(frmP, [&](dlgImpData& d) { d.InitEx(frmP, grid, gridType, field); });
}

void ProcImportTable(const QString& groupTable, const QString& mainTable, const QString& propList,
                     const QString& mapGroupTable)
{
    // Replacing or adding whole tables is for administrators, whoever calls.
    if (!IsAdministrator()) {
        msgbox::Warn(NoRightMessage(gUserName));
        return;
    }
    if (!gDbAdo || !db::sql::IsIdentifier(mainTable))
        return;
    const QString path = SelectOpenFile(QString(), QStringLiteral("mdb"));
    if (path.isEmpty())
        return;
    QString error;
    std::shared_ptr<db::Connection> file;
    bool cancelled = false, timedOut = false;
    {
        ReadProgress progress(startup::MainWindow());
        sheet::MdbReading reading(progress.Callback());
        file = OpenExchangeFile(path, error, &reading);
        cancelled = reading.Cancelled();
        timedOut = reading.TimedOut();
    }
    if (cancelled)
        return;
    if (timedOut || (!file && error == CopyFailedText())) {
        msgbox::Warn(error);
        return;
    }
    if (!file || !file->TableExists(mainTable)) {
        msgbox::Show(QStringLiteral("不是有效的mdb文件，无法导入！"));
        return;
    }
    if (startup::services().addLog)
        startup::services().addLog(QStringLiteral("ProcImportTable"), QStringLiteral("导入操作"),
                                   QStringLiteral("导入") + groupTable + QLatin1Char('|') + mainTable, 0);
    bool ok = true;
    // Rows the account set refuses are passed over and named afterwards.
    CopySkips skips;
    if (!groupTable.isEmpty()) {
        if (!db::sql::IsIdentifier(groupTable))
            return;
        if (msgbox::Show(QStringLiteral("此次导入操作将删除现有的左边分组信息和主表信息,操作是不可逆的，建议先备份数据库之后再执行此操作,单击确定开始导入！"),
                         msgbox::Buttons::OkCancel, msgbox::Icon::Question)
            != msgbox::Answer::Ok)
            return;
        // The groups and the records they hold are replaced together, or not at all.
        db::Transaction tx(*gDbAdo);
        CopySkips groups;
        ok = tx.IsActive() && CopyTable(-1, *file, *gDbAdo, groupTable, QString(), {}, &groups)
             && CopyTable(-1, *file, *gDbAdo, mainTable, propList, {}, &skips);
        // Groups passed over are named with the records.
        skips.existing += groups.existing;
        skips.refused += groups.refused;
        if (ok && !tx.Commit()) {
            WriteErrLog(QStringLiteral("mdlIO"), QStringLiteral("ProcImportTable"), {}, gDbAdo->LastErrorText());
            ok = false;
        }
    } else {
        // Appended records go to the account set's group of the same name.
        CopyFilter f;
        if (db::sql::IsIdentifier(mapGroupTable)) {
            f.mapGroups = true;
            f.groupMap = GroupMap(*file, *gDbAdo, mapGroupTable);
        }
        ok = CopyTable(1, *file, *gDbAdo, mainTable, propList, f, &skips);
    }
    if (!ok)
        msgbox::Warn(QStringLiteral("导入失败，详见错误日志。"));
    else if (skips.any())
        msgbox::Warn(SkipsText(skips, QStringLiteral("导入")));
}

void RegisterExchangeRoutines()
{
    shell::RegisterWindowClass(QStringLiteral("dlgImpData"), [](QWidget* owner) { return new dlgImpData(owner); });
    shell::RegisterRoutine(QStringLiteral("ProcExport"), [](const QVariantList& a) {
        ProcExport(widgetOf(a.value(0)), gridOf(a.value(1)), a.value(2).toString());
    });
    shell::RegisterRoutine(QStringLiteral("ProcExportExcel"),
                           [](const QVariantList& a) { ProcExportExcel(widgetOf(a.value(0)), gridOf(a.value(1))); });
    shell::RegisterRoutine(QStringLiteral("ProcExportToFile"), [](const QVariantList& a) {
        ProcExportToFile(widgetOf(a.value(0)), gridOf(a.value(1)), a.value(2).toString());
    });
    shell::RegisterRoutine(QStringLiteral("ExportRows"), [](const QVariantList& a) {
        sheet::Rows rows;
        for (const QVariant& r : a.value(2).toList())
            rows << r.toStringList();
        ExportRows(widgetOf(a.value(0)), a.value(1).toStringList(), rows, a.value(3).toString());
    });
    shell::RegisterRoutine(QStringLiteral("ProcImport"), [](const QVariantList& a) {
        ProcImport(a.value(0).value<QObject*>(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toString(),
                   a.value(4).toString(), a.value(5).value<QObject*>(), a.value(6).toString());
    });
    shell::RegisterRoutine(QStringLiteral("ProcImportProp"), [](const QVariantList& a) {
        ProcImportProp(a.value(0).value<QObject*>(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toString(),
                       a.value(4).toString(), a.value(5).value<QObject*>(), a.value(6).toString());
    });
    shell::RegisterRoutine(QStringLiteral("ProcImportGrid"), [](const QVariantList& a) {
        ProcImportGrid(a.value(0).value<QObject*>(), a.value(1).value<QObject*>(), a.value(2).toInt(),
                       a.value(3).toString());
    });
    shell::RegisterRoutine(QStringLiteral("ProcImportTable"), [](const QVariantList& a) {
        ProcImportTable(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(), a.value(3).toString());
    });
    shell::RegisterRoutine(QStringLiteral("EmptyGridProc"), [](const QVariantList&) {});
}

}  // namespace exchange
