/*
 * Rounds numbers to int with halves going to the even neighbour, and reads settings text the same
 * way.
 */
#include "startup/TextNumber.h"

#include "foundation/NumberText.h"

#include <cmath>
#include <limits>

namespace startup {

int RoundHalfEven(double value)
{
    // NaN and both infinities give 0, not a limit of the range.
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
    // Casting a double beyond the range of int is undefined, so the ends are handled first: 3e9
    // gives 2147483647.
    if (r >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (r <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

std::optional<int> WholeNumber(const QString& text)
{
    const std::optional<double> v = StrictNumber(text);
    if (!v)
        return std::nullopt;
    return RoundHalfEven(*v);
}

}  // namespace startup
