/*
 * Asks the user for files and folders, and holds small helpers for paths and text files. A type
 * key is looked up in a table of kinds, which gives the folder, filter, title and suffix of a
 * FileDialogRequest; ask then shows that request in a dialog or passes it to the hook, when one is
 * set. For saving, the question about overwriting is split: ask puts it for ordinary existing
 * files, and the Select routines put it for read-only ones. A cancelled or refused choice comes
 * back as an empty result.
 */
#include "foundation/FileUtil.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <utility>

namespace {

// One hook for the whole process; while it is empty, the real dialog is shown.
FileDialogHook& hook()
{
    static FileDialogHook h;
    return h;
}

// Filters of the file kinds. Spreadsheets are written as .xlsx and read as .xlsx or .xls.
const QString kGrd = QStringLiteral("设计样式文件(*.grd)|*.grd|所有文件(*.*)|*.*");
const QString kMdb = QStringLiteral("Access数据库(*.mdb)|*.mdb|所有文件(*.*)|*.*");
// Access files are read, and so are the system's own exchange files (SQLite).
const QString kMdbIn = QStringLiteral("Access数据库或数据交换文件(*.mdb;*.db)|*.mdb;*.db|所有文件(*.*)|*.*");
const QString kCsvOut = QStringLiteral("电子表格文件(*.csv)|*.csv|所有文件(*.*)|*.*");
const QString kXlsOut = QStringLiteral("电子表格文件(*.xlsx)|*.xlsx|电子表格文件(*.csv)|*.csv|所有文件(*.*)|*.*");
const QString kXlsIn = QStringLiteral("电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls|所有文件(*.*)|*.*");
const QString kRpt = QStringLiteral("报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt|所有文件(*.*)|*.*");
const QString kBak = QStringLiteral("备份文件(*.bak)|*.bak|所有文件(*.*)|*.*");
const QString kTxt = QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*");
const QString kMtl = QStringLiteral("商品文件(*.mtl)|*.mtl|所有文件(*.*)|*.*");
const QString kPic = QStringLiteral("所有图片文件|*.jpg;*.bmp;*.png;*.ico;*.jpeg;*.gif;|所有文件(*.*)|*.*");

// The folder is a pointer to the global and not a copy: the tables are built once, yet a request
// made later reads the setting as it is then.
struct Kind {
    QString title;                  // Open dialog only
    const QString* folder;          // a folder of the machine settings, or none
    // Pairs of text and patterns separated by "|", which NameFilters turns into the form Qt takes.
    QString filter;
    QString suffix;                 // default suffix when not the key itself
};

// Keys are in lower case, since SaveFileRequest lowers the key before the lookup. "xls" alone has
// its own suffix, because spreadsheets are saved as xlsx; "pdf" has no folder here and gets one in
// SaveFileRequest.
const QHash<QString, Kind>& saveKinds()
{
    static const QHash<QString, Kind> kinds{
        {QStringLiteral("grd"), {{}, &gDftPathWork, kGrd, {}}},
        {QStringLiteral("mdb"), {{}, &gDftPathWork, kMdb, {}}},
        {QStringLiteral("csv"), {{}, &gDftPathOutput, kCsvOut, {}}},
        {QStringLiteral("xls"), {{}, &gDftPathOutput, kXlsOut, QStringLiteral("xlsx")}},
        {QStringLiteral("rpt"), {{}, &gDftPathRpt, kRpt, {}}},
        {QStringLiteral("tab"), {{}, &gDftPathRpt, kRpt, {}}},
        {QStringLiteral("bak"), {{}, &gDftPathBackup, kBak, {}}},
        {QStringLiteral("bmp"), {{}, &gDftPathBackup, QStringLiteral("位图文件(*.bmp)|*.bmp|所有文件(*.*)|*.*"), {}}},
        {QStringLiteral("txt"), {{}, &gDftPathBackup, kTxt, {}}},
        {QStringLiteral("mtl"), {{}, &gDftPathMtl, kMtl, {}}},
        {QStringLiteral("pdf"), {{}, nullptr, QStringLiteral("PDF文件(*.pdf)|*.pdf|所有文件(*.*)|*.*"), {}}},
    };
    return kinds;
}

// Keys are in lower case here as well. "picex" differs from "pic" in having no folder, so without
// a default file the request leaves the folder empty.
const QHash<QString, Kind>& openKinds()
{
    const QString open = QStringLiteral("打开");
    const QString pictures = QStringLiteral("选用图片文件");
    static const QHash<QString, Kind> kinds{
        {QStringLiteral("grd"), {open, &gDftPathWork, kGrd, {}}},
        {QStringLiteral("bmp"),
         {open, &gDftPathWork, QStringLiteral("位图文件(*.bmp)|*.bmp|图像(*.gif)|*.gif|JPEG图像(*.jpg)|*.jpg"), {}}},
        {QStringLiteral("mdb"), {QStringLiteral("Access数据库"), &gDftPathWork, kMdbIn, {}}},
        {QStringLiteral("lb_mdb"),
         {QStringLiteral("鲁班算量接口"), &gDftPathOutput, QStringLiteral("鲁班算量接口(*.mdb)|*.mdb|所有文件(*.*)|*.*"), {}}},
        {QStringLiteral("yd_mdb"),
         {QStringLiteral("易达招投标接口"), &gDftPathOutput,
          QStringLiteral("易达招投标接口(*.mdb)|*.mdb|所有文件(*.*)|*.*"), {}}},
        {QStringLiteral("xls"), {QStringLiteral("电子表格文件"), &gDftPathWork, kXlsIn, {}}},
        {QStringLiteral("sys"), {open, &gDftPathWork, QStringLiteral("系统文件(*.sys)|*.sys|所有文件(*.*)|*.*"), {}}},
        {QStringLiteral("mtl"), {QStringLiteral("商品价格文件"), &gDftPathMtl, kMtl, {}}},
        {QStringLiteral("ini"), {open, &gDftPathWork, QStringLiteral("INI文件(*.ini)|*.ini|所有文件(*.*)|*.*"), {}}},
        {QStringLiteral("txt"), {QStringLiteral("文本文件"), &gDftPathBackup, kTxt, {}}},
        {QStringLiteral("rtf"),
         {open, &gDftPathWork, QStringLiteral("RTF 格式(*.rtf)|*.rtf|TXT 格式(*.txt)|*.txt|所有文件(*.*)|*.*"), {}}},
        {QStringLiteral("doc"),
         {open, &gDftPathWork,
          QStringLiteral("Word 文档(*.doc)|*.doc|RTF 格式(*.rtf)|*.rtf|TXT 格式(*.txt)|*.txt|所有文件(*.*)|*.*"), {}}},
        {QStringLiteral("xls_mdb"),
         {open, &gDftPathWork, QStringLiteral("电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls|Access数据库(*.mdb)|*.mdb"), {}}},
        {QStringLiteral("rpt"), {open, &gDftPathRpt, kRpt, {}}},
        {QStringLiteral("tab"), {open, &gDftPathRpt, kRpt, {}}},
        {QStringLiteral("fmt"), {open, &gDftPathRpt, kRpt, {}}},
        {QStringLiteral("bak"), {QStringLiteral("选用备份文件"), &gDftPathBackup, kBak, {}}},
        {QStringLiteral("jpg"), {pictures, &gDftPathPhoto, QStringLiteral("图片文件(*.jpg)|*.jpg|所有文件(*.*)|*.*"), {}}},
        {QStringLiteral("pic"), {pictures, &gDftPathPhoto, kPic, {}}},
        {QStringLiteral("picex"), {pictures, nullptr, kPic, {}}},
    };
    return kinds;
}

// The keys for which OpenFileRequest lets the caller's report folder win.
bool isReportKey(const QString& key)
{
    return key == QLatin1String("rpt") || key == QLatin1String("tab") || key == QLatin1String("fmt");
}

// The folder and file name of a default file; one ending in "/" is a folder.
void splitDefault(const QString& defaultFile, QString& folder, QString& name)
{
    // "/work/a.grd" gives "/work" and "a.grd"; "/work/" gives "/work" and no name; "/a.grd" gives
    // "/" and "a.grd". Without a slash the folder stays empty, which lets the folder of the type
    // step in.
    const qsizetype slash = defaultFile.lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QString() : defaultFile.left(slash);
    name = defaultFile.mid(slash + 1);
    if (folder.isEmpty() && slash == 0)
        folder = QStringLiteral("/");
}

// The extension of a name filter's first pattern ("电子表格文件(*.csv)" gives "csv"); empty for "*.*".
QString filterSuffix(const QString& nameFilter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(nameFilter).captured(1);
}

// A missing file is not read-only. The test looks at the owner's write bit, the same bit that
// askOverwriteReadOnly sets.
bool isReadOnly(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner);
}

// The chosen paths; `nameFilter`, when given, gets the type chosen in the dialog's list
// (empty when a hook answered).
QStringList ask(const FileDialogRequest& r, QWidget* owner = nullptr, QString* nameFilter = nullptr)
{
    using K = FileDialogRequest::Kind;
    // The hook answers as the dialog would, the question about an existing file included.
    if (hook()) {
        for (;;) {
            const QStringList chosen = hook()(r);
            const QString path = chosen.value(0);
            // A read-only path is returned without a question, since the caller asks its own.
            // After a No the hook is called again, as the dialog would be shown again.
            if (r.kind != K::Save || path.isEmpty() || isReadOnly(path) || ConfirmOverwrite(path, owner))
                return chosen;
        }
    }
    QFileDialog dlg(owner ? owner : QApplication::activeWindow(), r.title, r.folder);
    dlg.setAcceptMode(r.kind == K::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile also serves the opening of a single file, so the name returned may be one that does
    // not exist.
    dlg.setFileMode(r.kind == K::OpenMany ? QFileDialog::ExistingFiles
                    : r.kind == K::Folder ? QFileDialog::Directory
                                          : QFileDialog::AnyFile);
    if (r.kind == K::Folder)
        dlg.setOption(QFileDialog::ShowDirsOnly);
    if (!r.filter.isEmpty())
        dlg.setNameFilters(NameFilters(r.filter));
    // The dialog adds this to a typed name that has no suffix.
    dlg.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    // The program asks about an existing file itself, once: a read-only one
    // by its own question, any other here, back to the dialog on No.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    for (;;) {
        if (dlg.exec() != QDialog::Accepted)
            return {};
        const QString chosen = dlg.selectedFiles().value(0);
        // Only saving can go round the loop again; the other kinds leave it with the first
        // accepted choice.
        if (r.kind != K::Save || isReadOnly(chosen) || ConfirmOverwrite(chosen, &dlg))
            break;
    }
    // Not reached after a cancel or a hook's answer, so the caller's string then stays as it was.
    if (nameFilter)
        *nameFilter = dlg.selectedNameFilter();
    return dlg.selectedFiles();
}

// True when the person agrees to overwrite the read-only file, which is then
// made writable for the caller's writing.
bool askOverwriteReadOnly(const QString& path)
{
    if (!msgbox::AskYesNo(QLatin1Char('[') + path + QStringLiteral("]是一个只读文件,是否强行覆盖它?")))
        return false;
    // The other permission bits are kept. A failure is only logged and the answer stays yes, so it
    // is the caller's own writing that shows whether the file can be written.
    if (!QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner))
        WriteErrLog(errlog::kSystem, QStringLiteral("SelectSaveFile"), path, QStringLiteral("无法去掉只读属性"));
    return true;
}

}  // namespace

void SetFileDialogHook(FileDialogHook h)
{
    hook() = std::move(h);
}

// Takes the parts two at a time and ignores a last part without a partner. "文本文件(*.txt)|*.txt"
// gives "文本文件(*.txt)" unchanged, while "所有图片文件|*.jpg;*.bmp" gives "所有图片文件 (*.jpg *.bmp)".
QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt wants blanks between patterns. Skipping empty parts drops the semicolon that ends the
        // picture filter.
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        const QString& text = parts.at(i);
        // "文本文件(*.txt)" already shows its patterns at the end.
        filters << (text.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))
                        ? text
                        : text + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

// The folder of the default file comes first, then that of the type, then for PDF the documents
// folder. An unknown key is no error: it gives no filter, and the key itself becomes the suffix.
FileDialogRequest SaveFileRequest(const QString& defaultFile, const QString& typeKey, const QString& title)
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Kind::Save;
    splitDefault(defaultFile, r.folder, r.fileName);
    const Kind kind = saveKinds().value(typeKey.toLower(), Kind{{}, nullptr, {}, {}});
    if (r.folder.isEmpty() && kind.folder)
        r.folder = *kind.folder;
    // Documents to read later (PDF) start in the user's documents, made when missing.
    if (r.folder.isEmpty() && typeKey.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        r.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir().mkpath(r.folder);
    }
    r.filter = kind.filter;
    r.title = title.isEmpty() ? QStringLiteral("另存为...") : title;
    r.defaultSuffix = kind.suffix.isEmpty() ? typeKey : kind.suffix;
    return r;
}

FileDialogRequest OpenFileRequest(const QString& defaultFile, const QString& typeKey, bool multi,
                                  const QString& rptFolder)
{
    FileDialogRequest r;
    r.kind = multi ? FileDialogRequest::Kind::OpenMany : FileDialogRequest::Kind::Open;
    QString unusedName;
    // Only the folder of the default file is used; its name is dropped, so the dialog opens with
    // no file selected.
    splitDefault(defaultFile, r.folder, unusedName);
    const QString key = typeKey.toLower();
    const Kind kind = openKinds().value(key, Kind{QStringLiteral("打开"), nullptr, {}, {}});
    if (r.folder.isEmpty() && kind.folder)
        r.folder = *kind.folder;
    // Comes last so that it also overrides the folder taken from the default file.
    if (isReportKey(key) && !rptFolder.isEmpty())
        r.folder = rptFolder;
    r.title = kind.title;
    r.filter = kind.filter;
    r.defaultSuffix = key;
    return r;
}

// An existing file brings up one question: an ordinary one has been confirmed inside ask, a
// read-only one is asked about here. Empty means cancelled or refused.
QString SelectSaveFile(const QString& defaultFile, const QString& typeKey, const QString& title)
{
    const QStringList chosen = ask(SaveFileRequest(defaultFile, typeKey, title));
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    const QString path = chosen.first();
    if (isReadOnly(path) && !askOverwriteReadOnly(path))
        return {};
    return path;
}

// The result holds the final path and whether to write CSV. "a.csv" is kept, "a.xls" becomes
// "a.xlsx", and "a" or "a.b" gets ".csv" or ".xlsx" added by the chosen type.
ExportFile SelectExportFile(const QString& defaultFile, const QString& title)
{
    // No default suffix: a name without a known extension gets the one of the type chosen in the list.
    FileDialogRequest request = SaveFileRequest(defaultFile, QStringLiteral("xls"), title);
    request.defaultSuffix.clear();
    QString nameFilter;
    const QStringList chosen = ask(request, nullptr, &nameFilter);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    ExportFile file{chosen.first(), false};
    const QString suffix = QFileInfo(file.path).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        file.csv = true;
    } else if (suffix == QLatin1String("xls")) {
        file.path += QLatin1Char('x');
    } else if (suffix != QLatin1String("xlsx")) {
        // With "*.*" chosen, or no filter known because a hook answered, the suffix is empty and
        // the file becomes xlsx.
        file.csv = filterSuffix(nameFilter) == QLatin1String("csv");
        file.path += file.csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    }
    // The path may have changed since ask put its question: the user may have confirmed "a" while
    // "a.xlsx" is the file at stake. So a changed path is checked again, and an unchanged one is
    // not asked about twice.
    if (isReadOnly(file.path)) {
        if (!askOverwriteReadOnly(file.path))
            return {};
    } else if (file.path != chosen.first() && !ConfirmOverwrite(file.path, nullptr)) {
        return {};
    }
    return file;
}

// True at once when nothing exists at the path; otherwise anything but Ok counts as No.
bool ConfirmOverwrite(const QString& path, QWidget* parent)
{
    return !QFileInfo::exists(path)
           || msgbox::Show(QStringLiteral("文件") + path + QStringLiteral("已经存在！确实要覆盖吗？"), msgbox::Buttons::OkCancel,
                           msgbox::Icon::Information, parent)
                  == msgbox::Answer::Ok;
}

// One file comes back as its full path. Several come back as one string with zero characters
// between the parts, the folder first: "/d/a.xls" and "/d/b.xls" give "/d", "a.xls", "b.xls". The
// folder is taken from the first file, so the files are expected to share it.
QString SelectOpenFile(const QString& defaultFile, const QString& typeKey, bool multi, const QString& rptFolder)
{
    const QStringList chosen = ask(OpenFileRequest(defaultFile, typeKey, multi, rptFolder));
    if (chosen.size() <= 1)
        return chosen.value(0);
    QStringList parts{QFileInfo(chosen.first()).absolutePath()};
    for (const QString& file : chosen)
        parts << QFileInfo(file).fileName();
    return parts.join(QChar(0));
}

QString BrowseFolder(QWidget* owner, const QString& title)
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Kind::Folder;
    r.title = title;
    return ask(r, owner).value(0);
}

// Differs from BrowseFolder in starting at a given folder, but takes no title. Both return an
// empty string on cancel.
QString BrowseFolderEx(QWidget* owner, const QString& initialFolder)
{
    FileDialogRequest r;
    r.kind = FileDialogRequest::Kind::Folder;
    r.folder = initialFolder;
    return ask(r, owner).value(0);
}

// Adds the slash only when needed: "/d" and "/d/" with "a" both give "/d/a".
QString JoinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The whole path is made as a folder, the name included, so this is for folder names and not for
// files. The path is returned even when making it failed, which is then only logged.
QString JoinPathEx(const QString& folder, const QString& name)
{
    const QString path = JoinPath(folder, name);
    CreateFilePathEx(path);
    return path;
}

// Tries it out by creating a file, which covers causes that permission bits do not show, such as a
// file system mounted read-only. The probe is removed when it goes out of scope.
bool FolderTakesNewFiles(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-XXXXXX")));
    return probe.open();
}

// The error text doubles as the state: a step runs only while it is empty, and a text left at the
// end is logged. A folder that already exists counts as success.
bool CreateFilePathEx(const QString& path)
{
    QString error;
    if (path.startsWith(QLatin1String("//"))) {
        // Server and share must be there; only the folders below them are made.
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // "//srv/data/x" gives "//srv/data". With fewer than two parts the share stays empty, and
        // that is an error as well.
        const QString share = parts.size() >= 2
            ? QStringLiteral("//") + parts.at(0) + QLatin1Char('/') + parts.at(1) : QString();
        if (share.isEmpty() || !QFileInfo(share).isDir())
            error = QStringLiteral("找不到网络路径 ") + share;
    }
    if (error.isEmpty() && (path.trimmed().isEmpty() || !QDir().mkpath(path)))
        error = QStringLiteral("不能创建文件夹");
    if (error.isEmpty())
        return true;
    WriteErrLog(QStringLiteral("mdlFile"), QStringLiteral("CreateFilePathEx"), path, error);
    return false;
}

// Works on the text alone, without looking at the disk. "/a/b" and "/a/b/" give "/a", while "/a"
// gives an empty string. An empty path stands for the program folder, so the result is that
// folder's parent.
QString GetParentPath(const QString& path)
{
    QString p = path.isEmpty() ? ProgramPath() : path;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    QStringList parts = p.split(QLatin1Char('/'));
    parts.removeLast();
    return parts.join(QLatin1Char('/'));
}

// Adds a line break to the text at each call, so with append set each call adds a line; without it
// the old content is lost on opening.
bool WriteTextFile(const QString& text, const QString& path, bool append)
{
    QFile f(path);
    if (!f.open(append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    // Writing is buffered, so a full disk may show only at the flush; both must succeed.
    return f.write(bytes) == bytes.size() && f.flush();
}

// The text is left untouched when the file is missing, empty or cannot be read, so the caller
// should set it beforehand. Line breaks are kept, the one added by WriteTextFile included.
void ReadTextFile(const QString& path, QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0)
        return;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return;
    // The decoder drops a leading byte order mark, and bytes that are not valid UTF-8 become
    // replacement characters instead of an error.
    QStringDecoder decode(QStringDecoder::Utf8);
    text = decode(bytes);
}
