#pragma once
// The program's start: the single-instance guard, the edition, the splash,
// the initialisation of settings and databases, the main window and, for an
// empty command line, the account-set chooser.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The command-line arguments reduced to what start-up looks at: trimmed, cut
// at the first TAB and at the first "/", without double quotes, trimmed again.
QString GetCmdLine(const QString& arguments);
// The same for this process's arguments.
QString GetCmdLine();

// Settings, system database, edition row, configuration merge, grid cache,
// machine identity and login time stamp, in that order.
void InitSysInfo();

namespace startup {

// True when no other instance of this executable runs for this user; the
// lock is held until the process ends.
bool AcquireInstanceLock();

// Runs start-up. `loadMainWindow` creates the main window (not yet shown).
void Main(const std::function<QWidget*()>& loadMainWindow);

}  // namespace startup
