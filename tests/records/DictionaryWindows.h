#pragma once
// The window classes dict::RegisterDictionaryWindows registers.

#include <QString>
#include <QStringList>

namespace recordstest {

inline QStringList DictionaryWindowNames()
{
    return {QStringLiteral("dlgDBStyle"), QStringLiteral("dlgStyle"), QStringLiteral("dlgTypeSet"),
            QStringLiteral("dlgTypeSetEx")};
}

}  // namespace recordstest
