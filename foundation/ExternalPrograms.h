#pragma once
// The few outside programs the main window starts. Each has a fixed name;
// it is started directly with its arguments (never through a shell) and the
// program waits only a moment, to see that it did not end at once with an
// error. A missing program, or one that cannot start, is reported in a message.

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
// the program's own folder) and does not wait for it beyond a moment; false
// when it did not start or ended at once with an error (logged, and
// "程序[…]无法启动" said).
bool StartProgram(const QString& program, const QStringList& args = {}, const QString& workDir = {});
// How a program run briefly went: whether it started, and whether it ended
// within the wait, with its exit code (-1 when it crashed).
struct ProgramRun {
    bool started = false;
    bool ended = false;
    int exitCode = 0;
};
// Starts the program (no input, output thrown away) and waits up to `waitMs`
// for it to end. One still running is left to run, never ended by this
// program; a later failing end goes to `lateFailure`.
ProgramRun RunBriefly(const QString& program, const QStringList& args, const QString& workDir, int waitMs,
                      std::function<void(int exitCode)> lateFailure = {});

// Tells that a program file is missing ("文件[…]丢失…").
void TellMissingProgram(const QString& path);

// The starter behind these routines; tests put in one that starts nothing.
// Returns the starter that was in place.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& args, const QString& workDir)>;
ProgramStarter SetProgramStarter(ProgramStarter starter);
