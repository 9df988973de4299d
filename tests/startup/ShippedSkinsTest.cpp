// The skins the program ships, each as the application's style sheet: a
// drop-down list shows its current entry as a list row, and a button with a
// drop-down keeps room for its caption beside the arrow.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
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

// A field that takes no typing (a figure the program works out) is drawn
// apart from one that does: not as a white box to type into.
TEST_P(ShippedSkins, AFieldThatTakesNoTypingDoesNotLookLikeOne)
{
    QWidget window;
    const auto make = [&window](int kind) -> QWidget* {
        switch (kind) {
        case 0: return new QLineEdit(&window);
        case 1: return new QComboBox(&window);
        case 2: return new QDateTimeEdit(&window);
        default: return new QPlainTextEdit(&window);
        }
    };
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        QWidget* open = make(kind);
        QWidget* locked = make(kind);
        locked->setEnabled(false);
        for (QWidget* w : {open, locked})
            w->resize(120, 24);
        window.show();
        const QImage a = open->grab().toImage();
        const QImage b = locked->grab().toImage();
        // Inside the border, above any text.
        EXPECT_NE(a.pixelColor(60, 3), b.pixelColor(60, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, ShippedSkins, ::testing::ValuesIn([] {
                             return QDir(QStringLiteral(SHOP_SOURCE_DIR "/data/skin"))
                                 .entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name);
                         }()),
                         [](const auto& info) { return QString(info.param).remove(QLatin1Char('-')).remove(QStringLiteral(".qss")).toStdString(); });

}  // namespace
