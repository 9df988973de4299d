#pragma once
// Registers the windows of the input forms: the pop-up cell editor, as the
// grids' pop-up editor and by its name "popParms".

namespace forms {

void RegisterFormsWindows();

}  // namespace forms
