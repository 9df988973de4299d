/*
 * Reads the unit and currency tables of the open account set into two shared dictionaries and
 * converts amounts between their entries. InitSysParms fills gDicUnit and gDicMoney through one
 * loader; the conversions only read them, so before it has run a name counts as a base unit of its
 * own. Both public conversions end in ConvertByFactors and differ only in the dictionary.
 */
#include "lists/UnitMoney.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "startup/ParmSet.h"

namespace {

// Loads one table into dic; returns the BaseUnit of the last row read.
QString loadTable(const QString& table, Dictionary<clsUnit>& dic)
{
    const QString proc = QStringLiteral("InitSysParms");
    // Emptied before the query, so a failed read leaves no rows of a formerly open account set
    // behind.
    dic.Clear();
    QString lastBase;
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Order By OrderNo"));
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlSystem"), proc, table, gDbAdo->LastErrorText());
        return lastBase;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        clsUnit unit;
        unit.BaseUnit = rs->Text(QStringLiteral("BaseUnit"));
        unit.Name = rs->Text(QStringLiteral("Name"));
        // Taken before the factor check: a row that is then left out can still supply the default
        // currency.
        lastBase = unit.BaseUnit;
        const auto factor = StrictNumber(rs->Text(QStringLiteral("XS")));
        if (!factor) {
            WriteErrLog(QStringLiteral("mdlSystem"), proc, table + QLatin1Char(':') + unit.Name,
                        QStringLiteral("换算系数不是数字: ") + rs->Text(QStringLiteral("XS")));
            continue;
        }
        unit.dXS = *factor;
        if (!dic.Add(unit.Name + QLatin1Char('K'), unit))
            WriteErrLog(QStringLiteral("mdlSystem"), proc, table + QLatin1Char(':') + unit.Name,
                        QStringLiteral("名称重复"));
    }
    return lastBase;
}

struct Factor {
    QString base;
    double xs;
};

Factor factorOf(const Dictionary<clsUnit>& dic, const QString& name)
{
    if (const clsUnit* u = dic.Item(name + QLatin1Char('K')))
        return {u->BaseUnit, u->dXS};
    // Two equal unknown names therefore convert one to one, while two different ones have
    // different bases and give nothing.
    return {name, 1.0};
}

}  // namespace

void InitSysParms()
{
    if (!gDbAdo)
        return;
    loadTable(QStringLiteral("Sys_UnitTran"), gDicUnit);
    const QString base = loadTable(QStringLiteral("Sys_MoneyTran"), gDicMoney);
    InitParmSet();
    gDftMoneyType = base.isEmpty() ? QStringLiteral("人民币") : base;
}

std::optional<double> ConvertByFactors(const Dictionary<clsUnit>& dic, double amount, const QString& from,
                                       const QString& to)
{
    const Factor a = factorOf(dic, from);
    const Factor b = factorOf(dic, to);
    if (a.base != b.base || b.xs == 0)
        return std::nullopt;
    // With factors 12 and 6 over one base unit, 3 becomes 3 x 12 / 6 = 6.
    return amount * a.xs / b.xs;
}

std::optional<double> ConvertUnit(double amount, const QString& fromUnit, const QString& toUnit)
{
    return ConvertByFactors(gDicUnit, amount, fromUnit, toUnit);
}

std::optional<double> ConvertMoney(double amount, const QString& fromCurrency, const QString& toCurrency)
{
    return ConvertByFactors(gDicMoney, amount, fromCurrency, toCurrency);
}
