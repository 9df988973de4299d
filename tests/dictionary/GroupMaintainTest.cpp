// Adding, renaming, hiding and moving groups in the tree and the table.
#include "dictionary/GroupIndex.h"
#include "platform/msgbox/ShowHook.h"
#include "startup/dlgInputDB.h"
#include "tests/dictionary/DictDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <optional>
#include <utility>

using namespace testdict;
using dict::GroupTree;

namespace {

// Most tests here check a change twice, in the tree and in the table, because the functions under
// test have to keep the two in step.
class GroupMaintain : public DictDb {
protected:
    void SetUp() override
    {
        DictDb::SetUp();
        if (IsSkipped())
            return;
        // Levels opened later show codes, while Reload reads the top level without them. That is
        // why the tests expect "1K:所有" but "11K:B|Beta".
        QObject::connect(&tree, &GroupTree::NodeExpand, &tree,
                         [this](QTreeWidgetItem* node) { dict::LoadIndex(tree, conn(), node, 0, true); });
    }
    // 1 所有 > A(10), B(11), C(12); B > B1(20); a second top-level group 2.
    void Standard()
    {
        // RelKey is the chain of IDs below the root, each with a comma in front: B1 (20) under B
        // (11) has ",11,20". The root's own RelKey is empty.
        Group(1, 0, "", QStringLiteral("所有"), 0);
        Group(2, 0, "T2", QStringLiteral("Second"), 1);
        Group(10, 1, "A", QStringLiteral("Alpha"), 0, QStringLiteral(",10"));
        Group(11, 1, "B", QStringLiteral("Beta"), 1, QStringLiteral(",11"));
        Group(12, 1, "C", QStringLiteral("Gamma"), 2, QStringLiteral(",12"));
        Group(20, 11, "B1", QStringLiteral("Beta one"), 0, QStringLiteral(",11,20"));
        Reload();
    }
    // Builds the tree from the table again, so what it shows afterwards was really stored. It
    // opens 1K only; the level under 11K is unread again.
    void Reload()
    {
        tree.ClearNodes();
        dict::LoadIndex(tree, conn());
        if (QTreeWidgetItem* all = tree.Node(QStringLiteral("1K")))
            all->setExpanded(true);
    }
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    void Select(const char* key)
    {
        tree.SetSelectedNode(tree.Node(QString::fromLatin1(key)));
        ASSERT_TRUE(tree.SelectedNode()) << key;
    }
    // Reads the table and not the tree. Equal order numbers are settled by ID, which keeps the
    // expected lists stable.
    QStringList Order(qint64 parent)
    {
        return Column(QStringLiteral("SELECT Name || ':' || OrderNo FROM Grp WHERE ParentID = %1 ORDER BY OrderNo, ID").arg(parent));
    }
};

TEST_P(GroupMaintain, AnEmptyTableGetsItsRootWithoutAsking)
{
    // The answer is there only to be noticed: if the box were asked, askedCaption would be filled
    // and the check below would fail.
    AnswerCodeAndName(std::make_pair(QStringLiteral("X"), QStringLiteral("never")));
    // Kind 0 adds beside the selected group and kind 1 under it. With no group to select, both
    // must lead to the same root.
    for (int kind : {0, 1}) {
        ASSERT_TRUE(conn().Execute(QStringLiteral("DELETE FROM Grp")));
        tree.ClearNodes();
        askedCaption.clear();
        dict::IndexAdd(tree, conn(), kind);
        EXPECT_TRUE(askedCaption.isEmpty());
        // A NULL in a || chain makes the whole text NULL, so a root without a code would otherwise
        // be lost from the comparison.
        EXPECT_EQ(Column(QStringLiteral("SELECT ID || ':' || ParentID || ':' || COALESCE(Code, '') || ':' || Name FROM Grp")),
                  QStringList{"1:0::所有"});
        EXPECT_EQ(Children(nullptr), QStringList{"1K:所有"});
        EXPECT_EQ(GroupTree::NodeTag(tree.Node(QStringLiteral("1K"))).toInt(), 0);
    }
}

TEST_P(GroupMaintain, AddingUnderAndBesideWritesRowRelKeyAndOrder)
{
    Standard();
    Select("11K");
    // The blanks around code and name are there to be trimmed: the row below holds "B2" and "Beta
    // two".
    AnswerCodeAndName(std::make_pair(QStringLiteral(" B2 "), QStringLiteral(" Beta two ")));
    dict::IndexAdd(tree, conn(), 1);
    EXPECT_EQ(askedCaption, QStringLiteral("分组维护"));
    // The box opens with the parent's code, so the user only has to complete it.
    EXPECT_EQ(askedCode, QStringLiteral("B"));
    // The level under B was read first: B1 stays before the new group.
    EXPECT_EQ(Children(tree.Node(QStringLiteral("11K"))), (QStringList{"20K:B1|Beta one", "21K:Beta two"}));
    // The new ID is one above the highest (20), and RelKey is the parent's with the new ID added:
    // ",11" and ",21" give ",11,21".
    EXPECT_EQ(Column(QStringLiteral("SELECT Code || ':' || RelKey FROM Grp WHERE ID = 21")), QStringList{"B2:,11,21"});
    EXPECT_EQ(Order(11), (QStringList{"Beta one:0", "Beta two:1"}));
    EXPECT_EQ(GroupTree::Key(tree.SelectedNode()), QStringLiteral("21K"));
    // The level of the new node: 所有 is 1, Beta 2, the new group 3.
    EXPECT_EQ(GroupTree::NodeTag(tree.SelectedNode()).toInt(), 3);

    // Beside Alpha: a child of 所有, whose RelKey is empty.
    Select("10K");
    AnswerCodeAndName(std::make_pair(QStringLiteral("D"), QStringLiteral("Delta")));
    dict::IndexAddEx(tree, conn(), 0);
    // With an empty parent RelKey only the group's own part is left, ",22".
    EXPECT_EQ(Column(QStringLiteral("SELECT RelKey FROM Grp WHERE ID = 22")), QStringList{",22"});
    EXPECT_EQ(Order(1), (QStringList{"Alpha:0", "Beta:1", "Gamma:2", "Delta:3"}));
}

// Names must be unique in the whole table, not just among siblings: "Beta one" is under Beta and
// is refused under Alpha. Cancelling is the one case here that shows no message.
TEST_P(GroupMaintain, RefusedAdditionsWriteNothing)
{
    Standard();
    struct Case {
        const char* what;
        const char* select;
        int kind;
        std::optional<std::pair<QString, QString>> answer;
        QString message;
    } cases[] = {
        {"beside a top-level group", "1K", 0, std::make_pair(QString("x"), QString("New")), "该节点为根节点，不能增加同级节点！"},
        {"cancelled", "10K", 1, std::nullopt, ""},
        {"blank name", "10K", 1, std::make_pair(QString("x"), QString("   ")), "分组名称不能为空！"},
        {"name taken elsewhere", "10K", 1, std::make_pair(QString("zz"), QString("Beta one")),
         "分组[Beta one]已经存在，请重新输入！"},
    };
    for (const Case& c : cases) {
        Select(c.select);
        AnswerCodeAndName(c.answer);
        dict::IndexAdd(tree, conn(), c.kind);
        // Taken once in each round, so a message can't be counted for the next case.
        const QStringList shown = ShownTexts();
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.what;
    }
    // The six rows of Standard, with none added by the four refused calls.
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM Grp")), QStringList{"6"});

    // A quote in the name is only text.
    Select("10K");
    AnswerCodeAndName(std::make_pair(QStringLiteral("Q"), QStringLiteral("O'Brien")));
    dict::IndexAdd(tree, conn(), 1);
    // ID 21 follows directly on 20: the refused attempts used up no number.
    EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM Grp WHERE ID = 21")), QStringList{"O'Brien"});

    // Adding asks for right 2, renaming, hiding and moving for right 3. The accepted answer is
    // still installed, so only the missing right can stop this call.
    DenyRight(dict::kGroupRightCommand, 2);
    dict::IndexAdd(tree, conn(), 1);
    const QStringList shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("用户张三没有对该操作的权限")));
    // Six rows from Standard and the one added just before.
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM Grp")), QStringList{"7"});
}

TEST_P(GroupMaintain, RenamingKeepsTheCodePartAndCarriesIntoMembers)
{
    Standard();
    // One member carries the old name and one another name, so a rename that touched every row
    // would show.
    ASSERT_TRUE(conn().Execute(QStringLiteral("INSERT INTO Mem (ID, GroupName) VALUES (1, 'Beta'), (2, 'Gamma')")));
    Select("11K");
    AnswerText(QStringLiteral("Boots"));
    dict::IndexReName(tree, conn(), QStringLiteral("Mem"));
    // The prompt and its preset take the name without the code part: the node reads "B|Beta", the
    // box offers "Beta".
    EXPECT_EQ(askedPrompt, QStringLiteral("请输入目录 [Beta] 的新名称："));
    EXPECT_EQ(askedPreset, QStringLiteral("Beta"));
    EXPECT_EQ(tree.Node(QStringLiteral("11K"))->text(0), QStringLiteral("B|Boots"));
    EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM Grp WHERE ID = 11")), QStringList{"Boots"});
    EXPECT_EQ(Column(QStringLiteral("SELECT GroupName FROM Mem ORDER BY ID")), (QStringList{"Boots", "Gamma"}));

    // "." separates the code part for the Ex form; a text without it is all name.
    tree.Node(QStringLiteral("12K"))->setText(0, QStringLiteral("01.Frames"));
    Select("12K");
    AnswerText(QStringLiteral("Lenses"));
    dict::IndexReNameEx(tree, conn());
    EXPECT_EQ(tree.Node(QStringLiteral("12K"))->text(0), QStringLiteral("01.Lenses"));
    // This node reads "A|Alpha". It has no ".", so the Ex form replaces the whole text, code
    // included.
    Select("10K");
    AnswerText(QStringLiteral("it's"));
    dict::IndexReNameEx(tree, conn());
    EXPECT_EQ(tree.Node(QStringLiteral("10K"))->text(0), QStringLiteral("it's"));
    EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM Grp WHERE ID = 10")), QStringList{"it's"});

    // Cancel, the root, and no right change nothing.
    AnswerText(QString());
    dict::IndexReName(tree, conn());
    tree.ClearNodes();
    // Puts the root into the emptied tree and leaves it selected, so the rename below applies to
    // it.
    dict::IndexAddRoot(tree, conn());
    AnswerText(QStringLiteral("Everything"));
    dict::IndexReName(tree, conn());
    EXPECT_EQ(tree.SelectedNode()->text(0), QStringLiteral("所有"));
    DenyRight(dict::kGroupRightCommand, 3);
    Reload();
    Select("11K");
    dict::IndexReName(tree, conn());
    // No message was taken earlier in this test, so the count covers all of it: the cancelled
    // rename and the one on the root were silent, and only the missing right was told.
    EXPECT_EQ(ShownTexts().size(), 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM Grp WHERE ID = 11")), QStringList{"Boots"});
}

// A group is hidden only if it is neither the root nor the parent of others. The last argument is
// the flag that gets written: 1 hides the group and takes its node out of the tree, 0 shows it and
// keeps the node.
TEST_P(GroupMaintain, HidingRefusesTopLevelRootAndParentsAndWritesTheFlag)
{
    Standard();
    struct Case {
        const char* select;
        QString message;
    } refusals[] = {
        {"1K", "根目录不能隐藏！"},
        {"11K", "不能隐藏此目录,请先删隐藏该目录的子目录!\r\n\r\n"},
    };
    // The subgroup of 11K has not been read into the tree at this point, and hiding is refused all
    // the same.
    for (const Case& c : refusals) {
        Select(c.select);
        dict::IndexHide(tree, conn(), {}, 1);
        EXPECT_EQ(ShownTexts(), QStringList{c.message}) << c.select;
    }
    // Cancelled, then shown again (node stays), then hidden.
    Select("12K");
    // One answer for each confirmation, used in this order by the three calls below.
    msgbox::ScriptAnswers({msgbox::Answer::Cancel, msgbox::Answer::Ok, msgbox::Answer::Ok});
    dict::IndexHide(tree, conn(), {}, 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT IsHide FROM Grp WHERE ID = 12")), QStringList{"0"});
    dict::IndexHide(tree, conn(), {}, 0);
    EXPECT_TRUE(tree.HasKey(QStringLiteral("12K")));
    dict::IndexHide(tree, conn(), {}, 1);
    EXPECT_FALSE(tree.HasKey(QStringLiteral("12K")));
    EXPECT_EQ(Column(QStringLiteral("SELECT IsHide FROM Grp WHERE ID = 12")), QStringList{"1"});
    const QStringList shown = ShownTexts();
    // Showing a group again asks for confirmation just as hiding does, which makes three boxes for
    // three calls.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("确实要隐藏分组：\r\n\r\nC|Gamma吗？隐藏后该分组所属的信息将会转移到所有分组下！"));

    // A group id beyond 16 bits hides as well.
    Group(40000, 1, "Z", QStringLiteral("Zeta"), 9);
    Reload();
    Select("40000K");
    dict::IndexHide(tree, conn(), {}, 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT IsHide FROM Grp WHERE ID = 40000")), QStringList{"1"});

    DenyRight(dict::kGroupRightCommand, 3);
    Select("10K");
    msgbox::TakeShown();
    dict::IndexHide(tree, conn(), {}, 1);
    EXPECT_TRUE(tree.HasKey(QStringLiteral("10K")));
}

// The one store of hidden marks (IndexHide's and the report window's): all
// flags in one transaction, the hidden nodes out of the tree; a failure
// writes nothing, keeps the tree and is told.
TEST_P(GroupMaintain, HiddenMarksAreStoredTogetherOrNotAtAll)
{
    Standard();
    // Changes the table behind the tree's back: the node of Alpha stays while its row is marked
    // hidden. The one call below can then clear one flag and set another.
    ASSERT_TRUE(conn().Execute(QStringLiteral("UPDATE Grp SET IsHide = 1 WHERE ID = 10")));
    QTreeWidgetItem* alpha = tree.Node(QStringLiteral("10K"));
    QTreeWidgetItem* gamma = tree.Node(QStringLiteral("12K"));
    ASSERT_TRUE(alpha && gamma);
    ASSERT_TRUE(dict::StoreHiddenGroups(tree, conn(), {{gamma, 1}, {alpha, 0}}));
    EXPECT_EQ(Column(QStringLiteral("SELECT ID || ':' || IsHide FROM Grp WHERE ID IN (10, 12) ORDER BY ID")),
              (QStringList{"10:0", "12:1"}));
    EXPECT_FALSE(tree.HasKey(QStringLiteral("12K")));
    EXPECT_TRUE(tree.HasKey(QStringLiteral("10K")));
    EXPECT_TRUE(ShownTexts().isEmpty());

    // A tree naming a table that is not there: nothing written, nothing removed, told.
    const QString table = tree.Tag();
    // The table name comes from the tag, so this makes the write fail while the tree and its nodes
    // stay valid.
    tree.SetTag(QStringLiteral("NoSuchGroups"));
    EXPECT_FALSE(dict::StoreHiddenGroups(tree, conn(), {{alpha, 1}}));
    // Put back before the checks, so that the tree names its real table again.
    tree.SetTag(table);
    EXPECT_TRUE(tree.HasKey(QStringLiteral("10K")));
    EXPECT_EQ(Column(QStringLiteral("SELECT IsHide FROM Grp WHERE ID = 10")), QStringList{"0"});
    const QStringList told = ShownTexts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("保存失败"))) << told[0].toStdString();
}

TEST_P(GroupMaintain, MovingReordersSiblingsAndTheOrderSurvivesAReload)
{
    Standard();
    // Opened first, so that the move has a loaded subgroup to carry along.
    tree.Node(QStringLiteral("11K"))->setExpanded(true);
    Select("11K");
    // Direction 0 moves up, 1 moves down.
    dict::IndexMove(tree, conn(), 0);
    EXPECT_EQ(Children(tree.Node(QStringLiteral("1K"))), (QStringList{"11K:B|Beta", "10K:A|Alpha", "12K:C|Gamma"}));
    // The siblings are numbered again from 0 in their new order.
    EXPECT_EQ(Order(1), (QStringList{"Beta:0", "Alpha:1", "Gamma:2"}));
    QTreeWidgetItem* beta = tree.Node(QStringLiteral("11K"));
    // The same pointer as before the move: the node is put in another place and not created anew.
    EXPECT_EQ(tree.SelectedNode(), beta);
    EXPECT_EQ(Children(beta), QStringList{"20K:B1|Beta one"});  // subgroups and keys kept
    // Qt keeps the expanded state in the view, and it is lost when an item is taken out, so a
    // moved group ends up closed.
    EXPECT_FALSE(beta->isExpanded());

    // The last one cannot go down: nothing changes, the failure is logged.
    Select("12K");
    dict::IndexMove(tree, conn(), 1);
    EXPECT_EQ(Order(1), (QStringList{"Beta:0", "Alpha:1", "Gamma:2"}));
    // A move past the end goes to the log only, while a missing right is told to the user, as the
    // last step shows.
    EXPECT_EQ(ErrorLines().size(), 1);

    // Top-level groups move for good too.
    Select("2K");
    dict::IndexMove(tree, conn(), 0);
    EXPECT_EQ(Children(nullptr), (QStringList{"2K:Second", "1K:所有"}));
    // The tree alone could show an order that was never stored; reading it again proves that the
    // table has it.
    Reload();
    EXPECT_EQ(Children(nullptr), (QStringList{"2K:Second", "1K:所有"}));
    EXPECT_EQ(Children(tree.Node(QStringLiteral("1K"))), (QStringList{"11K:B|Beta", "10K:A|Alpha", "12K:C|Gamma"}));

    // A group whose level is not loaded stays so when it moves.
    Select("11K");
    dict::IndexMove(tree, conn(), 1);
    // The reload left 11K unread. If the move lost that state, the group would look empty and
    // could no longer be opened.
    EXPECT_EQ(Children(tree.Node(QStringLiteral("11K"))), QStringList{"<more>"});
    tree.Node(QStringLiteral("11K"))->setExpanded(true);
    EXPECT_EQ(Children(tree.Node(QStringLiteral("11K"))), QStringList{"20K:B1|Beta one"});

    DenyRight(dict::kGroupRightCommand, 3);
    Select("10K");
    dict::IndexMove(tree, conn(), 1);
    const QStringList shown = ShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("需要有分组管理修改权限！")));
    // The order left by the last permitted move, which brought Beta back below Alpha.
    EXPECT_EQ(Order(1), (QStringList{"Alpha:0", "Beta:1", "Gamma:2"}));
}

TEST_P(GroupMaintain, RenumberingWritesTheChildrenOfTheNodeOnly)
{
    Standard();
    // No numbering of these few rows from 0 can reach 7, so a row still at 7 was surely not
    // written.
    ASSERT_TRUE(conn().Execute(QStringLiteral("UPDATE Grp SET OrderNo = 7")));
    // No node: nothing is numbered, the top level included.
    EXPECT_TRUE(dict::IndexUpdateOrderNo(tree, nullptr, conn()));
    // A node whose level is not read yet has no child to number.
    EXPECT_TRUE(dict::IndexUpdateOrderNo(tree, tree.Node(QStringLiteral("11K")), conn()));
    EXPECT_EQ(Order(0), (QStringList{"所有:7", "Second:7"}));
    EXPECT_EQ(Order(11), QStringList{"Beta one:7"});
    // The children of 所有, in tree order.
    EXPECT_TRUE(dict::IndexUpdateOrderNo(tree, tree.Node(QStringLiteral("1K")), conn()));
    // Three children get 0, 1 and 2 by their place in the tree. The level above keeps its 7s, so
    // the numbering does not spread beyond the node's own children.
    EXPECT_EQ(Order(1), (QStringList{"Alpha:0", "Beta:1", "Gamma:2"}));
    EXPECT_EQ(Order(0), (QStringList{"所有:7", "Second:7"}));
}

TEST_P(GroupMaintain, AFailedOrderWriteLeavesTreeAndTableAsTheyWere)
{
    Standard();
    Select("10K");
    // No such table exists, so writing the new order fails although the move itself would be
    // possible.
    tree.SetTag(QStringLiteral("Missing"));
    dict::IndexMove(tree, conn(), 1);
    EXPECT_EQ(Children(tree.Node(QStringLiteral("1K"))), (QStringList{"10K:A|Alpha", "11K:B|Beta", "12K:C|Gamma"}));
    EXPECT_EQ(ShownTexts().size(), 1);
    // Order names Grp itself and does not use the tag, so it can still read the real table here.
    EXPECT_EQ(Order(1), (QStringList{"Alpha:0", "Beta:1", "Gamma:2"}));
}

TEST_P(GroupMaintain, AFailedAddIsRolledBackBeforeTheUserIsTold)
{
    Standard();
    // The codes from Standard all differ, so the index can be built. The new name is free but code
    // "A" belongs to Alpha, so the add passes the name check and fails in the database.
    ASSERT_TRUE(conn().Execute(QStringLiteral("CREATE UNIQUE INDEX ux_grp_code ON Grp (Code)")));
    // Tells "no message was shown" (-1) from "shown outside a transaction" (0).
    int depthWhenTold = -1;
    // Runs at the moment a message is shown. A box waits for the user, and a transaction still
    // open then would stay open for as long as that takes.
    msgbox::OnScriptedShow([&](const msgbox::Shown&) { depthWhenTold = conn().TransactionDepth(); });
    Select("11K");
    AnswerCodeAndName(std::make_pair(QStringLiteral("A"), QStringLiteral("Another")));
    dict::IndexAdd(tree, conn(), 1);
    // The hook refers to a local variable and has to be removed before the test returns.
    msgbox::OnScriptedShow(nullptr);
    EXPECT_EQ(depthWhenTold, 0);
    EXPECT_EQ(Children(tree.Node(QStringLiteral("11K"))), QStringList{"20K:B1|Beta one"});
    EXPECT_EQ(Order(11), QStringList{"Beta one:0"});
}

// The group dialog itself: a code that begins with a digit (as the parent's
// "01" does) is a group code like any other.
TEST_P(GroupMaintain, TheGroupDialogTakesCodesThatBeginWithADigit)
{
    Standard();
    ASSERT_TRUE(conn().Execute(QStringLiteral("UPDATE Grp SET Code = '01' WHERE ID = 1")));
    Select("10K");
    // No scripted answer is installed, so IndexAdd opens the real dialog and blocks until it
    // closes. The timer is set beforehand and fires inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<dlgInputDB*>(w);
            if (!dlg || !dlg->isVisible())
                continue;
            dlg->txtCode->setText(QStringLiteral("0105"));
            dlg->txtName->setText(QStringLiteral("Delta"));
            dlg->cmdOK->click();
            // Still visible means that OK was refused. Cancelling lets the test go on and fail at
            // the checks instead of waiting for ever.
            if (dlg->isVisible())
                dlg->cmdCancel->click();
        }
    });
    dict::IndexAdd(tree, conn(), 0);
    EXPECT_TRUE(ShownTexts().isEmpty());
    // A cancelled dialog would leave no row named Delta and so an empty list.
    EXPECT_EQ(Column(QStringLiteral("SELECT Code FROM Grp WHERE Name = 'Delta'")), QStringList{"0105"});
}

// Runs every test of this suite on each listed backend, each with a database of its own.
INSTANTIATE_TEST_SUITE_P(Backends, GroupMaintain, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
