/*
 * Runs the printing of a single record against real databases, once per backend the test support
 * lists. The fixture fills a new database with a few small tables and puts its connection and the
 * report folder into the globals gDbAdo and gDftPathRpt. From there a test either goes the whole
 * way through PrintRecord to a preview window, or stops earlier at BuildRecordPrintData or
 * KeyedRecords and looks at the data itself. Messages to the person are collected by the scripted
 * message box, and taking them empties the collection. Windows, recordsets, connection and
 * database depend on each other in that order, so they are taken down in that order too.
 */
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/Sheet.h"
#include "platform/report/TabFile.h"
#include "print/KeyedRecords.h"
#include "print/RecordPrint.h"
#include "print/frmPreview.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// Fixture with the backend as its parameter. Sources handed out by recordOf() borrow their
// recordset from `held`, so they are good until TearDown and no longer.
class RecordPrint : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        // The tests and the code under test talk through this one global connection, so a change
        // made by a test is seen by the next print without a commit between two connections.
        gDbAdo = fresh->openAnother();
        // The rows are chosen to tell right from wrong: Mem_Pay 12 goes in before 11, so id order
        // differs from insertion order; payment 13 belongs to member 6, who does not exist yet;
        // and Pub_Vender has a CorpName of its own beside the shop's in Sys_Info. The first
        // statement that fails ends the set-up and prints itself.
        for (const char* sql :
             {"CREATE TABLE Sys_Info (Code VARCHAR(50), Cont VARCHAR(255))",
              "INSERT INTO Sys_Info (Code, Cont) VALUES ('CorpName', '明亮眼镜店')",
              "CREATE TABLE Pub_Vender (ID INTEGER, Code VARCHAR(50), Name VARCHAR(50), CorpName VARCHAR(50))",
              "INSERT INTO Pub_Vender (ID, Code, Name, CorpName) VALUES (7, 'GYS001', '华光镜片厂', '华光')",
              "CREATE TABLE Member (ID INTEGER, Code VARCHAR(50), Name VARCHAR(50), Phone VARCHAR(50))",
              "INSERT INTO Member (ID, Code, Name, Phone) VALUES (5, 'HY5', '刘一', '1390000')",
              "CREATE TABLE Mem_Pay (ID INTEGER, ObjID INTEGER, Code VARCHAR(50), JFValue NUMERIC)",
              "INSERT INTO Mem_Pay (ID, ObjID, Code, JFValue) VALUES (12, 5, 'CZ2', 200), (11, 5, 'CZ1', 100), "
              "(13, 6, 'CZX', 1)",
              "CREATE TABLE EquipMent (ID INTEGER, Code VARCHAR(50), BarCode VARCHAR(50), Name VARCHAR(50), "
              "XHType VARCHAR(50), Factory VARCHAR(50), GBCode VARCHAR(50), BuildDate VARCHAR(20), "
              "UseDepartment VARCHAR(50), UseState VARCHAR(50), Address VARCHAR(50), BGMan VARCHAR(50))",
              "INSERT INTO EquipMent (ID, Code, BarCode, Name) VALUES (3, 'SB3', 'TM3', '验光仪')",
              "CREATE TABLE Equip_WX (ID INTEGER, ObjID INTEGER, BillCode VARCHAR(50), WGState VARCHAR(20))",
              "INSERT INTO Equip_WX (ID, ObjID, BillCode, WGState) VALUES (9, 3, 'WX9', '未完工')"})
            ASSERT_TRUE(gDbAdo->Execute(QString::fromUtf8(sql))) << sql;
        // The report folder is a global that outlives the test, so its value is kept here for
        // TearDown to put back.
        rptWas = gDftPathRpt;
        gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
        msgbox::SetScripted(true);
        // Drops messages left by an earlier test, since several tests count exactly what was
        // shown.
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        // The previews are gathered before the first is deleted. Deleting one window can take
        // another with it; a QPointer then turns null, and deleting null does nothing.
        QList<QPointer<QWidget>> previews;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<frmPreview*>(top))
                previews << top;
        qDeleteAll(previews);
        // The recordsets go before the connection they were opened on, and the connection before
        // the database it belongs to.
        held.clear();
        gDbAdo.reset();
        fresh.reset();
        gDftPathRpt = rptWas;
    }
    std::unique_ptr<db::Recordset> open(const QString& sql) { return gDbAdo->OpenRecordset(sql); }
    // The record `id` of `table` as the entry window holds it.
    print::RecordPrintSource recordOf(const QString& table, int id)
    {
        // The source has only a bare pointer to its record, so the recordset is parked in `held`.
        // A test can call this several times: growing the vector moves the owning pointers, not
        // the recordsets, and earlier sources stay valid.
        held.push_back(open(QStringLiteral("Select * From %1 Where ID=%2").arg(table).arg(id)));
        print::RecordPrintSource s;
        s.table = table;
        s.id = id;
        s.record = held.back().get();
        return s;
    }
    std::vector<std::unique_ptr<db::Recordset>> held;
    std::unique_ptr<testdb::Fresh> fresh;
    QString rptWas;
};

// Finds the first visible preview among the application's windows, or null. A closed preview that
// is not yet deleted is passed over, so after close() the next hit is a new window.
frmPreview* shownPreview()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmPreview*>(top); p && p->isVisible())
            return p;
    return nullptr;
}

// Collects one field over the records as text. Absent data and data without records both give an
// empty list, so a comparison with an empty list does not tell the two apart.
QStringList column(const std::optional<report::DataSet>& data, const QString& field)
{
    QStringList out;
    if (data)
        for (int r = 0; r < data->RecordCount(); ++r)
            out << data->Value(r, field).toString();
    return out;
}

TEST_P(RecordPrint, PreviewsTheRecordFromItsLayoutsTemplate)
{
    print::PrintRecord(*gDbAdo, recordOf(QStringLiteral("Pub_Vender"), 7), QStringLiteral("档案"),
                       QStringLiteral("供应商.tab"), 0, 0, nullptr);
    frmPreview* p = shownPreview();
    ASSERT_NE(p, nullptr);
    // Loading may still be going on when PrintRecord returns, so the test keeps the event loop
    // running until the window reports it is done.
    QTRY_VERIFY(p->Loaded());
    EXPECT_EQ(p->Mode(), 0);
    QStringList texts;
    // The cells are searched as a whole, counting from 1, so the test does not depend on where the
    // template places a field. Finding 明亮眼镜店 shows that the shop's name came from Sys_Info,
    // because the vendor's own CorpName is 华光.
    for (int r = 1; r <= p->Filled().sheet.Rows(); ++r)
        for (int c = 1; c <= p->Filled().sheet.Cols(); ++c)
            texts << p->Filled().sheet.Text(r, c);
    EXPECT_TRUE(texts.contains(QStringLiteral("GYS001")));
    EXPECT_TRUE(texts.contains(QStringLiteral("华光镜片厂")));
    EXPECT_TRUE(texts.contains(QStringLiteral("明亮眼镜店")));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

// Calls BuildRecordPrintData directly, without a template or window, and checks which record lands
// in the main data and which in the detail by comparing their Code columns.
TEST_P(RecordPrint, MainAndDetailDataFollowTheChildGridAndTheOwner)
{
    auto member = open(QStringLiteral("Select * From Member Where ID=5"));
    auto pay = open(QStringLiteral("Select * From Mem_Pay Where ID=11"));
    auto equip = open(QStringLiteral("Select * From Equip_WX Where ID=9"));
    struct Case {
        const char* name;
        const char* table;
        // Both pointers are borrowed from the recordsets opened at the top of the test, which
        // outlive the cases.
        db::Recordset* record;
        db::Recordset* owner;
        int gridTypeC;
        const char* childSource;
        QStringList masterCodes;
        QStringList detailCodes;
    };
    // In the "with lines" case member 5 owns payments 12 and 11, expected as CZ1 (11) and then CZ2
    // (12), while CZX of member 6 stays out. The fixture creates no v_Mem_Pay, so reading it
    // fails. Equip_WX has no Code column at all, so SB3 can come only from EquipMent 3, which the
    // repair names in its ObjID.
    const Case cases[] = {
        // Without child lines: the owner (when there is one) is the main data, the record the detail.
        {"alone", "Mem_Pay", pay.get(), nullptr, 0, "", {"CZ1"}, {"CZ1"}},
        {"under its owner", "Mem_Pay", pay.get(), member.get(), 0, "", {"HY5"}, {"CZ1"}},
        // With child lines: the record is the main data, its lines in id order the detail.
        {"with lines", "Member", member.get(), nullptr, 3004, "Mem_Pay", {"HY5"}, {"CZ1", "CZ2"}},
        // Lines that cannot be read: the main data serves as detail.
        {"unreadable lines", "Member", member.get(), nullptr, 3004, "v_Mem_Pay", {"HY5"}, {"HY5"}},
        // A repair of equipment prints with the equipment's own columns.
        {"repair", "Equip_WX", equip.get(), nullptr, 6001, "", {"SB3"}, {"SB3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        print::RecordPrintSource s;
        s.table = QString::fromLatin1(c.table);
        s.record = c.record;
        s.owner = c.owner;
        s.gridTypeC = c.gridTypeC;
        s.childSource = QString::fromLatin1(c.childSource);
        s.relField = QStringLiteral("ObjID");
        // The id comes from the record itself, because the child lines are those whose ObjID
        // equals it.
        s.id = c.record->Int(QStringLiteral("ID"));
        const print::RecordPrintData d = print::BuildRecordPrintData(*gDbAdo, s);
        EXPECT_EQ(column(d.master, QStringLiteral("Code")), c.masterCodes);
        EXPECT_EQ(column(d.detail, QStringLiteral("Code")), c.detailCodes);
        EXPECT_EQ(d.parms.value(QStringLiteral("l_corpname")), QStringLiteral("明亮眼镜店"));
    }
    // The same repair once more, now by a column that exists in EquipMent alone.
    print::RecordPrintSource repair = recordOf(QStringLiteral("Equip_WX"), 9);
    repair.gridTypeC = 6001;
    EXPECT_EQ(column(print::BuildRecordPrintData(*gDbAdo, repair).master, QStringLiteral("BarCode")),
              QStringList{QStringLiteral("TM3")});
}

// Prints a member under a vendor as its owner. Member and vendor both have Code and Name, so the
// parameter values show which of the two they were taken from.
TEST_P(RecordPrint, TheOwnersFieldsBecomeParametersBesideTheShopsAndMaskedFieldsStayMasked)
{
    auto vendor = open(QStringLiteral("Select * From Pub_Vender Where ID=7"));
    auto member = open(QStringLiteral("Select * From Member Where ID=5"));
    print::RecordPrintSource s;
    s.table = QStringLiteral("Member");
    s.record = member.get();
    s.owner = vendor.get();
    s.gridTypeC = 3004;
    s.childSource = QStringLiteral("Mem_Pay");
    s.relField = QStringLiteral("ObjID");
    s.id = 5;
    // Given in lower case although the column is Phone: the match must not depend on case.
    s.masked = {QStringLiteral("phone")};
    const print::RecordPrintData d = print::BuildRecordPrintData(*gDbAdo, s);
    // A parameter is named by l_ and the owner's field name in lower case, so the vendor's Code
    // becomes l_code. The member's HY5 would show up here if the record's own fields were used.
    EXPECT_EQ(d.parms.value(QStringLiteral("l_code")), QStringLiteral("GYS001"));
    EXPECT_EQ(d.parms.value(QStringLiteral("l_name")), QStringLiteral("华光镜片厂"));
    // The vendor's CorpName does not take the shop's name.
    EXPECT_EQ(d.parms.value(QStringLiteral("l_corpname")), QStringLiteral("明亮眼镜店"));
    // The stored 1390000 must come out as stars in the main data, before a template sees it.
    EXPECT_EQ(column(d.master, QStringLiteral("Phone")), QStringList{QStringLiteral("*******")});
}

TEST_P(RecordPrint, AMissingTemplateOrAnUnfinishedSettlementShowsNoPreview)
{
    print::RecordPrintSource source = recordOf(QStringLiteral("Pub_Vender"), 7);
    // The layout names an .xls file, but the message must name 没有.tab: the extension is exchanged
    // before the file is looked for under the folder 档案.
    print::PrintRecord(*gDbAdo, source, QStringLiteral("档案"), QStringLiteral("没有.xls"), 0, 0, nullptr);
    auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("报表文件[") + gDftPathRpt
                                 + QStringLiteral("/档案/没有.tab]不存在，请在样式设计中选择相应的报表文件！"));
    // A table name that carries a second statement must not get that statement run, so Sys_Info
    // still has its one row. Whether a preview appears is left open; one that does is closed, so
    // that it is not found by the later checks.
    source.table = QStringLiteral("Pub_Vender; Drop Table Sys_Info");
    print::PrintRecord(*gDbAdo, source, QStringLiteral("档案"), QStringLiteral("供应商.tab"), 0, 0, nullptr);
    if (frmPreview* p = shownPreview())
        p->close();
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Count(*) From Sys_Info")).toInt(), 1);

    // The settlement of a project prints once it is finished; design opens it regardless.
    QTemporaryDir folder;
    // The vendor template is copied under the settlement's folder and name. Its content plays no
    // part here; the refusal below has to come from the name and the record's state.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("项目")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SHOP_SOURCE_DIR "/data/report/档案/供应商.tab"),
                            folder.filePath(QStringLiteral("项目/工程项目财务结算单.tab"))));
    gDftPathRpt = folder.path();
    source = recordOf(QStringLiteral("Equip_WX"), 9);
    // Empties the messages of the steps before, so that the refusal is the single one counted.
    msgbox::TakeShown();
    // The report name is passed without an extension and still has to find the .tab file. Record 9
    // stands at 未完工, which is what holds the print back.
    print::PrintRecord(*gDbAdo, source, QStringLiteral("项目"), QStringLiteral("工程项目财务结算单"), 0, 0, nullptr);
    shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("项目信息还有未完善的部分"))) << shown[0].text.toStdString();
    EXPECT_EQ(shownPreview(), nullptr);
    // The same unfinished record, with 1 in place of 0 for the mode, opens in design.
    print::PrintRecord(*gDbAdo, source, QStringLiteral("项目"), QStringLiteral("工程项目财务结算单"), 1, 0, nullptr);
    frmPreview* p = shownPreview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Mode(), 1);
    p->close();
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update Equip_WX Set WGState='完工' Where ID=9")));
    // The record is opened again after the update, so that the source carries 完工 and not the state
    // read before.
    source = recordOf(QStringLiteral("Equip_WX"), 9);
    print::PrintRecord(*gDbAdo, source, QStringLiteral("项目"), QStringLiteral("工程项目财务结算单"), 0, 0, nullptr);
    EXPECT_NE(shownPreview(), nullptr);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

// Records read by their keys come in the keys' order, a record gone since
// the keys were read leaving a blank one; a statement that fails fails the
// count or the read.
TEST_P(RecordPrint, KeyedRecordsComeInTheKeysOrderAndFailWithTheirStatements)
{
    // KeyedRecords gets a function instead of a connection, which looks up the global at the
    // moment it is called.
    const auto connection = [] { return gDbAdo.get(); };
    const QString rows = QStringLiteral("Select * From Mem_Pay Where ID In (%1)");
    print::KeyedRecords byCode(connection, QStringLiteral("Select ID From Mem_Pay Order By Code"), {}, rows,
                               QStringLiteral("ID"), false, QStringLiteral("test"));
    // Ordered by Code the keys are 11, 12 and 13. They are read by this count, so the delete that
    // follows leaves key 12 in the list without a record behind it.
    ASSERT_EQ(byCode.Count(), 3);
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Delete From Mem_Pay Where ID=12")));
    report::DataSet out;
    ASSERT_TRUE(byCode.Read(0, 3, out));
    ASSERT_EQ(out.RecordCount(), 3);
    // Three records for three keys: CZ1, a blank one where 12 was, and CZX. The blank keeps the
    // later records at their places.
    EXPECT_EQ(out.Value(0, QStringLiteral("Code")).toString(), QStringLiteral("CZ1"));
    EXPECT_TRUE(out.Value(1, QStringLiteral("Code")).isNull());
    EXPECT_EQ(out.Value(2, QStringLiteral("Code")).toString(), QStringLiteral("CZX"));

    print::KeyedRecords noKeys(connection, QStringLiteral("Select ID From NoSuchTable"), {}, rows,
                               QStringLiteral("ID"), false, QStringLiteral("test"));
    // A count of -1 means failure, as distinct from 0 for an empty list.
    EXPECT_EQ(noKeys.Count(), -1);
    EXPECT_FALSE(noKeys.Read(0, 1, out));

    print::KeyedRecords noRows(connection, QStringLiteral("Select ID From Mem_Pay Order By Code"), {},
                               QStringLiteral("Select * From NoSuchTable Where ID In (%1)"), QStringLiteral("ID"),
                               false, QStringLiteral("test"));
    // Here the key statement works and gives the two keys left after the delete, so the count
    // succeeds and the failure comes only with the read.
    ASSERT_EQ(noRows.Count(), 2);
    EXPECT_FALSE(noRows.Read(0, 1, out));
}

// A long list's keys whose read ends at the read limit half way (the
// server's rows stop coming): the count fails, told as the time-out it was.
TEST_P(RecordPrint, KeysReadPastTheLimitAreToldAsTimedOut)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a server's rows that stop coming";
    // The limits belong to the class and not to one connection. They are lowered before the new
    // connection is opened, and the guard puts them back even when an assertion leaves the test
    // early.
    db::Connection::SetStatementLimits(400, 8000);
    const auto restore = qScopeGuard([] { db::Connection::SetStatementLimits(300 * 1000, 600 * 1000); });
    gDbAdo = fresh->openAnother();
    // The rows up to 2999 pass the filter at once and row 3000 sleeps for 30 seconds, so the
    // server stops in the middle of the list, not before its first row.
    print::KeyedRecords keys([] { return gDbAdo.get(); },
                             QStringLiteral("Select g From generate_series(1, 4000) g "
                                            "Where (Case When g = 3000 Then pg_sleep(30)::text Else '' End) = ''"),
                             {}, QStringLiteral("Select * From Mem_Pay Where ID In (%1)"), QStringLiteral("ID"), false,
                             QStringLiteral("test"));
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(keys.Count(), -1);
    // Ending well before the 30 seconds shows that the limit stopped the read, not the end of the
    // sleep.
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_EQ(keys.FailureWords(), QStringLiteral("数据库服务器在限定的时间内没有完成这次操作，操作已经中止！"));
}

// Counted records bound through another statement: a run of keys is read
// by the values that statement gives for them, each key's records in its
// place, a key gone since leaving as many blank records as it had; a bind
// statement that fails fails the read.
TEST_P(RecordPrint, CountedRecordsAreReadByTheValuesTheirKeysBindTo)
{
    // Gives payment 13 an owner. HY0 sorts before HY5, so the keys come as member 6 with one
    // record, then member 5 with two.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO Member (ID, Code, Name) VALUES (6, 'HY0', '王二')")));
    const auto connection = [] { return gDbAdo.get(); };
    const QString keys = QStringLiteral(
        "Select M.ID, Count(*) From Member M Inner Join Mem_Pay P On P.ObjID = M.ID Group By M.ID, M.Code Order By M.Code");
    // The rows are selected by member code while the keys are member ids. BindThrough supplies the
    // statement that turns ids 6 and 5 into HY0 and HY5.
    const QString rows = QStringLiteral("Select P.*, M.Code As MemberCode From Mem_Pay P Inner Join Member M On "
                                        "M.ID = P.ObjID Where M.Code In (%1) Order By M.Code, P.Code");
    struct Case {
        const char* bind;
        bool read;
        QStringList codes;  // the records' codes, blank for a record gone
    };
    const Case cases[] = {
        {"Select Code From Member Where ID In (%1)", true, {"CZX", "CZ1", "CZ2"}},
        {"Select Code From NoSuchTable Where ID In (%1)", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bind);
        print::KeyedRecords records(connection, keys, {}, rows, QStringLiteral("ID"), true, QStringLiteral("test"));
        records.BindThrough(QString::fromUtf8(c.bind));
        // The count adds up the second column of the key statement, 1 + 2, so it is a number of
        // records and not of keys.
        ASSERT_EQ(records.Count(), 3);
        report::DataSet out;
        // After a failed read `out` must hold no records, which the empty list of codes checks.
        ASSERT_EQ(records.Read(0, 3, out), c.read);
        QStringList codes;
        for (int r = 0; r < out.RecordCount(); ++r)
            codes << out.Value(r, QStringLiteral("Code")).toString();
        EXPECT_EQ(codes, c.codes);
    }

    // Every key of a run gone since: as many blank records.
    print::KeyedRecords gone(connection, keys, {}, rows, QStringLiteral("ID"), true, QStringLiteral("test"));
    gone.BindThrough(QStringLiteral("Select Code From Member Where ID In (%1)"));
    // The count has to come before the delete: it is what remembers that the two keys had three
    // records between them.
    ASSERT_EQ(gone.Count(), 3);
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Delete From Member")));
    report::DataSet out;
    ASSERT_TRUE(gone.Read(0, 3, out));
    ASSERT_EQ(out.RecordCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(out.Value(r, QStringLiteral("Code")).isNull()) << r;
}

// Repeats the tests above for each backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, RecordPrint, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
