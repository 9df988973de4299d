#pragma once
// Small shared routines: opening web pages, mail addresses, files and
// attachments through the desktop, storing a file in a binary field, the
// layout number of a grouped record and the member summary of a payment bill.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace db {
class Recordset;
}

// An http or https address with a host: a web page.
bool IsWebAddress(const QUrl& url);

// What GoWebURL may open: an http(s) or mailto address ("www." gets "http://"),
// or a file or folder that exists and is no program. Nothing for anything else.
std::optional<QUrl> SafeOpenUrl(const QString& target);

// What became of a request to open something with the desktop.
enum class OpenResult {
    Opened,
    Refused,    // missing, or a program (logged)
    NoProgram,  // nothing on this machine opens it (logged, and said to the person)
};

// Trims the caller's target and opens it with the desktop's default
// application.
OpenResult GoWebURL(QString& target);
// The message for a target that no program on this machine opens: a file by
// its name, a folder by its path, an address as it stands.
QString NoProgramText(const QUrl& url);

// The desktop opener behind GoWebURL: xdg-open, whose answer tells whether a
// program took the target (the desktop's own call where there is none); tests
// put in one that opens nothing. Returns the opener that was in place.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SetUrlOpener(UrlOpener opener);
// How long the desktop's opener is waited for before the target is taken as
// opened; returns the wait that was in place.
int SetOpenerWaitMs(int ms);

// The web address of an attachment kept on the server gServerHTTP.
QString AttachmentAddress(const QString& filePath, const QString& fileName, const QString& fileExt);
// Opens that address (the cells FilePath, FileName, FileExt of an attachment row).
void OpenAttachment(const QString& filePath, const QString& fileName, const QString& fileExt);

// Stores the file's bytes in the record set's binary field of the current row
// (the caller calls Update). An empty file leaves the field as it was, says so
// and still gives true; a missing or unreadable file or a missing field gives false.
bool SavePicToField(db::Recordset& rs, const QString& field, const QString& sourceFile);

// GridType of the row with that ID in the open account set; 0 when there is none.
int GetGridTypeByID(const QString& tableName, qint64 recordId);

// The one-line summary of a member for member payment bills (46, 47); copies the
// member's grade into memGrade. Empty for other bill types, and when the record
// set lacks MemGrade, TotalJE or TotalJF (logged; memGrade is then left as it was).
QString GetMemberSummary(int orderType, const QString& customer, QString& memGrade, const db::Recordset& member);

// The same for a bill head with the fields OrderType, Customer and MemGrade.
template <class Order>
QString GetMemberSummary(Order& order, const db::Recordset& member)
{
    return GetMemberSummary(order.OrderType, order.Customer, order.MemGrade, member);
}
