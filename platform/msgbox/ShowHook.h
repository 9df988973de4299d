#pragma once
// Tests: a call with every box shown in scripted mode, at the moment it is
// shown (for instance to look at the state of a transaction then).

#include "platform/msgbox/MsgBox.h"

#include <functional>

namespace msgbox {

void OnScriptedShow(std::function<void(const Shown&)> hook);
// Tests: told of a scripted answer the box shown has no button for (the box
// then answers with its first button); with none set the program stops.
void OnScriptMisfit(std::function<void(const QString&)> hook);

}  // namespace msgbox
