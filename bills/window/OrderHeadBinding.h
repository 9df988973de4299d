#pragma once
// The bill head and the head fields of the bill window: a head shown in the
// fields (LoadControls), and the fields read back into the head with the
// checks a bill cannot do without (SaveControls); SerilaControl does either.
// Fields are known by their field code, without regard to case; a field the
// layout lacks is passed over.

#include <QString>

class clsOrder;
namespace db {
class Connection;
}
namespace forms {
class ControlItems;
}

namespace bills {

// Fills the fields from the head; the type lists are filled once, on demand.
// A member grade sets the head's discount from its drop-down item. True.
bool LoadControls(clsOrder& order, forms::ControlItems& items, db::Connection& conn);

// Reads the fields back into the head. A missing choice or a broken rule of
// the bill type shows its message (focus on the field where there is one)
// and gives false; the fields after it are not read.
bool SaveControls(clsOrder& order, forms::ControlItems* items, db::Connection& conn);

// LoadControls (bLoad true, always true) or SaveControls (false); false for
// no field set.
bool SerilaControl(clsOrder& order, bool bLoad, forms::ControlItems* items, db::Connection& conn);

// The bill type's rules on a head read from its fields (SaveControls
// ends with them; the posting tool applies them too): a stock change going
// out takes its goods from the one warehouse named, an assembly works in one
// warehouse, a points exchange carries no money total. False, with the
// message, when a transfer names one warehouse or account twice.
bool ApplyHeadRules(clsOrder& order, QString& refusal);

}  // namespace bills
