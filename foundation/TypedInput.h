#pragma once
// A number a person typed, read by the one rule of typed numbers
// (platform/text/TypedNumber.h); a refused text is told in a message box.

#include "platform/text/TypedNumber.h"

#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

// The number the text means, or nothing after telling why it is refused;
// `caption` names the field in the message when given.
std::optional<double> TypedNumberOrTell(const QString& text, const numread::TypedRule& rule, QWidget* parent,
                                        const QString& caption = {});

// Reads a text box: a refused text is told and `restore` put back (false);
// an accepted one is rewritten in plain digits when it was typed otherwise
// (full-width digits, thousands separators).
bool TakeTypedNumber(QLineEdit& box, const numread::TypedRule& rule, const QString& restore,
                     const QString& caption = {});
