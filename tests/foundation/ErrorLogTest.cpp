#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <iterator>

#include <gtest/gtest.h>

namespace stock {
class dlgLogged : public QObject {
    Q_OBJECT
};
}  // namespace stock

namespace {

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedPath = gProgramPath;
        savedTitle = gAppTitle;
        gProgramPath = dir.path();
        gAppTitle = QStringLiteral("Quellardedidur");
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Log")));
    }
    void TearDown() override
    {
        gProgramPath = savedPath;
        gAppTitle = savedTitle;
    }
    // The records of the log, each without its line end.
    QList<QByteArray> records()
    {
        QFile f(ErrLogPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = f.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir dir;
    QString savedPath;
    QString savedTitle;
};

// One quoted record per call, ended by CR LF: title and version, date and
// time, the source (a module name directly before the procedure, an object's
// class name and a "."), the context in brackets and the error part.
TEST_F(ErrorLogTest, EachCallAppendsOneQuotedRecordInTheLogFormat)
{
    const QObject object;
    const stock::dlgLogged named;
    struct Case {
        const char* what;
        std::function<void()> write;
        QString tail;
    } const cases[] = {
        {"a trace line", [] { WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), QStringLiteral("开始连接 ConnectDBMng")); },
         QStringLiteral(" mdlSystemShowWzdFile(开始连接 ConnectDBMng) Err(0): : ")},
        {"an object source with an error number and quotes in the text",
         [&object] { WriteErrLog(&object, QStringLiteral("Form_Load"), {}, QStringLiteral("说 \"不\""), 70); },
         QStringLiteral(" QObject.Form_Load() Err(70):说 \"不\"")},
        {"a window of a namespace, by its name alone",
         [&named] { WriteErrLog(&named, QStringLiteral("ProcSave"), QStringLiteral("41")); },
         QStringLiteral(" dlgLogged.ProcSave(41) Err(0): : ")},
    };
    for (const Case& c : cases)
        c.write();
    const QList<QByteArray> lines = records();
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(cases)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QByteArray& line = lines.at(i);
        ASSERT_TRUE(line.endsWith("\"\r"));
        ASSERT_TRUE(line.startsWith("\"Quellardedidur.Ver:2.7.1 "));
        const QString text = QString::fromUtf8(line.mid(1, line.size() - 3));
        EXPECT_TRUE(text.endsWith(cases[i].tail)) << text.toStdString();
        // A date and a time stand between the version and the source.
        const QString middle = text.mid(QStringLiteral("Quellardedidur.Ver:2.7.1 ").size());
        EXPECT_TRUE(middle.chopped(cases[i].tail.size()).contains(QRegularExpression(QStringLiteral("\\d.* \\d"))))
            << middle.toStdString();
    }
}

// Without the Log folder the record is lost and the caller goes on.
TEST_F(ErrorLogTest, AMissingLogFolderLosesTheRecordQuietly)
{
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("Log"))).removeRecursively());
    WriteErrLog(QStringLiteral("mdlFile"), QStringLiteral("CreateFilePathEx"), QStringLiteral("/x"), QStringLiteral("失败"));
    EXPECT_FALSE(QFile::exists(ErrLogPath()));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Log"))).exists());
}

}  // namespace

#include "ErrorLogTest.moc"
