#pragma once
// A share in percent for progress shown row by row.

#include <QtGlobal>

#include <algorithm>
#include <climits>

// part * 100 / whole as a whole number, halves to the even neighbour (as
// RoundToInt32 rounds the quotient), worked out exactly in whole numbers so
// that it is cheap for every row; 100 for a whole below 1.
inline int PercentOf(qint64 part, qint64 whole)
{
    if (whole < 1)
        return 100;
    const qint64 n = part * 100;
    qint64 q = n / whole;
    qint64 rem = n % whole;
    if (rem < 0) {
        rem += whole;
        --q;
    }
    if (2 * rem > whole || (2 * rem == whole && q % 2 != 0))
        ++q;
    return int(std::clamp<qint64>(q, INT_MIN, INT_MAX));
}
