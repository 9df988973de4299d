#pragma once
// Brings an account set made by an earlier release up to the tables of this
// one: columns added since are added, views over changed tables are made
// again from the shipped text.

#include <QString>

namespace db {
class Connection;
}

namespace data {

// The account-set version (Sys_DBInfo.DBVer) of this release's template.
inline constexpr int kAccountDBVer = 13;

// Whether the upgrade adds the column to the table (names in any case): an
// account set of an earlier release may lack it.
bool IsUpgradeColumn(const QString& table, const QString& column);

// Adds what the account set lacks, in one transaction; false (logged) when a
// step fails, and then nothing is changed.
bool UpgradeAccountSet(db::Connection& conn);

}  // namespace data
