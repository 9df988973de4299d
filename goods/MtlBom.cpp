/*
 * Checks, expands and saves the component lists stored in SC_BOM. FindBomCycles does the check
 * both for IsValidBOM, which takes the codes from a grid, and for SaveBomLines, which runs it
 * before the first write. BomComponentLines reads one stored list as priced goods lines, and
 * ProcBacthEdit and LoadBomRowsToGrid put those lines into a grid through UpdateMtlToGrid,
 * changing the grid only after reading has succeeded. A failed read travels as an empty optional,
 * so callers can tell it from a goods without components.
 */
#include "goods/MtlBom.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "goods/MtlGrid.h"
#include "goods/MtlLookup.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"

#include <QApplication>
#include <QHash>
#include <QSet>

#include <optional>
#include <utility>

namespace goods {

namespace {

const QString kBomModule = QStringLiteral("mdlMtl");

// The stored components of each goods visited, read once per check.
class BomWalk {
public:
    explicit BomWalk(db::Connection& conn) : mConn(conn) {}

    // The stored components of `code`; false when they cannot be read.
    bool children(const QString& code, QStringList& list)
    {
        auto it = mChildren.constFind(code);
        if (it != mChildren.constEnd()) {
            list = *it;
            return true;
        }
        list.clear();
        auto rs = mConn.OpenRecordset(QStringLiteral("Select Code From SC_BOM Where ParentCode = ? Order By OrderNo, ID"),
                                      {code});
        if (!rs) {
            WriteErrLog(kBomModule, QStringLiteral("IsValidBOMCode"), code, mConn.LastErrorText());
            return false;
        }
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            list << rs->Text(0);
        // Stored only once the query has succeeded, so a failed read is not taken later for a
        // goods without components. An empty list is stored too and saves asking again.
        mChildren.insert(code, list);
        return true;
    }

    // Depth-first from `code`, whose ancestors are `path`; false when a
    // stored list could not be read.
    bool walk(const QString& code, QStringList& path, QStringList& report)
    {
        // A code that is already among its own ancestors closes a cycle. With P as the goods, A as
        // its component and P in A's stored list, `path` is P, A when P comes up, and the report
        // gets P->A->P. Going no deeper ends the recursion; the answer is still true, so that the
        // walk goes on to collect other cycles.
        if (path.contains(code)) {
            report << (path + QStringList{code}).join(QStringLiteral("->"));
            return true;
        }
        QStringList components;
        if (!children(code, components))
            return false;
        path << code;
        for (const QString& child : std::as_const(components))
            if (!child.isEmpty() && !walk(child, path, report))
                return false;
        // Siblings share this one path, so it must be back to the ancestors alone before the
        // caller's next child. Otherwise a part used in two branches would be reported as a cycle.
        path.removeLast();
        return true;
    }

private:
    db::Connection& mConn;
    QHash<QString, QStringList> mChildren;
};

// The inner join leaves out components whose code has no row in Pub_CJB. The aliases keep the list
// row's remark and quantity apart from the columns of C.*.
const QString kComponentSql = QStringLiteral(
    "SELECT B.Remark As BRowLevel, B.Amount As BomAmount, C.*"
    " FROM SC_BOM AS B INNER JOIN Pub_CJB AS C ON B.Code = C.Code"
    " Where B.ParentCode = ? Order By B.OrderNo, B.ID");

}  // namespace

std::optional<QStringList> FindBomCycles(db::Connection& conn, const QString& parentCode,
                                         const QStringList& componentCodes)
{
    BomWalk w(conn);
    QStringList report;
    // The goods itself is the root, so a component equal to it is reported at once as P->P. Its
    // own stored list is never read, which lets a new list be checked while the old one is still
    // stored.
    QStringList path{parentCode};
    for (const QString& code : componentCodes)
        if (!code.isEmpty() && !w.walk(code, path, report))
            return std::nullopt;
    return report;
}

QString BomCycleMessage(const QStringList& cycles)
{
    return QStringLiteral("该物料清单存在循环引用问题！") + QStringLiteral("\r") + cycles.join(QStringLiteral("\r"));
}

bool IsValidBOM(const grid::Grid& grid, const QString& parentCode, db::Connection* conn)
{
    db::Connection* c = conn ? conn : gDbAdo.get();
    if (!c)
        return false;
    QStringList codes;
    const int col = grid.ColIndex(QStringLiteral("Code"));
    if (col > 0)
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            codes << grid.TextMatrix(r, col).trimmed();
    const std::optional<QStringList> cycles = FindBomCycles(*c, parentCode, codes);
    if (!cycles)
        return false;
    if (cycles->isEmpty())
        return true;
    msgbox::Warn(BomCycleMessage(*cycles));
    return false;
}

std::optional<std::vector<std::shared_ptr<clsMtl>>> BomComponentLines(db::Connection& conn, const QString& code,
                                                                      double amount)
{
    auto rs = conn.OpenRecordset(kComponentSql, {code});
    if (!rs) {
        WriteErrLog(kBomModule, QStringLiteral("BomComponentLines"), code, conn.LastErrorText());
        return std::nullopt;
    }
    std::vector<std::shared_ptr<clsMtl>> lines;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        auto m = std::make_shared<clsMtl>();
        m->Serial(true, *rs);
        m->SetOriginPrice(CostAsPrice(*m));
        // A list quantity of 2 for 5 units gives a line of 10.
        m->SetAmount(LeadingNumber(rs->Text(QStringLiteral("BomAmount"))) * amount);
        m->BarCode = rs->Text(QStringLiteral("BRowLevel"));
        lines.push_back(std::move(m));
    }
    return lines;
}

namespace {

void tellUnread(const QString& code)
{
    msgbox::Warn(QStringLiteral("读取商品[") + code + QStringLiteral("]的物料清单失败，单据行没有改变！"));
}

}  // namespace

void ProcBacthEdit(grid::Grid& grid)
{
    if (!gDbAdo)
        return;
    std::vector<int> replaced;
    std::vector<std::shared_ptr<clsMtl>> components;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        const auto line = RowMtl(grid, r);
        if (!line)
            continue;
        auto parts = BomComponentLines(*gDbAdo, line->Code, line->Amount());
        if (!parts) {
            tellUnread(line->Code);
            return;
        }
        if (parts->empty())
            continue;
        replaced.push_back(r);
        for (auto& p : *parts)
            components.push_back(std::move(p));
    }
    if (components.empty())
        return;
    // From the bottom up, because removing a row shifts those below it: with rows 2 and 5 to go,
    // removing 2 first would turn 5 into 4.
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it)
        grid.RemoveItem(*it);
    for (const auto& m : components) {
        grid.SetRows(grid.Rows() + 1);
        UpdateMtlToGrid(grid, m, grid.Rows() - 1, true);
    }
    // The removals leave gaps in column 0 among the rows that stayed, so all rows are numbered
    // again from 1.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        grid.SetTextMatrix(r, 0, QString::number(r - grid.FixedRows() + 1));
}

void LoadBomRowsToGrid(grid::Grid& grid, const clsMtl& head)
{
    if (!gDbAdo)
        return;
    const auto parts = BomComponentLines(*gDbAdo, head.Code, head.Amount());
    if (!parts) {
        tellUnread(head.Code);
        return;
    }
    if (parts->empty())
        return;
    grid.SetRows(grid.FixedRows());
    for (const auto& m : *parts) {
        grid.SetRows(grid.Rows() + 1);
        UpdateMtlToGrid(grid, m, grid.Rows() - 1, true);
    }
}

bool SaveBomLines(db::Connection& conn, const QString& parentCode,
                  const std::vector<std::shared_ptr<clsMtl>>& lines, QStringList* cycles)
{
    QStringList codes;
    for (const auto& m : lines)
        if (m && !m->Code.trimmed().isEmpty())
            codes << m->Code.trimmed();
    const std::optional<QStringList> found = FindBomCycles(conn, parentCode, codes);
    if (!found)
        return false;
    if (cycles)
        *cycles = *found;
    if (!found->isEmpty())
        return false;
    db::Transaction tx(conn);
    const auto fail = [&](const QString& text) {
        WriteErrLog(kBomModule, QStringLiteral("SaveBOM"), parentCode, text);
        return false;
    };
    if (!conn.Execute(QStringLiteral("Delete From SC_BOM Where ParentCode = ?"), {parentCode}))
        return fail(conn.LastErrorText());
    // Opened after the delete, so it holds no rows of this goods and serves only to add new ones.
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From SC_BOM Where ParentCode = ?"), {parentCode});
    if (!rs)
        return fail(conn.LastErrorText());
    int position = 0;
    for (const auto& m : lines) {
        // Counted before the skip, so blank lines use up a position: A, blank, B are stored with
        // OrderNo 1 and 3.
        ++position;
        if (!m || m->Code.trimmed().isEmpty())
            continue;
        m->Code = m->Code.trimmed();
        const std::optional<int> id = GetNewID(conn, QStringLiteral("SC_BOM"), QStringLiteral("ID"));
        if (!id)
            return fail(conn.LastErrorText());
        // The lines are shared with the caller, who sees the trimmed code, new ID, parent and
        // position, also when a later row fails.
        m->ID = *id;
        m->ParentCode = parentCode;
        m->OrderNo = position;
        rs->AddNew();
        m->Serial(false, *rs);
        if (!rs->Update())
            return fail(conn.LastErrorText());
    }
    if (!tx.Commit())
        return fail(conn.LastErrorText());
    return true;
}

}  // namespace goods
