#include "platform/sheet/MdbRead.h"

#include <mdbtools.h>

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <memory>
#include <vector>

namespace sheet {

namespace {

struct MdbClose {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbClose>;

// The file opened and its catalogue read; null (error set) when it is no Access file.
MdbPtr openMdb(const QString& path, QString& error)
{
    if (!LooksLikeMdb(path)) {
        error = BadFileText();
        return nullptr;
    }
    MdbPtr mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        error = BadFileText();
        return nullptr;
    }
    return mdb;
}

}  // namespace

bool LooksLikeMdb(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 4096 || f.size() % 2048 != 0)
        return false;
    const QByteArray head = f.read(32);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

bool MdbTableNames(const QString& path, QStringList& names, QString& error)
{
    names.clear();
    MdbPtr mdb = openMdb(path, error);
    if (!mdb)
        return false;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return true;
}

bool MdbReadTable(const QString& path, const QString& table, Rows& rows, QString& error)
{
    rows.clear();
    MdbPtr mdb = openMdb(path, error);
    if (!mdb)
        return false;
    MdbCatalogEntry* found = nullptr;
    for (unsigned int i = 0; i < mdb->num_catalog && !found; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name) == table)
            found = entry;
    }
    MdbTableDef* def = found ? mdb_read_table(found) : nullptr;
    if (!def || !mdb_read_columns(def) || def->num_cols > static_cast<unsigned int>(kMaxCols)) {
        if (def)
            mdb_free_tabledef(def);
        error = BadFileText();
        return false;
    }
    const unsigned int cols = def->num_cols;
    std::vector<std::vector<char>> buffers(cols, std::vector<char>(MDB_BIND_SIZE + 1, 0));
    std::vector<int> lengths(cols, 0);
    QStringList header;
    std::vector<bool> skip(cols, false);
    for (unsigned int c = 0; c < cols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
        header << QString::fromUtf8(col->name);
        skip[c] = col->col_type == MDB_OLE;
        mdb_bind_column(def, static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
    }
    rows << header;
    mdb_rewind_table(def);
    qint64 cells = 0;
    bool ok = true;
    while (mdb_fetch_row(def)) {
        QStringList row;
        for (unsigned int c = 0; c < cols; ++c) {
            const int len = qBound(0, lengths[c], MDB_BIND_SIZE);
            row << (skip[c] ? QString() : QString::fromUtf8(buffers[c].data(), len).left(kMaxCellChars));
        }
        cells += cols;
        if (rows.size() >= kMaxRows || cells > kMaxCells) {
            error = TooLargeText();
            ok = false;
            break;
        }
        rows << row;
    }
    mdb_free_tabledef(def);
    if (!ok)
        rows.clear();
    return ok;
}

}  // namespace sheet
