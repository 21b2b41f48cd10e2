#include "app/DayChange.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavelo {
namespace {

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }
};

TEST(DayChangeTest, TheNextMidnightIsFoundByTheCalendarInEveryZone) {
    struct Case {
        const char* zone;
        std::time_t now;
        long seconds;
        const char* month;
    };
    const Case cases[] = {
        // 2026-12-31 23:59:30 in Shanghai (UTC+8): half a minute to the new year.
        {"Asia/Shanghai", 1798732770, 30, "2026-12"},
        // 2026-12-13 00:00:00 in Shanghai: a whole day.
        {"Asia/Shanghai", 1797091200, 86400, "2026-12"},
        // 2027-03-14 00:30 in New York, the day clocks go forward: 22.5 hours to midnight.
        {"America/New_York", 1805002200, 81000, "2027-3"},
        // 2027-11-07 00:30 in New York, the day clocks go back: 24.5 hours to midnight.
        {"America/New_York", 1825561800, 88200, "2027-11"},
    };
    for (const Case& c : cases) {
        ZoneScope zone(c.zone);
        EXPECT_EQ(DayChange::SecondsUntilNext(c.now), c.seconds) << c.zone << " " << c.now;
        EXPECT_EQ(DayChange::MonthOf(c.now), c.month) << c.zone << " " << c.now;
    }
}

}  // namespace
}  // namespace tavelo
