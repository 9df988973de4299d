/*
 * Moves prices between a bill grid and a goods price file through the table Pub_CJPrice. Import
 * reads the whole file into a hash by code and unit before it touches the grid, so a file that
 * cannot be read changes no line. Export fills a temporary copy inside a transaction, closes it
 * and lets SwapInFile put it in place, so a failure while writing leaves the target as it was.
 * Failures in both directions pass through failWith, which logs them and hands the text to the
 * caller.
 */
#include "goods/MtlPriceFile.h"

#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "goods/MtlGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/CostRight.h"
#include "startup/DeploySettings.h"
#include "startup/Paths.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace goods {

namespace {

const QString kPriceModule = QStringLiteral("mdlMtl");

QString priceKey(const clsMtl& m)
{
    // The separator keeps code and unit apart: without it, code "A1" with unit "2" and code "A"
    // with unit "12" would share a key.
    return m.Code + QLatin1Char('\x1f') + m.Unit + QLatin1Char('K');
}

bool failWith(QString* error, const QString& text)
{
    // The text is logged even when the caller passes no error string; the constant false lets
    // callers return this call directly.
    if (error)
        *error = text;
    WriteErrLog(kPriceModule, QStringLiteral("ImpExpMtlPrice"), {}, text);
    return false;
}

}  // namespace

QString GoodsLibraryTemplate()
{
    return BaseDataFile(QStringLiteral("bvMtl.mtl"));
}

bool OpenGoodsFile(db::Connection& conn, const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    conn.DBKind = 0;
    conn.Server = path;
    conn.Password = gAccountDBPwd;
    return conn.Open();
}

bool SwapInFile(const QString& tempPath, const QString& path)
{
    const QString old = path + QStringLiteral(".old~");
    // QFile::rename does not overwrite, so a leftover backup has to go before the current file can
    // be moved to that name.
    QFile::remove(old);
    const bool hadFile = QFileInfo::exists(path);
    if (hadFile && !QFile::rename(path, old)) {
        QFile::remove(tempPath);
        return false;
    }
    // If the new file cannot take the name, the backup is moved back, so the path keeps its former
    // content.
    if (!QFile::rename(tempPath, path)) {
        if (hadFile)
            QFile::rename(old, path);
        QFile::remove(tempPath);
        return false;
    }
    QFile::remove(old);
    return true;
}

bool ImportMtlPrice(grid::Grid& grid, const QString& path, QString* error)
{
    db::Connection file;
    if (!OpenGoodsFile(file, path))
        return failWith(error, QStringLiteral("不能打开文件 ") + path);
    QHash<QString, std::shared_ptr<clsMtl>> prices;
    {
        // The block ends the record set's life before the connection is closed.
        auto rs = file.OpenRecordset(QStringLiteral("Select * From Pub_CJPrice Order By ID"));
        if (!rs)
            return failWith(error, file.LastErrorText());
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            auto m = std::make_shared<clsMtl>();
            m->Serial(true, *rs);
            const QString key = priceKey(*m);
            // Rows come in ID order and the first one wins, so a later duplicate of the same code
            // and unit is ignored.
            if (!prices.contains(key))
                prices.insert(key, m);
        }
    }
    file.Close();
    const bool cost = MaySeeCost();
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        const auto line = RowMtl(grid, r);
        if (!line)
            continue;
        // A key the file does not list yields a null pointer; that line keeps its prices and only
        // has its totals redrawn.
        if (const auto f = prices.value(priceKey(*line))) {
            if (cost)
                line->CostPrice = f->CostPrice;
            line->SalePrice = f->SalePrice;
            line->SetCJPrice(f->CJPrice());
            // Comes after SetCJPrice, so the file's Price is the last one applied to the line.
            line->UpdatePrice(f->Price());
        }
        UpdateTailGridByRow(grid, r);
    }
    return true;
}

bool ExportMtlPrice(const grid::Grid& grid, const QString& path, QString* error)
{
    if (path.isEmpty())
        return failWith(error, QStringLiteral("没有选择文件"));
    const QString temp = path + QStringLiteral(".part~");
    // QFile::copy refuses an existing target, so a leftover from an earlier run must be removed
    // first.
    QFile::remove(temp);
    const QString source = QFileInfo::exists(path) ? path : GoodsLibraryTemplate();
    if (!QFile::copy(source, temp))
        return failWith(error, QStringLiteral("不能复制文件 ") + source);
    // The copy takes over the source's permissions; a read-only template would otherwise give a
    // file that cannot be written.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    bool ok = false;
    {
        db::Connection file;
        if (!OpenGoodsFile(file, temp)) {
            QFile::remove(temp);
            return failWith(error, QStringLiteral("不能打开文件 ") + temp);
        }
        const bool cost = MaySeeCost();
        db::Transaction tx(file);
        ok = file.Execute(QStringLiteral("Delete From Pub_CJPrice"));
        // The condition matches no row: the record set only supplies the columns for AddNew.
        auto rs = ok ? file.OpenRecordset(QStringLiteral("Select * From Pub_CJPrice Where 1=0")) : nullptr;
        ok = ok && rs;
        int id = 0;
        for (int r = grid.FixedRows(); ok && r < grid.Rows(); ++r) {
            const auto line = RowMtl(grid, r);
            if (!line)
                continue;
            rs->AddNew();
            line->Serial(false, *rs);
            // Must follow Serial, which writes the line's own values. The counter skips rows
            // without a line, so lines in the first and third data rows get 1 and 2.
            rs->SetValue(QStringLiteral("ID"), ++id);
            rs->SetValue(QStringLiteral("OrderNo"), id);
            if (!cost)
                rs->SetValue(QStringLiteral("CostPrice"), 0.0);
            ok = rs->Update();
        }
        if (ok)
            ok = tx.Commit();
        // The error text is fetched before the connection is closed.
        if (!ok && error)
            *error = file.LastErrorText();
        file.Close();
    }
    if (!ok) {
        QFile::remove(temp);
        return failWith(error, error ? *error : QStringLiteral("写入价格文件失败"));
    }
    if (!SwapInFile(temp, path))
        return failWith(error, QStringLiteral("不能写入文件 ") + path);
    return true;
}

void ImpExpMtlPrice(grid::Grid& grid, int mode)
{
    QString error;
    if (mode == 1) {
        const QString path = SelectOpenFile({}, QStringLiteral("mtl"));
        if (path.isEmpty())
            return;
        if (ImportMtlPrice(grid, path, &error))
            msgbox::Warn(QStringLiteral("已经成功导入！"));
        else
            msgbox::Warn(QStringLiteral("导入失败：") + error);
        return;
    }
    const QString path = SelectSaveFile({}, QStringLiteral("mtl"));
    if (path.isEmpty())
        return;
    if (ExportMtlPrice(grid, path, &error))
        msgbox::Warn(QStringLiteral("已经成功导出！"));
    else
        msgbox::Warn(QStringLiteral("导出失败：") + error);
}

}  // namespace goods
