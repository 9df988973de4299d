// An approval record entered in the record entry window: it takes the flow's
// next step, enters the approval list with its save, and a finished flow
// takes no further record. This edition ships no approval layout: the fixture
// adds one.
#include "editions/EditionsWindows.h"
#include "records/entry/ApprovalHooks.h"

#include "tests/records/entry/EntryEnv.h"

namespace {

using namespace entrytest;

class ApprovalEntry : public EntryDb {
protected:
    void SetUp() override
    {
        EntryDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        editions::RegisterApprovalHooks();
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
            "INSERT INTO DBTblList (ID, ParentID, SoftID, GridType, tblName, Caption, Name, Rows, Cols, RowHeight, "
            "ColWidth, lblWidth, SpaceColWidth, SpaceRowHeight, AutoCode, NeedAuth, MsgID) VALUES "
            "(6085, 0, 60, 6085, 'OA_AuthRec', '审批记录', '审批记录', 2, 6, 300, 2000, 1000, 100, 60, 0, 1, 0)")));
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
            "INSERT INTO DBTblField (ID, ObjID, GridType, Row, Col, Title, Field, Code, Style, RowCount, ColCount, "
            "HasButton, IsMultiLine, CmbStyle, IsLocked, \"notnull\", DataFormat, DataType) VALUES "
            "(608501, 6085, 6085, 1, 2, '审批步骤', '@审批步骤', 'FlowCurStep', 0, 1, 1, 0, 0, 0, 1, 0, 0, 0), "
            "(608502, 6085, 6085, 1, 4, '步骤号', '@步骤号', 'FlowCurNo', 0, 1, 1, 0, 0, 0, 1, 0, 0, 1), "
            "(608503, 6085, 6085, 1, 6, '审批结果', '@审批结果', 'AuthResult', 0, 1, 1, 0, 0, 0, 0, 0, 0, 0), "
            "(608504, 6085, 6085, 2, 2, '意见', '@意见', 'Cont', 0, 1, 5, 0, 0, 0, 0, 0, 0, 0)")));
        Exec(QStringLiteral("CREATE TABLE OA_AuthRec (ID INTEGER NOT NULL PRIMARY KEY, ObjID INTEGER DEFAULT 0, "
                            "FlowCurNo INTEGER DEFAULT 0, FlowCurStep VARCHAR(50), AuthResult VARCHAR(20), "
                            "Cont VARCHAR(255), BillMan VARCHAR(50), BillDate VARCHAR(20))"));
        Exec(QStringLiteral("INSERT INTO OA_FlowDetail (ID, ObjID, OrderNo, Name) VALUES "
                            "(1, 6085, 1, '店长审批'), (2, 6085, 2, '经理审批')"));
    }
    void TearDown() override
    {
        records::approvalHooks() = {};
        EntryDb::TearDown();
    }

    // A new approval of object 5: the step the window offers, then the result given.
    int approve(const QString& result, QString* step = nullptr, QString* number = nullptr)
    {
        WhenEntryShown([=](records::dlgInputEx& dlg) {
            if (step)
                *step = Field(dlg, QStringLiteral("FlowCurStep"))->Text();
            if (number)
                *number = Field(dlg, QStringLiteral("FlowCurNo"))->Text();
            Type(dlg, QStringLiteral("AuthResult"), result);
            Type(dlg, QStringLiteral("Cont"), QStringLiteral("同意采购"));
            Press(dlg, QStringLiteral("OK"));
        });
        return records::ObjectAddEdit(2, 5, list.get(), 6085, QStringLiteral("OA_AuthRec"), QString(), nullptr,
                                      QString(), 0);
    }

    std::unique_ptr<grid::Grid> list = ListGrid({QStringLiteral("ID"), QStringLiteral("FlowCurStep")});
};

TEST_P(ApprovalEntry, StepsFollowTheFlowAndEachSaveEntersTheApprovalList)
{
    QString step, number;
    ASSERT_EQ(approve(QStringLiteral("不通过"), &step, &number), 1);
    EXPECT_EQ(step, QStringLiteral("店长审批"));
    EXPECT_EQ(number, QStringLiteral("1"));
    const int first = Scalar(QStringLiteral("SELECT ID FROM OA_AuthRec WHERE FlowCurNo = 1")).toInt();
    ASSERT_GT(first, 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ObjID FROM OA_AuthRec WHERE ID = ?"), {first}).toInt(), 5);
    // The approval list holds the saved record, its type, caption, table and describing fields.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM HT_Auth WHERE OrderID = ? AND OrderType = 6085 AND "
                                   "OrderCaption = '审批记录' AND TableName = 'OA_AuthRec' AND ObjID = 5 AND "
                                   "Cont = '同意采购' AND BillMan = ?"),
                    {first, gUserName}),
              1);

    // Not passed: the same step again; passed: the next one.
    ASSERT_EQ(approve(QStringLiteral("通过"), &step, &number), 1);
    EXPECT_EQ(step, QStringLiteral("店长审批"));
    ASSERT_EQ(approve(QStringLiteral("通过"), &step, &number), 1);
    EXPECT_EQ(step, QStringLiteral("经理审批"));
    EXPECT_EQ(number, QStringLiteral("2"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM HT_Auth WHERE OrderType = 6085")), 3);

    // Every step passed: the window says so and closes without a record.
    // (Should the window stay open, the test cancels it.)
    WhenEntryShown([](records::dlgInputEx&) {});
    EXPECT_EQ(records::ObjectAddEdit(2, 5, list.get(), 6085, QStringLiteral("OA_AuthRec"), QString(), nullptr,
                                     QString(), 0),
              2);
    EXPECT_TRUE(Shown().contains(QStringLiteral("已经审核完毕，无需再审核！")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM OA_AuthRec")), 3);
}

TEST_P(ApprovalEntry, AnEntryThatCannotBeWrittenFailsTheSave)
{
    Exec(QStringLiteral("DROP TABLE HT_Auth"));
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("AuthResult"), QStringLiteral("通过"));
        Press(dlg, QStringLiteral("OK"));
        EXPECT_TRUE(dlg.isVisible());  // the input stays
        EXPECT_EQ(Shown().size(), 1);
        dlg.CancelClose();
    });
    EXPECT_EQ(records::ObjectAddEdit(2, 5, list.get(), 6085, QStringLiteral("OA_AuthRec"), QString(), nullptr,
                                     QString(), 0),
              2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM OA_AuthRec")), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ApprovalEntry, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
