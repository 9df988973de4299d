/*
 * Stock here is a signed sum of movements (Amount*IOType), and the rows of JXC_CKCJB keep that sum
 * per warehouse and goods so that it need not be summed again. The free functions read the ledger,
 * check a line against it, and write or heal the stored rows. StockPosting does the same work for
 * one bill at less cost: Begin notes what the bill moves so far, the first read of a goods takes
 * those moves off the stored stock and caches the rest, and a recount adds the bill's present
 * moves to that rest. Begin must therefore run before the bill's lines change, and the recounts
 * after they are written.
 */
#include "goods/StockLedger.h"

#include "foundation/ErrorLog.h"
#include "foundation/KeyLocks.h"
#include "foundation/NumberText.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"

#include <QChar>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kStockModule = QStringLiteral("mdlMtl");

// Sum(Amount*IOType) of one query; false when it failed.
bool ledgerSum(db::Connection& conn, const QString& sql, const QVariantList& params, double& sum)
{
    // The sum is read by position, not by name, because the callers' queries name the column
    // differently or not at all.
    const auto rs = conn.OpenRecordset(sql, params);
    if (!rs)
        return false;
    sum = rs->RecordCount() > 0 ? rs->Number(rs->FieldName(0)) : 0;
    return true;
}

}  // namespace

// Sums the ledger for one warehouse and goods. A non-empty exceptBill leaves that bill's movements
// out, and a non-blank upTo keeps movements up to that moment. On false, stock is left as the
// caller set it, so the result must be tested before stock is used.
bool LedgerStock(db::Connection& conn, const QString& ckName, const QString& code, const QString& exceptBill,
                 double& stock, const QString& upTo)
{
    QString sql = QStringLiteral("Select Sum(Amount*IOType) as SumAmount From v_cjkc Where CKName=? And CLCode=?");
    QVariantList params{ckName, code};
    if (!exceptBill.isEmpty()) {
        sql += QStringLiteral(" And BillCode<>?");
        params << exceptBill;
    }
    // A text of ten characters or fewer is taken as a bare day and stretched to its last second:
    // "2024-03-05" becomes "2024-03-05 23:59:59", so bills of that day with a time still count. A
    // longer text already has a time and is used as it stands.
    if (const QString day = upTo.trimmed(); !day.isEmpty()) {
        sql += QStringLiteral(" And BillDate<=?");
        params << (day.size() <= 10 ? day + QStringLiteral(" 23:59:59") : day);
    }
    return ledgerSum(conn, sql, params, stock);
}

// Sums one goods over the warehouses together, leaving out a single line. Bill number and line ID
// are negated as a pair, so the bill's other lines still count, as do lines with the same ID in
// other bills.
bool LedgerStockBesideLine(db::Connection& conn, const QString& code, const QString& billCode, int lineId,
                           double& stock)
{
    return ledgerSum(conn,
                     QStringLiteral("Select Sum(Amount*IOType) From v_cjIO Where CLCode=? And Not (BillCode=? And ID=?)"),
                     {code, billCode, lineId}, stock);
}

// Works out the stock after a movement of the signed amount, and refuses when it would fall below
// zero. A failed read gives ok = false with an empty message; a refusal for lack of stock gives ok
// = false with a message, which is how a caller tells the two apart.
StockCheckResult CheckLineStock(db::Connection& conn, const QString& ckName, clsMtl& line, double amount,
                                const QString& billCode, int allowZeroKC, StockPosting* posting)
{
    StockCheckResult r;
    // A bill not numbered yet has no lines to leave out (and an empty number
    // may reach the server as NULL, which would leave out every line).
    QString sql = QStringLiteral("Select Sum(Amount*IOType) as SumAmount From v_cjIO Where CkName=? And CLCode=?");
    QVariantList params{ckName, line.Code};
    if (!billCode.isEmpty()) {
        sql += QStringLiteral(" And BillCode<>?");
        params << billCode;
    }
    // A posting that is active for this same bill answers from its cache; otherwise the ledger is
    // summed. Both give the stock without this bill's own moves, so re-saving a bill does not
    // count its old lines against it.
    const bool quick = posting && posting->Active(billCode);
    const bool read = quick ? posting->OtherStock(ckName, line.Code, r.stock) : ledgerSum(conn, sql, params, r.stock);
    if (!read) {
        WriteErrLog(kStockModule, QStringLiteral("IsValidMtlEx"), sql, conn.LastErrorText());
        r.ok = false;
        return r;
    }
    double up = 0, down = 0;
    if (quick) {
        if (!posting->Limits(ckName, line.Code, up, down)) {
            r.ok = false;
            return r;
        }
    } else {
        const auto limits = conn.OpenRecordset(QStringLiteral("Select * From JXC_CKCJB Where CKName =? And CLCode =?"),
                                               {ckName, line.Code});
        if (!limits) {
            WriteErrLog(kStockModule, QStringLiteral("IsValidMtlEx"), QStringLiteral("JXC_CKCJB"), conn.LastErrorText());
            r.ok = false;
            return r;
        }
        // With no stored row both limits stay 0, and the check goes on.
        if (limits->RecordCount() > 0) {
            limits->MoveFirst();
            up = limits->Number(QStringLiteral("UpAmount"));
            down = limits->Number(QStringLiteral("DownAmount"));
        }
    }
    // The line takes the new stock and limits before the test below, so they are set even when the
    // movement is then refused. GetWarnMsg is called after them for that reason.
    r.newStock = r.stock + amount;
    line.CurCkSumAmount = r.newStock;
    line.UpAmount = up;
    line.DownAmount = down;
    line.GetWarnMsg(ckName);
    // Exactly zero is accepted. With a stock of 5, an amount of -8 gives -3 and is refused, unless
    // allowZeroKC is not 0 or the line's MtlType is 1, 2 or 6.
    if (line.MtlType == 1 || line.MtlType == 2 || line.MtlType == 6 || allowZeroKC != 0 || r.newStock >= 0)
        return r;
    r.ok = false;
    r.message = QStringLiteral("  商品[") + line.Code + QStringLiteral("  ") + line.Name + QStringLiteral("]在仓库 [")
              + ckName + QStringLiteral("]中当前库存为 [ ") + GeneralNumberText(r.stock)
              + QStringLiteral("],将出现负库存") + GeneralNumberText(r.newStock) + QStringLiteral("小于零!")
              + QStringLiteral("\r\r")
              + QStringLiteral(" 因为您在系统选项中设置了不允许零库存出库,整张单据将无法保存，请您先增加该商品库存再做出库操作！")
              + QStringLiteral("\r\r")
              + QStringLiteral("您可以在【系统选项】中的【常规】设置中 【仓库选项设置】中设置 是否运行负库存出库！");
    return r;
}

// Checks without a posting, so the stock comes straight from the ledger. The direction gives the
// line's amount its sign: direction -1 with an amount of 8 tests a movement of -8. A failed read
// has no message, so it returns false without a box.
bool IsValidMtlEx(db::Connection& conn, const QString& ckName, clsMtl& line, int direction, int allowZeroKC)
{
    const auto r = CheckLineStock(conn, ckName, line, direction * line.Amount(), line.BillCode, allowZeroKC);
    if (!r.message.isEmpty())
        msgbox::Show(r.message, msgbox::Buttons::Ok, msgbox::Icon::Exclamation);
    return r.ok;
}

// Updates the row first and inserts one when the update touched none. With addRow false or a blank
// warehouse name, a missing row is no failure: true is returned and nothing is stored.
bool StoreStock(db::Connection& conn, const QString& ckName, const QString& code, double amount, bool addRow)
{
    const QString w = ckName.trimmed();
    if (!conn.Execute(QStringLiteral("Update JXC_CKCJB Set GG='1', Amount=? Where CKName=? And CLCode=?"),
                      {amount, w, code})) {
        WriteErrLog(kStockModule, QStringLiteral("RecalcMtlStockInCK"), code, conn.LastErrorText());
        return false;
    }
    // No stock row is made for a warehouse without a name.
    if (conn.RowsAffected() > 0 || !addRow || w.isEmpty())
        return true;
    if (!conn.Execute(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, GG) Values (?,?,?,'1')"),
                      {w, code, amount})) {
        WriteErrLog(kStockModule, QStringLiteral("RecalcMtlStockInCK"), code, conn.LastErrorText());
        return false;
    }
    return true;
}

// Recounts from the whole ledger with no bill left out, which makes the result the stock to be
// stored. The line gets the new figure before it is written, so it holds it even if the write
// fails.
bool RecalcMtlStockInCK(db::Connection& conn, const QString& ckName, clsMtl& line)
{
    double s = 0;
    if (!LedgerStock(conn, ckName.trimmed(), line.Code, {}, s)) {
        WriteErrLog(kStockModule, QStringLiteral("RecalcMtlStockInCK"), line.Code, conn.LastErrorText());
        return false;
    }
    line.CurCkSumAmount = s;
    return StoreStock(conn, ckName, line.Code, s);
}

// ---------------------------------------------------------------- postings of one bill

namespace {

// The separator is a control character so that the two parts cannot run together: "A" with "BC"
// and "AB" with "C" would otherwise share a key. keep() splits the key again at this same
// character.
QString moveKey(const QString& ckName, const QString& code)
{
    return ckName + QChar(1) + code;
}

// Sums of the same movements taken in a different order can differ in the last digits, hence the
// tolerance. A larger difference is just counted; the posting goes on with the quick figure.
void compare(double quick, double full)
{
    if (std::abs(quick - full) > 1e-6)
        ++StockPosting::mismatches;
}

}  // namespace

// Gives one row per warehouse and goods with the bill's net movement: two lines of 3 and 2 with
// IOType -1 come back as S = -5.
std::unique_ptr<db::Recordset> OpenBillMoves(db::Connection& conn, const QString& billCode)
{
    // Only the bill's number in the condition: the look-up goes by the
    // bill's lines, never by the goods' history.
    return conn.OpenRecordset(
        QStringLiteral("Select CKName, CLCode, Sum(Amount*IOType) As S From v_cjkc Where BillCode=? Group By CKName, CLCode"),
        {billCode});
}

// Reads what the bill moves at this moment, so the same call serves for the state before the
// change (Begin) and after it (the recounts). A bill without a number has no moves, which is a
// success with an empty table.
bool StockPosting::billMoves(QHash<QString, double>& moves)
{
    moves.clear();
    if (mBill.isEmpty())
        return true;
    const auto rs = OpenBillMoves(*mConn, mBill);
    if (!rs) {
        WriteErrLog(kStockModule, QStringLiteral("StockPosting"), mBill, mConn->LastErrorText());
        return false;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        moves.insert(moveKey(rs->Text(0), rs->Text(1)), rs->Number(QStringLiteral("S")));
    return true;
}

// Drops what an earlier bill left, since cached stocks are valid for one bill alone. The
// connection and number must be set before billMoves, which uses both. If the read fails, the
// posting is ended again so that it is not left begun without its earlier moves.
bool StockPosting::Begin(db::Connection& conn, const QString& billCode)
{
    End();
    mConn = &conn;
    mBill = billCode;
    if (billMoves(mBefore))
        return true;
    End();
    return false;
}

// Gives a number to a posting begun for a bill that had none. The cache stays valid: such a bill
// had no moves at Begin, so nothing had to be taken off the stored stock. A posting not begun or
// already numbered, or an empty number, is refused.
bool StockPosting::Adopt(const QString& billCode)
{
    if (!mConn || !mBill.isEmpty() || billCode.isEmpty())
        return false;
    mBill = billCode;
    return true;
}

void StockPosting::End()
{
    mConn = nullptr;
    mBill.clear();
    mBefore.clear();
    mOthers.clear();
    mLimits.clear();
    mStoredRows.clear();
}

// Lists each code not cached yet once, in the order given. The callers make one parameter mark per
// entry, so marks and values stay equal in number.
QStringList StockPosting::unread(const QStringList& codes) const
{
    QStringList missing;
    for (const QString& c : codes)
        if (!mOthers.contains(c) && !missing.contains(c))
            missing << c;
    return missing;
}

// Reads the stored rows of several goods in one query. A goods must be read before this posting
// rewrites its stock: keep() takes the moves noted at Begin off the stored amount, which is right
// only while that amount still contains them.
bool StockPosting::Preload(const QStringList& codes)
{
    const QStringList missing = unread(codes);
    if (missing.isEmpty())
        return true;
    const auto rs = mConn->OpenRecordset(QStringLiteral("Select CLCode, CKName, Amount, UpAmount, DownAmount From JXC_CKCJB "
                                                        "Where CLCode In (")
                                             + db::sql::Marks(missing.size()) + QStringLiteral(")"),
                                         QVariantList(missing.begin(), missing.end()));
    if (!rs) {
        WriteErrLog(kStockModule, QStringLiteral("StockPosting"), missing.join(QLatin1Char(',')), mConn->LastErrorText());
        return false;
    }
    std::vector<StoredStock> rows;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        rows.push_back({rs->Text(0), rs->Text(1), rs->Number(QStringLiteral("Amount")), rs->Number(QStringLiteral("UpAmount")),
                        rs->Number(QStringLiteral("DownAmount"))});
    return keep(missing, rows);
}

// Lets a caller fetch the stored rows as one column of a query of its own and hand the result to
// PreloadFrom. An empty pair means there is nothing to add to the query, because the goods are
// cached, no posting is begun or the connection is not a server. The order of the five values must
// match the positions read in PreloadFrom.
std::pair<QString, QVariantList> StockPosting::PreloadColumn(const QStringList& codes) const
{
    const QStringList missing = unread(codes);
    if (missing.isEmpty() || !mConn || !mConn->isServer())
        return {};
    return {QStringLiteral("(Select json_agg(json_build_array(CLCode, CKName, Amount, UpAmount, DownAmount)) "
                           "From JXC_CKCJB Where CLCode In (")
                + db::sql::Marks(missing.size()) + QStringLiteral("))"),
            QVariantList(missing.begin(), missing.end())};
}

// Takes the column made by PreloadColumn, for the same codes. A null is read as "these goods have
// no stored rows", not as "not read", so it must not be called with a null when the sub-select was
// not run.
bool StockPosting::PreloadFrom(const QStringList& codes, const QVariant& column)
{
    const QStringList missing = unread(codes);
    if (missing.isEmpty())
        return true;
    // No stored row gives no text.
    const QString text = column.isNull() ? QString() : column.toString();
    QJsonArray read;
    if (!text.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray()) {
            WriteErrLog(kStockModule, QStringLiteral("StockPosting"), missing.join(QLatin1Char(',')),
                        QStringLiteral("the stock read is not a list: ") + error.errorString());
            return false;
        }
        read = doc.array();
    }
    // As a record set reads the columns: text as it is, numbers from their text.
    const auto number = [](const QJsonValue& v) {
        return v.isString() ? LeadingNumber(v.toString()) : v.toDouble();
    };
    std::vector<StoredStock> rows;
    for (const QJsonValue& r : std::as_const(read)) {
        const QJsonArray row = r.toArray();
        // An entry that is no array turns into an empty one here, so it is refused as well.
        if (row.size() != 5) {
            WriteErrLog(kStockModule, QStringLiteral("StockPosting"), missing.join(QLatin1Char(',')),
                        QStringLiteral("a stock row read has not its five columns"));
            return false;
        }
        rows.push_back({row.at(0).toString(), row.at(1).toString(), number(row.at(2)), number(row.at(3)), number(row.at(4))});
    }
    return keep(missing, rows);
}

// Turns stored amounts into the stock of the other bills. If the stored stock is 10 and the bill
// had moved -3 at Begin, the others hold 13; when the bill later moves -5, count() gives 13 - 5 =
// 8.
bool StockPosting::keep(const QStringList& missing, const std::vector<StoredStock>& rows)
{
    QHash<QString, QHash<QString, double>> read;
    for (const StoredStock& r : rows) {
        read[r.code].insert(r.ck, r.amount - mBefore.value(moveKey(r.ck, r.code)));
        mStoredRows.insert(moveKey(r.ck, r.code));
        mLimits.insert(moveKey(r.ck, r.code), {r.up, r.down});
    }
    for (const QString& code : std::as_const(missing)) {
        QHash<QString, double> others = read.value(code);
        // A warehouse the bill moved in without a stored row: from the ledger.
        for (auto it = mBefore.cbegin(); it != mBefore.cend(); ++it) {
            const QString ck = it.key().section(QChar(1), 0, 0);
            // The key is split into warehouse and code again. Moves of another goods are skipped,
            // as are warehouses whose stored row has given the figure already.
            if (it.key().section(QChar(1), 1) != code || others.contains(ck))
                continue;
            double s = 0;
            if (!LedgerStock(*mConn, ck, code, mBill, s)) {
                WriteErrLog(kStockModule, QStringLiteral("StockPosting"), code, mConn->LastErrorText());
                return false;
            }
            others.insert(ck, s);
        }
        // The code is entered even when no warehouse was found, which marks it as read so that
        // unread() does not list it again.
        mOthers.insert(code, others);
    }
    return true;
}

// Reads the goods at the first question and costs no query afterwards. Callers with several goods
// call Preload first, to have one query instead of one per goods.
bool StockPosting::loadGoods(const QString& code)
{
    return Preload({code});
}

bool StockPosting::Limits(const QString& ckName, const QString& code, double& up, double& down)
{
    if (!loadGoods(code))
        return false;
    // A warehouse without a stored row gives a default pair, so both limits are 0, as in
    // CheckLineStock without a posting.
    const auto limits = mLimits.value(moveKey(ckName, code));
    up = limits.first;
    down = limits.second;
    return true;
}

// Gives the stock of one goods in one warehouse without this bill's moves. The cached figure does
// not change while the bill's lines do, so it can be asked for before and after they are written.
bool StockPosting::OtherStock(const QString& ckName, const QString& code, double& stock)
{
    if (!loadGoods(code))
        return false;
    auto& others = mOthers[code];
    const auto it = others.constFind(ckName);
    if (it != others.constEnd()) {
        stock = *it;
    } else {
        // A warehouse new to the goods in this operation: its few movements.
        if (!LedgerStock(*mConn, ckName, code, mBill, stock)) {
            WriteErrLog(kStockModule, QStringLiteral("StockPosting"), code, mConn->LastErrorText());
            return false;
        }
        // Kept so that the next question needs no query, and so that OtherStockAll counts this
        // warehouse too.
        others.insert(ckName, stock);
    }
    if (verify) {
        double full = 0;
        LedgerStock(*mConn, ckName, code, mBill, full);
        compare(stock, full);
    }
    return true;
}

bool StockPosting::OtherStockAll(const QString& code, double& stock)
{
    if (!loadGoods(code))
        return false;
    stock = 0;
    for (double s : std::as_const(mOthers[code]))
        stock += s;
    return true;
}

// Adds the bill's other lines to the stock of the other bills, over the warehouses together. With
// 13 elsewhere and lines of -3 and -2 in the bill, leaving out the first line gives 11.
bool StockPosting::StockBesideLine(const QString& code, int lineId, double& stock)
{
    if (!OtherStockAll(code, stock))
        return false;
    const auto rs = mConn->OpenRecordset(QStringLiteral("Select ID, CLCode, Amount*IOType As S From v_cjIO Where BillCode=?"),
                                         {mBill});
    if (!rs) {
        WriteErrLog(kStockModule, QStringLiteral("StockPosting"), code, mConn->LastErrorText());
        return false;
    }
    // The query asks by bill number alone, so the goods and the line to leave out are picked here.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        if (rs->Text(1) == code && rs->Int(QStringLiteral("ID")) != lineId)
            stock += rs->Number(QStringLiteral("S"));
    if (verify) {
        double full = 0;
        LedgerStockBesideLine(*mConn, code, mBill, lineId, full);
        compare(stock, full);
    }
    return true;
}

// The order matters: the bill's present moves are read, count() fills s from them, and only then
// is s stored. A failing step stops the chain before anything is written.
bool StockPosting::Recount(const QString& ckName, clsMtl& line)
{
    QHash<QString, double> now;
    double s = 0;
    return billMoves(now) && count(now, ckName, line, s) && StoreStock(*mConn, ckName, line.Code, s);
}

// Recounts several targets and returns their stocks in the same order. A rider is further SQL that
// can travel in the storing statement; *rode tells whether it did. If it is false after a success,
// the caller's rider has not been run.
bool StockPosting::RecountMany(const std::vector<std::pair<QString, clsMtl*>>& targets, std::vector<double>& stocks,
                               const Rider* rider, bool* rode)
{
    if (rode)
        *rode = false;
    QStringList codes;
    for (const auto& [ck, line] : targets)
        codes << line->Code;
    if (!Preload(codes))
        return false;
    // The single statement updates rows and cannot add one, so it is used only when each target is
    // known to have a stored row. Otherwise the moves are read first and storeMany adds what is
    // missing.
    const bool allStored = std::all_of(targets.cbegin(), targets.cend(), [this](const auto& t) {
        return mStoredRows.contains(moveKey(t.first.trimmed(), t.second->Code));
    });
    if (mConn->isServer() && !mBill.isEmpty() && allStored) {
        if (!storeWithMoves(targets, stocks, rider))
            return false;
        if (rode)
            *rode = rider != nullptr;
        return true;
    }
    QHash<QString, double> now;
    if (!billMoves(now))
        return false;
    stocks.clear();
    for (const auto& [ck, line] : targets) {
        double s = 0;
        if (!count(now, ck, *line, s))
            return false;
        stocks.push_back(s);
    }
    return storeMany(targets, stocks);
}

// Adds the bill's present moves to the stock of the others; a goods the bill no longer moves adds
// 0, so its stock goes back to the others' figure. The line gets the result here, before it is
// stored.
bool StockPosting::count(const QHash<QString, double>& now, const QString& ckName, clsMtl& line, double& s)
{
    const QString w = ckName.trimmed();
    double others = 0;
    if (!OtherStock(w, line.Code, others))
        return false;
    s = others + now.value(moveKey(w, line.Code));
    if (verify) {
        double full = 0;
        LedgerStock(*mConn, w, line.Code, {}, full);
        compare(s, full);
    }
    line.CurCkSumAmount = s;
    return true;
}

bool StockPosting::storeWithMoves(const std::vector<std::pair<QString, clsMtl*>>& targets, std::vector<double>& stocks,
                                  const Rider* rider)
{
    // Each stored row takes the other bills' stock plus what the bill's lines
    // move now, read in the same statement, and gives the new stock back.
    QStringList values;
    QVariantList params;
    for (const auto& [ck, line] : targets) {
        double others = 0;
        if (!OtherStock(ck.trimmed(), line->Code, others))
            return false;
        // The cast gives the bare parameter a numeric type, which the addition in the Update
        // needs.
        values << QStringLiteral("(?,?,CAST(? AS NUMERIC))");
        params << ck.trimmed() << line->Code << others;
    }
    // The parameters follow the marks in the text: the bill number three times, the rider's
    // values, then three per target. The conditions in m stand in for v_cjkc, so a change to that
    // view must be made here too, or this path and billMoves would count differently.
    const auto rs = mConn->OpenRecordset(
        // The bill's moves are read once, by its number alone: the rows
        // v_cjkc gives for it, read from its tables (the view's other
        // columns cost the server more to plan than the read itself). Its
        // one head (the number is unique) is looked up once, not per line;
        // the number as sub-selects keeps one plan for every save.
        QStringLiteral("With m As Materialized (Select CKName, CLCode, Sum(s) As s From (Select L.CKName, L.CLCode, "
                       "L.Amount*L.IOType As s From JXC_IOCKCJB L Where L.BillCode=(Select CAST(? AS VARCHAR(200))) "
                       "And COALESCE(L.EditFlag,0)>-1 And Exists (Select 1 From JXC_IOCK H Where "
                       "H.Code=(Select CAST(? AS VARCHAR(200))) And COALESCE(H.FlagE,0)>-1 And H.OrderType Not In (45,54)) "
                       "Union All Select X.CKName, X.CLCode, -X.Amount From Hotel_XFMX X "
                       "Where X.BillCode=(Select CAST(? AS VARCHAR(200))) And COALESCE(X.IsRoom,0)=0 "
                       "And COALESCE(X.MtlType,0) Not In (1,2,6) "
                       "And X.CLCode In (Select Code From Pub_CJB)) As b Group By CKName, CLCode)")
            + (rider ? QStringLiteral(", ") + rider->ctes : QString())
            + QStringLiteral(" Update JXC_CKCJB Set GG='1', Amount=v.o+COALESCE((Select m.s From m "
                             "Where m.CKName=v.ck And m.CLCode=v.code),0) From (Values ")
            + values.join(QLatin1Char(','))
            + QStringLiteral(") As v(ck, code, o) Where JXC_CKCJB.CKName=v.ck And JXC_CKCJB.CLCode=v.code "
                             "Returning JXC_CKCJB.CKName, JXC_CKCJB.CLCode, JXC_CKCJB.Amount"),
        QVariantList{mBill, mBill, mBill} + (rider ? rider->params : QVariantList()) + params);
    if (!rs) {
        WriteErrLog(kStockModule, QStringLiteral("RecalcMtlStockInCK"), mBill, mConn->LastErrorText());
        return false;
    }
    // The rows come back in no promised order, so they are looked up by key to bring the stocks
    // into the order of the targets.
    QHash<QString, double> stored;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        stored.insert(moveKey(rs->Text(0), rs->Text(1)), rs->Number(QStringLiteral("Amount")));
    stocks.clear();
    for (const auto& [ck, line] : targets) {
        const auto it = stored.constFind(moveKey(ck.trimmed(), line->Code));
        // A target that got no row back was not updated, so the whole call fails rather than
        // report a stock that was never stored.
        if (it == stored.constEnd()) {
            WriteErrLog(kStockModule, QStringLiteral("RecalcMtlStockInCK"), line->Code,
                        QStringLiteral("the stored stock row went while it was locked"));
            return false;
        }
        if (verify) {
            double full = 0;
            LedgerStock(*mConn, ck.trimmed(), line->Code, {}, full);
            compare(*it, full);
        }
        line->CurCkSumAmount = *it;
        stocks.push_back(*it);
    }
    return true;
}

// Stores stocks already counted; stocks[i] belongs to targets[i], so both lists must have the same
// length and order.
bool StockPosting::storeMany(const std::vector<std::pair<QString, clsMtl*>>& targets, const std::vector<double>& stocks)
{
    // Rows read as stored take their stock in one statement; the others one
    // by one, adding the row when missing.
    QStringList values;
    QVariantList params;
    for (size_t i = 0; i < targets.size(); ++i) {
        const QString w = targets[i].first.trimmed();
        const QString& code = targets[i].second->Code;
        if (mStoredRows.contains(moveKey(w, code))) {
            values << QStringLiteral("(?,?,CAST(? AS NUMERIC))");
            params << w << code << stocks[i];
        } else if (StoreStock(*mConn, w, code, stocks[i])) {
            // From here on the row is known, so a later recount in this posting can take it in the
            // joint statement.
            mStoredRows.insert(moveKey(w, code));
        } else {
            return false;
        }
    }
    // When the targets were all stored one by one, nothing is left, and a Values list without rows
    // would be invalid SQL.
    if (values.isEmpty())
        return true;
    // column1 to column3 are the names a Values list gives its columns by default; they follow the
    // order warehouse, code, stock pushed above.
    if (!mConn->Execute(QStringLiteral("Update JXC_CKCJB Set GG='1', Amount=v.column3 From (Values ")
                            + values.join(QLatin1Char(','))
                            + QStringLiteral(") As v Where JXC_CKCJB.CKName=v.column1 And JXC_CKCJB.CLCode=v.column2"),
                        params)) {
        WriteErrLog(kStockModule, QStringLiteral("RecalcMtlStockInCK"), mBill, mConn->LastErrorText());
        return false;
    }
    return true;
}

// Brings one stored row back in line with the whole ledger in a transaction of its own. The lock
// is taken before the ledger is read; otherwise a bill posted between the read and the write would
// have its stock overwritten by the older sum.
bool HealStoredStock(db::Connection& conn, const QString& ckName, const QString& code, bool addMissing)
{
    db::Transaction tx(conn);
    double s = 0;
    // The lock bills take while they post the goods' stock.
    const bool ok = tx.IsActive() && keylocks::Take(conn, {keylocks::Goods(code)})
                 && LedgerStock(conn, ckName.trimmed(), code, {}, s);
    if (!ok) {
        WriteErrLog(kStockModule, QStringLiteral("UpdateCKKC"), code, conn.LastErrorText());
        return false;
    }
    // A missing row is added only for a stock other than 0.
    if (!StoreStock(conn, ckName, code, s, addMissing && s != 0))
        return false;
    if (!tx.Commit()) {
        WriteErrLog(kStockModule, QStringLiteral("UpdateCKKC"), code, conn.LastErrorText());
        return false;
    }
    return true;
}

// Fills a stock-taking line: the book stock (QMAmount) without the given bill and up to the given
// time, the counted stock (PDAmount) and their difference as the amount. A book stock of 10 and a
// count of 7 give -3.
bool UpdateCKKC(db::Connection& conn, grid::Grid* grid, const QString& ckName, clsMtl& line, int row,
                const QString& billCode, const QString& upTo)
{
    double b = 0;
    if (!LedgerStock(conn, ckName, line.Code, billCode, b, upTo)) {
        WriteErrLog(kStockModule, QStringLiteral("UpdateCKKC"), line.Code, conn.LastErrorText());
        return false;
    }
    // The difference is always taken against the book stock just read.
    line.QMAmount = b;
    // A count of 0 is taken as not entered and set to the book stock, which makes the difference
    // 0.
    if (line.PDAmount == 0)
        line.PDAmount = b;
    line.SetAmount(line.PDAmount - line.QMAmount);
    if (grid && row >= grid->FixedRows() && row < grid->Rows()) {
        const auto show = [grid, row](const char* key, double v) {
            // A column the grid does not have, or one at index 0, is left alone.
            if (const int c = grid->ColIndex(QString::fromLatin1(key)); c > 0)
                grid->SetTextMatrix(row, c, GeneralNumberText(v));
        };
        show("QMAmount", line.QMAmount);
        show("PDAmount", line.PDAmount);
        show("Amount", line.Amount());
    }
    // The book stock without this bill is no stored stock: the stored stock
    // is healed from the whole ledger instead.
    return HealStoredStock(conn, ckName, line.Code);
}

// Goes on after a failed row, so the others are still updated, and returns false if at least one
// failed. The call stands before "&& all" for this: the other way round, the first failure would
// skip the remaining rows. Rows without a line object are passed over.
bool UpdateCKKCAll(db::Connection& conn, grid::Grid& grid, const QString& ckName, const QString& billCode,
                   const QString& upTo)
{
    bool all = true;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        if (const auto line = grid.RowObject<clsMtl>(r))
            all = UpdateCKKC(conn, &grid, ckName, *line, r, billCode, upTo) && all;
    return all;
}
