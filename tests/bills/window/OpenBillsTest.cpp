// Bill windows opened by commands and from lists: owned by the main window,
// a window of its own for every new-bill command, and the remembered size of a bill that
// is opened to be looked at.

#include "forms/ControlItem.h"
#include "forms/FormUtil.h"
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

TEST_P(OpenBillsTest, EveryNewBillCommandOpensAWindowOfItsOwn)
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

    // The same command again: a second new bill beside the first, which keeps what was typed.
    shell::OpenOrderDlg(41, 1084);
    ASSERT_EQ(Shown().size(), 2);
    dlgOrder* second = Shown().at(0) == first ? Shown().at(1) : Shown().at(0);
    EXPECT_EQ(Get(*first, QStringLiteral("customer")), QStringLiteral("张先生"));
    EXPECT_TRUE(Get(*second, QStringLiteral("customer")).isEmpty());
    EXPECT_EQ(second->parentWidget(), &mainWindow);

    shell::OpenOrderDlg(31, 1078);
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

// The number field shows a whole number of the kind's numbering rule, and
// the fields right of it move aside rather than lie under it.
TEST_P(OpenBillsTest, TheNumberFieldShowsTheWholeNumber)
{
    for (int kind : {31, 41, 81}) {
        dlgOrder& w = Open(kind);
        forms::ControlItem* code = w.Field(QStringLiteral("code"));
        ASSERT_NE(code, nullptr) << kind;
        QLineEdit* box = code->txtBox;
        ASSERT_NE(box, nullptr);
        EXPECT_GE(box->width(), forms::WidthToShow(box, box->text())) << kind << " " << box->text().toStdString();
        const QRect r = box->geometry();
        for (QWidget* other : box->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != box && other->isVisibleTo(&w) && other->geometry().left() > r.left()
                && other->geometry().intersects(r))
                ADD_FAILURE() << kind << " lies under the number: " << other->objectName().toStdString();
        msgbox::ScriptAnswers({msgbox::Answer::No});
        w.close();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, OpenBillsTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
