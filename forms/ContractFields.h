#pragma once
// A contract's (HTB) code, name, manager, department, content, site, settling
// party and place copied into the fields of a form that has them.

#include <QString>

namespace forms {

class ControlItems;

// Looks the contract up by `id` when it is 1 or more, else by `name`; on a
// find `id` becomes the contract's ID and the fields are filled. In the
// record entry window the contract becomes the record's owner (SetObjID).
// Nothing changes when there is no such contract.
void FillContractFields(ControlItems& items, const QString& name, int& id);

}  // namespace forms
