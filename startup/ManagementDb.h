#pragma once
// The management database that lists the account sets, and the way to the
// account-set chooser: connecting (a file, or the project database on the
// server, created when missing), showing the chooser and handing an opened
// account set to the main window.

#include <QString>

// The management file of single-user mode and the file it is made from.
QString ManagementFile();
QString ManagementTemplate();

// Connects the management database and shows the chooser; `show` is always true.
void ShowWzdFile(bool show);
// Opens gDbMng on the server, with the stored settings or, when `ask`, with
// those typed in the connection dialog.
bool ConnectDBMng(bool ask);
