// shop-mdbread: reads an Access file in a process of its own, so that a
// damaged file that makes the Access library loop or allocate without bound
// ends this process only; the program runs it with memory and time limits.
//   shop-mdbread tables FILE        the names of the ordinary tables
//   shop-mdbread table FILE NAME    the table: its field names, then its records
// The rows go to standard output as platform/sheet/MdbFrames.h has them.

#include "platform/sheet/MdbFrames.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The Access library's header wraps the C library headers it includes in
// extern "C"; they come first so that their C++ parts are read as C++.
#include <glib.h>
#include <mdbtools.h>

namespace {

namespace frames = sheet::mdbframes;

struct MdbClose {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbClose>;

void put32(std::uint32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, stdout);
}

void putRow(const std::vector<std::string>& cells)
{
    put32(static_cast<std::uint32_t>(cells.size()));
    for (const std::string& c : cells) {
        put32(static_cast<std::uint32_t>(c.size()));
        std::fwrite(c.data(), 1, c.size(), stdout);
    }
}

int finish()
{
    put32(frames::kEndOfRows);
    return std::fflush(stdout) == 0 ? 0 : frames::kBadFile;
}

std::vector<MdbCatalogEntry*> tables(MdbHandle* mdb)
{
    std::vector<MdbCatalogEntry*> out;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
            out.push_back(entry);
    }
    return out;
}

int listTables(MdbHandle* mdb)
{
    for (MdbCatalogEntry* entry : tables(mdb))
        putRow({entry->object_name});
    return finish();
}

int readTable(MdbHandle* mdb, const char* name)
{
    MdbCatalogEntry* found = nullptr;
    for (MdbCatalogEntry* entry : tables(mdb))
        if (std::strcmp(entry->object_name, name) == 0)
            found = entry;
    MdbTableDef* def = found ? mdb_read_table(found) : nullptr;
    if (!def || !mdb_read_columns(def)) {
        if (def)
            mdb_free_tabledef(def);
        return frames::kBadFile;
    }
    const unsigned int cols = def->num_cols;
    std::vector<std::vector<char>> buffers(cols, std::vector<char>(MDB_BIND_SIZE + 1, 0));
    std::vector<int> lengths(cols, 0);
    std::vector<bool> skip(cols, false);
    std::vector<std::string> row;
    for (unsigned int c = 0; c < cols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
        row.emplace_back(col->name);
        skip[c] = col->col_type == MDB_OLE;  // pictures and files carry no text
        mdb_bind_column(def, static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
    }
    putRow(row);
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        for (unsigned int c = 0; c < cols; ++c) {
            const int len = lengths[c] < 0 ? 0 : lengths[c] > MDB_BIND_SIZE ? MDB_BIND_SIZE : lengths[c];
            row[c].assign(skip[c] ? 0 : static_cast<size_t>(len), '\0');
            if (!skip[c])
                std::memcpy(row[c].data(), buffers[c].data(), static_cast<size_t>(len));
        }
        putRow(row);
    }
    mdb_free_tabledef(def);
    return finish();
}

}  // namespace

int main(int argc, char** argv)
{
    const bool list = argc == 3 && std::strcmp(argv[1], "tables") == 0;
    const bool table = argc == 4 && std::strcmp(argv[1], "table") == 0;
    if (!list && !table) {
        std::fprintf(stderr, "usage: %s tables FILE | table FILE NAME\n", argv[0]);
        return 2;
    }
    MdbPtr mdb(mdb_open(argv[2], MDB_NOFLAGS));
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE))
        return frames::kBadFile;
    return list ? listTables(mdb.get()) : readTable(mdb.get(), argv[3]);
}
