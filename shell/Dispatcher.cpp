/*
 * Turns a command id into an open window, a routine call or a started program. buildTable() makes
 * the rows once, and the row builders store lambdas in them, so global connections and settings
 * are read when a command runs and not when the table is built. WinCmdMsg() is the usual way in:
 * it tests the right and the connection, finds the row, tests the row's further rights, then calls
 * its run function and logs the error text that comes back. Window rows end in OpenWindow(), which
 * reuses the single instance of a class or makes and prepares a new one. Names without a
 * registered class or routine end in a placeholder.
 */
#include "shell/Dispatcher.h"

#include "foundation/ErrorLog.h"
#include "foundation/ExternalPrograms.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/frmMain.h"
#include "shell/frmPlaceholder.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/AccountConnection.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"

#include <QFileInfo>
#include <QHash>
#include <QWidget>

#include <memory>

namespace shell {

namespace {

// Marks a window made anew for one command; the first other window of its class is the single instance.
constexpr const char* kFresh = "shellFreshInstance";

// Stands for an argument left unset: an invalid QVariant, as distinct from 0 or an empty string.
const QVariant Null;

// Wraps the raw pointer, so ownership stays with the global unique_ptr and the variant must not
// outlive the connection. With no connection the variant is valid but holds a null pointer, which
// differs from Null.
QVariant conn(const std::unique_ptr<db::Connection>& c)
{
    return QVariant::fromValue(c.get());
}

// Scans the loaded windows for the first of that class without the kFresh mark. A window on which
// the property was not set reads as false and so counts as the single instance.
QWidget* singleInstance(const QString& cls)
{
    for (QWidget* w : LoadedWindows())
        if (WindowName(w) == cls && !w->property(kFresh).toBool())
            return w;
    return nullptr;
}

// Modality goes first because Qt does not apply a change of it to a window that is already
// visible. show() returns at once even for a modal window, so code after this call runs while the
// window is still open.
void showWindow(QWidget* w, ShowMode mode)
{
    SetModality(w, mode == ShowMode::Modal);
    w->show();
    w->raise();
    w->activateWindow();
}

// Row builders, one per kind of window.

// `how` is evaluated when the command runs, so that it sees the connections of that moment.
DispatchRow window(int id, const QString& cls, std::function<WindowOpening(int id)> how, int extraRight = 0)
{
    // The table id reaches `how` as its argument, and the error that OpenWindow() fills becomes
    // the result of the row, which WinCmdMsg() logs.
    return {id, cls, extraRight, [how](int cmd) {
                QString error;
                OpenWindow(cmd, how(cmd), &error);
                return error;
            }};
}

// `args` is a function so that its values are computed when the command runs. The result is an
// empty text because RunRoutineFor() gives nothing back to report.
DispatchRow routine(int id, const QString& name, std::function<QVariantList()> args, bool modal = false)
{
    return {id, name, 0, [name, args, modal](int cmd) {
                RunRoutineFor(cmd, name, args(), modal);
                return QString();
            }};
}

// The command id doubles as the permission id of the bill. OpenOrderDlg() logs its own failure, so
// the row returns an empty text and WinCmdMsg() does not log it a second time.
DispatchRow bill(int id, int kind)
{
    return {id, QStringLiteral("dlgOrder"), 0, [kind](int cmd) {
                OpenOrderDlg(kind, cmd);
                return QString();
            }};
}

const QString kRecords = QStringLiteral("dlgCustomer");

// The records window on a record type of the edition's parameters.
DispatchRow records(int id, int recordType, std::vector<MethodCall> extra = {})
{
    // The order of calls is Init, then the extra calls, then SetMsgID with the command id. Command
    // 1244, for example, gives Init(7, Null), SetShowProp(false), SetMsgID(1244).
    return window(id, kRecords, [recordType, extra](int cmd) {
        WindowOpening w{kRecords};
        w.calls.push_back({"Init", {recordType, Null}});
        w.calls.insert(w.calls.end(), extra.begin(), extra.end());
        w.calls.push_back({"SetMsgID", {cmd}});
        return w;
    });
}

// The records window on a list id of the type list ("") or of the user tables ("DBTblList").
DispatchRow recordsEx(int id, int listId, const QString& table)
{
    // Command 1310, for example, gives InitEx(7016, "DBTblList", Null) and then SetMsgID(1310).
    return window(id, kRecords, [listId, table](int cmd) {
        return WindowOpening{kRecords, false, {{"InitEx", {listId, table, Null}}, {"SetMsgID", {cmd}}}};
    });
}

// A records window of its own, prepared by the calls as given.
DispatchRow recordsNew(int id, std::vector<MethodCall> calls)
{
    // The command id is ignored here, so the given calls must contain their own SetMsgID if the
    // window is to get one. The second value marks the window as fresh, which keeps it from being
    // taken for the single instance later.
    return window(id, kRecords, [calls](int) { return WindowOpening{kRecords, true, calls}; });
}

// Declared ahead because the lambda in listDlg() calls it; the body stands further down, next to
// its table of list ids.
QString openListDlg(int id);

DispatchRow listDlg(int id)
{
    return {id, kRecords, 0, [](int cmd) { return openListDlg(cmd); }};
}

DispatchRow typeSet(int id, const QString& key, const QString& table, bool nav, int extraRight = 0,
                    ShowMode show = ShowMode::Owned)
{
    // The connection is fetched inside the lambda, so a reconnect between two commands is picked
    // up. With an empty key, as for 1246, `again` stays empty and a window already shown just
    // comes to the front with what it shows.
    return window(
        id, QStringLiteral("dlgTypeSet"),
        [key, table, nav, show](int) {
            WindowOpening w{QStringLiteral("dlgTypeSet"), false, {{"Init", {key, conn(gDbAdo), table, nav}}}, show};
            // Open already, the window turns to the command's kind.
            if (!key.isEmpty())
                w.again.push_back({"ShowType", {key}});
            return w;
        },
        extraRight);
}

DispatchRow typeSetEx(int id, int listId, bool systemDb, bool setParm)
{
    // Only a row with systemDb set hands over a connection; the others pass Null. Command 1357
    // gives Init(30, system connection, 0) and SetParm(1), while 1303 gives Init(21, Null, 0)
    // alone.
    return window(id, QStringLiteral("dlgTypeSetEx"), [listId, systemDb, setParm](int) {
        WindowOpening w{QStringLiteral("dlgTypeSetEx")};
        w.calls.push_back({"Init", {listId, systemDb ? conn(gDbSys) : Null, 0}});
        if (setParm)
            w.calls.push_back({"SetParm", {1}});
        return w;
    });
}

// The bill list, closed first when open.
DispatchRow findOrder(int id, std::vector<MethodCall> calls, int extraRight = 0, const QString& listIndex = {})
{
    // Unloading first matters because OpenWindow() skips the preparing calls for a window that is
    // already shown; without it a second command would keep the old list. The list index is saved
    // in beforeShow, after the calls on a new window have succeeded, so a window that fails to
    // prepare leaves the setting as it was.
    const QString cls = QStringLiteral("dlgFindOrder");
    return {id, cls, extraRight, [cls, calls, listIndex](int cmd) {
                UnloadDlg(cls);
                WindowOpening w{cls, false, calls};
                if (!listIndex.isEmpty())
                    w.beforeShow = [listIndex] { SaveSettingValue(QStringLiteral("OrderListIndex"), listIndex); };
                QString error;
                OpenWindow(cmd, w, &error);
                return error;
            }};
}

// A report window without its catalogue shows one report only: without the
// right to that report nothing opens.
DispatchRow reportAlone(DispatchRow row, int reportId)
{
    row.reportRight = reportId;
    return row;
}

DispatchRow report(int id, int reportId, const QString& table, bool nav, ShowMode show = ShowMode::Owned)
{
    // gRptStrIndex is read when the command runs. A row with nav set needs no report right; one
    // without it goes through reportAlone(). So 1418 carries report right 74, while 1237 carries
    // none.
    DispatchRow row = window(id, QStringLiteral("frmReport"), [id, reportId, table, nav, show](int) {
        return WindowOpening{QStringLiteral("frmReport"),
                             false,
                             {{"Init", {reportId, table, gRptStrIndex, nav}}, {"SetMsgID", {id}}},
                             show};
    });
    return nav ? row : reportAlone(std::move(row), reportId);
}

// A new record through the record-entry window.
DispatchRow addRecord(int id, const QString& table, int layout, int permission, const QString& group, int parentId)
{
    // The routine takes its arguments by position, so their order must stay. The permission is
    // passed on separately from the command id: 1478 passes 1507, although WinCmdMsg() has tested
    // 1478 before.
    return routine(id, QStringLiteral("ObjectAddEdit"), [=] {
        return QVariantList{2, parentId, Null, layout, table, QString(), Null, group, permission, Null, 0, 0};
    });
}

// The calls are stored as values when the table is built, so this builder suits constant
// arguments. A window that needs a live connection or the current user, such as 1292, goes through
// window() with a lambda.
DispatchRow system(int id, const QString& cls, std::vector<MethodCall> calls, ShowMode show = ShowMode::Owned)
{
    return window(id, cls, [cls, calls, show](int) { return WindowOpening{cls, false, calls, show}; });
}


DispatchRow companion(int id)
{
    // A program file that exists and is executable wins over any fallback. Without one, 1711 opens
    // the records window on type 34, 2 and 3 tell the person which program is missing, and 1712
    // and 1713 end without a word.
    return {id, QStringLiteral("companion"), 0, [](int cmd) {
                const QString path = CompanionProgramPath(cmd);
                const QFileInfo file(path);
                if (file.isFile() && file.isExecutable()) {
                    StartProgram(path, {}, file.absolutePath());  // a failure is said and logged there
                    return QString();
                }
                if (cmd == 1711) {
                    QString error;
                    OpenWindow(cmd, {kRecords, false, {{"Init", {34, Null}}, {"SetMsgID", {1711}}}}, &error);
                    return error;
                }
                if (cmd == 2 || cmd == 3)
                    TellMissingProgram(path);
                return QString();
            }};
}

// Builds the whole table in one go. FindDispatchRow() takes the first row with a matching id, so a
// second row for the same id would be out of reach.
std::vector<DispatchRow> buildTable()
{
    std::vector<DispatchRow> t;
    // New bills: command id and bill kind.
    const std::pair<int, int> bills[] = {
        {1221, 1},    {1078, 31},   {1079, 35},   {1080, 33},   {1081, 36},   {1082, 71},   {1083, 2},
        {1084, 41},   {1085, 81},   {1086, 42},   {1087, 43},   {1088, 45},   {1089, 44},   {1090, 51},
        {1047, 52},   {1091, 53},   {1049, 54},   {1051, 55},   {1056, 31},   {1093, 56},   {1094, 57},
        {1092, 58},   {1063, 61},   {1064, 62},   {1095, 63},   {1268, 64},   {1604, 3},    {1605, 4},
        {1603, 5},    {1485, 6},    {1474, 7},    {1475, 8},    {1611, 9},    {1612, 101},  {1602, 2451},
        {1601, 2453}, {1403, 4831}, {1402, 4841}, {1401, 4871}, {1400, 4881},
    };
    // Kinds may repeat while ids may not: 1078 and 1056 both open kind 31, each under its own
    // permission.
    for (const auto& [id, kind] : bills)
        t.push_back(bill(id, kind));

    // Records windows.
    t.push_back(records(1243, 1));
    t.push_back(records(1242, 2));
    t.push_back(records(1704, 3));
    t.push_back(records(1714, 5));
    // 1244 and 1312 show the same record type and differ in SetShowProp alone. They also share the
    // single records window, so whichever is opened second while the first is visible brings that
    // one forward unchanged.
    t.push_back(records(1244, 7, {{"SetShowProp", {false}}}));
    t.push_back(records(1312, 7, {{"SetShowProp", {true}}}));
    t.push_back(records(1491, 82, {{"SetShowProp", {true}}}));
    t.push_back(recordsEx(1316, 71, {}));
    t.push_back(recordsEx(1477, 401, {}));
    t.push_back(recordsEx(1476, 402, {}));
    // Opens the same list as 1476 and hands the window 1476 as its command id, while WinCmdMsg()
    // still tests the right of 1470. That is why recordsEx(), which passes on the row's own id,
    // does not fit.
    t.push_back(window(1470, kRecords, [](int) {
        return WindowOpening{kRecords, false, {{"InitEx", {402, QString(), Null}}, {"SetMsgID", {1476}}}};
    }));
    t.push_back(recordsEx(1495, 403, {}));
    t.push_back(recordsEx(1479, 404, {}));
    t.push_back(recordsEx(1493, 406, {}));
    t.push_back(recordsEx(8111, 8111, {}));
    const QString userTables = QStringLiteral("DBTblList");
    t.push_back(recordsEx(1310, 7016, userTables));
    t.push_back(recordsEx(1315, 7018, userTables));
    t.push_back(recordsEx(1313, 7019, userTables));
    t.push_back(recordsEx(1311, 7020, userTables));
    t.push_back(recordsEx(1314, 7021, userTables));
    // These three rows open a new window each time, under the command id 1711 instead of their
    // own.
    t.push_back(recordsNew(1431, {{"InitEx", {4213, userTables, Null}},
                                  {"SetMsgID", {1711}},
                                  {"SetAuthState", {1}},
                                  {"SetShowProp", {false}}}));
    t.push_back(recordsNew(1432, {{"InitEx", {8164, userTables, Null}},
                                  {"SetMsgID", {1711}},
                                  {"SetShowProp", {false}},
                                  {"SetShowNav", {true}}}));
    t.push_back(recordsNew(1433, {{"InitEx", {8166, userTables, Null}}, {"SetMsgID", {1711}}, {"SetShowProp", {false}}}));

    // Records windows on a list id.
    for (int id : {1206, 1610, 1508, 1503, 1504, 1506, 1507, 1509, 1510, 1511, 1497, 1806, 1513, 1514})
        t.push_back(listDlg(id));

    // Category windows; they get no command id.
    const QString items = QStringLiteral("Pub_TypeDetail");
    t.push_back(typeSet(1246, QString(), items, true));
    t.push_back(typeSet(1071, QStringLiteral("Bank"), items, true));
    // The last value is the extra right: 1295 and 1296 need the right to 1246 as well as their
    // own.
    t.push_back(typeSet(1295, QStringLiteral("41K"), items, true, 1246));
    t.push_back(typeSet(1296, QStringLiteral("42K"), items, true, 1246));
    t.push_back(typeSet(1298, QStringLiteral("51K"), items, true));
    t.push_back(typeSet(1297, QStringLiteral("53K"), items, true));
    // 1067 and 1406 open the same category. The id, and with it the right tested, is what sets
    // them apart.
    t.push_back(typeSet(1067, QStringLiteral("52K"), items, false));
    t.push_back(typeSet(1406, QStringLiteral("52K"), items, false));
    t.push_back(typeSet(1416, QStringLiteral("123K"), items, false));
    t.push_back(typeSet(1417, QStringLiteral("124K"), items, false));
    t.push_back(typeSet(1317, QStringLiteral("131K"), QStringLiteral("GZ_GZSZ"), false));
    t.push_back(typeSet(1409, QStringLiteral("141K"), items, false));
    t.push_back(typeSet(1410, QStringLiteral("142K"), items, false));
    t.push_back(typeSet(1500, QStringLiteral("197K"), items, false, 0, ShowMode::Modal));

    // Two-level type windows.
    t.push_back(typeSetEx(1303, 21, false, false));
    t.push_back(typeSetEx(1355, 27, false, false));
    t.push_back(typeSetEx(1357, 30, true, true));
    t.push_back(typeSetEx(1218, 79, false, false));

    // Bill lists.
    t.push_back(findOrder(1076, {}));
    t.push_back(findOrder(1405, {{"Init", {Null, 31}}, {"SetMsgID", {1405}}}));
    t.push_back(findOrder(1404, {{"Init", {Null, 41}}, {"SetMsgID", {1404}}}));
    t.push_back(findOrder(1473, {{"InitAuth", {}}, {"SetMsgID", {1473}}}));
    // The extra right 1221 is the new-bill command of kind 1, and the "1" saved as OrderListIndex
    // matches the kind given to Init. The next two rows follow the same pattern with 4 and 7.
    t.push_back(findOrder(1609, {{"Init", {Null, 1}}}, 1221, QStringLiteral("1")));
    t.push_back(findOrder(1608, {{"Init", {Null, 4}}}, 1605, QStringLiteral("4")));
    t.push_back(findOrder(1607, {{"Init", {Null, 7}}}, 1474, QStringLiteral("7")));
    t.push_back(findOrder(1606, {{"Init", {Null, 9}}}, 0, QStringLiteral("9")));

    // Reports.
    const QString anlyEx = QStringLiteral("AnlyListEx");
    const QString anly = QStringLiteral("AnlyList");
    t.push_back(report(1237, 1, anlyEx, true));
    t.push_back(report(1238, 2, anlyEx, true));
    t.push_back(report(1239, 3, anlyEx, true));
    t.push_back(report(1240, 5, anlyEx, true));
    // Report 2 again, as in 1238, but from the other table and in a window without an owner.
    t.push_back(report(1309, 2, anly, true, ShowMode::Unowned));
    t.push_back(report(1418, 74, anly, false));
    // Written out because report() does not fit: Init gets an empty text in place of gRptStrIndex,
    // and SetParm has to come between Init and SetMsgID. gShowDebug is read when the command runs.
    t.push_back(reportAlone(window(1022, QStringLiteral("frmReport"),
                                   [](int) {
                                       return WindowOpening{QStringLiteral("frmReport"),
                                                            false,
                                                            {{"Init", {315, QStringLiteral("AnlyList"), QString(), false}},
                                                             {"SetParm", {gShowDebug}},
                                                             {"SetMsgID", {1022}}}};
                                   }),
                            315));
    t.push_back(routine(1077, QStringLiteral("ShowReport"), [] { return QVariantList{-1, true}; }));

    // New records through the record-entry window.
    const QString htb = QStringLiteral("HTB");
    t.push_back(addRecord(1478, QStringLiteral("HT_SJSQD"), 4088, 1507, {}, 0));
    t.push_back(addRecord(1486, QStringLiteral("HT_FJ_ANLY"), 4072, 1504, htb, 0));
    t.push_back(addRecord(1492, QStringLiteral("HT_FJ_GXB"), 4073, 1510, htb, 0));
    t.push_back(addRecord(1487, QStringLiteral("HT_FJ_GQX"), 4074, 1511, htb, 0));
    t.push_back(addRecord(1488, QStringLiteral("HT_FJ_SGFA"), 4076, 1509, htb, 0));
    t.push_back(addRecord(1494, QStringLiteral("HT_FJ_DSQD"), 4078, 0, htb, 0));
    t.push_back(addRecord(1498, QStringLiteral("HT_FJ_GCZJ"), 4080, 1513, htb, 0));
    t.push_back(addRecord(1499, QStringLiteral("HT_FJ_GSHY"), 4081, 1506, htb, 0));
    // Same table, layout and permission as 1499; the parent id of -1 instead of 0 is the
    // difference.
    t.push_back(addRecord(1505, QStringLiteral("HT_FJ_GSHY"), 4081, 1506, htb, -1));
    t.push_back(addRecord(1502, QStringLiteral("HT_FBJH"), 4087, 1503, htb, 0));
    t.push_back(addRecord(1501, htb, 4048, 1491, QStringLiteral("HT_Group"), 0));
    t.push_back(addRecord(1512, htb, 4104, 1491, htb, -3));
    t.push_back(addRecord(1804, QStringLiteral("Equip_IOM"), 6027, 0, {}, 0));
    t.push_back(addRecord(1805, QStringLiteral("Equip_IOM"), 6073, 0, {}, 0));

    // System and other windows.
    t.push_back(system(1245, QStringLiteral("frmGoods"), {{"Init", {0, Null, Null}}, {"SetMsgID", {1245}}}));
    t.push_back(routine(1247, QStringLiteral("ShowBackRestore"), [] { return QVariantList{0, 0}; }));
    t.push_back(routine(1248, QStringLiteral("ShowBackRestore"), [] { return QVariantList{1, 0}; }));
    t.push_back(system(1249, QStringLiteral("dlgPerm"), {{"Init", {}}}));
    t.push_back(system(1266, QStringLiteral("dlgSysSet"), {{"Init", {QStringLiteral("01K")}}}));
    // Made anew each time and modal. The lambda reads the connection and user name at the moment
    // of the command, which matters after another login.
    t.push_back(window(1292, QStringLiteral("dlgPwd"), [](int) {
        return WindowOpening{
            QStringLiteral("dlgPwd"), true, {{"Init", {conn(gDbAdo), gUserName, 0}}}, ShowMode::Modal};
    }));
    t.push_back(system(1293, QStringLiteral("dlgSysLog"), {{"Init", {110}}}));
    t.push_back(system(1294, QStringLiteral("dlgSysInfo"), {{"SetMsgID", {1294}}}));
    t.push_back(system(1308, QStringLiteral("dlgWzdGZ"), {{"Init", {1}}}));

    // Companion programs.
    for (int id : {2, 3, 1711, 1712, 1713})
        t.push_back(companion(id));
    return t;
}

}  // namespace

// A null result does not by itself mean failure: the placeholder path also returns nullptr, with
// `error` left empty. Callers must therefore look at the error text, not at the pointer.
QWidget* OpenWindow(int commandId, const WindowOpening& how, QString* error)
{
    if (error)
        error->clear();
    QWidget* owner = how.show == ShowMode::Unowned ? nullptr : MainWindow();
    if (!HasWindowClass(how.cls)) {
        ShowPlaceholder(commandId, how.cls, MainWindow(), how.show == ShowMode::Modal);
        return nullptr;
    }
    // A hidden instance is unloaded and execution goes on to make a new one. If UnloadWindow()
    // returns false, the old instance still exists and is reused, so that a class does not end up
    // with two single instances.
    if (QWidget* open = how.fresh ? nullptr : singleInstance(how.cls)) {
        // Opened again, a shown window comes to the front as it is: it keeps
        // showing, and writing to, what it shows (preparing calls take effect
        // at a window's first showing only). One that is hidden is made anew.
        if (open->isVisible() || !UnloadWindow(open)) {
            // The results of these calls are ignored: if one fails, the window still comes to the
            // front.
            for (const MethodCall& call : how.again)
                CallInit(open, call.name, call.args);
            if (how.beforeShow)
                how.beforeShow();
            showWindow(open, how.show);
            return open;
        }
    }
    QWidget* w = NewWindow(how.cls, owner);
    if (!w) {
        if (error)
            *error = how.cls + QStringLiteral(": the window could not be made");
        return nullptr;
    }
    // Marked before the preparing calls run, so a lookup made during them already passes over this
    // window.
    if (how.fresh)
        w->setProperty(kFresh, true);
    // Stops at the first call that fails, so later calls can rely on the earlier ones. The error
    // text is the class name, a colon and the reason.
    for (const MethodCall& call : how.calls) {
        QString why;
        if (!CallInit(w, call.name, call.args, &why)) {
            // A window that could not be prepared is not shown.
            if (error)
                *error = how.cls + QStringLiteral(": ") + why;
            UnloadWindow(w);
            return nullptr;
        }
    }
    // Runs once all the calls have succeeded and before the window becomes visible, so a setting
    // written here is in place when the window is shown.
    if (how.beforeShow)
        how.beforeShow();
    showWindow(w, how.show);
    return w;
}

// `modal` concerns the placeholder alone; a registered routine decides for itself how it shows
// anything.
void RunRoutineFor(int commandId, const QString& name, const QVariantList& args, bool modal)
{
    if (!RunRoutine(name, args))
        ShowPlaceholder(commandId, name, MainWindow(), modal);
}

// Built at the first call and constant from then on, so the row pointers handed out by
// FindDispatchRow() stay valid until the program ends.
const std::vector<DispatchRow>& DispatchTable()
{
    static const std::vector<DispatchRow> table = buildTable();
    return table;
}

const DispatchRow* FindDispatchRow(int id)
{
    for (const DispatchRow& row : DispatchTable())
        if (row.id == id)
            return &row;
    return nullptr;
}

bool ConnectionReady(QWidget* parent)
{
    // With no account set open, or one that is not on a server, there is nothing to reconnect and
    // the answer is true at once. Only a server connection goes on to EnsureAccountConnection().
    if (!gDbAdo || !gDbAdo->isServer() || startup::EnsureAccountConnection())
        return true;
    // A restored account set is never worked on silently: back to the login.
    if (auto* main = qobject_cast<frmMain*>(MainWindow()); main && gDbAdo->WasReplaced()) {
        // No warning is shown on this path. If the main window is not a frmMain, the condition
        // above fails and the ordinary connection message appears instead.
        main->AccountSetRestored();
        return false;
    }
    msgbox::Warn(startup::ConnectFailureMessage(*gDbAdo), parent);
    return false;
}

void WinCmdMsg(int id, const QVariant&, const QVariant&)
{
    // A true result ends the command. This test and the connection test come before the row
    // lookup, so an id without a row passes through them too.
    if (IsInvalidOperMsg(id, 1))
        return;
    if (!ConnectionReady())
        return;
    const DispatchRow* row = FindDispatchRow(id);
    if (!row)
        return;
    // The extra right is tested in addition to the command's own: 1609 needs 1609 and then 1221.
    if (row->extraRight && IsInvalidOperMsg(row->extraRight, 1))
        return;
    if (row->reportRight && !IsInvalidRptMsg(row->reportRight))
        return;
    // An error text goes to the log; nothing is shown to the person for it here.
    const QString error = row->run(id);
    if (!error.isEmpty())
        WriteErrLog(QStringLiteral("mdlNav"), QStringLiteral("WinCmdMsg"), QString(), error);
}

namespace {

// Maps the command to its list id: 1508 gives InitEx(404, "", Null) and then SetMsgID(1508). An id
// missing from the map returns an empty text, which counts as success, so a new id must be added
// both here and in the listDlg() loop of buildTable().
QString openListDlg(int id)
{
    static const QHash<int, int> lists = {
        {1206, 610}, {1610, 78},  {1508, 404}, {1503, 407}, {1504, 408}, {1506, 409}, {1507, 410},
        {1509, 411}, {1510, 412}, {1511, 413}, {1497, 414}, {1806, 415}, {1513, 416}, {1514, 417},
    };
    const auto it = lists.constFind(id);
    if (it == lists.constEnd())
        return {};
    WindowOpening w{kRecords, false, {{"InitEx", {*it, QString(), Null}}}};
    // SetShowProp has to stand between InitEx and SetMsgID, hence the call is added in this place.
    if (id == 1206)
        w.calls.push_back({"SetShowProp", {true}});
    w.calls.push_back({"SetMsgID", {id}});
    QString error;
    OpenWindow(id, w, &error);
    return error;
}

}  // namespace

// For callers that do not go through the table, hence the logging here. Rights and connection are
// tested by WinCmdMsg() and not in this function.
void OpenListDlg(int id)
{
    const QString error = openListDlg(id);
    if (!error.isEmpty())
        WriteErrLog(QStringLiteral("mdlNav"), QStringLiteral("OpenListDlg"), QString(), error);
}

// Tests the right itself because it can be called without WinCmdMsg(). The window is always a new
// one, so several bills can be open side by side.
void OpenOrderDlg(int billKind, int permissionId)
{
    if (IsInvalidOperMsg(permissionId, 1))
        return;
    QString error;
    OpenWindow(permissionId,
               {QStringLiteral("dlgOrder"),
                true,
                {{"Init", {Null, billKind, 0, 0, QString()}}, {"SetMsgID", {permissionId}}}},
               &error);
    if (!error.isEmpty())
        WriteErrLog(QStringLiteral("mdlNav"), QStringLiteral("OpenOrderDlg"), QString(), error);
}

// Kept apart from the bill list in buildTable(), so a kind added to one is unknown to the other.
// Where two commands open a kind, one is chosen: 31 gives 1078, not 1056.
int GetOrderCmdID(int orderType)
{
    static const QHash<int, int> ids = {
        {1, 1221},  {2, 1083},  {4, 1605},  {9, 1611},  {31, 1078},  {33, 1080},   {35, 1079},   {36, 1081},
        {41, 1084}, {42, 1086}, {43, 1087}, {44, 1089}, {45, 1088},  {51, 1090},   {52, 1047},   {53, 1091},
        {54, 1049}, {55, 1051}, {56, 1093}, {57, 1094}, {58, 1092},  {71, 1082},   {81, 1085},   {101, 1612},
        {2451, 1602}, {4701, 1420}, {4702, 1423}, {4703, 1425}, {4704, 1424},
    };
    return ids.value(orderType, 0);
}

// Command 1711 gives "companion1711" in the program folder. Whether the file exists is left to the
// caller.
QString CompanionProgramPath(int id)
{
    return ProgramPath() + QStringLiteral("/companion") + QString::number(id);
}

}  // namespace shell
