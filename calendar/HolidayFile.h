#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "calendar/HolidaySchedule.h"

namespace tavelo {

// Reads schedules of days off and adjusted workdays: the one the program ships, and files the
// person imports, either iCalendar (all-day events titled "国庆节(休)", "国庆节(班)", "休" or
// "班") or JSON of the shipped form. A file is taken whole or not at all.
class HolidayFile {
public:
    // Why a file was refused: the line of its first fault (0 when it is the whole file's) and
    // the reason, in words for the person.
    class Refused : public std::runtime_error {
    public:
        Refused(int line, const std::string& reason);
        int line() const { return m_line; }
        const std::string& reason() const { return m_reason; }

    private:
        int m_line;
        std::string m_reason;
    };

    // The schedule built into the program; read once.
    static const HolidaySchedule& Shipped();

    // The schedule a file holds, told apart by its content. Throws Refused.
    static HolidaySchedule Read(std::string_view text);
};

}  // namespace tavelo
