/*
 * Builds an HTML page of thumbnails from rows that describe files on a picture server, and shows
 * it in a browser widget. LoadHttpPic can first fill a grid from the same rows, then has
 * PicturePageHtml make the table, writes it to a fixed file in the program folder and loads that
 * file. The page holds only addresses; the images are requested when the browser lays it out.
 */
#include "records/PicturePage.h"

#include "records/PictureBrowser.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/GridLoad.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"

#include <QApplication>
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

namespace records {

QString PicturePageHtml(db::Recordset& rows, const QString& serverHttp)
{
    const QString server = serverHttp.startsWith(QLatin1String("http")) ? serverHttp : QStringLiteral("http://") + serverHttp;
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("bmp"),
                                      QStringLiteral("ico"), QStringLiteral("png"), QStringLiteral("jpeg")};
    QString thumbs, names;
    // The rows may already have been walked to fill the grid, hence the MoveFirst. Without rows
    // the page is an empty table.
    if (rows.RecordCount() > 0)
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
            const QString ext = rows.Text(QStringLiteral("FileExt"));
            const QString name = rows.Text(QStringLiteral("FileName")) + QLatin1Char('.') + ext;
            const QString address = server + QLatin1Char('/') + rows.Text(QStringLiteral("FilePath")) + QLatin1Char('/') + name;
            // The extension is compared in lower case, but the address keeps its spelling. Other
            // files show "word.jpg" from the server as their thumbnail, while the link still leads
            // to the file itself.
            const QString image = pictures.contains(ext.toLower()) ? address : server + QStringLiteral("/word.jpg");
            // Each file adds one cell to both table rows, which keeps its name below its picture.
            // Addresses and names are escaped because they come from the data and could hold
            // quotes or "<".
            thumbs += QStringLiteral("<td><a href=\"") + address.toHtmlEscaped()
                      + QStringLiteral("\" target=\"_blank\"><img width=\"100\" height=\"100\" src=\"")
                      + image.toHtmlEscaped() + QStringLiteral("\" border=\"0\" alt=\"点击查看大图\"></a></td>");
            names += QStringLiteral("<td>") + name.toHtmlEscaped() + QStringLiteral(" </td>");
        }
    return QStringLiteral("<table><tr>") + thumbs + QStringLiteral("</tr><tr>") + names
           + QStringLiteral("</tr></table>\n");
}

void LoadHttpPic(QTextBrowser* browser, grid::Grid* grid, db::Recordset* rows)
{
    if (!rows)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (grid)
        LoadGridByRs(*grid, *rows, true, 0, false);
    const QString page = PicturePageHtml(*rows, gServerHTTP);
    const QString path = gProgramPath + QStringLiteral("/index.html");
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        // The wait cursor must be restored on this early exit too.
        QApplication::restoreOverrideCursor();
        WriteErrLog(QStringLiteral("mdlDraw"), QStringLiteral("LoadHttpPic"), path, f.errorString());
        return;
    }
    f.write(page.toUtf8());
    f.close();
    QApplication::restoreOverrideCursor();
    // This has to come before the page is loaded, since loading asks for the pictures and a failed
    // entry would not be fetched again. A plain QTextBrowser or a null pointer gives null here and
    // is passed over.
    if (auto* pictures = qobject_cast<PictureBrowser*>(browser))
        pictures->RetryFailed();
    if (browser) {
        // The same page file is read afresh.
        const QUrl page = QUrl::fromLocalFile(path);
        if (browser->source() == page)
            browser->reload();
        else
            browser->setSource(page);
    }
}

}  // namespace records
