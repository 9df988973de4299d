#pragma once
// Lines of a text that comes in pieces (a program's output), each taken
// whole up to a fixed length: a longer line is turned away as it is read,
// so that no more than the limit is ever held, whatever the text holds.

#include <QByteArray>
#include <QtGlobal>

namespace startup {

class LineReader {
public:
    explicit LineReader(qsizetype limit) : mLimit(limit) {}

    enum class Got {
        More,     // the piece ended within a line
        Line,     // a whole line, without its line break
        TooLong,  // the line passed the limit
    };
    // Reads `data` (`size` bytes) up to the end of its first line; `used`
    // tells how many bytes were read, `line` receives a whole line.
    Got Read(const char* data, qsizetype size, qsizetype& used, QByteArray& line);
    // Whether part of a line is held (a text that ends there ends within a line).
    bool Within() const { return !mHeld.isEmpty(); }

private:
    qsizetype mLimit;
    QByteArray mHeld;
};

// Each whole line of `piece` to `take` (false stops the reading); false
// when a line passes the limit or `take` stopped.
template <typename Take>
bool ReadLines(LineReader& reader, const QByteArray& piece, Take&& take)
{
    for (qsizetype at = 0; at < piece.size();) {
        qsizetype used = 0;
        QByteArray line;
        const LineReader::Got got = reader.Read(piece.constData() + at, piece.size() - at, used, line);
        at += used;
        if (got == LineReader::Got::TooLong || (got == LineReader::Got::Line && !take(line)))
            return false;
    }
    return true;
}

}  // namespace startup
