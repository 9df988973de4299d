#pragma once
// Column types by the classic data-type numbers that record-set fields carry
// (2 small integer, 3 integer, 5 double, 11 truth value, 133 date, ...), and
// the kind of value each holds.

#include <QString>

namespace db {

class Recordset;

// The classic data-type number of a record set's column.
int FieldDataType(const Recordset& rs, int fieldIndex);
bool IsNumericFieldType(int dataType);
bool IsDateFieldType(int dataType);
// 1 numeric, 2 date or time, 3 truth value, 0 any other type.
int GetFieldTypeKind(int dataType);
// The text read as a truth value: "true" (any case) or a number other than 0;
// false for an empty text or one that reads as neither.
bool StrToBoolSafe(const QString& text);

}  // namespace db
