#pragma once
// The print style of a bill type: twelve title and content cells (four rows
// of three pairs) in OrderStyle, and the bill kind's caption, shown from
// OrderList.Caption and saved as its print caption OrderList.OrderCaption.
// Read and written on the system database, a save in one transaction.

#include "platform/db/Connection.h"

#include <QString>
#include <array>

namespace dict {

inline constexpr int kStyleRows = 4;
inline constexpr int kStylePairs = 3;

struct StyleCell {
    QString title;
    QString field;
};

struct BillStyle {
    QString caption;
    std::array<std::array<StyleCell, kStylePairs>, kStyleRows> cells;  // [data row - 1][pair - 1]
};

// (data row - 1) * 3 + (pair - 1), rows and pairs from 1.
inline int StyleFieldNo(int dataRow, int pair) { return (dataRow - 1) * kStylePairs + (pair - 1); }

// The bill type's style; false (style untouched) when OrderList has no row of
// that type or a table cannot be read. A FieldNo outside 0 to 11 is passed over.
bool LoadBillStyle(db::Connection& sys, int orderType, BillStyle& style);

// The code of a bill head field named by a content text ("@" before the name
// is dropped); empty when no OrderField row has that name.
QString StyleFieldCode(db::Connection& sys, QString text);

// Writes the caption and all twelve cells (empty ones too) in one
// transaction; false (nothing changed, `error` says why) on failure.
bool SaveBillStyle(db::Connection& sys, int orderType, const BillStyle& style, QString* error = nullptr);

// A text of the bill kind edited in the list: PreCode, Caption or
// RptFileName; other keys are refused.
bool SetBillKindText(db::Connection& sys, int orderType, const QString& key, const QString& text,
                     QString* error = nullptr);

}  // namespace dict
