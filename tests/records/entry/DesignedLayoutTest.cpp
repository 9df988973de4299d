// A field placed, moved, widened and made required in the layout designer
// shows so in the record entry window; the designer's preview saves nothing.
#include "dictionary/dlgDBStyle.h"
#include "records/RecordsWindows.h"
#include "records/mdlDoc.h"
#include "shell/WindowClasses.h"

#include "tests/records/entry/EntryEnv.h"

#include "tests/support/GridInput.h"

#include <QComboBox>
#include <QPointer>

namespace {

using namespace entrytest;

class DesignedLayout : public EntryDb {
protected:
    void SetUp() override
    {
        EntryDb::SetUp();
        // A skip or a failed assertion in the base SetUp returns from that function alone, so it
        // has to be checked here before going on without databases.
        if (IsSkipped() || HasFatalFailure())
            return;
        testenv::GrantAdministrator();
        records::RegisterRecordsWindows();
    }

    // Finds the property by its name in column 0 and picks the value in column 1. A failed
    // assertion leaves this helper only; the calling test runs on.
    static void property(dlgDBStyle& w, const QString& name, const QString& value)
    {
        grid::Grid& props = *w.Properties();
        const int row = props.FindRow(name, -1, 0);
        ASSERT_GT(row, 0) << name.toStdString();
        testgrid::Choose(props, row, 1, value);
    }
};

TEST_P(DesignedLayout, AFieldAddedMovedWidenedAndRequiredShowsSoInTheEntryWindow)
{
    auto* w = new dlgDBStyle;
    ASSERT_TRUE(w->InitEx(3001, 2, QStringLiteral("DBTblDftRpt")));
    w->show();
    grid::Grid& cells = *w->Cells();
    cells.Select(1, 2);
    w->WinCmdMsg(5);  // a new first row
    testgrid::Choose(cells, 1, 4, QStringLiteral("@助记码"));
    // Moved to the first pair, the old place cleared.
    testgrid::Choose(cells, 1, 2, QStringLiteral("@助记码"));
    cells.Select(1, 4);
    w->WinCmdMsg(3);
    cells.Select(1, 2);
    // Announces the move from column 4 to column 2 by hand, so that the two properties set next go
    // to the field in its new place.
    emit cells.AfterRowColChange(1, 4, 1, 2);
    property(*w, QStringLiteral("ColCount"), QStringLiteral("2"));
    property(*w, QStringLiteral("NotNull"), QStringLiteral("1"));
    w->ToolbarClick(QStringLiteral("OK"));
    EXPECT_EQ(w->mRet, 1);
    delete w;
    // The field was placed twice, in column 4 and then in column 2, but must be stored once.
    EXPECT_EQ(gDbSys->Scalar(QStringLiteral("SELECT COUNT(*) FROM DBTblField WHERE ObjID = 3001 AND Code = 'SName'")).toInt(), 1);

    auto list = ListGrid({QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name")});
    QStringList firstTry;
    QRect sname, code;
    // This only queues the action. It runs inside ObjectAddEdit below, which shows the window
    // modally, so the locals it captures by reference are still alive.
    WhenEntryShown([&](records::dlgInputEx& dlg) {
        forms::ControlItem* f = Field(dlg, QStringLiteral("SName"));
        ASSERT_NE(f, nullptr);
        ASSERT_NE(Field(dlg, QStringLiteral("Code")), nullptr);
        sname = f->mCtrl->geometry();
        code = Field(dlg, QStringLiteral("Code"))->mCtrl->geometry();
        EXPECT_EQ(f->NotNull, 1);
        Type(dlg, QStringLiteral("Name"), QStringLiteral("王小明"));
        // The first OK meets an empty required field and must leave the window open; the second,
        // with WANG typed in, saves the customer.
        Type(dlg, QStringLiteral("SName"), QString());
        Press(dlg, QStringLiteral("OK"));
        // Takes the messages at once, so that firstTry holds what the refused OK said and nothing
        // from the second one.
        firstTry = Shown();
        EXPECT_TRUE(dlg.isVisible());
        Type(dlg, QStringLiteral("SName"), QStringLiteral("WANG"));
        Press(dlg, QStringLiteral("OK"));
    });
    records::ObjectAddEdit(2, 2, list.get(), 3001, QStringLiteral("Pub_Customer"), QString(), nullptr,
                           QStringLiteral("Pub_CusGroup"), 1242);
    EXPECT_EQ(firstTry, QStringList{QStringLiteral("助记码*不能为空")});
    // First row, first pair, two columns wide; the code field moved one row down.
    EXPECT_EQ(sname.x(), code.x());
    EXPECT_LT(sname.y(), code.y());
    EXPECT_GT(sname.width(), code.width());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Pub_Customer WHERE Name = ?"), {QStringLiteral("王小明")}), 1);
}

TEST_P(DesignedLayout, ThePreviewShowsTheLayoutAndNeverSavesARecord)
{
    auto* w = new dlgDBStyle;
    ASSERT_TRUE(w->InitEx(3001, 2, QStringLiteral("DBTblDftRpt")));
    w->show();
    w->ToolbarClick(QStringLiteral("PrintPreview"));
    // A QPointer turns null when its window is destroyed, which lets the last check see that
    // deleting the designer takes the preview with it.
    QPointer<records::dlgInputEx> dlg;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<records::dlgInputEx*>(top); d && d->isVisible())
            dlg = d;
    ASSERT_TRUE(dlg);
    EXPECT_NE(Field(*dlg, QStringLiteral("Name")), nullptr);
    EXPECT_FALSE(dlg->Button(QStringLiteral("OK"))->isVisible());
    Type(*dlg, QStringLiteral("Name"), QStringLiteral("预览客户"));
    // With the OK button hidden, the save is called directly: it must report success and still
    // write no customer.
    EXPECT_TRUE(dlg->SaveData(true));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Pub_Customer")), 0);
    EXPECT_EQ(w->Cells()->Rows() > 1, true);
    delete w;
    EXPECT_FALSE(dlg);
}

INSTANTIATE_TEST_SUITE_P(Backends, DesignedLayout, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
