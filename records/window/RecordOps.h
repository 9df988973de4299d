#pragma once
// The records window's writes that need no window: moving records into a
// group, the member card state and password, deleting property rows, a cell
// edited in place, the e-mail list and the
// scrapping copy of an asset.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace db {
class Connection;
}

namespace records {

// Moves the records into the group (the kind's group column), those the
// allowed list takes, in one transaction. The number moved, or nothing after
// a failure (then none moved).
std::optional<int> MoveRecordsToGroup(db::Connection& conn, const QString& table, const QString& groupField,
                                      const QList<qint64>& recordIds, qint64 groupId, const QString& allowedList);

// Card states of the member table.
inline const QString kCardUsable = QStringLiteral("可用");
inline const QString kCardLost = QStringLiteral("不可用");

// Whether the typed text opens the member's card: an empty entry matches only
// a member without a password; a stored password is a hash, or in older sets
// and imports the password itself.
bool MemberPasswordMatches(const QString& stored, const QString& typed);

// Writes the member's card state.
bool SetCardState(db::Connection& conn, const QString& table, qint64 memberId, const QString& state);

// Deletes rows of a property tab (not bills) with their lines in the tab's
// child table (by PID; none when `childTable` is empty) and recounts the
// record's totals that the table rolls up, in one transaction. False (nothing
// deleted) after a failure, which is in the error log.
bool DeletePropRows(db::Connection& conn, const QString& table, const QList<qint64>& ids, qint64 parentId,
                    const QString& childTable = {});

// Why an in-place edit of the column is refused, or empty when it may be
// edited: totals that a roll-up writes, codes, the card state, and fields
// locked in the kind's entry layout (`sys` the system database, `gridType`
// the layout).
QString InPlaceEditRefusal(db::Connection* sys, int gridType, const QString& table, const QString& key);
// Whether the edited text leaves a number cell empty: nothing is written then.
bool IsEmptiedNumber(int dataType, const QString& text);
// The entry window's refusal ("<caption>*不能为空") when the edited text
// leaves empty a field that the kind's entry layout `gridType` requires;
// empty otherwise.
QString EmptiedRequiredRefusal(int gridType, const QString& table, const QString& key, const QString& text);

// The value written by an in-place edit of the column; nothing when the
// edited text does not suit the column (a date that is none, a number that is
// none).
std::optional<QVariant> CellValue(const QString& key, int dataType, const QString& text, const QVariant& itemData);
// Writes one field of a record.
bool WriteField(db::Connection& conn, const QString& table, const QString& field, qint64 id, const QVariant& value);

// The addresses joined by ";" as the selected rows give them: empty cells
// before the first address are left out, later ones keep their place.
QString JoinEmails(const QStringList& cells);

// Copies the asset into the scrapped assets, replacing an earlier copy, in
// one transaction: columns of the same name, numbers and dates checked.
bool CopyAssetToScrapped(db::Connection& conn, qint64 assetId);

}  // namespace records
