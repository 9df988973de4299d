#include "app/ProgramSetup.h"

#include "bills/BillEngine.h"
#include "bills/BillsWindows.h"
#include "reports/ReportsWindows.h"
#include "dictionary/DictionaryWindows.h"
#include "editions/EditionsWindows.h"
#include "exchange/mdlIO.h"
#include "forms/FormsWindows.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "goods/frmGoods.h"
#include "grids/GridDelete.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSetup.h"
#include "grids/StartupHooks.h"
#include "grids/dlgGridSet.h"
#include "lists/ListRoutines.h"
#include "records/RecordsWindows.h"
#include "platform/db/Aside.h"
#include "platform/grid/Grid.h"
#include "print/frmPreview.h"
#include "foundation/QtTranslations.h"
#include "security/Permission.h"
#include "security/dlgSysLog.h"
#include "security/frmLogin.h"
#include "shell/KnownWindows.h"
#include "shell/frmMain.h"
#include "startup/OperationLog.h"
#include "startup/Services.h"
#include "startup/Startup.h"

#include <QString>
#include <QVariant>
#include <QWidget>

void RegisterProgram()
{
    // The main window fills in its own services when it is made.
    auto& s = startup::services();
    s.login = [](QWidget* owner) {
        frmLogin w(owner);
        w.exec();
        return startup::LoginResult{w.Modal, w.mstrUserName, w.mstrUserPwd, w.mlngLoginID.toInt()};
    };
    s.initUserPerm = [](int parentId) { InitUserPerm(parentId); };
    s.isInvalidOper = [](int commandId, int operation) { return IsInvalidOper(commandId, operation); };
    s.isInvalidOperMsg = [](int commandId, int operation) { return IsInvalidOperMsg(commandId, operation); };
    s.addLog = [](const QString& billCode, const QString& operation, const QString& action, int force) {
        startup::AddLogInfoEx(billCode, operation, action, force);
    };
    s.recountTotals = [](db::Connection& conn) { return BillEngine(conn, EngineOptions::FromGlobals()).RecountAllTotals(); };
    s.gridMove = [](grid::Grid& g, int moveType) { ProcGridMove(g, moveType, false, nullptr, QString()); };
    // Work aside (the planner's statistics) writes its failures into the error log.
    db::SetAsideFailureHook([](const QString& sql, const QString& error) {
        WriteErrLog(QStringLiteral("mdlDB"), QStringLiteral("RunAside"), sql, error);
    });
    // Start-up builds the grid-definition cache and merges the edition's styles.
    RegisterGridStartupServices();
    // The main window loads the account set's lists through the shared lists.
    RegisterListRoutines();

    dict::RegisterDictionaryWindows();

    // The operation log shows its rows through the configurable grids.
    SysLogGridHooks& log = sysLogGridHooks();
    log.setup = [](grid::Grid& g, int gridType) { InitGrid(g, gridType); };
    log.load = [](grid::Grid& g, db::Connection& c, const QString& sql, const QVariantList& params) {
        return LoadGridBySQL(g, c, sql, true, 0, true, params);
    };
    log.deleteRows = [](grid::Grid& g, db::Connection& c, const QString& table) { GridDelFromDB(g, c, table); };
    log.columnSettings = [](grid::Grid& g, int gridType, QWidget* owner) {
        auto* d = new dlgGridSet(owner);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->Init(&g, gridType);
        d->show();
    };

    goods::RegisterGoodsWindows();

    forms::RegisterFormsWindows();

    records::RegisterRecordsWindows();

    bills::RegisterBillsWindows();

    editions::RegisterEditionsWindows();
    // Data exchange: the import and export routines, and the log's and company information's export.
    exchange::RegisterExchangeRoutines();
    log.exportGrid = [](QWidget* owner, grid::Grid& g, const QString& caption) { exchange::ProcExport(owner, &g, caption); };
    s.exportGrid = log.exportGrid;
    print::RegisterPrintWindows();
    reports::RegisterReportsWindows();

}
