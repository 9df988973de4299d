#include "data/AccountUpgrade.h"

#include "data/SqlScript.h"
#include "data/TemplateDb.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/KeyLocks.h"
#include "platform/busy/BusyWait.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <iterator>
#include <optional>
#include <utility>

namespace data {

namespace {

struct AddedColumn {
    const char* table;
    const char* column;
    const char* type;
    const char* view;  // a view over the table that lists its columns, or nullptr
};

// Money and voucher lines are kept in the order they were entered.
constexpr AddedColumn kAdded[] = {
    {"JXC_SFDetail", "OrderNo", "INTEGER DEFAULT 0", nullptr},
    {"JXC_SQDetail", "OrderNo", "INTEGER DEFAULT 0", "v_JXC_SQDetail"},
    {"CW_CertDetail", "OrderNo", "INTEGER DEFAULT 0", nullptr},
    // The stock detail ledgers order a bill's lines by their ids.
    {"Anly_CJMX", "LineID", "INTEGER", nullptr},
};

// Views whose shipped definition grew: an account set whose view does not
// name the mark yet, or lacks the view, gets the shipped ones. A view comes
// after the views it reads, and when one is replaced all of them are, so
// that none is dropped under a view that reads it.
struct ChangedView {
    const char* view;
    const char* mark;  // a column of the view, or a table or view it reads
};

// Goods consumed at the front desk leave stock, in both stock views; the
// stock ledger names each line's id.
constexpr ChangedView kChangedViews[] = {
    {"v_cjXF", "Hotel_XFMX"},
    {"v_cjkc", "LineID"},
    {"v_cjIO", "v_cjXF"},
};

// Indexes added since: an account set that lacks one gets the shipped one.
// Receivables and payables lists read their bills in the partners' order,
// the other bill lists in date order; a held user's money reads its lines
// with the warehouses of what they settle; the stock views read the guest of
// each consumption line by its bill; a party's totals are summed at each save
// from its bills and money bills without their heads.
constexpr const char* kAddedIndexes[] = {
    "ix_JXC_IOCK_Partner",     "ix_JXC_IOCK_CodeCK",    "ix_JXC_SFDetail_Share", "ix_Hotel_BKKD_BillCode",
    "ix_JXC_Order_Dated",      "ix_JXC_IOCK_Dated",     "ix_JXC_SFB_Dated",      "ix_JXC_SQD_Dated",
    "ix_SC_JHD_Dated",         "ix_SC_JGD_Dated",       "ix_SC_FYD_Dated",       "ix_SC_YSD_Dated",
    "ix_CW_Cert_Dated",        "ix_HT_Auth_BillDate",   "ix_JXC_IOCK_PartyTotals", "ix_JXC_SFB_PartyTotals"};

void logFailure(const QString& context, const QString& text)
{
    WriteErrLog(QStringLiteral("AccountUpgrade"), QStringLiteral("UpgradeAccountSet"), context, text);
}

// What the set holds of the pieces the upgrade brings, read in one
// statement: a set that holds them all is opened without more reads.
struct SchemaLook {
    bool read = false;
    bool tableHas[std::size(kAdded)] = {};
    bool columnHas[std::size(kAdded)] = {};
    // Whether each changed view is there and names its mark.
    bool viewMarked[std::size(kChangedViews)] = {};
    bool indexHas[std::size(kAddedIndexes)] = {};
};

SchemaLook lookAtSchema(db::Connection& conn)
{
    const bool server = conn.isServer();
    // The names are the program's own: written in, the server takes the
    // read in one round trip, with nothing to prepare.
    const auto name = [](const char* n) -> QString { return QLatin1Char('\'') + QLatin1String(n) + QLatin1Char('\''); };
    // Server names are in lower case: looked up by the catalogue's indexes.
    const QString columns =
        server ? QStringLiteral("(SELECT count(*) FROM pg_attribute a WHERE a.attrelid = to_regclass(lower(%1)) "
                                "AND a.attnum > 0 AND NOT a.attisdropped%2)")
               : QStringLiteral("(SELECT count(*) FROM pragma_table_info(%1)%2)");
    const QString named = server ? QStringLiteral(" AND lower(a.attname) = lower(%1)") : QStringLiteral(" WHERE lower(name) = lower(%1)");
    // A server view names its mark as a column of its own or as a table or
    // view it reads: known from the catalogue without writing the view's
    // text out, which would open every table it reads.
    const QString view =
        server ? QStringLiteral("(SELECT count(*) FROM pg_class v WHERE v.oid = to_regclass(lower(%1)) AND v.relkind = 'v' "
                                "AND (EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = v.oid AND a.attnum > 0 "
                                "AND NOT a.attisdropped AND lower(a.attname) = lower(%2)) "
                                "OR EXISTS (SELECT 1 FROM pg_rewrite r JOIN pg_depend d ON d.classid = 'pg_rewrite'::regclass "
                                "AND d.objid = r.oid AND d.refclassid = 'pg_class'::regclass JOIN pg_class c ON c.oid = d.refobjid "
                                "WHERE r.ev_class = v.oid AND c.relname = lower(%2))))")
               : QStringLiteral("(SELECT sql FROM sqlite_master WHERE type = 'view' AND lower(name) = lower(%1))");
    const QString index =
        server ? QStringLiteral("(SELECT count(*) FROM pg_class c WHERE c.relname = lower(%1) AND c.relkind IN ('i', 'I') "
                                "AND c.relnamespace = current_schema()::regnamespace)")
               : QStringLiteral("(SELECT count(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(%1))");
    QStringList parts;
    for (const AddedColumn& a : kAdded)
        parts << columns.arg(name(a.table), QString()) << columns.arg(name(a.table), named.arg(name(a.column)));
    for (const ChangedView& c : kChangedViews)
        parts << (server ? view.arg(name(c.view), name(c.mark)) : view.arg(name(c.view)));
    for (const char* i : kAddedIndexes)
        parts << index.arg(name(i));
    SchemaLook look;
    auto rs = conn.OpenRecordset(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")));
    if (!rs || rs->Eof()) {
        logFailure(QStringLiteral("schema"), conn.LastErrorText());
        return look;
    }
    int field = 0;
    for (size_t i = 0; i < std::size(kAdded); ++i) {
        look.tableHas[i] = rs->Value(field++).toInt() > 0;
        look.columnHas[i] = rs->Value(field++).toInt() > 0;
    }
    for (size_t i = 0; i < std::size(kChangedViews); ++i) {
        const QVariant v = rs->Value(field++);
        look.viewMarked[i] = server ? v.toInt() > 0 : v.toString().contains(QLatin1String(kChangedViews[i].mark), Qt::CaseInsensitive);
    }
    for (bool& has : look.indexHas)
        has = rs->Value(field++).toInt() > 0;
    look.read = true;
    return look;
}

// The shipped statement that creates the view (`kind` "VIEW") or index ("INDEX").
QString shippedStatement(const QString& name, const QString& kind = QStringLiteral("VIEW"))
{
    const QString head = QStringLiteral("CREATE %1 ").arg(kind) + name + QLatin1Char(' ');
    for (const QString& st : TemplateSchemaStatements(TemplateKind::Account))
        if (st.trimmed().startsWith(head, Qt::CaseInsensitive))
            return st;
    return {};
}

bool run(db::Connection& conn, const QString& sql)
{
    if (conn.Execute(sql))
        return true;
    logFailure(sql, conn.LastErrorText());
    return false;
}

// The statements that bring columns, views and indexes up to the shipped
// ones; `views` tells whether the stock views are made again. False when the
// template lacks one of them (logged) or the set could not be read (`read`
// false).
bool schemaSteps(db::Connection& conn, QStringList& steps, bool& views, bool& read)
{
    steps.clear();
    views = false;
    const SchemaLook look = lookAtSchema(conn);
    read = look.read;
    if (!read)
        return false;
    for (size_t i = 0; i < std::size(kAdded); ++i) {
        const AddedColumn& a = kAdded[i];
        const QString table = QLatin1String(a.table);
        if (!look.tableHas[i] || look.columnHas[i])
            continue;
        if (a.view) {
            const QString create = shippedStatement(QLatin1String(a.view));
            if (create.isEmpty())
                continue;
            steps << QStringLiteral("DROP VIEW IF EXISTS ") + QLatin1String(a.view);
            steps << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, QLatin1String(a.column), QLatin1String(a.type));
            steps << create;
        } else {
            steps << QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, QLatin1String(a.column), QLatin1String(a.type));
        }
    }
    for (size_t i = 0; i < std::size(kChangedViews); ++i)
        views = views || !look.viewMarked[i];
    if (views) {
        QStringList creates;
        for (const ChangedView& c : kChangedViews) {
            const QString create = shippedStatement(QLatin1String(c.view));
            if (create.isEmpty()) {
                logFailure(QLatin1String(c.view), QStringLiteral("no such view in the template"));
                return false;
            }
            creates << create;
        }
        for (auto c = std::rbegin(kChangedViews); c != std::rend(kChangedViews); ++c)
            steps << QStringLiteral("DROP VIEW IF EXISTS ") + QLatin1String(c->view);
        steps << creates;
    }
    for (size_t i = 0; i < std::size(kAddedIndexes); ++i) {
        if (look.indexHas[i])
            continue;
        const QString create = shippedStatement(QLatin1String(kAddedIndexes[i]), QStringLiteral("INDEX"));
        if (!create.isEmpty())
            steps << create;
    }
    return true;
}

// A consumption line takes its goods from the warehouse its name gives
// without blanks around it (as the front desk stores it now, by the same
// rule): the names of the lines stored before are made so.
bool trimConsumedWarehouses(db::Connection& conn)
{
    const QString trimmed = db::sql::Trimmed(QStringLiteral("CKName"));
    return run(conn, QStringLiteral("UPDATE Hotel_XFMX SET CKName = %1 WHERE CKName <> %1").arg(trimmed));
}

// The stored stock of every goods and warehouse that front-desk consumption
// touches, counted again from the ledger that now counts the consumption, in
// one grouped pass; a row is added where the ledger holds stock and none is
// stored. The goods' posting locks are taken first, as bills take them.
bool recountConsumedStock(db::Connection& conn)
{
    // A set just restored on the server has no planner statistics: without
    // them its reads of the consumption are planned as over a handful of rows.
    if (conn.isServer() && !run(conn, QStringLiteral("ANALYZE Hotel_XFMX, Hotel_BKKD, Pub_CJB, JXC_IOCK, JXC_IOCKCJB, JXC_CKCJB")))
        return false;
    auto rs = conn.OpenRecordset(QStringLiteral("SELECT DISTINCT CLCode FROM v_cjXF"));
    if (!rs) {
        logFailure(QStringLiteral("v_cjXF"), conn.LastErrorText());
        return false;
    }
    QStringList goods;
    for (; !rs->Eof(); rs->MoveNext())
        goods << keylocks::Goods(rs->Text(0));
    rs.reset();
    if (!keylocks::Take(conn, goods)) {
        logFailure(QStringLiteral("keylocks"), conn.LastErrorText());
        return false;
    }
    // Each warehouse and goods consumed, with its stock in the ledger, read
    // once: a stored row takes it, and a row is added where there is stock.
    return run(conn, QStringLiteral(
                         "INSERT INTO JXC_CKCJB (CKName, CLCode, Amount, GG) SELECT S.CKName, S.CLCode, S.Total, '1' "
                         "FROM (SELECT T.CKName, T.CLCode, COALESCE(L.Total, 0) AS Total "
                         "FROM (SELECT DISTINCT CKName, CLCode FROM v_cjXF WHERE CKName <> '') T "
                         "LEFT JOIN (SELECT CKName, CLCode, SUM(Amount * IOType) AS Total FROM v_cjkc "
                         "WHERE CLCode IN (SELECT CLCode FROM v_cjXF) GROUP BY CKName, CLCode) L "
                         "ON L.CKName = T.CKName AND L.CLCode = T.CLCode) S "
                         "WHERE S.Total <> 0 OR EXISTS (SELECT 1 FROM JXC_CKCJB C WHERE C.CKName = S.CKName "
                         "AND C.CLCode = S.CLCode) "
                         "ON CONFLICT (CKName, CLCode) DO UPDATE SET Amount = excluded.Amount, GG = '1'"));
}

// The shipped default right of every function, by its id; empty when the
// template's catalogue cannot be read (logged).
QHash<int, QString> shippedDefaults()
{
    static const QLatin1String head("INSERT INTO Sys_Roles (ID, ParentID, Code, Name, PermString, OrderNo) VALUES");
    static const QRegularExpression row(
        QStringLiteral("\\(\\s*(\\d+)\\s*,\\s*\\d+\\s*,\\s*'[^']*'\\s*,\\s*'[^']*'\\s*,\\s*'([^']*)'\\s*,\\s*\\d+\\s*\\)"));
    QHash<int, QString> defaults;
    for (const SqlScript& script : TemplateScripts(TemplateKind::Account)) {
        if (script.schema || !script.name.endsWith(QLatin1String("/Sys_Roles.sql")))
            continue;
        for (const QString& st : SplitStatements(script.text)) {
            if (!st.startsWith(head)) {
                logFailure(st.left(80), QStringLiteral("not a row of the function catalogue"));
                return {};
            }
            for (auto m = row.globalMatch(st); m.hasNext();) {
                const QRegularExpressionMatch r = m.next();
                defaults.insert(r.captured(1).toInt(), r.captured(2));
            }
        }
    }
    if (defaults.isEmpty())
        logFailure(QStringLiteral("Sys_Roles"), QStringLiteral("no function catalogue in the template"));
    return defaults;
}

// The function catalogue takes the shipped default rights. Where one differs
// from the set's, every user without a row of their own for the function
// first gets the set's default as their own, so that nobody loses a right.
bool takeShippedDefaults(db::Connection& conn)
{
    const QHash<int, QString> shipped = shippedDefaults();
    auto rs = shipped.isEmpty() ? nullptr : conn.OpenRecordset(QStringLiteral("SELECT ID, PermString FROM Sys_Roles"));
    if (!rs) {
        if (!shipped.isEmpty())
            logFailure(QStringLiteral("Sys_Roles"), conn.LastErrorText());
        return false;
    }
    QList<std::pair<int, QString>> changed;  // function, the set's default
    for (; !rs->Eof(); rs->MoveNext()) {
        const int id = rs->Int(QStringLiteral("ID"));
        const QString own = rs->Text(QStringLiteral("PermString"));
        if (shipped.contains(id) && shipped.value(id) != own)
            changed.append({id, own});
    }
    rs.reset();
    for (const auto& [id, own] : changed) {
        if (!conn.Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) "
                                         "SELECT U.ID, ?, ? FROM Sys_Users U WHERE COALESCE(U.IsGroup, 0) = 0 "
                                         "AND NOT EXISTS (SELECT 1 FROM Sys_Permission P "
                                         "WHERE P.UserID = U.ID AND P.RoleID = ?)"),
                          {id, own, id})
            || !conn.Execute(QStringLiteral("UPDATE Sys_Roles SET PermString = ? WHERE ID = ?"), {shipped.value(id), id})) {
            logFailure(QStringLiteral("Sys_Roles %1").arg(id), conn.LastErrorText());
            return false;
        }
    }
    return true;
}

bool raiseVersion(db::Connection& conn)
{
    return run(conn, QStringLiteral("UPDATE Sys_DBInfo SET DBVer = %1").arg(kAccountDBVer));
}

// How long the upgrade waits for a lock another workstation holds.
int gLockWaitMs = 10000;

// The views the steps drop, in lower case.
QStringList droppedViews(const QStringList& steps)
{
    static const QLatin1String drop("DROP VIEW IF EXISTS ");
    QStringList views;
    for (const QString& st : steps)
        if (st.startsWith(drop))
            views << st.mid(drop.size()).trimmed().toLower();
    return views;
}

// A view of the set's own over a view the upgrade makes again.
struct ViewOver {
    QString name;   // as a statement names it: quoted where it must be, with its schema outside the set's
    QString under;  // the view it reads
    bool materialized = false;
};

// Server: the views outside `views` that read one of them; the upgrade could
// not drop what they read.
QList<ViewOver> viewsOver(db::Connection& conn, const QStringList& views, bool& read)
{
    QList<ViewOver> over;
    read = true;
    if (!conn.isServer() || views.isEmpty())
        return over;
    auto rs = conn.OpenRecordset(
        QStringLiteral("SELECT DISTINCT CASE WHEN v.relnamespace = current_schema()::regnamespace THEN quote_ident(v.relname) "
                       "ELSE quote_ident(n.nspname) || '.' || quote_ident(v.relname) END, b.relname, v.relkind = 'm', "
                       "v.relnamespace = current_schema()::regnamespace AND lower(v.relname) IN (") + db::sql::Marks(views.size()) +
            QStringLiteral(") FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid "
                           "JOIN pg_class v ON v.oid = r.ev_class JOIN pg_namespace n ON n.oid = v.relnamespace "
                           "JOIN pg_class b ON b.oid = d.refobjid "
                           "WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass "
                           "AND v.oid <> b.oid AND b.relnamespace = current_schema()::regnamespace "
                           "AND lower(b.relname) IN (") + db::sql::Marks(views.size()) + QStringLiteral(") ORDER BY 1, 2"),
        QVariantList(views.begin(), views.end()) + QVariantList(views.begin(), views.end()));
    if (!rs) {
        logFailure(QStringLiteral("pg_depend"), conn.LastErrorText());
        read = false;
        return over;
    }
    for (; !rs->Eof(); rs->MoveNext())
        if (!rs->Value(3).toBool())
            over.append({rs->Text(0), rs->Text(1), rs->Value(2).toBool()});
    return over;
}

// The upgrade's one bar over all its steps: it shows past the delay of the
// program's waits, moves on between the steps and within a long statement
// (on the server while it waits, on a file as it runs), keeps the windows
// painting, and its 取消 ends the statement. Within other work (a restore)
// that work's bar serves it.
class Progress {
public:
    Progress(db::Connection& conn, int total) : mConn(conn), mTotal(total)
    {
        if (!busy::WorkWait::Current()) {
            mOwn.emplace(QStringLiteral("正在把帐套升级到本程序的版本，请稍候..."));
            mOwn->SetSteps(0, mTotal);
        }
        mWork = busy::WorkWait::Current();
        if (mWork && !mConn.isServer())
            mConn.SetProgress([this] { return mWork->Step(); });
    }
    ~Progress()
    {
        if (mWork && !mConn.isServer())
            mConn.SetProgress({});
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // One step done; false once stopped.
    bool Done()
    {
        ++mDone;
        if (mOwn)
            mOwn->SetSteps(mDone, mTotal);
        return !mWork || mWork->Step();
    }
    bool Stopped() const { return mWork && mWork->Stopped(); }

private:
    db::Connection& mConn;
    const int mTotal;
    int mDone = 0;
    std::optional<busy::WorkWait> mOwn;
    busy::WorkWait* mWork = nullptr;
};

// Why the upgrade failed, in the person's words (the database's own text is
// in the error log).
QString failureWords(db::Connection& conn, bool stopped)
{
    const QString text = conn.LastErrorText();
    const auto has = [&text](const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); };
    if (stopped || conn.LastErrorWasCancelled())
        return QStringLiteral("升级已经取消！");
    if (conn.LastErrorWasBusy() || has("55P03") || has("lock timeout"))
        return QStringLiteral("其他工作站（或者另一个程序）正在使用这个帐套，还有没有完成的操作。"
                              "请等它们完成手头的操作后再打开帐套！");
    // A file writes its changes into a journal made beside it.
    if (const QString folder = QFileInfo(conn.Server).absolutePath(); !conn.isServer() && !FolderTakesNewFiles(folder))
        return QStringLiteral("帐套所在的文件夹【%1】不能写入，升级时要在这个文件夹中建立临时文件。"
                              "请让这个文件夹可以写入后再打开帐套！")
            .arg(QDir::toNativeSeparators(folder));
    if (has("readonly") || has("read-only") || has("25006"))
        return QStringLiteral("帐套只能读取，不能写入。请让帐套可以写入后再打开！");
    if (const QString words = conn.LastFailureWords(); !words.isEmpty())
        return words;
    return QStringLiteral("详细的错误信息已经写入错误日志。");
}

}  // namespace

int AccountSetVersion(db::Connection& conn)
{
    return conn.Scalar(QStringLiteral("Select max(DBVer) From Sys_DBInfo")).toInt();
}

bool IsUpgradeColumn(const QString& table, const QString& column)
{
    for (const AddedColumn& a : kAdded)
        if (table.compare(QLatin1String(a.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(a.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int SetUpgradeLockWaitMs(int ms)
{
    return std::exchange(gLockWaitMs, ms);
}

bool UpgradeAccountSet(db::Connection& conn, QString* error)
{
    return UpgradeAccountSet(conn, AccountSetVersion(conn), error);
}

bool UpgradeAccountSet(db::Connection& conn, int version, QString* error)
{
    // A database without a version is no account set: it is left as it is.
    if (version <= 0)
        return true;
    const auto older = [&conn] { return AccountSetVersion(conn) < kAccountDBVer; };
    QStringList steps;
    bool views = false;
    bool read = true;
    if (!schemaSteps(conn, steps, views, read)) {
        if (error)
            *error = read ? QStringLiteral("帐套模板不全") : failureWords(conn, false);
        return false;
    }
    if (steps.isEmpty() && version >= kAccountDBVer)
        return true;
    Progress progress(conn, steps.size() + 4);
    db::Transaction tx(conn);
    bool ok = tx.IsActive();
    if (!ok)
        logFailure({}, conn.LastErrorText());
    // Programs that open the set at once upgrade it one after the other: the
    // later one finds it done. Another workstation's open work is waited
    // for a while only.
    ok = ok
      && (!conn.isServer()
          || (run(conn, QStringLiteral("SET LOCAL lock_timeout = %1").arg(gLockWaitMs))
              && run(conn, QStringLiteral("LOCK TABLE Sys_DBInfo IN EXCLUSIVE MODE"))))
      && schemaSteps(conn, steps, views, read);
    // A view of the set's own over a view made again holds the upgrade.
    const QList<ViewOver> over = ok ? viewsOver(conn, droppedViews(steps), read) : QList<ViewOver>();
    ok = ok && read;
    if (ok && !over.isEmpty()) {
        const ViewOver& own = over.first();
        logFailure(own.name, QStringLiteral("a view of its own over ") + own.under);
        if (error)
            *error = QStringLiteral("帐套中自建的视图 %1 读取 %2，而升级要重建 %2。请数据库管理员先删除视图 %1"
                                    "（%3 %1;，建在它之上的视图也要先删除），升级后再按新的 %2 重建它！")
                         .arg(own.name, own.under,
                              own.materialized ? QStringLiteral("DROP MATERIALIZED VIEW") : QStringLiteral("DROP VIEW"));
        return false;
    }
    const bool upgrade = ok && older();
    for (const QString& sql : steps)
        ok = ok && run(conn, sql) && progress.Done();
    // The stored stock of an older set never counted the consumption.
    const bool recount = views || upgrade;
    ok = ok && (!recount || trimConsumedWarehouses(conn)) && progress.Done();
    ok = ok && (!recount || recountConsumedStock(conn)) && progress.Done();
    ok = ok && (!upgrade || takeShippedDefaults(conn)) && progress.Done();
    ok = ok && (!upgrade || raiseVersion(conn)) && progress.Done();
    if (ok && !tx.Commit()) {
        logFailure(QStringLiteral("COMMIT"), conn.LastErrorText());
        ok = false;
    }
    if (!ok && error)
        *error = failureWords(conn, progress.Stopped());
    return ok;
}

}  // namespace data
