/*
 * Keeps the files attached to a bill as rows of a table named after the head table plus "FJ",
 * contents included. The constructor settles the table name once, and the other operations ask
 * usable() before they touch the database. Add turns a file into one row, List reads the rows of a
 * bill without their bytes, and LocalFile turns a row back into a file on disk. Failed statements
 * in List and Add go to the error log.
 */
#include "bills/lines/BillAttachments.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QVariant>

namespace bills::lines {

namespace {

const QString kAttachModule = QStringLiteral("BillAttachments");

}  // namespace

BillAttachments::BillAttachments(db::Connection& conn, const QString& headTable) : mConn(conn)
{
    // The name is joined into the SQL text of each statement, where it cannot be a bound
    // parameter, so only a plain identifier is taken. The test for an empty head table is separate
    // because the suffix alone would still look like a table name.
    const QString t = headTable + QStringLiteral("FJ");
    if (!headTable.isEmpty() && db::sql::IsIdentifier(t))
        mTable = t;
}

QList<Attachment> BillAttachments::List(int billId) const
{
    QList<Attachment> out;
    if (!usable() || billId <= 0)
        return out;
    // ContB is left out of the columns, so listing a bill does not fetch the contents of its
    // files.
    auto rs = mConn.OpenRecordset(
        QStringLiteral("Select ID, FileName, FilePath From ") + mTable + QStringLiteral(" Where ObjID = ? Order By ID"),
        {billId});
    if (!rs) {
        WriteErrLog(kAttachModule, QStringLiteral("List"), mTable, mConn.LastErrorText());
        return out;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        out.append({rs->Int(QStringLiteral("ID")), rs->Text(QStringLiteral("FileName")),
                    rs->Text(QStringLiteral("FilePath"))});
    return out;
}

bool BillAttachments::Add(int billId, const QString& path, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!usable())
        return fail(QStringLiteral("该单据没有附件表"));
    if (billId <= 0)
        return fail(QStringLiteral("无主项目或者主属性，无法增加图片"));
    // The file is read in full before the transaction begins, so an unreadable file never reaches
    // the database.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取文件：") + path);
    const QByteArray bytes = f.readAll();
    const QFileInfo info(path);
    db::Transaction tx(mConn);
    // IDs run through the whole table, not per bill: after a greatest ID of 7 the new row gets 8,
    // and an empty table, where Max gives null, starts at 1.
    const QVariant max = mConn.Scalar(QStringLiteral("Select Max(ID) From ") + mTable);
    const int id = max.isNull() ? 1 : max.toInt() + 1;
    // For "report.v2.pdf" the row holds the name "report.v2" and the extension "pdf"; LocalFile
    // joins the two again.
    const bool ok = mConn.Execute(QStringLiteral("Insert Into ") + mTable
                                      + QStringLiteral(" (ID, ObjID, FilePath, FileName, FileExt, FileLength, ContB)"
                                                       " Values (?, ?, ?, ?, ?, ?, ?)"),
                                  {id, billId, info.absoluteFilePath(), info.completeBaseName(), info.suffix(),
                                   static_cast<int>(bytes.size()), bytes});
    if (!ok || !tx.Commit()) {
        WriteErrLog(kAttachModule, QStringLiteral("Add"), mTable, mConn.LastErrorText());
        return fail(QStringLiteral("附件保存失败"));
    }
    return true;
}

bool BillAttachments::Rename(int id, const QString& name)
{
    if (!usable() || name.trimmed().isEmpty())
        return false;
    // FilePath and FileExt stay as they are, so LocalFile still finds the original after a rename.
    return mConn.Execute(QStringLiteral("Update ") + mTable + QStringLiteral(" Set FileName = ? Where ID = ?"),
                         {name.trimmed(), id});
}

bool BillAttachments::Remove(int id)
{
    if (!usable())
        return false;
    return mConn.Execute(QStringLiteral("Delete From ") + mTable + QStringLiteral(" Where ID = ?"), {id});
}

QString BillAttachments::LocalFile(int id, const QString& folder) const
{
    if (!usable())
        return {};
    auto rs = mConn.OpenRecordset(
        QStringLiteral("Select FilePath, FileName, FileExt, ContB From ") + mTable + QStringLiteral(" Where ID = ?"),
        {id});
    if (!rs || rs->RecordCount() < 1)
        return {};
    rs->MoveFirst();
    const QString original = rs->Text(QStringLiteral("FilePath"));
    if (!original.isEmpty() && QFileInfo::exists(original))
        return original;
    const QByteArray bytes = rs->Value(QStringLiteral("ContB")).toByteArray();
    if (bytes.isEmpty())
        return {};
    // The stored name only, never a path from the row.
    QString name = QFileInfo(rs->Text(QStringLiteral("FileName"))).fileName();
    if (name.isEmpty())
        name = QString::number(id);
    const QString ext = QFileInfo(QStringLiteral("x.") + rs->Text(QStringLiteral("FileExt"))).suffix();
    QDir().mkpath(folder);
    // The ID in front keeps attachments of the same name apart. Name and extension go in with one
    // call of arg, so a "%3" inside the name is not taken for a place marker.
    const QString target = QDir(folder).filePath(QStringLiteral("%1_%2%3").arg(id).arg(name, ext.isEmpty() ? QString() : QStringLiteral(".") + ext));
    QFile out(target);
    // An earlier copy is overwritten, and a short write counts as a failure.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        return {};
    return target;
}

}  // namespace bills::lines
