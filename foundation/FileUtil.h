#pragma once
// File and folder choice, paths and whole text files.
//
// The Save and Open dialogs take a file kind ("xls", "bak", "tab", ...) that
// fixes the filter, the starting folder (one of the folders of the machine
// settings, used when the default file names none) and, for Open, the title.
// Every dialog and folder picker goes through one hook when one is set, so
// tests answer them without showing anything.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What a file or folder dialog is asked to show.
struct FileDialogRequest {
    enum class Kind { Save, Open, OpenMany, Folder };
    Kind kind = Kind::Open;
    QString title;
    QString folder;         // starting folder; empty: the dialog's own default place
    QString fileName;       // file name filled in
    QString filter;         // "description|patterns|description|patterns..."
    QString defaultSuffix;  // added to a typed name without one
};

// Answers the dialogs instead of a person: returns the chosen paths, none for
// cancel. An empty hook shows the real dialogs again.
using FileDialogHook = std::function<QStringList(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// The dialogs as they would be shown for a file kind (compared in lower case).
FileDialogRequest SaveFileRequest(const QString& defaultFile, const QString& typeKey, const QString& title);
FileDialogRequest OpenFileRequest(const QString& defaultFile, const QString& typeKey, bool multi,
                                  const QString& rptFolder);
// A "description|patterns|..." filter as dialog name filters ("description (*.a *.b)").
QStringList NameFilters(const QString& filter);

// The chosen path, or empty on cancel, or when the chosen file is read-only and
// the user declines to overwrite it. An empty title gives "另存为...".
QString SelectSaveFile(const QString& defaultFile, const QString& typeKey, const QString& title = {});
// What an export writes: a workbook, or CSV text.
struct ExportFile {
    QString path;  // empty: nothing is to be written
    bool csv = false;
};
// The file of an export, chosen in a save dialog that offers workbooks and CSV
// files. A name ending in ".csv" or ".xlsx" decides the type (".xls" is a
// workbook and becomes ".xlsx"); any other name gets the type chosen in the
// dialog's list, a workbook when none was, and that type's extension. Empty on
// cancel, or when the person declines to overwrite a read-only file or an
// existing file under the name as extended.
ExportFile SelectExportFile(const QString& defaultFile, const QString& title = {});
// True when the file is not there or the person agrees to overwrite it.
bool ConfirmOverwrite(const QString& path, QWidget* parent);

// The chosen path, or empty on cancel. With multi, several files give the
// folder and then each file name, separated by NUL characters; one file gives
// its full path. rptFolder, when not empty, is the starting folder of the
// report kinds ("rpt", "tab", "fmt").
QString SelectOpenFile(const QString& defaultFile, const QString& typeKey, bool multi = false,
                       const QString& rptFolder = {});

// A folder chosen by the user, or empty.
QString BrowseFolder(QWidget* owner, const QString& title);
QString BrowseFolderEx(QWidget* owner, const QString& initialFolder);

// folder + "/" (unless it ends with one) + name.
QString JoinPath(const QString& folder, const QString& name);
// JoinPath, then makes sure that folder exists; the joined path either way.
QString JoinPathEx(const QString& folder, const QString& name);
// Creates every missing folder of the path. For a share path ("//server/share/...")
// the server and share are not created: they must be there. False on failure,
// which is written to the error log.
bool CreateFilePathEx(const QString& path);
// Whether a new file can be made in the folder now (one is made and removed
// again): what the permissions say is not enough, the folder may lie on a
// medium that takes no writes.
bool FolderTakesNewFiles(const QString& folder);
// The folder holding the path ("/a/b/c" and "/a/b/c/" give "/a/b"); for an empty
// path, the folder holding the program folder.
QString GetParentPath(const QString& path);

// Writes the text and a line end ("\r\n"), appending or replacing; false when
// the file cannot be opened or written.
bool WriteTextFile(const QString& text, const QString& path, bool append);
// The whole file as text; a missing, empty or unreadable file leaves `text` as it was.
void ReadTextFile(const QString& path, QString& text);
