#pragma once

#include <ctime>
#include <string>

namespace tavelo {

// When the local day turns, so a calendar left on show all day moves its today with the clock
// without looking at it more often than that.
class DayChange {
public:
    // Seconds from `now` until the next local midnight; at least 1.
    static long SecondsUntilNext(std::time_t now);
    // The local month at `when` as the calendar page names months, "YYYY-M".
    static std::string MonthOf(std::time_t when);
};

}  // namespace tavelo
