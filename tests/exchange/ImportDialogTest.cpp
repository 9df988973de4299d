/*
 * Drives the import dialog the way a person does: a test writes a workbook, a CSV file or an
 * Access file into a temporary folder, loads it, sets options and runs the import. It then checks
 * the database rows, the grids and the message boxes. The order is fixed: Init or InitEx first,
 * then the file kind, path and LoadImpFile, then any column choice or merge option, and
 * ProcImpData last. Message boxes are collected rather than answered by hand, so a test takes the
 * earlier ones away before the step whose messages it compares.
 */
#include "exchange/dlgImpData.h"
#include "exchange/ImportEngine.h"
#include "ExchangeFixture.h"

#include "grids/clsGridDisp.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/sheet/CsvFile.h"
#include "platform/sheet/XlsxWrite.h"
#include "records/window/RecordOps.h"
#include "security/PasswordHash.h"
#include "tests/support/MdbStandIn.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace importdialogtest {

// Holds an open dialog for the customer table, ready to add new records from all rows of a file.
// Tests that need another table, other rights or a calling window make their own dlgImpData and
// use only the folder, the target grid and the database from here.
class ImportDialog : public ExchangeDb {
protected:
    void SetUp() override
    {
        ExchangeDb::SetUp();
        // A skip or a fatal assertion in the base SetUp only leaves that method, so it has to be
        // asked for here. On this early return dlg stays null.
        if (IsSkipped() || HasFatalFailure())
            return;
        InitGridDispFromDB();
        dlg = new dlgImpData;
        // The 2 is the group that new records go into: the first import below expects GroupID 2 on
        // all its rows. 3001 is the grid type whose captions the file's headings are matched
        // against.
        dlg->Init(nullptr, 2, 3001, QStringLiteral("Pub_CusGroup"), QStringLiteral("Pub_Customer"), &target,
                  QStringLiteral("客户资料"));
        // Unticked, rows are added as new records; ticked, they are merged into existing ones by
        // code. Range 0 takes all data rows, range 1 just the selected ones.
        dlg->chkImpCol->setChecked(false);
        dlg->optRang[0]->setChecked(true);
    }
    void TearDown() override
    {
        // The dialog was given a pointer to target and works on the database, so it goes before
        // the base tears down and before the members are destroyed. TearDown also runs after an
        // early return from SetUp, where deleting the null dlg does nothing.
        delete dlg;
        ExchangeDb::TearDown();
    }
    // The kind is an index into optDbType: 0 a workbook, 1 an Access file, 2 text. It is ticked
    // before the path is set and the file read, because the same path is read differently under
    // another kind.
    void load(const QString& path, int kind)
    {
        dlg->optDbType[kind]->setChecked(true);
        dlg->txtFile->setText(path);
        dlg->LoadImpFile(false);
    }
    // Builds a heading row and count data rows with running codes. customers(990, 20, "新") gives
    // KH0990 to KH1009, the names 客户新990 to 客户新1009 and the phones 13800000990 to 13800001009. The
    // fourth heading matches no field, so each import also shows that an unmatched column is
    // passed over.
    static sheet::Rows customers(int from, int count, const QString& suffix)
    {
        sheet::Rows rows{{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("电话"), QStringLiteral("不导入")}};
        for (int i = from; i < from + count; ++i)
            rows << QStringList{QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("客户") + suffix + QString::number(i),
                                QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("x")};
        return rows;
    }
    // The condition is appended straight after the table name, so it has to begin with a space, as
    // in " Where GroupID = 2". Without one the whole table is counted.
    int count(const QString& where = {})
    {
        return scalar(QStringLiteral("Select Count(*) From Pub_Customer") + where).toInt();
    }

    QTemporaryDir dir;
    grid::Grid target;
    dlgImpData* dlg = nullptr;
};

// The second file overlaps the first on KH0990 to KH1000, which is 11 rows to merge, while KH1001
// to KH1009 are 9 rows without a record. These are the 11 and the 9 in the summary.
TEST_P(ImportDialog, AThousandCustomersFromAWorkbookThenMergedFromGbkText)
{
    sheet::SheetOut out;
    out.rows = customers(1, 1000, QString());
    QString error;
    ASSERT_TRUE(sheet::WriteXlsx(dir.filePath(QStringLiteral("c.xlsx")), {out}, error));
    load(dir.filePath(QStringLiteral("c.xlsx")), 0);
    ASSERT_TRUE(dlg->actImport->isEnabled());
    // One row for choosing the fields, one for the file's headings and 1000 of data. File row n
    // therefore stands in grid row n + 1, and the first data row is grid row 2.
    ASSERT_EQ(dlg->grdTbl->Rows(), 1002);
    // Columns named like a field's caption are matched at once; the others are left out.
    EXPECT_EQ(dlg->grdTbl->ColKey(1), QStringLiteral("Code"));
    EXPECT_EQ(dlg->grdTbl->ColKey(4), QString());
    dlg->ProcImpData();
    EXPECT_EQ(count(), 1000);
    EXPECT_EQ(count(QStringLiteral(" Where GroupID = 2")), 1000);
    // The target grid shows the new records without the test reloading it, so the import refreshes
    // it itself.
    EXPECT_EQ(target.Rows() - target.FixedRows(), 1000);

    // The second file, text in GBK, changes names and phones by code.
    sheet::Rows second = customers(990, 20, QStringLiteral("新"));
    // GB18030 contains GBK, so these characters get the same bytes in both. The file carries no
    // mark of its encoding; the dialog has to recognise it from the bytes.
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    QFile f(dir.filePath(QStringLiteral("m.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QString text;
    for (const QStringList& r : second)
        text += r.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    f.write(gbk.encode(text));
    f.close();
    load(dir.filePath(QStringLiteral("m.csv")), 2);
    ASSERT_TRUE(dlg->actImport->isEnabled());
    dlg->chkImpCol->setChecked(true);
    // Takes away the messages of the first import, so that what is read below belongs to the
    // merge.
    msgbox::TakeShown();
    dlg->ProcImpData();
    // Still 1000: merging changes records and adds none, not even for the nine unknown codes.
    EXPECT_EQ(count(), 1000);
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Pub_Customer Where Code = 'KH1000'")), QStringLiteral("客户新1000"));
    // The nine codes beyond the first file's match no record: said, not passed over.
    const QString told = msgbox::TakeShown().last().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("已成功导入11记录！对于重复记录系统会自动加上后缀字母\r有9行没有导入："))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("没有编号为[KH1001]的记录可以合并，该行没有导入"))) << told.toStdString();
}

// Customers written to a CSV file as an export writes them, imported into an
// empty table and written out again: the same records, the same file.
TEST_P(ImportDialog, ACsvFileExportedAndImportedAgainIsEqualCellForCell)
{
    // The cells are ones a CSV writer or reader could easily alter: texts that begin with =, +, -
    // or @, texts that already begin with one or two quotes, and blanks, a tab or a carriage
    // return at the edge. Anything trimmed, escaped twice or left escaped breaks the comparison.
    const sheet::Rows rows{{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("电话")},
                           {QStringLiteral("=1+2"), QStringLiteral("+86 138 0000 0000"), QStringLiteral("+86 139 0000 0000")},
                           {QStringLiteral("-KH2"), QStringLiteral("@某人"), QStringLiteral("-5")},
                           {QStringLiteral("'=KH3"), QStringLiteral("'单引号"), QStringLiteral("'-5")},
                           {QStringLiteral(" KH4 "), QStringLiteral("\t制表"), QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")},
                           {QStringLiteral("KH5"), QStringLiteral("\r回车"), QStringLiteral("''+1")}};
    const QString first = dir.filePath(QStringLiteral("c1.csv"));
    QString error;
    ASSERT_TRUE(sheet::WriteCsvFile(first, rows, error));
    load(first, 2);
    ASSERT_TRUE(dlg->actImport->isEnabled());
    msgbox::TakeShown();
    dlg->ProcImpData();
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("已成功导入5记录！对于重复记录系统会自动加上后缀字母"));
    sheet::Rows back{rows.first()};
    // Ordering by ID gives the records in the order they were added, which is the order of the
    // file. If the query fails, back keeps just its heading row and the comparison fails instead
    // of the loop crashing.
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select Code, Name, Phone From Pub_Customer Order By ID"));
    for (; rs && !rs->Eof(); rs->MoveNext())
        back << QStringList{rs->Text(0), rs->Text(1), rs->Text(2)};
    EXPECT_EQ(back, rows);
    const QString second = dir.filePath(QStringLiteral("c2.csv"));
    ASSERT_TRUE(sheet::WriteCsvFile(second, back, error));
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compares bytes, not cells, so a change in quoting, encoding or line ends shows up even where
    // the cells read back alike.
    EXPECT_EQ(a.readAll(), b.readAll());
}

// Goes through three refusals, each one step further: no file loaded, then a file whose headings
// match no field, then a matched column with no row selected. The texts are compared with their
// trailing blanks.
TEST_P(ImportDialog, ChecksBeforeAnything)
{
    msgbox::TakeShown();
    dlg->ProcImpData();
    // value(0) gives an empty entry when no message was shown, so a missing refusal fails the
    // comparison and does not crash the run.
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("无数据内容可导入！      "));
    QString error;
    sheet::Rows rows{{QStringLiteral("甲"), QStringLiteral("乙")}, {QStringLiteral("1"), QStringLiteral("2")}};
    ASSERT_TRUE(sheet::WriteCsvFile(dir.filePath(QStringLiteral("n.csv")), rows, error));
    load(dir.filePath(QStringLiteral("n.csv")), 2);
    dlg->ProcImpData();
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("请至少选定一列匹配，在第一行中下拉选择，再导入！      "));
    dlg->optRang[1]->setChecked(true);
    // Choosing 名称 in the first row gets past the check for a matched column. Grid row 2 is the
    // file's one data row, so deselecting it leaves range 1 with nothing to import.
    dlg->grdTbl->SetTextMatrix(0, 1, QStringLiteral("名称"));
    dlg->grdTbl->SetIsSelected(2, false);
    dlg->ProcImpData();
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("请选定数据内容，再导入！      "));
    EXPECT_EQ(count(), 0);
}

// The workbook kind names the files it reads, and a path typed into the
// file box loads when the box is left; a path with no file there is told.
TEST_P(ImportDialog, APathTypedIntoTheFileBoxLoadsTheFile)
{
    EXPECT_EQ(dlg->optDbType[0]->text(), QStringLiteral("&1.电子表格(*.xlsx;*.xls)"));
    QString error;
    sheet::SheetOut out;
    out.rows = sheet::Rows{{QStringLiteral("编号"), QStringLiteral("名称")}, {QStringLiteral("KH1"), QStringLiteral("甲")}};
    const QString book = dir.filePath(QStringLiteral("kehu.xlsx"));  // typed key by key: plain letters
    ASSERT_TRUE(sheet::WriteXlsx(book, {out}, error)) << error.toStdString();
    dlg->show();
    struct Case {
        const char* what;
        QString typed;
        bool loads;
        QStringList told;
    } const cases[] = {
        {"no such file", dir.filePath(QStringLiteral("none.xlsx")), false,
         {QStringLiteral("文件【") + dir.filePath(QStringLiteral("none.xlsx")) + QStringLiteral("】不存在，请重新选择！")}},
        {"a workbook", book, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgbox::TakeShown();
        dlg->txtFile->clear();
        dlg->txtFile->setFocus();
        QTest::keyClicks(dlg->txtFile, c.typed);
        // Return finishes the edit as leaving the box does; the test never calls LoadImpFile
        // itself.
        QTest::keyClick(dlg->txtFile, Qt::Key_Return);
        EXPECT_EQ(dlg->actImport->isEnabled(), c.loads);
        QStringList told;
        for (const auto& shown : msgbox::TakeShown())
            told << shown.text;
        EXPECT_EQ(told, c.told);
        if (c.loads) {
            // Grid column 0 is not part of the file, so column 2 holds the second file column, the
            // name. The last grid row is the file's one data row.
            EXPECT_EQ(dlg->grdTbl->TextMatrix(dlg->grdTbl->Rows() - 1, 2), QStringLiteral("甲"));
        }
    }
}

TEST_P(ImportDialog, ARowWithoutTheNameTheEntryLayoutRequiresIsLeftOut)
{
    sheet::Rows rows = customers(1, 3, QString());
    // rows[0] holds the headings, so rows[2] is the second data row, KH0002. The summary counts
    // data rows from 1 and calls it 第2行.
    rows[2][1].clear();
    QString error;
    ASSERT_TRUE(sheet::WriteCsvFile(dir.filePath(QStringLiteral("r.csv")), rows, error));
    load(dir.filePath(QStringLiteral("r.csv")), 2);
    msgbox::TakeShown();
    dlg->ProcImpData();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(QStringLiteral(" Where Code = 'KH0002'")), 0);
    // The summary names the row and why.
    EXPECT_EQ(msgbox::TakeShown().last().text, QStringLiteral("已成功导入2记录！对于重复记录系统会自动加上后缀字母\r"
                                                              "有1行没有导入：\r第2行：名称不能为空，该行没有导入"));
}

// The summary names a column by the caption the person chose for it, not by its field.
TEST_P(ImportDialog, AValueTooLongIsToldByTheColumnsCaption)
{
    sheet::Rows rows = customers(1, 2, QString());
    // 300 characters against a field length of 255. Only this value is dropped: the row is still
    // imported with its code and name, so the count stays 2 and the summary lists a value, not a
    // row.
    rows[2][2] = QString(300, QLatin1Char('9'));
    QString error;
    ASSERT_TRUE(sheet::WriteCsvFile(dir.filePath(QStringLiteral("l.csv")), rows, error));
    load(dir.filePath(QStringLiteral("l.csv")), 2);
    msgbox::TakeShown();
    dlg->ProcImpData();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(msgbox::TakeShown().last().text, QStringLiteral("已成功导入2记录！对于重复记录系统会自动加上后缀字母\r"
                                                              "1个值超出字段的长度没有导入：\r"
                                                              "第2行 电话：值的长度300超过字段的长度255，该字段没有导入"));
}

TEST_P(ImportDialog, GroupsFollowTheDataRights)
{
    // The user may see the company customers' group only.
    exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (1, ?, '3')"), {120000 + gSoftID});
    // The fixture's dialog listed its groups before the right was stored, so a new one is opened
    // to see it. PermString '3' leaves just group 3.
    dlgImpData other;
    other.Init(nullptr, 3, 3001, QStringLiteral("Pub_CusGroup"), QStringLiteral("Pub_Customer"), &target,
               QStringLiteral("客户资料"));
    ASSERT_EQ(other.cmbGroup->count(), 1);
    EXPECT_EQ(other.cmbGroup->itemText(0), QStringLiteral("单位客户"));
    {
        // No group ticked ("|") offers every group.
        exec(QStringLiteral("Update Sys_Permission Set PermString = '|' Where UserID = 1 And RoleID = ?"), {120000 + gSoftID});
        dlgImpData all;
        all.Init(nullptr, 3, 3001, QStringLiteral("Pub_CusGroup"), QStringLiteral("Pub_Customer"), &target,
                 QStringLiteral("客户资料"));
        EXPECT_EQ(all.cmbGroup->count(), scalar(QStringLiteral("Select Count(*) From Pub_CusGroup")).toInt());
        EXPECT_GT(all.cmbGroup->count(), 1);
        // Puts the single group back, so that the import below runs under the restricted right and
        // not under the one that offers every group.
        exec(QStringLiteral("Update Sys_Permission Set PermString = '3' Where UserID = 1 And RoleID = ?"), {120000 + gSoftID});
    }
    // Grouping by name finds no group outside the rights.
    QString error;
    sheet::Rows rows{{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("分组")},
                     {QStringLiteral("KH1"), QStringLiteral("甲"), QStringLiteral("零售客户")},
                     {QStringLiteral("KH2"), QStringLiteral("乙"), QStringLiteral("单位客户")}};
    ASSERT_TRUE(sheet::WriteCsvFile(dir.filePath(QStringLiteral("g.csv")), rows, error));
    other.optDbType[2]->setChecked(true);
    other.txtFile->setText(dir.filePath(QStringLiteral("g.csv")));
    other.LoadImpFile(false);
    // Picks the field by its caption in the choice row, as a person would. With chkAutoGroup
    // ticked, the text in this column decides the group of each row.
    other.grdTbl->SetTextMatrix(0, 3, QStringLiteral("分组名称"));
    other.chkAutoGroup->setChecked(true);
    other.ProcImpData();
    // KH1 names 零售客户, which exists but lies outside the right. It ends up with 0, neither that
    // group nor the dialog's own group 3. KH2 names the permitted group and gets 3.
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where Code = 'KH1'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("Select GroupID From Pub_Customer Where Code = 'KH2'")).toInt(), 3);
}

// The one import dialog, opened again for another target, lists that
// target's groups with the new parent chosen; its options stay as they were.
TEST_P(ImportDialog, OpenedAgainItListsTheNewTargetsGroups)
{
    dlg->Init(nullptr, 2, 3001, QStringLiteral("Pub_CusGroup"), QStringLiteral("Pub_Customer"), &target,
              QStringLiteral("客户资料"));
    EXPECT_EQ(dlg->cmbGroup->currentText(), QStringLiteral("零售客户"));
    dlg->chkCheck->setChecked(true);
    dlg->ProcCancel();
    dlg->Init(nullptr, 4, 2001, QStringLiteral("Pub_VenGroup"), QStringLiteral("Pub_Vender"), &target,
              QStringLiteral("供应商资料"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入记录[供应商资料]"));
    EXPECT_EQ(dlg->cmbGroup->count(), scalar(QStringLiteral("Select Count(*) From Pub_VenGroup")).toInt());
    EXPECT_EQ(dlg->cmbGroup->currentText(), QStringLiteral("隐形眼镜供应商"));
    EXPECT_TRUE(dlg->chkCheck->isChecked());
    // The bill window's line import: no group list, no table in the caption.
    dlg->InitEx(nullptr, &target, 120, QString());
    // isHidden tells the combo box's own state, whatever the state of the dialog around it.
    // isVisible would also be false just because the dialog is not on screen.
    EXPECT_TRUE(dlg->cmbGroup->isHidden());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入记录"));
    dlg->Init(nullptr, 3, 3001, QStringLiteral("Pub_CusGroup"), QStringLiteral("Pub_Customer"), &target,
              QStringLiteral("客户资料"));
    EXPECT_FALSE(dlg->cmbGroup->isHidden());
    EXPECT_EQ(dlg->cmbGroup->currentText(), QStringLiteral("单位客户"));
    // A member's payments: the owners are found by code, there is no group to choose.
    dlg->Init(nullptr, 1, 3003, QStringLiteral("Member"), QStringLiteral("Mem_Pay"), &target, QStringLiteral("充值记录"), 2);
    EXPECT_TRUE(dlg->cmbGroup->isHidden());
}

// The totals bills roll up are no column choice of any user, held to some
// warehouses or not; a column named like one (a member's 卡余额 and 积分 among
// them) still shows as matched, and the import says, before anything is
// written, that it leaves the column out and why: No imports nothing, Yes
// the other columns.
TEST_P(ImportDialog, ATotalsColumnIsToldBeforeAnythingIsImported)
{
    QString error;
    // The file claims a total of 992, which must not reach the record. The member file does the
    // same with a balance and points, and also brings IDs 77 and 78.
    sheet::Rows customerRows{{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("销售总额")},
                             {QStringLiteral("KH1"), QStringLiteral("甲"), QStringLiteral("992")}};
    ASSERT_TRUE(sheet::WriteCsvFile(dir.filePath(QStringLiteral("t.csv")), customerRows, error));
    sheet::Rows memberRows{{QStringLiteral("会员卡号"), QStringLiteral("姓名"), QStringLiteral("卡余额"), QStringLiteral("积分"),
                            QStringLiteral("ID")},
                           {QStringLiteral("HY1"), QStringLiteral("王五"), QStringLiteral("500"), QStringLiteral("1200"),
                            QStringLiteral("77")},
                           {QStringLiteral("HY2"), QStringLiteral("赵六"), QStringLiteral("20"), QStringLiteral("30"),
                            QStringLiteral("78")}};
    ASSERT_TRUE(sheet::WriteCsvFile(dir.filePath(QStringLiteral("m.csv")), memberRows, error));
    const int warehouse = scalar(QStringLiteral("Select Min(ID) From JXC_CK")).toInt();
    const struct {
        const char* name;
        int gridType;
        const char* groupTable;
        const char* table;
        const char* file;
        QList<int> totals;  // columns of totals
        const char* told;
    } kinds[] = {
        {"customers", 3001, "Pub_CusGroup", "Pub_Customer", "t.csv", {3},
         "以下列不会导入：\r【销售总额】由单据统计得出，不能直接导入\r是否继续导入其他列？"},
        {"members", 3002, "Mem_Group", "Member", "m.csv", {3, 4},
         "以下列不会导入：\r【卡余额】由充值记录和消费单据统计得出，请在会员的充值记录中导入\r"
         "【积分】由充值记录和消费单据统计得出，请在会员的充值记录中导入\r【ID】ID由系统自动生成\r是否继续导入其他列？"},
    };
    // Each table is tried twice, without and with a right that holds the user to one warehouse.
    // The question and the result have to be the same both times.
    for (const auto& k : kinds) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(k.name)).arg(held).toStdString());
            // Clears what the previous pass stored, so the pass without the restriction really
            // runs without it. The table is emptied for the same reason: the count of 0 after No
            // means something only when it was 0 before.
            exec(QStringLiteral("Delete From Sys_Permission Where UserID = 1 And RoleID = 102060"));
            if (held)
                exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (1, 102060, ?)"),
                     {QStringLiteral("|%1|").arg(warehouse)});
            const QString table = QString::fromLatin1(k.table);
            exec(QStringLiteral("Delete From ") + table);
            dlgImpData d;
            d.Init(nullptr, 2, k.gridType, QString::fromLatin1(k.groupTable), table, &target, QStringLiteral("资料"));
            d.chkImpCol->setChecked(false);
            d.optRang[0]->setChecked(true);
            d.optDbType[2]->setChecked(true);
            d.txtFile->setText(dir.filePath(QString::fromLatin1(k.file)));
            d.LoadImpFile(false);
            for (int col : k.totals) {
                // Matched, as the person sees it, but no choice of the first row's list.
                EXPECT_FALSE(d.grdTbl->ColKey(col).isEmpty()) << col;
                bool cancel = false;
                // Sending the signal by hand makes the dialog fill the column's drop-down list
                // without opening an editor. The list is then split at "|" so that whole captions
                // are compared; a longer caption that merely contains this one is no match.
                emit d.grdTbl->BeforeEdit(1, col, cancel);
                EXPECT_FALSE(d.grdTbl->ColComboList(col).split(QLatin1Char('|')).contains(d.grdTbl->TextMatrix(0, col)))
                    << col;
            }
            msgbox::TakeShown();
            // The answer is laid down before the call, because ProcImpData asks its question and
            // waits for the reply inside it.
            msgbox::ScriptAnswers({msgbox::Answer::No});
            d.ProcImpData();
            auto shown = msgbox::TakeShown();
            // Exactly one message: after No there is the question and no summary. After Yes there
            // are two, the question again and then the summary.
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first().text, QString::fromUtf8(k.told));
            EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From ") + table).toInt(), 0);

            msgbox::ScriptAnswers({msgbox::Answer::Yes});
            d.ProcImpData();
            shown = msgbox::TakeShown();
            ASSERT_EQ(shown.size(), 2);
            EXPECT_EQ(shown.last().text, exchange::ImportedText(table == QLatin1String("Member") ? 2 : 1));
            const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Order By Code"));
            ASSERT_TRUE(rs);
            // Without a record the loop below would check nothing and pass.
            ASSERT_GT(rs->RecordCount(), 0);
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("TotalJE")), 0);
                // The file's IDs start at 77, so a smaller one shows that the database side gave
                // the number and the file's was left out.
                EXPECT_LT(rs->Int(QStringLiteral("ID")), 77);
                if (table == QLatin1String("Member")) {
                    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("TotalJF")), 0);
                }
            }
        }
    }
}

// A member's password is stored as the entry form stores it, as its hash, so
// that the password check takes it; an empty cell keeps the one stored.
TEST_P(ImportDialog, AMembersPasswordIsStoredAsItsHash)
{
    // Lowers the cost of hashing while the test runs. The destructor restores it on every way out,
    // including an assertion that returns early, so that later tests do not inherit the setting.
    struct MinimalCost {
        MinimalCost() { password::UseMinimalCost(true); }
        ~MinimalCost() { password::UseMinimalCost(false); }
    } cost;
    // The member grid with a password column, as the column settings add one.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, OrderNo) "
                                               "Values (300299, 3002, 'Pwd', '密码', '密码', 1200, 8, 99)")));
    // HY1 is there before any import and has a known password, so the merge further down can show
    // that an empty cell leaves it alone.
    exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID, Pwd) Values (1, 'HY1', '旧', 2, ?)"),
         {password::Hash(QStringLiteral("0000"))});
    dlgImpData members;
    members.Init(nullptr, 2, 3002, QStringLiteral("Mem_Group"), QStringLiteral("Member"), &target, QStringLiteral("会员资料"));
    members.chkImpCol->setChecked(false);
    members.optRang[0]->setChecked(true);
    // An assertion in here leaves only the lambda, not the test. The check on column 3 makes sure
    // the password column was matched, since otherwise no password would be imported at all.
    const auto importFile = [&](const sheet::Rows& rows, bool merge) {
        QString error;
        ASSERT_TRUE(sheet::WriteCsvFile(dir.filePath(QStringLiteral("m.csv")), rows, error));
        members.optDbType[2]->setChecked(true);
        members.txtFile->setText(dir.filePath(QStringLiteral("m.csv")));
        members.LoadImpFile(false);
        members.chkImpCol->setChecked(merge);
        ASSERT_EQ(members.grdTbl->ColKey(3), QStringLiteral("Pwd"));
        members.ProcImpData();
    };
    const auto stored = [&](const char* code) {
        return scalar(QStringLiteral("Select Pwd From Member Where Code = ?"), {QString::fromLatin1(code)});
    };
    importFile({{QStringLiteral("会员卡号"), QStringLiteral("姓名"), QStringLiteral("密码")},
                {QStringLiteral("HY2"), QStringLiteral("甲"), QStringLiteral("1234")},
                {QStringLiteral("HY3"), QStringLiteral("乙"), QString()}},
               false);
    EXPECT_NE(stored("HY2"), QStringLiteral("1234"));
    EXPECT_TRUE(records::MemberPasswordMatches(stored("HY2"), QStringLiteral("1234")));
    // A password one digit off has to be refused; otherwise a check that accepts everything would
    // pass the line above.
    EXPECT_FALSE(records::MemberPasswordMatches(stored("HY2"), QStringLiteral("1235")));
    // HY3 is a new record with an empty password cell, so there is nothing to keep and the empty
    // password matches.
    EXPECT_TRUE(records::MemberPasswordMatches(stored("HY3"), QString()));
    // Merged by code: a new password replaces the old, an empty cell keeps it.
    importFile({{QStringLiteral("会员卡号"), QStringLiteral("姓名"), QStringLiteral("密码")},
                {QStringLiteral("HY1"), QStringLiteral("旧一"), QString()},
                {QStringLiteral("HY2"), QStringLiteral("甲一"), QStringLiteral("5678")}},
               true);
    // The changed name proves that HY1's row was merged, so its old password below was kept and
    // not just missed along with a skipped row.
    EXPECT_EQ(scalar(QStringLiteral("Select Name From Member Where Code = 'HY1'")), QStringLiteral("旧一"));
    EXPECT_TRUE(records::MemberPasswordMatches(stored("HY1"), QStringLiteral("0000")));
    EXPECT_TRUE(records::MemberPasswordMatches(stored("HY2"), QStringLiteral("5678")));
}

// The bill window's card import: the chosen rows go to its own method.
class BarcodeReceiver : public QObject {
    Q_OBJECT
public:
    // The dialog knows its caller only as a QObject, so this has to stay invokable through the
    // meta-object, with its name and its QObject parameter unchanged. The method reads the
    // selected rows of the dialog's grid; if the object is no grid, the loop ends at once and rows
    // stays empty.
    Q_INVOKABLE void GridImpMtlByBarCode(QObject* grid)
    {
        auto* g = qobject_cast<grid::Grid*>(grid);
        for (int i = 0; g && i < g->SelectedRows(); ++i)
            rows << g->TextMatrix(g->SelectedRow(i), 1);
    }
    QStringList rows;
};

TEST_P(ImportDialog, GridImportHandsTheChosenRowsToTheCaller)
{
    QString error;
    sheet::Rows rows{{QStringLiteral("编号")}, {QStringLiteral("C1")}, {QStringLiteral("C2")}};
    ASSERT_TRUE(sheet::WriteCsvFile(dir.filePath(QStringLiteral("b.csv")), rows, error));
    // Declared before the dialog and so destroyed after it; the pointer handed to InitEx stays
    // valid for the dialog's whole life.
    BarcodeReceiver receiver;
    dlgImpData lines;
    lines.InitEx(&receiver, &target, 3001, QStringLiteral("BarCode"));
    EXPECT_FALSE(lines.cmbGroup->isVisibleTo(&lines));
    lines.optDbType[2]->setChecked(true);
    lines.optRang[0]->setChecked(true);
    lines.txtFile->setText(dir.filePath(QStringLiteral("b.csv")));
    lines.LoadImpFile(false);
    lines.ProcImpData();
    // Range 0 hands on both data rows in file order and without the heading 编号. The rows go to the
    // receiver, with no group involved.
    EXPECT_EQ(receiver.rows, (QStringList{QStringLiteral("C1"), QStringLiteral("C2")}));
}

// A workbook's "_x0000_" is a NUL character, which the server refuses in the
// bill the rows go to: the caller gets them without it, and each is logged.
TEST_P(ImportDialog, GridImportTakesNulCharactersOutOfTheRowsItHandsOn)
{
    const QChar nul(0);
    sheet::SheetOut out;
    // The NUL stands inside the first code and at both ends of the third, so taking out just one,
    // or only those at the end, is not enough. The second row has none and must cause no log
    // entry.
    out.rows = {{QStringLiteral("编号"), QStringLiteral("不导入")},
                {QStringLiteral("C") + nul + QStringLiteral("1"), QStringLiteral("x") + nul},
                {QStringLiteral("C2"), QStringLiteral("y")},
                {QString(nul) + QStringLiteral("C3") + nul, QStringLiteral("z")}};
    QString error;
    ASSERT_TRUE(sheet::WriteXlsx(dir.filePath(QStringLiteral("b.xlsx")), {out}, error));
    BarcodeReceiver receiver;
    dlgImpData lines;
    lines.InitEx(&receiver, &target, 3001, QStringLiteral("BarCode"));
    lines.optDbType[0]->setChecked(true);
    lines.optRang[0]->setChecked(true);
    lines.txtFile->setText(dir.filePath(QStringLiteral("b.xlsx")));
    lines.LoadImpFile(false);
    // The grid still holds the NUL after loading, so it is ProcImpData that takes it out, before
    // the receiver reads the rows.
    ASSERT_EQ(lines.grdTbl->TextMatrix(2, 1), QStringLiteral("C") + nul + QStringLiteral("1"));
    lines.ProcImpData();
    EXPECT_EQ(receiver.rows, (QStringList{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")}));
    EXPECT_TRUE(logHas(QStringLiteral("dlgImpData.ProcImpData(第1行 Code) Err(0):值中的空字符(NUL)已去掉")));
    EXPECT_TRUE(logHas(QStringLiteral("(第3行 Code)")));
    // Searched without a field name, so an entry for any column of the second row would be found.
    EXPECT_FALSE(logHas(QStringLiteral("(第2行")));
    // A column not imported is left as it is.
    EXPECT_EQ(lines.grdTbl->TextMatrix(2, 2), QStringLiteral("x") + nul);
}

TEST_P(ImportDialog, AnAccessFileIsReadBehindABarThatStopsIt)
{
    const QString file = dir.filePath(QStringLiteral("坏.mdb"));
    ASSERT_TRUE(testenv::WriteJetHead(file));
    const QString pid = dir.filePath(QStringLiteral("pid"));
    // The table names come at once; the table's reader then hangs, as on a damaged file.
    testenv::MdbStandIn reader(dir.path(),
                               "if [ \"$1\" = tables ]; then\n"
                               "  printf '\\001\\000\\000\\000\\006\\000\\000\\000客户\\377\\377\\377\\377'; exit 0\n"
                               "fi\n"
                               "echo $$ > '" + pid.toUtf8() + "'\n"
                               "printf '\\001\\000\\000\\000\\002\\000\\000\\000ID'\n"
                               "exec sleep 600",
                               {{}, 64LL * 1024 * 1024, 60, 5'000, 60'000});
    // A person presses 取消 once the bar shows (which takes the window answering while it reads).
    bool barShown = false;
    QTimer clock;
    // load blocks until the reading ends, so this runs only if the dialog keeps handling events
    // meanwhile. The label is looked at before the click, since the bar may be gone afterwards.
    QObject::connect(&clock, &QTimer::timeout, [&] {
        auto* bar = dlg->findChild<QProgressDialog*>(QStringLiteral("ReadProgress"));
        if (bar && bar->isVisible()) {
            barShown = bar->labelText().contains(QStringLiteral("客户"));
            bar->findChild<QPushButton*>()->click();
        }
    });
    clock.start(100);
    msgbox::TakeShown();
    load(file, 1);
    clock.stop();
    EXPECT_TRUE(barShown);
    // Cancelling is the person's own choice, so no message follows. The table name stays in the
    // list, while the grid has no file columns and there is nothing to import.
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(dlg->cmbSheet->itemText(0), QStringLiteral("客户"));
    EXPECT_EQ(dlg->grdTbl->Cols(), 1);
    EXPECT_FALSE(dlg->actImport->isEnabled());
    QFile f(pid);
    // The file exists only if the table's reader was started. Its process must be gone from /proc
    // once load returns; left alone, it would sleep for ten minutes.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(f.readAll().trimmed())));
}

// Runs the tests above once for each backend the list returns, so an expected text or count has to
// hold on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, ImportDialog, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace importdialogtest

#include "ImportDialogTest.moc"
