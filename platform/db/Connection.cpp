#include "platform/db/Connection.h"

#include "platform/db/ClientName.h"
#include "platform/db/CoarseClock.h"
#include "platform/db/Dialect.h"
#include "platform/db/DriverThread.h"
#include "platform/db/FileRows.h"
#include "platform/db/FileWait.h"
#include "platform/db/ReadOnlyRules.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"
#include "platform/db/Statements.h"
#include "platform/db/StatementWatch.h"
#include "platform/db/TextRun.h"
#include "platform/db/WriterTurn.h"
#include "platform/text/DateText.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <atomic>
#include <utility>
#include <vector>
#include <set>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <poll.h>
#include <sys/stat.h>

namespace db {

namespace {

// Appends the next rows of `q` to `rows`, at most `limit` of them when it is
// positive; false once the rows have ended.
bool readRows(QSqlQuery& q, RowStore& rows, int limit = 0)
{
    for (int r = 0; limit <= 0 || r < limit; ++r) {
        if (!q.next())
            return false;
        for (int i = 0; i < rows.columns(); ++i)
            rows.append(q.value(i));
    }
    return true;
}

QAtomicInt gConnectionCounter;
// Server: the search path. The server looks names up in its own catalogue
// first when the path does not name it, then in the set's schema, where
// the program's tables are made.
constexpr const char* kSearchPath = "public";
// File: the most of the file read through a map of it.
constexpr qint64 kFileMapBytes = qint64(1) << 30;
// File: a read's bounds. A value (and a row) the statement makes holds at
// most gReadValueBytes (a picture of a record is at most half of it); the
// rows a read keeps hold at most gReadRowBytes of values; the read is
// looked at every kReadSteps steps of the machine, each of which handles a
// value at most, so that its limit and the person's word end it in time.
std::atomic<int> gReadValueBytes{32 << 20};
std::atomic<qint64> gReadRowBytes{qint64(512) << 20};
constexpr int kReadSteps = 20;
// File: how long a statement waits for another program's lock.
std::atomic<int> gFileBusyWaitMs{5000};
// Server: how long a read and any other statement may run.
std::atomic<int> gReadLimitMs{300 * 1000};
std::atomic<int> gWriteLimitMs{600 * 1000};

Connection::StatementHook& statementHook()
{
    thread_local Connection::StatementHook hook;
    return hook;
}

void sent(const QString& sql)
{
    if (statementHook())
        statementHook()(sql);
}

Connection::FailureHook& failureHook()
{
    thread_local Connection::FailureHook hook;
    return hook;
}

// The connection whose RunTogether work runs on this thread.
thread_local const Connection* tTogether = nullptr;

// Every connection alive, so that those still open when the application
// object goes are closed while Qt's database drivers are still there.
struct LiveConnections {
    std::mutex lock;
    std::set<Connection*> all;
};

LiveConnections& liveConnections()
{
    // Never destroyed: connections held by globals go after every static.
    static auto* live = new LiveConnections;
    return *live;
}

void closeLiveConnections()
{
    std::set<Connection*> open;
    {
        std::lock_guard guard(liveConnections().lock);
        open = liveConnections().all;
    }
    for (Connection* c : open)
        c->Close();
}

bool isUniqueViolation(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("23505") || code == QLatin1String("2067") || code == QLatin1String("1555")
        || e.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
}

bool changesSchema(const QString& sql)
{
    QStringView head(sql);
    while (!head.isEmpty() && head.front().isSpace())
        head = head.mid(1);
    return head.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive)
        || head.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive);
}

// The libpq connection under a server connection's driver; null for a file
// or when the driver does not give it.
PGconn* pgHandle(const db::Connection& conn, const QSqlDatabase& db)
{
    if (!conn.isServer() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// Whether the server's transaction was left failed by the last text sent
// (a text whose statements were all answered).
bool leftFailed(PGconn* pg)
{
    return pg && PQtransactionStatus(pg) == PQTRANS_INERROR;
}

// A plain read, which changes no data.
bool isRead(const QString& sql)
{
    QStringView head(sql);
    while (!head.isEmpty() && head.front().isSpace())
        head = head.mid(1);
    return head.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

// Statements that cannot run inside a transaction, or that need not.
bool runsAlone(const QString& sql)
{
    QStringView head(sql);
    while (!head.isEmpty() && head.front().isSpace())
        head = head.mid(1);
    for (const char* word : {"VACUUM", "PRAGMA", "BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE",
                             "ATTACH", "DETACH"})
        if (head.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// A statement that may be sent again at will: a setting of the session, or
// the planner's statistics taken.
bool repeatable(const QString& sql)
{
    const QString head = sql.simplified().left(8).toUpper();
    return head.startsWith(QLatin1String("SET ")) || head.startsWith(QLatin1String("RESET "))
        || head.startsWith(QLatin1String("ANALYZE"));
}

// Server statements that cannot run inside a transaction block.
bool runsOutsideTransactions(const QString& sql)
{
    const QString head = sql.simplified().left(40).toUpper();
    for (const char* start : {"CREATE DATABASE", "DROP DATABASE", "ALTER DATABASE", "ALTER SYSTEM", "CREATE TABLESPACE",
                              "DROP TABLESPACE", "REINDEX", "CLUSTER", "CREATE INDEX CONCURRENTLY",
                              "CREATE UNIQUE INDEX CONCURRENTLY", "DROP INDEX CONCURRENTLY", "CHECKPOINT"})
        if (head.startsWith(QLatin1String(start)))
            return true;
    return false;
}

// A failure that means the server connection is gone, not that the statement was wrong.
bool isLostConnection(const QSqlError& e)
{
    if (e.type() == QSqlError::ConnectionError)
        return true;
    const QString code = e.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
        || code == QLatin1String("57P03"))
        return true;
    const QString text = e.text();
    for (const char* lost : {"server closed the connection", "terminating connection", "no connection to the server",
                             "could not receive data", "could not send data", "SSL connection has been closed"})
        if (text.contains(QLatin1String(lost), Qt::CaseInsensitive))
            return true;
    return false;
}

// A lost connection where the statement cannot have run: the server ended
// the session instead of running it, or the client sent nothing.
bool notTaken(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    const QString text = e.text();
    return code == QLatin1String("57P01") || code == QLatin1String("57P02") || code == QLatin1String("57P03")
        || text.contains(QLatin1String("FATAL:  terminating connection"))
        || text.contains(QLatin1String("FATAL:  the database system is"))
        || text.contains(QLatin1String("no connection to the server"), Qt::CaseInsensitive);
}

// A file database that another connection keeps locked past the wait.
bool isBusy(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6")
        || e.databaseText().contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant v = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// The file's header field that carries a restore's mark: the user version,
// which nothing else sets.
constexpr qint64 kRestoreMarkOffset = 60;

sqlite3_file* openFileOf(sqlite3* h)
{
    sqlite3_file* f = nullptr;
    if (!h || sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return nullptr;
    return f;
}

Connection::ReplacedHook& replacedHook()
{
    thread_local Connection::ReplacedHook hook;
    return hook;
}

// Set at log-in on the program's thread, read by connections opened on any.
struct ClientNameStore {
    std::mutex lock;
    QString name;
};

ClientNameStore& clientNameStore()
{
    static auto* store = new ClientNameStore;
    return *store;
}

QString clientName()
{
    ClientNameStore& s = clientNameStore();
    std::lock_guard guard(s.lock);
    return s.name;
}

// A value of the connect text, in quotes. The driver makes every ';' of the
// options a space: a value holds none (db/ClientName.h).
QString connectValue(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

QVariant toStored(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(datetext::DateTime(v.toDateTime()));
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(datetext::Date(v.toDate()));
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    default:
        return v;
    }
}

bool CopyDatabaseFile(const QString& from, const QString& to, QString& error)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(QFile::encodeName(to).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            const int stepped = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = stepped == SQLITE_DONE ? finished : stepped;
        }
    }
    // The copied header may still say write-ahead.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(target, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(target);
    sqlite3_close(source);
    if (rc != SQLITE_OK) {
        QFile::remove(to);
        QFile::remove(to + QStringLiteral("-journal"));
    }
    return rc == SQLITE_OK;
}

void SplitServer(const QString& server, QString& host, int& port)
{
    host = server.trimmed();
    port = 5432;
    const qsizetype sep = std::max(host.lastIndexOf(QLatin1Char(':')), host.lastIndexOf(QLatin1Char(',')));
    if (sep > 0) {
        bool ok = false;
        const int p = host.mid(sep + 1).toInt(&ok);
        if (ok) {
            port = p;
            host = host.left(sep);
        }
    }
}

Connection::Connection()
    : mName(QStringLiteral("shopdb_%1").arg(gConnectionCounter.fetchAndAddRelaxed(1)))
{
    static std::once_flag closeAtExit;
    std::call_once(closeAtExit, [] { qAddPostRoutine(closeLiveConnections); });
    std::lock_guard guard(liveConnections().lock);
    liveConnections().all.insert(this);
}

Connection::~Connection()
{
    // Gone inside its own wait, the call would go on in freed memory: a
    // fault of the program, stopped here rather than let it run on.
    if (mAway) {
        qCritical("a database connection was destroyed while its statement waited for the server");
        std::abort();
    }
    {
        std::lock_guard guard(liveConnections().lock);
        liveConnections().all.erase(this);
    }
    Close();
}

void Connection::NoteStatement(const QString& sql)
{
    sent(sql);
}

void Connection::SetStatementHook(StatementHook hook)
{
    statementHook() = std::move(hook);
}

void Connection::SetFailureHook(FailureHook hook)
{
    failureHook() = std::move(hook);
}

void Connection::SetReplacedHook(ReplacedHook hook)
{
    replacedHook() = std::move(hook);
}

QString Connection::UnreachableText()
{
    return QStringLiteral("无法连接到数据库服务器，请确定数据库服务器已经开启以及网络连接正常！");
}

QString Connection::ReplacedText()
{
    return QStringLiteral("帐套数据库已经被恢复（替换），本机的连接已经断开，没有保存到恢复后的帐套中，请重新登录！");
}

QString Connection::UncertainText()
{
    return QStringLiteral("与数据库服务器的连接在执行时断开了，不能确定这次修改是否已经保存，请查看后再操作！");
}

QString Connection::ServerRefusalWords(const QString& error)
{
    const auto has = [&error](const char* text) { return error.contains(QLatin1String(text), Qt::CaseInsensitive); };
    // The server's own list of who may log in from where (its pg_hba.conf)
    // does not admit this login from this machine, whatever its password.
    if (has("pg_hba.conf"))
        return QStringLiteral("数据库服务器不允许本机以这个用户名登录（服务器的 pg_hba.conf 中没有允许本机和这个用户名的设置），"
                              "请联系管理员在服务器上添加！");
    if (has("password authentication failed") || has("no password supplied") || has("authentication failed")
        || (has("role \"") && has("does not exist")))
        return QStringLiteral("数据库服务器拒绝了用户名或者密码，请核对数据库连接设置中的用户名和密码！");
    if (has("the database system is starting up") || has("the database system is in recovery mode")
        || has("the database system is not yet accepting connections"))
        return QStringLiteral("数据库服务器正在启动，请稍后再试！");
    return {};
}

QString Connection::LastFailureWords() const
{
    if (mUncertain)
        return UncertainText();
    if (mReplaced && mLost)
        return ReplacedText();
    if (mBusy)
        return BusyText();
    if (mTimedOut)
        return QStringLiteral("数据库服务器在限定的时间内没有完成这次操作，操作已经中止！");
    if (mCancelled)
        return CancelledText();
    const QString refusal = ServerRefusalWords(mLastError);
    if (mLostInTx)
        return QStringLiteral("与数据库服务器的连接断开了，这次修改没有保存！") + refusal;
    if (mLost)
        return refusal.isEmpty() ? UnreachableText() : refusal;
    return {};
}

QString Connection::FailureMessage(const QString& own) const
{
    if (mUncertain)
        return UncertainText();
    const QString words = LastFailureWords();
    if (words.isEmpty())
        return own;
    const bool ended = own.endsWith(QStringLiteral("！")) || own.endsWith(QLatin1Char('!'));
    return own + (ended ? QString() : QStringLiteral("：")) + words;
}

QString Connection::FailureMessageWithReason(const QString& own) const
{
    if (const QString words = LastFailureWords(); !words.isEmpty())
        return own.isEmpty() && !mUncertain ? words : FailureMessage(own);
    const QString words = LastRefusalWords();
    if (words.isEmpty() || own.isEmpty())
        return own + words;
    const bool ended = own.endsWith(QStringLiteral("！")) || own.endsWith(QLatin1Char('!'));
    return own + (ended ? QString() : QStringLiteral("：")) + words;
}

QString Connection::LastRefusalWords() const
{
    return mRefusal == Refusal::None ? mLastError : RefusalWords(mRefusal);
}

Refusal Connection::refusalOf(const QSqlError& error) const
{
    if (isServer())
        return RefusalOf(error.nativeErrorCode(), true);
    // The driver may give the primary result code only: the file's own
    // extended code of the same failure tells more.
    QString code = error.nativeErrorCode();
    bool ok = false;
    const int primary = code.toInt(&ok);
    if (sqlite3* h = sqliteHandle(mDb); ok && h && primary == (primary & 0xff)) {
        const int extended = sqlite3_extended_errcode(h);
        if ((extended & 0xff) == primary)
            code = QString::number(extended);
    }
    return RefusalOf(code, false);
}

QString Connection::CancelledText()
{
    return QStringLiteral("操作已经取消，数据库服务器没有完成这次操作！");
}

QString Connection::StillWaitingText()
{
    return QStringLiteral("上一个数据库操作还在等待数据库服务器，这个操作没有执行！");
}

bool Connection::inTogether() const
{
    return tTogether == this;
}

bool Connection::Waiting() const
{
    // Work run together sends its statements from the driver thread.
    if (inTogether())
        return false;
    return mAway || (isServer() && DriverThread::Waiting());
}

bool Connection::calledWhileWaiting(const QString& what)
{
    if (!Waiting())
        return false;
    // Work run together uses this object's state on the driver thread: it
    // is left as it is.
    if (mTogetherAway) {
        if (failureHook())
            failureHook()(what, StillWaitingText());
        return true;
    }
    fail(what, StillWaitingText(), false, Refusal::None);
    return true;
}

void Connection::driverCall(const std::function<void()>& work, int limitMs)
{
    if (!isServer()) {
        mBusyCancelled = false;
        work();
        endBusyWait();
        return;
    }
    if (inTogether()) {
        // Already on the driver thread: run here, watched as a call of its
        // own. The person's word stays for the rest of the work.
        StatementWatch* const watch = mWatch.get();
        mCallTime.start();
        mAnswered = false;
        if (watch)
            watch->Start(limitMs);
        work();
        callEnded(watch);
        return;
    }
    if (!mDriver)
        mDriver = std::make_unique<DriverThread>();
    StatementWatch* const watch = mWatch.get();
    mCancelAsked = false;
    mAnswered = false;
    mCallTime.start();
    if (watch)
        watch->Start(limitMs);
    mAway = true;
    // A cancel request sent for this call has come back before the call
    // ends: one that came late would end the next statement instead. A
    // call answered whole gives its connection up rather than wait long.
    mDriver->Run(
        [&] {
            work();
            if (watch)
                watch->Ended(mAnswered);
        },
        [this, watch] {
            mCancelAsked = true;
            if (watch)
                watch->Cancel();
        });
    mAway = false;
    callEnded(watch);
}

void Connection::callEnded(StatementWatch* watch)
{
    const StatementWatch::Outcome outcome = watch ? watch->Done(mAnswered) : StatementWatch::Outcome{};
    mCallLimitPassed = outcome.limitPassed;
    mCallGaveUp = outcome.gaveUp;
    mGaveUp = mGaveUp || outcome.gaveUp;
    // The person's word holds for the rest of the open transaction, even
    // when it came after this statement had ended: it saves nothing.
    if ((mCancelAsked || outcome.gaveUp) && mTxDepth > 0 && !mTxFailed)
        endTransactionCancelled(mCancelAsked);
}

void Connection::RunTogether(const std::function<void()>& work)
{
    if (!isServer() || inTogether() || Waiting() || !IsOpen()) {
        work();
        return;
    }
    if (!mDriver)
        mDriver = std::make_unique<DriverThread>();
    StatementWatch* const watch = mWatch.get();
    // The statements sent there are this thread's for the hooks.
    const StatementHook statements = statementHook();
    const FailureHook failures = failureHook();
    mCancelAsked = false;
    mAway = true;
    mTogetherAway = true;
    mDriver->Run(
        [&] {
            const Connection* const outer = std::exchange(tTogether, this);
            StatementHook ownStatements = std::exchange(statementHook(), statements);
            FailureHook ownFailures = std::exchange(failureHook(), failures);
            work();
            statementHook() = std::move(ownStatements);
            failureHook() = std::move(ownFailures);
            tTogether = outer;
        },
        [this, watch] {
            mCancelAsked = true;
            if (watch)
                watch->Cancel();
        });
    mTogetherAway = false;
    mAway = false;
    // A cancel request sent between two statements has come back too.
    if (watch)
        mGaveUp = watch->Done().gaveUp || mGaveUp;
    if (mCancelAsked && mTxDepth > 0 && !mTxFailed)
        endTransactionCancelled(true);
}

void Connection::endTransactionCancelled(bool cancelled)
{
    mTxFailed = true;
    mTxFailure = cancelled ? CancelledText() : QStringLiteral("数据库服务器在限定的时间内没有完成这次操作，操作已经中止！");
    mTxFailedBusy = false;
    mTxFailedLost = false;
    mTxFailedTimedOut = !cancelled;
    mTxFailedCancelled = cancelled;
}

void Connection::dropGivenUp()
{
    if (!mGaveUp || mTxDepth > 0)
        return;
    mGaveUp = false;
    Close();
}

QString Connection::BusyText()
{
    return QStringLiteral("帐套正在被另一个程序使用，请稍后再试！");
}

QString Connection::FixedSettings()
{
    return QStringLiteral("-c standard_conforming_strings=on -c search_path=%1").arg(QLatin1String(kSearchPath));
}

void Connection::SetClientName(const QString& name)
{
    const QString encoded = EncodeClientName(name);
    ClientNameStore& s = clientNameStore();
    std::lock_guard guard(s.lock);
    s.name = encoded;
}

QString Connection::SourceText() const
{
    if (isServer())
        return QStringLiteral("server=%1;database=%2;user=%3").arg(Server, Database, User);
    return QStringLiteral("file=%1").arg(Server);
}

bool Connection::Open()
{
    if (calledWhileWaiting(QStringLiteral("OPEN")))
        return false;
    Close();
    mHeldClosed = false;
    mLastError.clear();
    mReadLimitMs = gReadLimitMs.load();
    if (isServer()) {
        mDb = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), mName);
        QString host;
        int port = 0;
        SplitServer(Server, host, port);
        mDb.setHostName(host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
        mDb.setPort(port);
        mDb.setDatabaseName(Database.isEmpty() ? QStringLiteral("postgres") : Database);
        mDb.setUserName(User);
        mDb.setPassword(Password);
        // No JIT compiling: the program's statements read at most some hundred
        // thousand rows, which compiling makes slower, not faster. The server
        // ends a statement past the limit of a write (a read's shorter one is
        // watched here), and a peer that is gone is noticed by the socket's
        // keep-alive. Texts and names are read as the program reads them
        // (FixedSettings).
        // The session's settings travel with the connect, not in statements
        // after it; the driver's notices below a warning are not wanted.
        mWriteLimitMs = gWriteLimitMs.load();
        mClientName = clientName();
        QString options = QStringLiteral("connect_timeout=10;keepalives=1;keepalives_idle=30;"
                                         "keepalives_interval=10;keepalives_count=3;tcp_user_timeout=60000;"
                                         "options='-c jit=off -c statement_timeout=%1 %2 -c client_min_messages=warning'")
                              .arg(mWriteLimitMs)
                              .arg(FixedSettings());
        if (!mClientName.isEmpty())
            options += QStringLiteral(";application_name=") + connectValue(mClientName);
        mDb.setConnectOptions(options);
    } else {
        // Opened, never made: a file removed meanwhile (its set deleted) does
        // not come back as an empty database.
        mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mName);
        mDb.setDatabaseName(QStringLiteral("file://")
                            + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(Server).absoluteFilePath(), "/"))
                            + QStringLiteral("?mode=rw"));
        mBusyWaitMs = gFileBusyWaitMs.load();
        mDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(mBusyWaitMs));
    }
    // Server: the connect waits as a statement does, on the driver thread;
    // 取消 ends the wait once the connect has ended, at most at its timeout.
    bool opened = false;
    mGaveUp = false;
    driverCall([&] { opened = mDb.open(); });
    const bool cancelled = isServer() && mCancelAsked;
    if (!opened || cancelled) {
        mLastError = cancelled ? CancelledText()
                   : !isServer() && !QFileInfo::exists(Server) ? QStringLiteral("file not found: %1").arg(Server)
                                                               : mDb.lastError().text();
        mCancelled = cancelled;
        mDb.close();
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(mName);
        return false;
    }
    mCancelled = false;
    mReplaced = false;
    mLost = false;
    mUncertain = false;
    mLostInTx = false;
    mBusy = false;
    if (!isServer()) {
        noteFileIdentity();
        // The wait for the write lock looks at it every millisecond, not in
        // ever longer sleeps: the writer with the turn takes it once it is free.
        if (sqlite3* h = sqliteHandle(mDb)) {
            sqlite3_busy_handler(h, &Connection::busyWait, this);
            if (!InstallBoundedPrintf(h)) {
                const QString error = QString::fromUtf8(sqlite3_errmsg(h));
                Close();
                mLastError = error;
                return false;
            }
        }
        // A file of one program is read through a map of it, not copied by a
        // call a page: a long list or report reads the whole ledger. A file
        // several programs write is not: whenever another program changed it,
        // the next transaction drops the whole map and faults every page in
        // again, at a cost that grows with the file.
        if (Shared)
            mTurn = std::make_unique<WriterTurn>(Server);
        else
            Execute(QStringLiteral("PRAGMA mmap_size = %1").arg(kFileMapBytes));
    }
    if (isServer()) {
        const QVariant handle = mDb.driver()->handle();
        // The driver names the type by its structure.
        if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0)
            mWatch = std::make_unique<StatementWatch>(*static_cast<void* const*>(handle.constData()));
        // A connection that is being opened never reconnects.
        const bool reconnecting = std::exchange(mReconnecting, true);
        mIdentity = readIdentity();
        mIdentityOf = identityOf();
        mReconnecting = reconnecting;
    }
    return true;
}

int Connection::ServerPid() const
{
    PGconn* pg = pgHandle(*this, mDb);
    return pg ? PQbackendPID(pg) : 0;
}

bool Connection::ReadyForReuse()
{
    if (!isServer() || !IsOpen() || mHeldClosed || mReplaced || mLost || mLostMet || mTxDepth > 0
        || calledWhileWaiting(QStringLiteral("REUSE")))
        return false;
    if (mWriteLimitMs != gWriteLimitMs.load() || mReadLimitMs != gReadLimitMs.load() || mClientName != clientName())
        return false;
    bool ready = false;
    driverCall([&] {
        PGconn* pg = pgHandle(*this, mDb);
        if (!pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE)
            return;
        pollfd socket{PQsocket(pg), POLLIN, 0};
        ready = ::poll(&socket, 1, 0) == 0;
    });
    forgetTables();
    mStatistics = {};
    return ready;
}

QString Connection::identityOf() const
{
    return Server + QLatin1Char('/') + Database.toLower();
}

QString Connection::readIdentity()
{
    // A restored database is a new one under the old name: its oid differs.
    return Scalar(QStringLiteral("SELECT oid::text FROM pg_database WHERE datname = current_database()")).toString();
}

bool Connection::Reconnect()
{
    if (calledWhileWaiting(QStringLiteral("RECONNECT")))
        return false;
    if (!isServer() || mTxDepth > 0 || mHeldClosed)
        return IsOpen();
    if (mReplaced) {
        mLost = true;
        mLastError = ReplacedText();
        return false;
    }
    const QString before = mIdentity;
    const QString beforeOf = mIdentityOf;
    mReconnecting = true;
    const bool opened = Open();
    mReconnecting = false;
    if (!opened || (mIdentity.isEmpty() && !before.isEmpty())) {
        const QString error = mLastError;
        const bool cancelled = mCancelled;
        Close();
        mIdentity = before;
        mIdentityOf = beforeOf;
        if (failureHook())
            failureHook()(QStringLiteral("CONNECT ") + SourceText(), error);
        mLost = true;
        // Ended at the person's word, it says so, not that the server is unreachable.
        mCancelled = cancelled;
        mLastError = cancelled ? error : UnreachableText() + QStringLiteral(" (") + error + QLatin1Char(')');
        return false;
    }
    // A connection pointed at another database since is simply opened there.
    if (!before.isEmpty() && mIdentity != before && beforeOf == identityOf()) {
        Close();
        mIdentity = before;
        mIdentityOf = beforeOf;
        mReplaced = true;
        mLost = true;
        mLastError = ReplacedText();
        if (failureHook())
            failureHook()(QStringLiteral("CONNECT ") + SourceText(), mLastError);
        if (replacedHook())
            replacedHook()(*this);
        return false;
    }
    return true;
}

bool Connection::mayReconnect() const
{
    return isServer() && mTxDepth == 0 && !mReconnecting && !mHeldClosed && (!mIdentity.isEmpty() || mReplaced);
}

bool Connection::resendAfterLoss(const QString& sql)
{
    if (mLostMet && !mNotTaken && !isRead(sql) && !repeatable(sql) && mayReconnect()) {
        // The server may have run it, and only its reply was lost: a write
        // is not sent twice. The next statement connects again.
        markUncertain();
        return false;
    }
    return retryAfterLoss();
}

bool Connection::retryAfterLoss()
{
    const bool met = mLostMet;
    mLostMet = false;
    return met && mayReconnect() && Reconnect();
}

bool Connection::IsOpen() const
{
    return mDb.isValid() && mDb.isOpen();
}

void Connection::forgetPrepared()
{
    for (const Prepared& p : std::as_const(mPrepared))
        retire(p.query);
    mPrepared.clear();
}

QSqlQuery* Connection::takePrepared(const QString& sql)
{
    return mPrepared.take(sql).query;
}

void Connection::forgetTables()
{
    mKeys.clear();
    mUnique.clear();
    mShapes.clear();
    mKept.clear();
}

void Connection::Close()
{
    if (calledWhileWaiting(QStringLiteral("CLOSE")))
        return;
    forgetTables();
    mStatistics = {};
    mProgress = nullptr;
    mTurn.reset();
    mWatch.reset();
    mTxDepth = 0;
    mTxGaveWay = false;
    mTxFailed = false;
    mHeldLocks.clear();
    mAtCommit.clear();
    // The driver goes first: statements dropped without it free nothing on a
    // session that is gone anyway (a lost one would complain of each).
    if (mDb.isValid()) {
        mDb.close();
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(mName);
    }
    forgetPrepared();
    dropRetired();
}

void Connection::retire(QSqlQuery* q)
{
    // A statement cannot be freed inside a failed server transaction, nor on
    // a lost session: it goes once the transaction has ended.
    if ((mTxDepth == 0 && !mLostMet) || !mDb.isValid())
        driverCall([q] { delete q; });
    else
        mRetired.push_back(q);
}

void Connection::dropRetired()
{
    if (mRetired.empty())
        return;
    driverCall([retired = std::exchange(mRetired, {})] {
        for (QSqlQuery* q : retired)
            delete q;
    });
}

void Connection::fail(const QString& sql, const QSqlError& error)
{
    const bool busy = !isServer() && isBusy(error);
    fail(sql, busy ? BusyText() + QStringLiteral(" (") + error.text() + QLatin1Char(')') : error.text(),
         isUniqueViolation(error), refusalOf(error));
    mWriteRefused = isServer() && error.nativeErrorCode() == QLatin1String("25006");
    mBusy = busy;
    // A connection given up while a cancel went unanswered: the statement
    // ended as asked and is not sent again; the next one opens anew.
    const bool gaveUp = isServer() && mCallGaveUp;
    mLostMet = isServer() && isLostConnection(error) && !gaveUp;
    mNotTaken = mLostMet && notTaken(error);
    mLostInTx = mLostMet && mTxDepth > 0;
    // Ended at the person's word, or at its limit: the watch's for a read,
    // the server's for any other statement.
    const bool ended = isServer() && (error.nativeErrorCode() == QLatin1String("57014") || gaveUp);
    // On a file, the wait for another program's lock ended at the person's word.
    mCancelled = (ended && mCancelAsked) || (busy && std::exchange(mBusyCancelled, false));
    // A report's transaction holds the server to the read limit, the shorter.
    const int shortestLimitMs = mReadLimitMs > 0 && (mWriteLimitMs <= 0 || mReadLimitMs < mWriteLimitMs) ? mReadLimitMs
                                                                                                      : mWriteLimitMs;
    mTimedOut = ended && !mCancelAsked
             && (mCallLimitPassed || (shortestLimitMs > 0 && mCallTime.isValid() && mCallTime.elapsed() >= shortestLimitMs));
    if (mTxDepth > 0 && !mTxFailed && transactionGone(mLostMet || gaveUp))
        endTransaction(error.text());
}

void Connection::markUncertain()
{
    mLost = true;
    mUncertain = true;
    mLostInTx = false;
    mLastError = UncertainText() + QStringLiteral(" (") + mLastError + QLatin1Char(')');
}

void Connection::fail(const QString& sql, const QString& error, bool unique, Refusal kind)
{
    mLastError = error;
    mUniqueViolation = unique;
    mRefusal = kind;
    mWriteRefused = false;
    mLost = false;
    mUncertain = false;
    mLostInTx = false;
    mTimedOut = false;
    mCancelled = false;
    mLostMet = false;
    mNotTaken = false;
    mBusy = false;
    // What fails in a transaction that gave way, its commit too, gave way with it.
    mLastGaveWay = std::exchange(mGivingWay, false) || mTxGaveWay;
    mTxGaveWay = mLastGaveWay && mTxDepth > 0;
    if (failureHook())
        failureHook()(sql, error);
}

bool Connection::transactionGone(bool lost) const
{
    if (isServer())
        // A failure outside a savepoint aborts the whole server transaction.
        return lost || mTxDepth == 1;
    // A file database rolls the whole transaction back on some failures (a
    // full disk, a failed write) and goes on in autocommit.
    sqlite3* h = sqliteHandle(mDb);
    return !h || sqlite3_get_autocommit(h) != 0;
}

void Connection::endTransaction(const QString& why)
{
    mTxFailed = true;
    mTxFailure = why;
    mTxFailedRefusal = mRefusal;
    mTxFailedBusy = mBusy;
    mTxFailedLost = mLostInTx;
    mTxFailedTimedOut = mTimedOut;
    mTxFailedCancelled = mCancelled;
}

bool Connection::refusedInFailedTransaction(const QString& sql)
{
    if (mTxDepth == 0 || !mTxFailed)
        return false;
    const QString failure = mTxFailure;
    fail(sql, QStringLiteral("事务已经因为前面的错误而结束，没有执行：") + failure, false, mTxFailedRefusal);
    // The person is told what ended it.
    mBusy = mTxFailedBusy;
    mLostInTx = mTxFailedLost;
    mTimedOut = mTxFailedTimedOut;
    mCancelled = mTxFailedCancelled;
    return true;
}

void Connection::noteFileIdentity()
{
    struct stat st {};
    if (::stat(QFile::encodeName(Server).constData(), &st) == 0) {
        mFileDevice = static_cast<quint64>(st.st_dev);
        mFileInode = static_cast<quint64>(st.st_ino);
    } else {
        mFileDevice = mFileInode = 0;
    }
    mRestoreMark = restoreMarkOnDisk();
}

quint32 Connection::restoreMarkOnDisk()
{
    // Read through the connection's own file: a descriptor of ours opened and
    // closed on the file would drop the locks SQLite holds on it.
    sqlite3_file* f = openFileOf(sqliteHandle(mDb));
    unsigned char b[4] = {};
    // A file shorter than the header reads as zeros; a failed read changes nothing.
    if (!f)
        return mRestoreMark;
    const int rc = f->pMethods->xRead(f, b, sizeof b, kRestoreMarkOffset);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return mRestoreMark;
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

bool Connection::fileReplacedNow()
{
    if (isServer() || !IsOpen() || mFileInode == 0)
        return false;
    struct stat st {};
    const bool same = ::stat(QFile::encodeName(Server).constData(), &st) == 0
                   && static_cast<quint64>(st.st_dev) == mFileDevice && static_cast<quint64>(st.st_ino) == mFileInode
                   && restoreMarkOnDisk() == mRestoreMark;
    if (same)
        return false;
    // Another program put a file in its place, or restored one into it:
    // nothing more goes into either.
    if (mTxDepth > 0)
        mDb.rollback();
    Close();
    mReplaced = true;
    mLost = true;
    mLastError = ReplacedText();
    if (failureHook())
        failureHook()(QStringLiteral("OPEN ") + SourceText(), mLastError);
    if (replacedHook())
        replacedHook()(*this);
    return true;
}

bool Connection::CheckReplaced()
{
    fileReplacedNow();
    return mReplaced;
}

bool Connection::RestoreFrom(const QString& file)
{
    const QString what = QStringLiteral("RESTORE FROM ") + file;
    if (isServer() || mTxDepth > 0) {
        fail(what, QStringLiteral("only a file database outside a transaction is restored"));
        return false;
    }
    if (!IsOpen() || fileReplacedNow()) {
        failNotOpen(what);
        return false;
    }
    sqlite3* target = sqliteHandle(mDb);
    sqlite3* source = nullptr;
    const auto close = [&source] {
        sqlite3_close(source);
        source = nullptr;
    };
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &source, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        fail(what, source ? QString::fromUtf8(sqlite3_errmsg(source)) : QStringLiteral("out of memory"));
        close();
        return false;
    }
    // In the program's own journal mode before the mark goes in: a file in
    // write-ahead mode would keep its header, and the mark, in a log beside
    // it, and so would the live file after the copy.
    if (sqlite3_exec(source, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(what, QString::fromUtf8(sqlite3_errmsg(source)));
        close();
        return false;
    }
    // A mark other than the one the file carries now.
    quint32 mark = 0;
    while (mark == 0 || mark == restoreMarkOnDisk())
        mark = QRandomGenerator::system()->generate() & 0x7fffffffu;
    if (sqlite3_exec(source, QStringLiteral("PRAGMA user_version = %1").arg(mark).toUtf8().constData(), nullptr,
                     nullptr, nullptr)
        != SQLITE_OK) {
        fail(what, QString::fromUtf8(sqlite3_errmsg(source)));
        close();
        return false;
    }
    forgetPrepared();
    forgetTables();
    mStatistics = {};
    // In turn with the other writers of the file.
    applyBusyWait();
    const auto turn = takeTurn(what);
    if (!turn) {
        close();
        return false;
    }
    sent(what);
    const auto copy = [&] {
        // All pages in one step: one transaction of the target, journaled as any other.
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup)
            return sqlite3_errcode(target);
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        return stepped == SQLITE_DONE ? finished : stepped;
    };
    mBusyCancelled = false;
    int rc = copy();
    if (rc == SQLITE_NOTADB) {
        // A file that holds no database holds no one's transaction either:
        // emptied, it takes the copy as a new database would.
        sqlite3_file* f = openFileOf(target);
        if (f && f->pMethods->xTruncate(f, 0) == SQLITE_OK)
            rc = copy();
    }
    close();
    endBusyWait();
    if (rc != SQLITE_OK) {
        fail(what, QSqlError({}, QString::fromUtf8(sqlite3_errstr(rc)), QSqlError::StatementError,
                             QString::number(rc)));
        return false;
    }
    noteFileIdentity();
    return true;
}

void Connection::SetProgress(std::function<bool()> step)
{
    mProgress = std::move(step);
    installProgress();
}

std::shared_ptr<void> Connection::takeTurn(const QString& what)
{
    if (mTurn && !mTurn->Take(mBusyWaitMs)) {
        fail(what, BusyText(), false, Refusal::None);
        mBusy = true;
        return nullptr;
    }
    // Given up when the holder goes; a connection closed meanwhile has none.
    return std::shared_ptr<void>(this, [this](void*) {
        if (mTurn)
            mTurn->Give();
    });
}

void Connection::SetGivesWay(bool on)
{
    mGivesWay = on;
    installProgress();
}

void Connection::installProgress()
{
    sqlite3* h = isServer() ? nullptr : sqliteHandle(mDb);
    if (h)
        sqlite3_progress_handler(h, (mProgress || mGivesWay) ? mProgressSteps : 0, &Connection::progressStep, this);
}

int Connection::progressStep(void* self)
{
    auto* c = static_cast<Connection*>(self);
    if (c->mGivesWay && c->mTxDepth > 0 && c->mTurn && c->mTurn->OthersWait()) {
        c->mGivingWay = true;
        return 1;
    }
    return c->mProgress && !c->mProgress() ? 1 : 0;
}

int Connection::busyWait(void* self, int count)
{
    auto* c = static_cast<Connection*>(self);
    if (count == 0)
        c->mBusySince.start();
    const qint64 waited = c->mBusySince.elapsed();
    if (waited >= c->mBusyWaitMs || !c->serveBusyWait(waited))
        return 0;
    QThread::usleep(1000);
    return 1;
}

bool Connection::serveBusyWait(qint64 waitedMs)
{
    // Past a moment the wait shows as a statement's does (db/FileWait.h),
    // and 取消 ends it; what runs meanwhile runs nothing on this connection.
    constexpr qint64 kMomentMs = 150;
    constexpr qint64 kServeMs = 15;
    if (waitedMs < kMomentMs || mAway)
        return true;
    if (!mBusyBar) {
        if (!CurrentFileWaitHook())
            return true;
        mBusyBar = CurrentFileWaitHook()(QStringLiteral("帐套正在被另一个程序使用，正在等待……"));
        if (!mBusyBar)
            return true;
        mBusyServedMs = 0;
    }
    if (waitedMs - mBusyServedMs < kServeMs)
        return true;
    mBusyServedMs = waitedMs;
    mAway = true;
    const bool goOn = mBusyBar->Step(waitedMs);
    mAway = false;
    mBusyCancelled = mBusyCancelled || !goOn;
    return goOn;
}

void Connection::endBusyWait()
{
    mBusyBar.reset();
}

QSqlQuery* Connection::prepared(const QString& sql)
{
    if (const auto it = mPrepared.find(sql); it != mPrepared.end()) {
        it->used = ++mPreparedTick;
        return it->query;
    }
    // Full: the statement used longest ago goes, so those a save or a list
    // runs over and over keep their plans.
    if (mPrepared.size() >= kPreparedKept) {
        auto oldest = mPrepared.constBegin();
        for (auto it = mPrepared.constBegin(); it != mPrepared.constEnd(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        const QString gone = oldest.key();
        retire(takePrepared(gone));
    }
    auto* q = new QSqlQuery(mDb);
    q->setForwardOnly(true);
    if (isServer())
        sent(QStringLiteral("PREPARE ") + sql);
    bool ok = false;
    driverCall([&] { ok = q->prepare(sql); });
    if (!ok) {
        const QSqlError e = q->lastError();
        delete q;
        fail(sql, e);
        return nullptr;
    }
    Prepared entry;
    entry.query = q;
    entry.used = ++mPreparedTick;
    mPrepared.insert(sql, entry);
    return q;
}

void Connection::SetStatementLimits(int readMs, int writeMs)
{
    gReadLimitMs = readMs;
    gWriteLimitMs = writeMs;
}

void Connection::SetFileReadBounds(int valueBytes, qint64 rowBytes)
{
    gReadValueBytes = valueBytes;
    gReadRowBytes = rowBytes;
}

QString Connection::ReadTooBigText()
{
    return QStringLiteral("读取的数据超过了限定的大小（一个值 %1 MB，全部 %2 MB），已经中止！")
        .arg(gReadValueBytes.load() >> 20)
        .arg(gReadRowBytes.load() >> 20);
}

int Connection::SetFileBusyWaitMs(int ms)
{
    return gFileBusyWaitMs.exchange(ms);
}

void Connection::applyBusyWait()
{
    // The connection's own busy handler (busyWait) reads it.
    if (!isServer())
        mBusyWaitMs = gFileBusyWaitMs.load();
}

bool Connection::run(QSqlQuery& q, const QString& sql, const QVariantList& params, bool isPrepared,
                     const std::function<void()>& then)
{
    bool ok = false;
    applyBusyWait();
    sent(sql);
    driverCall([&] {
        if (!isPrepared) {
            ok = q.exec(sql);
        } else {
            for (int i = 0; i < params.size(); ++i)
                q.bindValue(i, toStored(params.at(i)));
            ok = q.exec();
        }
        if (ok && then)
            then();
    }, mWatch && isRead(sql) ? mReadLimitMs : 0);
    if (!ok) {
        fail(sql, q.lastError());
        // A statement that failed on the server may leave its plan unusable.
        if (&q == mPrepared.value(sql).query)
            retire(takePrepared(sql));
    }
    return ok;
}

bool Connection::writesOutsideTransaction(const QString& sql)
{
    if (mTxDepth > 0 || isRead(sql) || runsAlone(sql))
        return false;
    if (isServer())
        return !runsOutsideTransactions(sql) && !repeatable(sql);
    if (!IsOpen())
        return false;
    // As the file's own library judges the statement; one it cannot prepare fails as it stands.
    sqlite3* h = sqliteHandle(mDb);
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    const bool prepared = h && sqlite3_prepare_v2(h, text.constData(), static_cast<int>(text.size()), &st, nullptr) == SQLITE_OK;
    const bool writes = prepared && st && !sqlite3_stmt_readonly(st);
    sqlite3_finalize(st);
    return writes;
}

bool Connection::inOwnTransaction(const std::function<bool()>& statement)
{
    for (int attempt = 0;; ++attempt) {
        if (!BeginTrans())
            return false;
        if (statement())
            return CommitTrans();
        // The failure stays what the statement said.
        const QString error = mLastError;
        const bool unique = mUniqueViolation, busy = mBusy, lost = mLost, lostMet = mLostMet, lostInTx = mLostInTx;
        const Refusal kind = mRefusal;
        RollbackTrans();
        mLastError = error;
        mUniqueViolation = unique;
        mRefusal = kind;
        mBusy = busy;
        mLost = lost;
        mLostInTx = lostInTx;
        // A server transaction whose connection broke before its commit took
        // nothing: it runs once more on a new connection.
        if (!isServer() || !lostMet || attempt > 0 || !mayReconnect() || !Reconnect())
            return false;
    }
}

std::unique_ptr<Recordset> Connection::OpenRecordset(const QString& sql, const QVariantList& params, Plan plan)
{
    if (calledWhileWaiting(sql))
        return nullptr;
    if (writesOutsideTransaction(sql)) {
        std::unique_ptr<Recordset> rs;
        if (!inOwnTransaction([&] { return (rs = openRecordsetOnce(sql, params, plan)) != nullptr; }))
            rs.reset();
        return rs;
    }
    auto rs = openRecordsetOnce(sql, params, plan);
    if (!rs && resendAfterLoss(sql))
        rs = openRecordsetOnce(sql, params, plan);
    return rs;
}

QString Connection::WriteRefusedText()
{
    return QStringLiteral("只能读取数据的语句要修改数据或数据库，没有执行");
}


std::unique_ptr<Recordset> Connection::OpenReadOnly(const QString& sql, const QVariantList& params)
{
    if (calledWhileWaiting(sql))
        return nullptr;
    if (mTxDepth > 0) {
        fail(sql, QStringLiteral("a read-only statement runs outside transactions"));
        return nullptr;
    }
    // Prepared here, under the rules of this read.
    if (QSqlQuery* q = takePrepared(sql))
        retire(q);
    if (!isServer())
        return openReadOnlyFile(sql, params);
    if (!BeginTrans())
        return nullptr;
    std::unique_ptr<Recordset> rs;
    if (readOnlyTransaction())
        rs = openRecordsetOnce(sql, params, Plan::Once);
    const QString error = mWriteRefused ? WriteRefusedText() : mLastError;
    const Refusal kind = mWriteRefused ? Refusal::None : mRefusal;
    const bool lost = mLost, lostMet = mLostMet, timedOut = mTimedOut, cancelled = mCancelled;
    RollbackTrans();
    if (!rs) {
        mLastError = error;
        mRefusal = kind;
        mLost = lost;
        mLostMet = lostMet;
        mTimedOut = timedOut;
        mCancelled = cancelled;
    }
    return rs;
}

bool Connection::readOnlyTransaction()
{
    // One round trip: read-only, every statement under the read limit whatever
    // its first word, texts and names read as the program reads them (and
    // those rules in force).
    const QString sql = QStringLiteral("SELECT pg_catalog.set_config('transaction_read_only', 'on', true) AS ro, "
                                       "pg_catalog.set_config('statement_timeout', '%1', true) AS limited, "
                                       "pg_catalog.set_config('standard_conforming_strings', 'on', true) AS texts, "
                                       "pg_catalog.set_config('search_path', '%2', true) AS names")
                            .arg(std::max(mReadLimitMs, 0))
                            .arg(QLatin1String(kSearchPath));
    auto rs = openRecordsetOnce(sql, {}, Plan::Once);
    if (!rs)
        return false;
    if (rs->Text(QStringLiteral("texts")) != QLatin1String("on")
        || rs->Text(QStringLiteral("names")) != QLatin1String(kSearchPath)) {
        fail(sql, QStringLiteral("standard_conforming_strings or search_path stays as the database sets it"));
        return false;
    }
    return true;
}

std::unique_ptr<Recordset> Connection::openReadOnlyFile(const QString& sql, const QVariantList& params)
{
    sqlite3* h = sqliteHandle(mDb);
    if (!h) {
        failNotOpen(sql);
        return nullptr;
    }
    ReadOnlyRefusal refusal;
    sqlite3_set_authorizer(h, &ReadOnlyAuthorizer, &refusal);
    // The statement runs here: it ends at the read limit, and past a moment
    // the thread's wait serves the windows and may end it at the person's word.
    constexpr qint64 kMomentMs = 150;
    constexpr qint64 kServeMs = 15;
    // Looked at every few steps: the coarse clock, which costs the read
    // little; the limit is passed by the fine one.
    const qint64 started = CoarseMs();
    QElapsedTimer ran;
    ran.start();
    qint64 served = 0;
    bool timedOut = false, cancelled = false;
    std::unique_ptr<FileWait> wait;
    const std::function<bool()> before = mProgress;
    mProgress = [&] {
        const qint64 ms = CoarseMs() - started;
        if (mReadLimitMs > 0 && ms >= mReadLimitMs && ran.elapsed() >= mReadLimitMs) {
            timedOut = true;
            return false;
        }
        if (before && !before())
            return false;
        if (ms < kMomentMs || ms - served < kServeMs)
            return true;
        served = ms;
        if (!wait && CurrentFileWaitHook())
            wait = CurrentFileWaitHook()(QString());
        if (!wait)
            return true;
        // Nothing runs on this connection meanwhile.
        mAway = true;
        cancelled = !wait->Step(ms);
        mAway = false;
        return !cancelled;
    };
    const int valueBytes = sqlite3_limit(h, SQLITE_LIMIT_LENGTH, gReadValueBytes.load());
    mProgressSteps = kReadSteps;
    mRowBytes = gReadRowBytes.load();
    installProgress();
    auto rs = openRecordsetOnce(sql, params, Plan::Once);
    mProgress = before;
    mProgressSteps = 10000;
    mRowBytes = -1;
    installProgress();
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, valueBytes);
    wait.reset();
    sqlite3_set_authorizer(h, nullptr, nullptr);
    if (QSqlQuery* q = takePrepared(sql))
        retire(q);
    if (!rs) {
        if (refusal.action != 0) {
            mLastError = ReadOnlyRefusalText(refusal);
            mRefusal = Refusal::None;
        }
        if (mRefusal == Refusal::TooLong) {
            mLastError = ReadTooBigText();
            mRefusal = Refusal::None;
        }
        if (timedOut)
            mLastError = QStringLiteral("interrupted: the statement ran past its limit of %1 ms").arg(mReadLimitMs);
        mTimedOut = timedOut;
        mCancelled = cancelled || mCancelled;
    }
    return rs;
}

void Connection::failNotOpen(const QString& sql)
{
    fail(sql, mReplaced ? ReplacedText() : QStringLiteral("connection is not open"), false,
         mReplaced ? Refusal::None : Refusal::Other);
    mLost = mReplaced;
    // A server connection closed by a loss is opened again on demand.
    mLostMet = isServer() && (!mIdentity.isEmpty() || mReplaced);
    mNotTaken = true;
}

QSqlQuery* Connection::openQuery(const QString& sql, const QVariantList& params, std::optional<QSqlQuery>& local,
                                 Plan plan, const std::function<void(QSqlQuery&)>& then)
{
    if (refusedInFailedTransaction(sql))
        return nullptr;
    dropGivenUp();
    if (!IsOpen() || (mTxDepth == 0 && fileReplacedNow())) {
        failNotOpen(sql);
        return nullptr;
    }
    if (!isRead(sql))
        mKept.clear();
    // A statement with parameters reuses its prepared query; only one without
    // needs a query object of its own.
    QSqlQuery* q;
    const bool keep = !params.isEmpty() || plan == Plan::Kept;
    if (!keep) {
        local.emplace(mDb);
        local->setForwardOnly(true);
        q = &*local;
    } else {
        q = prepared(sql);
        if (!q)
            return nullptr;
    }
    if (!then)
        return run(*q, sql, params, keep) ? q : nullptr;
    return run(*q, sql, params, keep, [&] { then(*q); }) ? q : nullptr;
}

bool Connection::ForEachRow(const QString& sql, const QVariantList& params,
                            const std::function<void(const RowView&)>& row)
{
    if (calledWhileWaiting(sql))
        return false;
    if (isServer())
        return forEachRowAside(sql, params, row);
    std::optional<QSqlQuery> local;
    QSqlQuery* q = openQuery(sql, params, local);
    if (!q && resendAfterLoss(sql))
        q = openQuery(sql, params, local);
    if (!q)
        return false;
    const RowView view(*q);
    while (q->next())
        row(view);
    return readEnded(finishRead(*q), sql);
}

bool Connection::ScanFileRows(const QString& sql, const std::function<bool(sqlite3_stmt*)>& row)
{
    if (calledWhileWaiting(sql))
        return false;
    sqlite3* h = isServer() || !IsOpen() ? nullptr : sqliteHandle(mDb);
    if (!h) {
        failNotOpen(sql);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    mBusyCancelled = false;
    int rc = sqlite3_prepare_v2(h, text.constData(), static_cast<int>(text.size()), &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (!row(st)) {
                rc = SQLITE_DONE;
                break;
            }
        }
    }
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(st);
    endBusyWait();
    if (rc != SQLITE_DONE) {
        fail(sql, QSqlError({}, error, QSqlError::StatementError, QString::number(rc)));
        return false;
    }
    return true;
}

bool Connection::forEachRowAside(const QString& sql, const QVariantList& params,
                                 const std::function<void(const RowView&)>& row)
{
    // The rows come over in batches, the first with the statement's answer:
    // the visitor runs here, the driver there. The read is one statement:
    // its limit runs from its start over every batch, and the person's 取消
    // in any batch (or its limit) is what ends it, whichever batch the
    // server's answer comes in.
    constexpr int kBatchRows = 256;
    RowStore batch(0);
    bool more = true;
    QSqlError error;
    const auto readBatch = [&](QSqlQuery& q) {
        more = readRows(q, batch, kBatchRows);
        if (!more) {
            error = finishRead(q);
            mAnswered = !error.isValid();
        }
    };
    const auto first = [&](QSqlQuery& q) {
        batch = RowStore(q.record().count());
        readBatch(q);
    };
    std::optional<QSqlQuery> local;
    QSqlQuery* q = openQuery(sql, params, local, Plan::Once, first);
    if (!q && resendAfterLoss(sql))
        q = openQuery(sql, params, local, Plan::Once, first);
    if (!q)
        return false;
    const QElapsedTimer began = mCallTime;
    const int limitMs = mWatch && isRead(sql) ? mReadLimitMs : 0;
    bool cancelAsked = mCancelAsked, limitPassed = mCallLimitPassed;
    for (;;) {
        for (int r = 0; r < batch.rows(); ++r)
            row(RowView(batch, r));
        if (!more)
            break;
        batch.clear();
        const int left = limitMs > 0 ? static_cast<int>(std::max<qint64>(1, limitMs - began.elapsed())) : 0;
        driverCall([&] { readBatch(*q); }, left);
        cancelAsked = cancelAsked || mCancelAsked;
        limitPassed = limitPassed || mCallLimitPassed;
    }
    mCancelAsked = cancelAsked;
    mCallLimitPassed = limitPassed;
    mCallTime = began;
    return readEnded(error, sql);
}

QSqlError Connection::finishRead(QSqlQuery& q)
{
    const QSqlError error = q.lastError();
    q.finish();
    return error;
}

bool Connection::readEnded(const QSqlError& error, const QString& sql)
{
    // A read that broke off is a failure, not the end of the rows.
    if (error.isValid()) {
        fail(sql, error);
        return false;
    }
    return true;
}

std::unique_ptr<Recordset> Connection::openRecordsetOnce(const QString& sql, const QVariantList& params, Plan plan)
{
    std::optional<QSqlQuery> local;
    QStringList fields;
    QList<QMetaType> types;
    RowStore rows(0);
    QSqlError error;
    // A server statement prepared before gives its rows' columns as it did
    // then: the server keeps them while it keeps the statement.
    const auto known = isServer() ? mPrepared.constFind(sql) : mPrepared.constEnd();
    const bool shaped = known != mPrepared.constEnd() && known->shaped;
    if (shaped) {
        fields = known->fields;
        types = known->types;
    }
    // The rows are read in the call into the driver that runs the statement.
    QSqlQuery* q = openQuery(sql, params, local, plan, [&](QSqlQuery& run) {
        if (!shaped) {
            const QSqlRecord rec = run.record();
            const int n = rec.count();
            fields.reserve(n);
            types.reserve(n);
            for (int i = 0; i < n; ++i) {
                fields << rec.fieldName(i);
                types << rec.field(i).metaType();
            }
        }
        rows = RowStore(static_cast<int>(fields.size()));
        if (isServer()) {
            readRows(run, rows);
            error = finishRead(run);
            mAnswered = !error.isValid();
        } else {
            error = ReadFileRows(run, rows, mRowBytes);
        }
    });
    if (!q)
        return nullptr;
    if (!readEnded(error, sql))
        return nullptr;
    if (!shaped && isServer()) {
        const auto it = mPrepared.find(sql);
        if (it != mPrepared.end() && it->query == q) {
            it->fields = fields;
            it->types = types;
            it->shaped = true;
        }
    }
    auto rs = std::make_unique<Recordset>(this, sql);
    rs->setData(std::move(fields), std::move(rows));
    rs->setFieldTypes(std::move(types));
    return rs;
}

bool Connection::Execute(const QString& sql, const QVariantList& params)
{
    if (calledWhileWaiting(sql))
        return false;
    if (writesOutsideTransaction(sql))
        return inOwnTransaction([&] { return executeOnce(sql, params); });
    return executeOnce(sql, params) || (resendAfterLoss(sql) && executeOnce(sql, params));
}

bool Connection::executeOnce(const QString& sql, const QVariantList& params)
{
    mRowsAffected = 0;
    mKept.clear();
    if (refusedInFailedTransaction(sql))
        return false;
    dropGivenUp();
    if (!IsOpen() || (mTxDepth == 0 && fileReplacedNow())) {
        failNotOpen(sql);
        return false;
    }
    if (changesSchema(sql)) {
        forgetPrepared();
        forgetTables();
    }
    std::optional<QSqlQuery> local;
    QSqlQuery* q;
    if (params.isEmpty()) {
        local.emplace(mDb);
        q = &*local;
    } else {
        q = prepared(sql);
        if (!q)
            return false;
    }
    return run(*q, sql, params, !params.isEmpty(), [&] {
        mRowsAffected = q->numRowsAffected();
        q->finish();
        mAnswered = true;
    });
}

void Connection::ExecuteIsolatedAtCommit(const QString& sql, const QVariantList& params,
                                         std::function<void(const QString&)> failed)
{
    const auto refused = [&] {
        if (failed)
            failed(mLastError);
    };
    if (!isServer() || mTxDepth == 0 || calledWhileWaiting(sql)) {
        if (!ExecuteIsolated(sql, params))
            refused();
        return;
    }
    if (refusedInFailedTransaction(sql)) {
        refused();
        return;
    }
    QString text = Inlined(*this, sql, params);
    if (text.isEmpty()) {
        fail(sql, QStringLiteral("the placeholders and the values do not match"));
        refused();
        return;
    }
    mAtCommit.push_back({std::move(text), mTxDepth, std::move(failed)});
}

bool Connection::ExecuteIsolated(const QString& sql, const QVariantList& params)
{
    if (calledWhileWaiting(sql))
        return false;
    if (mTxDepth == 0)
        return Execute(sql, params);
    const auto guarded = [&] {
        if (!BeginTrans())
            return false;
        if (Execute(sql, params))
            return CommitTrans();
        const QString error = mLastError;
        const bool unique = mUniqueViolation;
        const Refusal kind = mRefusal;
        RollbackTrans();
        mLastError = error;
        mUniqueViolation = unique;
        mRefusal = kind;
        return false;
    };
    if (!isServer())
        return guarded();
    if (refusedInFailedTransaction(sql))
        return false;
    const QString text = Inlined(*this, sql, params);
    if (text.isEmpty()) {
        fail(sql, QStringLiteral("the placeholders and the values do not match"));
        return false;
    }
    // The savepoint goes with the statement in one text. The driver may
    // report the first statement of a text only: the release goes in the
    // same text when the connection's own state tells afterwards whether the
    // transaction was left failed, else after it (and fails when the
    // statement did). Then the savepoint, if taken, is rolled back and the
    // statement run again on its own, which tells why it fails (or writes
    // it after all).
    const QString savepoint = QStringLiteral("sp%1").arg(mTxDepth);
    ++mTxDepth;
    const bool done = pgHandle(*this, mDb)
                        ? Execute(QStringLiteral("SAVEPOINT ") + savepoint + QStringLiteral("; ") + text
                                  + QStringLiteral("; RELEASE SAVEPOINT ") + savepoint)
                              && !leftFailed(pgHandle(*this, mDb))
                        : Execute(QStringLiteral("SAVEPOINT ") + savepoint + QStringLiteral("; ") + text)
                              && Execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
    if (done) {
        --mTxDepth;
        return true;
    }
    if (!mTxFailed)
        Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint + QStringLiteral("; RELEASE SAVEPOINT ") + savepoint);
    --mTxDepth;
    return !mTxFailed && guarded();
}

QVariant Connection::Scalar(const QString& sql, const QVariantList& params)
{
    auto rs = OpenRecordset(sql, params);
    if (!rs || rs->RecordCount() == 0 || rs->FieldCount() == 0)
        return {};
    return rs->Value(0);
}

std::unique_ptr<Recordset> Connection::NewRows(const QString& table)
{
    const QString sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=2");
    const QString key = table.toLower();
    if (const auto it = mShapes.constFind(key); it != mShapes.constEnd()) {
        auto rs = std::make_unique<Recordset>(this, sql);
        rs->setData(it->fields, RowStore(static_cast<int>(it->fields.size())));
        rs->setFieldTypes(it->types);
        rs->mIndex = it->index;
        rs->mIndexKnown = true;
        rs->mQuoted = it->quoted;
        rs->SetUpdateTable(it->table);
        return rs;
    }
    auto rs = OpenRecordset(sql);
    if (!rs)
        return nullptr;
    Shape shape{rs->FieldNames(), {}, rs->index(), {}, rs->table()};
    for (int i = 0; i < rs->FieldCount(); ++i) {
        shape.types << rs->FieldType(i);
        shape.quoted << rs->quotedName(i);
    }
    mShapes.insert(key, std::move(shape));
    return rs;
}

std::unique_ptr<Recordset> Connection::OpenKept(const QString& sql, const QVariantList& params)
{
    QString key = sql;
    for (const QVariant& v : params)
        key += QChar(0x1f) + QString::fromLatin1(v.metaType().name()) + QChar(0x1e) + v.toString();
    if (const auto it = mKept.constFind(key); it != mKept.constEnd()) {
        auto rs = std::make_unique<Recordset>(this, sql);
        rs->setData(it->fields, it->rows);
        rs->setFieldTypes(it->types);
        rs->mIndex = it->index;
        rs->mIndexKnown = true;
        return rs;
    }
    auto rs = OpenRecordset(sql, params);
    if (!rs)
        return nullptr;
    Kept kept{rs->FieldNames(), {}, rs->mRows, rs->index()};
    for (int i = 0; i < rs->FieldCount(); ++i)
        kept.types << rs->FieldType(i);
    mKept.insert(key, std::move(kept));
    return rs;
}

bool Connection::ClearTable(const QString& table)
{
    if (!sql::IsIdentifier(table)) {
        fail(table, QStringLiteral("invalid table name"));
        return false;
    }
    return Execute(QStringLiteral("DELETE FROM %1").arg(table));
}

namespace {

// Server: a relation of the current schema named `?` in any case that the
// login has a right on, as the standard catalogue views list them, read
// from the system catalogue (the views cost a fresh session several times more).
const QLatin1String kVisibleRelation(
    "c.relnamespace = current_schema()::regnamespace AND lower(c.relname) = lower(?) "
    "AND (pg_has_role(c.relowner, 'USAGE') "
    "OR has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER') "
    "OR has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, REFERENCES'))");

}  // namespace

bool Connection::TableExists(const QString& name)
{
    const QString q = isServer()
        ? QStringLiteral("SELECT count(*) FROM pg_class c WHERE c.relkind IN ('r', 'p') AND ") + kVisibleRelation
        : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)");
    return Scalar(q, {name}).toInt() > 0;
}

bool Connection::ViewExists(const QString& name)
{
    const QString q = isServer()
        ? QStringLiteral("SELECT count(*) FROM pg_class c WHERE c.relkind = 'v' AND ") + kVisibleRelation
        : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND lower(name) = lower(?)");
    return Scalar(q, {name}).toInt() > 0;
}

bool Connection::DatabaseExists(const QString& name)
{
    if (!isServer())
        return QFileInfo::exists(name);
    return Scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE lower(datname) = lower(?)"), {name}).toInt() > 0;
}

QStringList Connection::TableColumns(const QString& table)
{
    QStringList cols;
    if (!sql::IsIdentifier(table) || (!IsOpen() && !isServer()))
        return cols;
    if (calledWhileWaiting(QStringLiteral("COLUMNS ") + table))
        return cols;
    dropGivenUp();
    const auto read = [&] {
        if (!IsOpen())
            return;
        if (isServer()) {
            cols = catalogNames(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass('%1') "
                                               "AND attnum > 0 AND NOT attisdropped ORDER BY attnum")
                                    .arg(table.toLower()));
            return;
        }
        QSqlRecord rec;
        driverCall([&] { rec = mDb.record(table); });
        for (int i = 0; i < rec.count(); ++i)
            cols << rec.fieldName(i);
    };
    read();
    // None from a server connection lost meanwhile: a statement opens it again, as any statement would.
    if (cols.isEmpty() && isServer() && Scalar(QStringLiteral("SELECT 1")).isValid())
        read();
    return cols;
}

QStringList Connection::catalogNames(const QString& sql)
{
    QStringList names;
    driverCall([&] {
        QSqlQuery q(mDb);
        q.setForwardOnly(true);
        if (q.exec(sql))
            while (q.next())
                names << q.value(0).toString();
    });
    return names;
}

QStringList Connection::PrimaryKey(const QString& table)
{
    const QString key = table.toLower();
    auto it = mKeys.constFind(key);
    if (it != mKeys.constEnd())
        return *it;
    QStringList cols;
    if (calledWhileWaiting(QStringLiteral("PRIMARY KEY ") + table))
        return cols;
    dropGivenUp();
    if (IsOpen() && sql::IsIdentifier(table) && isServer()) {
        // In the order of the key.
        cols = catalogNames(QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                           "AND a.attnum = ANY (i.indkey) WHERE i.indrelid = to_regclass('%1') "
                                           "AND i.indisprimary ORDER BY array_position(i.indkey::int2[], a.attnum)")
                               .arg(key));
    } else if (IsOpen() && sql::IsIdentifier(table)) {
        QSqlIndex idx;
        driverCall([&] { idx = mDb.primaryIndex(table); });
        for (int i = 0; i < idx.count(); ++i)
            cols << idx.fieldName(i);
    }
    mKeys.insert(key, cols);
    return cols;
}

QStringList Connection::UniqueColumns(const QString& table)
{
    const QString key = table.toLower();
    auto it = mUnique.constFind(key);
    if (it != mUnique.constEnd())
        return *it;
    QStringList cols;
    if (!IsOpen() || !sql::IsIdentifier(table))
        return cols;
    if (isServer()) {
        // Plain column indexes only: one of an expression (lower(Code)) or a
        // condition does not make the column's values unique.
        auto rs = OpenRecordset(
            QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
                           "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[0] "
                           "WHERE c.relname = ? AND pg_table_is_visible(c.oid) AND i.indisunique "
                           "AND i.indnatts = 1 AND i.indexprs IS NULL AND i.indpred IS NULL"),
            {key});
        if (!rs)
            return cols;
        for (; !rs->Eof(); rs->MoveNext())
            cols << rs->Text(0).toLower();
    } else {
        auto indexes = OpenRecordset(QStringLiteral("PRAGMA index_list(") + table + QLatin1Char(')'));
        if (!indexes)
            return cols;
        for (; !indexes->Eof(); indexes->MoveNext()) {
            if (indexes->Int(QStringLiteral("unique")) != 1 || indexes->Int(QStringLiteral("partial")) != 0)
                continue;
            const QString index = indexes->Text(QStringLiteral("name"));
            auto parts = OpenRecordset(QStringLiteral("SELECT name FROM pragma_index_info(?)"), {index});
            if (parts && parts->RecordCount() == 1 && !parts->Value(0).isNull())
                cols << parts->Text(0).toLower();
        }
        // An INTEGER PRIMARY KEY is the row id, listed by no index.
        const QStringList key = PrimaryKey(table);
        if (key.size() == 1 && !cols.contains(key.first().toLower()))
            cols << key.first().toLower();
    }
    mUnique.insert(key, cols);
    return cols;
}

bool Connection::beginOnce()
{
    dropGivenUp();
    if (!IsOpen() || fileReplacedNow()) {
        failNotOpen(QStringLiteral("BEGIN"));
        return false;
    }
    mTxFailed = false;
    mHeldLocks.clear();
    mAtCommit.clear();
    if (isServer()) {
        sent(QStringLiteral("BEGIN"));
        bool begun = false;
        driverCall([&] { begun = mDb.transaction(); });
        if (!begun) {
            fail(QStringLiteral("BEGIN"), mDb.lastError());
            return false;
        }
        return true;
    }
    // The write lock at once, so that a second writer waits for it (the busy
    // timeout) instead of failing when it first writes; in turn with the
    // other writers of the file.
    const QString begin = QStringLiteral("BEGIN IMMEDIATE");
    applyBusyWait();
    const auto turn = takeTurn(begin);
    if (!turn)
        return false;
    sent(begin);
    {
        QSqlQuery q(mDb);
        if (!q.exec(begin)) {
            fail(begin, q.lastError());
            return false;
        }
    }
    // Looked at again under the lock: a file put in the place of this one
    // while it waited would take nothing of this transaction, and its
    // journal would lie beside the new file. Closing ends the transaction.
    if (fileReplacedNow()) {
        failNotOpen(begin);
        return false;
    }
    return true;
}

void Connection::NoteLocks(const QStringList& names)
{
    if (mTxDepth == 0)
        return;
    for (const QString& name : names)
        if (!mHeldLocks.contains(name))
            mHeldLocks.insert(name, mTxDepth);
}

bool Connection::BeginTrans()
{
    if (calledWhileWaiting(QStringLiteral("BEGIN")))
        return false;
    if (mTxDepth == 0) {
        mTxGaveWay = false;
        if (!beginOnce() && !(retryAfterLoss() && beginOnce()))
            return false;
    } else if (refusedInFailedTransaction(QStringLiteral("SAVEPOINT"))
               || !Execute(QStringLiteral("SAVEPOINT sp%1").arg(mTxDepth))) {
        return false;
    }
    ++mTxDepth;
    return true;
}

bool Connection::CommitTrans()
{
    if (calledWhileWaiting(QStringLiteral("COMMIT")) || mTxDepth <= 0)
        return false;
    if (mTxDepth > 1) {
        const QString release = QStringLiteral("RELEASE SAVEPOINT sp%1").arg(mTxDepth - 1);
        const bool ok = !refusedInFailedTransaction(release) && Execute(release);
        // A savepoint that cannot be released means the transaction is gone.
        if (!ok && !mTxFailed)
            endTransaction(mLastError);
        // Its locks and rows now belong to the level around it.
        for (auto it = mHeldLocks.begin(); it != mHeldLocks.end(); ++it)
            it.value() = std::min(it.value(), mTxDepth - 1);
        for (AtCommit& row : mAtCommit)
            row.level = std::min(row.level, mTxDepth - 1);
        --mTxDepth;
        return ok;
    }
    // 取消 pressed while work run together went on ends it before its commit.
    if (inTogether() && mCancelAsked && !mTxFailed)
        endTransactionCancelled(true);
    if (refusedInFailedTransaction(QStringLiteral("COMMIT"))) {
        endFailedTransaction();
        return false;
    }
    // Nothing goes into a file that another program has put aside meanwhile.
    if (fileReplacedNow()) {
        failNotOpen(QStringLiteral("COMMIT"));
        return false;
    }
    mTxDepth = 0;
    mHeldLocks.clear();
    std::vector<AtCommit> rows = std::exchange(mAtCommit, {});
    bool ok = false;
    if (rows.empty()) {
        sent(QStringLiteral("COMMIT"));
        driverCall([&] { ok = mDb.commit(); });
        if (!ok)
            commitFailed(mDb.lastError());
    } else {
        ok = commitWithRows(rows);
    }
    dropRetired();
    return ok;
}

void Connection::commitFailed(const QSqlError& error)
{
    fail(QStringLiteral("COMMIT"), error);
    // The server may have kept it and only its answer was lost (or its
    // connection was given up while it ran); one that ended the session
    // instead kept nothing.
    if ((mLostMet && !mNotTaken) || mCallGaveUp)
        markUncertain();
    else if (mLostMet)
        mLostInTx = true;
    driverCall([this] { mDb.rollback(); });
}

bool Connection::commitWithRows(std::vector<AtCommit>& rows)
{
    // Each row in a savepoint of its own, then the commit, in one text. A
    // row refused there is rolled back to its savepoint, told to its
    // writer, and the rest sent again; any other failure is the commit's.
    const QString savepoint = QStringLiteral("SAVEPOINT sp1; ");
    const QString release = QStringLiteral("; RELEASE SAVEPOINT sp1; ");
    const QString undo = QStringLiteral("ROLLBACK TO SAVEPOINT sp1; RELEASE SAVEPOINT sp1; ");
    const int undoStatements = 2;
    QString before;
    size_t next = 0;
    for (;;) {
        QString text = before;
        for (size_t i = next; i < rows.size(); ++i)
            text += savepoint + rows[i].text + release;
        text += QStringLiteral("COMMIT");
        sent(text);
        TextRun run;
        PGconn* const pg = pgHandle(*this, mDb);
        if (pg)
            driverCall([&] { run = RunText(pg, text.toUtf8()); });
        else
            run = {0, {}, true, QSqlError(QStringLiteral("QPSQL: Unable to commit transaction"),
                                          QStringLiteral("no connection to the server"), QSqlError::ConnectionError)};
        if (!run.failed) {
            if (run.lastCommand == "COMMIT")
                return true;
            // The server ended the transaction instead of keeping it.
            commitFailed(QSqlError(QStringLiteral("QPSQL: Unable to commit transaction"),
                                   QStringLiteral("the server rolled the transaction back"), QSqlError::TransactionError));
            return false;
        }
        // The statement that failed, after the rollback to a refused row's savepoint.
        const int at = run.ran - (before.isEmpty() ? 0 : undoStatements);
        const size_t row = next + static_cast<size_t>(std::max(at, 0) / 3);
        const bool rowRefused = at >= 0 && at % 3 == 1 && row < rows.size() && !isLostConnection(run.error)
                             && run.error.nativeErrorCode() != QLatin1String("57014") && !mCallGaveUp;
        if (!rowRefused) {
            commitFailed(run.error);
            return false;
        }
        if (rows[row].failed)
            rows[row].failed(run.error.text());
        next = row + 1;
        before = undo;
    }
}

void Connection::endFailedTransaction()
{
    mTxDepth = 0;
    mTxGaveWay = false;
    mHeldLocks.clear();
    mAtCommit.clear();
    mTxFailed = false;
    mTxFailure.clear();
    sent(QStringLiteral("ROLLBACK"));
    // A file database may have ended it already; the rollback then only says so.
    if (IsOpen())
        driverCall([this] { mDb.rollback(); });
    dropRetired();
}

bool Connection::RollbackTrans()
{
    if (calledWhileWaiting(QStringLiteral("ROLLBACK")) || mTxDepth <= 0)
        return false;
    mKept.clear();
    if (mTxDepth > 1) {
        bool ok = false;
        if (!mTxFailed) {
            ok = Execute(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(mTxDepth - 1));
            // A savepoint that is gone means the transaction is gone.
            if (!ok && !mTxFailed)
                endTransaction(mLastError);
        }
        // The savepoint's locks and rows went with it.
        mHeldLocks.removeIf([this](const auto& it) { return it.value() >= mTxDepth; });
        std::erase_if(mAtCommit, [this](const AtCommit& row) { return row.level >= mTxDepth; });
        --mTxDepth;
        return ok;
    }
    if (mTxFailed) {
        endFailedTransaction();
        return true;
    }
    mTxDepth = 0;
    mTxGaveWay = false;
    mHeldLocks.clear();
    mAtCommit.clear();
    sent(QStringLiteral("ROLLBACK"));
    bool ok = false;
    driverCall([&] { ok = mDb.rollback(); });
    dropRetired();
    return ok;
}

}  // namespace db
