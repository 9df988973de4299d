#pragma once
// The benchmarks' data is written through Run: a statement that fails (a key
// the template already holds, a column renamed) stops the run with the
// reason, instead of timing a set that lacks what the benchmark says.

#include "platform/db/Connection.h"

#include <QString>
#include <QVariantList>

#include <cstdio>
#include <cstdlib>

namespace benchfill {

inline void Run(db::Connection& c, const QString& sql, const QVariantList& params = {})
{
    if (c.Execute(sql, params))
        return;
    std::fprintf(stderr, "the benchmark's data could not be written: %s\n%s\n", qPrintable(c.LastErrorText()),
                 qPrintable(sql.left(300)));
    std::exit(2);
}

// The next id of a table that may already hold rows (the template's).
inline int NextId(db::Connection& c, const QString& table)
{
    return c.Scalar(QStringLiteral("Select COALESCE(Max(ID), 0) From ") + table).toInt() + 1;
}

}  // namespace benchfill
