#pragma once
// The few outside programs the main window starts. Each has a fixed name;
// it is started directly with its arguments (never through a shell) and the
// program does not wait for it. A missing program is reported in a message.

#include <QString>
#include <QStringList>
#include <functional>

// The tool program of the product series, in the program folder.
QString ExternToolPath();
// The command id of 计算器, whose page the tool also has.
inline constexpr int kCalculatorCommand = 1274;
// The tool's argument for a main-window command id (1276, 1277, 1278, 1280,
// 1358, and 1274 for its calculator); empty for any other id.
QString ExternToolArgument(int commandId);
// Starts the tool for the command id; other ids do nothing.
void RunExternTool(int commandId);

// The update program (shop-update) in the program folder, started with "1"
// in the program folder.
QString UpdaterPath();
void RunUpdater();

// The desktop calculator: the first of a fixed list of calculators on the PATH.
QString CalculatorPath();
// Starts the desktop calculator, or the tool program's calculator when there is none.
void RunCalculator();

// Starts a program of a fixed name with its arguments in `workDir` (empty:
// the program's own folder) and does not wait; false (logged) when it did not start.
bool StartProgram(const QString& program, const QStringList& args = {}, const QString& workDir = {});
// Tells that a program file is missing ("文件[…]丢失…").
void TellMissingProgram(const QString& path);

// The starter behind these routines; tests put in one that starts nothing.
// Returns the starter that was in place.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& args, const QString& workDir)>;
ProgramStarter SetProgramStarter(ProgramStarter starter);
