#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace tavelo {

// What a picture of the calendar, kept when the calendar last came to rest, shows: the next
// start paints it at once while the page is still being made, when it shows what the page will.
struct CalendarSnapshot {
    static constexpr const char* kPicture = "calendar-snapshot.png";
    static constexpr const char* kRecord = "calendar-snapshot.txt";

    std::string day;    // the today it marks, "YYYY-MM-DD"
    std::string month;  // the month it shows, "YYYY-M" as the page names months
    int width = 0;      // its size in device pixels, and the screen's scale it was taken at
    int height = 0;
    int scale = 1;
    // The days whose marks it shows and a digest of them, as the window tells them.
    std::string marks;

    // One "name=value" line each, as kept beside the picture.
    std::string Text() const;
    // Nothing for a text that is not such a record.
    static std::optional<CalendarSnapshot> Parse(const std::string& text);

    // The record of a picture taken now of the month on show.
    static CalendarSnapshot Taken(std::time_t now, const std::string& month, int width, int height, int scale,
                                  const std::string& marks);
    // Whether it shows what the calendar shows at a start now: today's month with today marked,
    // at the window's size and scale (its marks are compared apart).
    bool ShowsStartAt(std::time_t now, int width, int height, int scale) const;
};

}  // namespace tavelo
