/*
 * Gives the grids a pop-up editor they own through a unique_ptr, registers the same window by
 * name, and exposes the parent totals as a routine taking a variant list.
 */
#include "forms/FormsWindows.h"

#include "forms/ControlItems.h"
#include "forms/ParentTotals.h"
#include "forms/popParms.h"
#include "grids/PopCodeList.h"
#include "shell/WindowClasses.h"

#include <memory>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QWidget>

namespace forms {

void RegisterFormsWindows()
{
    SetPopEditorFactory([](QWidget* owner) -> std::unique_ptr<PopEditorWindow> {
        return std::make_unique<popParms>(owner);
    });
    shell::RegisterWindowClass(QStringLiteral("popParms"), [](QWidget* owner) -> QWidget* {
        return new popParms(owner);
    });
    shell::RegisterRoutine(QStringLiteral("UpdateParentTotals"), [](const QVariantList& args) {
        // QVariantList::value returns an invalid variant past the end, so arguments left out
        // become null, an empty string or 0.
        const auto* items = qobject_cast<const ControlItems*>(args.value(0).value<QObject*>());
        UpdateParentTotals(items, args.value(1).toString(), args.value(2).toInt(), args.value(3).toInt());
    });
}

}  // namespace forms
