// The message box on the screen: long texts keep the box and its buttons in view.
#include "platform/msgbox/MsgBox.h"
#include "platform/msgbox/ShowHook.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QChar>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLatin1Char>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

const QString kRefusalTail = QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！");

int linesOf(const QString& text, const QFontMetrics& fm, int width)
{
    int n = 0;
    for (const QString& p : text.split(QLatin1Char('\n')))
        n += std::max(1, (fm.horizontalAdvance(p) + width - 1) / width);
    return n;
}

TEST(MsgBoxFit, ShortensOnlyWhatWouldNotFit)
{
    const QFontMetrics fm(QApplication::font());
    const int width = 400;
    const int maxLines = 10;
    QStringList manyLines;
    for (int i = 0; i < 40; ++i)
        manyLines << QStringLiteral("第%1行").arg(i);
    struct Case {
        const char* what;
        QString text;
        bool changed;
    } const cases[] = {
        {"short", QStringLiteral("确定要退出系统吗？"), false},
        {"two paragraphs", QStringLiteral("删除下列行：\n\n001\t总店"), false},
        {"a very long user name", QStringLiteral("用户") + QString(5000, QLatin1Char('a')) + kRefusalTail, true},
        {"many lines", manyLines.join(QLatin1Char('\n')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString fitted = msgbox::FitText(c.text, fm, width, maxLines);
        EXPECT_EQ(fitted != c.text, c.changed);
        EXPECT_LE(linesOf(fitted, fm, width), maxLines);
    }
    // The beginning and the end of a long paragraph stay.
    const QString fitted = msgbox::FitText(cases[2].text, fm, width, maxLines);
    EXPECT_TRUE(fitted.startsWith(QStringLiteral("用户aaa")));
    EXPECT_TRUE(fitted.endsWith(kRefusalTail)) << fitted.right(40).toStdString();
    EXPECT_TRUE(fitted.contains(QChar(0x2026)));
    EXPECT_TRUE(msgbox::FitText(cases[3].text, fm, width, maxLines).startsWith(QStringLiteral("第0行\n第1行")));
}

// Hands the first message box that shows from now on to `answer`, which
// must close it.
class BoxWatch {
public:
    explicit BoxWatch(std::function<void(QMessageBox&)> answer) : mAnswer(std::move(answer))
    {
        mPoll.setInterval(10);
        QObject::connect(&mPoll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            mPoll.stop();
            mAnswer(*box);
        });
        mPoll.start();
    }

private:
    std::function<void(QMessageBox&)> mAnswer;
    QTimer mPoll;
};

// Shows real boxes and checks where they and their buttons lie.
class MsgBoxOnScreen : public ::testing::Test {
protected:
    void SetUp() override { msgbox::SetScripted(false); }
    void TearDown() override { msgbox::SetScripted(true); }
};

TEST_F(MsgBoxOnScreen, LongTextsKeepTheBoxAndItsButtonsOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString texts[] = {
        QStringLiteral("用户") + QString(5000, QLatin1Char('a')) + kRefusalTail,
        QString(3000, QChar(0x955c)),
        QString(200, QLatin1Char('\n')),
    };
    for (const QString& text : texts) {
        bool checked = false;
        BoxWatch watch([&](QMessageBox& box) {
            QAbstractButton* ok = box.button(QMessageBox::Ok);
            const QRect frame = box.frameGeometry();
            EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                << frame.height() << " on " << screen.width() << "x" << screen.height();
            ASSERT_TRUE(ok);
            EXPECT_EQ(ok->text(), QStringLiteral("确定"));
            EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            checked = true;
            ok->click();
        });
        EXPECT_EQ(msgbox::Show(text, msgbox::Buttons::Ok, msgbox::Icon::Exclamation), msgbox::Answer::Ok);
        EXPECT_TRUE(checked);
    }
}

// Enter answers with the box's default button: the first one, or the one
// given (a question whose 是 loses something defaults to 否); a scripted box
// with no answer queued answers the same.
TEST_F(MsgBoxOnScreen, EnterAnswersTheDefaultButton)
{
    const struct {
        const char* name;
        std::optional<msgbox::Answer> byDefault;
        msgbox::Answer entered;
    } cases[] = {{"none given", std::nullopt, msgbox::Answer::Yes}, {"否 given", msgbox::Answer::No, msgbox::Answer::No}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        BoxWatch watch([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
        EXPECT_EQ(msgbox::Show(QStringLiteral("确实要关闭吗?"), msgbox::Buttons::YesNo, msgbox::Icon::Question, nullptr, {},
                               k.byDefault),
                  k.entered);
        msgbox::SetScripted(true);
        EXPECT_EQ(msgbox::Show(QStringLiteral("确实要关闭吗?"), msgbox::Buttons::YesNo, msgbox::Icon::Question, nullptr, {},
                               k.byDefault),
                  k.entered);
        const QList<msgbox::Shown> shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].byDefault, k.entered);
        msgbox::SetScripted(false);
    }
}

// A box of no window answers over a window that stays on top (the start-up
// splash), and an ordinary box does not claim the top for itself.
TEST_F(MsgBoxOnScreen, ABoxOfNoWindowStaysAboveTheSplash)
{
    for (const bool splashShown : {true, false}) {
        QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        if (splashShown)
            splash.show();
        bool onTop = !splashShown;
        BoxWatch watch([&](QMessageBox& box) {
            onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box.button(QMessageBox::Ok)->click();
        });
        msgbox::Show(QStringLiteral("打开系统文件失败"), msgbox::Buttons::Ok, msgbox::Icon::Exclamation);
        EXPECT_EQ(onTop, splashShown);
    }
}

// A box asked for by a window not shown yet (a preview exporting before it
// shows) stands over the shown window that owns it, not at the screen's corner.
TEST_F(MsgBoxOnScreen, ABoxOfAWindowNotShownStandsOverItsShownOwner)
{
    QWidget owner;
    owner.setGeometry(400, 300, 600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QWidget preview(&owner, Qt::Window);  // owned, never shown
    QWidget* parentOfBox = nullptr;
    QRect box;
    BoxWatch watch([&](QMessageBox& shown) {
        parentOfBox = shown.parentWidget();
        box = shown.frameGeometry();
        shown.button(QMessageBox::No)->click();
    });
    msgbox::Show(QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"), msgbox::Buttons::YesNo,
                 msgbox::Icon::Question, &preview);
    EXPECT_EQ(parentOfBox, &owner);
    EXPECT_TRUE(owner.frameGeometry().contains(box.center())) << box.x() << "," << box.y();
}

// Texts break their lines with a carriage return alone (the negative-stock
// refusal of a bill line, the refusals of audited bills): the box shows the
// breaks, as it does for line feeds.
TEST_F(MsgBoxOnScreen, ACarriageReturnAloneBreaksTheLine)
{
    const QString paragraphs[] = {QStringLiteral("  商品[001  镜片]在仓库 [总店]中当前库存为 [ 0],将出现负库存-1小于零!"),
                                  QStringLiteral(" 因为您在系统选项中设置了不允许零库存出库"),
                                  QStringLiteral("您可以在【系统选项】中设置")};
    struct Case {
        const char* what;
        QString text;
    } const cases[] = {
        {"carriage returns", paragraphs[0] + QStringLiteral("\r\r") + paragraphs[1] + QStringLiteral("\r\r") + paragraphs[2]},
        {"carriage return and line feed",
         paragraphs[0] + QStringLiteral("\r\n\r\n") + paragraphs[1] + QStringLiteral("\r\n\r\n") + paragraphs[2]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList shownLines;
        BoxWatch watch([&](QMessageBox& box) {
            shownLines = box.text().split(QLatin1Char('\n'));
            box.button(QMessageBox::Ok)->click();
        });
        msgbox::Show(c.text, msgbox::Buttons::Ok, msgbox::Icon::Exclamation);
        ASSERT_EQ(shownLines.size(), 5) << shownLines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shownLines[1].isEmpty());
        EXPECT_TRUE(shownLines[4].startsWith(QStringLiteral("您可以")));
        EXPECT_FALSE(shownLines.join(QString()).contains(QLatin1Char('\r')));
    }
}

// A scripted answer is given only where the box has that button: 是 on an
// OK box, 确定 on a 是/否 box are told as misfits and the box answers with its
// first button, as it does with no script; answers it has pass untold.
TEST(MsgBoxScript, AnAnswerTheBoxHasNoButtonForIsTold)
{
    using msgbox::Answer;
    using msgbox::Buttons;
    struct Case {
        Buttons buttons;
        Answer scripted;
        Answer given;
        bool misfit;
    } const cases[] = {
        {Buttons::Ok, Answer::Yes, Answer::Ok, true},
        {Buttons::Ok, Answer::Cancel, Answer::Ok, true},
        {Buttons::YesNo, Answer::Ok, Answer::Yes, true},
        {Buttons::YesNo, Answer::Cancel, Answer::Yes, true},
        {Buttons::OkCancel, Answer::No, Answer::Ok, true},
        {Buttons::RetryCancel, Answer::Ignore, Answer::Retry, true},
        {Buttons::Ok, Answer::Ok, Answer::Ok, false},
        {Buttons::YesNo, Answer::No, Answer::No, false},
        {Buttons::YesNoCancel, Answer::Cancel, Answer::Cancel, false},
        {Buttons::OkCancel, Answer::Cancel, Answer::Cancel, false},
        {Buttons::AbortRetryIgnore, Answer::Ignore, Answer::Ignore, false},
    };
    QStringList told;
    msgbox::OnScriptMisfit([&](const QString& what) { told << what; });
    const auto restore = qScopeGuard([] {
        msgbox::OnScriptMisfit([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scripted));
        told.clear();
        msgbox::ScriptAnswers({c.scripted});
        EXPECT_EQ(msgbox::Show(QStringLiteral("保存成功！"), c.buttons), c.given);
        EXPECT_EQ(told.size(), c.misfit ? 1 : 0);
        if (c.misfit) {
            EXPECT_TRUE(told.value(0).contains(QStringLiteral("保存成功！"))) << told.value(0).toStdString();
        }
    }
    msgbox::TakeShown();
}

// A short text under a long title: the box is wide enough for the whole title.
TEST_F(MsgBoxOnScreen, AShortTextKeepsTheTitleWhole)
{
    const QString title = QStringLiteral("眼镜店管理系统 - 总店 [2026年度账套]");
    int width = 0;
    int needed = 0;
    BoxWatch watch([&](QMessageBox& box) {
        QFont bold = box.font();
        bold.setBold(true);
        needed = msgbox::TitleWidth(box.windowTitle(), QFontMetrics(bold));
        width = box.width();
        box.button(QMessageBox::Ok)->click();
    });
    msgbox::Show(QStringLiteral("保存成功！"), msgbox::Buttons::Ok, msgbox::Icon::Information, nullptr, title);
    EXPECT_GT(needed, QFontMetrics(QApplication::font()).horizontalAdvance(title));
    EXPECT_GE(width, needed);
}

}  // namespace
