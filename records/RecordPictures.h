#pragma once
// Pictures and other files attached to a record: rows of a picture table
// (ID, owner column, FilePath, FileName, FileExt, FileLength, ContB), copies
// of the files in the picture folder, thumbnails drawn once per key and run,
// and the commands add, replace, delete, rename and open.

#include "foundation/ShellUtil.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>

class QLabel;
class QListWidget;
class QWidget;

namespace db {
class Connection;
class Recordset;
}

namespace records {

// The picture of a file scaled to fit the size in its own proportions; a
// null pixmap for a file that is not a picture.
QPixmap DrawImageFile(const QString& path, int width, int height);
// The file's picture, or, when the file is not on this machine, the picture
// of the stored content.
QPixmap DrawPicture(const QString& path, const QByteArray& stored, int width, int height);
// The copy's path in the picture folder: the file's name, or base + "_n" +
// "." + extension while that name is taken. The file itself when it already
// lies in the picture folder under its name.
QString PictureCopyPath(const QString& sourcePath, const QString& folder);
// Sets a list up for thumbnails: icon mode, cells of one thumbnail with its
// name below (elided), and at least the width that shows one whole
// thumbnail beside the scroll bar, however narrow its pane is made.
void SetUpThumbnailList(QListWidget& list);
// Fills the list with the rows' thumbnails (icon mode); the list's "Tag"
// property (else its objectName) stands for the view's tag in the thumbnail keys.
void LoadListViewPic(QListWidget& list, db::Recordset& rows);
// Copies one file into the picture folder, writes its row and adds its
// item. `name` empty: the file's base name. Returns the new row's ID, 0 on
// failure (logged).
int AddPic(const QString& path, QListWidget* list, db::Connection& conn, const QString& table,
           const QString& contentColumn, const QString& ownerColumn, int ownerId, const QString& name);
// Lets the user choose pictures and adds each under the name asked for (the
// file's base name when none is given). Without an owner it only says so.
void ListViewAddPic(QListWidget& list, db::Connection& conn, const QString& table, const QString& contentColumn,
                    const QString& ownerColumn, int ownerId);
// Replaces the owner's pictures by one file (copied first; the rows change
// in one transaction) and shows it in the label. False when nothing changed.
bool ImportPicFile(const QString& path, QLabel* picture, db::Connection& conn, const QString& table,
                   const QString& contentColumn, const QString& ownerColumn, int ownerId);
// Lets the user choose the picture for ImportPicFile; false when none was
// chosen or it was not stored (told).
bool ImportPicFiles(QLabel* picture, db::Connection& conn, const QString& table, const QString& contentColumn,
                    const QString& ownerColumn, int ownerId);
// The owner's first picture (by OrderNo, ID): its row id (0 when none), its
// path and its picture drawn into the size.
struct PictureRow {
    int id = 0;
    QString path;
    QPixmap pixmap;
};
PictureRow FirstPicture(db::Connection& conn, const QString& table, const QString& ownerColumn, int ownerId, int width,
                        int height);
// Opens the file of the picture row: its FilePath, or on the server the
// stored content when the file is not on this machine.
OpenResult OpenPicRow(db::Connection& conn, const QString& table, int id);
// Asks for a picture's name; empty when cancelled or left empty.
QString AskPictureName(const QString& preset, QWidget* parent);
// The selected item: delete its row after asking, rename it, open its file.
bool ListViewDelPic(QListWidget& list, db::Connection& conn, const QString& table);
bool ListViewRenamePic(QListWidget& list, db::Connection& conn, const QString& table, const QString& newName);
OpenResult ListViewOpenPic(QListWidget& list, db::Connection& conn, const QString& table);
// The id a list item stands for.
int PicItemId(const QListWidget& list, int index);

}  // namespace records
