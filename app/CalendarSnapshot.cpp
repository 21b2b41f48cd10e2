/*
 * Writes and reads the small name=value record kept beside a calendar picture, and decides from it
 * whether that picture may be shown at start. Taken stamps the record with today's local day. Text
 * and Parse turn the record into text and back. ShowsStartAt compares the day, month, pixel size
 * and scale with the start now, and leaves marks for the caller to compare.
 */
#include "app/CalendarSnapshot.h"

#include <charconv>
#include <sstream>

#include "app/DayChange.h"

namespace tavelo {
namespace {

// Formats the local calendar day of when as YYYY-MM-DD in the process's time zone; the 16-byte
// buffer holds the ten characters and the terminator.
std::string DayOf(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Accepts only a whole decimal string that gives a positive int: "12" gives 12, while "12px", "",
// "0" and "-3" all fail, so a size of zero never reads as valid.
bool ReadNumber(const std::string& text, int& into) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), into);
    return error == std::errc() && end == text.data() + text.size() && into > 0;
}

}  // namespace

std::string CalendarSnapshot::Text() const {
    std::ostringstream out;
    out << "day=" << day << "\nmonth=" << month << "\nwidth=" << width << "\nheight=" << height
        << "\nscale=" << scale << "\nmarks=" << marks << "\n";
    return out.str();
}

std::optional<CalendarSnapshot> CalendarSnapshot::Parse(const std::string& text) {
    CalendarSnapshot record;
    int fields = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            return std::nullopt;
        }
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        bool read = true;
        if (name == "day") {
            record.day = value;
        } else if (name == "month") {
            record.month = value;
        } else if (name == "width") {
            read = ReadNumber(value, record.width);
        } else if (name == "height") {
            read = ReadNumber(value, record.height);
        } else if (name == "scale") {
            read = ReadNumber(value, record.scale);
        } else if (name == "marks") {
            record.marks = value;
        } else {
            // Unknown names are passed over without being counted, so extra lines neither spoil a
            // record nor stand in for a known field.
            continue;
        }
        if (!read) {
            return std::nullopt;
        }
        ++fields;
    }
    // All six known names must be counted and the three strings must be non-empty; an empty text
    // counts none and gives nullopt.
    if (fields != 6 || record.day.empty() || record.month.empty() || record.marks.empty()) {
        return std::nullopt;
    }
    return record;
}

CalendarSnapshot CalendarSnapshot::Taken(std::time_t now, const std::string& month, int width, int height,
                                         int scale, const std::string& marks) {
    return {DayOf(now), month, width, height, scale, marks};
}

bool CalendarSnapshot::ShowsStartAt(std::time_t now, int windowWidth, int windowHeight, int windowScale) const {
    // Width and height are in device pixels, so a 355x490 window at scale 2 matches only a record
    // of 710x980 taken at scale 2.
    return day == DayOf(now) && month == DayChange::MonthOf(now) && width == windowWidth * windowScale &&
           height == windowHeight * windowScale && scale == windowScale;
}

}  // namespace tavelo
