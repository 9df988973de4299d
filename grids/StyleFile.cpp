/*
 * Copies grid, bill and layout styles between the system database gDbSys and a style file.
 * GridDispImpExpSingle does the copying for one key: it reads the source, then replaces the
 * target's rows in one transaction. GridDispImpExp calls it for the three styles of one window,
 * and GridDispImpExpAll for the grid styles of many grids. Each style has its own transaction, so
 * one that fails leaves the others in place. After an import the cached grid definitions have to
 * be refreshed, which both callers do.
 */
#include "grids/StyleFile.h"

#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "grids/FieldTypes.h"
#include "grids/GridServices.h"
#include "grids/GridSetup.h"
#include "foundation/PointerGuard.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "startup/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {

// A style file opened for one routine and closed when it ends.
class StyleFileConnection {
public:
    // Only prepares the connection; Open is separate so that its failure can be reported with the
    // connection's error text.
    explicit StyleFileConnection(const QString& path)
    {
        mConn.DBKind = 0;
        mConn.Server = path;
    }
    ~StyleFileConnection() { mConn.Close(); }
    bool Open() { return mConn.Open(); }
    db::Connection& conn() { return mConn; }

private:
    db::Connection mConn;
};

// A value as a column of that kind stores it: text in a numeric column gives
// its number, and no number at all for an empty text.
QVariant Fitted(const QVariant& value, bool numericColumn)
{
    // Nulls and values that are not text pass unchanged, so just text arriving in a numeric column
    // is converted.
    if (!numericColumn || value.isNull() || value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString().trimmed();
    // An invalid QVariant stands for null here, so an empty text does not turn into 0.
    if (text.isEmpty())
        return {};
    return LeadingNumber(text);
}

// Copies every field of the source's current row that the target has.
void CopyFields(const db::Recordset& from, db::Recordset& to, const QSet<QString>& numeric,
                const QString& skipped = {})
{
    for (int i = 0; i < from.FieldCount(); ++i) {
        const QString name = from.FieldName(i);
        // The comparison ignores case, since two databases may spell the same field differently.
        // An empty name skips nothing.
        if (!skipped.isEmpty() && name.compare(skipped, Qt::CaseInsensitive) == 0)
            continue;
        to.SetValue(name, Fitted(from.Value(i), numeric.contains(name.toLower())));
    }
}

// The style's main row is found by GridType when that is the key field, otherwise by ID. The
// detail rows are always found through keyField itself, so for the other kinds the same key value
// is compared with ID here and with keyField there.
QString MasterSql(const StyleKind& kind)
{
    const QString where = kind.keyField.compare(QLatin1String("GridType"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("GridType")
                              : QStringLiteral("ID");
    return QStringLiteral("Select * From %1 Where %2 = ?").arg(kind.master, where);
}

// What the user is told about one kind of a window's style.
struct StylePart {
    StyleKind kind;
    int key;
    QString name;  // as the messages name it
    // A part whose key is 0 is skipped on import and keeps this value, so it counts neither as
    // copied nor as failed.
    StyleCopy result = StyleCopy::NotInSource;
};

QString TemplateMissingText(const QString& path)
{
    return QStringLiteral("模版文件") + path + QStringLiteral("不存在，无法导出！");
}

QString NotStyleFileText(const QString& path)
{
    return QStringLiteral("[") + path + QStringLiteral("]不是有效的样式文件，无法导入！");
}

// NotInSource is no failure: the source simply has no such style, and nothing was changed.
bool IsFailure(StyleCopy result)
{
    return result == StyleCopy::Failed || result == StyleCopy::Unreadable;
}

void ReportExport(bool failed)
{
    if (failed)
        msgbox::Warn(QStringLiteral("导出失败！"));
    else
        msgbox::Info(QStringLiteral("成功导出！"));
}

QString FailureText(StyleCopy result, const QString& path)
{
    return result == StyleCopy::Unreadable ? NotStyleFileText(path)
                                           : QStringLiteral("导入失败，系统中原有的样式没有改变！");
}

// The file to export into, a copy of the template when it is new; empty after
// a message or a cancel.
QString ChooseExportFile(const QString& proposed)
{
    // The template is required even when the user then picks a file that exists already.
    const QString templatePath = StyleTemplatePath();
    if (!QFileInfo(templatePath).isFile()) {
        msgbox::Warn(TemplateMissingText(templatePath));
        return {};
    }
    const QString path = SelectSaveFile(proposed, QStringLiteral("grd"));
    if (path.isEmpty())
        return {};
    // An existing file is kept and added to, so several exports can gather in one file; a style
    // already in it is replaced by its key.
    if (!QFileInfo::exists(path) && !QFile::copy(templatePath, path)) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("GridDispImpExp"), path, QStringLiteral("cannot copy the template"));
        msgbox::Warn(QStringLiteral("文件[") + path + QStringLiteral("]无法写入！"));
        return {};
    }
    return path;
}

// The style file to import from; empty after a cancel or a refusal.
QString ChooseImportFile()
{
    // Only the import asks for an administrator, as it is the direction that writes to the system
    // database.
    if (!IsAdministrator()) {
        msgbox::Warn(NoRightMessage(gUserName));
        return {};
    }
    const QString path = SelectOpenFile(QString(), QStringLiteral("grd"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return path;
}

// The chosen style file, open; nothing when it will not open (logged, and the
// person told with failureText).
std::unique_ptr<StyleFileConnection> OpenStyleFile(const QString& path, const QString& failureText)
{
    // The connection lives as long as the returned pointer; on a failure it is closed when this
    // function returns.
    auto file = std::make_unique<StyleFileConnection>(path);
    if (file->Open())
        return file;
    WriteErrLog(errlog::kGridEx, QStringLiteral("GridDispImpExp"), path, file->conn().LastErrorText());
    msgbox::Warn(failureText);
    return nullptr;
}

}  // namespace

QString StyleTemplatePath()
{
    return BaseDataFile(data::TemplateFileName(data::TemplateKind::Style));
}

// Direction 1 copies from conn into gDbSys, any other value the opposite way. A key of 0 means "no
// such style" and gives NotInSource. Unreadable stands for a source that cannot be read, Failed
// for bad names or trouble on the target side; callers choose their message by that.
StyleCopy GridDispImpExpSingle(int direction, int key, const StyleKind& kind, db::Connection& conn)
{
    const QString proc = QStringLiteral("GridDispImpExpSingle");
    if (key == 0 || !gDbSys)
        return StyleCopy::NotInSource;
    // These names become part of the SQL text, while the key is bound as a value.
    if (!db::sql::IsIdentifier(kind.master) || !db::sql::IsIdentifier(kind.detail) ||
        !db::sql::IsIdentifier(kind.keyField)) {
        WriteErrLog(errlog::kGridEx, proc, kind.master, QStringLiteral("not a table or field name"));
        return StyleCopy::Failed;
    }
    const bool importing = direction == 1;
    db::Connection& from = importing ? conn : *gDbSys;
    db::Connection& to = importing ? *gDbSys : conn;
    const QString context = QStringLiteral("%1 %2=%3").arg(kind.master, kind.keyField).arg(key);

    // Both sides are read before anything is written.
    const auto masters = from.OpenRecordset(MasterSql(kind), {key});
    if (!masters) {
        WriteErrLog(errlog::kGridEx, proc, context, from.LastErrorText());
        return StyleCopy::Unreadable;
    }
    // Leaving before any write matters here: a source without the style must not empty the one the
    // target has.
    if (masters->RecordCount() == 0)
        return StyleCopy::NotInSource;
    const auto details =
        from.OpenRecordset(QStringLiteral("Select * From %1 Where %2 = ? Order By ID").arg(kind.detail, kind.keyField),
                           {key});
    if (!details) {
        WriteErrLog(errlog::kGridEx, proc, context, from.LastErrorText());
        return StyleCopy::Unreadable;
    }
    auto target = to.OpenRecordset(MasterSql(kind), {key});
    if (!target) {
        WriteErrLog(errlog::kGridEx, proc, context, to.LastErrorText());
        return StyleCopy::Failed;
    }
    // The column kinds are taken from the target, because that is where the values have to fit;
    // the source may hold the same field as text.
    const QSet<QString> masterNumeric = NumericColumns(to, kind.master);
    const QSet<QString> detailNumeric = NumericColumns(to, kind.detail);

    grids::ProgressGuard progress(QStringLiteral("开始复制数据"));
    db::Transaction tx(to);
    // Every error from here on leaves through this, so a partly copied style is undone.
    auto fail = [&](const QString& error) {
        tx.Rollback();
        WriteErrLog(errlog::kGridEx, proc, context, error);
        return StyleCopy::Failed;
    };
    if (!tx.IsActive())
        return fail(to.LastErrorText());

    // An existing main row is changed in place, so fields the source does not have keep their
    // values; a new row is added only when there is none.
    if (target->RecordCount() == 0)
        target->AddNew();
    masters->MoveFirst();
    CopyFields(*masters, *target, masterNumeric);
    if (!target->Update())
        return fail(to.LastErrorText());

    // The detail rows are replaced as a whole. Updating them one by one would leave behind rows
    // the source no longer has.
    if (!to.Execute(QStringLiteral("Delete From %1 Where %2 = ?").arg(kind.detail, kind.keyField), {key}))
        return fail(to.LastErrorText());
    // The condition is true for no row: this gives an empty recordset with the table's fields,
    // used just for adding.
    auto rows = to.OpenRecordset(QStringLiteral("Select * From %1 Where 1=-1").arg(kind.detail));
    if (!rows)
        return fail(to.LastErrorText());

    // Ids: imported rows count on from the table's largest id; exported rows
    // keep theirs unless the file already holds them for another key.
    const auto firstId = GetNewID(to, kind.detail, QStringLiteral("ID"));
    if (!firstId)
        return fail(to.LastErrorText());
    int nextId = *firstId;
    QSet<qint64> taken;
    // Read after the Delete on the same connection, so the ids of this key's former rows are free
    // again and an export over an older one can keep its ids.
    if (!importing) {
        const auto ids = to.OpenRecordset(QStringLiteral("Select ID From %1").arg(kind.detail));
        if (!ids)
            return fail(to.LastErrorText());
        for (; !ids->Eof(); ids->MoveNext())
            taken.insert(qint64(ids->Number(QStringLiteral("ID"))));
    }
    const int count = details->RecordCount();
    int done = 0;
    for (details->MoveFirst(); !details->Eof(); details->MoveNext()) {
        rows->AddNew();
        // ID is left out of the copy because its value is decided below.
        CopyFields(*details, *rows, detailNumeric, QStringLiteral("ID"));
        qint64 id = importing ? 0 : qint64(details->Number(QStringLiteral("ID")));
        // Example for an export where the file holds ids 1 to 5 for other keys and nextId is 6:
        // source rows 4, 6 and 9 arrive. 4 is taken and becomes 6; 6 is now taken too and becomes
        // 7; 9 is free and stays, and nextId goes to 10.
        if (importing || id <= 0 || taken.contains(id))
            id = nextId++;
        // Keeps nextId above each id used so far, so a number given out later cannot meet one that
        // was kept.
        nextId = int(qMax<qint64>(nextId, id + 1));
        taken.insert(id);
        rows->SetValue(QStringLiteral("ID"), id);
        if (!rows->Update())
            return fail(to.LastErrorText());
        // The percentage of rows done in whole numbers: with 3 rows 33, 66, 100.
        grids::ProgressValue(++done * 100 / qMax(count, 1));
    }
    if (!tx.Commit())
        return fail(to.LastErrorText());
    return StyleCopy::Copied;
}

void GridDispImpExp(int direction, grid::Grid* grid, int gridType, int billKind, int layout)
{
    // The order matters: below, index 0 is read as the grid's style and indexes 1 and 2 as those
    // of the forms.
    QList<StylePart> parts{{kGridStyle, gridType, QStringLiteral("表格样式[GridType=%1]").arg(gridType)},
                           {kBillKindStyle, billKind, QStringLiteral("单据样式[ID=%1]").arg(billKind)},
                           {kLayoutStyle, layout, QStringLiteral("录入界面样式[ID=%1]").arg(layout)}};
    if (direction == 1) {
        const QString path = ChooseImportFile();
        if (path.isEmpty())
            return;
        const auto file = OpenStyleFile(path, NotStyleFileText(path));
        if (!file)
            return;
        QStringList missing;
        // Holds the last failure met, whichever kind it is; the remaining parts are still tried.
        StyleCopy worst = StyleCopy::Copied;
        for (StylePart& part : parts) {
            if (part.key == 0)
                continue;
            part.result = GridDispImpExpSingle(1, part.key, part.kind, file->conn());
            if (part.result == StyleCopy::NotInSource)
                missing << part.name;
            else if (IsFailure(part.result))
                worst = part.result;
        }
        const bool gridDone = parts[0].result == StyleCopy::Copied;
        const bool formsDone = parts[1].result == StyleCopy::Copied || parts[2].result == StyleCopy::Copied;
        // Done before a failure is reported, because the grid style may have been copied although
        // another part failed. With a grid at hand that grid is refreshed, otherwise the
        // definitions are loaded anew.
        if (gridDone) {
            if (grid)
                RefreshGridDisp(*grid, gridType, GridCommandId(*grid));
            else
                InitGridDispFromDB();
        }
        if (worst != StyleCopy::Copied) {
            msgbox::Warn(FailureText(worst, path));
            return;
        }
        // One message covers both outcomes: what was imported and, on a second line, which styles
        // the file lacks. Form styles add the request to reopen the window.
        QString text;
        if (gridDone || formsDone) {
            text = QStringLiteral("成功导入");
            if (formsDone)
                text += QStringLiteral(", 请先退出该窗体，然后重新进入该窗体以使导入样式的生效！");
        }
        if (!missing.isEmpty()) {
            if (!text.isEmpty())
                text += QStringLiteral("\r\n");
            text += QStringLiteral("所选样式文件中没有") + missing.join(QLatin1Char(',')) + QStringLiteral("，无法导入！");
        }
        // Empty when all three keys were 0; then nothing is shown.
        if (!text.isEmpty())
            msgbox::Warn(text);
        return;
    }

    // Stores the current column widths first, so that they are part of the exported style. This
    // happens even if the user then cancels the file choice.
    SaveGridColWidth(grid, gridType);
    const QString path = ChooseExportFile(QString::number(gridType));
    if (path.isEmpty())
        return;
    const auto file = OpenStyleFile(path, QStringLiteral("导出失败！"));
    if (!file)
        return;
    bool failed = false;
    // The call stands left of the "or" on purpose: with failed first, the parts after a failure
    // would be skipped. A part with key 0, or one the database does not have, does not make the
    // export fail.
    for (const StylePart& part : parts)
        failed = IsFailure(GridDispImpExpSingle(-1, part.key, part.kind, file->conn())) || failed;
    ReportExport(failed);
}

// Handles grid styles only, not those of bills or layouts. The import takes every grid type the
// file lists and does not use softIds.
void GridDispImpExpAll(int direction, const QList<int>& softIds)
{
    if (direction == 1) {
        const QString path = ChooseImportFile();
        if (path.isEmpty())
            return;
        const auto file = OpenStyleFile(path, NotStyleFileText(path));
        if (!file)
            return;
        PointerGuard wait(Qt::WaitCursor);
        const auto lists = file->conn().OpenRecordset(QStringLiteral("Select GridType From GridList Order By GridType"));
        if (!lists) {
            WriteErrLog(errlog::kGridEx, QStringLiteral("GridDispImpExp"), path, file->conn().LastErrorText());
            msgbox::Warn(NotStyleFileText(path));
            return;
        }
        if (lists->RecordCount() == 0) {
            msgbox::Warn(QStringLiteral("所选样式文件中没有表格样式，无法导入！"));
            return;
        }
        StyleCopy worst = StyleCopy::Copied;
        // A grid that fails is logged by GridDispImpExpSingle and rolled back alone; the loop goes
        // on with the next.
        for (; !lists->Eof(); lists->MoveNext()) {
            const StyleCopy result =
                GridDispImpExpSingle(1, lists->Int(QStringLiteral("GridType")), kGridStyle, file->conn());
            if (IsFailure(result))
                worst = result;
        }
        // Once after the loop rather than per grid, and also after failures, since other grids may
        // have been imported.
        InitGridDispFromDB();
        if (worst != StyleCopy::Copied)
            msgbox::Warn(FailureText(worst, path));
        return;
    }

    // The export reads GridList straight from gDbSys, so the pointer is tested before the user is
    // asked for a file.
    if (!gDbSys)
        return;
    const QString path = ChooseExportFile(QString());
    if (path.isEmpty())
        return;
    const auto file = OpenStyleFile(path, QStringLiteral("导出失败！"));
    if (!file)
        return;
    PointerGuard wait(Qt::WaitCursor);
    // The modules are bound values, never text of the statement.
    QString sql = QStringLiteral("Select * From GridList");
    QVariantList params;
    // An empty list exports all grids. Otherwise there is one mark per module: ids 3 and 7 give "
    // Where SoftID In (?,?)" with both as parameters.
    if (!softIds.isEmpty()) {
        QStringList marks;
        for (const int id : softIds) {
            marks << QStringLiteral("?");
            params << id;
        }
        sql += QStringLiteral(" Where SoftID In (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    const auto lists = gDbSys->OpenRecordset(sql, params);
    if (!lists) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("GridDispImpExp"), sql, gDbSys->LastErrorText());
        msgbox::Warn(QStringLiteral("导出失败！"));
        return;
    }
    bool failed = false;
    {
        // The guard has a block of its own so that the progress display has ended before the
        // result message appears.
        grids::ProgressGuard progress(QStringLiteral("开始导出"));
        for (; !lists->Eof(); lists->MoveNext())
            failed = IsFailure(GridDispImpExpSingle(-1, lists->Int(QStringLiteral("GridType")), kGridStyle,
                                                    file->conn())) ||
                     failed;
    }
    ReportExport(failed);
}
