#pragma once
// Bill numbers: the next number of a bill type, or of a code column of any
// table, made of a prefix, a date part in the number format and a running
// count within the format's period (day, month, year or the whole table).
// The count of the period's rows plus one is tried first; while a row holds
// the candidate, the next running number is tried, a bounded number of times.
//
// Formats (compared in lower case; P prefix, U user id as "00", n the
// running number):
//   "yyyymmdd" or ""  day    P yyyyMMdd U n"00"
//   "_yyyymmdd_"      day    P "_" yyyyMMdd U "_" n"00"
//   "yymmdd"          month  P yyMMdd U n"00"
//   "yyyymmdd-0000"   month  P yyyyMMdd "-" n"0000"
//   "yyyymm0000"      month  P yyyyMM n"0000"
//   "yyyymm-0000"     month  P yyyyMM "-" n"0000"
//   "yyyy0000"        year   P yyyy n"0000"
//   anything else     every row of the head table, U + n written with the format
//
// Several users saving at once: a number taken inside the transaction that
// stores the bill (or the record) stays unique. On the database server the
// numbering of the table is locked from the call until that transaction ends,
// so whoever comes next counts the stored row. The unique index on the code
// column is the last guard. Outside a transaction the number is only a
// proposal for the window to show. A save takes its number before it takes
// new ids (GetNewID), so that the two locks are always taken in one order.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <utility>

namespace db {
class Connection;
}

// Head table of a bill type: below 10 "JXC_Order"; 21 to 59 "JXC_IOCK"; 101
// "JXC_SQD"; 4701 "SC_JHD"; 4702 "SC_JGD"; 4703 "SC_FYD"; 4704 "SC_YSD"; 5101
// "CW_Cert"; other types above 60 "JXC_SFB"; empty for 10 to 20 and 60.
QString GetOrderTable(int orderType);

// The next number of the bill type on gDbAdo for the logged-in user; empty
// when it cannot be made (logged). billDate is rewritten as "yyyy-MM-dd"
// (today when empty; leading text before the date, such as a weekday, is cut).
QString GetOrderCode(int orderType, const QString& preCode, const QString& format, QString& billDate);
// Reads a caller folds into the numbering's own statements, so that a save
// sends fewer: `withCount` columns (trusted SQL expressions with their
// values) are read in the statement that counts the period's bills, and the
// columns `withFirstCheck` gives for the first candidate in the statement
// that looks whether a bill holds it. Where the first candidate can be made
// in SQL from the count, the count and that look are one statement. Their
// values come back in `counted` and `checked`; `checked` stays empty when
// the first candidate was taken and a later one became the number.
struct NumberReads {
    QStringList withCount;
    QVariantList withCountValues;
    // The columns over the candidate, which they name as `codeSql` with
    // `codeParams` bound in its place ("?" and the candidate itself, or an
    // expression of the statement and nothing).
    std::function<std::pair<QStringList, QVariantList>(const QString& codeSql, const QVariantList& codeParams)>
        withFirstCheck;
    QVariantList counted;
    QVariantList checked;
};

// The same on a given connection for a given user; the bill save calls it
// inside its transaction.
QString GetOrderCodeOn(db::Connection& conn, int userId, int orderType, const QString& preCode,
                       const QString& format, QString& billDate, NumberReads* reads = nullptr);

// The next value of codeField in tableName, counting the rows by dateField.
// Only the day formats, "yyyy0000" and "" have a date part here; any other
// format gives P + n written with the format. An empty billDate becomes today,
// and the yearly format sets it to the first of January of its year.
QString GetOrderCodeEx(const QString& tableName, const QString& codeField, const QString& preCode,
                       const QString& format, QString& billDate, const QString& dateField);
QString GetOrderCodeExOn(db::Connection& conn, int userId, const QString& tableName, const QString& codeField,
                         const QString& preCode, const QString& format, QString& billDate, const QString& dateField);

// A number of the rule's full length, as wide as the numbers of a busy
// period get (a three-digit running number), for sizing number fields.
QString OrderCodeSample(int userId, const QString& preCode, const QString& format);

// Mode 1 raises the bill type's counter in TP_OrderCode by one, any other mode
// lowers it; counters at 0 or below stay as they are.
void UpdateOrderNumber(int orderType, int mode);

// A whole number written with a number pattern: each "0" is a digit place
// padded with 0, each "#" one left out when there is no digit for it; the
// first place takes every digit left over. Quoted text and a character after
// "\" stand as they are, and so does every other character.
QString FormatRunningNumber(qint64 n, const QString& pattern);
