#pragma once
// What the main window uses of start-up: deployment values, the account
// set's version and options, the account-set chooser, compaction and the
// ending of the program.

#include <QString>

namespace shell {

// Deployment settings.
int ShowDebug();
int LanDebug();
QString SupportTelephone();
QString SupportQQ();
QString SupportEmail();  // "mailto:" + address
QString CompanyUrl();
QString NoticeUrl();
// Machine setting: report lists include hidden reports when 1.
int ShowHideRpt();

// The open account set: its version (gDBVer) and its options.
void LoadAccountSetVersion();
void LoadAccountSetOptions();
int SoftVerDB();
QString SoftVerPath();

// Edition values again (brand, caption, title, number 60).
void ReapplyEditionInfo();

// The chooser; it finishes through the main window's OpenFile or ends the program.
void ShowAccountSetChooser();
// Compacts the open file account set; true when it worked.
bool CompactAccountSet();

// Ends the process at once (no closing question, no unloading).
[[noreturn]] void EndProgram(int code = 0);

}  // namespace shell
