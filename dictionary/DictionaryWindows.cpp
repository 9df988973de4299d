/*
 * Ties four window class names to functions that each create the matching window for a given
 * owner. Registering creates no window.
 */
#include "dictionary/DictionaryWindows.h"

#include "dictionary/dlgDBStyle.h"
#include "dictionary/dlgStyle.h"
#include "dictionary/dlgTypeSet.h"
#include "dictionary/dlgTypeSetEx.h"
#include "shell/WindowClasses.h"

#include <QString>
#include <QWidget>

namespace dict {

void RegisterDictionaryWindows()
{
    // The lambda captures nothing, so it stays valid after this function returns; the owner
    // arrives with each call.
    shell::RegisterWindowClass(QStringLiteral("dlgDBStyle"), [](QWidget* owner) { return new dlgDBStyle(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgStyle"), [](QWidget* owner) { return new dlgStyle(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgTypeSet"), [](QWidget* owner) { return new dlgTypeSet(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgTypeSetEx"), [](QWidget* owner) { return new dlgTypeSetEx(owner); });
}

}  // namespace dict
