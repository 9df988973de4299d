#pragma once
// The drop-down definition behind a combo field whose box does not know it yet.

#include <QString>

// The id of the Pub_TypeList row of the field's list code (the field name,
// or the code that fields of its kind share), matched without regard to
// case. When there is none the user is
// asked whether to add one; on OK a definition with GridType 12, Code and
// Name the list code, is added below every existing id (never 0) and its id
// returned. 0 when the user declines or the look-up or the addition fails.
int CheckDropDownContent(const QString& fieldName);

// The list code of a field for CheckDropDownContent.
QString DropDownListCode(const QString& fieldName);
