#pragma once
// Files kept with records: a picture or attachment row points at its file by
// path (FilePath, RelPath) and, on the server, carries the file's content
// (ContB), so that a machine without the file can still open it. Stored files
// are never run: they open with the desktop's viewer for their document type,
// from a private copy in a temporary folder under a cleaned name.

#include "foundation/ShellUtil.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace db {
class Connection;
class Recordset;
}
namespace grid {
class Grid;
}

namespace records {

// A file or folder name made safe: no path separators, no "..", no control
// characters, no leading dots; empty when nothing usable remains.
QString SafePathPart(const QString& name);
// `relative` under `root`; empty when the result would leave the root.
QString JoinInside(const QString& root, const QString& relative);
// Whether a file is a document or a picture that a viewer shows: its name's
// type and its content's type (the file at `path`) both, never a program,
// script or launcher.
bool IsDocumentFile(const QString& fileName, const QString& path);

// Stores the file's content in the row's binary field (the caller updates
// the row). An empty file leaves the field unchanged; false when the file
// cannot be read or the field is missing.
bool LoadFileToField(db::Recordset& rs, const QString& field, const QString& path);
// Writes the field's content of the current row to a new file at the path;
// false when a file is there already or the content is empty.
bool SaveFieldToFile(const db::Recordset& rs, const QString& column, const QString& path);

// Opens the row's file: its FilePath, or on the server the stored content when
// the file is missing. Refused (logged) when there is nothing to open;
// NoProgram (said) when nothing on this machine opens it.
OpenResult OpenStoredFile(db::Connection& conn, db::Recordset& rs);
// The file of the grid's current row (columns ID, FilePath, RelPath).
OpenResult OpenGridFile(grid::Grid& grid, const QString& defaultRelPath, const QString& table = {});
// The file of the record set's current row.
OpenResult OpenGridFileEx(db::Recordset& rs, const QString& table);
// The path the file of a row is found at: under the shared folder when
// UseServerShare is 1 (its RelPath, or the default folder), else FilePath.
QString AttachmentPath(const QString& filePath, const QString& relPath, const QString& defaultRelPath);

// The web-server picture mode: adding does nothing; editing and deleting ask
// for a selected row and change nothing.
bool FtpAddFile();
bool FtpEditFile(grid::Grid& grid);
bool FtpDelFile(grid::Grid& grid);
// The remote folder of a picture by mode 0, 1 or 2.
QString BuildFtpPath(const QString& name, const QString& code, const QString& tabCaption, int mode);
void EmptyCmdProc();

// Says that the file does not exist or cannot be opened when it was refused
// (a file that no program opens has been said already).
void TellNotOpened(OpenResult result, QWidget* parent);

// Shows a file with the desktop's viewer from a private copy (never runs it);
// refused for a file that is no document or picture or one that cannot be
// copied.
OpenResult ShowFileSafely(const QString& path);

}  // namespace records
