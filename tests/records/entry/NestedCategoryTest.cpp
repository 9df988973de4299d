// The category window on a type whose items nest (the accounts of voucher
// lines): its tree opens level by level, a new category is entered in the
// record entry window of the type's layout and joins the tree where it was
// asked for, and a double click on a leaf confirms it. This edition has no
// such type, so the test makes one: type 161 on CW_SubjectNew, layout 9161.

#include "dictionary/GroupTree.h"
#include "dictionary/dlgTypeSet.h"
#include "foundation/ErrorLog.h"
#include "foundation/SettingsStore.h"
#include "records/RecordsWindows.h"

#include "tests/records/entry/EntryEnv.h"

#include <QCheckBox>
#include <QFile>
#include <QStackedWidget>
#include <QTreeWidgetItem>

#include <memory>

namespace {

using namespace entrytest;

class NestedCategory : public EntryDb {
protected:
    void SetUp() override
    {
        EntryDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        records::RegisterRecordsWindows();
        Exec(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name, GridType, tblName) "
                            "Values (161, 1, 'Subject', '会计科目', 9161, 'CW_SubjectNew')"));
        Layout(9161, QStringLiteral("CW_SubjectNew"), {{"Code"}, {"Name"}});
        Exec(QStringLiteral("Insert Into CW_SubjectNew (ID, ParentID, Code, Name, OrderNo, RelKey) Values "
                            "(1, 0, '1', '资产', 0, '1'), (2, 1, '1001', '现金', 0, '1,2'), "
                            "(3, 1, '1002', '银行存款', 1, '1,3'), (4, 0, '2', '负债', 1, '4')"));
        w = std::make_unique<dlgTypeSet>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(w->Init(QStringLiteral("161K"), gDbAdo.get(), QStringLiteral("CW_SubjectNew"), false));
        w->SetGridShowTree(1);
        w->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        w.reset();
        SaveSettingValue(QStringLiteral("AddType9161"), 0);
        EntryDb::TearDown();
    }
    dict::GroupTree& tree() { return *w->treeRight; }
    QTreeWidgetItem* node(int id) { return tree().Node(QString::number(id) + QLatin1Char('K')); }
    // The children of a node as "code|name:level".
    QStringList children(QTreeWidgetItem* parent)
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i)->text(0) + QLatin1Char(':')
                       + QString::number(dict::GroupTree::NodeTagNumber(parent->child(i)));
        return out;
    }
    QStringList rows()
    {
        QStringList out;
        auto rs = acc().OpenRecordset(QStringLiteral("Select Name, ParentID, OrderNo, RelKey From CW_SubjectNew Order By ID"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << QStringList{rs->Text(0), rs->Text(1), rs->Text(2), rs->Text(3)}.join(QLatin1Char(':'));
        return out;
    }
    // Adds through the window's command with the entry window answered by `act`.
    void add(int command, std::function<void(records::dlgInputEx&)> act)
    {
        WhenEntryShown(std::move(act));
        w->WinCmdMsg(command);
        QApplication::processEvents();
    }
    std::unique_ptr<dlgTypeSet> w;
};

TEST_P(NestedCategory, ANewCategoryIsEnteredInTheTypesLayoutAndJoinsTheTree)
{
    ASSERT_EQ(w->stkRight->currentWidget(), w->treeRight);
    ASSERT_NE(node(1), nullptr);
    EXPECT_EQ(node(1)->text(0), QStringLiteral("1|资产"));
    node(1)->setExpanded(true);
    ASSERT_NE(node(2), nullptr);
    tree().SetSelectedNode(node(2));

    // Beside 现金: entered in the layout, stored under 资产, shown last and selected.
    // One category an entry, even when the layout is set to go on adding.
    SaveSettingValue(QStringLiteral("AddType9161"), 1);
    add(1282, [](records::dlgInputEx& dlg) {
        EXPECT_EQ(dlg.TableName(), QStringLiteral("CW_SubjectNew"));
        EXPECT_FALSE(dlg.chkAddType->isChecked());
        Type(dlg, QStringLiteral("Code"), QStringLiteral("1012"));
        Type(dlg, QStringLiteral("Name"), QStringLiteral("其他货币资金"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(children(node(1)), (QStringList{"1001|现金:2", "1002|银行存款:2", "1012|其他货币资金:2"}));
    EXPECT_EQ(tree().SelectedNode(), node(5));
    EXPECT_EQ(rows().value(4), QStringLiteral("其他货币资金:1:2:1,5"));
    EXPECT_EQ(GetSettingValue(QStringLiteral("AddType9161"), 0).toInt(), 1);

    // Below it (add type 1): one level deeper.
    add(1283, [](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Code"), QStringLiteral("101201"));
        Type(dlg, QStringLiteral("Name"), QStringLiteral("外埠存款"));
        Press(dlg, QStringLiteral("OK"));
    });
    ASSERT_NE(node(6), nullptr);
    EXPECT_EQ(children(node(5)), QStringList{"101201|外埠存款:3"});
    EXPECT_EQ(rows().value(5), QStringLiteral("外埠存款:5:0:1,5,6"));

    // Cancelled: neither the table nor the tree changes.
    const QStringList before = rows();
    add(1282, [](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Name"), QStringLiteral("不要"));
        dlg.CancelClose();
    });
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(children(node(5)), QStringList{"101201|外埠存款:3"});
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_P(NestedCategory, RefusalsOpenNoEntryWindow)
{
    const QStringList before = rows();
    // Beside a top-level category.
    tree().SetSelectedNode(node(4));
    w->WinCmdMsg(1282);
    EXPECT_EQ(Shown(), QStringList{"该节点为根节点，不能增加同级节点！"});
    // Under a category at the lowest level.
    node(1)->setExpanded(true);
    dict::GroupTree::SetNodeTag(node(1), 5);
    tree().SetSelectedNode(node(2));
    w->WinCmdMsg(1282);
    EXPECT_EQ(Shown(), QStringList{"当前目录已是最底层，不能在此下面增加目录："});
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The parent's row cannot be read (its table went away under the open window):
// nothing is entered, nothing is shown, and the failure is in the error log.
TEST_P(NestedCategory, AnUnreadableParentRowIsLogged)
{
    node(1)->setExpanded(true);
    tree().SetSelectedNode(node(2));
    const auto logged = [] {
        QFile log(ErrLogPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).count(QStringLiteral("mdlIndexIndexAdd"))
                                             : 0;
    };
    const int before = logged();
    Exec(QStringLiteral("Alter Table CW_SubjectNew Rename To CW_SubjectGone"));
    w->WinCmdMsg(1282);
    Exec(QStringLiteral("Alter Table CW_SubjectGone Rename To CW_SubjectNew"));
    EXPECT_EQ(logged(), before + 1);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(children(node(1)), (QStringList{"1001|现金:2", "1002|银行存款:2"}));
}

// The item grid's 增加 and 删除 (commands 1 and 3) in this mode: adding enters a
// category beside the selected one, as the tree's own command does, under the
// category right alone; deleting works on the item grid, which this mode leaves
// empty, so the tree's categories stay.
TEST_P(NestedCategory, TheItemMenusAddBesideTheSelectedCategoryAndDeleteNoCategory)
{
    node(1)->setExpanded(true);
    tree().SetSelectedNode(node(3));
    add(1, [](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Code"), QStringLiteral("1009"));
        Type(dlg, QStringLiteral("Name"), QStringLiteral("备用金"));
        Press(dlg, QStringLiteral("OK"));
    });
    EXPECT_EQ(children(node(1)), (QStringList{"1001|现金:2", "1002|银行存款:2", "1009|备用金:2"}));
    EXPECT_EQ(rows().value(4), QStringLiteral("备用金:1:2:1,5"));
    EXPECT_TRUE(Shown().isEmpty());

    // Without the add right of the category functions nothing opens.
    Deny(1362, 2);
    const QStringList before = rows();
    w->WinCmdMsg(1);
    EXPECT_EQ(Shown().size(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(rows(), before);

    // Refused without a question (one would be answered 是).
    tree().SetSelectedNode(node(5));
    w->WinCmdMsg(3);
    Shown();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(children(node(1)), (QStringList{"1001|现金:2", "1002|银行存款:2", "1009|备用金:2"}));
}

TEST_P(NestedCategory, ADoubleClickConfirmsOnlyACategoryWithoutSubcategories)
{
    // 资产 has subcategories not read yet: they count.
    tree().SetSelectedNode(node(1));
    emit tree().DblClick();
    EXPECT_EQ(w->ModalResult, 2);
    EXPECT_TRUE(w->isVisible());
    node(1)->setExpanded(true);
    tree().SetSelectedNode(node(3));
    emit tree().DblClick();
    EXPECT_EQ(w->ModalResult, 1);
    EXPECT_FALSE(w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, NestedCategory, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
