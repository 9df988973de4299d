/*
 * Turns the window's state into SQL text with positional placeholders and a matching list of
 * values. The condition builders each yield one SqlCond for BuildLoadSql, where JoinAnd merges it
 * with the preset and extra filters behind a plain or a group-join Select. Columns have to be
 * built with the alias LoadAlias gives for the same LoadSpec, or they would not fit the From part.
 * No result means a name, list or id was unusable, while an empty condition is a valid answer.
 */
#include "records/window/RecordQuery.h"

#include "grids/GridSearchOrder.h"
#include "platform/db/Dialect.h"

#include <QStringList>

namespace records {

namespace {

QString likeOperator(bool server)
{
    return server ? QStringLiteral(" ILIKE ") : QStringLiteral(" LIKE ");
}

// The pattern travels as a bound value. Column and operator carry no placeholder, so the one for
// it has to come from LikeEscaped.
SqlCond containsCondition(const QString& column, const QString& text, bool server)
{
    return {column + likeOperator(server) + db::sql::LikeEscaped(), {db::sql::ContainsPattern(text)}};
}

}  // namespace

SqlCond JoinAnd(const QList<SqlCond>& parts)
{
    SqlCond out;
    QStringList texts;
    for (const SqlCond& p : parts) {
        if (p.isEmpty())
            continue;
        texts << QLatin1Char('(') + p.text.trimmed() + QLatin1Char(')');
        // Values are appended in the order of the texts because placeholders match by position: "a
        // = ?" with 1, an empty part and "b = ?" with 2 give "(a = ?) And (b = ?)" with 1, 2.
        out.params += p.params;
    }
    out.text = texts.join(QStringLiteral(" And "));
    return out;
}

QString Column(const QString& field, const QString& alias)
{
    if (!db::sql::IsIdentifier(field))
        return {};
    return alias.isEmpty() ? field : alias + QLatin1Char('.') + field;
}

std::optional<QString> IdList(const QString& list)
{
    QStringList ids;
    // Each part is parsed and written anew, so only digits and a sign reach the SQL: "3, 04,,"
    // becomes "3,4". A list without parts gives an empty text, not nullopt, which GroupCondition
    // tests separately.
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = part.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        ids << QString::number(id);
    }
    return ids.join(QLatin1Char(','));
}

QString LoadAlias(const LoadSpec& spec)
{
    // A view wins over a group table: the M alias is used only when there is a group table and no
    // view.
    return spec.groupTable.isEmpty() || !spec.view.isEmpty() ? QString() : QStringLiteral("M");
}

std::optional<SqlCond> GroupCondition(const QString& parentKey, const QString& nodeIndexs, const QString& alias)
{
    const QString col = Column(parentKey, alias);
    const auto ids = IdList(nodeIndexs);
    if (col.isEmpty() || !ids || ids->isEmpty())
        return std::nullopt;
    return SqlCond{col + QStringLiteral(" In (") + *ids + QLatin1Char(')'), {}};
}

std::optional<SqlCond> BuildLoadSql(const LoadSpec& spec, const SqlCond& condition)
{
    const QString alias = LoadAlias(spec);
    const QString source = spec.view.isEmpty() ? spec.table : spec.view;
    // In the join form the view is empty, so this test also covers spec.table, which is put into
    // the join below.
    if (!db::sql::IsIdentifier(source))
        return std::nullopt;
    QString head;
    if (alias.isEmpty()) {
        head = QStringLiteral("Select * From ") + source;
    } else {
        if (!db::sql::IsIdentifier(spec.groupTable))
            return std::nullopt;
        const bool objJoin = spec.tgField.compare(QStringLiteral("ObjID"), Qt::CaseInsensitive) == 0;
        head = objJoin ? QStringLiteral("Select G.Code As ObjCode, G.Name As ObjName, M.* From ")
                       : QStringLiteral("Select G.Code As GroupCode, G.Name As GroupName, M.* From ");
        // A left join keeps records whose group row is missing; their G columns are then Null.
        head += spec.table + QStringLiteral(" M Left Join ") + spec.groupTable + QStringLiteral(" G On G.ID = M.")
              + (objJoin ? QStringLiteral("ObjID") : QStringLiteral("GroupID"));
    }
    SqlCond cond = condition;
    // The selected groups count only when the caller has no condition. With parentKey GroupID,
    // alias M and groups "3,4" this gives "M.GroupID In (3,4)".
    if (cond.isEmpty() && !spec.nodeIndexs.trimmed().isEmpty()) {
        const auto group = GroupCondition(spec.parentKey, spec.nodeIndexs, alias);
        if (!group)
            return std::nullopt;
        cond = *group;
    }
    QList<SqlCond> parts{cond};
    if (!spec.presetCond.text.trimmed().isEmpty())
        parts << spec.presetCond;
    parts << spec.extraFilter;
    if (spec.showTree)
        parts << SqlCond{Column(QStringLiteral("ParentID"), alias) + QStringLiteral("=0"), {}};
    SqlCond where = JoinAnd(parts);
    SqlCond out;
    out.text = head + QStringLiteral(" Where ") + (where.isEmpty() ? QStringLiteral("1=1") : where.text);
    // Values stay apart from the text, so the replacement of "#" below does not touch one inside a
    // bound value.
    out.params = where.params;
    if (spec.limit > 0) {
        out.text += QStringLiteral(" Order By ") + Column(QStringLiteral("ID"), alias) + QStringLiteral(" Desc");
        if (alias.isEmpty())
            out.text += db::sql::Limit(spec.limit);
    } else {
        out.text += GetSearchSqlString(spec.gridType, true, alias);
    }
    // Program-written conditions may carry file-database date delimiters.
    out.text.replace(QLatin1Char('#'), QLatin1Char('\''));
    return out;
}

std::optional<SqlCond> QueryPanelCondition(const QueryPanel& p, const QString& alias, bool server)
{
    SqlCond cond;
    const QString col = Column(p.field, alias);
    if (p.queryType == 0) {
        // No field chosen ends here with an empty condition, before the group restriction further
        // down is reached.
        if (p.field.isEmpty())
            return SqlCond{};
        if (col.isEmpty())
            return std::nullopt;
        cond = {col + QStringLiteral(" >= ? And ") + col + QStringLiteral(" <= ?"), {p.start, p.end}};
    } else if (p.queryType == 1) {
        if (col.isEmpty() && !p.field.isEmpty())
            return std::nullopt;
        if (p.textBox) {
            if (!p.text.isEmpty() && !col.isEmpty())
                cond = containsCondition(col, p.text, server);
        } else if (p.listAll || p.text == QStringLiteral("所有")) {
        } else {
            const bool byId = p.field.compare(QStringLiteral("memcardtype"), Qt::CaseInsensitive) == 0;
            // These columns are compared by the entry's id instead of its text; memcardtype needs
            // the id even when the text is empty.
            if (byId || (!p.text.isEmpty() && (p.columnType == 3 || p.columnType == 5))) {
                bool ok = false;
                const double id = p.itemData.toDouble(&ok);
                if (!p.itemData.isValid() || !ok)
                    return std::nullopt;
                cond = {col + QStringLiteral(" = ?"), {id}};
            } else if (!p.text.isEmpty() && !col.isEmpty()) {
                cond = containsCondition(col, p.text, server);
            }
        }
    }
    // BuildLoadSql adds the groups only to an empty condition, so a search limited to them has to
    // include them here.
    if (!p.nodeIndexs.trimmed().isEmpty() && p.onlySelGroup) {
        const auto group = GroupCondition(p.parentKey, p.nodeIndexs, alias);
        if (group)
            cond = JoinAnd({cond, *group});
    }
    return cond;
}

SqlCond NavItemCondition(const QString& table, const QString& typeCode, const QString& itemName, const QString& alias,
                         bool /*server*/)
{
    QString field = typeCode;
    if (typeCode.compare(QStringLiteral("department"), Qt::CaseInsensitive) == 0) {
        if (table.compare(QStringLiteral("equipment"), Qt::CaseInsensitive) == 0)
            field = QStringLiteral("UseDepartMent");
        else if (table.compare(QStringLiteral("rs_employee"), Qt::CaseInsensitive) == 0)
            field = QStringLiteral("NewDepartMent");
    }
    const QString col = Column(field, alias);
    // A condition no row meets, since an empty one would make BuildLoadSql fall back to the
    // selected groups.
    if (col.isEmpty())
        return {QStringLiteral("1=0"), {}};
    return {col + QStringLiteral(" = ?"), {itemName}};
}

std::optional<SqlCond> DupCondition(const QString& field, const QString& table, const QString& alias)
{
    const QString col = Column(field, alias);
    if (col.isEmpty() || !db::sql::IsIdentifier(table))
        return std::nullopt;
    // Duplicates are counted over the whole table, so a filter joined later may leave just one
    // record of a pair on show. Null values are left out and do not count as equal.
    return SqlCond{col + QStringLiteral(" In (Select Tmp.") + field + QStringLiteral(" From ") + table
                       + QStringLiteral(" Tmp Where Tmp.") + field + QStringLiteral(" Is Not Null Group By Tmp.") + field
                       + QStringLiteral(" Having Count(*)>1)"),
                   {}};
}

}  // namespace records
