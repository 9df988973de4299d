#include "foundation/ToolbarIcons.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QStyle>
#include <QToolBar>

namespace {

struct IconSource {
    const char* key;
    const char* themeName;  // desktop icon theme name
    QStyle::StandardPixmap fallback;
};

// The pictures come from the desktop's icon theme, else from the style.
constexpr IconSource kSources[] = {
    {"Delete", "edit-delete", QStyle::SP_TrashIcon},
    {"Card", "contact-new", QStyle::SP_FileDialogInfoView},
    {"orderedit", "document-edit", QStyle::SP_FileDialogDetailedView},
    {"orderdel", "edit-delete", QStyle::SP_DialogDiscardButton},
    {"Del", "list-remove", QStyle::SP_DialogDiscardButton},
    {"Save", "document-save", QStyle::SP_DialogSaveButton},
    {"ChartWizard", "x-office-presentation", QStyle::SP_FileDialogContentsView},
    {"Refresh", "view-refresh", QStyle::SP_BrowserReload},
    {"PrintPaperSet", "document-page-setup", QStyle::SP_FileDialogDetailedView},
    {"Apply", "dialog-ok-apply", QStyle::SP_DialogApplyButton},
    {"SaveAs", "document-save-as", QStyle::SP_DialogSaveButton},
    {"Excel", "x-office-spreadsheet", QStyle::SP_FileDialogListView},
    {"Edit", "document-properties", QStyle::SP_FileDialogDetailedView},
    {"ReName", "edit-rename", QStyle::SP_FileLinkIcon},
    {"First", "go-first", QStyle::SP_MediaSkipBackward},
    {"Pre", "go-previous", QStyle::SP_ArrowLeft},
    {"Next", "go-next", QStyle::SP_ArrowRight},
    {"Last", "go-last", QStyle::SP_MediaSkipForward},
    {"Exit", "application-exit", QStyle::SP_DialogCloseButton},
    {"Close", "window-close", QStyle::SP_DialogCloseButton},
    {"FindNext", "go-down-search", QStyle::SP_ArrowDown},
    {"Find", "edit-find", QStyle::SP_FileDialogContentsView},
    {"AdvSql", "system-search", QStyle::SP_FileDialogContentsView},
    {"FindPre", "go-up-search", QStyle::SP_ArrowUp},
    {"Redo", "edit-redo", QStyle::SP_ArrowForward},
    {"Audit", "dialog-ok", QStyle::SP_DialogYesButton},
    {"Preview", "document-print-preview", QStyle::SP_FileDialogContentsView},
    {"PrintPreview", "document-print-preview", QStyle::SP_FileDialogContentsView},
    {"UnAudit", "dialog-cancel", QStyle::SP_DialogNoButton},
    {"Set", "preferences-system", QStyle::SP_FileDialogDetailedView},
    {"SaveAdd", "document-save", QStyle::SP_DialogSaveButton},
    {"Undo", "edit-undo", QStyle::SP_ArrowBack},
    {"Top", "go-top", QStyle::SP_MediaSkipBackward},
    {"Bottom", "go-bottom", QStyle::SP_MediaSkipForward},
    {"Up", "go-up", QStyle::SP_ArrowUp},
    {"Down", "go-down", QStyle::SP_ArrowDown},
    {"Insert", "insert-object", QStyle::SP_FileDialogNewFolder},
    {"Add", "list-add", QStyle::SP_FileIcon},
    {"AddSame", "edit-copy", QStyle::SP_FileLinkIcon},
    {"AddLike", "edit-copy", QStyle::SP_FileLinkIcon},
    {"AddUser", "list-add-user", QStyle::SP_DialogYesButton},
    {"DelUser", "list-remove-user", QStyle::SP_DialogNoButton},
    {"DelNull", "edit-clear", QStyle::SP_LineEditClearButton},
    {"CheckUser", "system-users", QStyle::SP_DialogApplyButton},
    {"Import", "document-import", QStyle::SP_DialogOpenButton},
    {"GroupAdd", "folder-new", QStyle::SP_FileDialogNewFolder},
    {"GroupAddChild", "folder-new", QStyle::SP_DirOpenIcon},
    {"GroupEdit", "folder-open", QStyle::SP_DirIcon},
    {"GroupDel", "edit-delete", QStyle::SP_DirClosedIcon},
    {"Export", "document-export", QStyle::SP_DialogSaveButton},
    {"Restore", "document-revert", QStyle::SP_DialogResetButton},
    {"Backup", "drive-harddisk", QStyle::SP_DriveHDIcon},
    {"Cancel", "dialog-cancel", QStyle::SP_DialogCancelButton},
    {"Open", "document-open", QStyle::SP_DialogOpenButton},
    {"OK", "dialog-ok", QStyle::SP_DialogOkButton},
    {"Design", "document-edit", QStyle::SP_FileDialogDetailedView},
    {"SearchOrder", "edit-find", QStyle::SP_FileDialogContentsView},
    {"ReCode", "edit-rename", QStyle::SP_BrowserReload},
    {"bkjz", "accessories-calculator", QStyle::SP_ComputerIcon},
    {"bkkd", "document-new", QStyle::SP_FileIcon},
    {"Employee", "user-identity", QStyle::SP_DirHomeIcon},
    {"HT", "x-office-document", QStyle::SP_FileIcon},
    {"Member", "user-available", QStyle::SP_DirHomeIcon},
    {"Customer", "system-users", QStyle::SP_DesktopIcon},
};

const QHash<QString, QIcon>& icons()
{
    static const QHash<QString, QIcon> list = [] {
        QHash<QString, QIcon> h;
        QStyle* style = QApplication::style();
        for (const IconSource& s : kSources) {
            const QIcon fallback = style ? style->standardIcon(s.fallback) : QIcon();
            h.insert(QString::fromLatin1(s.key), QIcon::fromTheme(QString::fromLatin1(s.themeName), fallback));
        }
        return h;
    }();
    return list;
}

}  // namespace

QStringList ToolbarIconKeys()
{
    QStringList keys;
    for (const IconSource& s : kSources)
        keys << QString::fromLatin1(s.key);
    return keys;
}

QIcon ToolbarIcon(const QString& key)
{
    return icons().value(key);
}

void LoadToolbarLayout(QToolBar* toolbar)
{
    if (!toolbar)
        return;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator() || action->objectName().isEmpty())
            continue;
        action->setIcon(ToolbarIcon(action->objectName()));
    }
}
