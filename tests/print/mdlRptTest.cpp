/*
 * Exercises the report helpers in mdlRpt and the printer list of clsPrint, mostly with small
 * in-memory sheets and data sets built inside each test. The printer test takes its expectations
 * from Qt's own printer list, so it holds whatever the machine has installed. The template test is
 * the one that touches shared state: it swaps the global gDbSys for a temporary SQLite database
 * and writes a setting, then puts both back at its end.
 */
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/db/Connection.h"
#include "platform/report/Sheet.h"
#include "print/clsPrint.h"
#include "print/mdlRpt.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <QString>

TEST(CalcRptUserValue, FillsParameterCells)
{
    // begindate is a real key here, so the case with a blank before that name shows that the blank
    // alone prevents the match.
    const QHash<QString, QString> parms{{QStringLiteral("l_corpname"), QStringLiteral("明亮眼镜店")},
                                        {QStringLiteral("c_name"), QStringLiteral("张三")},
                                        {QStringLiteral("begindate"), QStringLiteral("2026-12-01")}};
    // Using "x" as the old text tells a cleared cell from an untouched one: "nokey|other" empties
    // the cell, while a lone "nokey" leaves "kept" in place.
    const struct {
        const char* userString;
        const char* before;
        const char* after;
    } cases[] = {
        {"l_corpname", "x", "明亮眼镜店"},
        {"  L_CorpName ", "x", "明亮眼镜店"},      // trimmed, any case
        {"nokey", "kept", "kept"},                   // a single unknown name leaves the text
        {"nokey|c_name", "x", "张三"},              // only the second is a key
        {"nokey|other", "x", ""},                    // neither: cleared
        {"l_corpname|c_name", "x", "明亮眼镜店张三"},
        {"c_name| begindate", "x", "张三"},         // the blank stays part of the second name
        {"", "kept", "kept"},
    };
    for (const auto& c : cases) {
        // A fresh sheet for each case keeps text and user strings from carrying over.
        report::Sheet s(2, 2);
        s.SetText(2, 2, QString::fromUtf8(c.before));
        s.SetUserString(2, 2, QString::fromUtf8(c.userString));
        mdlRpt::CalcRptUserValue(s, parms);
        EXPECT_EQ(s.Text(2, 2), QString::fromUtf8(c.after)) << c.userString;
    }
}

TEST(PadDetail, AddsBlankRecordsOnlyToFillTheLastPage)
{
    // Padding starts only once the records exceed one page: 7 at 5 per page gain 3 to reach 10,
    // but 3 at 5 gain none. Exact multiples, an empty set and a page size of zero or below also
    // add nothing.
    const struct {
        int records, perPage, added;
    } cases[] = {
        {7, 5, 3}, {10, 5, 0}, {5, 5, 0}, {3, 5, 0}, {0, 5, 0}, {12, 0, 0}, {12, -1, 0}, {11, 10, 9},
    };
    for (const auto& c : cases) {
        report::DataSet d;
        d.fields = {QStringLiteral("Name")};
        for (int i = 0; i < c.records; ++i)
            d.rows.append({QStringLiteral("x")});
        mdlRpt::PadDetail(d, c.perPage);
        EXPECT_EQ(d.RecordCount(), c.records + c.added) << c.records << "/" << c.perPage;
        // The added records must hold null, which QVariant and QString keep distinct from an empty
        // string.
        for (int i = c.records; i < d.RecordCount(); ++i)
            EXPECT_TRUE(d.rows[i][0].isNull());
    }
}

TEST(Annotations, FirstRowCells)
{
    report::Sheet s(2, 2);
    EXPECT_FALSE(mdlRpt::IsMasterDetail(s));
    s.SetUserValue({1, 1, 1, 1}, 1);
    s.SetUserValue({1, 2, 1, 2}, 8);
    // Cell (1, 1) carries a user value and a user string at once, and neither displaces the other.
    s.SetUserString(1, 1, QStringLiteral("1000"));
    EXPECT_TRUE(mdlRpt::IsMasterDetail(s));
    EXPECT_EQ(mdlRpt::MinRecordsPerPage(s), 8);
    EXPECT_EQ(mdlRpt::DataCode(s), QStringLiteral("1000"));
}

TEST(WithoutPassword, DropsEveryPasswordPart)
{
    EXPECT_EQ(mdlRpt::WithoutPassword(QStringLiteral("Server=h;User ID=u;Password=secret;Database=d")),
              QStringLiteral("Server=h;User ID=u;Database=d"));
    // A password part at the end leaves the separator before it, whereas one in the middle goes
    // together with one separator.
    EXPECT_EQ(mdlRpt::WithoutPassword(QStringLiteral("file.db;PWD=x")), QStringLiteral("file.db;"));
    EXPECT_EQ(mdlRpt::WithoutPassword(QStringLiteral("plain.sqlite")), QStringLiteral("plain.sqlite"));
}

TEST(clsPrint, ListsPrintersAsInstalled)
{
    clsPrint p;
    QString expected;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        expected += name + QLatin1Char('|');
    // Each name ends in a bar and one more closes the list, so printers A and B give "A|B||" and
    // no printers give "|".
    EXPECT_EQ(p.GetCmbListString(), expected + QLatin1Char('|'));
    EXPECT_FALSE(p.SetPrinterAsDefault(QStringLiteral("没有这台打印机")));
    EXPECT_FALSE(p.SetPrinterAsDefault(QString()));
    QComboBox box;
    p.LoadCmbPrint(&box);
    EXPECT_EQ(box.count(), QPrinterInfo::availablePrinterNames().size());
    // Without a default printer nothing may be selected, although the box can still hold entries.
    if (QPrinterInfo::defaultPrinterName().isEmpty())
        EXPECT_EQ(box.currentIndex(), -1);
    else
        EXPECT_EQ(box.currentText(), QPrinterInfo::defaultPrinterName());
}

// The template choices of a bill kind in their order, the remembered one
// chosen; a kind without choices lists only its default.
TEST(LoadOrderDftRpt, ListsTheKindsTemplatesOrTheDefault)
{
    // Declared first so that it is destroyed last, after the connection to the file inside it is
    // gone.
    QTemporaryDir dir;
    auto sys = std::make_unique<db::Connection>();
    sys->Server = dir.filePath(QStringLiteral("sys.db"));
    {
        // An empty file is an empty database.
        QFile file(sys->Server);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(sys->Open());
    ASSERT_TRUE(sys->Execute(QStringLiteral("Create Table OrderDftRpt (ID INTEGER, ObjID INTEGER, OrderNo INTEGER, "
                                            "FileName VARCHAR(255))")));
    // The rows are stored out of OrderNo order and include one of kind 31, so the expected list
    // proves both the sorting and the filter on ObjID.
    ASSERT_TRUE(sys->Execute(QStringLiteral("Insert Into OrderDftRpt (ID, ObjID, OrderNo, FileName) Values "
                                            "(1, 41, 3, '销售单C'), (2, 41, 1, '销售单A'), (3, 41, 2, '销售单B'), "
                                            "(4, 31, 1, '采购单')")));
    // gDbSys owns its connection, so the previous one is parked here rather than destroyed by the
    // assignment that follows.
    std::unique_ptr<db::Connection> was = std::move(gDbSys);
    gDbSys = std::move(sys);
    QWidget window;
    window.setObjectName(QStringLiteral("dlgOrder"));
    auto* box = new QComboBox(&window);
    box->setObjectName(QStringLiteral("cmbFile"));
    // The key joins the window's object name, the box's object name and the kind, which is why
    // both widgets are named above.
    const QString key = QStringLiteral("dlgOrdercmbFile41");
    const QVariant kept = GetSettingValue(key, QVariant());
    // The remembered choice is a zero-based position, not an OrderNo: 2 selects the third entry,
    // 销售单C, whose OrderNo is 3.
    SaveSettingValue(key, 2);
    mdlRpt::LoadOrderDftRpt(41, QStringLiteral("默认"), box);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    EXPECT_EQ(items, (QStringList{"销售单A", "销售单B", "销售单C"}));
    EXPECT_EQ(box->currentText(), QStringLiteral("销售单C"));
    // A setting that did not exist before is left as 0, not removed.
    SaveSettingValue(key, kept.isValid() ? kept : QVariant(0));

    box->clear();
    mdlRpt::LoadOrderDftRpt(58, QStringLiteral("组装单"), box);
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText(), QStringLiteral("组装单"));
    // Moving the old connection back also destroys the temporary one.
    gDbSys = std::move(was);
}
