/*
 * Opens files that belong to records by way of private copies, and moves file content into and out
 * of record fields. The opening functions look for the file on disk first and turn to the bytes in
 * ContB only when it is not there. Both routes end in ShowFileSafely, which tests the type and
 * hands a fresh copy to GoWebURL. Names are cleaned by SafePathPart before a file is written under
 * them, and folders below the server share are worked out by JoinInside.
 */
#include "records/StoredFiles.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/ShellUtil.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/ParmSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace records {

namespace {

const QString kDrawModule = QStringLiteral("mdlDraw");

// Document and picture types, which a viewer shows; nothing that runs,
// installs or launches (scripts, programs, launchers, web pages).
bool isDocumentType(const QMimeType& type)
{
    static const QStringList documents{QStringLiteral("text/plain"),
                                       QStringLiteral("text/csv"),
                                       QStringLiteral("text/rtf"),
                                       QStringLiteral("application/rtf"),
                                       QStringLiteral("application/pdf"),
                                       QStringLiteral("application/msword"),
                                       QStringLiteral("application/vnd.ms-excel"),
                                       QStringLiteral("application/vnd.ms-powerpoint")};
    // Compared as beginnings, since each family has one type per kind of document, such as
    // "application/vnd.oasis.opendocument.text" and
    // "application/vnd.oasis.opendocument.spreadsheet".
    static const QStringList families{QStringLiteral("application/vnd.openxmlformats-officedocument."),
                                      QStringLiteral("application/vnd.oasis.opendocument.")};
    const QString name = type.name();
    // A drawing of SVG may carry scripts, packed (.svgz, .svg.gz) or not.
    if (name.startsWith(QLatin1String("image/svg")) || type.inherits(QStringLiteral("image/svg+xml")))
        return false;
    // Has to stay behind the SVG test, because "image/svg+xml" begins with "image/" as well.
    if (name.startsWith(QLatin1String("image/")))
        return true;
    if (documents.contains(name))
        return true;
    for (const QString& family : families)
        if (name.startsWith(family))
            return true;
    return false;
}

QString GridCell(const grid::Grid& g, int row, const char* key)
{
    // A missing column gives empty text, and so does column 0.
    const int c = g.ColIndex(QString::fromLatin1(key));
    return c > 0 ? g.TextMatrix(row, c) : QString();
}

// The private folder that viewers read copies from, for the whole run.
QString PrivateFolder()
{
    // Being static, the folder is removed with all its content when the program ends normally;
    // that also clears the sub-folders that are told not to remove themselves.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/shop-files-XXXXXX"));
        // Only the owner may list, write and enter; on Unix a folder cannot be entered without the
        // execute right.
        if (dir->isValid())
            QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A failed attempt is remembered and not repeated: the result stays empty for the rest of the
    // run, so callers must test for it.
    return dir->isValid() ? dir->path() : QString();
}

}  // namespace

// Makes one path part out of any text: "a/b:c.txt" becomes "a_b_c.txt".
QString SafePathPart(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control
            || c == QChar(0))
            out += QLatin1Char('_');
        else
            out += c;
    }
    // Trimmed before the dots are taken off, so that a dot behind leading spaces is found too.
    // ".profile" becomes "profile" and ".." becomes empty, so callers must be ready for an empty
    // name.
    out = out.trimmed();
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    return out;
}

QString JoinInside(const QString& root, const QString& relative)
{
    if (root.isEmpty())
        return {};
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    QString rel = relative;
    // Done before anything is judged, so that "..\x" counts as a step up on every platform.
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(rel))
        return {};
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + rel);
    // The slash belongs to the comparison: with the root "/share", the relative path "../share2"
    // gives "/share2", which begins with the root's text but lies outside it. An empty relative
    // path gives the root itself and is accepted.
    if (joined != base && !joined.startsWith(base + QLatin1Char('/')))
        return {};
    return joined;
}

bool IsDocumentFile(const QString& fileName, const QString& path)
{
    const QMimeDatabase types;
    // Goes by the extension alone and does not read the file, so the cleaned name can be judged
    // here while the content is read from the real path.
    const QMimeType byName = types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!isDocumentType(byName))
        return false;
    // The content is of the named type, of one that type is made of (a workbook
    // is a zip archive; unknown bytes are any type's), a document itself, or
    // text under a text name, which a viewer shows as text.
    const QMimeType byContent = types.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    const QString text = QStringLiteral("text/plain");
    // A workbook whose bytes are seen only as a zip archive passes by the first test. A program
    // named "a.pdf" passes none of the three and is refused.
    return byName.inherits(byContent.name()) || isDocumentType(byContent)
           || (byName.inherits(text) && byContent.inherits(text));
}

bool LoadFileToField(db::Recordset& rs, const QString& field, const QString& path)
{
    QFile f(path);
    if (!rs.HasField(field) || !f.open(QIODevice::ReadOnly))
        return false;
    // An empty file counts as loaded and leaves the field as it was.
    if (f.size() == 0)
        return true;
    QByteArray content;
    // Reserving the full size spares repeated growing while the pieces are appended.
    content.reserve(f.size());
    while (!f.atEnd())
        content += f.read(4096);
    return rs.SetValue(field, content);
}

bool SaveFieldToFile(const db::Recordset& rs, const QString& column, const QString& path)
{
    const QByteArray content = rs.Value(column).toByteArray();
    // An existing file is not overwritten, and an empty field creates no file.
    if (content.isEmpty() || path.isEmpty() || QFileInfo::exists(path))
        return false;
    QFile f(path);
    // NewOnly makes the open itself fail if the file has appeared since the test above.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // A short write, as on a full disk, counts as a failure.
    const bool ok = f.write(content) == content.size();
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ok;
}

void TellNotOpened(OpenResult result, QWidget* parent)
{
    // Other results pass without a message.
    if (result == OpenResult::Refused)
        msgbox::Warn(QStringLiteral("文件不存在或不能打开！"), parent);
}

OpenResult ShowFileSafely(const QString& path)
{
    const QFileInfo info(path);
    const QString name = SafePathPart(info.fileName());
    // The type is judged by the cleaned name, the one the copy will carry, and by the content at
    // the original path.
    if (name.isEmpty() || !info.isFile() || !IsDocumentFile(name, path)) {
        WriteErrLog(kDrawModule, QStringLiteral("OpenStoredFile"), path, QStringLiteral("refused to open"));
        return OpenResult::Refused;
    }
    const QString folder = PrivateFolder();
    if (folder.isEmpty())
        return OpenResult::Refused;
    // Each copy gets its own sub-folder, so that names never collide.
    QTemporaryDir sub(folder + QStringLiteral("/XXXXXX"));
    // The viewer may still be reading after this function returns, so the sub-folder must outlive
    // its object; it goes with the private folder.
    sub.setAutoRemove(false);
    if (!sub.isValid())
        return OpenResult::Refused;
    const QString copy = sub.path() + QLatin1Char('/') + name;
    // The viewer gets the copy, so what is changed there does not reach the original.
    if (!QFile::copy(path, copy))
        return OpenResult::Refused;
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString target = copy;
    return GoWebURL(target);
}

OpenResult OpenStoredFile(db::Connection& conn, db::Recordset& rs)
{
    const QString path = rs.Text(QStringLiteral("FilePath"));
    if (QFileInfo(path).isFile())
        return ShowFileSafely(path);
    // The bytes are used only on a server connection; without them there is nothing left to open.
    if (!conn.isServer() || rs.Value(QStringLiteral("ContB")).toByteArray().isEmpty()) {
        WriteErrLog(kDrawModule, QStringLiteral("OpenStoredFile"), path, QStringLiteral("no file"));
        return OpenResult::Refused;
    }
    // The stored content goes to a private file under the file's cleaned name,
    // never to the recorded path.
    const QString folder = PrivateFolder();
    const QString name = SafePathPart(QFileInfo(path).fileName());
    if (folder.isEmpty() || name.isEmpty()) {
        WriteErrLog(kDrawModule, QStringLiteral("OpenStoredFile"), path, QStringLiteral("no name"));
        return OpenResult::Refused;
    }
    QTemporaryDir sub(folder + QStringLiteral("/XXXXXX"));
    sub.setAutoRemove(false);
    const QString target = sub.path() + QLatin1Char('/') + name;
    // The folder is tested first, as the path of an invalid one is of no use for writing.
    if (!sub.isValid() || !SaveFieldToFile(rs, QStringLiteral("ContB"), target)) {
        WriteErrLog(kDrawModule, QStringLiteral("OpenStoredFile"), path, QStringLiteral("cannot write the stored content"));
        return OpenResult::Refused;
    }
    // Passing through here gives stored content the same type test as a file on disk, at the price
    // of a second copy.
    return ShowFileSafely(target);
}

QString AttachmentPath(const QString& filePath, const QString& relPath, const QString& defaultRelPath)
{
    // Without the share the recorded path is used unchanged.
    if (gUseServerShare.trimmed() != QLatin1String("1"))
        return filePath;
    QString rel = relPath.isEmpty() ? defaultRelPath : relPath;
    const QString folder = JoinInside(gServerSharePath, rel);
    // Empty when the relative path leads out of the share or no share path is set; callers take an
    // empty result as "no file".
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    QString file = filePath;
    // Lets QFileInfo find the last part of a Windows path on any platform: "D:\docs\a.pdf" gives
    // "a.pdf".
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = SafePathPart(QFileInfo(file).fileName());
    return name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

OpenResult OpenGridFile(grid::Grid& grid, const QString& defaultRelPath, const QString& table)
{
    const int row = grid.Row();
    // Row 0 and below are refused even in a grid without fixed rows.
    if (row < grid.FixedRows() || row <= 0)
        return OpenResult::Refused;
    const QString path = AttachmentPath(GridCell(grid, row, "FilePath"), GridCell(grid, row, "RelPath"), defaultRelPath);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return ShowFileSafely(path);
    // The row's content is consulted only when files are kept in the database and both a table and
    // a connection are there.
    if (gFileSaveToDB != 1 || table.isEmpty() || !gDbAdo)
        return OpenResult::Refused;
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"),
                                    {GridCell(grid, row, "ID").toLongLong()});
    if (!rs || rs->RecordCount() == 0)
        return OpenResult::Refused;
    rs->MoveFirst();
    return OpenStoredFile(*gDbAdo, *rs);
}

OpenResult OpenGridFileEx(db::Recordset& rs, const QString& table)
{
    if (rs.RecordCount() == 0)
        return OpenResult::Refused;
    // Without a default folder, a row with an empty RelPath is looked for directly in the share's
    // root.
    const QString path = AttachmentPath(rs.Text(QStringLiteral("FilePath")), rs.Text(QStringLiteral("RelPath")), {});
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return ShowFileSafely(path);
    if (gFileSaveToDB != 1 || table.isEmpty() || !gDbAdo)
        return OpenResult::Refused;
    // The row is read again with all its columns, as the record set passed in need not hold ContB.
    auto fresh = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"),
                                       {rs.Int(QStringLiteral("ID"))});
    if (!fresh || fresh->RecordCount() == 0)
        return OpenResult::Refused;
    fresh->MoveFirst();
    return OpenStoredFile(*gDbAdo, *fresh);
}

bool FtpAddFile() { return false; }

bool FtpEditFile(grid::Grid& grid)
{
    if (grid.Row() < grid.FixedRows() || grid.Row() <= 0)
        msgbox::Warn(QStringLiteral("请选定要修改的行！"));
    return false;
}

bool FtpDelFile(grid::Grid& grid)
{
    if (grid.Row() < grid.FixedRows() || grid.Row() <= 0)
        msgbox::Warn(QStringLiteral("请选定要删除的行！"));
    return false;
}

QString BuildFtpPath(const QString& name, const QString& code, const QString& tabCaption, int mode)
{
    // For the caption "T", the name "N" and the code "C", mode 0 gives "T", mode 1 "T/N" and mode
    // 2 "C_N"; other modes give an empty path.
    switch (mode) {
    case 0: return tabCaption;
    case 1: return tabCaption + QLatin1Char('/') + name;
    case 2: return code + QLatin1Char('_') + name;
    default: return {};
    }
}

void EmptyCmdProc() {}

}  // namespace records
