/*
 * Makes the windows and routines of this module callable by name from the rest of the program.
 * Routine arguments arrive as a QVariantList and are unpacked by position, so their order is a
 * contract with the callers. The approval routines take another way: they are handed over as
 * function pointers.
 */
#include "editions/EditionsWindows.h"

#include "editions/Approval.h"
#include "editions/AssetRules.h"
#include "editions/DailyJobs.h"
#include "editions/EquipPlans.h"
#include "editions/EquipStats.h"
#include "editions/dlgImpSet.h"
#include "editions/dlgWzdGZ.h"
#include "editions/hotel/FrontDeskWindow.h"
#include "records/entry/ApprovalHooks.h"
#include "shell/WindowClasses.h"

#include <QString>
#include <QTreeWidget>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

namespace editions {

namespace {
// Gives null when the argument is absent or holds no widget, because qobject_cast passes a null
// object through.
QWidget* ownerOf(const QVariantList& args, int index)
{
    return args.size() > index ? qobject_cast<QWidget*>(args.at(index).value<QObject*>()) : nullptr;
}
}  // namespace

void RegisterApprovalHooks()
{
    // Replaces the whole hook set; the functions must stand in the order of the members they fill.
    records::approvalHooks() = {mdlSystem::AddEditAuthList, mdlSystem::GetNextFlowStep};
}

void RegisterEditionsWindows()
{
    mdlHotel::RegisterFrontDeskMode();
    RegisterAssetRules();
    shell::RegisterWindowClass(QStringLiteral("dlgWzdGZ"), [](QWidget* owner) { return new dlgWzdGZ(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgImpSet"), [](QWidget* owner) { return new dlgImpSet(owner); });
    // (owner)
    shell::RegisterRoutine(QStringLiteral("EquipAutoBF"), [](const QVariantList& a) { mdlSystem::EquipAutoBF(ownerOf(a, 0)); });
    shell::RegisterRoutine(QStringLiteral("EquipAutoCalcRent"),
                           [](const QVariantList& a) { mdlSystem::EquipAutoCalcRent(ownerOf(a, 0)); });
    // (records table, forced, owner)
    shell::RegisterRoutine(QStringLiteral("RunDailyCalc"), [](const QVariantList& a) {
        // QVariantList::value gives an invalid QVariant past the end, so a missing argument reads
        // as an empty table name or as not forced.
        mdlSystem::RunDailyCalc(a.value(0).toString(), a.value(1).toBool(), ownerOf(a, 2));
    });
    shell::RegisterRoutine(QStringLiteral("ProcSendMsg"), [](const QVariantList&) { mdlSystem::ProcSendMsg(); });
    RegisterApprovalHooks();
    // (tree): the reminder counts after the nodes' captions.
    shell::RegisterRoutine(QStringLiteral("MarkRemindCounts"), [](const QVariantList& a) {
        mdlRpt::MarkRemindCounts(qobject_cast<QTreeWidget*>(a.value(0).value<QObject*>()));
    });
    // (year, month, condition)
    shell::RegisterRoutine(QStringLiteral("CalcAllEquipTJ"), [](const QVariantList& a) {
        // Missing numbers become 0, which CalcAllEquipTJ rejects as no month.
        mdlRpt::CalcAllEquipTJ(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toString());
    });
}

}  // namespace editions
