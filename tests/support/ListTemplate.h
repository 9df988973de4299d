#pragma once
// A list template of records (名称, 数量) with the quantities' total below the
// records and a page total in its footer, optionally with a chart anchored in
// its detail band; and `count` records whose quantity is their number.

#include "platform/report/DataSet.h"
#include "platform/report/Sheet.h"

#include <QString>

namespace testenv {

inline report::Sheet ListTemplate(bool chartInBand)
{
    report::Sheet s(4, 3);
    s.SetText(1, 1, QStringLiteral("名称"));
    s.SetText(1, 2, QStringLiteral("数量"));
    s.SetText(2, 1, QStringLiteral("[Name]"));
    s.SetText(2, 2, QStringLiteral("[Qty]"));
    s.SetText(3, 1, QStringLiteral("合计"));
    s.SetText(3, 2, QStringLiteral("=Sum(B2:B0)"));
    s.SetText(4, 2, QStringLiteral("=PageSum(B2:B2)"));
    s.footerRows = 1;
    if (chartInBand)
        s.charts.append({{2, 3, 2, 3}, 1, QStringLiteral("数量"), QStringLiteral("A"), QStringLiteral("B")});
    return s;
}

inline report::DataSet ListRecords(int count)
{
    report::DataSet d;
    d.fields = {QStringLiteral("Name"), QStringLiteral("Qty")};
    for (int i = 1; i <= count; ++i)
        d.rows.append({QStringLiteral("货品%1").arg(i), double(i)});
    return d;
}

}  // namespace testenv
