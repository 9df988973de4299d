#pragma once
// Registers the category window ("dlgTypeSet") and the two-level type window
// ("dlgTypeSetEx"), so that the commands of the catalogue open them.

namespace dict {

void RegisterDictionaryWindows();

}  // namespace dict
