#include "grids/GridServices.h"

#include "foundation/Globals.h"
#include "platform/db/Recordset.h"

#include <QHash>

namespace grids {

namespace {

QHash<int, RowRecordAccess>& rowRecords()
{
    static QHash<int, RowRecordAccess> access;
    return access;
}

std::function<void(grid::Grid&, int)>& newLineFactory()
{
    static std::function<void(grid::Grid&, int)> factory;
    return factory;
}

}  // namespace

Services& services()
{
    static Services s;
    return s;
}

void ProgressOn(const QString& text)
{
    if (services().progressOn)
        services().progressOn(text);
}

void ProgressValue(int percent)
{
    if (services().progressValue)
        services().progressValue(qMin(percent, 100));
}

void ProgressOff()
{
    if (services().progressOff)
        services().progressOff();
}

QString ParmValue(const QString& code, const QString& def)
{
    if (services().parmValue)
        return services().parmValue(code, def);
    if (!gDbAdo)
        return def;
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select Value From Pub_ParmSet Where Code=?"), {code});
    if (!rs || rs->Eof())
        return def;
    return rs->Text(0);
}

void RegisterRowRecord(QMetaType type, RowRecordAccess access)
{
    rowRecords().insert(type.id(), std::move(access));
}

const RowRecordAccess* RowRecord(const QVariant& data)
{
    if (!data.isValid())
        return nullptr;
    const auto it = rowRecords().constFind(data.metaType().id());
    return it == rowRecords().constEnd() ? nullptr : &*it;
}

void SetNewLineFactory(std::function<void(grid::Grid&, int row)> factory)
{
    newLineFactory() = std::move(factory);
}

void MakeNewLine(grid::Grid& grid, int row)
{
    if (newLineFactory())
        newLineFactory()(grid, row);
}

}  // namespace grids
