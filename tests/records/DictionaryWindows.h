#pragma once
// The dictionary's windows registered for one test: a later test's category
// button would otherwise open a real window and wait on it.

#include "dictionary/DictionaryWindows.h"
#include "shell/WindowClasses.h"

#include <QString>
#include <QStringList>

namespace recordstest {

class DictionaryWindows {
public:
    DictionaryWindows()
    {
        for (const QString& name : names())
            if (!shell::HasWindowClass(name))
                mAdded << name;
        dict::RegisterDictionaryWindows();
    }
    ~DictionaryWindows()
    {
        for (const QString& name : std::as_const(mAdded))
            shell::UnregisterWindowClass(name);
    }
    DictionaryWindows(const DictionaryWindows&) = delete;
    DictionaryWindows& operator=(const DictionaryWindows&) = delete;

    // The names dict::RegisterDictionaryWindows registers.
    static QStringList names()
    {
        return {QStringLiteral("dlgDBStyle"), QStringLiteral("dlgStyle"), QStringLiteral("dlgTypeSet"),
                QStringLiteral("dlgTypeSetEx")};
    }

private:
    QStringList mAdded;
};

}  // namespace recordstest
