#pragma once
// Turns time values into the local civil clock and back. The program uses the C library's (the
// machine's time zone); tests put in a fixed zone so that they do not depend on the machine's.

#include <cstdint>
#include <ctime>

class CLocalTimeConverter {
public:
    virtual ~CLocalTimeConverter() = default;
    // False when the time value has no local date.
    virtual bool ToLocal(std::int64_t t, std::tm& local) const;
    // The time value of a local date and time (tm_isdst -1 lets the zone decide); -1 when it has none.
    virtual std::int64_t FromLocal(const std::tm& local) const;

    // The C library's converter; it holds no state, so one instance serves everyone.
    static const CLocalTimeConverter& CLibrary();
};
