/*
 * Converts Gregorian dates to and from a count of days since 1970-01-01 through std::chrono's
 * sys_days and year_month_day, and writes them as zero-padded "YYYY-MM-DD" text.
 */
#include "calendar/CivilDate.h"

#include <chrono>
#include <cstdio>

namespace tavelo {

int64_t DayNumberOf(const CivilDate& date) {
    using namespace std::chrono;
    // The fields are only cast, not checked, so the caller must pass a date that exists.
    return sys_days(year(date.year) / month(static_cast<unsigned>(date.month)) /
                    day(static_cast<unsigned>(date.day)))
        .time_since_epoch()
        .count();
}

CivilDate CivilDateOf(int64_t dayNumber) {
    using namespace std::chrono;
    // Negative numbers give dates before 1970: -1 becomes 1969-12-31.
    const year_month_day ymd{sys_days(days(dayNumber))};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::string DayText(const CivilDate& date) {
    // Sixteen bytes hold the ten characters of a four-digit year's text and its terminator, with
    // room to spare; snprintf cuts anything longer.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

}  // namespace tavelo
