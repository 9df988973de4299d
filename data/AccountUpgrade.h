#pragma once
// Brings an account set made by an earlier release up to the tables of this
// one: columns added since are added, views over changed tables are made
// again from the shipped text.

namespace db {
class Connection;
}

namespace data {

// Adds what the account set lacks, in one transaction; false (logged) when a
// step fails, and then nothing is changed.
bool UpgradeAccountSet(db::Connection& conn);

}  // namespace data
