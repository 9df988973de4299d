// The buttons of a bill window's head fields and of its quick-entry panel are
// whole on every bill kind of the shop, with the shipped skin and without
// one: no other control lies over any part of them, a click on their right
// half reaches them, and they are wide enough to show their caption.

#include "bills/lines/OrderLines.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/support/WholeButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace billwin {
namespace {

using HeadButtonsTest = BillWindow;

TEST_P(HeadButtonsTest, EveryButtonIsWholeAndShowsItsCaption)
{
    const QString skin = testui::ShippedSkinSheet(QStringLiteral(SHOP_SOURCE_DIR));
    ASSERT_FALSE(skin.isEmpty());
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    const struct {
        int command;
        int kind;
    } kinds[] = {
        {1221, 1},  {1083, 2},  {1604, 3},  {1603, 5},  {1078, 31}, {1080, 33}, {1079, 35}, {1081, 36}, {1084, 41},
        {1086, 42}, {1087, 43}, {1089, 44}, {1088, 45}, {1090, 51}, {1047, 52}, {1091, 53}, {1049, 54}, {1051, 55},
        {1093, 56}, {1094, 57}, {1092, 58}, {1063, 61}, {1064, 62}, {1095, 63}, {1268, 64}, {1082, 71}, {1085, 81},
    };
    int headButtons = 0;
    for (const QString& sheet : {QString(), skin}) {
        qApp->setStyleSheet(sheet);
        for (const auto& k : kinds) {
            dlgOrder& w = Open(k.kind, k.command);
            bills::OrderLines& lines = *w.Lines();
            // The quick-entry panel, where the kind has lines.
            if (k.kind < 60) {
                if (!lines.chkShowFZInPut->isChecked())
                    lines.chkShowFZInPut->click();
                lines.optInputMode[1]->click();
                QApplication::processEvents();
            }
            QList<QPushButton*> buttons =
                w.frameLine->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
            headButtons += static_cast<int>(buttons.size());
            if (k.kind < 60)
                buttons << lines.cmdBrow;
            for (QPushButton* b : buttons)
                EXPECT_EQ(testui::ButtonFault(*b), QString()) << (sheet.isEmpty() ? "plain, " : "skin, ") << "kind " << k.kind
                                                << ", button " << b->objectName().toStdString();
            msgbox::ScriptAnswers({msgbox::Answer::No});
            w.close();
            QApplication::processEvents();
            // Gone once closed, as the program's windows go: the next skin
            // restyles no window left behind.
            windows.pop_back();
        }
    }
    // 组装拆卸单, 其他收入单, 其他支出单 and more have head buttons.
    EXPECT_GE(headButtons, 6);
}

INSTANTIATE_TEST_SUITE_P(Backends, HeadButtonsTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
}  // namespace billwin
