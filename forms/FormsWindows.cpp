#include "forms/FormsWindows.h"

#include "forms/popParms.h"
#include "grids/PopCodeList.h"
#include "shell/WindowClasses.h"

#include <memory>
#include <QString>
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
}

}  // namespace forms
