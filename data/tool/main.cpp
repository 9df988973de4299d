// Writes every template database as an SQLite file into the folder given.
#include "data/TemplateDb.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

// Goes on after a failed kind, so that one run reports each failure. The exit code is 0 when all
// files were written, 1 when some failed and 2 for wrong usage.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name is the first argument, so two means one folder.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: write_templates <folder>\n");
        return 2;
    }
    const QDir folder(args.at(1));
    int failures = 0;
    for (data::TemplateKind kind : data::AllTemplateKinds()) {
        const QString path = folder.filePath(data::TemplateFileName(kind));
        QString error;
        if (!data::WriteTemplateFile(path, kind, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
