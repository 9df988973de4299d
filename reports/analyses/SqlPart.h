#pragma once
// A piece of SQL with the values bound to its "?" placeholders, in order.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace reports {

struct SqlPart {
    QString sql;
    QVariantList params = {};  // none when left out, as in {sql}

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    SqlPart& operator+=(const SqlPart& other)
    {
        sql += other.sql;
        params += other.params;
        return *this;
    }
};

inline SqlPart operator+(SqlPart a, const SqlPart& b)
{
    a += b;
    return a;
}

}  // namespace reports
