// Opening a group tree of 10 000 groups (the top level, then the root's
// level when it is expanded), in a tree that is open and in a new tree
// widget, beside a bare QSqlQuery running the tree's own two statements with
// the same bound values and reading their rows, from one SQLite file, and
// beside a plain QTreeWidget given the same number of rows without a query;
// and in turns beside those statements read by the bare handle into a plain
// QTreeWidget, each painted through the event loop, with the ratio printed.
#include "bench/Filled.h"
#include "bench/GridBench.h"
#include "bench/GuiBenchmarks.h"
#include "bench/PairedRuns.h"
#include "dictionary/GroupIndex.h"
#include "dictionary/GroupTree.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kGroups = 10000;

db::Connection& Database()
{
    static testdb::Fresh file(db::Kind::File);
    db::Connection& conn = file.conn();
    if (conn.TableExists(QStringLiteral("Grp")))
        return conn;
    benchfill::Run(conn, QStringLiteral("CREATE TABLE Grp (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code VARCHAR(20), "
                                "Name VARCHAR(50), OrderNo INTEGER, IsHide INTEGER, RelKey VARCHAR(255))"));
    benchfill::Run(conn, QStringLiteral("CREATE INDEX ix_Grp_ParentID ON Grp (ParentID)"));
    conn.BeginTrans();
    benchfill::Run(conn, QStringLiteral("INSERT INTO Grp VALUES (1, 0, '', '所有', 0, 0, '')"));
    // The root's groups; every tenth has a subgroup of its own.
    int id = 2;
    for (int i = 0; i < kGroups; ++i) {
        const int group = id++;
        benchfill::Run(conn, QStringLiteral("INSERT INTO Grp VALUES (?, 1, ?, ?, ?, 0, ?)"),
                     {group, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("分组 %1").arg(i), i,
                      QStringLiteral(",%1").arg(group)});
        if (i % 10 == 0)
            benchfill::Run(conn, QStringLiteral("INSERT INTO Grp VALUES (?, ?, '', '子分组', 0, 0, '')"), {id++, group});
    }
    conn.CommitTrans();
    return conn;
}

// Loads the top level and expands the root, so that its 10 000 groups are
// read and shown.
void LoadTree(dict::GroupTree& tree, db::Connection& conn, benchmark::State* state)
{
    dict::LoadIndex(tree, conn, nullptr, 0, true);
    tree.Node(QStringLiteral("1K"))->setExpanded(true);
    benchgrid::Paint(tree);
    // Checked through the widget: a key look-up would build the tree's key
    // index, which opening leaves to the first look-up.
    if (state && tree.topLevelItem(0)->childCount() != kGroups)
        state->SkipWithError("groups missing");
}

struct ShownTree {
    explicit ShownTree(db::Connection& conn)
    {
        tree.SetTag(QStringLiteral("Grp"));
        QObject::connect(&tree, &dict::GroupTree::NodeExpand, &tree,
                         [&](QTreeWidgetItem* node) { dict::LoadIndex(tree, conn, node, 0, true); });
        tree.resize(300, 700);
        tree.show();
        QCoreApplication::processEvents();
    }
    dict::GroupTree tree;
};

// The tree of a window that is open: cleared, then opened again.
void BM_OpenGroupTree(benchmark::State& state)
{
    db::Connection& conn = Database();
    ShownTree shown(conn);
    LoadTree(shown.tree, conn, nullptr);  // the first tree of a run also loads fonts and style
    for (auto _ : state) {
        dict::ClearTreeNodes(shown.tree);
        LoadTree(shown.tree, conn, &state);
    }
}

// The same with a new tree widget shown each time, window creation included.
void BM_OpenGroupTreeNewWidget(benchmark::State& state)
{
    db::Connection& conn = Database();
    {
        ShownTree warm(conn);
        LoadTree(warm.tree, conn, nullptr);
    }
    for (auto _ : state) {
        ShownTree shown(conn);
        LoadTree(shown.tree, conn, &state);
    }
}

// The statements the tree runs for its top level and for the root's level.
std::vector<dict::LevelQuery> TreeStatements(db::Connection& conn)
{
    ShownTree shown(conn);
    dict::LoadIndex(shown.tree, conn, nullptr, 0, true);
    std::vector<dict::LevelQuery> out(2);
    QString error;
    if (!dict::LevelStatement(conn, shown.tree.Tag(), nullptr, 0, true, {}, {}, out[0], error)
        || !dict::LevelStatement(conn, shown.tree.Tag(), shown.tree.Node(QStringLiteral("1K")), 0, true, {}, {}, out[1],
                                 error))
        out.clear();
    return out;
}

// One of the tree's statements prepared, bound and run on the bare handle.
QSqlQuery runBare(db::Connection& conn, const dict::LevelQuery& s)
{
    QSqlQuery q(conn.handle());
    q.setForwardOnly(true);
    q.prepare(s.sql);
    for (int i = 0; i < s.params.size(); ++i)
        q.bindValue(i, s.params.at(i));
    q.exec();
    return q;
}

// Each statement prepared, bound and run on the bare handle; every row's id,
// code, name and subgroup mark read as the tree reads them; the rows read.
int RunBareQueries(db::Connection& conn, const std::vector<dict::LevelQuery>& statements)
{
    int rows = 0;
    for (const dict::LevelQuery& s : statements) {
        QSqlQuery q = runBare(conn, s);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            const QString text = q.value(2).toString() + QLatin1Char('|') + q.value(1).toString();
            const bool sub = !q.value(3).isNull();
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(sub);
            ++rows;
        }
    }
    return rows;
}

void BM_BareQueries(benchmark::State& state)
{
    db::Connection& conn = Database();
    const std::vector<dict::LevelQuery> statements = TreeStatements(conn);
    if (statements.empty()) {
        state.SkipWithError("no statement");
        return;
    }
    for (auto _ : state)
        if (RunBareQueries(conn, statements) != kGroups + 1)
            state.SkipWithError("rows missing");
}

// The same groups shown the cheapest way: the tree's two statements on the
// bare handle, the top level's rows as roots of a plain QTreeWidget and the
// root's level under its first, a subgroup mark as an empty child, the old
// items cleared first, expanded and painted; the rows read.
int ShowBare(QTreeWidget& tree, db::Connection& conn, const std::vector<dict::LevelQuery>& statements)
{
    tree.clear();
    QTreeWidgetItem* root = nullptr;
    QList<QTreeWidgetItem*> nodes;
    int rows = 0;
    for (size_t level = 0; level < statements.size(); ++level) {
        const dict::LevelQuery& s = statements[level];
        QSqlQuery q = runBare(conn, s);
        while (q.next()) {
            auto* n = new QTreeWidgetItem(QTreeWidgetItem::UserType);
            n->setText(0, q.value(2).toString() + QLatin1Char('|') + q.value(1).toString());
            n->setData(0, Qt::UserRole, q.value(0).toLongLong());
            if (!q.value(3).isNull())
                n->addChild(new QTreeWidgetItem(QTreeWidgetItem::UserType));
            if (level == 0 && !root)
                root = n;
            else
                nodes << n;
            ++rows;
        }
    }
    if (!root)
        return rows;
    tree.addTopLevelItem(root);
    root->addChildren(nodes);
    root->setExpanded(true);
    benchgrid::Paint(tree);
    return rows;
}

// The open tree's load beside the same groups read by its bare queries into a
// plain tree widget and painted, in turns.
void BM_OpenGroupTreeBesideQueries(benchmark::State& state)
{
    db::Connection& conn = Database();
    const std::vector<dict::LevelQuery> statements = TreeStatements(conn);
    ShownTree shown(conn);
    LoadTree(shown.tree, conn, nullptr);
    if (statements.empty()) {
        state.SkipWithError("no statement");
        return;
    }
    QTreeWidget plain;
    plain.setUniformRowHeights(true);
    plain.setHeaderHidden(true);
    plain.resize(300, 700);
    plain.show();
    ShowBare(plain, conn, statements);
    benchpair::Compare(state, "group tree / its bare queries into a plain tree widget",
                       {{},
                        benchpair::Timed([&] {
                            if (ShowBare(plain, conn, statements) != kGroups + 1)
                                state.SkipWithError("rows missing");
                        }),
                        benchpair::Timed([&] {
                            dict::ClearTreeNodes(shown.tree);
                            LoadTree(shown.tree, conn, &state);
                        })});
}

// The widget's own floor: the same number of texts, made beforehand, put
// into a plain QTreeWidget under one root, expanded and painted, the old
// items cleared first, with no query and no keys.
void BM_PlainTreeWidget(benchmark::State& state)
{
    QTreeWidget tree;
    tree.setUniformRowHeights(true);
    tree.setHeaderHidden(true);
    tree.resize(300, 700);
    tree.show();
    QCoreApplication::processEvents();
    QStringList texts;
    for (int i = 0; i < kGroups; ++i)
        texts << QStringLiteral("%1|分组 %2").arg(i, 5, 10, QLatin1Char('0')).arg(i);
    for (auto _ : state) {
        tree.clear();
        auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("所有")});
        tree.addTopLevelItem(root);
        QList<QTreeWidgetItem*> nodes;
        for (int i = 0; i < kGroups; ++i) {
            auto* n = new QTreeWidgetItem(QTreeWidgetItem::UserType);
            n->setText(0, texts.at(i));
            if (i % 10 == 0)
                n->addChild(new QTreeWidgetItem(QTreeWidgetItem::UserType));
            nodes << n;
        }
        root->addChildren(nodes);
        root->setExpanded(true);
        benchgrid::Paint(tree);
    }
}

BENCHMARK(BM_PlainTreeWidget)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenGroupTree)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenGroupTreeNewWidget)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareQueries)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenGroupTreeBesideQueries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
