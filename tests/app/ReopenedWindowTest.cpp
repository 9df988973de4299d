// A window chosen again from the menu while it is open: it shows, and writes
// to, what it shows, whether chosen for the same command or another.

#include "dictionary/GroupTree.h"
#include "dictionary/dlgTypeSet.h"
#include "dictionary/dlgTypeSetEx.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "tests/app/ProgramWithMain.h"
#include "tests/grids/GridDrive.h"

#include <gtest/gtest.h>
#include <QPointer>
#include <QStringList>
#include <QTreeWidgetItem>

namespace {

class ReopenedWindow : public ProgramWithMain {
protected:
    static QStringList Column(const QString& sql, db::Connection* c = gDbAdo.get())
    {
        QStringList out;
        auto rs = c->OpenRecordset(sql);
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << rs->Text(0);
        return out;
    }
};

TEST_P(ReopenedWindow, TheWarehousesOpenedTwiceAddAWarehouse)
{
    const QStringList changeTypes = Column(QStringLiteral("SELECT Name FROM Pub_TypeDetail WHERE ObjID = 42 ORDER BY OrderNo, ID"));
    QPointer<dlgTypeSet> w = opened<dlgTypeSet>(1295);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->ItemTable(), QStringLiteral("JXC_CK"));
    ASSERT_EQ(opened<dlgTypeSet>(1295), w.data());
    EXPECT_EQ(w->ItemTable(), QStringLiteral("JXC_CK"));
    grid::Grid& g = *w->grdPage;
    const int before = g.Rows();
    g.SetRow(g.Rows() - 1);
    w->ToolbarClick(QStringLiteral("Add"));
    ASSERT_EQ(g.Rows(), before + 1);
    testgrids::TypeInto(g, g.Row(), g.ColIndex(QStringLiteral("Name")), QStringLiteral("二号仓"));
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM JXC_CK WHERE Name = '二号仓'")), QStringList{"1"});
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM Pub_TypeDetail WHERE Name = '二号仓' OR ObjID = 41")),
              QStringList{"0"});
    EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM Pub_TypeDetail WHERE ObjID = 42 ORDER BY OrderNo, ID")), changeTypes);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

// The category window open, a command of one kind of it (资料仓库,
// 仓库变动类型) turns it to that kind, selected in the tree; 类别维护, of no
// kind, leaves it showing what it shows.
TEST_P(ReopenedWindow, ACategoryCommandTurnsTheOpenWindowToItsKind)
{
    struct Step {
        int command;
        const char* key;
        const char* table;
        QString items;
    } const steps[] = {
        {1246, "", "", {}},
        {1295, "41K", "JXC_CK", QStringLiteral("SELECT Name FROM JXC_CK ORDER BY OrderNo, ID")},
        {1296, "42K", "Pub_TypeDetail", QStringLiteral("SELECT Name FROM Pub_TypeDetail WHERE ObjID = 42 ORDER BY OrderNo, ID")},
        {1246, "42K", "Pub_TypeDetail", QStringLiteral("SELECT Name FROM Pub_TypeDetail WHERE ObjID = 42 ORDER BY OrderNo, ID")},
    };
    QPointer<dlgTypeSet> w;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        dlgTypeSet* shown = opened<dlgTypeSet>(s.command);
        ASSERT_TRUE(shown);
        if (!w)
            w = shown;
        ASSERT_EQ(shown, w.data());
        if (s.items.isEmpty())
            continue;
        const QTreeWidgetItem* selected = w->treeNavigate->SelectedNode();
        EXPECT_EQ(selected ? dict::GroupTree::Key(selected) : QString(), QString::fromLatin1(s.key));
        EXPECT_TRUE(selected && selected->isSelected());
        EXPECT_EQ(w->CurrentKey(), QString::fromLatin1(s.key));
        EXPECT_EQ(w->ItemTable(), QString::fromLatin1(s.table));
        EXPECT_EQ(testgrids::GridColumn(*w->grdPage, QStringLiteral("Name")), Column(s.items));
    }
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

// One window class opened for one command, then for another while it shows:
// it comes to the front showing, and writing to, what it showed.
TEST_P(ReopenedWindow, AnotherCommandKeepsWhatTheWindowShows)
{
    {
        SCOPED_TRACE("two-level type window");
        QPointer<dlgTypeSetEx> w = opened<dlgTypeSetEx>(1303);
        ASSERT_TRUE(w);
        const QString title = w->windowTitle();
        ASSERT_EQ(opened<dlgTypeSetEx>(1355), w.data());
        EXPECT_EQ(w->windowTitle(), title);
        // Closed, the other command opens on its own type.
        w->close();
        dlgTypeSetEx* other = opened<dlgTypeSetEx>(1355);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->windowTitle(), Column(QStringLiteral("SELECT Name FROM TypeList WHERE ID = 27"), gDbSys.get()).value(0));
    }
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReopenedWindow, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
