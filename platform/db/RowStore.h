#pragma once
// The rows of a record set, compact: one small cell per value, whole numbers
// and doubles in the cell, the texts' characters side by side, any other
// value (dates, bytes) kept as it came. A value read back is what was stored,
// of the same type. Cells and characters are kept in blocks of a few dozen
// kilobytes, so that growing never copies what is there; the blocks of a
// store that goes are kept for the next stores (up to a bound), so that
// reads following each other do not take fresh pages from the system each
// time, which costs more than the read. Blocks no store took again within
// a few seconds go back to the system once a few megabytes of them went.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace db {

// The bytes of blocks kept for the next stores.
size_t SpareRowBytes();
// Tests: how long a kept block waits for a store before it goes back (the
// bound's default is a few seconds); returns the one before.
int SetSpareRowKeepMs(int ms);

// The bytes of the regions that hold blocks of cells of large stores.
size_t CellRegionBytes();

// The bytes of a block of cells: for `region` a slice of a region that the
// system may back with huge pages when the size is a full block's, otherwise
// from the heap; given back by the pointer alone.
void* TakeCellBytes(size_t bytes, bool region);
void GiveCellBytes(void* p, size_t bytes);

template <typename T>
struct CellAllocator {
    using value_type = T;
    bool region = false;
    CellAllocator() = default;
    explicit CellAllocator(bool inRegion) : region(inRegion) {}
    template <typename U>
    CellAllocator(const CellAllocator<U>& other) : region(other.region) {}
    T* allocate(size_t n) { return static_cast<T*>(TakeCellBytes(n * sizeof(T), region)); }
    void deallocate(T* p, size_t n) { GiveCellBytes(p, n * sizeof(T)); }
    friend bool operator==(const CellAllocator&, const CellAllocator&) { return true; }
};

class RowStore {
public:
    explicit RowStore(int columns = 0) : mColumns(columns) {}
    ~RowStore();
    RowStore(const RowStore&) = default;
    RowStore& operator=(const RowStore&) = default;
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;

    int columns() const { return mColumns; }
    int rows() const { return mColumns > 0 ? static_cast<int>(mCount / mColumns) : mRows; }

    // Appends a row of invalid values; its index.
    int appendRow();
    // Appends the next value of the row being filled (a row of all its
    // columns' values is there once its last value is).
    void append(const QVariant& value);
    // The same for a value as the file database gives it: a whole number
    // (qlonglong), a double, a null text, or a text of UTF-8 bytes.
    void appendWhole(qint64 value);
    void appendReal(double value);
    void appendNullText();
    void appendUtf8(const char* bytes, qsizetype size);
    void set(int row, int column, const QVariant& value);
    QVariant value(int row, int column) const;
    // The text form of the value, as CellText gives it.
    QString text(int row, int column) const;
    bool isNull(int row, int column) const;
    // A text value's characters; false for a value of another type.
    bool textView(int row, int column, QStringView& out) const;
    // A whole number or double value as a double; false for one of another type.
    bool number(int row, int column, double& out) const;
    // A whole number, or a double whose text form is plain decimals that read
    // back as the same double: the number and the text form's length, without
    // making the text; false for any other value.
    bool plainNumber(int row, int column, double& out, int& length) const;

    std::vector<QVariant> row(int r) const;
    void setRow(int r, const std::vector<QVariant>& values);
    void eraseRow(int r);
    void clear();

private:
    enum class Kind : std::uint8_t { Null, Whole, Real, Text, Other };
    // Where a text's characters are.
    struct Chars {
        quint32 block;
        quint32 offset;
    };
    struct Cell {
        union {
            qint64 whole = 0;
            double real;
            Chars chars;
            qint64 other;  // the index of the kept value
        };
        qint32 size = 0;         // Text: its length, -1 for a null text
        std::uint16_t type = 0;  // the QMetaType id (Null: the type of the null value)
        Kind kind = Kind::Null;
    };
    static_assert(sizeof(Cell) == 16);
    using CellBlock = std::vector<Cell, CellAllocator<Cell>>;

    Cell& cellAt(size_t i) { return mCells[i / kBlockCells][i % kBlockCells]; }
    const Cell& cellAt(size_t i) const { return mCells[i / kBlockCells][i % kBlockCells]; }
    const Cell& cell(int row, int column) const { return cellAt(static_cast<size_t>(row) * mColumns + column); }
    const QChar* charsOf(const Cell& c) const
    {
        return reinterpret_cast<const QChar*>(mText[c.chars.block].data() + c.chars.offset);
    }
    Cell make(const QVariant& value);
    void push(const Cell& c);
    void keepText(Cell& c, const QString& text);
    // A new empty block, a spare one when there is one; the blocks of a
    // large store in regions.
    static CellBlock cellBlock(bool large);
    static std::vector<char16_t> charBlock(size_t chars);
    // Hands the blocks to the next stores, leaving none.
    void giveBack();

    static constexpr size_t kBlockCells = 4096;
    // The blocks a store holds before it counts as large.
    static constexpr size_t kSmallBlocks = 8;
    static constexpr size_t kBlockChars = 16384;
    friend struct SpareBlocks;
    friend class CellRegions;

    int mColumns = 0;
    int mRows = 0;       // the rows of a store without columns
    size_t mCount = 0;   // the cells
    std::vector<CellBlock> mCells;  // blocks of kBlockCells, the last one filling
    std::vector<std::vector<char16_t>> mText;  // blocks of at least kBlockChars, the last one filling
    std::vector<QVariant> mOther;
};

}  // namespace db
