#include "reports/ReportsWindows.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "reports/window/frmReport.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"

#include <QString>
#include <QVariantList>
#include <QWidget>

namespace reports {

namespace {

const QString kReport = QStringLiteral("frmReport");

// The reminder view on the remembered report: in the open report window `open`,
// or in a window of its own beside the shared one.
void openRemind(QWidget* open)
{
    const int id = GetSettingValue(QStringLiteral("TipAnlyType"), 1).toInt();
    const QString caption = QStringLiteral("提醒显示");
    if (auto* w = qobject_cast<frmReport*>(open)) {
        w->Init(id, QStringLiteral("AnlyList"), gRptStrIndex, true);
        w->SetParm(gShowDebug);
        w->SetRemindFlag();
        w->SetCaption(caption);
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    QString error;
    if (!shell::OpenWindow(0, {kReport, true,
                               {{"Init", {id, QStringLiteral("AnlyList"), gRptStrIndex, true}},
                                {"SetParm", {gShowDebug}},
                                {"SetRemindFlag", {}},
                                {"SetCaption", {caption}}}},
                           &error))
        WriteErrLog(QStringLiteral("mdlRpt"), QStringLiteral("ShowRemind"), {}, error);
}

}  // namespace

void RegisterReportsWindows()
{
    shell::RegisterWindowClass(kReport, [](QWidget* owner) -> QWidget* {
        auto* w = new frmReport(owner);
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        return w;
    });
    // (report id or -1, show the catalogue): the shared report window.
    shell::RegisterRoutine(QStringLiteral("ShowReport"), [](const QVariantList& args) {
        QString error;
        if (!shell::OpenWindow(0, {kReport, false,
                                   {{"Init", {args.value(0, -1).toInt(), QStringLiteral("AnlyList"), gRptStrIndex,
                                              args.value(1, true).toBool()}},
                                    {"SetParm", {gShowDebug}}}},
                               &error))
            WriteErrLog(QStringLiteral("mdlRpt"), QStringLiteral("ShowReport"), {}, error);
    });
    // The start-up reminder, when it is switched on: a fresh window.
    shell::RegisterRoutine(QStringLiteral("ShowRemind"), [](const QVariantList&) {
        if (GetSettingValue(QStringLiteral("ShowRemind") + QString::number(gSoftID), 0).toInt() != 1)
            return;
        shell::UnloadDlg(kReport);
        openRemind(shell::GetActiveFormByName(kReport));
    });
    // The reminder view on demand (two arguments, not read): an open report window as it is.
    shell::RegisterRoutine(QStringLiteral("OpenRemindReport"),
                           [](const QVariantList&) { openRemind(shell::GetActiveFormByName(kReport)); });
}

}  // namespace reports
