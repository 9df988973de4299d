#pragma once
// A connection to an embedded database file (SQLite) or a database server
// (PostgreSQL), handing out record sets. Every value from a person or a file
// is passed as a bound parameter; SQL text is trusted.

#include "platform/db/Refusal.h"
#include "platform/db/RowStore.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;

namespace db {

class DriverThread;
class FileWait;
class Recordset;
class RowView;
class StatementWatch;
class WriterTurn;

enum class Kind { File = 0, Server = 1 };

// Whether a statement without parameters keeps its prepared plan.
enum class Plan { Once, Kept };

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // 0 file database, 1 database server; 0 until set.
    int DBKind = 0;
    // File path, or the server host ("host", "host:port" or "host,port").
    QString Server;
    QString Database;
    QString User;
    QString Password;
    // File: several programs write the file (an account set): their writers
    // take turns (db/WriterTurn.h). Set before Open.
    bool Shared = false;

    bool isServer() const { return DBKind == static_cast<int>(Kind::Server); }
    // A data-source text for the print preview (never holds the password).
    QString SourceText() const;

    // Server: the connect waits as a statement does (DriverThread.h).
    bool Open();
    bool IsOpen() const;
    void Close();
    // Server: opens a lost connection again, but only onto the database it
    // first opened (a restore puts a new one in its place). A replaced
    // database leaves the connection closed for good (WasReplaced) and calls
    // the replaced hook once.
    bool Reconnect();
    // A connection closed while its owner replaces the database (a restore
    // of this set) is held closed: on the server neither a statement nor
    // Reconnect opens it again until Open().
    void HoldClosed() { Close(); mHeldClosed = true; }
    bool HeldClosed() const { return mHeldClosed; }
    // Server: whether this open connection may take up new work as it
    // stands: nothing under way, the session still there (an idle session
    // hears from the server only of its end) and opened as a new one would
    // be now. It forgets what it kept of tables and reads. Never waits.
    bool ReadyForReuse();
    // Server: the process of this open session on the server (its pid in the
    // server's list of sessions); 0 for a file or a closed connection.
    int ServerPid() const;
    bool WasReplaced() const { return mReplaced; }
    // File: whether the file at the path is still the one opened. A file put
    // in its place, or a restore written into it by another program, closes
    // the connection for good, as a replaced server database does. True when
    // replaced.
    bool CheckReplaced();
    // File: writes the database file `file` over this connection's file in
    // one transaction under the file's write lock, waiting as a save does
    // while another program writes, so that the file keeps its mode and no
    // other program's journal can ever be taken for its own. `file` is
    // marked first as restored, so that every other connection on the file
    // finds it replaced. False, with nothing written, when the file stayed
    // busy (LastErrorWasBusy) or the copy failed.
    bool RestoreFrom(const QString& file);
    // File: `step` is called now and then while a statement runs (every few
    // thousand steps of the database's engine); a false result stops the
    // statement, which then fails. An empty function ends the calls.
    void SetProgress(std::function<bool()> step);
    // File: a write transaction of this connection gives way (its statement
    // fails and the transaction goes) as soon as another writer waits for
    // the file: for work no one waits for (the planner's statistics).
    void SetGivesWay(bool on);

    // The statement's rows, all fetched at once; nullptr when the statement
    // fails. A statement with parameters keeps its prepared plan for the next
    // run; one without does with Plan::Kept (for a text that carries no
    // values and runs again and again).
    std::unique_ptr<Recordset> OpenRecordset(const QString& sql, const QVariantList& params = {}, Plan plan = Plan::Once);
    // The rows of one statement run so that it changes nothing: on the
    // server inside a read-only transaction that is rolled back after it; on
    // a file allowed to read only (no write, ATTACH, DETACH or PRAGMA, only
    // the functions of db/ReadOnlyRules.h). Whatever its first word, it ends
    // at the read limit (LastErrorWasTimeout); on a file it runs on this
    // thread, which waits as db/FileWait.h says (LastErrorWasCancelled).
    // Outside transactions only. nullptr when the statement fails or is
    // refused; a refused write says WriteRefusedText().
    std::unique_ptr<Recordset> OpenReadOnly(const QString& sql, const QVariantList& params = {});
    static QString WriteRefusedText();
    // Reads the statement's rows one at a time without keeping them, for
    // long lists read once; false when the statement fails. The visitor
    // runs no statement on this connection while it reads.
    bool ForEachRow(const QString& sql, const QVariantList& params, const std::function<void(const RowView&)>& row);
    // File: the rows of `sql` one at a time as the database library's own
    // statement, for a look at every value of large tables that keeps none
    // of them (no value is copied); `row` returns false to stop. False when
    // the statement fails (a stop is no failure).
    bool ScanFileRows(const QString& sql, const std::function<bool(sqlite3_stmt*)>& row);
    // Runs one statement; false on failure (LastErrorText tells why).
    bool Execute(const QString& sql, const QVariantList& params = {});
    // Runs one statement that must not end the open transaction when it
    // fails (a log row): inside a savepoint of its own, which on the server
    // is taken in the statement's round trip (the values written into its
    // text by the driver, as its bound values are anyway) and released in
    // one more. A failure is rolled back to the savepoint and the
    // transaction goes on: false, LastErrorText says why, and
    // TransactionFailed() tells whether the transaction survived. Outside a
    // transaction it is a plain Execute.
    bool ExecuteIsolated(const QString& sql, const QVariantList& params = {});
    // The same for a row whose failure its writer only records (a log row),
    // told to `failed` with why. On the server, inside a transaction, the row
    // waits for the commit and goes in the commit's text, in a savepoint of
    // its own: one refused there is left out and the commit goes on; one
    // written inside a level that is rolled back is dropped. Elsewhere it
    // runs at once.
    void ExecuteIsolatedAtCommit(const QString& sql, const QVariantList& params,
                                 std::function<void(const QString& error)> failed);
    // Server: runs `work` on the connection's driver thread as one call,
    // which this thread waits for once as for a statement (its wait hook,
    // 取消); the statements `work` sends through this connection run there
    // in place, each under its own limit, and 取消 ends the one running and
    // refuses the rest of the open transaction and its commit. For a run of
    // statements inside an open transaction that touches no window; it
    // must not open or close the connection. File: runs `work` here.
    void RunTogether(const std::function<void()>& work);
    // Rows changed by the last successful Execute.
    int RowsAffected() const { return mRowsAffected; }
    // The first column of the first row, or an invalid QVariant.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});

    bool ClearTable(const QString& table);
    bool TableExists(const QString& name);
    bool TableExistsEx(const QString& name) { return TableExists(name); }
    bool ViewExists(const QString& name);
    // Server: whether the database exists there. File: whether the file exists.
    bool DatabaseExists(const QString& name);
    // Column names of a table as the database reports them; empty when missing.
    QStringList TableColumns(const QString& table);
    // The primary-key columns of a table (cached).
    QStringList PrimaryKey(const QString& table);
    // The columns of a table that each hold a value once: those of its
    // one-column unique indexes (the primary key's included), in lower case
    // (cached).
    QStringList UniqueColumns(const QString& table);
    // An empty record set of the table's columns to add rows to; its shape is
    // read once and kept (as the key is), so that adding rows sends nothing
    // before their insert. Null when the table cannot be read.
    std::unique_ptr<Recordset> NewRows(const QString& table);
    // The rows of a read of rarely changed rows (a bill kind's configuration),
    // read once and kept until this connection runs anything that may change
    // data (a statement other than a read, a rollback) or is closed.
    std::unique_ptr<Recordset> OpenKept(const QString& sql, const QVariantList& params = {});

    QString LastErrorText() const { return mLastError; }
    // True when the last failure was a unique-key violation.
    bool LastErrorWasUniqueViolation() const { return mUniqueViolation; }
    // True when the last failure was a lost server connection that could not
    // be opened again (or whose database was replaced); LastErrorText says so.
    bool LastErrorWasLostConnection() const { return mLost; }
    // What a statement that met an unreachable server reports.
    static QString UnreachableText();
    // What a write reports whose connection broke while it ran: the server
    // may have run it, so it is not sent again (a lost connection also).
    static QString UncertainText();
    // What a statement reports once the database was replaced.
    static QString ReplacedText();
    // True when the last failure was a change whose commit reached the
    // server but whose answer was lost: it may have been kept. LastErrorText
    // then starts with UncertainText; the connection is lost as well.
    bool LastErrorWasUncertain() const { return mUncertain; }
    // True when the connection broke inside the open transaction: nothing
    // of it was kept.
    bool LastErrorBrokeTransaction() const { return mLostInTx; }
    // What a person is told of the last failure when it was more than the
    // statement's own (lost or uncertain, a busy file, a replaced database),
    // without the server's own text; empty otherwise.
    QString LastFailureWords() const;
    // The message of a failed change for a person: the uncertain text alone,
    // `own` followed by LastFailureWords, or `own` as it is.
    QString FailureMessage(const QString& own) const;
    // The same, but a statement's own failure is told after `own` and a
    // colon in a person's words (LastRefusalWords); the database's own text
    // is never shown (LastErrorText keeps it for the error log). With `own`
    // empty, the reason alone.
    QString FailureMessageWithReason(const QString& own) const;
    // What the database refused in the last failure, by its error code.
    Refusal LastRefusal() const { return mRefusal; }
    // The last failure in a person's words: the kind of refusal, or the
    // program's own text when the failure was the program's.
    QString LastRefusalWords() const;
    // A server's refusal of the login, or a server still starting, in a
    // person's words; empty for any other failure text.
    static QString ServerRefusalWords(const QString& error);
    // True when the last failure was a file that another program kept busy
    // past the wait; LastErrorText then says so (BusyText).
    bool LastErrorWasBusy() const { return mBusy; }
    // File: true when the last failure was a statement that gave way to
    // another writer (SetGivesWay), which is no fault of the statement.
    bool LastErrorWasGiveWay() const { return mLastGaveWay; }
    static QString BusyText();
    // File: how long a statement waits for another program's lock on the
    // file before it is told so (five seconds); tests that meet a busy file
    // set it shorter. Every connection takes it at its next statement; the
    // one before.
    static int SetFileBusyWaitMs(int ms);
    // Server: how long a read (five minutes) and any other statement (ten)
    // may run before it is ended; a file's OpenReadOnly ends at the read
    // limit too. Tests set them shorter. Taken by the connections opened from
    // then on.
    static void SetStatementLimits(int readMs, int writeMs);
    // File: the most bytes one value (or row) that OpenReadOnly's statement
    // makes may hold, and the most bytes of texts and bytes its rows may keep
    // (32 MB and 512 MB); a read that goes past either ends with
    // ReadTooBigText. Tests set them smaller; taken by the reads from then on.
    static void SetFileReadBounds(int valueBytes, qint64 rowBytes);
    static QString ReadTooBigText();
    // True when the last failure was a statement ended at its limit.
    bool LastErrorWasTimeout() const { return mTimedOut; }
    // True when the last failure was a statement (or a connect) ended at the
    // person's word while it waited for the server; it says CancelledText.
    bool LastErrorWasCancelled() const { return mCancelled; }
    static QString CancelledText();
    // What a statement called while this connection waits for the server
    // reports (it is not run: it would join the waiting one's transaction).
    static QString StillWaitingText();
    // True while a statement of this connection waits for the server, or
    // (server) while any statement of this thread does: one wait at a time.
    bool Waiting() const;

    // Kept by the statistics functions (Statements.h): each table's largest
    // row id when this connection last took a file's planner statistics,
    // when it last looked whether any were stale, and a file's statistics
    // being taken aside (true once taken: this connection's planner has
    // still to read them).
    struct StatisticsMarks {
        QHash<QString, qint64> base;
        QElapsedTimer looked;
        std::shared_ptr<std::atomic<bool>> takenAside;
        // File: the tables that work left for a later look, with their marks
        // before it; read once it is taken.
        std::shared_ptr<QHash<QString, qint64>> leftAside;
        // Server: tables given a first look only, whose full statistics are still to take.
        QStringList firstLookOnly;
    };
    StatisticsMarks& Statistics() { return mStatistics; }

    QSqlDatabase& handle() { return mDb; }
    QString connectionName() const { return mName; }

    // Transactions nest: inner levels join the outer one. On a file the
    // outermost level takes the write lock at once (waiting while another
    // program writes).
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    int TransactionDepth() const { return mTxDepth; }
    // True once a failure ended the open transaction: a savepoint that could
    // not be rolled back or released, a file database back in autocommit (a
    // full disk rolls back the whole transaction), a server transaction
    // aborted outside a savepoint or its connection lost. Every further
    // statement of it is refused and its commit fails; the outermost
    // rollback ends the state.
    bool TransactionFailed() const { return mTxFailed; }
    // True when the last failure took more than its own statement: the open
    // transaction, the connection or the file's lock went with it. A row
    // refused alone (a unique code, a value the column does not take) is not.
    bool LastFailureEndedMore() const { return mTxFailed || mLost || mBusy; }
    // Locks held to the end of the open transaction, by the name their taker
    // gives them: those taken inside a savepoint go when it is rolled back.
    bool HoldsLock(const QString& name) const { return mHeldLocks.contains(name); }
    void NoteLocks(const QStringList& names);

    // The hooks are the calling thread's: they are called for the
    // connections used on it (work run aside, on a thread of its own, calls
    // those db/Aside.h sets for it).
    // Called with (sql, error) for every failed statement.
    using FailureHook = std::function<void(const QString& sql, const QString& error)>;
    static void SetFailureHook(FailureHook hook);
    // Called once when a connection finds its database replaced; set once by the program.
    using ReplacedHook = std::function<void(Connection&)>;
    static void SetReplacedHook(ReplacedHook hook);
    // The server session's settings that every connection of the program
    // fixes at its connect, whatever the database or the login says, as the
    // options of a connect: texts read by the standard rule (a backslash is a
    // plain character), and names of functions, operators and types looked up
    // in the server's own catalogue first, then in the set's own schema.
    static QString FixedSettings();
    // Who works through the server connections opened from now on, as other
    // sessions see it (the server's application name); open ones keep theirs.
    static void SetClientName(const QString& name);
    // Tests and benchmarks: called with every statement sent to the
    // database (PREPARE, BEGIN and COMMIT included); unset in the program.
    using StatementHook = std::function<void(const QString& sql)>;
    static void SetStatementHook(StatementHook hook);
    // A statement sent through a connection of another kind (db/CopyIn.h), for the hook.
    static void NoteStatement(const QString& sql);

private:
    friend class Recordset;
    QSqlQuery* prepared(const QString& sql);
    // Runs the statement on `q`, a prepared query of it when `isPrepared`;
    // `then` right after it succeeds, in the same call into the driver.
    bool run(QSqlQuery& q, const QString& sql, const QVariantList& params, bool isPrepared,
             const std::function<void()>& then = {});
    // Server: a call into the driver, made on the connection's driver thread
    // while this thread waits (a person may end the statement meanwhile),
    // ended past `limitMs` when above 0. File: made here.
    void driverCall(const std::function<void()>& work, int limitMs = 0);
    // Whether this thread runs this connection's RunTogether work.
    bool inTogether() const;
    // Server: the first column of a read of the system catalogue, as the
    // driver's own look-ups make them (a name in it is the program's, checked).
    QStringList catalogNames(const QString& sql);
    // Server: a connection given up while a cancel went unanswered is closed
    // at the next statement outside a transaction (which opens it again).
    void dropGivenUp();
    // After a call: what its watch saw, and a cancel or a limit passed ends the open transaction.
    void callEnded(StatementWatch* watch);
    // The open transaction ends at the person's word (or at a limit).
    void endTransactionCancelled(bool cancelled);
    // Called again while this connection waits for the server: told and refused.
    bool calledWhileWaiting(const QString& what);
    void fail(const QString& sql, const QSqlError& error);
    // `kind` None: `error` is the program's own words, shown as they are.
    void fail(const QString& sql, const QString& error, bool unique = false, Refusal kind = Refusal::Other);
    // The kind of a driver's failure, by its code (a file's extended code).
    Refusal refusalOf(const QSqlError& error) const;
    void forgetPrepared();
    QSqlQuery* takePrepared(const QString& sql);
    // The tables' keys and shapes kept, for after the schema may have changed.
    void forgetTables();
    // Outside a transaction: whether the statement may write. Such a
    // statement runs in a transaction of its own. On a file, so that the
    // restore mark is looked at once the write lock is held: a restore
    // written between the look and the statement would otherwise take the
    // statement. On the server, so that a connection lost before its commit
    // is known to have written nothing, and the whole runs once more.
    bool writesOutsideTransaction(const QString& sql);
    bool inOwnTransaction(const std::function<bool()>& statement);
    // Outside a transaction, a statement that met a lost server connection
    // (or a connection left closed by one) reconnects once and runs again.
    bool retryAfterLoss();
    // The same for a statement sent once already: only where that sending
    // cannot have taken effect (a read, or one the server never ran).
    bool resendAfterLoss(const QString& sql);
    bool mayReconnect() const;
    void failNotOpen(const QString& sql);
    // A commit that reached the server lost its answer: told as uncertain.
    void markUncertain();
    bool beginOnce();
    // File: the busy wait set, if it changed since it was given.
    void applyBusyWait();
    // After a failed statement in a transaction: whether the transaction is gone.
    bool transactionGone(bool lost) const;
    void endTransaction(const QString& why);
    // Rows that go with the commit (ExecuteIsolatedAtCommit), values written in.
    struct AtCommit {
        QString text;
        int level = 0;  // the transaction level that wrote it
        std::function<void(const QString&)> failed;
    };
    // The outermost commit failed with `error`: told, as uncertain where the
    // server may have kept it, and what is left rolled back.
    void commitFailed(const QSqlError& error);
    // Server: the commit with its rows in one text; false when the commit failed.
    bool commitWithRows(std::vector<AtCommit>& rows);
    // Rolls back what is left of a failed transaction and ends the state.
    void endFailedTransaction();
    // Drops a failed statement now, or once the transaction has ended.
    void retire(QSqlQuery* q);
    void dropRetired();
    // A statement of a failed transaction: refused without being sent.
    bool refusedInFailedTransaction(const QString& sql);
    // File: the file's identity as opened, and the check that it still is.
    void noteFileIdentity();
    bool fileReplacedNow();
    // The restore mark in the file's header as it is on disk now (read past
    // the locks: a restore writing it may be seen half done).
    quint32 restoreMarkOnDisk();
    // The statement run and ready to read, or nullptr after the failure is told;
    // `then` reads it in the same call into the driver.
    QSqlQuery* openQuery(const QString& sql, const QVariantList& params, std::optional<QSqlQuery>& local,
                         Plan plan = Plan::Once, const std::function<void(QSqlQuery&)>& then = {});
    // Ends a read: false, with the failure told, when the rows broke off.
    // Server: called inside a driver call.
    static QSqlError finishRead(QSqlQuery& q);
    bool readEnded(const QSqlError& error, const QString& sql);
    // Server: ForEachRow's statement, its rows read in batches on the driver thread.
    bool forEachRowAside(const QString& sql, const QVariantList& params, const std::function<void(const RowView&)>& row);
    std::unique_ptr<Recordset> openRecordsetOnce(const QString& sql, const QVariantList& params, Plan plan);
    // Server: the open transaction made one that only reads, under the read
    // limit and with texts read by the standard rule; false, told, when not.
    bool readOnlyTransaction();
    // File: OpenReadOnly's statement, allowed to read only, ended at the read
    // limit or by the thread's wait (db/FileWait.h).
    std::unique_ptr<Recordset> openReadOnlyFile(const QString& sql, const QVariantList& params);
    bool executeOnce(const QString& sql, const QVariantList& params);
    QString readIdentity();
    QString identityOf() const;

    QSqlDatabase mDb;
    QString mName;
    QString mLastError;
    bool mUniqueViolation = false;
    Refusal mRefusal = Refusal::None;  // None: mLastError is the program's own words
    bool mWriteRefused = false;  // the last failure: a read-only transaction refused a write
    bool mLost = false;          // the last failure was a lost connection
    bool mUncertain = false;     // ... at a commit whose answer was lost
    bool mLostInTx = false;      // ... inside a transaction, which went with it
    bool mTimedOut = false;      // the last failure was a statement ended at its limit
    bool mCancelled = false;     // ... ended at the person's word
    std::atomic<bool> mCancelAsked = false;  // the person asked to end the last driver call
    bool mCallLimitPassed = false;  // ... the watch ended it at its limit
    bool mCallGaveUp = false;    // ... its connection was given up
    bool mAnswered = false;      // ... its statement was answered whole (set by its work)
    bool mGaveUp = false;        // the connection was given up: closed at the next statement
    QElapsedTimer mCallTime;     // since the last driver call began
    int mWriteLimitMs = 0;       // server: the limit of a statement other than a read
    bool mAway = false;          // a driver call is on the driver thread
    bool mTogetherAway = false;  // ... one of RunTogether, which works on this object there
    std::unique_ptr<DriverThread> mDriver;
    int mReadLimitMs = 0;        // the read limit taken when opened
    std::unique_ptr<StatementWatch> mWatch;
    bool mLostMet = false;       // a statement just met a lost connection
    bool mNotTaken = false;      // ... which cannot have run
    bool mReconnecting = false;
    bool mHeldClosed = false;
    bool mReplaced = false;
    QString mClientName;         // server: the session name it was opened with
    QString mIdentity;           // the server database this connection belongs to
    QString mIdentityOf;         // the server and database name it was read for
    int mRowsAffected = 0;
    int mTxDepth = 0;
    bool mTxFailed = false;
    QString mTxFailure;          // the failure that ended the transaction
    Refusal mTxFailedRefusal = Refusal::None;  // ... its kind
    bool mTxFailedBusy = false;  // ... was a busy file
    bool mTxFailedLost = false;  // ... was a lost connection
    bool mTxFailedTimedOut = false;  // ... was a statement ended at its limit
    bool mTxFailedCancelled = false;  // ... was a statement ended at the person's word
    QHash<QString, int> mHeldLocks;  // lock name -> transaction level that took it
    std::vector<AtCommit> mAtCommit;  // rows that go with the commit
    bool mBusy = false;          // the last failure was a busy file
    int mBusyWaitMs = -1;        // file: how long a write waits for its turn and for the lock
    quint64 mFileDevice = 0;     // the file's identity when it was opened
    quint64 mFileInode = 0;
    quint32 mRestoreMark = 0;    // ... and its restore mark
    static constexpr int kPreparedKept = 128;
    struct Prepared {
        QSqlQuery* query = nullptr;
        quint64 used = 0;  // when it was last run
        // On the server, the columns its rows come with, once read.
        QStringList fields;
        QList<QMetaType> types;
        bool shaped = false;
    };
    QHash<QString, Prepared> mPrepared;
    quint64 mPreparedTick = 0;
    std::vector<QSqlQuery*> mRetired;
    QHash<QString, QStringList> mKeys;
    QHash<QString, QStringList> mUnique;  // lower-case table -> its unique columns
    struct Shape {
        QStringList fields;
        QList<QMetaType> types;
        QHash<QString, int> index;  // as the record set keeps them
        QStringList quoted;         // ... and the names quoted for statements
        QString table;
    };
    QHash<QString, Shape> mShapes;  // lower-case table -> its columns
    struct Kept {
        QStringList fields;
        QList<QMetaType> types;
        RowStore rows;
        QHash<QString, int> index;  // as the record set keeps it
    };
    QHash<QString, Kept> mKept;  // OpenKept: statement and values -> rows
    StatisticsMarks mStatistics;
    std::function<bool()> mProgress;
    int mProgressSteps = 10000;  // file: the machine's steps between calls of mProgress
    qint64 mRowBytes = -1;       // file: the most bytes of values a read keeps; -1 no bound
    bool mGivesWay = false;
    bool mGivingWay = false;     // the running statement was stopped to give way
    bool mLastGaveWay = false;   // the last failure was one that gave way
    bool mTxGaveWay = false;     // the open transaction gave way
    // File: the writers' turn (db/WriterTurn.h), and when the wait for the
    // file's write lock began.
    std::unique_ptr<WriterTurn> mTurn;
    QElapsedTimer mBusySince;
    void installProgress();
    // File: waits for the writers' turn before `what` and keeps it while the
    // result lives; null (told as busy) when the turn does not come.
    std::shared_ptr<void> takeTurn(const QString& what);
    static int busyWait(void* self, int count);
    // File: the wait for another program's lock, shown past a moment; false
    // once the person ended it. The shown wait goes with the statement.
    bool serveBusyWait(qint64 waitedMs);
    void endBusyWait();
    std::unique_ptr<FileWait> mBusyBar;
    qint64 mBusyServedMs = 0;
    bool mBusyCancelled = false;
    static int progressStep(void* self);
};

// File: writes the database file `from`, as its program would read it (with
// what a write-ahead log beside it holds) and without changing it, into the
// new file `to`, in the program's own journal mode. Pages are copied as they
// are: nothing of the database runs. False, with the reason, when `from` is
// no database or a step fails (`to` is then removed).
bool CopyDatabaseFile(const QString& from, const QString& to, QString& error);

// Host and port of a server text ("host", "host:port" or "host,port"; port 5432
// when none is given).
void SplitServer(const QString& server, QString& host, int& port);

// Converts a value to what is stored: dates as "yyyy-MM-dd HH:mm:ss" text, booleans as 0/1.
QVariant toStored(const QVariant& v);

}  // namespace db
