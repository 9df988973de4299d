#include "platform/sheet/MdbRead.h"

#include "platform/sheet/MdbFrames.h"

#include <sys/resource.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>

#include <algorithm>

namespace sheet {

namespace {

MdbReader& reader()
{
    static MdbReader current;
    return current;
}

// shop-mdbread beside the program, or in the bin/ folder beside it (the
// tests and benchmarks run from folders next to the program's).
QString readerProgram()
{
    if (!reader().program.isEmpty())
        return reader().program;
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& path : {here.filePath(QStringLiteral("shop-mdbread")),
                                here.filePath(QStringLiteral("../bin/shop-mdbread"))})
        if (QFileInfo(path).isExecutable())
            return path;
    return {};
}

quint32 count32(const QByteArray& b, qsizetype at)
{
    const auto* d = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint32(d[0]) | quint32(d[1]) << 8 | quint32(d[2]) << 16 | quint32(d[3]) << 24;
}

// The rows a reader writes, taken as they come and held to the readers' limits.
class Frames {
public:
    enum class State { More, End, Bad, TooLarge };

    // Takes every whole row in the buffer.
    State Take(QByteArray& buffer, Rows& rows)
    {
        qsizetype at = 0;
        State state = State::More;
        while (state == State::More) {
            const qsizetype start = at;
            state = row(buffer, at, rows);
            if (state == State::More && at == start)
                break;  // an unfinished row: wait for the rest
        }
        buffer.remove(0, at);
        // An unfinished row larger than any row may be is no row.
        if (state == State::More && buffer.size() > kMaxRowBytes)
            return State::TooLarge;
        return state;
    }

private:
    static constexpr qsizetype kMaxRowBytes = 64LL * 1024 * 1024;

    // One row from `at`; `at` moves past it only when it is whole.
    State row(const QByteArray& b, qsizetype& at, Rows& rows)
    {
        if (b.size() - at < 4)
            return State::More;
        const quint32 count = count32(b, at);
        if (count == mdbframes::kEndOfRows) {
            at += 4;
            return State::End;
        }
        if (count > static_cast<quint32>(kMaxCols))
            return State::Bad;
        qsizetype p = at + 4;
        QStringList cells;
        cells.reserve(static_cast<qsizetype>(count));
        qint64 chars = 0;
        for (quint32 i = 0; i < count; ++i) {
            if (b.size() - p < 4)
                return State::More;
            const quint32 length = count32(b, p);
            if (length > static_cast<quint32>(kMaxCellChars) * 4)
                return State::Bad;
            if (b.size() - p - 4 < static_cast<qsizetype>(length))
                return State::More;
            cells << QString::fromUtf8(b.constData() + p + 4, length).left(kMaxCellChars);
            chars += cells.last().size();
            p += 4 + length;
        }
        mCells += count;
        mChars += chars;
        if (rows.size() >= kMaxRows || mCells > kMaxCells || mChars > kMaxTextChars)
            return State::TooLarge;
        rows << cells;
        at = p;
        return State::More;
    }

    qint64 mCells = 0;
    qint64 mChars = 0;
};

// How long the reading waits for the reader before it asks its caller again.
constexpr int kSliceMs = 100;

// Runs the reader with its limits and takes its rows; false (error set) when
// it is missing, fails, is ended at a limit, is stopped by the caller or
// hands over more than a reader may.
bool runReader(const QStringList& arguments, const QString& table, Rows& rows, QString& error, MdbReading& reading)
{
    rows.clear();
    const QString program = readerProgram();
    if (program.isEmpty()) {
        error = QStringLiteral("找不到读取Access文件的程序shop-mdbread，无法读取！");
        return false;
    }
    const MdbReader limits = reader();
    if (reading.Cancelled()) {
        error = MdbCancelledText();
        return false;
    }
    if (reading.RemainingMs() <= 0) {
        reading.SetTimedOut();
        error = MdbTimeOutText();
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([limits] {
        // In the child, before the reader starts: only system calls here.
        const rlim_t memory = static_cast<rlim_t>(limits.memoryBytes);
        const rlimit as{memory, memory};
        setrlimit(RLIMIT_AS, &as);
        const rlimit cpu{static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds) + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
    });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(30'000)) {
        error = QStringLiteral("找不到读取Access文件的程序shop-mdbread，无法读取！");
        return false;
    }
    QByteArray buffer;
    Frames frames;
    Frames::State state = Frames::State::More;
    QElapsedTimer quiet, asked;
    quiet.start();
    asked.start();
    bool stopped = false;
    while (state == Frames::State::More) {
        if (asked.elapsed() >= kSliceMs) {
            asked.restart();
            if (!reading.GoOn(table, rows.size()))
                break;
        }
        if (reading.RemainingMs() <= 0 || quiet.elapsed() >= limits.quietMs) {
            stopped = true;
            break;
        }
        if (process.bytesAvailable() == 0) {
            if (process.state() == QProcess::NotRunning)
                break;
            if (!process.waitForReadyRead(kSliceMs) || process.bytesAvailable() == 0)
                continue;  // the time and the caller are asked at the top; what it wrote last is taken
        }
        quiet.restart();
        buffer += process.readAllStandardOutput();
        state = frames.Take(buffer, rows);
    }
    // Its end may have been seen already, while the caller's progress ran
    // the events: waiting for it then says nothing.
    const bool ended = state == Frames::State::End
                       && (process.state() == QProcess::NotRunning || process.waitForFinished(5'000))
                       && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ended) {
        process.kill();
        process.waitForFinished(5'000);
        rows.clear();
        if (stopped)
            reading.SetTimedOut();
        error = reading.Cancelled()                  ? MdbCancelledText()
                : state == Frames::State::TooLarge ? TooLargeText()
                : stopped                          ? MdbTimeOutText()
                                                   : BadFileText();
        return false;
    }
    return true;
}

}  // namespace

MdbReading::MdbReading(Progress progress)
    : mDeadline(reader().waitMs), mProgress(std::move(progress))
{
}

bool MdbReading::GoOn(const QString& table, qint64 rows)
{
    if (!mCancelled && mProgress && !mProgress(table, rows))
        mCancelled = true;
    return !mCancelled;
}

QString MdbTimeOutText()
{
    return QStringLiteral("读取文件超时，文件可能已损坏，无法读取！");
}

QString MdbCancelledText()
{
    return QStringLiteral("已取消读取文件。");
}

MdbReader CurrentMdbReader()
{
    return reader();
}

void SetMdbReader(const MdbReader& r)
{
    reader() = r;
}

bool LooksLikeMdb(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 4096 || f.size() % 2048 != 0)
        return false;
    const QByteArray head = f.read(32);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

bool MdbTableNames(const QString& path, QStringList& names, QString& error, MdbReading* reading)
{
    names.clear();
    if (!LooksLikeMdb(path)) {
        error = BadFileText();
        return false;
    }
    MdbReading own;
    Rows rows;
    if (!runReader({QStringLiteral("tables"), QFileInfo(path).absoluteFilePath()}, QString(), rows, error,
                   reading ? *reading : own))
        return false;
    for (const QStringList& row : rows)
        names << row.value(0);
    return true;
}

bool MdbReadTable(const QString& path, const QString& table, Rows& rows, QString& error, MdbReading* reading)
{
    rows.clear();
    if (!LooksLikeMdb(path)) {
        error = BadFileText();
        return false;
    }
    MdbReading own;
    if (!runReader({QStringLiteral("table"), QFileInfo(path).absoluteFilePath(), table}, table, rows, error,
                   reading ? *reading : own))
        return false;
    if (rows.isEmpty()) {
        error = BadFileText();
        return false;
    }
    return true;
}

}  // namespace sheet
