#pragma once
// Brings an account set made by an earlier release up to the tables of this
// one: columns added since are added, views over changed tables are made
// again from the shipped text.

#include <QString>

namespace db {
class Connection;
}

namespace data {

// The account-set version (Sys_DBInfo.DBVer) of this release: a new set's,
// and what the upgrade brings an older set to. Every change of the schema
// raises it, so that an older program refuses the set and its backups.
inline constexpr int kAccountDBVer = 17;

// The account set's version, 0 when it has none or it cannot be read.
int AccountSetVersion(db::Connection& conn);

// Whether the upgrade adds the column to the table (names in any case): an
// account set of an earlier release may lack it.
bool IsUpgradeColumn(const QString& table, const QString& column);

// Adds what the account set lacks and raises its version, in one
// transaction, behind a busy bar whose 取消 stops it: the stored stock is
// recounted where the new stock views count more, and users keep the rights
// that the older defaults gave them. False (the database's text logged, the
// reason in the person's words in *error) when a step fails, when another
// workstation's open work holds what the upgrade changes past the wait, or
// when a view of the set's own reads a view it makes again; then nothing is
// changed. A database without a version is left as it is.
bool UpgradeAccountSet(db::Connection& conn, QString* error = nullptr);
// The same, for a caller that has just read the set's version (AccountSetVersion).
bool UpgradeAccountSet(db::Connection& conn, int version, QString* error = nullptr);

// Server: how long the upgrade waits for another workstation's lock (ten
// seconds); tests set it shorter. The one before.
int SetUpgradeLockWaitMs(int ms);

}  // namespace data
