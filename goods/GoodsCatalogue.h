#pragma once
// What the goods window does to the data, apart from the window: the
// catalogue statement with the group data rights, the stock and price tabs,
// deleting goods, stock limits, default prices, the duplicate search and the
// goods-library file. Every typed value is bound.

#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace db {
class Connection;
}

namespace goods {

inline constexpr int kGoodsCommand = 1245;

// A statement with its bound values.
struct Statement {
    QString sql;
    QVariantList params;
    // Of a statement of one view's rows: the view, the conditions (after
    // WHERE) and the order (after ORDER BY), for a list read page by page.
    QString table = {};
    QString where = {};
    QString orderBy = {};
};

// What the goods grid lists.
struct CatalogueFilter {
    QString view = QStringLiteral("v_Pub_CJB");
    QString field;       // query field; empty: no query
    QString text;        // typed value, found anywhere in the field
    QVariant value;      // a list entry's data, matched exactly (member card type)
    bool dateRange = false;
    QDate from, to;      // with dateRange
    QList<int> groupIds; // the clicked group and its loaded subgroups; empty: every group
    bool showCK = false; // only goods with a stock limit in a permitted warehouse
    QString orderBy;     // " Order By ..." of the goods grid type
    // The advanced query's condition (" and ..." parts, values bound in
    // advParams): it searches every group, in place of the query and the group.
    QString advCondition;
    QVariantList advParams;
};

// The catalogue statement: the query (its own parentheses) or the group
// filter, and the group data rights (their own parentheses). Nothing when a
// field or view is no plain name.
std::optional<Statement> CatalogueStatement(const CatalogueFilter& f);

// Goods whose field value occurs more than once, within the group data rights.
std::optional<Statement> FindSameStatement(const QString& view, const QString& field);

// The stock tab: one row per permitted warehouse with the goods' quantity and
// limits (0 where no stock row exists). Reading writes nothing.
Statement StockStatement(const QString& code);

// Sets an upper or lower limit ("UpAmount"/"DownAmount") of every goods code in
// one warehouse, adding stock rows where needed, all or nothing.
bool SetStockLimit(db::Connection& conn, const QString& warehouse, const QStringList& codes, const QString& column,
                   double value, QString* error = nullptr);

// Writes one cell of a price-list row; a number column gets the number of the
// text, any other the text. False (nothing changed) for an unknown column.
bool UpdatePriceCell(db::Connection& conn, int id, const QString& column, const QString& text, bool numeric,
                     QString* error = nullptr);

// The goods' cost and sale price, all or nothing.
bool SetDftPrice(db::Connection& conn, int goodsId, double cost, double sale, QString* error = nullptr);

// What keeps a goods from being deleted: "单据"、"库存"、"物料清单" as the goods
// is used by bill lines, holds stock or is part of a bill of materials.
QStringList GoodsUsage(db::Connection& conn, const QString& code);
// Deletes the goods row and its pictures together; refuses an id below 1.
bool DeleteGoods(db::Connection& conn, int id, QString* error = nullptr);

// Rewrites the names (empty field) or the unit ("Unit") of a goods in the
// bill lines of order and stock bills.
bool SyncBillLines(db::Connection& conn, const QString& field, const QString& code, const QString& unit,
                   const QString& name, const QString& xhType, const QString& codeEx, const QString& pinPai,
                   const QString& color, QString* error = nullptr);

// The rows of a goods-library copy that the target refused alone (a code it
// holds twice, a value its column does not take), each logged with the
// reason; the other rows were copied.
struct LibrarySkips {
    QStringList groups;  // group codes (or "ID=n")
    QStringList goods;   // goods codes (or "ID=n")
    int bomRows = 0;
    bool any() const { return !groups.isEmpty() || !goods.isEmpty() || bomRows > 0; }
};
// What a person is told of the rows passed over (empty when none was), after
// "保存" or "导入".
QString LibrarySkipsText(const LibrarySkips& skips, const QString& verb);

// Goods-library file: the permitted groups, their goods and bills of
// materials, written beside the file and swapped in when complete. Cost
// prices are left out for users who may not see them.
bool ExportGoodsLibrary(db::Connection& source, const QString& path, QString* error = nullptr,
                        LibrarySkips* skips = nullptr);
// Whether the file is a goods library that can be imported; `error` says why not.
bool CheckGoodsLibrary(const QString& path, QString* error = nullptr);
// Replaces the groups, goods and bills of materials of `target` by the file's,
// in one transaction; `error` names the step that failed. A row the target
// refuses is passed over (and named in `skips`); any other failure changes nothing.
bool ImportGoodsLibrary(db::Connection& target, const QString& path, QString* error = nullptr,
                        LibrarySkips* skips = nullptr);

}  // namespace goods
