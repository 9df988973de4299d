/*
 * Exercises the helpers that open web addresses, mail links, documents and attachments, describe a
 * member's balance, load a file into a record field and look up a grid type. The opening tests
 * swap in a recording opener or put a fake xdg-open script first on PATH, so no real program
 * starts. Messages collect in a shared list that msgbox::TakeShown() hands over and empties, so
 * what one step leaves there would be counted in the next. The URL opener, the opener wait,
 * gServerHTTP and gDbAdo outlive a test and are restored or cleared after use.
 */
#include "foundation/Globals.h"
#include "foundation/ShellUtil.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A failed ASSERT here leaves only this helper: the calling test is marked as failed but carries
// on without the file.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The execute bit is added to the permissions the file already has, so it stays readable and
    // writable.
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Records what would have been opened.
class OpenedUrls {
public:
    OpenedUrls()
    {
        // The lambda holds this object's address, so the object must stay in place until the
        // destructor has put the old opener back.
        mOld = SetUrlOpener([this](const QUrl& url) {
            urls << url.toString();
            return true;
        });
    }
    ~OpenedUrls() { SetUrlOpener(mOld); }
    QStringList urls;

private:
    UrlOpener mOld;
};

}  // namespace

TEST(ShellUtil, OnlyWebMailAndExistingDocumentsAreOpened)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("说明 1.txt"));
    const QString program = dir.filePath(QStringLiteral("tool"));
    const QString launcher = dir.filePath(QStringLiteral("x.desktop"));
    writeFile(doc, "text");
    // Only the program gets the execute bit. The launcher is a plain readable file, so its refusal
    // below cannot come from its permissions.
    writeFile(program, "#!/bin/sh\n", true);
    writeFile(launcher, "[Desktop Entry]\n");
    struct Case {
        QString target;
        QString url;  // empty: refused
    };
    const Case cases[] = {
        {"http://shop.example.com/a?b=1", "http://shop.example.com/a?b=1"},
        {"HTTPS://shop.example.com", "https://shop.example.com"},
        {"www.example.com/help", "http://www.example.com/help"},
        {"mailto:help@example.com", "mailto:help@example.com"},
        {doc, QUrl::fromLocalFile(doc).toString()},
        {QUrl::fromLocalFile(doc).toString(), QUrl::fromLocalFile(doc).toString()},
        {dir.path(), QUrl::fromLocalFile(dir.path()).toString()},
        {dir.filePath(QStringLiteral("missing.txt")), {}},
        {program, {}},
        {launcher, {}},
        {"javascript:alert(1)", {}},
        {"ftp://example.com/x", {}},
        {"http://", {}},
        {"mailto:", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const auto url = SafeOpenUrl(c.target);
        // A refusal carries no URL and is turned into a null QString, which compares equal to the
        // empty url of the refused rows.
        EXPECT_EQ(url ? url->toString() : QString(), c.url);
    }
}

TEST(ShellUtil, GoWebUrlTrimsTheCallersTarget)
{
    OpenedUrls opened;
    // The target is passed by reference and comes back trimmed, so the caller's own text changes
    // even when the target is then refused.
    QString target = QStringLiteral("  http://shop.example.com/  ");
    GoWebURL(target);
    EXPECT_EQ(target, QStringLiteral("http://shop.example.com/"));
    QString refused = QStringLiteral(" /no/such/file ");
    GoWebURL(refused);
    EXPECT_EQ(refused, QStringLiteral("/no/such/file"));
    // Only the first target reached the opener; the refused path left neither a URL nor a message.
    EXPECT_EQ(opened.urls, QStringList{QStringLiteral("http://shop.example.com/")});
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

// The desktop's own opener, standing in as xdg-open answers: it ends with 3
// ("no method available") where no program opens the file, 4 where the
// program failed, 0 where one took it.
TEST(ShellUtil, TheDesktopsOpenerSaysWhenNoProgramTookTheFile)
{
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("客户 1.xlsx"));
    const QString asked = dir.filePath(QStringLiteral("asked"));
    writeFile(book, "PK");
    const QByteArray path = qgetenv("PATH");
    // The temporary directory comes first, so the script written below is found before an
    // installed xdg-open. The old PATH stays behind it because the second script still needs the
    // flock command.
    const testenv::ScopedEnv onPath("PATH", QFile::encodeName(dir.path()) + ':' + path);
    const struct {
        int exit;
        OpenResult result;
    } cases[] = {{3, OpenResult::NoProgram}, {4, OpenResult::NoProgram}, {0, OpenResult::Opened}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        QFile::remove(dir.filePath(QStringLiteral("xdg-open")));
        // The first arg() fills %1 with the path of the note file, the second fills both %2 with
        // the exit code. The %s of printf is no place marker for QString, so it reaches the shell
        // unchanged.
        writeFile(dir.filePath(QStringLiteral("xdg-open")),
                  QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n"
                                 "[ %2 -eq 3 ] && echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                 "exit %2\n")
                      .arg(asked)
                      .arg(c.exit)
                      .toUtf8(),
                  true);
        // Drops messages left from before, so the count below belongs to this round alone.
        msgbox::TakeShown();
        QString target = book;
        EXPECT_EQ(GoWebURL(target), c.result);
        // The script noted its first argument. It must be the plain path with its space and
        // Chinese characters intact, not a percent-encoded file URL.
        QFile file(asked);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), book);
        const auto shown = msgbox::TakeShown();
        if (c.result == OpenResult::Opened) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        // Stops the test here if the list is empty, since at(0) below needs an entry.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0).text, QStringLiteral("本机没有可以打开【客户 1.xlsx】的程序！"));
    }

    // Trying every program it knows can take longer than the wait: the answer
    // that comes after is still said. The opener ends once the test lets go
    // of a lock it holds until the wait is over.
    const QString held = dir.filePath(QStringLiteral("held"));
    // O_CLOEXEC matters: a flock lock belongs to the open file, so a script that inherited this
    // descriptor would keep the lock alive after the close below and wait for itself.
    const int lock = ::open(QFile::encodeName(held).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    QFile::remove(dir.filePath(QStringLiteral("xdg-open")));
    // The script blocks in flock until the test closes its descriptor, and only then ends with 3.
    writeFile(dir.filePath(QStringLiteral("xdg-open")),
              QStringLiteral("#!/bin/sh\nflock '%1' true\nexit 3\n").arg(held).toUtf8(), true);
    // With the lock held the script cannot end within 200 ms, so GoWebURL gives up waiting and
    // answers Opened. The setter returns the former wait, which is put back right after the call.
    const int waitBefore = SetOpenerWaitMs(200);
    QString target = book;
    EXPECT_EQ(GoWebURL(target), OpenResult::Opened);
    SetOpenerWaitMs(waitBefore);
    // Nothing may be said yet, because the script is still waiting for the lock and has given no
    // answer.
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    ::close(lock);
    // The wait's condition is tested again after it held: what it takes is kept.
    QList<msgbox::Shown> late;
    // QTRY_VERIFY keeps the event loop running between its tries, which lets the late answer
    // arrive and be shown.
    QTRY_VERIFY_WITH_TIMEOUT((late += msgbox::TakeShown(), !late.isEmpty()), 8000);
    ASSERT_EQ(late.size(), 1);
    EXPECT_EQ(late.at(0).text, QStringLiteral("本机没有可以打开【客户 1.xlsx】的程序！"));
}

TEST(ShellUtil, AttachmentAddress)
{
    struct Case {
        const char* server;
        const char* address;
    };
    const Case cases[] = {
        {"files.shop.lan", "http://files.shop.lan/img/2024/a.jpg"},
        {"http://files.shop.lan", "http://files.shop.lan/img/2024/a.jpg"},
        {"https://files.shop.lan:8443", "https://files.shop.lan:8443/img/2024/a.jpg"},
        {"", "http:///img/2024/a.jpg"},
        {"HTTP://X", "http://HTTP://X/img/2024/a.jpg"},  // the scheme test is exact
    };
    for (const Case& c : cases) {
        gServerHTTP = QString::fromLatin1(c.server);
        EXPECT_EQ(AttachmentAddress(QStringLiteral("img/2024"), QStringLiteral("a"), QStringLiteral("jpg")),
                  QString::fromLatin1(c.address))
            << c.server;
    }
    OpenedUrls opened;
    gServerHTTP = QStringLiteral("files.shop.lan");
    OpenAttachment(QStringLiteral("img"), QStringLiteral("镜架"), QStringLiteral("png"));
    // Cleared at once so that later tests do not build addresses on this server.
    gServerHTTP.clear();
    ASSERT_EQ(opened.urls.size(), 1);
    // QUrl::path() returns decoded text, so the comparison holds whether or not the opened URL was
    // percent-encoded.
    EXPECT_EQ(QUrl(opened.urls[0]).path(), QStringLiteral("/img/镜架.png"));
}

TEST(ShellUtil, MemberSummaryOnlyForMemberPayments)
{
    // The recordset has no connection behind it; its rows are supplied by setData(), so no table
    // is needed.
    db::Recordset member(nullptr, QStringLiteral("SELECT * FROM Member"));
    member.setData({"Code", "MemGrade", "TotalJE", "TotalJF"},
                   {{QVariant("M1"), QVariant("金卡"), QVariant(1250.5), QVariant(320)},
                    {QVariant("M2"), QVariant(), QVariant(), QVariant(0)}});
    QString grade = QStringLiteral("old");
    // Order type 41 gives no summary and leaves the caller's grade alone, while 46 and 47 below
    // give one and overwrite the grade.
    EXPECT_EQ(GetMemberSummary(41, QStringLiteral("张三"), grade, member), QString());
    EXPECT_EQ(grade, QStringLiteral("old"));
    EXPECT_EQ(GetMemberSummary(46, QStringLiteral("张三"), grade, member),
              QStringLiteral("客户：张三 等级:金卡 可用金额:1250.5 可用积分:320"));
    EXPECT_EQ(grade, QStringLiteral("金卡"));
    // The second member has a null grade and a null amount: both print as nothing, and the grade
    // left from the first member is emptied. Points of 0 are a real value and print as 0.
    member.MoveNext();
    EXPECT_EQ(GetMemberSummary(47, QStringLiteral("李四"), grade, member),
              QStringLiteral("客户：李四 等级: 可用金额: 可用积分:0"));
    EXPECT_EQ(grade, QString());

    // The overload for a whole order accepts this local type, so it relies only on members with
    // these names. Type 46 would give a summary, so the empty result below comes from the
    // recordset.
    struct Order {
        int OrderType = 46;
        QString Customer = QStringLiteral("王五");
        QString MemGrade;
    } order;
    db::Recordset noTotals(nullptr, QStringLiteral("SELECT * FROM Member"));
    // TotalJF is missing here. One missing column is enough for an empty summary, and MemGrade is
    // not copied to the order although the recordset has it.
    noTotals.setData({"MemGrade", "TotalJE"}, {{QVariant("银卡"), QVariant(1)}});
    EXPECT_EQ(GetMemberSummary(order, noTotals), QString());
    EXPECT_EQ(order.MemGrade, QString());
}

// Gives each test its own database on the back end named by the parameter. The database lives as
// long as the fixture object, and GoogleTest makes a new one for every test.
class ShellUtilDb : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        // Has to come first: a skip leaves SetUp before a database is opened, and GoogleTest then
        // does not run the test body.
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(c().IsOpen());
        msgbox::TakeShown();
    }
    // Dereferences fresh, so it may be called only after SetUp has filled it.
    db::Connection& c() { return fresh->conn(); }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(ShellUtilDb, SavePicToFieldStoresExactlyTheFileBytes)
{
    // The two kinds of back end name their binary column type differently.
    const QString blob = c().isServer() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Pics (ID INTEGER PRIMARY KEY, ContB %1)").arg(blob)));
    QTemporaryDir dir;
    int id = 0;
    for (int size : {2500, 2048, 1}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, '\0');
        // Random values from 0 to 255 bring in zero bytes and bytes that are not valid text, so
        // cutting at a zero or converting to text would very likely show in the larger files.
        for (char& b : bytes)
            b = static_cast<char>(QRandomGenerator::global()->bounded(256));
        const QString file = dir.filePath(QString::number(size));
        writeFile(file, bytes);
        // Ids start at 1, so this matches no row: the recordset is opened only for its columns,
        // ready for AddNew().
        auto rs = c().OpenRecordset(QStringLiteral("SELECT ID, ContB FROM Pics WHERE ID = -1"));
        ASSERT_TRUE(rs);
        rs->AddNew();
        rs->SetValue(QStringLiteral("ID"), ++id);
        // SavePicToField only sets the field of the current record; the row is written by
        // Update(). The bytes are then read through a second recordset, so the comparison is with
        // what was stored.
        ASSERT_TRUE(SavePicToField(*rs, QStringLiteral("ContB"), file));
        ASSERT_TRUE(rs->Update()) << c().LastErrorText().toStdString();
        auto back = c().OpenRecordset(QStringLiteral("SELECT ContB FROM Pics WHERE ID = ?"), {id});
        ASSERT_TRUE(back && !back->Eof());
        EXPECT_EQ(back->Value(QStringLiteral("ContB")).toByteArray(), bytes);
    }
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

TEST_P(ShellUtilDb, SavePicToFieldRefusals)
{
    // A text column is enough here, since no refused call may change it, and it lets the old value
    // be compared as plain text.
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Pics (ID INTEGER PRIMARY KEY, ContB VARCHAR(10))")));
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Pics VALUES (1, 'kept')")));
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.jpg"));
    const QString full = dir.filePath(QStringLiteral("full.jpg"));
    writeFile(empty, {});
    writeFile(full, "abc");
    auto rs = c().OpenRecordset(QStringLiteral("SELECT ID, ContB FROM Pics"));
    ASSERT_TRUE(rs);

    // An empty file counts as handled: the result is true, one message without an icon is shown,
    // and the field keeps its old value.
    EXPECT_TRUE(SavePicToField(*rs, QStringLiteral("ContB"), empty));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, empty + QStringLiteral(" 无 内 容 或 不 存 在 !"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::None);
    EXPECT_EQ(rs->Text(QStringLiteral("ContB")), QStringLiteral("kept"));

    // A missing file and an unknown field both return false without a message. The second call
    // uses a readable file, so the field name alone causes its refusal.
    EXPECT_FALSE(SavePicToField(*rs, QStringLiteral("ContB"), dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(SavePicToField(*rs, QStringLiteral("NoField"), full));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(rs->Text(QStringLiteral("ContB")), QStringLiteral("kept"));
}

TEST_P(ShellUtilDb, GridTypeOfARecord)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Pub_Group (ID INTEGER PRIMARY KEY, GridType BIGINT)")));
    ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Pub_Group VALUES (1, 5), (2, NULL), (3, 5000000000)")));
    // GetGridTypeByID takes no connection and works on this global one, so it needs its own link
    // to the database that holds the table.
    gDbAdo = fresh->openAnother();
    struct Case {
        const char* table;
        qint64 id;
        int gridType;
        bool message;
    };
    // A null value and an absent id both read as 0 in silence. 5000000000 is above 2147483647, the
    // largest 32-bit int, so it gives 0 with a message instead of a cut-off number. An unknown
    // table and a table name with SQL appended also give 0 with a message.
    const Case cases[] = {
        {"Pub_Group", 1, 5, false},
        {"Pub_Group", 2, 0, false},
        {"Pub_Group", 9, 0, false},
        {"Pub_Group", 3, 0, true},
        {"NoTable", 1, 0, true},
        {"Pub_Group Where 1=1 --", 1, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        EXPECT_EQ(GetGridTypeByID(QString::fromLatin1(k.table), k.id), k.gridType);
        const auto shown = msgbox::TakeShown();
        EXPECT_EQ(shown.size(), k.message ? 1 : 0);
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
        }
    }
    // Without a connection the same lookup that gave 5 above answers 0 and shows one message.
    gDbAdo.reset();
    EXPECT_EQ(GetGridTypeByID(QStringLiteral("Pub_Group"), 1), 0);
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

// Runs every TEST_P above once for each value from Backends(); BackendName supplies the ending of
// the test names.
INSTANTIATE_TEST_SUITE_P(Backends, ShellUtilDb, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
