#pragma once
// Everything the shared lists load when an account set has been opened.

namespace db {
class Connection;
}

// Loads, in this order, from the open account set `conn` (gDbAdo): its
// database version, the drop-down definitions, the units and currencies, the
// account-set options with the version check (InitSysComboList), the colour
// and size groups with their value lists (a non-empty list gets the "no
// group" choice of value 0 in front), the member discount types and the
// member grades. False when the account set needs a newer program: the user
// has been told and the caller must end the program at once, before the
// user's rights are loaded.
bool LoadAccountSetLists(db::Connection& conn);
