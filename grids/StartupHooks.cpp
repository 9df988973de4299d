#include "grids/StartupHooks.h"

#include "grids/StyleFile.h"
#include "grids/clsGridDisp.h"
#include "startup/Services.h"

#include <QString>

void RegisterGridStartupServices()
{
    auto& s = startup::services();
    s.initGridDispFromDB = [] { InitGridDispFromDB(); };
    s.gridDispImpExpSingle = [](int direction, int key, const QString& master, const QString& detail,
                                const QString& keyField, db::Connection& other) {
        return GridDispImpExpSingle(direction, key, StyleKind{master, detail, keyField}, other) != StyleCopy::Failed;
    };
}
