// The approval-list entry of a record and the next step of an approval flow.
#include "editions/Approval.h"
#include "platform/db/Recordset.h"
#include "tests/editions/EditionsEnv.h"

#include <QString>

namespace approval_test {

using namespace mdlSystem;

// Runs the approval functions against a prepared database, once per backend. One test saves the
// same record twice through AddEditAuthList and reads the entry back from HT_Auth. The other adds
// results to a step table one at a time and asks GetNextFlowStep after each, so its checks depend
// on the order of the inserts.
class Approval : public editionstest::EditionsDb {};

TEST_P(Approval, OneEntryPerRecordKeepingItsId)
{
    // An entry of another record and type holds id 7, so the new entry must come out as 8.
    Run({QStringLiteral("Insert Into HT_Auth (ID, OrderID, OrderType) Values (7, 99, 4001)")});
    // BillDate is handed over empty, yet the entry must end up with a date.
    auto record = formstest::Rows({QStringLiteral("ID"), QStringLiteral("CONT"), QStringLiteral("BillDate"),
                                   QStringLiteral("ObjID"), QStringLiteral("Other")},
                                  {{5, QStringLiteral("合同审批"), QString(), 12, QStringLiteral("x")}});
    record->MoveFirst();
    ASSERT_TRUE(AddEditAuthList(6085, QStringLiteral("审批"), QStringLiteral("HT_Approve"), *record));
    const int id = static_cast<int>(Num(QStringLiteral("Select ID From HT_Auth Where OrderID=5 And OrderType=6085")));
    EXPECT_EQ(id, 8);
    EXPECT_EQ(Text(QStringLiteral("Select Cont From HT_Auth Where ID=8")), QStringLiteral("合同审批"));
    EXPECT_EQ(Num(QStringLiteral("Select ObjID From HT_Auth Where ID=8")), 12);
    EXPECT_FALSE(Text(QStringLiteral("Select BillDate From HT_Auth Where ID=8")).isEmpty());
    // Saved again: the same row, the same id.
    record->SetValue(QStringLiteral("CONT"), QStringLiteral("改"));
    ASSERT_TRUE(AddEditAuthList(6085, QStringLiteral("审批"), QStringLiteral("HT_Approve"), *record));
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From HT_Auth Where OrderID=5")), 1);
    EXPECT_EQ(Text(QStringLiteral("Select Cont From HT_Auth Where ID=8")), QStringLiteral("改"));
}

TEST_P(Approval, TheNextStepRepeatsAStepNotPassed)
{
    Run({QStringLiteral("Insert Into OA_FlowDetail (ID, ObjID, OrderNo, Name) Values (1, 6085, 1, '部门经理')"),
         QStringLiteral("Insert Into OA_FlowDetail (ID, ObjID, OrderNo, Name) Values (2, 6085, 2, '总经理')"),
         QStringLiteral("Insert Into OA_FlowDetail (ID, ObjID, OrderNo, Name) Values (3, 6085, 3, '董事长')"),
         QStringLiteral("Create Table Auth_Steps (ID INTEGER, ObjID INTEGER, FlowCurNo INTEGER, AuthResult VARCHAR(20))")});
    int step = 0;
    // Object 3 has no result yet, so the flow starts at its first step.
    EXPECT_EQ(GetNextFlowStep(6085, 3, QStringLiteral("Auth_Steps"), step), QStringLiteral("部门经理"));
    EXPECT_EQ(step, 1);
    // A pass at step 2 leads to step 3 although step 1 has no result: the recorded step number
    // counts, not the number of rows.
    Run({QStringLiteral("Insert Into Auth_Steps (ID, ObjID, FlowCurNo, AuthResult) Values (1, 3, 2, '通过')")});
    EXPECT_EQ(GetNextFlowStep(6085, 3, QStringLiteral("Auth_Steps"), step), QStringLiteral("董事长"));
    EXPECT_EQ(step, 3);
    // Object 4 failed step 2 and is offered step 2 again; object 3's pass has no influence on it.
    Run({QStringLiteral("Insert Into Auth_Steps (ID, ObjID, FlowCurNo, AuthResult) Values (2, 4, 2, '不通过')")});
    EXPECT_EQ(GetNextFlowStep(6085, 4, QStringLiteral("Auth_Steps"), step), QStringLiteral("总经理"));
    EXPECT_EQ(step, 2);
    // Step 3 is the last one, so a pass there leaves no next step and the name comes back empty.
    Run({QStringLiteral("Insert Into Auth_Steps (ID, ObjID, FlowCurNo, AuthResult) Values (3, 5, 3, '通过')")});
    EXPECT_EQ(GetNextFlowStep(6085, 5, QStringLiteral("Auth_Steps"), step), QString());
    // A table name that is no name reaches no SQL.
    EXPECT_EQ(GetNextFlowStep(6085, 5, QStringLiteral("Auth_Steps; Drop Table HT_Auth"), step), QString());
    EXPECT_EQ(Num(QStringLiteral("Select Count(*) From HT_Auth")), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Approval, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace approval_test
