#pragma once
// A double cut toward zero into an int, held within the int's range: a count or exposure typed
// absurdly large must give a large figure, not undefined behaviour. NaN gives 0.
#include <climits>
#include <cmath>

inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Sums of such figures, held within the int's range the same way.
inline int ClampToInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}
