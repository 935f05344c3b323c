/*
 * Converts between seconds since 1970 and broken-down local time by arithmetic alone, going
 * through Ephemeris day numbers for the date. ToLocal adds the offset in force at the moment asked
 * for, FromLocal takes it off again, and At fills in a local time and hands it to FromLocal. The
 * object's state is just the offset and the moment of the switch, both set at construction.
 */
#pragma once
// A local clock with a fixed offset from universal time and, optionally, one switch to daylight saving,
// so that the night tests do not depend on the machine's time zone.

#include "CLocalTimeConverter.h"
#include "Ephemeris.h"

#include <cmath>
#include <cstdint>
#include <limits>

class FixedZoneClock : public CLocalTimeConverter {
public:
    static constexpr int UnixEpochDayNumber = 2440588;   // 1 January 1970

    explicit FixedZoneClock(double offsetHours,
                            std::int64_t daylightSavingFrom = std::numeric_limits<std::int64_t>::max())
        : m_OffsetSeconds(static_cast<std::int64_t>(std::lround(offsetHours * 3600.0))),
          m_DaylightSavingFrom(daylightSavingFrom)
    {
    }

    bool ToLocal(std::int64_t t, std::tm& local) const override
    {
        std::int64_t seconds = t + OffsetAt(t);
        // Rounds down to whole days also before 1970, where plain division would round toward
        // zero: -1 gives day -1 and second 86399, which is 23:59:59 on 31 December 1969.
        std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
        std::int64_t secondOfDay = seconds - days * 86400;
        int day, month, year;
        Ephemeris::DayNumberToDate(static_cast<int>(days + UnixEpochDayNumber), day, month, year);
        local = std::tm{};
        local.tm_mday = day;
        local.tm_mon = month - 1;
        local.tm_year = year - 1900;
        local.tm_hour = static_cast<int>(secondOfDay / 3600);
        local.tm_min = static_cast<int>(secondOfDay / 60 % 60);
        local.tm_sec = static_cast<int>(secondOfDay % 60);
        local.tm_isdst = OffsetAt(t) != m_OffsetSeconds;
        return true;
    }

    std::int64_t FromLocal(const std::tm& local) const override
    {
        int dayNumber = Ephemeris::JulianDayNumber(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, 0);
        std::int64_t seconds = static_cast<std::int64_t>(dayNumber - UnixEpochDayNumber) * 86400 +
                               local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
        std::int64_t standard = seconds - m_OffsetSeconds;
        // The switch is tested on standard time. With offset +1 and the switch at 01:00 UT, local
        // 03:30 gives 02:30 UT as standard time and, one hour less, 01:30 UT.
        return standard >= m_DaylightSavingFrom ? standard - 3600 : standard;
    }

    // The time value of a local date and time.
    std::int64_t At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const
    {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        return FromLocal(local);
    }

private:
    std::int64_t m_OffsetSeconds;
    std::int64_t m_DaylightSavingFrom;

    std::int64_t OffsetAt(std::int64_t t) const
    {
        // There is no switch back: from that moment on the extra hour stays.
        return m_OffsetSeconds + (t >= m_DaylightSavingFrom ? 3600 : 0);
    }
};
