// Bill windows opened by commands and from lists: owned by the main window,
// one window per new bill of a kind, and the remembered size of a bill that
// is opened to be looked at.

#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "tests/bills/window/BillWindowEnv.h"

#include <QLineEdit>
#include <QList>
#include <QWidget>

namespace billwin {
namespace {

class OpenBillsTest : public BillWindow {
protected:
    static QList<dlgOrder*> Shown()
    {
        QList<dlgOrder*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<dlgOrder*>(top); w && w->isVisible())
                out << w;
        return out;
    }
};

TEST_P(OpenBillsTest, ANewBillCommandBringsForwardTheWindowThatHoldsANewBill)
{
    QWidget mainWindow;
    shell::SetMainWindow(&mainWindow);
    mainWindow.show();

    shell::OpenOrderDlg(41, 1084);
    ASSERT_EQ(Shown().size(), 1);
    dlgOrder* first = Shown().at(0);
    EXPECT_EQ(first->parentWidget(), &mainWindow);
    EXPECT_EQ(first->windowType(), Qt::Dialog);
    Set(*first, QStringLiteral("customer"), QStringLiteral("张先生"));
    first->showMinimized();

    shell::OpenOrderDlg(41, 1084);
    ASSERT_EQ(Shown().size(), 1) << "a second window for the same new bill";
    EXPECT_FALSE(first->isMinimized());
    EXPECT_EQ(Get(*first, QStringLiteral("customer")), QStringLiteral("张先生"));

    shell::OpenOrderDlg(31, 1078);
    EXPECT_EQ(Shown().size(), 2);

    // Once the bill is saved, the command starts a new one beside it.
    Set(*first, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(*first, Goods(QStringLiteral("G2"), 1, 60)));
    Messages();
    shell::OpenOrderDlg(41, 1084);
    EXPECT_EQ(Shown().size(), 3);

    for (dlgOrder* w : Shown()) {
        msgbox::ScriptAnswers({msgbox::Answer::No});
        w->close();
    }
    shell::SetMainWindow(nullptr);
}

TEST_P(OpenBillsTest, ABillOpenedToLookAtKeepsItsOwnRememberedSize)
{
    dlgOrder& first = Open(41, 1084);
    Set(first, QStringLiteral("customer"), QStringLiteral("张先生"));
    Set(first, QStringLiteral("outck"), QStringLiteral("门店仓"));
    ASSERT_TRUE(Save(first, Goods(QStringLiteral("G2"), 1, 60)));
    Messages();
    const QString code = first.txtCode->text();

    // As the bill list opens it: Init, then the looking mode.
    auto open = [&code] {
        auto w = std::make_unique<dlgOrder>();
        EXPECT_TRUE(w->Init(code, 41, 0, 0, QString()));
        w->SetSeeMode(2);
        w->show();
        QApplication::processEvents();
        return w;
    };
    auto look = open();
    look->resize(1213, 617);
    QApplication::processEvents();
    look->close();
    look.reset();

    auto again = open();
    EXPECT_EQ(again->size(), QSize(1213, 617));
    again->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, OpenBillsTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
