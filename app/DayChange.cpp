#include "app/DayChange.h"

#include <algorithm>

namespace tavelo {

long DayChange::SecondsUntilNext(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // The next day's midnight, found by the calendar rather than by adding 24 hours, so days of
    // 23 or 25 hours (daylight saving) are right.
    std::tm next{};
    next.tm_year = local.tm_year;
    next.tm_mon = local.tm_mon;
    next.tm_mday = local.tm_mday + 1;
    next.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&next);
    return std::max<long>(1, static_cast<long>(midnight - now));
}

std::string DayChange::MonthOf(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1);
}

}  // namespace tavelo
