#include "reports/ReportsWindows.h"

#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "startup/Edition.h"
#include "reports/window/frmReport.h"
#include "shell/WindowClasses.h"

#include <QString>
#include <QVariantList>
#include <QWidget>

namespace reports {

namespace {

frmReport* newReport()
{
    auto* w = new frmReport(shell::MainWindow());
    w->setAttribute(Qt::WA_DeleteOnClose, true);
    return w;
}

}  // namespace

void RegisterReportsWindows()
{
    shell::RegisterWindowClass(QStringLiteral("frmReport"), [](QWidget* owner) -> QWidget* {
        auto* w = new frmReport(owner);
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        return w;
    });
    // A report of the home page's lists: the window without its catalogue pane.
    shell::RegisterRoutine(QStringLiteral("ShowReport"), [](const QVariantList& args) {
        const int id = args.value(0).toInt();
        frmReport* w = newReport();
        w->Init(id, QStringLiteral("AnlyList"), gRptStrIndex, id <= 0);
        w->show();
    });
    // The start-up reminder on the remembered report.
    shell::RegisterRoutine(QStringLiteral("ShowRemind"), [](const QVariantList&) {
        if (GetSettingValue(QStringLiteral("ShowRemind") + QString::number(gSoftID), 0).toInt() != 1)
            return;
        frmReport* w = newReport();
        w->mstrRptIndex = gRptStrIndex;
        w->ShowRemind(GetSettingValue(QStringLiteral("TipAnlyType"), 1).toInt());
        w->show();
    });
    shell::RegisterRoutine(QStringLiteral("OpenRemindReport"), [](const QVariantList& args) {
        frmReport* w = newReport();
        w->mstrRptIndex = gRptStrIndex;
        w->ShowRemind(args.value(0).toInt() > 0 ? args.value(0).toInt()
                                                 : GetSettingValue(QStringLiteral("TipAnlyType"), 1).toInt());
        w->show();
    });
}

}  // namespace reports
