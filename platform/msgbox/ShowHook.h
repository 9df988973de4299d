#pragma once
// Tests: a call with every box shown in scripted mode, at the moment it is
// shown (for instance to look at the state of a transaction then).

#include "platform/msgbox/MsgBox.h"

#include <functional>

namespace msgbox {

void OnScriptedShow(std::function<void(const Shown&)> hook);

}  // namespace msgbox
