#pragma once
// The condition text of the advanced query: one " and ..." piece per filled
// condition control, every value bound as a parameter ("?"), dates as whole
// days ("yyyy-MM-dd 00:00:00" to "yyyy-MM-dd 23:59:59").

#include <QString>
#include <QVariantList>

#include <functional>

namespace forms {
class ControlItems;
}

namespace records {

struct SqlCondition {
    QString text;  // empty, or beginning with " and "
    QVariantList params;
};

// `isNumericField` tells whether the record's field of that name is numeric
// (a field that cannot be read counts as numeric). `fuzzy` matches texts with
// "like". Field names that are no plain names add nothing.
// `prefix` qualifies every field ("M." for a query that joins the record
// table as M).
SqlCondition BuildAdvCondition(const forms::ControlItems& items, const std::function<bool(const QString&)>& isNumericField,
                               bool fuzzy, const QString& prefix = {});

}  // namespace records
