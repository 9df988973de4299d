#include "platform/db/RowStore.h"

#include "platform/db/RowView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaType>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <utility>

#include <bit>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace db {

namespace {

constexpr int kMaxCompactType = 0xffff;

int DecimalDigits(quint64 n)
{
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// The length of a whole number's text.
int WholeLength(qint64 n)
{
    const quint64 size = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    return DecimalDigits(size) + (n < 0 ? 1 : 0);
}

// Whether the 15-digit text of `d` (as text() writes it) is plain decimals of
// at most 8 places that read back as `d`, and the text's length. A double is
// the nearest one to such a decimal m / 10^k (|m| < 10^15) when m / 10^k,
// divided in doubles, gives it back; the 15 digits then spell that decimal.
bool ShortDecimal(double d, int& length)
{
    if (d == 0) {
        length = 1;
        return !std::signbit(d);  // "-0" is left to the text
    }
    constexpr double kLimit = 1e15;
    if (!(std::fabs(d) < kLimit))
        return false;
    constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int k = 0; k < static_cast<int>(std::size(kPowers)); ++k) {
        const double scaled = std::nearbyint(d * kPowers[k]);
        if (std::fabs(scaled) >= kLimit)
            return false;
        if (scaled / kPowers[k] != d)
            continue;
        auto m = static_cast<qint64>(scaled);
        int places = k;
        for (; places > 0 && m % 10 == 0; --places)
            m /= 10;
        const int sign = m < 0 ? 1 : 0;
        const int digits = WholeLength(m) - sign;
        if (places == 0)
            length = sign + digits;
        else if (digits > places)
            length = sign + digits + 1;
        else if (places - digits <= 3)
            length = sign + 2 + places;  // "0.", then zeros and digits
        else
            return false;  // written with an exponent
        return true;
    }
    return false;
}

}  // namespace

// Regions of 2 MB, each cut into blocks of cells, that the system is asked
// to back with huge pages: a store of millions of cells then takes a few
// dozen page faults where it would take thousands. A region goes back to
// the system once none of its blocks is held.
class CellRegions {
public:
    static constexpr size_t kSliceBytes = RowStore::kBlockCells * sizeof(RowStore::Cell);
    static constexpr size_t kRegionBytes = size_t(2) << 20;
    static_assert(kRegionBytes / kSliceBytes == 32);

    static CellRegions& get()
    {
        // Never destroyed: stores held by globals go after every static.
        static auto* regions = new CellRegions;
        return *regions;
    }

    // A free slice; nullptr when the system gives no region.
    void* take()
    {
        std::lock_guard guard(mLock);
        for (Region& r : mRegions)
            if (r.used != ~std::uint32_t(0)) {
                const int slice = std::countr_one(r.used);
                r.used |= std::uint32_t(1) << slice;
                return r.base + size_t(slice) * kSliceBytes;
            }
        char* base = map();
        if (!base)
            return nullptr;
        mRegions.push_back({base, 1});
        return base;
    }

    // False for bytes that are no slice of a region.
    bool give(void* p)
    {
        auto* at = static_cast<char*>(p);
        std::lock_guard guard(mLock);
        for (auto r = mRegions.begin(); r != mRegions.end(); ++r) {
            if (at < r->base || at >= r->base + kRegionBytes)
                continue;
            r->used &= ~(std::uint32_t(1) << ((at - r->base) / kSliceBytes));
            if (r->used == 0) {
                unmap(r->base);
                mRegions.erase(r);
            }
            return true;
        }
        return false;
    }

    size_t bytes()
    {
        std::lock_guard guard(mLock);
        return mRegions.size() * kRegionBytes;
    }

private:
    struct Region {
        char* base;
        std::uint32_t used;  // a bit per slice
    };

    static char* map()
    {
#if defined(Q_OS_LINUX)
        // Twice the size, so that a region on a 2 MB boundary fits in it.
        void* raw = mmap(nullptr, 2 * kRegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            return nullptr;
        auto* start = static_cast<char*>(raw);
        auto* base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kRegionBytes - 1) & ~(kRegionBytes - 1));
        if (base > start)
            munmap(start, size_t(base - start));
        if (char* end = start + 2 * kRegionBytes; end > base + kRegionBytes)
            munmap(base + kRegionBytes, size_t(end - (base + kRegionBytes)));
        madvise(base, kRegionBytes, MADV_HUGEPAGE);
        return base;
#else
        return nullptr;
#endif
    }

    static void unmap(char* base)
    {
#if defined(Q_OS_LINUX)
        munmap(base, kRegionBytes);
#else
        Q_UNUSED(base);
#endif
    }

    std::mutex mLock;
    std::vector<Region> mRegions;
};

// The blocks of stores that went, kept for the next stores: the newest last,
// each with the time it came. Blocks that wait longer than the keep time go
// back to the system, on the next use of the blocks or at the timer the
// program's thread runs for it.
struct SpareBlocks {
    static constexpr size_t kMaxBytes = size_t(64) << 20;
    std::mutex lock;
    template <typename Block>
    struct Kept {
        Block block;
        qint64 since = 0;
    };
    std::vector<Kept<RowStore::CellBlock>> cells;
    std::vector<Kept<std::vector<char16_t>>> chars;
    size_t bytes = 0;
    // The bytes of blocks that went since the heap was last trimmed: a trim
    // hands the system every free page of the heap, which the program's next
    // work takes again a page fault at a time, so it waits for enough of them.
    static constexpr size_t kTrimBytes = size_t(4) << 20;
    size_t untrimmed = 0;
    int keepMs = 3000;
    QElapsedTimer clock;
    qint64 trimDue = -1;  // when the timer set last runs; -1 for none

    static SpareBlocks& get()
    {
        // Never destroyed: stores held by globals go after every static.
        static auto* spare = [] {
            auto* s = new SpareBlocks;
            s->clock.start();
            return s;
        }();
        return *spare;
    }

    // Keeps a block of the full size while the bound allows.
    template <typename Block>
    void give(Block& block, size_t fullSize, std::vector<Kept<Block>>& kept)
    {
        const size_t size = fullSize * sizeof(typename Block::value_type);
        if (block.capacity() != fullSize || bytes + size > kMaxBytes)
            return;
        block.clear();
        kept.push_back({std::move(block), clock.elapsed()});
        bytes += size;
    }

    // The newest kept block, or an empty vector.
    template <typename Block>
    Block take(size_t fullSize, std::vector<Kept<Block>>& kept, Block block = {})
    {
        if (!kept.empty()) {
            block = std::move(kept.back().block);
            kept.pop_back();
            bytes -= fullSize * sizeof(typename Block::value_type);
        }
        return block;
    }

    // Lets the blocks that waited past the keep time go; their bytes.
    template <typename Block>
    size_t dropOld(size_t fullSize, std::vector<Kept<Block>>& kept, qint64 now)
    {
        const auto young =
            std::find_if(kept.begin(), kept.end(), [&](const Kept<Block>& k) { return now - k.since < keepMs; });
        const auto old = young - kept.begin();
        kept.erase(kept.begin(), young);
        const size_t dropped = size_t(old) * fullSize * sizeof(typename Block::value_type);
        bytes -= dropped;
        return dropped;
    }

    // Under the lock. The system gets the pages of what went back, once
    // enough went.
    void trim()
    {
        const qint64 now = clock.elapsed();
        untrimmed += dropOld(RowStore::kBlockCells, cells, now) + dropOld(RowStore::kBlockChars, chars, now);
        if (untrimmed < kTrimBytes)
            return;
        untrimmed = 0;
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }

    // Under the lock: a timer on the program's thread for when the oldest
    // block kept has waited its time, unless one set runs by then.
    void queueTrim()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (bytes == 0 || !app || QThread::currentThread() != app->thread())
            return;
        qint64 oldest = clock.elapsed();
        if (!cells.empty())
            oldest = std::min(oldest, cells.front().since);
        if (!chars.empty())
            oldest = std::min(oldest, chars.front().since);
        const qint64 due = oldest + keepMs;
        if (trimDue >= 0 && trimDue <= due)
            return;
        trimDue = due;
        QTimer::singleShot(std::max<qint64>(0, due - clock.elapsed()), Qt::PreciseTimer, app, [] {
            SpareBlocks& spare = get();
            std::lock_guard guard(spare.lock);
            spare.trimDue = -1;
            spare.trim();
            spare.queueTrim();
        });
    }
};

size_t SpareRowBytes()
{
    SpareBlocks& spare = SpareBlocks::get();
    std::lock_guard guard(spare.lock);
    return spare.bytes;
}

int SetSpareRowKeepMs(int ms)
{
    SpareBlocks& spare = SpareBlocks::get();
    std::lock_guard guard(spare.lock);
    return std::exchange(spare.keepMs, ms);
}

size_t CellRegionBytes()
{
    return CellRegions::get().bytes();
}

void* TakeCellBytes(size_t bytes, bool region)
{
    if (region && bytes == CellRegions::kSliceBytes)
        if (void* p = CellRegions::get().take())
            return p;
    return ::operator new(bytes);
}

void GiveCellBytes(void* p, size_t bytes)
{
    if (bytes == CellRegions::kSliceBytes && CellRegions::get().give(p))
        return;
    ::operator delete(p);
}

RowStore::~RowStore()
{
    giveBack();
}

void RowStore::giveBack()
{
    if (!mCells.empty() || !mText.empty()) {
        SpareBlocks& spare = SpareBlocks::get();
        std::lock_guard guard(spare.lock);
        spare.trim();
        for (CellBlock& block : mCells)
            spare.give(block, kBlockCells, spare.cells);
        for (std::vector<char16_t>& block : mText)
            spare.give(block, kBlockChars, spare.chars);
        spare.queueTrim();
    }
    mCells.clear();
    mText.clear();
}

RowStore::CellBlock RowStore::cellBlock(bool large)
{
    CellBlock block{CellAllocator<Cell>(large)};
    {
        SpareBlocks& spare = SpareBlocks::get();
        std::lock_guard guard(spare.lock);
        block = spare.take(kBlockCells, spare.cells, std::move(block));
    }
    block.reserve(kBlockCells);
    return block;
}

std::vector<char16_t> RowStore::charBlock(size_t chars)
{
    std::vector<char16_t> block;
    if (chars <= kBlockChars) {
        SpareBlocks& spare = SpareBlocks::get();
        std::lock_guard guard(spare.lock);
        block = spare.take(kBlockChars, spare.chars);
    }
    block.reserve(std::max(chars, kBlockChars));
    return block;
}

int RowStore::appendRow()
{
    if (mColumns == 0)
        return mRows++;
    for (int i = 0; i < mColumns; ++i) {
        if (mCells.empty() || mCells.back().size() == kBlockCells)
            mCells.push_back(cellBlock(mCells.size() >= kSmallBlocks));
        mCells.back().emplace_back();
    }
    mCount += static_cast<size_t>(mColumns);
    return rows() - 1;
}

void RowStore::push(const Cell& c)
{
    if (mCells.empty() || mCells.back().size() == kBlockCells)
        mCells.push_back(cellBlock(mCells.size() >= kSmallBlocks));
    mCells.back().push_back(c);
    ++mCount;
}

void RowStore::append(const QVariant& value)
{
    push(make(value));
}

void RowStore::appendWhole(qint64 value)
{
    Cell c;
    c.kind = Kind::Whole;
    c.type = QMetaType::LongLong;
    c.whole = value;
    push(c);
}

void RowStore::appendReal(double value)
{
    Cell c;
    c.kind = Kind::Real;
    c.type = QMetaType::Double;
    c.real = value;
    push(c);
}

void RowStore::appendNullText()
{
    Cell c;
    c.type = QMetaType::QString;
    push(c);
}

void RowStore::appendUtf8(const char* bytes, qsizetype size)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = begin + size;
    // Plain ASCII widens in place; anything else is decoded first.
    if (std::any_of(begin, end, [](unsigned char b) { return b >= 0x80; })) {
        append(QVariant(QString::fromUtf8(bytes, size)));
        return;
    }
    Cell c;
    c.kind = Kind::Text;
    c.type = QMetaType::QString;
    c.size = static_cast<qint32>(size);
    const auto n = static_cast<size_t>(size);
    if (mText.empty() || mText.back().capacity() - mText.back().size() < n)
        mText.push_back(charBlock(n));
    std::vector<char16_t>& block = mText.back();
    c.chars = {static_cast<quint32>(mText.size() - 1), static_cast<quint32>(block.size())};
    block.insert(block.end(), begin, end);
    push(c);
}

void RowStore::keepText(Cell& c, const QString& text)
{
    const auto n = static_cast<size_t>(text.size());
    if (mText.empty() || mText.back().capacity() - mText.back().size() < n)
        mText.push_back(charBlock(n));
    std::vector<char16_t>& block = mText.back();
    c.chars = {static_cast<quint32>(mText.size() - 1), static_cast<quint32>(block.size())};
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    block.insert(block.end(), chars, chars + n);
}

RowStore::Cell RowStore::make(const QVariant& value)
{
    Cell c;
    const int type = value.typeId();
    if (type > kMaxCompactType) {
        c.kind = Kind::Other;
    } else if (value.isNull()) {
        c.kind = Kind::Null;
    } else {
        switch (type) {
        case QMetaType::Int:
            c.kind = Kind::Whole;
            c.whole = *static_cast<const int*>(value.constData());
            break;
        case QMetaType::LongLong:
            c.kind = Kind::Whole;
            c.whole = *static_cast<const qlonglong*>(value.constData());
            break;
        case QMetaType::Double:
            c.kind = Kind::Real;
            c.real = *static_cast<const double*>(value.constData());
            break;
        case QMetaType::QString: {
            const QString& s = *static_cast<const QString*>(value.constData());
            c.kind = Kind::Text;
            c.size = s.isNull() ? -1 : static_cast<qint32>(s.size());
            keepText(c, s);
            break;
        }
        default:
            c.kind = Kind::Other;
        }
    }
    if (c.kind == Kind::Other) {
        c.other = static_cast<qint64>(mOther.size());
        mOther.push_back(value);
    } else {
        c.type = static_cast<std::uint16_t>(type);
    }
    return c;
}

void RowStore::set(int row, int column, const QVariant& value)
{
    cellAt(static_cast<size_t>(row) * mColumns + column) = make(value);
}

QVariant RowStore::value(int row, int column) const
{
    const Cell& c = cell(row, column);
    switch (c.kind) {
    case Kind::Null:
        return QVariant(QMetaType(c.type));
    case Kind::Whole:
        return c.type == QMetaType::Int ? QVariant(static_cast<int>(c.whole)) : QVariant(static_cast<qlonglong>(c.whole));
    case Kind::Real:
        return QVariant(c.real);
    case Kind::Text:
        return QVariant(text(row, column));
    case Kind::Other:
        break;
    }
    return mOther[static_cast<size_t>(c.other)];
}

QString RowStore::text(int row, int column) const
{
    const Cell& c = cell(row, column);
    switch (c.kind) {
    case Kind::Null:
        return {};
    case Kind::Whole:
        // Zero, the commonest figure, takes no memory of its own.
        return c.whole == 0 ? QStringLiteral("0") : QString::number(c.whole);
    case Kind::Real:
        return NumberText(c.real);
    case Kind::Text:
        if (c.size < 0)
            return {};
        if (c.size == 0)
            return QStringLiteral("");
        return QString(charsOf(c), c.size);
    default:
        return CellText(value(row, column));
    }
}

bool RowStore::isNull(int row, int column) const
{
    const Cell& c = cell(row, column);
    return c.kind == Kind::Null || (c.kind == Kind::Other && mOther[static_cast<size_t>(c.other)].isNull());
}

bool RowStore::textView(int row, int column, QStringView& out) const
{
    const Cell& c = cell(row, column);
    if (c.kind != Kind::Text)
        return false;
    out = c.size > 0 ? QStringView(charsOf(c), c.size) : QStringView();
    return true;
}

bool RowStore::number(int row, int column, double& out) const
{
    const Cell& c = cell(row, column);
    if (c.kind == Kind::Whole)
        out = static_cast<double>(c.whole);
    else if (c.kind == Kind::Real)
        out = c.real;
    else
        return false;
    return true;
}

bool RowStore::plainNumber(int row, int column, double& out, int& length) const
{
    const Cell& c = cell(row, column);
    if (c.kind == Kind::Whole) {
        out = static_cast<double>(c.whole);
        length = WholeLength(c.whole);
        return true;
    }
    if (c.kind != Kind::Real || !ShortDecimal(c.real, length))
        return false;
    out = c.real;
    return true;
}

std::vector<QVariant> RowStore::row(int r) const
{
    std::vector<QVariant> out;
    out.reserve(mColumns);
    for (int i = 0; i < mColumns; ++i)
        out.push_back(value(r, i));
    return out;
}

void RowStore::setRow(int r, const std::vector<QVariant>& values)
{
    for (int i = 0; i < mColumns && i < static_cast<int>(values.size()); ++i)
        set(r, i, values[i]);
}

void RowStore::eraseRow(int r)
{
    if (mColumns == 0) {
        --mRows;
        return;
    }
    // The cells after the row's move up; the last ones go.
    for (size_t i = static_cast<size_t>(r + 1) * mColumns; i < mCount; ++i)
        cellAt(i - mColumns) = cellAt(i);
    for (int i = 0; i < mColumns; ++i) {
        mCells.back().pop_back();
        if (mCells.back().empty())
            mCells.pop_back();
    }
    mCount -= static_cast<size_t>(mColumns);
}

void RowStore::clear()
{
    giveBack();
    mRows = 0;
    mCount = 0;
    mOther.clear();
}

}  // namespace db
