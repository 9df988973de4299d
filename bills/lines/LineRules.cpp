/*
 * Holds the decisions about bill lines as functions of their arguments alone, with no grid, window
 * or database behind them. Column keys, order types, grid types and codes go in; a number rule, a
 * menu, a pack size or a yes or no comes out. The menu path has two steps: a grid type gives a
 * menu kind, and MenuEntries builds that kind's entries and lets CmdBarsUpdate overrule their
 * enabled state. "No answer" is nullopt, 0, an empty text or the caller's default, depending on
 * the function.
 */
#include "bills/lines/LineRules.h"

#include "foundation/NumberText.h"
#include "shell/FrontDeskCommands.h"

#include <QChar>
#include <QLatin1Char>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace bills::lines {

numread::TypedRule DiscountRule()
{
    return numread::TypedRule{false, 1};
}

std::optional<numread::TypedRule> LineCellRule(const QString& key, int orderType)
{
    static const QStringList quantities{QStringLiteral("Amount"), QStringLiteral("UBAmount"),
                                        QStringLiteral("UAmount1"), QStringLiteral("UAmount2"),
                                        QStringLiteral("PDAmount")};
    static const QStringList prices{QStringLiteral("OriginPrice"), QStringLiteral("CostPrice"),
                                    QStringLiteral("UPrice1"),     QStringLiteral("UPrice2"),
                                    QStringLiteral("CJPrice"),     QStringLiteral("Price"),
                                    QStringLiteral("Cess")};
    static const QStringList others{QStringLiteral("JF"),      QStringLiteral("CusVal1"),  QStringLiteral("CusVal2"),
                                    QStringLiteral("CusVal3"), QStringLiteral("JS"),       QStringLiteral("BCSFMoney"),
                                    QStringLiteral("BCJHMoney")};
    // The first value of the rule permits numbers below zero, here for order type 55 alone; the
    // second is the upper bound.
    if (quantities.contains(key))
        return numread::TypedRule{orderType == 55, numread::kQuantityLimit};
    if (prices.contains(key))
        return numread::TypedRule{false, numread::kPriceLimit};
    if (key == QLatin1String("Agio"))
        return DiscountRule();
    if (others.contains(key))
        return numread::TypedRule{};
    // A column in none of the lists, such as "Remark", is read as text and gets no number rule.
    return std::nullopt;
}

double AgioFromList(const QString& groupName, double dft, const QString& list)
{
    const QStringList entries = list.split(QLatin1Char(';'));
    // The last piece follows the last ";": an entry without its closing ";".
    for (int i = 0; i + 1 < entries.size(); ++i) {
        // For "A:0.9;B:0.8" the pieces are "A:0.9" and "B:0.8", and only the first is looked at;
        // group B gets dft until the list ends in ";".
        const QString& entry = entries.at(i);
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        // Blanks around both names are ignored. A blank group name matches nothing, so goods
        // without a group get dft even if the list holds ":0.9;".
        if (entry.left(colon).trimmed() != groupName.trimmed() || groupName.trimmed().isEmpty())
            continue;
        const std::optional<double> ratio = StrictNumber(entry.mid(colon + 1));
        // A bad ratio does not end the search: with "A:x;A:0.8;" group A still gets 0.8. Otherwise
        // the first match wins.
        if (!ratio || *ratio <= 0)
            continue;
        return *ratio;
    }
    return dft;
}

int LineMenuKind(int msgId, int gridType)
{
    using shell::FrontDeskStep;
    using shell::StepId;
    // The four room commands are tested before the grid type, so they give menu 7 whatever grid is
    // shown.
    if (msgId == StepId(FrontDeskStep::OpenRoom) || msgId == StepId(FrontDeskStep::Booking) ||
        msgId == StepId(FrontDeskStep::JoinRooms) || msgId == StepId(FrontDeskStep::ReleaseRooms))
        return 7;
    switch (gridType) {
    case 7:
    case 8:
        return 1;
    case 10:
    case 11:
        return 2;
    case 28:
        return 9;
    case 2105:
    case 2205:
        return 6;
    case 2107:
    case 2207:
        return 5;
    case 2113:
        return 7;
    default:
        return 0;
    }
}

int DetailMenuKind(int detailGridType)
{
    // Kind 8 offers deleting a row, kind 10 changing one. OrderLines uses detail grid 90 or 92,
    // and 92, the reviews, falls under kind 10.
    return detailGridType == 90 ? 8 : 10;
}

QList<MenuEntry> MenuEntries(int kind, const MenuContext& c)
{
    QList<MenuEntry> m;
    const auto add = [&m](int id, const char* caption, bool group = false, bool enabled = true) {
        m.append({id, QString::fromUtf8(caption), group, enabled});
    };
    const bool goods = c.lineKind == 1;
    switch (kind) {
    case 0:
        add(1060, "增加");
        add(1062, "删除");
        add(1061, "批量修改");
        add(1262, "查找", true);
        add(1261, "显示隐藏列");
        if (goods && c.hideBom == 0)
            add(14, "展开物料清单(BOM)");
        if (goods) {
            add(31, "上移", true);
            add(32, "下移");
        }
        if (c.orderType == 31)
            add(15, "自动生成唯一码");
        break;
    case 1:
    case 2:
        add(11, "增加");
        add(12, "删除");
        add(13, "查找", true);
        add(1261, "显示隐藏列");
        break;
    case 3:
        add(10, "显示隐藏列");
        break;
    case 5:
        add(20, "打折");
        break;
    case 6: {
        if (!c.currentIsData)
            break;
        // Only these goods kinds have a running clock that entry 1057 can stop or restart.
        const bool timed = c.mtlType == 1 || c.mtlType == 2 || c.mtlType == 6;
        add(1060, "增加消费");
        add(11, "消费退单");
        add(4, "消费赠单");
        add(1062, "删除消费");
        // One command with two captions, chosen by whether the clock is stopped. It is also
        // enabled when mtlType is below 0, that is without a current goods line.
        add(1057, timed && c.stopJS == 1 ? "重新计时" : "停止计时", true, c.mtlType < 0 || timed);
        add(31, "上移", true);
        add(32, "下移");
        if (c.mtlType == 2)
            add(1202, "修改数量");
        add(1261, "显示隐藏列");
        break;
    }
    case 7:
        add(1261, "显示隐藏列");
        break;
    case 8:
        add(1322, "删除");
        add(1329, "显示隐藏列");
        break;
    case 9:
        add(1060, "增加");
        add(1062, "删除");
        add(1061, "批量修改");
        add(1262, "查找", true);
        add(1261, "显示隐藏列");
        if (goods && c.orderType == 56) {
            add(33, "自动盘点", true);
            add(34, "计算当前库存");
        }
        if (goods) {
            add(31, "上移", true);
            add(32, "下移");
        }
        break;
    case 10:
        add(1323, "修改");
        add(1329, "显示隐藏列");
        break;
    default:
        break;
    }
    // This runs after the menu is built, so an answer from CmdBarsUpdate replaces the state given
    // to add, and nullopt leaves it.
    for (MenuEntry& e : m)
        if (const std::optional<bool> enabled = CmdBarsUpdate(e.id, c))
            e.enabled = *enabled;
    return m;
}

std::optional<bool> CmdBarsUpdate(int id, const MenuContext& c)
{
    // Command 11 means returning goods only on a goods line. In menu kinds 1 and 2 the same number
    // is "add", which must not be greyed out by the return rule when the lines are of another
    // kind.
    if (c.lineKind != 1 || !c.currentIsData || !c.hasLine)
        return std::nullopt;
    if (id == 11)
        return c.amount > 0 && c.tdFlag == 0 && c.isSaved;
    if (id == 1062 && c.frontDesk)
        return !c.isSaved;
    return std::nullopt;
}

bool IsExistRelOrder(int orderType)
{
    // The types are listed one by one, not as ranges, so a new bill type answers false until it is
    // added here.
    switch (orderType) {
    case 1: case 2: case 4: case 5: case 7: case 9: case 31: case 33: case 41: case 42: case 45: case 48:
    case 51: case 71: case 81: case 101: case 4702: case 4703: case 4704:
        return true;
    default:
        return false;
    }
}

int AntiPackSize(const QString& code)
{
    switch (code.size()) {
    case 8:
        return 48;
    case 9:
        return 96;
    case 10:
    case 11:
        return 12;
    default:
        return 0;
    }
}

int AntiPackSizeEx(const QString& code, bool receiving)
{
    // An empty code gets a null character, so at(0) is not called on it; its length then leads to
    // the default, 0.
    const QChar first = code.isEmpty() ? QChar() : code.at(0);
    switch (code.size()) {
    case 8:
        // The leading digits 9 and 8 swap their sizes with the direction: a code starting with 9
        // counts 20 when receiving and 48 otherwise, one starting with 8 counts 48 and 20.
        if (first == QLatin1Char('9'))
            return receiving ? 20 : 48;
        if (first == QLatin1Char('8'))
            return receiving ? 48 : 20;
        return 48;
    case 10: {
        // The first two characters decide: 11 or 21 gives 36, 12 or 22 gives 24, anything else 12.
        const QString head = code.left(2);
        if (head == QLatin1String("11") || head == QLatin1String("21"))
            return 36;
        if (head == QLatin1String("12") || head == QLatin1String("22"))
            return 24;
        return 12;
    }
    case 12:
        // Only a 12-character code ending in "00" stands for a pack, of 5 when it starts with 9
        // and else of 12; any other ending is a single piece.
        if (code.endsWith(QLatin1String("00")))
            return first == QLatin1Char('9') ? 5 : 12;
        return 1;
    default:
        return 0;
    }
}

QString BatchNumberText(qint64 n)
{
    // 42 becomes "00000042"; a number of nine digits is not cut.
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

qint64 GreatestBatchNumber(const QStringList& numbers)
{
    qint64 best = 0;
    for (const QString& t : numbers) {
        const std::optional<double> v = StrictNumber(t);
        if (!v)
            continue;
        const double r = RoundHalfEven(*v, 0);
        // Up to 9e15 a double still holds every whole number exactly, and the cast to qint64
        // cannot overflow.
        if (r > 9e15 || r < 0)
            continue;
        best = std::max(best, static_cast<qint64>(r));
    }
    return best;
}

bool GoodsCellEditable(const QString& key, bool isSaved, int mtlType)
{
    if (isSaved) {
        // Of the quantity columns only "Amount" stays open on a saved line, and not for goods kind
        // 2. The closed list below is still asked afterwards.
        const bool open = key == QLatin1String("RateType") || key == QLatin1String("Remark")
            || key == QLatin1String("Agio") || (key == QLatin1String("Amount") && mtlType != 2);
        if (!open)
            return false;
    }
    static const QStringList closed{QStringLiteral("CLName"), QStringLiteral("XHType"), QStringLiteral("FZUnit"),
                                    QStringLiteral("SumP"),   QStringLiteral("PerJS"),  QStringLiteral("SumCess"),
                                    QStringLiteral("SumYH"),  QStringLiteral("SumPEx"), QStringLiteral("SumJF")};
    return !closed.contains(key);
}

bool MoneyCellEditable(const QString& key)
{
    static const QStringList open{QStringLiteral("BCSFMoney"), QStringLiteral("BCJHMoney"), QStringLiteral("Remark"),
                                  QStringLiteral("Memos"),     QStringLiteral("FeeType"),   QStringLiteral("FeeName")};
    return open.contains(key);
}

QString MoneyCellRefusal(const QString& key, const QString& relCaption)
{
    // Other columns that refuse typing give an empty text, so the edit is turned down without a
    // message.
    if (key.compare(QLatin1String("RelBillCode"), Qt::CaseInsensitive) != 0)
        return {};
    return QStringLiteral("单据编号不能直接输入，请单击【") + (relCaption.isEmpty() ? QStringLiteral("引用") : relCaption)
           + QStringLiteral("】选择要结算的单据！");
}

bool FrontDeskCellEditable(const QString& key)
{
    // Keys are compared in lower case here, while GoodsCellEditable and MoneyCellEditable need the
    // exact spelling.
    const QString k = key.toLower();
    return k == QLatin1String("agio") || k == QLatin1String("hourjf") || k == QLatin1String("price")
        || k == QLatin1String("originprice") || k == QLatin1String("ratetype");
}

QString SeparatorOf(const QString& comboText)
{
    if (comboText == QStringLiteral("Tab键"))
        return QStringLiteral("\t");
    if (comboText == QStringLiteral("逗号"))
        return QStringLiteral(",");
    // An unknown entry gives no separator, and SplitCodeLine then takes the whole line as the
    // code.
    return {};
}

bool SplitCodeLine(const QString& line, const QString& separator, QString& code, double& quantity)
{
    const qsizetype at = separator.isEmpty() ? -1 : line.indexOf(separator);
    if (at < 0) {
        code = line;
        quantity = 1;
        return true;
    }
    // The first separator splits the line: "ABC,3" gives "ABC" and 3. On a false return code is
    // already set but quantity is not, so the caller must not use the pair.
    code = line.left(at);
    const std::optional<double> q = StrictNumber(line.mid(at + separator.size()));
    if (!q)
        return false;
    quantity = *q;
    return true;
}

QString ScanLogFileName(const QDateTime& when)
{
    // The time has no colons, which Windows file names cannot hold. Two logs started within the
    // same second get the same name.
    return when.toString(QStringLiteral("yy-MM-dd_HHmmss")) + QStringLiteral(".txt");
}

}  // namespace bills::lines
