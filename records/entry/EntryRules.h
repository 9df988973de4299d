#pragma once
// The field rules of the record entry window: small computations between the
// fields of a layout when one of them changes or is left, and the keys a
// field refuses. A rule acts only when the layout has the fields it names.

#include <QString>

namespace forms {
class ControlItem;
class ControlItems;
}

namespace records::EntryRules {

// A text read leniently as a number (its leading number; 0 when none).
double Number(const QString& text);
// A number as plain text (no grouping, "." as decimal point).
QString NumberText(double value);

// The change rules of the changed item (dates, periods, sums).
void ApplyChange(forms::ControlItems& items, forms::ControlItem& item, int parentId);
// The leave-field rules of a text box; false keeps the focus in the field.
// `hasParentRow`: the window has an owner record.
bool ApplyLeave(forms::ControlItems& items, forms::ControlItem& item, bool hasParentRow);
// The key as the field takes it: 0 when the field refuses it.
int FilterKey(const forms::ControlItem& item, int keyAscii);

}  // namespace records::EntryRules
