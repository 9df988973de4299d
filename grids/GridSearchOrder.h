#pragma once
// The ORDER BY clause of a grid type's searches: the columns with a search
// place (SqlNo above 0), in ascending SqlNo, cached in the definition.

#include <QString>

// " Order By Name,Code" (each key preceded by `tableName` + "." when given);
// without search columns " Order By ID" (or tableName + ".ID") when
// orderByIdDefault, else empty.
QString GetSearchSqlString(int gridType, bool orderByIdDefault = true, const QString& tableName = {});
