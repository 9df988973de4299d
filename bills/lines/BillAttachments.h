#pragma once
// The attachments of a stored bill: rows of the head table's "FJ" table,
// owned by the bill through ObjID, with the file's bytes kept in ContB so
// that every machine of a network account set can open them.

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace bills::lines {

struct Attachment {
    int id = 0;
    QString fileName;
    QString filePath;
};

class BillAttachments {
public:
    // `headTable` is the bill kind's head table; an empty or unusable name
    // gives no attachments.
    BillAttachments(db::Connection& conn, const QString& headTable);

    bool usable() const { return !mTable.isEmpty(); }
    QList<Attachment> List(int billId) const;
    // Stores the file under the bill; false (with the reason) when the bill
    // is not stored, the file cannot be read or the row cannot be written.
    bool Add(int billId, const QString& path, QString* error = nullptr);
    bool Rename(int id, const QString& name);
    bool Remove(int id);
    // A local file with the attachment's contents (the original when it is
    // still there, else written from the stored bytes under `folder`).
    QString LocalFile(int id, const QString& folder) const;

private:
    db::Connection& mConn;
    QString mTable;
};

}  // namespace bills::lines
