/*
 * Keeps a picture in step across a file copy in the picture folder, a row of a picture table and
 * an item in a thumbnail list. Adding and replacing copy the file first, then take an id and write
 * the row inside a transaction, and touch the list or label only once the commit has succeeded.
 * Drawing prefers the file on this machine and falls back to the bytes stored in the row. Later
 * commands find their row through the id kept in the item's user data. The thumbnail cache is
 * shared by the lists for the whole run and has no lock, so this code belongs on the GUI thread.
 */
#include "records/RecordPictures.h"

#include "records/StoredFiles.h"

#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QSet>
#include <QSize>
#include <QStyle>
#include <QVariant>

namespace records {

namespace {

const QString kPicModule = QStringLiteral("mdlDraw");
constexpr int kThumb = 128;

// Thumbnails drawn this run, by key (ID + "K" + the view's tag).
QHash<QString, QPixmap>& Thumbnails()
{
    // Built on first use and kept until the program ends. Nothing here removes an entry, which is
    // why AddPic steers new ids clear of keys already in the cache.
    static QHash<QString, QPixmap> cache;
    return cache;
}

QString ThumbKey(int id, const QListWidget* list)
{
    // Without a list the key ends at the letter: id 12 gives "12K", while a list tagged "5" gives
    // "12K5".
    if (!list)
        return QString::number(id) + QLatin1Char('K');
    // The view's tag (the pictures tab's id) keeps the keys of several tables apart.
    const QString tag = list->property("Tag").toString();
    // The letter keeps id and tag apart: id 1 with tag "23" and id 12 with tag "3" would otherwise
    // both become "123".
    return QString::number(id) + QLatin1Char('K') + (tag.isEmpty() ? list->objectName() : tag);
}

// The stored content of a row whose file is not on this machine.
QByteArray StoredContent(const db::Recordset& row, const QString& path)
{
    // DrawPicture has no use for the bytes when the file is here, so they are not read then. A
    // table without the column yields empty bytes too, and DrawPicture then tries the path.
    if (QFileInfo(path).isFile() || !row.HasField(QStringLiteral("ContB")))
        return {};
    return row.Value(QStringLiteral("ContB")).toByteArray();
}

// A cached key is answered without looking at the path or the bytes, so each key is decoded at
// most once in a run.
QPixmap Thumbnail(const QString& key, const QString& path, const QByteArray& stored)
{
    auto& cache = Thumbnails();
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QPixmap pix = DrawPicture(path, stored, kThumb, kThumb);
    // What cannot be drawn becomes a white square and is cached like a picture, so a file that is
    // no picture is not decoded again each time the list is filled.
    if (pix.isNull()) {
        pix = QPixmap(kThumb, kThumb);
        pix.fill(Qt::white);
    }
    cache.insert(key, pix);
    return pix;
}

void AddItem(QListWidget& list, int id, const QString& text, const QString& path, const QByteArray& stored = {})
{
    const QString key = ThumbKey(id, &list);
    // Giving the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(QIcon(Thumbnail(key, path, stored)), text, &list);
    // This id is what PicItemId and the delete, rename and open commands read back, so the role
    // must stay the same in all of them.
    item->setData(Qt::UserRole, id);
    item->setData(Qt::UserRole + 1, path);
    item->setToolTip(path);
}

// The photo path wins, then "Image" below the work path, then "Image" in the home folder: with no
// photo path and the work path "D:/work" the result is "D:/work/Image". The folder is created when
// it is not there yet.
QString PictureFolder()
{
    QString folder = gDftPathPhoto;
    if (folder.isEmpty())
        folder = gDftPathWork.isEmpty() ? QDir::homePath() + QStringLiteral("/Image") : gDftPathWork + QStringLiteral("/Image");
    QDir().mkpath(folder);
    return folder;
}

// Table and column names cannot be bound as parameters and are joined into the SQL text, so they
// have to pass here first. An empty content or owner column means "none" and passes. WritePicRow
// makes no such test itself and relies on its callers.
bool CheckedColumns(const QString& table, const QString& content, const QString& owner)
{
    return db::sql::IsIdentifier(table) && (content.isEmpty() || db::sql::IsIdentifier(content))
           && (owner.isEmpty() || db::sql::IsIdentifier(owner));
}

// Writes one picture row; false when it was not written.
bool WritePicRow(db::Connection& conn, const QString& table, const QString& contentColumn, const QString& ownerColumn,
                 int ownerId, int id, const QString& name, const QString& copy, const QFileInfo& source)
{
    // The condition matches no row, so this opens an empty record set that only brings the table's
    // columns for AddNew to fill.
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!rs)
        return false;
    rs->SetUpdateTable(table);
    rs->AddNew();
    rs->SetValue(QStringLiteral("ID"), id);
    rs->SetValue(QStringLiteral("FileName"), name);
    rs->SetValue(QStringLiteral("FilePath"), copy);
    // The extension is kept without its dot and is the last one only: "a.tar.gz" gives "gz".
    // Extension and size come from the source file, the path from the copy.
    rs->SetValue(QStringLiteral("FileExt"), source.suffix());
    rs->SetValue(QStringLiteral("FileLength"), source.size());
    if (!ownerColumn.isEmpty()) {
        // With a highest OrderNo of 4 the new picture gets 5; an owner without pictures has no
        // maximum, which counts as 0 and gives 1. ImportPicFile deletes the owner's rows first, so
        // its picture starts again at 1.
        rs->SetValue(ownerColumn, ownerId);
        // Numbered after the owner's other pictures and files.
        if (rs->HasField(QStringLiteral("OrderNo")))
            rs->SetValue(QStringLiteral("OrderNo"),
                         conn.Scalar(QStringLiteral("Select Max(OrderNo) From ") + table + QStringLiteral(" Where ")
                                         + ownerColumn + QStringLiteral("=?"),
                                     {ownerId})
                                 .toInt()
                             + 1);
    }
    // The bytes go into the row only on a server connection and with a content column named;
    // otherwise the row carries just the path.
    if (conn.isServer() && !contentColumn.isEmpty())
        LoadFileToField(*rs, contentColumn, source.absoluteFilePath());
    return rs->Update();
}

}  // namespace

namespace {

// The picture at the largest size that fits the box, in its own proportions.
QPixmap fitted(const QImage& image, int width, int height)
{
    // A null image stays a null pixmap, which is how callers such as Thumbnail learn that nothing
    // could be drawn.
    if (image.isNull())
        return {};
    // A picture of one bit a pixel keeps its two colours only when scaled in
    // full colour (scaled down as it is, it turns into black-and-white dots).
    const QImage colours = image.depth() < 8 ? image.convertToFormat(QImage::Format_ARGB32) : image;
    // The tighter side decides: 4000 x 3000 into a box of 128 x 128 becomes 128 x 96. Pictures
    // smaller than the box are enlarged to it.
    return QPixmap::fromImage(colours.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

QPixmap DrawImageFile(const QString& path, int width, int height)
{
    QImageReader reader(path);
    // Turns the picture as its orientation data says; it has to be set before read(), which
    // applies it.
    reader.setAutoTransform(true);
    return fitted(reader.read(), width, height);
}

QPixmap DrawPicture(const QString& path, const QByteArray& stored, int width, int height)
{
    // With neither a file nor bytes this still goes to the path, where reading fails and gives the
    // null pixmap.
    if (QFileInfo(path).isFile() || stored.isEmpty())
        return DrawImageFile(path, width, height);
    QImage image;
    // The format is found from the bytes themselves; bytes that are no picture leave the image
    // null, which fitted() passes on.
    image.loadFromData(stored);
    return fitted(image, width, height);
}

QString PictureCopyPath(const QString& sourcePath, const QString& folder)
{
    const QFileInfo source(sourcePath);
    const QString name = SafePathPart(source.fileName());
    QString copy = folder + QLatin1Char('/') + name;
    // Compared as absolute paths, so a relative source path that leads to the same file is
    // recognised as well.
    if (QFileInfo(copy).absoluteFilePath() == source.absoluteFilePath())
        return copy;
    const QString base = SafePathPart(source.completeBaseName());
    // With "a.jpg" and "a_1.jpg" taken the result is "a_2.jpg". Only the last extension is split
    // off, so "a.b.jpg" becomes "a.b_1.jpg". The name is only found free, not reserved.
    for (int n = 1; QFileInfo::exists(copy); ++n)
        copy = folder + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') + source.suffix();
    return copy;
}

void SetUpThumbnailList(QListWidget& list)
{
    list.setViewMode(QListView::IconMode);
    list.setIconSize(QSize(kThumb, kThumb));
    list.setResizeMode(QListView::Adjust);
    list.setMovement(QListView::Static);
    list.setTextElideMode(Qt::ElideMiddle);
    const int margin = 8;
    // Eight pixels of margin on each side make the cell 144 wide; with a text line of 16 pixels it
    // is 160 high.
    const QSize cell(kThumb + 2 * margin, kThumb + list.fontMetrics().height() + 2 * margin);
    list.setGridSize(cell);
    // The list is passed along so that the style can answer for this very widget.
    const int scrollBar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    list.setMinimumWidth(cell.width() + 2 * list.frameWidth() + scrollBar + 2 * list.spacing());
}

void LoadListViewPic(QListWidget& list, db::Recordset& rows)
{
    // This deletes the items but not their cached thumbnails, so filling the list again with the
    // same rows costs no decoding.
    list.clear();
    list.setViewMode(QListView::IconMode);
    list.setIconSize(QSize(kThumb, kThumb));
    // Painting is held back until all rows are in. It must be switched on again below, so a return
    // added inside the loop would leave the list frozen.
    list.setUpdatesEnabled(false);
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const QString path = rows.Text(QStringLiteral("FilePath"));
        QString name = rows.Text(QStringLiteral("FileName"));
        if (name.isEmpty())
            name = QFileInfo(path).completeBaseName();
        // A file that is not on this machine is drawn from its stored content.
        AddItem(list, rows.Int(QStringLiteral("ID")), name, path, StoredContent(rows, path));
    }
    list.setUpdatesEnabled(true);
}

int AddPic(const QString& path, QListWidget* list, db::Connection& conn, const QString& table,
           const QString& contentColumn, const QString& ownerColumn, int ownerId, const QString& name)
{
    if (!CheckedColumns(table, contentColumn, ownerColumn))
        return 0;
    const QFileInfo source(path);
    if (!source.isFile()) {
        WriteErrLog(kPicModule, QStringLiteral("AddPic"), path, QStringLiteral("no file"));
        return 0;
    }
    // May be the source itself, when that already lies in the picture folder.
    const QString copy = PictureCopyPath(path, PictureFolder());
    // This test also protects the source: if both paths are the same file, the remove below would
    // delete the very picture being added. The remove is there because QFile::copy does not
    // overwrite.
    if (QFileInfo(copy).absoluteFilePath() != source.absoluteFilePath()) {
        QFile::remove(copy);
        if (!QFile::copy(path, copy)) {
            WriteErrLog(kPicModule, QStringLiteral("AddPic"), copy, QStringLiteral("cannot copy"));
            return 0;
        }
    }
    // The id is taken and the row written under one transaction, so that
    // workstations adding at once never share an id.
    db::Transaction tx(conn);
    int id = GetNewID(conn, table).value_or(0);
    // An id may still have a thumbnail in the cache from a deleted picture, and the new item would
    // then show the old one. If 8 is offered while its key is cached, 9 is tried next. An id of 0
    // means none was given and skips the loop.
    while (id > 0 && Thumbnails().contains(ThumbKey(id, list)))
        ++id;
    const QString shown = name.isEmpty() ? source.completeBaseName() : name;
    // The tests run in this order, so the commit is tried only after the row was written with a
    // valid id.
    if (id <= 0 || !WritePicRow(conn, table, contentColumn, ownerColumn, ownerId, id, shown, copy, source)
        || !tx.Commit()) {
        WriteErrLog(kPicModule, QStringLiteral("AddPic"), table, conn.LastErrorText());
        return 0;
    }
    // The item is added after the commit, so the list shows no picture whose row was not stored.
    if (list)
        AddItem(*list, id, shown, copy);
    return id;
}

void ListViewAddPic(QListWidget& list, db::Connection& conn, const QString& table, const QString& contentColumn,
                    const QString& ownerColumn, int ownerId)
{
    if (ownerId <= 0) {
        msgbox::Show(QStringLiteral("无主项目或者主属性，无法增加图片"));
        return;
    }
    QStringList files = SelectOpenFile(PictureFolder() + QLatin1Char('/'), QStringLiteral("picex"), true)
                            .split(QChar(0), Qt::SkipEmptyParts);
    // Several chosen files arrive as the folder followed by the bare names; a single one arrives
    // as a full path and is used as it is. A cancelled dialog gives no parts, so nothing below
    // runs.
    if (files.size() > 1) {
        const QString folder = files.takeFirst();
        for (QString& f : files)
            f = JoinPath(folder, f);
    }
    int failed = 0;
    // One failure does not stop the others; they are counted and told in a single message.
    // Cancelling the name box does not skip the file, as AddPic takes an empty name as the wish
    // for the base name.
    for (const QString& f : files)
        if (AddPic(f, &list, conn, table, contentColumn, ownerColumn, ownerId,
                   AskPictureName(QFileInfo(f).completeBaseName(), &list))
            <= 0)
            ++failed;
    if (failed > 0)
        msgbox::Warn(QStringLiteral("有%1个文件没有增加，请检查错误日志！").arg(failed), &list);
}

QString AskPictureName(const QString& preset, QWidget* parent)
{
    bool ok = false;
    const QString name =
        QInputDialog::getText(parent, msgbox::AppTitle(), QStringLiteral("请输入图片名称"), QLineEdit::Normal, preset, &ok);
    return ok ? name.trimmed() : QString();
}

PictureRow FirstPicture(db::Connection& conn, const QString& table, const QString& ownerColumn, int ownerId, int width,
                        int height)
{
    PictureRow out;
    // The owner column may not be empty here, because the query's condition is built on it.
    if (!CheckedColumns(table, QString(), ownerColumn) || ownerColumn.isEmpty())
        return out;
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + ownerColumn
                                     + QStringLiteral("=? Order By OrderNo, ID"),
                                 {ownerId});
    // The untouched result says "none": id 0, an empty path and a null pixmap.
    if (!rs || rs->RecordCount() == 0)
        return out;
    rs->MoveFirst();
    out.id = rs->Int(QStringLiteral("ID"));
    out.path = rs->Text(QStringLiteral("FilePath"));
    out.pixmap = DrawPicture(out.path, StoredContent(*rs, out.path), width, height);
    return out;
}

OpenResult OpenPicRow(db::Connection& conn, const QString& table, int id)
{
    if (!db::sql::IsIdentifier(table))
        return OpenResult::Refused;
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {id});
    if (!rs || rs->RecordCount() == 0)
        return OpenResult::Refused;
    // OpenStoredFile reads the current row, so the record set has to stand on it.
    rs->MoveFirst();
    return OpenStoredFile(conn, *rs);
}

bool ImportPicFiles(QLabel* picture, db::Connection& conn, const QString& table, const QString& contentColumn,
                    const QString& ownerColumn, int ownerId)
{
    const QString path = SelectOpenFile(PictureFolder() + QLatin1Char('/'), QStringLiteral("pic"));
    // Cancelling is no failure and gives no message.
    if (path.isEmpty())
        return false;
    if (ImportPicFile(path, picture, conn, table, contentColumn, ownerColumn, ownerId))
        return true;
    msgbox::Warn(QStringLiteral("图片没有保存，请检查错误日志！"), picture);
    return false;
}

bool ImportPicFile(const QString& path, QLabel* picture, db::Connection& conn, const QString& table,
                   const QString& contentColumn, const QString& ownerColumn, int ownerId)
{
    // Unlike AddPic this needs an owner column: it limits the Delete below to one owner's rows.
    if (!CheckedColumns(table, contentColumn, ownerColumn) || ownerColumn.isEmpty())
        return false;
    const QFileInfo source(path);
    if (!source.isFile())
        return false;
    // The copy comes first: a failure leaves the owner's pictures as they were.
    const QString folder = PictureFolder();
    // A file chosen from the picture folder itself is copied too: "a.jpg" becomes "a_1.jpg". The
    // copy is therefore a new file each time, and removing it after a failure does not touch the
    // user's own.
    QString copy = folder + QLatin1Char('/') + SafePathPart(source.fileName());
    for (int n = 1; QFileInfo::exists(copy); ++n)
        copy = folder + QLatin1Char('/') + SafePathPart(source.completeBaseName()) + QLatin1Char('_') + QString::number(n)
               + QLatin1Char('.') + source.suffix();
    if (!QFile::copy(path, copy)) {
        WriteErrLog(kPicModule, QStringLiteral("ImportPicFiles"), copy, QStringLiteral("cannot copy"));
        return false;
    }
    // The owner's pictures all make way for the new one, in one transaction.
    db::Transaction tx(conn);
    const int id = GetNewID(conn, table).value_or(0);
    // The chain stops at the first failure, so nothing is deleted without a new id, and nothing is
    // committed unless the new row was written.
    bool ok = id > 0
              && conn.Execute(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ") + ownerColumn
                                  + QStringLiteral("=?"),
                              {ownerId})
              && WritePicRow(conn, table, contentColumn, ownerColumn, ownerId, id, QFileInfo(copy).completeBaseName(),
                             copy, source);
    ok = ok && tx.Commit();
    if (!ok) {
        WriteErrLog(kPicModule, QStringLiteral("ImportPicFiles"), table, conn.LastErrorText());
        // Brings the owner's old rows back; the new copy then goes as well, since no row names it.
        tx.Rollback();
        QFile::remove(copy);
        return false;
    }
    if (picture) {
        picture->setPixmap(DrawImageFile(path, picture->width(), picture->height()));
        // The label remembers the chosen file, not the copy, together with the new row's id.
        picture->setProperty("Tag", path);
        picture->setProperty("PicID", id);
    }
    return true;
}

int PicItemId(const QListWidget& list, int index)
{
    // An index outside the list gives a null item, hence 0, which AddPic does not give to a row.
    const QListWidgetItem* item = list.item(index);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

bool ListViewDelPic(QListWidget& list, db::Connection& conn, const QString& table)
{
    QListWidgetItem* item = list.currentItem();
    if (!item || !db::sql::IsIdentifier(table))
        return false;
    if (!msgbox::AskYesNo(QStringLiteral("确实要删除选定的图片信息？"), &list))
        return false;
    // Only the row goes; the file in the picture folder and the cached thumbnail stay.
    if (!conn.Execute(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ID=?"),
                      {item->data(Qt::UserRole).toInt()})) {
        WriteErrLog(kPicModule, QStringLiteral("ListViewDelPic"), table, conn.LastErrorText());
        return false;
    }
    // Deleting an item also takes it out of its list. It comes after the database, so a failed
    // delete leaves the item in place.
    delete item;
    return true;
}

bool ListViewRenamePic(QListWidget& list, db::Connection& conn, const QString& table, const QString& newName)
{
    QListWidgetItem* item = list.currentItem();
    if (!item || newName.isEmpty() || !db::sql::IsIdentifier(table))
        return false;
    // Changes the shown name only; FilePath and the file keep theirs.
    if (!conn.Execute(QStringLiteral("Update  ") + table + QStringLiteral("  Set FileName =? Where ID=?"),
                      {newName, item->data(Qt::UserRole).toInt()})) {
        WriteErrLog(kPicModule, QStringLiteral("ListViewRenamePic"), table, conn.LastErrorText());
        return false;
    }
    item->setText(newName);
    return true;
}

OpenResult ListViewOpenPic(QListWidget& list, db::Connection& conn, const QString& table)
{
    QListWidgetItem* item = list.currentItem();
    return item ? OpenPicRow(conn, table, item->data(Qt::UserRole).toInt()) : OpenResult::Refused;
}

}  // namespace records
