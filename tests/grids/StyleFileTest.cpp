// Style files: exporting and importing grid definitions, bill kinds and
// entry layouts between the system database and ".grd" files.
#include "grids/StyleFile.h"

#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "grids/GridSetup.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/ParmSet.h"
#include "tests/grids/GridDb.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

using namespace testgrids;

namespace {

// Drives GridDispImpExp and GridDispImpExpAll both ways, -1 to write a style file and 1 to read
// one, and compares the system database with the file as lists of row texts. The fixture builds a
// program folder, a template, and a database with two grids and a bill kind. It answers the file
// dialog with the path in chosen and records the message boxes, so a test sets chosen, calls, and
// then reads the text shown. Paths, connection and user are globals, which have to be set before
// the first call and are cleared or reset in TearDown.
constexpr int kCommand = 777;

class StyleFileTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(dir.isValid());
        // The program folder is bin, and with gRunInfo at 1 the base folder is its parent. Both
        // must be set before StyleTemplatePath() is used, and the Data folder must exist before
        // the template is written into it.
        gProgramPath = dir.filePath(QStringLiteral("bin"));
        gRunInfo = 1;
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        QDir(dir.path()).mkpath(QStringLiteral("bin"));
        ASSERT_TRUE(data::WriteTemplateFile(StyleTemplatePath(), data::TemplateKind::Style));
        QString error;
        // The system database comes from the same kind of template as the style files, so both
        // sides have the tables that are copied.
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::Style, &error))
            << error.toStdString();
        gDbSys = fresh->openAnother();
        gSoftID = 60;
        gStrGridListIndex = QStringLiteral("60");
        gUserID = 1;
        gUserName = QStringLiteral("店员");
        ResetProgramState();
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        // Stands in for the file dialog: it notes the request, so tests can tell whether the user
        // was asked at all, and returns no file when chosen is empty, like a cancelled dialog.
        SetFileDialogHook([this](const FileDialogRequest& r) {
            requests << r;
            return chosen.isEmpty() ? QStringList() : QStringList{chosen};
        });

        // Grid 120 belongs to module 60 and grid 130 to module 50, which the filter test relies
        // on. Their columns take the ids 1 to 4 and 5.
        DefineGrid(120, 60, 2, {{"Code", "编号", 1200}, {"CostPrice", "成本", 900}, {"Secret", "密", 800},
                                {"Remark", "备注", 2000}});
        DefineGrid(130, 50, 1, {{"Name", "名称", 1500}});
        Exec("INSERT INTO OrderList (ID, OrderType, Name, Caption) VALUES (5, 41, '销售单', '销售单')");
        // A field of another bill kind with the largest id, 500, so imported fields must be
        // numbered from 501.
        Exec("INSERT INTO OrderField (ID, ObjID, Title, Field) VALUES (500, 9, '旧', 'Old')");
        // One arg() call fills each %1 in the text: i = 2 gives ID 2, 字段2 and F2. The name notnull
        // is quoted because some databases treat it as a keyword.
        for (int i = 1; i <= 3; ++i)
            Exec(QStringLiteral("INSERT INTO OrderField (ID, ObjID, Title, Field, \"notnull\") VALUES (%1, 5, '字段%1', "
                                "'F%1', 1)")
                     .arg(i));
        // Loads the cached definitions, so it has to follow the inserts above.
        InitGridDispFromDB();
    }
    void TearDown() override
    {
        // The hook captures this fixture and must not outlive it.
        SetFileDialogHook({});
        msgbox::SetScripted(false);
        ResetProgramState();
        // Members are destroyed after TearDown, so the connection is closed before the database
        // behind it in fresh goes away.
        gDbSys.reset();
        gRunInfo = 1;
        gProgramPath.clear();
    }

    void Exec(const QString& sql)
    {
        // A failed ASSERT leaves just this helper: the test is marked as failed but its next lines
        // still run.
        ASSERT_TRUE(gDbSys->Execute(sql)) << sql.toStdString() << gDbSys->LastErrorText().toStdString();
    }
    void DefineGrid(int gridType, int softId, int fixRows, const QList<Col>& cols)
    {
        Exec(QStringLiteral("INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap, tblName, "
                            "ChineseName) VALUES (%1, %2, %3, 320, 0, 'Pub_CJB', '表%1')")
                 .arg(gridType)
                 .arg(softId)
                 .arg(fixRows));
        for (const Col& c : cols) {
            // One counter gives both ID and OrderNo, so columns keep the order of the list and ids
            // run on from one grid to the next.
            ++nextId;
            ASSERT_TRUE(gDbSys->Execute(QStringLiteral("INSERT INTO GridDisp (ID, GridType, Key, Caption, Width, OrderNo) "
                                                       "VALUES (?,?,?,?,?,?)"),
                                        {nextId, gridType, c.key, c.caption, c.width, nextId}));
        }
    }
    // Rows of a query as "a|b|..." texts.
    static QStringList Rows(db::Connection& conn, const QString& sql)
    {
        QStringList rows;
        // A query that fails gives no recordset and ends as an empty list, the same as a query
        // without rows.
        auto rs = conn.OpenRecordset(sql);
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << rs->Text(i);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Reads the file through a connection of its own. If it cannot be opened, the returned text
    // matches no expected rows, so the comparison fails instead of passing as empty.
    QStringList FileRows(const QString& path, const QString& sql)
    {
        db::Connection file;
        file.Server = path;
        if (!file.Open())
            return {QStringLiteral("cannot open")};
        return Rows(file, sql);
    }
    // Leaves the ID out, because an import renumbers the rows and the lists must still compare
    // equal.
    QStringList Columns(int gridType)
    {
        return Rows(*gDbSys, QStringLiteral("SELECT Key, Caption, Width FROM GridDisp WHERE GridType = %1 ORDER BY OrderNo")
                                 .arg(gridType));
    }
    QString File(const QString& name) { return dir.filePath(name); }

    QTemporaryDir dir;
    std::unique_ptr<testdb::Fresh> fresh;
    QList<FileDialogRequest> requests;
    QString chosen;
    int nextId = 0;
};

TEST_P(StyleFileTest, ExportThenImportKeepsColumnsAndHiddenColumnsStayHidden)
{
    // Set before InitGrid, these denied rights and the parameter that names Secret leave CostPrice
    // and Secret hidden, while Remark stays visible.
    Deny(kCostRightCommand, kHiddenColumnsRight);
    Deny(kCommand, kHiddenColumnsRight);
    gDicParm.insert(QStringLiteral("fieldcrypt120"), QStringLiteral("Secret|"));
    grid::Grid g;
    InitGrid(g, 120, true, kCommand);
    // Changes the width in the grid alone; before, read next, still holds the stored 2000.
    g.SetColWidth(g.ColIndex(QStringLiteral("Remark")), 2400);
    const QStringList before = Columns(120);

    chosen = File(QStringLiteral("120.grd"));
    GridDispImpExp(-1, &g, 120, 0, 0);
    ASSERT_EQ(requests.size(), 1);
    // The dialog is offered the grid type as file name.
    EXPECT_EQ(requests[0].fileName, QStringLiteral("120"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("成功导出！"));
    EXPECT_EQ(FileRows(chosen, QStringLiteral("SELECT GridType, FixRows FROM GridList")), QStringList{"120|2"});
    // The file must hold what the database holds, hidden columns included; a user without the
    // right exports them too.
    EXPECT_EQ(FileRows(chosen, QStringLiteral("SELECT Key, Caption, Width FROM GridDisp ORDER BY OrderNo")),
              Columns(120));
    EXPECT_NE(Columns(120), before);  // the dragged width was stored first

    // Makes the database differ from the file, so that an import that did nothing would be
    // noticed.
    Exec("UPDATE GridDisp SET Caption = '改过' WHERE GridType = 120");
    GridDispImpExp(1, &g, 120, 0, 0);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("成功导入"));
    EXPECT_EQ(Columns(120), FileRows(chosen, QStringLiteral("SELECT Key, Caption, Width FROM GridDisp ORDER BY OrderNo")));
    // The open grid is set up again by the import, which must not bring the hidden columns back
    // into view.
    EXPECT_EQ(g.TextMatrix(0, g.ColIndex(QStringLiteral("Code"))), QStringLiteral("编号"));
    EXPECT_TRUE(g.ColHidden(g.ColIndex(QStringLiteral("CostPrice"))));
    EXPECT_TRUE(g.ColHidden(g.ColIndex(QStringLiteral("Secret"))));
    EXPECT_FALSE(g.ColHidden(g.ColIndex(QStringLiteral("Remark"))));
    // Imported rows are numbered after the table's largest id.
    EXPECT_EQ(Rows(*gDbSys, QStringLiteral("SELECT count(*) FROM GridDisp WHERE ID IS NULL OR ID <= 5")),
              QStringList{"1"});  // only grid 130's row keeps its old id
}

TEST_P(StyleFileTest, ImportSaysWhatTheFileLacksAndChangesNothing)
{
    chosen = File(QStringLiteral("120.grd"));
    // A null grid is allowed: there are no widths to store and the stored definition is exported.
    // The file then knows grid 120 and nothing of 130.
    GridDispImpExp(-1, nullptr, 120, 0, 0);
    msgbox::TakeShown();
    const QStringList before = Columns(130);

    grid::Grid g;
    InitGrid(g, 130);
    GridDispImpExp(1, &g, 130, 0, 0);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("所选样式文件中没有表格样式[GridType=130]，无法导入！"));
    EXPECT_EQ(Columns(130), before);
}

TEST_P(StyleFileTest, BadFilesAndNonAdministratorsChangeNothing)
{
    const QStringList before = Columns(120);
    const QString junk = File(QStringLiteral("junk.grd"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no database");
    f.close();
    chosen = junk;
    grid::Grid g;
    InitGrid(g, 120);
    GridDispImpExp(1, &g, 120, 0, 0);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QLatin1Char('[') + junk + QStringLiteral("]不是有效的样式文件，无法导入！"));

    // A missing file is passed over without a message, and the attempt to read it must not create
    // it.
    chosen = File(QStringLiteral("missing.grd"));
    GridDispImpExp(1, &g, 120, 0, 0);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_FALSE(QFile::exists(chosen));

    Deny(1272, 1);
    // The imports above did ask for a file, so their requests are dropped first. The right is
    // checked before the dialog opens, and each of the two calls shows its own message.
    requests.clear();
    GridDispImpExp(1, &g, 120, 0, 0);
    GridDispImpExpAll(1);
    EXPECT_TRUE(requests.isEmpty());
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, NoRightMessage(gUserName));
    EXPECT_EQ(Columns(120), before);
}

TEST_P(StyleFileTest, ExportingIntoAnExistingFileKeepsOtherStyles)
{
    chosen = File(QStringLiteral("all.grd"));
    GridDispImpExp(-1, nullptr, 120, 0, 0);
    GridDispImpExp(-1, nullptr, 130, 0, 0);
    Exec("UPDATE GridDisp SET Caption = '新' WHERE GridType = 120");
    // The second export of grid 120 replaces its four rows in the file: 4 + 1 columns make 5,
    // where appending would give 9.
    GridDispImpExp(-1, nullptr, 120, 0, 0);
    EXPECT_EQ(FileRows(chosen, QStringLiteral("SELECT GridType FROM GridList ORDER BY GridType")),
              (QStringList{"120", "130"}));
    EXPECT_EQ(FileRows(chosen, QStringLiteral("SELECT Caption FROM GridDisp WHERE GridType = 120")),
              (QStringList{"新", "新", "新", "新"}));
    EXPECT_EQ(FileRows(chosen, QStringLiteral("SELECT count(*) FROM GridDisp")), QStringList{"5"});
}

TEST_P(StyleFileTest, BillKindImportNumbersFieldsAfterTheLargestId)
{
    chosen = File(QStringLiteral("bill.grd"));
    // With grid type 0 and 5 in the fourth argument, the bill kind with ID 5 is exported along
    // with its fields.
    GridDispImpExp(-1, nullptr, 0, 5, 0);
    msgbox::TakeShown();
    // Row 500 of the other bill kind is left as the largest id, so the three fields come back as
    // 501 to 503 and not under their old 1 to 3.
    Exec("DELETE FROM OrderField WHERE ObjID = 5");
    Exec("UPDATE OrderList SET Caption = '改' WHERE ID = 5");

    GridDispImpExp(1, nullptr, 0, 5, 0);
    EXPECT_EQ(msgbox::TakeShown().value(0).text,
              QStringLiteral("成功导入, 请先退出该窗体，然后重新进入该窗体以使导入样式的生效！"));
    EXPECT_EQ(Rows(*gDbSys, QStringLiteral("SELECT ID, Title, \"notnull\" FROM OrderField WHERE ObjID = 5 ORDER BY ID")),
              (QStringList{"501|字段1|1", "502|字段2|1", "503|字段3|1"}));
    EXPECT_EQ(Rows(*gDbSys, QStringLiteral("SELECT Caption FROM OrderList WHERE ID = 5")), QStringList{"销售单"});
}

TEST_P(StyleFileTest, ExportAllFollowsTheFilterAndImportAllRebuildsTheCache)
{
    // Module 7 has no grids and gives an empty file, whereas an empty list of modules means no
    // filter and gives both.
    struct Case {
        QList<int> modules;
        QStringList types;
    } cases[] = {{{7}, {}}, {{60}, {"120"}}, {{50}, {"130"}}, {{50, 60}, {"120", "130"}}, {{}, {"120", "130"}}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs a new file, since an export into an existing one keeps the styles
        // already there. After the loop chosen still names the last file, the one without a
        // filter, and the import below reads it.
        chosen = File(QStringLiteral("all%1.grd").arg(++n));
        GridDispImpExpAll(-1, c.modules);
        EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("成功导出！"));
        EXPECT_EQ(FileRows(chosen, QStringLiteral("SELECT GridType FROM GridList ORDER BY GridType")), c.types)
            << c.modules.size();
    }

    Exec("UPDATE GridList SET FixRows = 1 WHERE GridType = 120");
    Exec("DELETE FROM GridDisp WHERE GridType = 120");
    // Reloads the cache so that it really shows 1 before the import; the 2 found afterwards proves
    // that the import rebuilds it by itself.
    InitGridDispFromDB();
    ASSERT_EQ(FindGridDisp(120)->GetFixRows(), 1);
    GridDispImpExpAll(1);
    // Importing everything ends without a message, unlike the import of a single grid.
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(FindGridDisp(120)->GetFixRows(), 2);
    EXPECT_EQ(Columns(120).size(), 4);
}

TEST_P(StyleFileTest, ExportNeedsTheTemplate)
{
    QFile::remove(StyleTemplatePath());
    chosen = File(QStringLiteral("x.grd"));
    GridDispImpExp(-1, nullptr, 120, 0, 0);
    EXPECT_EQ(msgbox::TakeShown().value(0).text,
              QStringLiteral("模版文件") + StyleTemplatePath() + QStringLiteral("不存在，无法导出！"));
    // The template is looked for before the user is asked for a file name.
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_FALSE(QFile::exists(chosen));
}

// The template lies in "Data/" under the base folder: the program folder's
// parent with RunInfo 1, the program folder itself with 0.
TEST_P(StyleFileTest, ExportFindsTheTemplateUnderTheBaseFolder)
{
    const QString binData = dir.filePath(QStringLiteral("bin/Data"));
    ASSERT_TRUE(QDir().mkpath(binData));
    // The copy is made while gRunInfo is still 1, so the source is the template SetUp wrote.
    // QFile::copy does not create folders, hence the mkpath before it.
    ASSERT_TRUE(QFile::copy(StyleTemplatePath(), binData + QStringLiteral("/style.grd")));
    for (const int runInfo : {0, 1}) {
        SCOPED_TRACE(runInfo);
        gRunInfo = runInfo;
        const QString base = runInfo == 1 ? dir.path() : dir.filePath(QStringLiteral("bin"));
        EXPECT_EQ(StyleTemplatePath(), base + QStringLiteral("/Data/style.grd"));
        // A file for each run, so that the second export cannot pass on what the first one wrote.
        chosen = File(QStringLiteral("run%1.grd").arg(runInfo));
        GridDispImpExp(-1, nullptr, 120, 0, 0);
        EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("成功导出！"));
        EXPECT_EQ(FileRows(chosen, QStringLiteral("SELECT GridType FROM GridList")), QStringList{QStringLiteral("120")});
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StyleFileTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
