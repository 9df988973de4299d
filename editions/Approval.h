#pragma once
// The approval list (HT_Auth) entry of a record that needs approval, and the
// next step of an approval flow.

#include <QString>

namespace db {
class Recordset;
}

namespace mdlSystem {

// Writes the record's approval-list entry from the record set standing on the
// saved record; an existing entry keeps its id. False (logged) on failure.
bool AddEditAuthList(int orderType, const QString& caption, const QString& tableName, const db::Recordset& record);

// The name of the step an object's next approval takes in the flow (empty when
// the flow is finished); `stepNo` gets its number.
QString GetNextFlowStep(int flowId, int objectId, const QString& authTable, int& stepNo);

}  // namespace mdlSystem
