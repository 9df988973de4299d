#pragma once
// What the entry window needs of the approval routines, which live with the
// equipment and contract routines above the records: they register these once
// at start. Left empty, no approval-list entry is written and an approval
// record takes no flow step.

#include <QString>
#include <functional>

namespace db {
class Recordset;
}

namespace records {

struct ApprovalHooks {
    // Writes the approval-list entry of the record the record set stands on
    // (record type, its caption, its table); false when it failed (logged).
    std::function<bool(int recordType, const QString& caption, const QString& table, const db::Recordset& record)>
        addEditAuthList;
    // The name of the step the object's next approval takes in the flow, its
    // number in `stepNo`; empty when the flow is finished.
    std::function<QString(int flowId, int objectId, const QString& table, int& stepNo)> nextFlowStep;
};

ApprovalHooks& approvalHooks();

}  // namespace records
