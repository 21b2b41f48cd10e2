/*
 * Reads holiday schedules from JSON or iCalendar text into a HolidaySchedule and reports the first
 * fault as a Refused carrying its line. Read skips a byte order mark and leading space only to
 * pick a reader, then hands that reader the text whose lines it counts. FromJson walks "years" in
 * document order and finds each key's line with a cursor over the raw text that only moves
 * forward. FromICalendar lets libical parse the structure and the summaries, but takes dates and
 * line numbers from its own line scan and pairs the two lists by position. Both readers add days
 * through HolidaySchedule::Add, turn any reply from it into a refusal, and refuse a result that
 * has no years; a throw drops the partly built schedule.
 */
#include "calendar/HolidayFile.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <libical/ical.h>
#include <nlohmann/json.hpp>

namespace tavelo {
namespace {

#include "calendar/HolidayTable.inc"

// The line (from 1) holding the byte at offset.
int LineAt(std::string_view text, size_t offset) {
    // Clamping keeps an offset past the end from reading out of range; it then counts every
    // newline in the text.
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// "2027-10-01" as a date, when it has that shape; the date itself may still not exist.
std::optional<CivilDate> DashedDate(const std::string& text) {
    // Only the exact ten-character shape passes, so "2027-1-1" is refused here. Whether the month
    // and day exist is left to Add.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    // These are the eight digit positions around the dashes at 4 and 7.
    for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
    }
    // stoi cannot fail here, because every field it reads is all digits.
    return CivilDate{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
                     std::stoi(text.substr(8, 2))};
}

std::string_view TrimStart(std::string_view text) {
    // A UTF-8 byte order mark is three bytes long and is dropped before the leading whitespace.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    return text;
}

// Only the text's characters are upper-cased, so head must already be written in capitals.
bool StartsWithNoCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() &&
           std::equal(head.begin(), head.end(), text.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

// --------------------------------------------------------------------------- JSON

HolidaySchedule FromJson(std::string_view text) {
    // ordered_json keeps keys in the order the file writes them, and lineOf depends on that
    // because it only searches forward.
    nlohmann::ordered_json doc;
    try {
        doc = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw HolidayFile::Refused(LineAt(text, e.byte == 0 ? 0 : e.byte - 1),
                                   "不是有效的 JSON");
    } catch (const nlohmann::json::exception&) {
        // A number no value can hold (1e999999) is the one other fault the reader throws for.
        throw HolidayFile::Refused(1, "不是有效的 JSON（数字超出范围）");
    }
    // contains is checked before operator[], so the lookup never inserts a "years" key.
    if (!doc.is_object() || !doc.contains("years") || !doc["years"].is_object()) {
        throw HolidayFile::Refused(1, "缺少按年份列出的 \"years\"");
    }
    // Faults are told at the first place their key is written after the one before, which
    // follows the document's order.
    // The line is counted on from the last place found, so the whole file is counted once.
    size_t cursor = 0;
    int cursorLine = 1;
    // Finds the quoted key at or after the previous match. When it is not found, as with a key
    // written with escapes, the line of the last match is returned.
    auto lineOf = [&](const std::string& key) {
        const size_t at = text.find('"' + key + '"', cursor);
        if (at != std::string_view::npos) {
            // Only the newlines between the old cursor and the new match are counted, so the whole
            // text is scanned once overall.
            cursorLine += static_cast<int>(std::count(text.begin() + cursor, text.begin() + at, '\n'));
            cursor = at;
        }
        return cursorLine;
    };
    HolidaySchedule schedule;
    for (const auto& [yearKey, year] : doc["years"].items()) {
        const int yearLine = lineOf(yearKey);
        // Appending "-01-01" lets DashedDate check that the key has four digits: "27" gives eight
        // characters and is refused.
        const std::optional<CivilDate> first = DashedDate(yearKey + "-01-01");
        if (!first || !year.is_object()) {
            throw HolidayFile::Refused(yearLine, "“" + yearKey + "”不是一年的放假安排");
        }
        // The bounds come from HolidaySchedule; in the tests they are 1901 and 2100.
        if (first->year < HolidaySchedule::FirstYear() || first->year > HolidaySchedule::LastYear()) {
            throw HolidayFile::Refused(yearLine, "年份 " + yearKey + " 超出可收录的范围（" +
                                                     std::to_string(HolidaySchedule::FirstYear()) +
                                                     "–" + std::to_string(HolidaySchedule::LastYear()) +
                                                     " 年）");
        }
        // Days are counted across both 休 and 班, so a year whose lists are all empty is refused.
        int days = 0;
        for (const auto& [kindKey, list] : year.items()) {
            const int kindLine = lineOf(kindKey);
            if (kindKey != "休" && kindKey != "班") {
                throw HolidayFile::Refused(kindLine, "“" + kindKey + "”既不是“休”也不是“班”");
            }
            if (!list.is_object()) {
                throw HolidayFile::Refused(kindLine, "“" + kindKey + "”下应是日期和名称");
            }
            const auto kind = kindKey == "休" ? HolidayDay::Kind::Off : HolidayDay::Kind::Work;
            for (const auto& [dayKey, name] : list.items()) {
                const int line = lineOf(dayKey);
                const std::optional<CivilDate> date = DashedDate(dayKey);
                if (!date) {
                    throw HolidayFile::Refused(line, "“" + dayKey + "”不是 YYYY-MM-DD 形式的日期");
                }
                if (!name.is_string()) {
                    throw HolidayFile::Refused(line, dayKey + " 的名称应是文字");
                }
                // Add is asked before the year check, so a date that does not exist, a day marked
                // both 休 and 班, or a year out of range is refused with Add's own words at this
                // key's line.
                const std::string fault = schedule.Add(*date, kind, name.get<std::string>());
                if (!fault.empty()) {
                    throw HolidayFile::Refused(line, fault);
                }
                // A date from another year has already been added by this point, but the throw
                // discards the schedule.
                if (date->year != first->year) {
                    throw HolidayFile::Refused(line, dayKey + " 不在 " + yearKey + " 年内");
                }
                ++days;
            }
        }
        if (days == 0) {
            throw HolidayFile::Refused(yearLine, yearKey + " 年没有列出任何休或班的日子");
        }
    }
    // An empty "years" object is the only way to get here without an earlier refusal.
    if (schedule.Years().empty()) {
        throw HolidayFile::Refused(1, "文件里没有任何一年的放假安排");
    }
    return schedule;
}

// --------------------------------------------------------------------------- iCalendar

// The lines of one event as written in the file: the value of its dates and their lines.
struct EventLines {
    // Line of BEGIN:VEVENT, used for the refusal when the event has no DTSTART.
    int begin = 0;
    // Only its line is recorded; the title itself is read through libical.
    int summary = 0;
    std::string start;
    // 0 means the event has no such line; the same holds for endLine.
    int startLine = 0;
    std::string end;
    int endLine = 0;
};

// The value after the colon of a content line, whatever its parameters.
std::string ValueOf(std::string_view line) {
    // Parameters such as ";VALUE=DATE" or ";TZID=Asia/Shanghai" come before the first colon, so
    // only the value after it is kept.
    const size_t colon = line.find(':');
    return colon == std::string_view::npos ? "" : std::string(line.substr(colon + 1));
}

// The events as their lines stand in the text, in order: dates are read from the text itself,
// since the parser forgives dates that do not exist.
std::vector<EventLines> ScanEvents(std::string_view text) {
    std::vector<EventLines> events;
    // Points into events and is only valid until the next emplace_back, which always sets it
    // again.
    EventLines* open = nullptr;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t next = text.find('\n', pos);
        // The last line may have no newline after it.
        if (next == std::string_view::npos) {
            next = text.size();
        }
        std::string_view line = text.substr(pos, next - pos);
        // Content lines end in CRLF, so the CR left by splitting on LF is cut off.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ++number;
        // On the last line pos becomes size + 1, which ends the loop.
        pos = next + 1;
        if (StartsWithNoCase(line, "BEGIN:VEVENT")) {
            open = &events.emplace_back();
            open->begin = number;
        } else if (StartsWithNoCase(line, "END:VEVENT")) {
            // Lines outside an event, such as the VCALENDAR headers, are skipped.
            open = nullptr;
        } else if (open != nullptr) {
            // The byte after the name must be ':' or ';', so a longer name that starts with
            // "DTSTART" is not taken for it.
            const bool start = StartsWithNoCase(line, "DTSTART") &&
                               (line.size() > 7 && (line[7] == ':' || line[7] == ';'));
            const bool end = StartsWithNoCase(line, "DTEND") &&
                             (line.size() > 5 && (line[5] == ':' || line[5] == ';'));
            if (start) {
                open->start = ValueOf(line);
                open->startLine = number;
            } else if (end) {
                open->end = ValueOf(line);
                open->endLine = number;
            } else if (StartsWithNoCase(line, "SUMMARY")) {
                open->summary = number;
            }
        }
    }
    return events;
}

// "20271001" or "20271001T000000[Z]" as the date it begins with, the date's existence unchecked.
std::optional<CivilDate> BasicDate(const std::string& text) {
    // At least eight digits must come first.
    if (text.size() < 8 || !std::all_of(text.begin(), text.begin() + 8, [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        return std::nullopt;
    }
    // Only a time part that starts with 'T' may follow the date.
    if (text.size() > 8 && text[8] != 'T') {
        return std::nullopt;
    }
    return CivilDate{std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                     std::stoi(text.substr(6, 2))};
}

bool Exists(const CivilDate& d) {
    using namespace std::chrono;
    // The month is range-checked before it is built; ok() then checks the day against that month,
    // leap years included, so 2027-02-30 fails.
    return d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           year_month_day{year(d.year), month(static_cast<unsigned>(d.month)),
                          day(static_cast<unsigned>(d.day))}
               .ok();
}

// A title's mark and the holiday's name before it: "国庆节(休)", "国庆节（班）", "休".
std::optional<std::pair<HolidayDay::Kind, std::string>> TitleMark(std::string title) {
    // Trailing space goes first, so "元旦 (休) " still ends in its mark.
    while (!title.empty() && std::isspace(static_cast<unsigned char>(title.back()))) {
        title.pop_back();
    }
    // 休 is tried before 班, and each mark is tried with ASCII brackets, with full-width brackets,
    // and bare.
    for (const auto& [mark, kind] : {std::pair<std::string, HolidayDay::Kind>{"休", HolidayDay::Kind::Off},
                                     {"班", HolidayDay::Kind::Work}}) {
        for (const std::string& tail : {"(" + mark + ")", "（" + mark + "）", mark}) {
            if (title.size() >= tail.size() &&
                title.compare(title.size() - tail.size(), tail.size(), tail) == 0) {
                std::string name = title.substr(0, title.size() - tail.size());
                // A bare mark counts only as the whole title: "调休" would leave "调" as a name, so
                // it is passed over, while "休" alone gives an empty name.
                if (tail == mark && !name.empty()) {
                    continue;  // "调休" or "上班" alone is not a mark
                }
                // Spaces on both sides of the name are trimmed: "元旦 (休)" gives "元旦".
                const size_t first = name.find_first_not_of(" \t");
                name = first == std::string::npos ? "" : name.substr(first);
                while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) {
                    name.pop_back();
                }
                return std::pair{kind, name};
            }
        }
    }
    return std::nullopt;
}

struct ComponentCloser {
    // Frees the parsed tree on every way out, throws included; the event pointers below are
    // borrowed from it.
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

HolidaySchedule FromICalendar(std::string_view text) {
    // icalparser_parse_string needs a NUL-terminated string, and a string_view need not end in
    // one.
    const std::string copy(text);
    std::unique_ptr<icalcomponent, ComponentCloser> root(icalparser_parse_string(copy.c_str()));
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        throw HolidayFile::Refused(1, "不是可以读取的 iCalendar 日历");
    }
    const std::vector<EventLines> lines = ScanEvents(text);
    std::vector<icalcomponent*> events;
    for (icalcomponent* e = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
         e != nullptr; e = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        events.push_back(e);
    }
    if (events.size() != lines.size()) {
        throw HolidayFile::Refused(0, "日历里的事件没有完整的开始和结束");
    }
    HolidaySchedule schedule;
    for (size_t i = 0; i < events.size(); ++i) {
        const EventLines& at = lines[i];
        const char* summary = icalcomponent_get_summary(events[i]);
        // A missing summary is read as empty text, which has no mark.
        const auto mark = TitleMark(summary != nullptr ? summary : "");
        if (!mark) {
            continue;  // an event of another kind in the same calendar
        }
        const std::optional<CivilDate> start = BasicDate(at.start);
        if (!start || !Exists(*start)) {
            // With no DTSTART line, the refusal points at the event's BEGIN line.
            throw HolidayFile::Refused(at.startLine != 0 ? at.startLine : at.begin,
                                       at.start.empty() ? "事件没有开始日期"
                                                        : "“" + at.start + "”不是有效的日期");
        }
        using namespace std::chrono;
        const sys_days from{year_month_day{year(start->year), month(start->month), day(start->day)}};
        // Without a DTEND the event covers its start day alone.
        sys_days to = from + days(1);
        if (!at.end.empty()) {
            const std::optional<CivilDate> end = BasicDate(at.end);
            if (!end || !Exists(*end)) {
                throw HolidayFile::Refused(at.endLine, "“" + at.end + "”不是有效的日期");
            }
            const sys_days until{year_month_day{year(end->year), month(end->month), day(end->day)}};
            // An all-day event, or one that ends at midnight, ends the day before its end; any
            // other timed one on the day it ends.
            const bool midnight = at.end.size() <= 8 || at.end.compare(9, 6, "000000") == 0;
            // Taking the max keeps at least one day, for example when an all-day DTEND equals
            // DTSTART.
            to = std::max(to, midnight ? until : until + days(1));
            if (until < from) {
                throw HolidayFile::Refused(at.endLine, "结束日期早于开始日期");
            }
            // The cap is 62 days counted from the start, so 20271231–20280102 (two days) passes.
            if (to - from > days(62)) {
                throw HolidayFile::Refused(at.endLine, "一个事件跨越的日子过多");
            }
        }
        // Each day is added on its own, so a span over New Year fills both years.
        for (sys_days d = from; d < to; d += days(1)) {
            const year_month_day ymd{d};
            const std::string fault = schedule.Add(
                {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                 static_cast<int>(static_cast<unsigned>(ymd.day()))},
                mark->first, mark->second);
            if (!fault.empty()) {
                // A fault on any day of the span is reported at the event's DTSTART line.
                throw HolidayFile::Refused(at.startLine, fault);
            }
        }
    }
    if (schedule.Years().empty()) {
        throw HolidayFile::Refused(0, "日历里没有标为（休）或（班）的事件");
    }
    return schedule;
}

}  // namespace

HolidayFile::Refused::Refused(int line, const std::string& reason)
    : std::runtime_error(line > 0 ? "第 " + std::to_string(line) + " 行：" + reason : reason),
      m_line(line),
      m_reason(reason) {}

const HolidaySchedule& HolidayFile::Shipped() {
    // The static is initialised on the first call and parsed only once.
    static const HolidaySchedule shipped = FromJson(kShippedHolidays);
    return shipped;
}

HolidaySchedule HolidayFile::Read(std::string_view text) {
    // The trimmed view only picks the reader; the readers get text that starts where the file
    // does, so line numbers match the file.
    const std::string_view start = TrimStart(text);
    if (StartsWithNoCase(start, "BEGIN:VCALENDAR")) {
        // The parser takes the lines from the first; a byte order mark moves no line.
        return FromICalendar(text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text);
    }
    if (!start.empty() && start.front() == '{') {
        return FromJson(text);
    }
    throw Refused(1, "这不是 iCalendar（.ics）或 JSON 格式的放假安排");
}

}  // namespace tavelo
