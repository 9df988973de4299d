#include "shell/StartupLink.h"

#include <QCoreApplication>
#include <cstdlib>

// Start-up is not part of this build yet: neutral values.
namespace shell {

int ShowDebug() { return 1; }
int LanDebug() { return 0; }
QString SupportTelephone() { return {}; }
QString SupportQQ() { return {}; }
QString SupportEmail() { return {}; }
QString CompanyUrl() { return {}; }
QString NoticeUrl() { return {}; }
int ShowHideRpt() { return 0; }
void LoadAccountSetVersion() {}
void LoadAccountSetOptions() {}
int SoftVerDB() { return 0; }
QString SoftVerPath() { return {}; }
void ReapplyEditionInfo() {}
void ShowAccountSetChooser() {}
bool CompactAccountSet() { return false; }
void EndProgram(int code) { std::_Exit(code); }

}  // namespace shell
