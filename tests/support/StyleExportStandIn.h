#pragma once
// What a style export needs in a test: the style template under a base folder
// of the test's own (the program folder becomes `dir`/bin) and a save dialog
// that answers with `file`, counting how often it is asked. The dialog hook
// goes with the stand-in; the fixture puts gProgramPath back.

#include "data/TemplateDb.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "grids/StyleFile.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace testenv {

class StyleExportStandIn {
public:
    StyleExportStandIn(const QString& dir, const QString& file)
    {
        gProgramPath = dir + QStringLiteral("/bin");
        QDir(dir).mkpath(QStringLiteral("Data"));
        ready = StyleTemplatePath().startsWith(dir) && data::WriteTemplateFile(StyleTemplatePath(), data::TemplateKind::Style);
        SetFileDialogHook([this, file](const FileDialogRequest&) {
            ++asked;
            return QStringList{file};
        });
    }
    ~StyleExportStandIn() { SetFileDialogHook({}); }
    StyleExportStandIn(const StyleExportStandIn&) = delete;
    StyleExportStandIn& operator=(const StyleExportStandIn&) = delete;

    bool ready = false;  // the template was written
    int asked = 0;       // save dialogs asked
};

}  // namespace testenv
