#pragma once
// The totals that bills roll up into a party's or a member's record: sales,
// received and open money, and a member's points, spending and stored-value
// card balance. Only the recounts of the bill engine write them.

#include <QString>
#include <QStringList>

// The bill totals of the record table (any case); empty for other tables.
QStringList BillTotalColumns(const QString& table);
