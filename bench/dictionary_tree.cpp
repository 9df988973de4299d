// Opening a group tree of 10 000 groups (the top level, then the root's
// level when it is expanded), beside one SELECT of the same rows read into a
// list, from one SQLite file.
#include "bench/GuiBenchmarks.h"
#include "dictionary/GroupIndex.h"
#include "dictionary/GroupTree.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QStringList>
#include <QTreeWidgetItem>
#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 10000;

db::Connection& Database()
{
    static testdb::Fresh file(db::Kind::File);
    db::Connection& conn = file.conn();
    if (conn.TableExists(QStringLiteral("Grp")))
        return conn;
    conn.Execute(QStringLiteral("CREATE TABLE Grp (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code VARCHAR(20), "
                                "Name VARCHAR(50), OrderNo INTEGER, IsHide INTEGER, RelKey VARCHAR(255))"));
    conn.Execute(QStringLiteral("CREATE INDEX ix_Grp_ParentID ON Grp (ParentID)"));
    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO Grp VALUES (1, 0, '', '所有', 0, 0, '')"));
    // The root's groups; every tenth has a subgroup of its own.
    int id = 2;
    for (int i = 0; i < kGroups; ++i) {
        const int group = id++;
        conn.Execute(QStringLiteral("INSERT INTO Grp VALUES (?, 1, ?, ?, ?, 0, ?)"),
                     {group, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("分组 %1").arg(i), i,
                      QStringLiteral(",%1").arg(group)});
        if (i % 10 == 0)
            conn.Execute(QStringLiteral("INSERT INTO Grp VALUES (?, ?, '', '子分组', 0, 0, '')"), {id++, group});
    }
    conn.CommitTrans();
    return conn;
}

void BM_OpenGroupTree(benchmark::State& state)
{
    db::Connection& conn = Database();
    for (auto _ : state) {
        dict::GroupTree tree;
        tree.SetTag(QStringLiteral("Grp"));
        QObject::connect(&tree, &dict::GroupTree::NodeExpand, &tree,
                         [&](QTreeWidgetItem* node) { dict::LoadIndex(tree, conn, node, 0, true); });
        tree.resize(300, 700);
        tree.show();
        dict::LoadIndex(tree, conn, nullptr, 0, true);
        tree.Node(QStringLiteral("1K"))->setExpanded(true);
        QCoreApplication::processEvents();
        tree.viewport()->repaint();
        if (tree.Node(QStringLiteral("1K"))->childCount() != kGroups)
            state.SkipWithError("groups missing");
    }
}

void BM_SelectIntoList(benchmark::State& state)
{
    db::Connection& conn = Database();
    for (auto _ : state) {
        auto rs = conn.OpenRecordset(QStringLiteral("Select * From Grp Where ParentID = ? Order By OrderNo, ID"), {1});
        QStringList names;
        for (; rs && !rs->Eof(); rs->MoveNext())
            names << rs->Text(QStringLiteral("Code")) + QLatin1Char('|') + rs->Text(QStringLiteral("Name"));
        if (names.size() != kGroups)
            state.SkipWithError("rows missing");
    }
}

BENCHMARK(BM_OpenGroupTree)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectIntoList)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
