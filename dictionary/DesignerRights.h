#pragma once
// The designers' one rule: only an administrator changes layouts and styles.

class QWidget;

namespace dict {

// True for an administrator; anyone else is told so over `owner`.
bool AdministratorOrTell(QWidget* owner);

}  // namespace dict
