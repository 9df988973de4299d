#pragma once
// Units and currencies of the open account set with their conversion
// factors, and the default currency of new goods lines.

#include "lists/Dictionary.h"

#include <QString>
#include <optional>

// A unit (or a currency): how many of its base unit it holds (for a currency,
// its rate to the base currency). ID and IsStandard are never filled.
struct clsUnit {
    int ID = 0;
    QString BaseUnit;
    double dXS = 0;
    QString Name;
    int IsStandard = 0;
};

// Keyed by the unit's or currency's name followed by "K" ("箱K").
inline Dictionary<clsUnit> gDicUnit;
inline Dictionary<clsUnit> gDicMoney;
// The base currency of the currency rows, "人民币" when there is none.
inline QString gDftMoneyType = QStringLiteral("人民币");

// Reloads the units (Sys_UnitTran) and currencies (Sys_MoneyTran) of gDbAdo,
// then the account-set options, then the default currency. A row whose factor
// is no number, or whose name is already loaded, is logged and left out; a
// table that cannot be read is logged and the next step still runs.
void InitSysParms();

// `amount` of unit `from` expressed in unit `to` (amount x factor(from) /
// factor(to)). A name the dictionary lacks is a base unit of its own with the
// factor 1. Nothing when the two do not share a base unit or `to` has no factor.
std::optional<double> ConvertByFactors(const Dictionary<clsUnit>& dic, double amount, const QString& from,
                                       const QString& to);
// The same over gDicUnit and gDicMoney.
std::optional<double> ConvertUnit(double amount, const QString& fromUnit, const QString& toUnit);
std::optional<double> ConvertMoney(double amount, const QString& fromCurrency, const QString& toCurrency);
