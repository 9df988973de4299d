// What a person types into the bill head: number fields take numbers by the
// one rule and keep their old text otherwise.

#include "tests/bills/window/BillWindowEnv.h"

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
        QTest::keyClick(box, Qt::Key_Delete);
        // Full-width text arrives as an input method commits it.
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(box, text);
        else
            box->insert(text);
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

INSTANTIATE_TEST_SUITE_P(Backends, TypedHeadTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
