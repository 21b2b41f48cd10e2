#pragma once

#include <optional>
#include <string>

#include "calendar/HolidaySchedule.h"
#include "calendar/LunarCalendar.h"

namespace tavelo {

// One month of the calendar for the terminal: a grid of weeks from Sunday with each day's lunar
// day, term or festival beneath its number and the month's terms and festivals listed below, or
// one JSON object per day. Days off and adjusted workdays carry 休 or 班 after their number.
class MonthView {
public:
    // `today`, when it falls in the month, is shown in reverse video; pass it only for a terminal.
    static std::string Grid(int year, int month, const std::optional<CivilDate>& today,
                            const HolidaySchedule& holidays);

    static std::string JsonLines(int year, int month, const HolidaySchedule& holidays);
};

}  // namespace tavelo
