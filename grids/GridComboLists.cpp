/*
 * Gives grid columns their drop-down lists by column key. InitGridComboList starts from the
 * built-in list, lets a drop-down definition from the services replace it, then brings the text
 * into one form and hands it to the grid. A list built for a definition is written back into it,
 * so later calls reuse it.
 */
#include "grids/GridComboLists.h"

#include "grids/GridServices.h"
#include "platform/grid/Grid.h"

#include <QHash>

namespace {

const QString kEditEntry = QStringLiteral("|      编辑...|");

const QHash<QString, QString>& BuiltInLists()
{
    static const QHash<QString, QString> lists{
        {QStringLiteral("sex"), QStringLiteral("男|女")},
        {QStringLiteral("useflag"), QStringLiteral("可用|不可用")},
        {QStringLiteral("zzstate"), QStringLiteral("#1;离职|#0;在职")},
        {QStringLiteral("ygstyle"), QStringLiteral("#0;临时工|#1;正式员工|#2;离休|#3;退休|")},
        {QStringLiteral("htsftype"), QStringLiteral("#1;收款|#-1;付款")},
        {QStringLiteral("htsftypeex"), QStringLiteral("收款|付款")},
        {QStringLiteral("state"), QStringLiteral("|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用")},
        {QStringLiteral("jhtype"), QStringLiteral("#0;固定时间循环|#1;按运转时间循环|#2;单次计划")},
        {QStringLiteral("jhstate"), QStringLiteral("#0;结束|#1;有效|#2;已过期计划|#3;今日计划|#4;明日计划|#5;30日内计划|"
                                                  "#6;更长时间计划|#7;超过运转小时")},
    };
    return lists;
}

}  // namespace

QString BuiltInComboList(const QString& key)
{
    return BuiltInLists().value(key);
}

void InitGridComboList(grid::Grid& grid, int, bool withEditEntry)
{
    const grids::Services& s = grids::services();
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        QString key = grid.ColKey(c).toLower();
        if (key == QLatin1String("clcode") || key == QLatin1String("customer") || key == QLatin1String("vender"))
            continue;
        // Looked up before the key is renamed below: the built-in list goes by the column's own
        // key, the definition by the shared one.
        QString list = BuiltInComboList(key);
        if (key == QLatin1String("olddepartment") || key == QLatin1String("newdepartment"))
            key = QStringLiteral("department");
        else if (key == QLatin1String("idclass"))
            key = QStringLiteral("certtype");

        if (clsCalcParm* def = s.dropDownDef ? s.dropDownDef(key) : nullptr) {
            // The text "null" marks a list not built yet. The result replaces the mark even when
            // it is empty, so the build is not repeated.
            if (def->Func == QLatin1String("null"))
                def->Func = s.typeDetailList ? s.typeDetailList(key, def->Name, def->Key) : QString();
            // A definition wins over the built-in list even when its own is empty; the column is
            // then left alone.
            list = def->Func;
        }
        if (list.isEmpty())
            continue;
        // With the leading bar "男|女" becomes "|男|女", and with the edit entry "|男|女|      编辑...|".
        if (!list.startsWith(QLatin1Char('|')))
            list.prepend(QLatin1Char('|'));
        // A lone bar holds no entries. Cleared, it leaves just the edit entry, or an empty list
        // that is still set on the column.
        if (list == QLatin1String("|"))
            list.clear();
        if (withEditEntry)
            list += kEditEntry;
        grid.SetColComboList(c, list);
    }
}
