#include "platform/db/Connection.h"

#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QStringList>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <set>

namespace db {

namespace {

QAtomicInt gConnectionCounter;

Connection::StatementHook& statementHook()
{
    static Connection::StatementHook hook;
    return hook;
}

void sent(const QString& sql)
{
    if (statementHook())
        statementHook()(sql);
}

Connection::FailureHook& failureHook()
{
    static Connection::FailureHook hook;
    return hook;
}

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

Connection::ReplacedHook& replacedHook()
{
    static Connection::ReplacedHook hook;
    return hook;
}

QString& clientName()
{
    static QString name;
    return name;
}

}  // namespace

QVariant toStored(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    default:
        return v;
    }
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
    {
        std::lock_guard guard(liveConnections().lock);
        liveConnections().all.erase(this);
    }
    Close();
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

void Connection::SetClientName(const QString& name)
{
    clientName() = name;
}

QString Connection::SourceText() const
{
    if (isServer())
        return QStringLiteral("server=%1;database=%2;user=%3").arg(Server, Database, User);
    return QStringLiteral("file=%1").arg(Server);
}

bool Connection::Open()
{
    Close();
    mLastError.clear();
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
        mDb.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        if (!QFileInfo::exists(Server)) {
            mLastError = QStringLiteral("file not found: %1").arg(Server);
            return false;
        }
        mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mName);
        mDb.setDatabaseName(Server);
        mDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!mDb.open()) {
        mLastError = mDb.lastError().text();
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(mName);
        return false;
    }
    mReplaced = false;
    mLost = false;
    if (isServer()) {
        // A connection that is being opened never reconnects.
        const bool reconnecting = std::exchange(mReconnecting, true);
        Execute(QStringLiteral("SET client_min_messages TO warning"));
        if (!clientName().isEmpty())
            Execute(QStringLiteral("SELECT set_config('application_name', ?, false)"), {clientName()});
        mIdentity = readIdentity();
        mIdentityOf = identityOf();
        mReconnecting = reconnecting;
    }
    return true;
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
    if (!isServer() || mTxDepth > 0)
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
        Close();
        mIdentity = before;
        mIdentityOf = beforeOf;
        if (failureHook())
            failureHook()(QStringLiteral("CONNECT ") + SourceText(), error);
        mLost = true;
        mLastError = UnreachableText() + QStringLiteral(" (") + error + QLatin1Char(')');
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
    return isServer() && mTxDepth == 0 && !mReconnecting && (!mIdentity.isEmpty() || mReplaced);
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
    qDeleteAll(mPrepared);
    mPrepared.clear();
}

void Connection::Close()
{
    forgetPrepared();
    mKeys.clear();
    mTxDepth = 0;
    if (mDb.isValid()) {
        mDb.close();
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(mName);
    }
}

void Connection::fail(const QString& sql, const QSqlError& error)
{
    fail(sql, error.text(), isUniqueViolation(error));
    mLostMet = isServer() && isLostConnection(error);
}

void Connection::fail(const QString& sql, const QString& error, bool unique)
{
    mLastError = error;
    mUniqueViolation = unique;
    mLost = false;
    mLostMet = false;
    if (failureHook())
        failureHook()(sql, error);
}

QSqlQuery* Connection::prepared(const QString& sql)
{
    if (QSqlQuery* q = mPrepared.value(sql))
        return q;
    if (mPrepared.size() >= 128)
        forgetPrepared();
    auto* q = new QSqlQuery(mDb);
    q->setForwardOnly(true);
    if (isServer())
        sent(QStringLiteral("PREPARE ") + sql);
    if (!q->prepare(sql)) {
        const QSqlError e = q->lastError();
        delete q;
        fail(sql, e);
        return nullptr;
    }
    mPrepared.insert(sql, q);
    return q;
}

bool Connection::run(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    bool ok;
    sent(sql);
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, toStored(params.at(i)));
        ok = q.exec();
    }
    if (!ok) {
        fail(sql, q.lastError());
        // A statement that failed on the server may leave its plan unusable.
        if (&q == mPrepared.value(sql))
            delete mPrepared.take(sql);
    }
    return ok;
}

std::unique_ptr<Recordset> Connection::OpenRecordset(const QString& sql, const QVariantList& params)
{
    auto rs = openRecordsetOnce(sql, params);
    if (!rs && retryAfterLoss())
        rs = openRecordsetOnce(sql, params);
    return rs;
}

void Connection::failNotOpen(const QString& sql)
{
    fail(sql, mReplaced ? ReplacedText() : QStringLiteral("connection is not open"));
    // A server connection closed by a loss is opened again on demand.
    mLostMet = isServer() && (!mIdentity.isEmpty() || mReplaced);
}

QSqlQuery* Connection::openQuery(const QString& sql, const QVariantList& params, std::optional<QSqlQuery>& local)
{
    if (!IsOpen()) {
        failNotOpen(sql);
        return nullptr;
    }
    // A statement with parameters reuses its prepared query; only one without
    // needs a query object of its own.
    QSqlQuery* q;
    if (params.isEmpty()) {
        local.emplace(mDb);
        local->setForwardOnly(true);
        q = &*local;
    } else {
        q = prepared(sql);
        if (!q)
            return nullptr;
    }
    return run(*q, sql, params) ? q : nullptr;
}

bool Connection::ForEachRow(const QString& sql, const QVariantList& params,
                            const std::function<void(const RowView&)>& row)
{
    std::optional<QSqlQuery> local;
    QSqlQuery* q = openQuery(sql, params, local);
    if (!q && retryAfterLoss())
        q = openQuery(sql, params, local);
    if (!q)
        return false;
    const RowView view(*q);
    while (q->next())
        row(view);
    return readEnded(*q, sql);
}

bool Connection::readEnded(QSqlQuery& q, const QString& sql)
{
    // A read that broke off is a failure, not the end of the rows.
    const QSqlError error = q.lastError();
    q.finish();
    if (error.isValid()) {
        fail(sql, error);
        return false;
    }
    return true;
}

std::unique_ptr<Recordset> Connection::openRecordsetOnce(const QString& sql, const QVariantList& params)
{
    std::optional<QSqlQuery> local;
    QSqlQuery* q = openQuery(sql, params, local);
    if (!q)
        return nullptr;
    const QSqlRecord rec = q->record();
    const int n = rec.count();
    QStringList fields;
    QList<QMetaType> types;
    fields.reserve(n);
    types.reserve(n);
    for (int i = 0; i < n; ++i) {
        fields << rec.fieldName(i);
        types << rec.field(i).metaType();
    }
    std::vector<std::vector<QVariant>> rows;
    if (q->size() > 0)
        rows.reserve(static_cast<size_t>(q->size()));
    while (q->next()) {
        std::vector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.push_back(q->value(i));
        rows.push_back(std::move(row));
    }
    if (!readEnded(*q, sql))
        return nullptr;
    auto rs = std::make_unique<Recordset>(this, sql);
    rs->setData(std::move(fields), std::move(rows));
    rs->setFieldTypes(std::move(types));
    return rs;
}

bool Connection::Execute(const QString& sql, const QVariantList& params)
{
    return executeOnce(sql, params) || (retryAfterLoss() && executeOnce(sql, params));
}

bool Connection::executeOnce(const QString& sql, const QVariantList& params)
{
    mRowsAffected = 0;
    if (!IsOpen()) {
        failNotOpen(sql);
        return false;
    }
    if (changesSchema(sql)) {
        forgetPrepared();
        mKeys.clear();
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
    if (!run(*q, sql, params))
        return false;
    mRowsAffected = q->numRowsAffected();
    q->finish();
    return true;
}

QVariant Connection::Scalar(const QString& sql, const QVariantList& params)
{
    auto rs = OpenRecordset(sql, params);
    if (!rs || rs->RecordCount() == 0 || rs->FieldCount() == 0)
        return {};
    return rs->Value(0);
}

bool Connection::ClearTable(const QString& table)
{
    if (!sql::IsIdentifier(table)) {
        fail(table, QStringLiteral("invalid table name"));
        return false;
    }
    return Execute(QStringLiteral("DELETE FROM %1").arg(table));
}

bool Connection::TableExists(const QString& name)
{
    const QString q = isServer()
        ? QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                         "AND table_type = 'BASE TABLE' AND lower(table_name) = lower(?)")
        : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)");
    return Scalar(q, {name}).toInt() > 0;
}

bool Connection::ViewExists(const QString& name)
{
    const QString q = isServer()
        ? QStringLiteral("SELECT count(*) FROM information_schema.views WHERE table_schema = current_schema() "
                         "AND lower(table_name) = lower(?)")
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
    if (!IsOpen() || !sql::IsIdentifier(table))
        return cols;
    const QSqlRecord rec = mDb.record(isServer() ? table.toLower() : table);
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    return cols;
}

QStringList Connection::PrimaryKey(const QString& table)
{
    const QString key = table.toLower();
    auto it = mKeys.constFind(key);
    if (it != mKeys.constEnd())
        return *it;
    QStringList cols;
    if (IsOpen() && sql::IsIdentifier(table)) {
        const QSqlIndex idx = mDb.primaryIndex(isServer() ? key : table);
        for (int i = 0; i < idx.count(); ++i)
            cols << idx.fieldName(i);
    }
    mKeys.insert(key, cols);
    return cols;
}

bool Connection::beginOnce()
{
    if (!IsOpen()) {
        failNotOpen(QStringLiteral("BEGIN"));
        return false;
    }
    sent(QStringLiteral("BEGIN"));
    if (!mDb.transaction()) {
        fail(QStringLiteral("BEGIN"), mDb.lastError());
        return false;
    }
    return true;
}

bool Connection::BeginTrans()
{
    if (mTxDepth == 0) {
        if (!beginOnce() && !(retryAfterLoss() && beginOnce()))
            return false;
    } else if (!Execute(QStringLiteral("SAVEPOINT sp%1").arg(mTxDepth))) {
        return false;
    }
    ++mTxDepth;
    return true;
}

bool Connection::CommitTrans()
{
    if (mTxDepth <= 0)
        return false;
    --mTxDepth;
    if (mTxDepth > 0)
        return Execute(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(mTxDepth));
    sent(QStringLiteral("COMMIT"));
    if (!mDb.commit()) {
        fail(QStringLiteral("COMMIT"), mDb.lastError().text());
        mDb.rollback();
        return false;
    }
    return true;
}

bool Connection::RollbackTrans()
{
    if (mTxDepth <= 0)
        return false;
    --mTxDepth;
    if (mTxDepth > 0)
        return Execute(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(mTxDepth));
    sent(QStringLiteral("ROLLBACK"));
    return mDb.rollback();
}

}  // namespace db
