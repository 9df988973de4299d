#pragma once
// The cost right: operation 6 of the goods command 1245. A user without it
// sees no cost price and nothing computed from it (cost sums, stock values at
// cost, gain and gain rate): in grids, reports, entry forms and exports.

#include <QString>

inline constexpr int kCostRightCommand = 1245;
inline constexpr int kCostRightOperation = 6;

// Whether the logged-in user may see cost.
bool MaySeeCost();
// Whether a column or field key names cost or a figure computed from it
// (compared ignoring case).
bool IsCostKey(const QString& key);
// IsCostKey, and the stock value at cost of the goods ledgers (grid types 405,
// 413 and 415 keep it in SumP, which elsewhere is an amount at the bill's price).
bool IsCostColumn(int gridType, const QString& key);
