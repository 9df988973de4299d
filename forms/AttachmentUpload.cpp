/*
 * Lets the user pick a file for an attachment field and fills the related form fields from it. The
 * entry window supplies a relative folder, which is checked before anything is copied; with server
 * sharing on, the file then goes into that folder of the share. Form fields are written only after
 * a successful copy, so a failed one leaves them as they were. The path functions share one rule
 * for folder names.
 */
#include "forms/AttachmentUpload.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/NumberText.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/ParmSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace forms {

namespace {

// Refuses parts that could climb out of the base folder or name a drive. Separators are not
// tested, so callers must split the path first or check for them.
bool IsSafePart(const QString& part)
{
    return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..") && !part.contains(QLatin1Char(':'));
}

void LogUploadFailure(const ControlItem& item, const QString& text)
{
    WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("CtrlItems_Click"), item.FieldName.toLower(), text);
}

// Copies over a file of the same name; false when the copy cannot be made.
bool CopyOver(const QString& from, const QString& to, QString& error)
{
    // Copying a file onto itself counts as done. canonicalFilePath is empty for a missing file, so
    // two missing paths would compare equal without the exists test.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath() && QFileInfo::exists(to))
        return true;
    // The copy is made beside the target, so an existing file stays until the new one is complete.
    // A leftover is removed first because QFile::copy does not overwrite.
    const QString temp = to + QStringLiteral(".part");
    QFile::remove(temp);
    QFile source(from);
    if (!source.copy(temp)) {
        error = source.errorString();
        return false;
    }
    // QFile::rename does not overwrite either, so the old file has to go first.
    if (QFile::exists(to) && !QFile::remove(to)) {
        QFile::remove(temp);
        error = QStringLiteral("cannot replace ") + to;
        return false;
    }
    if (!QFile::rename(temp, to)) {
        QFile::remove(temp);
        error = QStringLiteral("cannot write ") + to;
        return false;
    }
    return true;
}

}  // namespace

bool NormalizeRelPath(const QString& relPath, QString& normalized)
{
    normalized.clear();
    if (relPath.isEmpty())
        return true;
    // Leading, trailing or doubled separators yield an empty part and are refused: "a\b/c" becomes
    // "a/b/c", but "/a" and "a//b" fail.
    const QStringList parts = relPath.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString& part : parts)
        if (!IsSafePart(part))
            return false;
    normalized = parts.join(QLatin1Char('/'));
    return true;
}

QString AttachmentRelPath(const QString& parentCode, const QString& layoutFolder, bool* ok)
{
    QString folder;
    bool good = NormalizeRelPath(layoutFolder, folder);
    if (!parentCode.isEmpty()) {
        // The code must be a single folder level. With "C01" and "doc\img" the result is
        // "C01/doc/img".
        good = good && IsSafePart(parentCode) && !parentCode.contains(QLatin1Char('/'))
               && !parentCode.contains(QLatin1Char('\\'));
        folder = folder.isEmpty() ? parentCode : parentCode + QLatin1Char('/') + folder;
    }
    if (ok)
        *ok = good;
    // An empty result can also be valid, when both inputs are empty; only ok tells the two apart.
    return good ? folder : QString();
}

void ChooseAttachment(ControlItems& items, const ControlItem& item)
{
    const QString chosen = SelectOpenFile(QString(), QStringLiteral("doc"));
    QWidget* owner = items.mForm;
    const bool entryWindow = owner && shell::WindowName(owner) == QStringLiteral("dlgInputEx");
    QString relPath;
    if (entryWindow) {
        QVariant rel;
        shell::CallMethod(owner, "GetRelPath", {}, &rel);
        relPath = rel.toString();
    }
    const auto handOver = [&](const QString& path) {
        if (entryWindow)
            owner->setProperty("mstrFileName", path);
    };
    // Cancelling clears the entry window's mstrFileName but leaves the form fields alone.
    if (chosen.isEmpty()) {
        handOver(QString());
        return;
    }
    QString folder;
    if (!NormalizeRelPath(relPath, folder)) {
        msgbox::Warn(QStringLiteral("附件目录【") + relPath + QStringLiteral("】无效，不能保存附件！"), owner);
        return;
    }
    ControlItem* field = items.GetItem(item.FieldName);
    const QFileInfo file(chosen);
    if (LeadingNumber(gUseServerShare) == 1) {
        const QString target = JoinPathEx(gServerSharePath, folder);
        // The target folder must already exist, as nothing here creates it.
        if (gServerSharePath.isEmpty() || !QFileInfo(target).isDir()) {
            msgbox::Show(QStringLiteral("创建文件失败，请确定服务器是否开放了文件上传权限，正确设置服务器共享问题！"),
                         msgbox::Buttons::Ok, msgbox::Icon::None, owner);
            return;
        }
        QString error;
        if (!CopyOver(chosen, JoinPath(target, file.fileName()), error)) {
            LogUploadFailure(item, error);
            return;
        }
        if (field)
            field->SetText(file.fileName());
    } else if (field) {
        field->SetText(chosen);
    }
    // The window receives the path the user chose, even when the field holds only the bare name of
    // the shared copy.
    handOver(chosen);
    if (ControlItem* ext = items.GetItem(QStringLiteral("FileExt"))) {
        if (!ext->txtBox) {
            LogUploadFailure(item, QStringLiteral("FileExt is no text box"));
            return;
        }
        ext->txtBox->setText(file.suffix());
    }
    // For "plan.v2.pdf" the extension is "pdf" and this name "plan.v2", so the two together
    // rebuild the file name.
    if (ControlItem* name = items.GetItem(QStringLiteral("FileName")))
        name->SetText(file.completeBaseName());
    if (ControlItem* rel = items.GetItem(QStringLiteral("RelPath")))
        rel->SetText(folder);
}

}  // namespace forms
