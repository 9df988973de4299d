/*
 * Exercises file dialogs, path joining and splitting, folder creation and text files without a
 * person at the screen. A hook answers each dialog request with prepared paths and records the
 * request, while questions put by the program take scripted answers and are collected through
 * msgbox::TakeShown(). A test installs the hook, scripts the answers, calls a Select function,
 * then compares the returned path, the recorded requests and the questions. Some tests leave the
 * hook unset and drive Qt's own dialog from a timer. Hook, script and default folders outlive a
 * single call, so they are set before the call and put back by the fixture.
 */
#include "foundation/FileUtil.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <QApplication>
#include <QChar>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileDialog>
#include <QFileInfo>
#include <QIODevice>
#include <QLatin1Char>
#include <QLineEdit>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = FileDialogRequest::Kind;

// Labels and patterns alternate, separated by '|'. The table below expects this one text for the
// keys tab, fmt and rpt alike, and FiltersBecomeDialogNameFilters feeds it to NameFilters().
const QString kRptFilter = QStringLiteral("报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt|所有文件(*.*)|*.*");
// Here the label names no patterns and the pattern list ends in a stray ';', two forms that
// NameFilters() has to cope with.
const QString kPicFilter = QStringLiteral("所有图片文件|*.jpg;*.bmp;*.png;*.ico;*.jpeg;*.gif;|所有文件(*.*)|*.*");

// Replaces the default folders with one-letter paths, so that an expected folder such as "/r"
// shows which global it came from.
class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown() restores by position, so this order and the indexes there must change
        // together. gProgramPath is saved although SetUp() leaves it alone, because some tests
        // assign it.
        saved = {gDftPathWork, gDftPathOutput, gDftPathRpt, gDftPathBackup, gDftPathMtl, gDftPathPhoto, gProgramPath};
        gDftPathWork = QStringLiteral("/w");
        gDftPathOutput = QStringLiteral("/o");
        gDftPathRpt = QStringLiteral("/r");
        gDftPathBackup = QStringLiteral("/b");
        gDftPathMtl = QStringLiteral("/m");
        gDftPathPhoto = QStringLiteral("/p");
        // Discards messages shown earlier; the tests compare exact counts of questions.
        msgbox::TakeShown();
    }
    void TearDown() override
    {
        // The hooks capture `this`, so they must be gone before the fixture is destroyed, or a
        // later dialog would call into a dead object.
        SetFileDialogHook({});
        gDftPathWork = saved[0];
        gDftPathOutput = saved[1];
        gDftPathRpt = saved[2];
        gDftPathBackup = saved[3];
        gDftPathMtl = saved[4];
        gDftPathPhoto = saved[5];
        gProgramPath = saved[6];
        // Drops answers that a failed test may have left unused, which would otherwise reply to
        // questions of the next test.
        msgbox::ScriptAnswers({});
    }
    // Answers every dialog with `paths` and keeps what was asked.
    void answer(const QStringList& paths)
    {
        // `paths` is captured by value because the hook is called long after answer() has
        // returned. The same reply comes back however often the dialog is shown.
        SetFileDialogHook([this, paths](const FileDialogRequest& r) {
            asked.push_back(r);
            return paths;
        });
    }
    // Answers each showing of a dialog with the next choice, then with none.
    void answerInTurn(QList<QStringList> choices)
    {
        // The lambda is mutable because takeFirst() shortens its own copy of the list. Once that
        // is used up the reply is an empty list, which stands for a cancelled dialog and so also
        // ends a dialog that keeps being shown again.
        SetFileDialogHook([this, choices](const FileDialogRequest& r) mutable {
            asked.push_back(r);
            return choices.isEmpty() ? QStringList() : choices.takeFirst();
        });
    }
    // The file is opened without the Text flag, so "\r\n" stays visible to the comparison. A file
    // that cannot be opened gives a null string, which compares equal to the text of an empty one.
    QString readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
    QStringList saved;
    // Grows over a whole test: read the latest request with back(), or clear it before comparing
    // its size.
    std::vector<FileDialogRequest> asked;
};

// One request and what it should contain: `save` picks the function called, the next three fields
// are its arguments, and `title` to `suffix` are the expected results.
struct RequestCase {
    bool save;
    const char* defaultFile;
    const char* key;
    const char* titleOrRptFolder;  // Save: the title; Open: the report folder
    QString title;
    QString folder;
    QString fileName;
    QString filter;
    QString suffix;
};

TEST_F(FileUtilTest, FileKindsChooseTitleFolderAndFilter)
{
    // The user's documents in a home of the test's own.
    QTemporaryDir home;
    // HOME has to change before the table below is built, since its PDF row asks QStandardPaths
    // for the documents folder at that moment.
    const QByteArray homeWas = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString open = QStringLiteral("打开");
    const QString saveAs = QStringLiteral("另存为...");
    // A save splits the default file: "/x/y/a.grd" gives folder "/x/y" and name "a.grd", and
    // "/b.bak" gives the root "/". An open keeps only the folder. The last argument of an open
    // beats the folder of the file for tab ("/rr" over "/x"), but the xls row ignores it and
    // expects "/w". Key case also differs: saving "GRD" keeps the suffix "GRD", while opening
    // "BAK" gives "bak".
    const RequestCase cases[] = {
        {true, "/x/y/", "grd", "", saveAs, "/x/y", "", "设计样式文件(*.grd)|*.grd|所有文件(*.*)|*.*", "grd"},
        {true, "/x/y/a.grd", "GRD", "", saveAs, "/x/y", "a.grd", "设计样式文件(*.grd)|*.grd|所有文件(*.*)|*.*", "GRD"},
        {true, "", "tab", "", saveAs, "/r", "", kRptFilter, "tab"},
        {true, "a.xls", "xls", "导出", "导出", "/o", "a.xls",
         "电子表格文件(*.xlsx)|*.xlsx|电子表格文件(*.csv)|*.csv|所有文件(*.*)|*.*", "xlsx"},
        {true, "/b.bak", "bak", "", saveAs, "/", "b.bak", "备份文件(*.bak)|*.bak|所有文件(*.*)|*.*", "bak"},
        {true, "", "mtl", "", saveAs, "/m", "", "商品文件(*.mtl)|*.mtl|所有文件(*.*)|*.*", "mtl"},
        {false, "", "mtl", "", "商品价格文件", "/m", "", "商品文件(*.mtl)|*.mtl|所有文件(*.*)|*.*", "mtl"},
        {true, "", "zzz", "", saveAs, "", "", "", "zzz"},
        // A PDF goes to the user's documents, not the program's folder.
        {true, "报表.pdf", "pdf", "", saveAs, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), "报表.pdf",
         "PDF文件(*.pdf)|*.pdf|所有文件(*.*)|*.*", "pdf"},
        {false, "/x/a.sys", "sys", "", open, "/x", "", "系统文件(*.sys)|*.sys|所有文件(*.*)|*.*", "sys"},
        {false, "", "BAK", "", "选用备份文件", "/b", "", "备份文件(*.bak)|*.bak|所有文件(*.*)|*.*", "bak"},
        {false, "/x/a.tab", "tab", "/rr", open, "/rr", "", kRptFilter, "tab"},
        {false, "/x/a.tab", "fmt", "", open, "/x", "", kRptFilter, "fmt"},
        {false, "", "rpt", "", open, "/r", "", kRptFilter, "rpt"},
        {false, "", "xls", "/rr", "电子表格文件", "/w", "",
         "电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls|所有文件(*.*)|*.*", "xls"},
        {false, "", "lb_mdb", "", "鲁班算量接口", "/o", "", "鲁班算量接口(*.mdb)|*.mdb|所有文件(*.*)|*.*", "lb_mdb"},
        {false, "", "pic", "", "选用图片文件", "/p", "", kPicFilter, "pic"},
        {false, "", "picex", "", "选用图片文件", "", "", kPicFilter, "picex"},
        {false, "/x/", "csv", "", open, "/x", "", "", "csv"},
        {false, "", "mdf", "", open, "", "", "", "mdf"},
    };
    for (const RequestCase& c : cases) {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(std::string(c.save ? "save " : "open ") + c.key + " " + c.defaultFile);
        const FileDialogRequest r = c.save ? SaveFileRequest(c.defaultFile, c.key, c.titleOrRptFolder)
                                           : OpenFileRequest(c.defaultFile, c.key, false, c.titleOrRptFolder);
        EXPECT_EQ(r.kind, c.save ? Kind::Save : Kind::Open);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.folder, c.folder);
        EXPECT_EQ(r.fileName, c.fileName);
        EXPECT_EQ(r.filter, c.filter);
        EXPECT_EQ(r.defaultSuffix, c.suffix);
    }
    // Nothing in this test creates the folder, and writableLocation() only names it, so it has to
    // come from building the PDF request.
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("Documents"))).isDir());
    // The checks above are EXPECTs, which do not leave the function, so HOME is put back even when
    // a row fails and does not keep naming the folder that `home` deletes.
    qputenv("HOME", homeWas);
}

TEST_F(FileUtilTest, FiltersBecomeDialogNameFilters)
{
    // A label whose parentheses already hold the pattern is taken unchanged. The extra parentheses
    // around QStringList{...} keep the macro from splitting its argument at the commas.
    EXPECT_EQ(NameFilters(kRptFilter),
              (QStringList{"报表文件(*.tab)", "报表文件(*.rpt)", "所有文件(*.*)"}));
    // The patterns are appended to the bare label with spaces for semicolons, and the stray ';' at
    // the end adds no empty pattern.
    EXPECT_EQ(NameFilters(kPicFilter),
              (QStringList{"所有图片文件 (*.jpg *.bmp *.png *.ico *.jpeg *.gif)", "所有文件(*.*)"}));
    // The label does show patterns, but joined by ';', while Qt separates the patterns of one
    // filter by spaces. A second, readable list is therefore appended.
    EXPECT_EQ(NameFilters(QStringLiteral("电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls")),
              (QStringList{"电子表格文件(*.xlsx;*.xls) (*.xlsx *.xls)"}));
    // Empty text gives no filters at all, not one empty filter.
    EXPECT_EQ(NameFilters(QString()), QStringList());
}

TEST_F(FileUtilTest, SaveDialogReturnsTheChoiceAndAsksBeforeOverwritingAReadOnlyFile)
{
    const QString plain = dir.filePath(QStringLiteral("plain.xlsx"));
    const QString locked = dir.filePath(QStringLiteral("locked.xlsx"));
    for (const QString& p : {plain, locked})
        ASSERT_TRUE(WriteTextFile(QStringLiteral("x"), p, false));
    // Write access is taken away only after WriteTextFile() has filled the file.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QString question = QLatin1Char('[') + locked + QStringLiteral("]是一个只读文件,是否强行覆盖它?");

    // `chosen` is the dialog's reply, `answers` the script for the question and `asks` whether a
    // question may appear. Refusing the locked file gives an empty path after one question; the
    // dialog is not offered again, or the hook would pick the same file and raise a second one.
    struct Case {
        QStringList chosen;
        QList<msgbox::Answer> answers;
        QString expected;
        bool asks;
    } const cases[] = {
        {{}, {}, QString(), false},
        {{dir.filePath(QStringLiteral("new.xlsx"))}, {}, dir.filePath(QStringLiteral("new.xlsx")), false},
        {{locked}, {msgbox::Answer::No}, QString(), true},
        {{locked}, {msgbox::Answer::Yes}, locked, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.value(0).toStdString());
        answer(c.chosen);
        msgbox::ScriptAnswers(c.answers);
        EXPECT_EQ(SelectSaveFile(dir.path() + QLatin1Char('/'), QStringLiteral("xls")), c.expected);
        // Taken on each pass, so that the next row starts counting from zero.
        const auto shown = msgbox::TakeShown();
        // An ASSERT, because shown[0] is read next and must exist.
        ASSERT_EQ(shown.size(), c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_EQ(shown[0].text, question);
            EXPECT_EQ(shown[0].icon, msgbox::Icon::Question);
            EXPECT_EQ(shown[0].buttons, msgbox::Buttons::YesNo);
        }
    }
    // The folder was passed with a trailing slash, and the request carries it without one.
    EXPECT_EQ(asked.back().folder, dir.path());
    // Write access comes back before `dir` removes its contents.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Yes to overwriting a read-only file leaves it writable, so that the export
// that follows can write it for a person who is not root; No leaves it as it was.
TEST_F(FileUtilTest, AgreeingToOverwriteAReadOnlyFileMakesItWritable)
{
    const QString book = dir.filePath(QStringLiteral("locked.xlsx"));
    const QString pdf = dir.filePath(QStringLiteral("locked.pdf"));
    const struct {
        msgbox::Answer answer;
        bool writable;
    } cases[] = {{msgbox::Answer::No, false}, {msgbox::Answer::Yes, true}};
    // Indexed by `i` in step with the path chosen below: 0 is the PDF through SelectSaveFile(), 1
    // the workbook through SelectExportFile(). Both routes must treat a read-only file alike.
    const std::function<QString(const QString&)> selects[] = {
        [](const QString& path) { return SelectSaveFile(path, QStringLiteral("pdf")); },
        [](const QString& path) { return SelectExportFile(path).path; },
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 2; ++i) {
            const QString path = i == 0 ? pdf : book;
            SCOPED_TRACE(path.toStdString() + (c.writable ? " yes" : " no"));
            // The previous pass left its file behind, so each pass begins with a newly written one
            // that is then locked.
            QFile::remove(path);
            ASSERT_TRUE(WriteTextFile(QStringLiteral("x"), path, false));
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            answer({path});
            msgbox::ScriptAnswers({c.answer});
            EXPECT_EQ(selects[i](path), c.writable ? path : QString());
            EXPECT_EQ(msgbox::TakeShown().size(), 1);
            // Looks at the permission bit instead of trying to write, because root can write to a
            // read-only file and the attempt would prove nothing.
            EXPECT_EQ(bool(QFile::permissions(path) & QFileDevice::WriteOwner), c.writable);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
}

TEST_F(FileUtilTest, WithoutAHookTheDialogIsShownAsAsked)
{
    QString title, directory;
    QStringList filters;
    // SelectSaveFile() blocks until its dialog closes, so the typing is queued first and runs
    // inside the dialog's own event loop. The locals captured by reference are still alive then,
    // as the call returns within this test.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        directory = dlg->directory().absolutePath();
        filters = dlg->nameFilters();
        // The object name belongs to the widgets of Qt's own file dialog; a native dialog would
        // have no such child to type into.
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed without an extension: "out" must come back as "out.xlsx" through the default
        // suffix.
        QTest::keyClicks(name, QStringLiteral("out"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(SelectSaveFile(dir.path() + QLatin1Char('/'), QStringLiteral("xls")),
              dir.filePath(QStringLiteral("out.xlsx")));
    EXPECT_EQ(title, QStringLiteral("另存为..."));
    EXPECT_EQ(directory, dir.path());
    // The key is xls, yet a save offers xlsx and csv, in this order.
    EXPECT_EQ(filters, (QStringList{"电子表格文件(*.xlsx)", "电子表格文件(*.csv)", "所有文件(*.*)"}));

    // Escape cancels the dialog, and the caller sees that as an empty path.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_EQ(SelectOpenFile(QString(), QStringLiteral("bak")), QString());
}

// In the save dialog an existing file is asked about once, by the program: a
// read-only one with its own question, another with "已经存在", whose Cancel
// goes back to the dialog.
TEST_F(FileUtilTest, TheSaveDialogAsksAboutAnExistingFileOnce)
{
    const QString plain = dir.filePath(QStringLiteral("taken.xlsx"));
    const QString locked = dir.filePath(QStringLiteral("locked.xlsx"));
    for (const QString& p : {plain, locked})
        ASSERT_TRUE(WriteTextFile(QStringLiteral("x"), p, false));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Types the names into the dialog, one each time it shows.
    std::function<void(QStringList, int)> type = [&type](QStringList names, int delay) {
        // `type` is captured by reference so that the lambda can call it again, and `names` by
        // value because the timer fires after the call that started it has returned.
        QTimer::singleShot(delay, [&type, names]() mutable {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);  // no other question in between
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // The field may already hold a name, and the typed keys would be added to it.
            name->clear();
            // Shortens the lambda's own copy, so the call below passes on just the names still to
            // be typed.
            QTest::keyClicks(name, names.takeFirst());
            QTest::keyClick(name, Qt::Key_Return);
            // The next name waits for the dialog to show again.
            if (!names.isEmpty())
                type(names, 500);
        });
    };
    type({QStringLiteral("locked")}, 0);
    // Scripted before the call, which does not return until dialog and question are both over.
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_EQ(SelectSaveFile(dir.path() + QLatin1Char('/'), QStringLiteral("xls")), locked);
    auto shown = msgbox::TakeShown();
    // One question in all: for a read-only file the plain "已经存在" question must not come on top of
    // the read-only one.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QLatin1Char('[') + locked + QStringLiteral("]是一个只读文件,是否强行覆盖它?"));

    // Cancel on the plain file: the dialog again, where another name is typed.
    type({QStringLiteral("taken"), QStringLiteral("new")}, 0);
    // A single answer is enough. "taken" becomes taken.xlsx and is refused, then "new" becomes
    // new.xlsx, which does not exist and raises no question.
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    EXPECT_EQ(SelectSaveFile(dir.path() + QLatin1Char('/'), QStringLiteral("xls")),
              dir.filePath(QStringLiteral("new.xlsx")));
    shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("文件") + plain + QStringLiteral("已经存在！确实要覆盖吗？"));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Answered by the hook, a save dialog asks about an existing file as the
// dialog does: 确定 takes it, 取消 shows the dialog again.
TEST_F(FileUtilTest, AHookAnsweringASaveDialogMeetsTheQuestionAboutAnExistingFile)
{
    const QString taken = dir.filePath(QStringLiteral("taken.xlsx"));
    const QString fresh = dir.filePath(QStringLiteral("new.xlsx"));
    ASSERT_TRUE(WriteTextFile(QStringLiteral("x"), taken, false));
    const QString question = QStringLiteral("文件") + taken + QStringLiteral("已经存在！确实要覆盖吗？");
    // `dialogs` counts the requests recorded and `questions` the messages shown. In the third row
    // taken.xlsx raises the question, Cancel brings a second request, and new.xlsx is accepted: 2
    // dialogs, 1 question. In the last row the second dialog is itself cancelled, so the path is
    // empty.
    struct Case {
        const char* what;
        QList<QStringList> choices;
        QList<msgbox::Answer> answers;
        QString expected;
        int dialogs;
        int questions;
    } const cases[] = {
        {"new file", {{fresh}}, {}, fresh, 1, 0},
        {"taken, 确定", {{taken}}, {msgbox::Answer::Ok}, taken, 1, 1},
        {"taken, 取消, another", {{taken}, {fresh}}, {msgbox::Answer::Cancel}, fresh, 2, 1},
        {"taken, 取消, dialog cancelled", {{taken}, {}}, {msgbox::Answer::Cancel}, QString(), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size is compared per row, so requests of the row before must not count.
        asked.clear();
        answerInTurn(c.choices);
        msgbox::ScriptAnswers(c.answers);
        EXPECT_EQ(SelectSaveFile(dir.path() + QLatin1Char('/'), QStringLiteral("xls")), c.expected);
        EXPECT_EQ(static_cast<int>(asked.size()), c.dialogs);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(shown[0].text, question);
            EXPECT_EQ(shown[0].buttons, msgbox::Buttons::OkCancel);
        }
    }
    // An open dialog asks nothing about a file that is there.
    answer({taken});
    EXPECT_EQ(SelectOpenFile(QString(), QStringLiteral("xls")), taken);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST_F(FileUtilTest, AnExportsNameAndTypeAgree)
{
    const QString taken = dir.filePath(QStringLiteral("有.xlsx"));
    ASSERT_TRUE(WriteTextFile(QStringLiteral("x"), taken, false));
    // csv and xlsx endings are kept as typed, ".CSV" included. An xls ending is replaced by xlsx,
    // while an ending that is no known type stays part of the name: "报表.2024" becomes
    // "报表.2024.xlsx".
    struct Case {
        const char* chosen;
        QList<msgbox::Answer> answers;
        const char* expected;  // empty: nothing is written
        bool csv;
    } const cases[] = {
        {"报表.csv", {}, "报表.csv", true},
        {"报表.CSV", {}, "报表.CSV", true},
        {"报表.xlsx", {}, "报表.xlsx", false},
        {"报表.xls", {}, "报表.xlsx", false},
        {"报表", {}, "报表.xlsx", false},
        {"报表.2024", {}, "报表.2024.xlsx", false},
        // A name made longer meets a file that is there: asked first.
        {"有", {msgbox::Answer::Cancel}, "", false},
        {"有", {msgbox::Answer::Ok}, "有.xlsx", false},
        {"有.xlsx", {msgbox::Answer::Ok}, "有.xlsx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The hook returns the name exactly as chosen, without the suffix that a real dialog would
        // add, so the extension has to be settled after the dialog.
        answer({dir.filePath(QString::fromUtf8(c.chosen))});
        msgbox::ScriptAnswers(c.answers);
        const ExportFile file = SelectExportFile(QStringLiteral("报表"));
        // An empty expectation is compared with an empty string, because dir.filePath("") would
        // give the folder itself.
        EXPECT_EQ(file.path, *c.expected ? dir.filePath(QString::fromUtf8(c.expected)) : QString());
        EXPECT_EQ(file.csv, c.csv);
        // Each scripted answer must match exactly one question. After Cancel on "有" the hook would
        // choose the same name again, so a count of one also shows that the call ends there.
        EXPECT_EQ(msgbox::TakeShown().size(), c.answers.size());
    }
    answer({});
    EXPECT_EQ(SelectExportFile(QStringLiteral("报表")).path, QString());
}

TEST_F(FileUtilTest, TheTypeChosenInTheExportDialogGivesTheExtension)
{
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        // Index 1 is the csv entry, as the expected name goods.csv shows. No extension is typed,
        // so it can come only from this choice.
        types->setCurrentIndex(1);
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, QStringLiteral("goods"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const ExportFile file = SelectExportFile(dir.path() + QLatin1Char('/'));
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(file.path.toStdString(), dir.filePath(QStringLiteral("goods.csv")).toStdString());
    EXPECT_TRUE(file.csv);
}

TEST_F(FileUtilTest, OpenDialogJoinsSeveralChoicesWithNul)
{
    // Joined as a QChar, because a zero inside a plain string literal would end the text there.
    const QChar nul(0);
    // Several files come back as their folder once, then the bare names, all separated by NUL. A
    // single file is a plain full path even when several were allowed, so a caller has to handle
    // both forms.
    struct Case {
        bool multi;
        QStringList chosen;
        QString expected;
    } const cases[] = {
        {false, {}, QString()},
        {false, {"/d/a.xlsx"}, "/d/a.xlsx"},
        {true, {"/d/a.xlsx"}, "/d/a.xlsx"},
        {true, {"/d/a.xlsx", "/d/b.xlsx", "/d/c.xls"},
         QStringLiteral("/d") + nul + "a.xlsx" + nul + "b.xlsx" + nul + "c.xls"},
    };
    for (const Case& c : cases) {
        answer(c.chosen);
        EXPECT_EQ(SelectOpenFile(QString(), QStringLiteral("xls"), c.multi), c.expected);
        EXPECT_EQ(asked.back().kind, c.multi ? Kind::OpenMany : Kind::Open);
    }
}

TEST_F(FileUtilTest, FolderPickersAskForAFolder)
{
    answer({QStringLiteral("/chosen")});
    // The second argument is the title here, but the start folder in BrowseFolderEx() below.
    EXPECT_EQ(BrowseFolder(nullptr, QStringLiteral("浏览其他文件夹：")), QStringLiteral("/chosen"));
    EXPECT_EQ(BrowseFolderEx(nullptr, QStringLiteral("/start")), QStringLiteral("/chosen"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, Kind::Folder);
    EXPECT_EQ(asked[0].title, QStringLiteral("浏览其他文件夹："));
    EXPECT_EQ(asked[1].folder, QStringLiteral("/start"));
    answer({});
    // Cancelling gives an empty string, not the start folder.
    EXPECT_EQ(BrowseFolderEx(nullptr, QStringLiteral("/start")), QString());
}

TEST_F(FileUtilTest, PathsJoinAndSplit)
{
    // Exactly one slash joins the parts whether or not the folder ends in one; an empty folder
    // gives a path from the root.
    const std::pair<QString, QString> joins[] = {{"/a", "/a/b"}, {"/a/", "/a/b"}, {"", "/b"}};
    for (const auto& [folder, expected] : joins)
        EXPECT_EQ(JoinPath(folder, QStringLiteral("b")), expected);

    // Needed by the last row: an empty path stands for the program folder, whose parent is
    // "/opt/shop".
    gProgramPath = QStringLiteral("/opt/shop/bin");
    // A trailing slash does not count as a level, a single name has an empty parent, and the
    // double slash at the start of a share is kept.
    const std::pair<QString, QString> parents[] = {
        {"/a/b/c", "/a/b"}, {"/a/b/c/", "/a/b"}, {"a/b", "a"}, {"a", ""},
        {"//srv/share/x", "//srv/share"}, {"", "/opt/shop"},
    };
    for (const auto& [path, expected] : parents)
        EXPECT_EQ(GetParentPath(path), expected) << path.toStdString();
}

TEST_F(FileUtilTest, FoldersAreCreatedBelowAShareOrLogged)
{
    // Set, with its Log folder, before the first failure, since the log is read back at the end.
    gProgramPath = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("Log"));
    // A plain file where a folder would be needed, so that "afile/sub" cannot be created.
    ASSERT_TRUE(WriteTextFile(QString(), dir.filePath(QStringLiteral("afile")), false));

    const QString share = QLatin1Char('/') + dir.path();  // "//tmp/xyz": server "tmp", share "xyz"
    const QString missingShare = QStringLiteral("//no-such-server/share/Image");
    struct Case {
        QString path;
        bool ok;
    } const cases[] = {
        {dir.filePath(QStringLiteral("a/b/c")), true},
        {share + QStringLiteral("/s/t"), true},
        {missingShare, false},
        {dir.filePath(QStringLiteral("afile/sub")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The return value and the state on disk are checked apart, so neither can hide an error
        // in the other.
        EXPECT_EQ(CreateFilePathEx(c.path), c.ok);
        EXPECT_EQ(QFileInfo(c.path).isDir(), c.ok);
    }
    const QString log = readAll(ErrLogPath());
    EXPECT_TRUE(log.contains(QStringLiteral("mdlFileCreateFilePathEx(") + missingShare + QStringLiteral(") Err(0):")));
    // One entry for each of the two failing rows, and none for the two that succeed.
    EXPECT_EQ(log.count(QStringLiteral("CreateFilePathEx(")), 2);

    // Unlike JoinPath(), this also creates the folder it names, intermediate levels included.
    EXPECT_EQ(JoinPathEx(dir.path(), QStringLiteral("x/y")), dir.path() + QStringLiteral("/x/y"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("x/y"))).isDir());
}

TEST_F(FileUtilTest, TextFilesAreWrittenWholeAndReadBack)
{
    const QString path = dir.filePath(QStringLiteral("scan.txt"));
    // Each write ends its text with "\r\n". The third argument chooses between appending (true)
    // and replacing the whole file (false).
    EXPECT_TRUE(WriteTextFile(QStringLiteral("第一行"), path, false));
    EXPECT_TRUE(WriteTextFile(QStringLiteral("second"), path, true));
    EXPECT_EQ(readAll(path), QStringLiteral("第一行\r\nsecond\r\n"));
    EXPECT_TRUE(WriteTextFile(QStringLiteral("new"), path, false));
    QString text = QStringLiteral("kept");
    ReadTextFile(path, text);
    EXPECT_EQ(text, QStringLiteral("new\r\n"));

    // A missing parent folder is not created; the write reports failure.
    EXPECT_FALSE(WriteTextFile(QStringLiteral("x"), dir.filePath(QStringLiteral("none/a.txt")), false));

    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    // The temporary QFile creates the file and closes it at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    // An empty file and a missing one both leave the caller's text untouched, so the text must
    // hold a sensible value before the call.
    for (const QString& p : {empty, dir.filePath(QStringLiteral("missing.txt"))}) {
        text = QStringLiteral("kept");
        ReadTextFile(p, text);
        EXPECT_EQ(text, QStringLiteral("kept"));
    }

    QFile bom(dir.filePath(QStringLiteral("bom.txt")));
    ASSERT_TRUE(bom.open(QIODevice::WriteOnly));
    // The first three bytes are the UTF-8 byte order mark, which must not reach the text read
    // back.
    bom.write("\xEF\xBB\xBF" "镜");
    // Closing flushes the bytes, which ReadTextFile() then reads through a file of its own.
    bom.close();
    ReadTextFile(bom.fileName(), text);
    EXPECT_EQ(text, QStringLiteral("镜"));
}

}  // namespace
