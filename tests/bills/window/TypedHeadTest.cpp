// What a person types into the bill head: number fields take numbers by the
// one rule and keep their old text otherwise; an impossible date stops the
// save with a message.

#include "tests/bills/window/BillWindowEnv.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace billwin {
namespace {

class TypedHeadTest : public BillWindow {
protected:
    // Types into a head text box and leaves it as a person would, by Tab.
    static void TypeAndLeave(dlgOrder& w, QLineEdit* box, const QString& text)
    {
        w.activateWindow();
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        box->selectAll();
        QTest::keyClicks(box, text);
        w.Field(QStringLiteral("remark"))->txtBox->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

TEST_P(TypedHeadTest, ANumberFieldTakesNumbersAsMeantAndKeepsItsTextOtherwise)
{
    dlgOrder& w = Open(1, 1221);
    Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    forms::ControlItem* advance = w.Field(QStringLiteral("yusfk"));
    ASSERT_NE(advance, nullptr);
    ASSERT_TRUE(advance->txtBox);
    ASSERT_EQ(advance->DateType, 1);
    QApplication::setActiveWindow(&w);
    Messages();

    const struct {
        const char* typed;
        const char* shown;
        int messages;
    } cases[] = {
        {"8.50", "8.50", 0}, {"8,50", "8.50", 1}, {"１２", "12", 0}, {"1e300", "12", 1}, {"1,200", "1200", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndLeave(w, advance->txtBox, QString::fromUtf8(c.typed));
        EXPECT_EQ(advance->txtBox->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(Messages().size(), c.messages);
    }
    ASSERT_TRUE(Save(w, Goods(QStringLiteral("G1"), 2, 50))) << Messages().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select YUSFK From JXC_Order Where Code=?"), {w.txtCode->text()}).toDouble(),
                     1200);
}

// A text set without leaving the field is checked when the bill is saved.
TEST_P(TypedHeadTest, ASaveStopsAtANumberFieldThatHoldsNoNumber)
{
    dlgOrder& w = Open(1, 1221);
    Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    Set(w, QStringLiteral("yusfk"), QStringLiteral("0,9"));
    Messages();
    EXPECT_FALSE(Save(w, Goods(QStringLiteral("G1"), 2, 50)));
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_Order")), QStringLiteral("0"));
}

TEST_P(TypedHeadTest, AnImpossibleDateIsRefusedWithAMessage)
{
    dlgOrder& w = Open(1, 1221);
    Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
    forms::ControlItem* due = w.Field(QStringLiteral("dhdate"));
    ASSERT_NE(due, nullptr);
    ASSERT_TRUE(due->dtp);
    due->dtp->setDate(QDate(2024, 2, 10));
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    due->dtp->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    due->dtp->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(due->dtp, QStringLiteral("30"));
    ASSERT_FALSE(due->dtp->hasAcceptableInput()) << due->dtp->text().toStdString();
    Messages();
    EXPECT_FALSE(Save(w, Goods(QStringLiteral("G1"), 2, 50)));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("请输入正确的日期！")});
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_Order")), QStringLiteral("0"));

    // Leaving the field tells it too, and the last real date comes back.
    w.Field(QStringLiteral("remark"))->txtBox->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("请输入正确的日期！")});
    EXPECT_TRUE(due->dtp->hasAcceptableInput());
    EXPECT_EQ(due->dtp->date(), QDate(2024, 2, 10));
}

INSTANTIATE_TEST_SUITE_P(Backends, TypedHeadTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
