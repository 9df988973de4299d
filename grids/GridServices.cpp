/*
 * Passes progress calls on to the startup services and holds what the program registers for grid
 * rows: accessors by meta type, and one factory for new lines.
 */
#include "grids/GridServices.h"

#include "startup/Services.h"

#include <QHash>

#include <utility>

namespace grids {

namespace {

QHash<int, RowRecordAccess>& rowRecords()
{
    // A static inside the function is built on first use, so registering works however early it
    // happens.
    static QHash<int, RowRecordAccess> access;
    return access;
}

std::function<void(grid::Grid&, int)>& newLineFactory()
{
    static std::function<void(grid::Grid&, int)> factory;
    return factory;
}

}  // namespace

ProgressGuard::ProgressGuard(const QString& text)
{
    startup::SetProgressOn(text);
}

ProgressGuard::~ProgressGuard()
{
    startup::SetProgressOff();
}

void ProgressValue(int percent)
{
    startup::SetProgressValue(percent);
}

void RegisterRowRecord(QMetaType type, RowRecordAccess access)
{
    rowRecords().insert(type.id(), std::move(access));
}

const RowRecordAccess* RowRecord(const QVariant& data)
{
    if (!data.isValid())
        return nullptr;
    // The result points into the hash, so use it at once and do not keep it across another
    // registration.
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
