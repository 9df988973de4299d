/*
 * Gives toolbar buttons their pictures by key. The first request for an icon builds one table for
 * the whole run: each key's theme file is looked up on disk, with the widget style's standard
 * picture in its place when there is none. LoadToolbarLayout then uses the object names of a
 * toolbar's actions and buttons as keys into that table. The application object must exist before
 * the first icon is asked for, and a later change of style does not alter the table.
 */
#include "foundation/ToolbarIcons.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Installed with the program (Debian's breeze-icon-theme). Its files are read
// directly, at one size, so that every workstation shows the same pictures
// whatever its desktop's icon theme and screen.
constexpr char kTheme[] = "breeze";
// Both lists are in order of preference, as themeFile takes the first file that exists.
constexpr const char* kContexts[] = {"actions", "status", "places", "apps", "devices", "mimetypes", "categories"};
constexpr const char* kSizes[] = {"22", "16", "32", "48"};

// Ties a key, compared with its exact capitals, to its theme picture and to the style picture used
// in its place: "Del" and "Delete" are two different keys.
struct IconSource {
    const char* key;
    const char* themeName;  // freedesktop icon name
    QStyle::StandardPixmap fallback;
};

// The pictures come from the icon theme the program installs with (kTheme),
// else from the style. Every key has a picture of its own.
constexpr IconSource kSources[] = {
    {"Delete", "edit-delete", QStyle::SP_TrashIcon},
    {"Card", "wallet-open", QStyle::SP_FileDialogInfoView},
    {"orderedit", "document-edit", QStyle::SP_FileDialogDetailedView},
    {"orderdel", "edit-delete-remove", QStyle::SP_DialogDiscardButton},
    {"Del", "list-remove", QStyle::SP_DialogDiscardButton},
    {"Save", "document-save", QStyle::SP_DialogSaveButton},
    {"ChartWizard", "office-chart-bar", QStyle::SP_FileDialogContentsView},
    {"Refresh", "view-refresh", QStyle::SP_BrowserReload},
    {"PrintPaperSet", "document-properties", QStyle::SP_FileDialogDetailedView},
    {"Apply", "dialog-positive", QStyle::SP_DialogApplyButton},
    {"SaveAs", "document-save-as", QStyle::SP_DialogSaveButton},
    {"Excel", "x-office-spreadsheet", QStyle::SP_FileDialogListView},
    {"Edit", "document-edit-sign", QStyle::SP_FileDialogDetailedView},
    {"ReName", "insert-text", QStyle::SP_FileLinkIcon},
    {"First", "go-first", QStyle::SP_MediaSkipBackward},
    {"Pre", "go-previous", QStyle::SP_ArrowLeft},
    {"Next", "go-next", QStyle::SP_ArrowRight},
    {"Last", "go-last", QStyle::SP_MediaSkipForward},
    {"Exit", "application-exit", QStyle::SP_DialogCloseButton},
    {"Close", "window-close", QStyle::SP_DialogCloseButton},
    {"FindNext", "go-down-skip", QStyle::SP_ArrowDown},
    {"Find", "edit-find", QStyle::SP_FileDialogContentsView},
    {"AdvSql", "view-filter", QStyle::SP_FileDialogContentsView},
    {"FindPre", "go-up-skip", QStyle::SP_ArrowUp},
    {"Redo", "edit-redo", QStyle::SP_ArrowForward},
    {"Audit", "task-complete", QStyle::SP_DialogYesButton},
    {"Oper", "system-run", QStyle::SP_MediaPlay},
    {"Preview", "document-print-preview", QStyle::SP_FileDialogContentsView},
    {"PrintPreview", "document-print", QStyle::SP_FileDialogContentsView},
    {"Print", "document-print", QStyle::SP_FileDialogContentsView},
    {"Help", "help-contents", QStyle::SP_DialogHelpButton},
    {"UnAudit", "object-unlocked", QStyle::SP_DialogNoButton},
    {"Set", "configure", QStyle::SP_FileDialogDetailedView},
    {"SaveAdd", "document-save-all", QStyle::SP_DialogSaveButton},
    {"Undo", "edit-undo", QStyle::SP_ArrowBack},
    {"Top", "go-top", QStyle::SP_MediaSkipBackward},
    {"Bottom", "go-bottom", QStyle::SP_MediaSkipForward},
    {"Up", "go-up", QStyle::SP_ArrowUp},
    {"Down", "go-down", QStyle::SP_ArrowDown},
    {"Insert", "edit-table-insert-row-above", QStyle::SP_FileDialogNewFolder},
    {"Add", "list-add", QStyle::SP_FileIcon},
    {"AddSame", "edit-copy", QStyle::SP_FileLinkIcon},
    {"AddLike", "edit-duplicate", QStyle::SP_FileLinkIcon},
    {"AddUser", "list-add-user", QStyle::SP_DialogYesButton},
    {"DelUser", "list-remove-user", QStyle::SP_DialogNoButton},
    {"DelNull", "edit-clear", QStyle::SP_LineEditClearButton},
    {"CheckUser", "user-properties", QStyle::SP_DialogApplyButton},
    {"Import", "document-import", QStyle::SP_DialogOpenButton},
    {"GroupAdd", "folder-new", QStyle::SP_FileDialogNewFolder},
    {"GroupAddChild", "folder-add", QStyle::SP_DirOpenIcon},
    {"GroupEdit", "folder-open", QStyle::SP_DirIcon},
    {"GroupDel", "folder-trash", QStyle::SP_DirClosedIcon},
    {"Export", "document-export", QStyle::SP_DialogSaveButton},
    {"Restore", "document-revert", QStyle::SP_DialogResetButton},
    {"Backup", "backup", QStyle::SP_DriveHDIcon},
    {"Cancel", "dialog-cancel", QStyle::SP_DialogCancelButton},
    {"Open", "document-open", QStyle::SP_DialogOpenButton},
    {"OK", "dialog-ok", QStyle::SP_DialogOkButton},
    {"Design", "draw-freehand", QStyle::SP_FileDialogDetailedView},
    {"SearchOrder", "view-sort-ascending", QStyle::SP_FileDialogContentsView},
    {"ReCode", "format-list-ordered", QStyle::SP_BrowserReload},
    {"bkjz", "accessories-calculator", QStyle::SP_ComputerIcon},
    {"bkkd", "document-new", QStyle::SP_FileIcon},
    {"Employee", "user-identity", QStyle::SP_DirHomeIcon},
    {"HT", "x-office-document", QStyle::SP_FileIcon},
    {"Member", "user-available", QStyle::SP_DirHomeIcon},
    {"Customer", "system-users", QStyle::SP_DesktopIcon},
};

// The theme's file of an icon name, at the first size that has it; empty when none.
QString themeFile(const QString& name)
{
    // The platform's icon folders, and the shared data folders' (where no
    // platform theme names any).
    QStringList roots = QIcon::themeSearchPaths();
    // These come after the platform's own folders, so a file found there wins. A folder listed
    // twice costs a second look but does not change the result.
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        roots << data + QStringLiteral("/icons");
    for (const QString& root : roots) {
        const QDir theme(root + QLatin1Char('/') + QLatin1String(kTheme));
        // Spares the many file checks below for a folder that does not hold the theme.
        if (!theme.exists())
            continue;
        // Size is the outer loop, so a 22 picture in the last context is taken before a 16 picture
        // in the first. The folder loop lies outside both: an earlier folder with just a 48
        // picture still beats a later one with 22.
        for (const char* size : kSizes)
            for (const char* context : kContexts) {
                // The theme puts the context before the size, as in
                // breeze/actions/22/edit-find.svg.
                const QString file =
                    theme.filePath(QStringLiteral("%1/%2/%3.svg").arg(QLatin1String(context), QLatin1String(size), name));
                if (QFileInfo::exists(file))
                    return file;
            }
    }
    // The empty result tells icons() to fall back on the style.
    return {};
}

const QHash<QString, QIcon>& icons()
{
    // Built on the first call and kept until the program ends, so the disk is searched once and
    // the returned reference stays valid.
    static const QHash<QString, QIcon> list = [] {
        QHash<QString, QIcon> h;
        QStyle* style = QApplication::style();
        for (const IconSource& s : kSources) {
            const QString file = themeFile(QString::fromLatin1(s.themeName));
            // Takes the theme file, else the style's picture, else an empty icon, so each key has
            // an entry even when no picture was found.
            h.insert(QString::fromLatin1(s.key),
                     !file.isEmpty() ? QIcon(file) : style ? style->standardIcon(s.fallback) : QIcon());
        }
        return h;
    }();
    return list;
}

}  // namespace

// Reads the keys straight from kSources, in its order, without loading a picture.
QStringList ToolbarIconKeys()
{
    QStringList keys;
    for (const IconSource& s : kSources)
        keys << QString::fromLatin1(s.key);
    return keys;
}

QIcon ToolbarIcon(const QString& key)
{
    // An unknown key gives an empty icon and adds nothing to the table.
    return icons().value(key);
}

// Call it after the toolbar's actions have been added and named; one added later gets no picture
// until the next call.
void LoadToolbarLayout(QToolBar* toolbar)
{
    if (!toolbar)
        return;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        // A button placed as a widget (one with a drop-down) carries the key itself.
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        // The action's own name comes first. A name that is no key sets an empty icon, which
        // replaces a picture the action already had. A button with a default action takes its
        // picture from that action, so only one without it is set directly; an entry with no name
        // on either is left alone.
        if (!action->objectName().isEmpty())
            action->setIcon(ToolbarIcon(action->objectName()));
        else if (button && button->defaultAction() == nullptr && !button->objectName().isEmpty())
            button->setIcon(ToolbarIcon(button->objectName()));
    }
}
