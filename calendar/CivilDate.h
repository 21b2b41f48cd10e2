#pragma once

#include <cstdint>
#include <string>

namespace tavelo {

// A day of the Gregorian calendar; month 1-12.
struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CivilDate&) const = default;
};

// Days since 1970-01-01 (negative before it), so that days can be counted and compared as numbers.
int64_t DayNumberOf(const CivilDate& date);
CivilDate CivilDateOf(int64_t dayNumber);

// "YYYY-MM-DD", the form the database and the terminal write dates in.
std::string DayText(const CivilDate& date);

}  // namespace tavelo
