#pragma once

#include <filesystem>
#include <string>

#include "calendar/HolidaySchedule.h"

namespace tavelo {

// The days off and adjusted workdays the calendar marks: the schedule built into the program,
// with the years the person imported over it, kept in holidays.json beside the database.
class Holidays {
public:
    static constexpr const char* kFileName = "holidays.json";
    // The most a chosen file may hold; a real year's calendar is a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 4 << 20;

    explicit Holidays(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // The schedule in effect. When the kept file cannot be read, the built-in one alone, and
    // `problem` (when given) says why; otherwise it is left empty.
    HolidaySchedule Schedule(std::string* problem = nullptr) const;

    // Reads a chosen iCalendar or JSON file and keeps its years, each replacing the same year
    // already known. Returns what was imported, in words; throws ServiceError with the refusal,
    // and then nothing is kept.
    std::string Import(const std::filesystem::path& file) const;

    // The calendar page's answer for one year: whether it and the next are covered, its marked
    // days ("2026-10-01": ["休", "国庆节"]) and, when the kept file could not be read, why.
    std::string YearJson(int year) const;

private:
    // The years imported so far; throws ServiceError when the kept file cannot be read.
    HolidaySchedule Imported() const;

    std::filesystem::path m_folder;
};

}  // namespace tavelo
