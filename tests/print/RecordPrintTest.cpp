#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "print/RecordPrint.h"
#include "print/frmPreview.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

class RecordPrint : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        gDbAdo = fresh->openAnother();
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("CREATE TABLE Sys_Info (Code VARCHAR(50), Cont VARCHAR(255))")));
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO Sys_Info (Code, Cont) VALUES ('CorpName', '明亮眼镜店')")));
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("CREATE TABLE Pub_Vender (ID INTEGER, Code VARCHAR(50), Name VARCHAR(50))")));
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO Pub_Vender (ID, Code, Name) VALUES (7, 'GYS001', '华光镜片厂')")));
        rptWas = gDftPathRpt;
        gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
        msgbox::SetScripted(true);
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> previews;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<frmPreview*>(top))
                previews << top;
        qDeleteAll(previews);
        gDbAdo.reset();
        fresh.reset();
        gDftPathRpt = rptWas;
    }
    std::unique_ptr<testdb::Fresh> fresh;
    QString rptWas;
};

frmPreview* shownPreview()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmPreview*>(top); p && p->isVisible())
            return p;
    return nullptr;
}

}  // namespace

TEST_P(RecordPrint, PreviewsTheRecordFromItsLayoutsTemplate)
{
    print::PrintRecord(QStringLiteral("Pub_Vender"), 7, QStringLiteral("档案"), QStringLiteral("供应商.tab"), 0);
    frmPreview* p = shownPreview();
    ASSERT_NE(p, nullptr);
    QTRY_VERIFY(p->Loaded());
    QStringList texts;
    for (int r = 1; r <= p->Filled().sheet.Rows(); ++r)
        for (int c = 1; c <= p->Filled().sheet.Cols(); ++c)
            texts << p->Filled().sheet.Text(r, c);
    EXPECT_TRUE(texts.contains(QStringLiteral("GYS001")));
    EXPECT_TRUE(texts.contains(QStringLiteral("华光镜片厂")));
    EXPECT_TRUE(texts.contains(QStringLiteral("明亮眼镜店")));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST_P(RecordPrint, AMissingTemplateOrAnOddTableShowsNoPreview)
{
    print::PrintRecord(QStringLiteral("Pub_Vender"), 7, QStringLiteral("档案"), QStringLiteral("没有.tab"), 0);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("报表文件[")));
    print::PrintRecord(QStringLiteral("Pub_Vender; Drop Table Sys_Info"), 7, QStringLiteral("档案"),
                       QStringLiteral("供应商.tab"), 0);
    EXPECT_EQ(shownPreview(), nullptr);
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Count(*) From Sys_Info")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordPrint, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
