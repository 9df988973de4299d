#pragma once
// The commands the main window handles itself (the rest go to the home page
// and the dispatcher): help and web pages, outside programs, backup and
// restore, user switching, account-set choice and compaction, editing,
// child-window arrangement, the status bar and the start-up windows.

class frmMain;

namespace shell {

// Runs the command when it is one of the main window's own; false otherwise.
bool RunMainCommand(frmMain& main, int id);
bool IsMainCommand(int id);

// Switch user (1269): the login window, then the new user's rights and name.
void SwitchUser(frmMain& main);
// Another account set (57600, 57601).
void OpenAnotherAccountSet(frmMain& main);
// Compaction (1363); the account set is opened again afterwards.
void CompactDatabase(frmMain& main);

}  // namespace shell
