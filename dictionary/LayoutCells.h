#pragma once
// The duplicate check of a layout's cells: a field placed twice keeps its
// first cell; remark lines never count. Works on the system database.

#include "platform/db/Connection.h"

#include <QString>
#include <vector>

namespace dict {

struct DuplicateCell {
    qint64 id = 0;   // the later cell's row id
    QString field;   // its text as the designer shows it ("@" + caption)
    int firstRow = 0;
    int firstCol = 0;
    int row = 0;
    int col = 0;
    // "@名称 在第[1行，第2列]和第[3行，第4列]已经有该字段 重复选择使用了！"
    QString Message() const;
};

// The later cells of layout `objId` whose field code (in any letter case)
// already stands in an earlier cell, walking rows, then columns. `ok` is
// false when the cells could not be read.
std::vector<DuplicateCell> FindDuplicateCells(db::Connection& sys, const QString& fieldTable, qint64 objId,
                                              bool* ok = nullptr);

// Deletes those cells in one transaction; false (nothing deleted) on failure.
bool RemoveDuplicateCells(db::Connection& sys, const QString& fieldTable, qint64 objId,
                          const std::vector<DuplicateCell>& duplicates);

}  // namespace dict
