// Prints every day of the lunar table's years that has festivals as "YYYY-MM-DD name name ...",
// for the lunar tests to compare with the page's own calendar.
#include <chrono>
#include <cstdio>

#include "calendar/Festivals.h"

int main() {
    using namespace std::chrono;
    using tavelo::LunarCalendar;
    for (sys_days day = sys_days(year(LunarCalendar::FirstYear()) / 1 / 1);
         day < sys_days(year(LunarCalendar::LastYear() + 1) / 1 / 1); day += days(1)) {
        const year_month_day ymd(day);
        const tavelo::CivilDate civil{static_cast<int>(ymd.year()),
                                      static_cast<int>(unsigned(ymd.month())),
                                      static_cast<int>(unsigned(ymd.day()))};
        const auto names = tavelo::Festivals::On(civil).All();
        if (names.empty()) {
            continue;
        }
        std::printf("%04d-%02d-%02d", civil.year, civil.month, civil.day);
        for (const std::string& name : names) {
            std::printf(" %s", name.c_str());
        }
        std::printf("\n");
    }
}
