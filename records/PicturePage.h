#pragma once
// The picture page of the web-server picture mode: one table of thumbnails
// linking to the pictures on the web server, and their names, written as
// index.html in the program folder and shown in the program's own viewer
// (a PictureBrowser fetches the pictures from the server).

#include <QString>

class QTextBrowser;

namespace db {
class Recordset;
}
namespace grid {
class Grid;
}

namespace records {

// The page text of the rows (FilePath, FileName, FileExt); every attribute
// quoted and every text escaped.
QString PicturePageHtml(db::Recordset& rows, const QString& serverHttp);
// Loads the rows into the grid, writes the page and shows it.
void LoadHttpPic(QTextBrowser* browser, grid::Grid* grid, db::Recordset* rows);

}  // namespace records
