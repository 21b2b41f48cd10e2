/*
 * Builds a month's text from one DayFacts per day. Grid lays the days out in weeks of two lines
 * each, a line of day numbers and a line of labels, then lists each day's names in full; JsonLines
 * writes one JSON object per day instead. Both look each date up in the HolidaySchedule with On.
 */
#include "cli/MonthView.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/DayFacts.h"
#include "cli/TextWidth.h"

namespace tavelo {
namespace {

constexpr size_t kCellWidth = 10;
constexpr size_t kLabelChars = 4;
constexpr const char* kReverse = "\x1b[7m";
constexpr const char* kPlain = "\x1b[0m";

std::vector<DayFacts> DaysOf(int year, int month) {
    using namespace std::chrono;
    // year_month_day_last gives the month's length, e.g. 29 for February 2028, so every day from 1
    // up to it gets its facts.
    const auto last =
        year_month_day_last(std::chrono::year(year) /
                            std::chrono::month(static_cast<unsigned>(month)) / std::chrono::last);
    std::vector<DayFacts> days;
    for (int d = 1; d <= static_cast<int>(static_cast<unsigned>(last.day())); ++d) {
        days.push_back(DayFacts::Of(CivilDate{year, month, d}));
    }
    return days;
}

// One line of cells, each padded to the cell's width; the marked cell's text in reverse video.
std::string CellLine(const std::vector<std::string>& cells, int marked) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::string& text = cells[i];
        // A text as wide as the cell, or wider, still gets one space, so neighbouring cells never
        // run together.
        const size_t pad = kCellWidth > TextWidth::Of(text) ? kCellWidth - TextWidth::Of(text) : 1;
        // The escape codes are added after the padding was measured, so they take up no width;
        // empty cells are never marked.
        if (static_cast<int>(i) == marked && !text.empty()) {
            line += kReverse + text + kPlain;
        } else {
            line += text;
        }
        line.append(pad, ' ');
    }
    // Trailing padding is trimmed so that each line ends at its last text.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line + "\n";
}

}  // namespace

std::string MonthView::Grid(int year, int month, const std::optional<CivilDate>& today,
                            const HolidaySchedule& holidays) {
    const std::vector<DayFacts> days = DaysOf(year, month);
    std::string out = std::to_string(year) + "年" + std::to_string(month) + "月\n";
    out += CellLine({"日", "一", "二", "三", "四", "五", "六"}, -1);
    // The blank cells before day 1 number as many as its weekday. A month starting on a Wednesday
    // with 30 days needs 3 + 30 = 33 cells, so weekStart runs 0, 7, 14, 21, 28 for five weeks.
    const int leading = days.front().weekday;
    const int cells = leading + static_cast<int>(days.size());
    for (int weekStart = 0; weekStart < cells; weekStart += 7) {
        std::vector<std::string> numbers;
        std::vector<std::string> labels;
        int marked = -1;
        for (int column = 0; column < 7; ++column) {
            // index maps a column to a day: values below 0 are the blanks before the month, and
            // days.size() and above are the blanks after its end.
            const int index = weekStart + column - leading;
            if (index < 0 || index >= static_cast<int>(days.size())) {
                numbers.emplace_back();
                labels.emplace_back();
                continue;
            }
            const DayFacts& day = days[static_cast<size_t>(index)];
            const HolidayDay* holiday = holidays.On(day.date);
            numbers.push_back(std::to_string(day.date.day) + (holiday ? holiday->Mark() : ""));
            labels.push_back(TextWidth::Cut(day.Label(), kLabelChars));
            // The marked column is the same in both lines of the week, so today's number and its
            // label are both reversed.
            if (today && *today == day.date) {
                marked = column;
            }
        }
        out += CellLine(numbers, marked);
        out += CellLine(labels, marked);
    }
    // Every term and festival in full, since a cell shows one name and only its start.
    std::string notes;
    for (const DayFacts& day : days) {
        std::vector<std::string> names;
        if (!day.term.empty()) {
            names.push_back(day.term);
        }
        for (const std::string& name : day.festivals.All()) {
            names.push_back(name);
        }
        if (const HolidayDay* holiday = holidays.On(day.date)) {
            // The holiday's name gets 放假 added for a day off and 调休上班 for any other kind.
            names.push_back(holiday->name +
                            (holiday->kind == HolidayDay::Kind::Off ? "放假" : "调休上班"));
        }
        if (names.empty()) {
            continue;
        }
        std::string line =
            std::to_string(day.date.day) + "日 " + day.WeekdayText() + " " + day.lunarText;
        for (const std::string& name : names) {
            line += " " + name;
        }
        notes += line + "\n";
    }
    if (!notes.empty()) {
        out += "\n" + notes;
    }
    return out;
}

std::string MonthView::JsonLines(int year, int month, const HolidaySchedule& holidays) {
    std::string out;
    for (const DayFacts& day : DaysOf(year, month)) {
        nlohmann::ordered_json line;
        line["date"] = day.DateText();
        line["lunar"] = day.lunarText;
        if (day.lunar) {
            line["lunarYear"] = day.lunar->year;
            line["lunarMonth"] = day.lunar->month;
            line["lunarDay"] = day.lunar->day;
            line["leap"] = day.lunar->leap;
        } else {
            // Days outside the lunar table still carry the lunar keys, set to null, so every line
            // has the same fields; only holiday days get holiday and holidayName.
            line["lunarYear"] = nullptr;
            line["lunarMonth"] = nullptr;
            line["lunarDay"] = nullptr;
            line["leap"] = nullptr;
        }
        line["term"] = day.term;
        line["festivals"] = day.festivals.All();
        if (const HolidayDay* holiday = holidays.On(day.date)) {
            line["holiday"] = holiday->Mark();
            line["holidayName"] = holiday->name;
        }
        out += line.dump() + "\n";
    }
    return out;
}

}  // namespace tavelo
