/*
 * Opens addresses, files and attachments with the desktop's programs, and holds a few database
 * helpers for pictures, grid types and member texts. A target passes through SafeOpenUrl, which
 * yields a URL or nothing, and GoWebURL then hands that URL to a replaceable opener, by default
 * xdg-open or, without it, Qt. Failures are written to the error log, and many are also shown to
 * the user. The opener and its waiting time are shared by the whole process.
 */
#include "foundation/ShellUtil.h"

#include "foundation/ErrorLog.h"
#include "foundation/ExternalPrograms.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/PointerGuard.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QIODevice>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>
#include <utility>

namespace {

// How long the desktop's opener is waited for. It hands the target to the
// program and ends at once, or (without a desktop session) runs the program
// itself and ends with it.
std::atomic<int> gOpenerWaitMs{3000};

// xdg-open's answer where no program on this machine opens the target.
constexpr int kNoMethodAvailable = 3;

// Opens through xdg-open and takes its answer: 0 opened; 3 no method
// available, 4 the program failed, 1 and 2 a bad request. Still running after
// the wait, it is trying the programs it knows, or runs one: taken as opened;
// a later failure is logged, and a later "no method" still said.
bool openWithXdgOpen(const QString& xdgOpen, const QUrl& url)
{
    // Local files are passed as plain paths, other targets in fully encoded form.
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    // The target is captured by value because this may run long after openWithXdgOpen has
    // returned.
    const auto logFailure = [target](int code) {
        WriteErrLog(errlog::kSystem, QStringLiteral("GoWebURL"), target, QStringLiteral("xdg-open 结束代码 %1").arg(code));
    };
    const auto lateFailure = [logFailure, url](int code) {
        logFailure(code);
        // GoWebURL has already reported success by now, so the message must come from here. A
        // quick failure is shown by GoWebURL instead.
        if (code == kNoMethodAvailable)
            msgbox::Warn(NoProgramText(url));
    };
    const ProgramRun run = RunBriefly(xdgOpen, {target}, QString(), gOpenerWaitMs.load(), lateFailure);
    if (run.ended && run.exitCode != 0)
        logFailure(run.exitCode);
    // With a wait of 3000 ms, exit code 3 after one second gives false, while a program still
    // running after three seconds gives true.
    return run.started && (!run.ended || run.exitCode == 0);
}

bool openWithDesktop(const QUrl& url)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return xdgOpen.isEmpty() ? QDesktopServices::openUrl(url) : openWithXdgOpen(xdgOpen, url);
}

UrlOpener& urlOpener()
{
    // Being a function static, the default opener is in place at first use, whatever the order of
    // initialisation.
    static UrlOpener opener = openWithDesktop;
    return opener;
}

std::optional<QUrl> localFileUrl(const QString& path)
{
    const QFileInfo fi(path);
    // Files and folders that do not exist are turned down here. Folders skip the execute test
    // below, since they normally carry that permission just to be entered.
    if (!fi.exists())
        return std::nullopt;
    // Opening a program or a desktop launcher would run it.
    if (fi.isFile() && (fi.isExecutable() || fi.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0))
        return std::nullopt;
    return QUrl::fromLocalFile(fi.absoluteFilePath());
}

}  // namespace

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

std::optional<QUrl> SafeOpenUrl(const QString& target)
{
    const QString t = target.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return SafeOpenUrl(QStringLiteral("http://") + t);
    const QUrl url(t, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return IsWebAddress(url) ? std::optional<QUrl>(url) : std::nullopt;
    // In a mailto URL the path holds the recipient, so an empty one means there is nobody to write
    // to.
    if (scheme == QLatin1String("mailto"))
        return url.isValid() && !url.path().isEmpty() ? std::optional<QUrl>(url) : std::nullopt;
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() ? localFileUrl(url.toLocalFile()) : std::nullopt;
    // Plain paths arrive here, as do schemes not handled above; either is accepted only if it
    // names an existing file or folder that localFileUrl allows. A drive letter such as "C:"
    // parses as a scheme and so also ends up here.
    return localFileUrl(t);
}

UrlOpener SetUrlOpener(UrlOpener opener)
{
    // The previous opener is handed back so that a caller can restore it later. An empty opener
    // makes GoWebURL report that nothing could be opened.
    UrlOpener old = std::move(urlOpener());
    urlOpener() = std::move(opener);
    return old;
}

int SetOpenerWaitMs(int ms)
{
    return gOpenerWaitMs.exchange(ms);
}

QString NoProgramText(const QUrl& url)
{
    // A file by its name (it may be a private copy), a folder by its path.
    QString what = url.toString();
    if (url.isLocalFile()) {
        const QFileInfo fi(url.toLocalFile());
        what = fi.isDir() ? QDir::toNativeSeparators(fi.absoluteFilePath()) : fi.fileName();
    }
    return QStringLiteral("本机没有可以打开【") + what + QStringLiteral("】的程序！");
}

OpenResult GoWebURL(QString& target)
{
    // Trimmed in place, so the caller sees the text that was actually tried.
    target = target.trimmed();
    const std::optional<QUrl> url = SafeOpenUrl(target);
    if (!url) {
        WriteErrLog(errlog::kSystem, QStringLiteral("GoWebURL"), target, QStringLiteral("不能打开的地址或文件"));
        return OpenResult::Refused;
    }
    bool opened = false;
    {
        // Busy pointer while the desktop takes the request over.
        PointerGuard busy(Qt::BusyCursor);
        // The guard's block ends before the warning below, so the busy pointer is not held while
        // the user reads it.
        opened = urlOpener() && urlOpener()(*url);
    }
    if (!opened) {
        // The desktop found no program for it.
        WriteErrLog(errlog::kSystem, QStringLiteral("GoWebURL"), target, QStringLiteral("打开失败"));
        msgbox::Warn(NoProgramText(*url));
        return OpenResult::NoProgram;
    }
    return OpenResult::Opened;
}

QString AttachmentAddress(const QString& filePath, const QString& fileName, const QString& fileExt)
{
    const QString base = gServerHTTP.left(4) == QLatin1String("http") ? gServerHTTP
                                                                    : QStringLiteral("http://") + gServerHTTP;
    return base + QLatin1Char('/') + filePath + QLatin1Char('/') + fileName + QLatin1Char('.') + fileExt;
}

void OpenAttachment(const QString& filePath, const QString& fileName, const QString& fileExt)
{
    // GoWebURL trims its argument in place and so needs a variable. Its result can be dropped
    // because it logs and shows failures itself.
    QString address = AttachmentAddress(filePath, fileName, fileExt);
    GoWebURL(address);
}

bool SavePicToField(db::Recordset& rs, const QString& field, const QString& sourceFile)
{
    const QString proc = QStringLiteral("SavePicToField");
    QFile f(sourceFile);
    if (!f.open(QIODevice::ReadOnly)) {
        WriteErrLog(errlog::kSystem, proc, sourceFile, f.errorString());
        return false;
    }
    if (f.size() == 0) {
        msgbox::Show(sourceFile + QStringLiteral(" 无 内 容 或 不 存 在 !"));
        // An empty file counts as handled: the user is told, the field keeps its value and the
        // caller may go on.
        return true;
    }
    const QByteArray bytes = f.readAll();
    // A read error partway leaves fewer bytes than the file size; storing them would save a
    // cut-off picture.
    if (bytes.size() != f.size()) {
        WriteErrLog(errlog::kSystem, proc, sourceFile, f.errorString());
        return false;
    }
    // The field is set to a null byte array before it gets the contents, and a refusal of either
    // step ends in the log. Only the recordset is changed here; writing it to the database is left
    // to the caller.
    if (!rs.SetValue(field, QVariant(QMetaType(QMetaType::QByteArray))) || !rs.SetValue(field, bytes)) {
        WriteErrLog(errlog::kSystem, proc, sourceFile, QStringLiteral("字段[%1]不存在").arg(field));
        return false;
    }
    return true;
}

int GetGridTypeByID(const QString& tableName, qint64 recordId)
{
    // A table name cannot be a bound parameter and goes into the SQL as text, so it must be a
    // plain identifier. The record number is bound to the question mark.
    if (!db::sql::IsIdentifier(tableName)) {
        msgbox::Warn(QStringLiteral("无效的表名：") + tableName);
        return 0;
    }
    if (!gDbAdo || !gDbAdo->IsOpen()) {
        msgbox::Warn(QStringLiteral("帐套数据库没有打开！"));
        return 0;
    }
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select GridType From %1 Where ID=?").arg(tableName), {recordId});
    if (!rs) {
        WriteErrLog(errlog::kSystem, QStringLiteral("GetGridTypeByID"), tableName, gDbAdo->LastErrorText());
        msgbox::Warn(gDbAdo->FailureMessageWithReason(QStringLiteral("读取数据失败")));
        return 0;
    }
    // A missing record gives 0 without a message. Failures also give 0, so the caller cannot tell
    // them from a stored 0.
    if (rs->Eof())
        return 0;
    // The result is empty when the number does not fit into 32 bits; the user is warned and 0 is
    // returned.
    const auto gridType = RoundToInt32(rs->Number(QStringLiteral("GridType")));
    if (!gridType)
        msgbox::Warn(QStringLiteral("溢出"));
    return gridType.value_or(0);
}

QString GetMemberSummary(int orderType, const QString& customer, QString& memGrade, const db::Recordset& member)
{
    // For other order types the result is empty and memGrade keeps what the caller had in it.
    if (orderType != 46 && orderType != 47)
        return {};
    // All three fields are checked before memGrade is assigned, so a missing one leaves it
    // unchanged and no half-filled summary is returned.
    for (const char* name : {"MemGrade", "TotalJE", "TotalJF"}) {
        if (!member.HasField(QLatin1String(name))) {
            WriteErrLog(errlog::kSystem, QStringLiteral("GetMemberSummary"), customer,
                        QStringLiteral("缺少字段 %1").arg(QLatin1String(name)));
            return {};
        }
    }
    memGrade = member.Text(QStringLiteral("MemGrade"));
    return QStringLiteral("客户：") + customer + QStringLiteral(" 等级:") + memGrade + QStringLiteral(" 可用金额:")
         + member.Text(QStringLiteral("TotalJE")) + QStringLiteral(" 可用积分:") + member.Text(QStringLiteral("TotalJF"));
}
