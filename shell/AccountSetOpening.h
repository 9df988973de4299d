#pragma once
// The account-set steps of the main window's OpenFile that belong to other
// modules: the lists of the account set and the check of its data version.

#include <QString>

namespace shell {

// The data version of this program; an account set asking for more refuses it.
inline constexpr int kDataVersion = 6;

// Loads the account set's drop-down definitions, units, currencies and options
// and checks the data version: the lists module's "InitSysComboList" when it
// is registered, else the options and the version check alone.
void InitSysComboList();

// What the version check shows.
QString SoftVerMessage();
// When the account set's SoftVerDB is above kDataVersion: tells the person,
// opens SoftVerPath (a web address or an existing document, never a program)
// and ends the program. Otherwise nothing.
void CheckSoftVerDB();

// A colour or size group list with the "no group" entry in front; an empty
// list stays empty.
QString GroupListWithNone(const QString& list, const QString& noneEntry);

}  // namespace shell
