// The skins the program ships, each as the application's style sheet: a
// drop-down list shows its current entry as a list row, and a button with a
// drop-down keeps room for its caption beside the arrow.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>

namespace {

struct Button : QToolButton {
    using QToolButton::initStyleOption;
};

struct Combo : QComboBox {
    using QComboBox::initStyleOption;
};

class ShippedSkins : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        before = qApp->styleSheet();
        QFile sheet(QStringLiteral(SHOP_SOURCE_DIR "/data/skin/") + GetParam());
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    void TearDown() override { qApp->setStyleSheet(before); }
    QString before;
};

TEST_P(ShippedSkins, ADropDownListShowsItsCurrentEntryAsAListRow)
{
    Combo box;
    box.addItems({QStringLiteral("采购订单"), QStringLiteral("采购入库单")});
    box.show();
    QStyleOptionComboBox opt;
    box.initStyleOption(&opt);
    // Not the menu pop-up, whose current entry the sheet's combo-box box hides.
    EXPECT_EQ(box.style()->styleHint(QStyle::SH_ComboBox_Popup, &opt, &box), 0);
}

TEST_P(ShippedSkins, ACaptionBesideADropDownArrowIsNotCut)
{
    for (const auto popup : {QToolButton::MenuButtonPopup, QToolButton::InstantPopup}) {
        for (const auto look : {Qt::ToolButtonTextUnderIcon, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextOnly}) {
            SCOPED_TRACE(int(popup) * 10 + int(look));
            QToolBar bar;
            bar.setToolButtonStyle(look);
            auto* b = new Button;
            b->setText(QStringLiteral("套打"));
            b->setIcon(b->style()->standardIcon(QStyle::SP_FileIcon));
            b->setToolButtonStyle(look);
            b->setMenu(new QMenu(b));
            b->setPopupMode(popup);
            bar.addWidget(b);
            bar.show();
            b->resize(b->sizeHint());
            QStyleOptionToolButton opt;
            b->initStyleOption(&opt);
            // The caption is centred on the button; the arrow takes the right edge.
            const int arrowLeft = popup == QToolButton::MenuButtonPopup
                ? b->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, b).left()
                : b->width() - b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
            EXPECT_LE((b->width() + b->fontMetrics().horizontalAdvance(b->text())) / 2, arrowLeft);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, ShippedSkins, ::testing::ValuesIn([] {
                             return QDir(QStringLiteral(SHOP_SOURCE_DIR "/data/skin"))
                                 .entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name);
                         }()),
                         [](const auto& info) { return QString(info.param).remove(QLatin1Char('-')).remove(QStringLiteral(".qss")).toStdString(); });

}  // namespace
