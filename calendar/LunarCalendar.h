#pragma once

#include <optional>

#include "calendar/CivilDate.h"

namespace tavelo {

// A day of the Chinese lunar calendar; month 1-12, leap when it is the month repeated after the
// ordinary month of that number.
struct LunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;
    bool operator==(const LunarDate&) const = default;
};

// The Chinese lunar calendar and the solar terms of China Standard Time, read from the same table
// the pages draw the calendar from.
class LunarCalendar {
public:
    static int FirstYear();
    static int LastYear();

    // The lunar date of a Gregorian day; empty outside the table or for a day that does not exist.
    static std::optional<LunarDate> FromCivil(const CivilDate& date);

    // The Gregorian day of a lunar date; empty when that year has no such month or day.
    static std::optional<CivilDate> ToCivil(const LunarDate& date);

    // The month that is repeated as a leap month in the lunar year, 0 when none.
    static int LeapMonth(int lunarYear);

    // Days in the month (29 or 30); 0 when the year has no such month.
    static int MonthDays(int lunarYear, int month, bool leap);

    // Day of the Gregorian month on which solar term n (0 = 小寒, then every 15°) of the year
    // falls; terms 2m and 2m + 1 fall in month m + 1. 0 outside the table.
    static int SolarTermDay(int year, int n);
};

}  // namespace tavelo
