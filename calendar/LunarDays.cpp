// Prints every day of the lunar table as "YYYY-MM-DD lunarYear month day leap" and each year's
// solar term days, for the lunar tests to compare with the pages' own computation.
#include <chrono>
#include <cstdio>

#include "calendar/LunarCalendar.h"

int main() {
    using namespace std::chrono;
    using tavelo::LunarCalendar;
    for (sys_days day = sys_days(year(LunarCalendar::FirstYear()) / 1 / 1);
         day < sys_days(year(LunarCalendar::LastYear() + 2) / 1 / 1); day += days(1)) {
        const year_month_day ymd(day);
        const tavelo::CivilDate civil{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                                      static_cast<int>(unsigned(ymd.day()))};
        const auto lunar = LunarCalendar::FromCivil(civil);
        std::printf("%04d-%02d-%02d", civil.year, civil.month, civil.day);
        if (lunar) {
            std::printf(" %d %d %d %d", lunar->year, lunar->month, lunar->day, lunar->leap ? 1 : 0);
        }
        std::printf("\n");
    }
    for (int y = LunarCalendar::FirstYear(); y <= LunarCalendar::LastYear(); ++y) {
        std::printf("terms %d", y);
        for (int n = 0; n < 24; ++n) {
            std::printf(" %d", LunarCalendar::SolarTermDay(y, n));
        }
        std::printf("\n");
    }
}
