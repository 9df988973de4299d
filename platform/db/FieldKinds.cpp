/*
 * Gives a column its classic type number from the Qt type that the record set reports, and sorts
 * such numbers into kinds. The tests of kind accept more numbers than FieldDataType gives, such as
 * 6, 7, 14 and 131, so a number from another source is sorted too.
 */
#include "platform/db/FieldKinds.h"

#include "platform/db/Recordset.h"

#include <QMetaType>

namespace db {

int FieldDataType(const Recordset& rs, int fieldIndex)
{
    switch (rs.FieldType(fieldIndex).id()) {
    case QMetaType::Short: return 2;
    case QMetaType::Int: case QMetaType::Long: return 3;
    case QMetaType::Float: return 4;
    case QMetaType::Double: return 5;
    case QMetaType::UShort: return 18;
    case QMetaType::UInt: case QMetaType::ULong: return 19;
    case QMetaType::LongLong: return 20;
    case QMetaType::ULongLong: return 21;
    case QMetaType::Char: case QMetaType::SChar: return 16;
    case QMetaType::UChar: return 17;
    case QMetaType::QDate: return 133;
    case QMetaType::QTime: return 134;
    case QMetaType::QDateTime: return 135;
    case QMetaType::Bool: return 11;
    case QMetaType::QByteArray: return 205;
    // Text ends here, as does a type without a case of its own; GetFieldTypeKind then answers 0.
    default: return 202;
    }
}

bool IsNumericFieldType(int t)
{
    switch (t) {
    case 2: case 3: case 4: case 5: case 6: case 14: case 16: case 17:
    case 18: case 19: case 20: case 21: case 131: return true;
    default: return false;
    }
}

bool IsDateFieldType(int t) { return t == 7 || t == 133 || t == 134 || t == 135; }

int GetFieldTypeKind(int t)
{
    if (IsNumericFieldType(t))
        return 1;
    if (IsDateFieldType(t))
        return 2;
    return t == 11 ? 3 : 0;
}

bool StrToBoolSafe(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // Spaces around the text do not count: " 1 " and "-0.5" are true, "0.0" is false, and "yes"
    // leaves ok false.
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v != 0;
}

}  // namespace db
