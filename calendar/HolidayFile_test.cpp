/*
 * Tests HolidayFile::Read on iCalendar and JSON text. The days each read yields are compared
 * through a compact text of one year's marks, and the exact message of each refusal is checked.
 * Ics and Event lay calendars out on known lines so that the expected line numbers can be counted
 * by hand.
 */
#include "calendar/HolidayFile.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

// A calendar of the events given, each "DTSTART…\nDTEND…\nSUMMARY…" lines, as a published
// holiday calendar writes them; the first event starts on line 4.
std::string Ics(const std::string& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//CN\r\n" + events + "END:VCALENDAR\r\n";
}

std::string Event(const std::string& start, const std::string& end, const std::string& title) {
    // An event takes five lines, or four when end is empty and no DTEND is written, which moves
    // every later line up by one.
    return "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:" + start + "\r\n" +
           (end.empty() ? "" : "DTEND;VALUE=DATE:" + end + "\r\n") + "SUMMARY:" + title +
           "\r\nEND:VEVENT\r\n";
}

// Each listed day is written as month-day, mark and name followed by a space, in calendar order.
std::string Marks(const HolidaySchedule& s, int year) {
    std::string out;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= 31; ++d) {
            if (const HolidayDay* day = s.On({year, m, d})) {
                out += std::to_string(m) + "-" + std::to_string(d) + day->Mark() + day->name + " ";
            }
        }
    }
    return out;
}

// Covers a byte order mark, an end date the span stops before (10-01 to 10-04 gives three days),
// an event with no end, an unmarked "生日", a span across New Year, a timed event within one day, an
// escaped comma in a title, and an end at midnight with TZID.
TEST(HolidayFile, ReadsICalendarEventsAndTheirSpans) {
    const HolidaySchedule s = HolidayFile::Read(
        "\xEF\xBB\xBF" +
        Ics(Event("20271001", "20271004", "国庆节(休)") + Event("20270926", "", "国庆节（班）") +
            Event("20270101", "20270102", "休") + Event("20270102", "20270103", "生日") +
            Event("20271231", "20280102", "元旦 (休)") +
            "BEGIN:VEVENT\r\nDTSTART:20270925T090000\r\nDTEND:20270925T180000\r\n"
            "SUMMARY:调休\\, 上班(班)\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nDTSTART;TZID=Asia/Shanghai:20270501T000000\r\n"
            "DTEND;TZID=Asia/Shanghai:20270503T000000\r\nSUMMARY:劳动节(休)\r\nEND:VEVENT\r\n"));
    EXPECT_EQ(Marks(s, 2027),
              "1-1休 5-1休劳动节 5-2休劳动节 9-25班调休, 上班 9-26班国庆节 10-1休国庆节 10-2休国庆节 10-3休国庆节 "
              "12-31休元旦 ");
    EXPECT_EQ(Marks(s, 2028), "1-1休元旦 ");
    EXPECT_EQ(s.Years(), (std::vector<int>{2027, 2028}));
}

TEST(HolidayFile, ReadsTheShippedJsonForm) {
    const HolidaySchedule s = HolidayFile::Read(R"({
  "years": {
    "2027": {
      "休": { "2027-10-01": "国庆节", "2027-10-02": "国庆节" },
      "班": { "2027-09-26": "国庆节" }
    }
  }
})");
    EXPECT_EQ(Marks(s, 2027), "9-26班国庆节 10-1休国庆节 10-2休国庆节 ");
}

// Every refusal names the first faulty line and why; nothing of the file is taken.
TEST(HolidayFile, RefusesFaultyFilesWithLineAndReason) {
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"hello", "第 1 行：这不是 iCalendar（.ics）或 JSON 格式的放假安排"},
        {"", "第 1 行：这不是 iCalendar（.ics）或 JSON 格式的放假安排"},
        {"BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "日历里没有标为（休）或（班）的事件"},
        {Ics(Event("20270101", "", "生日")), "日历里没有标为（休）或（班）的事件"},
        {Ics(Event("20271001", "", "国庆节(休)") + Event("20270230", "", "春节(休)")),
         "第 9 行：“20270230”不是有效的日期"},
        {Ics(Event("2027023x", "", "春节(休)")), "第 5 行：“2027023x”不是有效的日期"},
        {Ics(Event("20271001", "20271008", "国庆节(休)") + Event("20271007", "", "国庆节(班)")),
         "第 10 行：2027-10-07 既标为休又标为班"},
        {Ics(Event("21010101", "", "元旦(休)")), "第 5 行：年份 2101 超出可收录的范围（1901–2100 年）"},
        {Ics(Event("20271005", "20271001", "国庆节(休)")), "第 6 行：结束日期早于开始日期"},
        {"{\n  \"years\": {\n    \"2027\": {\n      \"休\": {\"2027-02-30\": \"春节\"}\n    }\n  }\n}",
         "第 4 行：2027-02-30 不是有效的日期"},
        {"{\"years\": {\"2027\": {\n\"休\": {\"2027-10-01\": \"国庆节\"},\n"
         "\"班\": {\"2027-10-01\": \"国庆节\"}}}}",
         "第 3 行：2027-10-01 既标为休又标为班"},
        {"{\"years\": {\n\"1900\": {\"休\": {\"1900-01-01\": \"元旦\"}}}}",
         "第 2 行：年份 1900 超出可收录的范围（1901–2100 年）"},
        {"{\"years\": {\"2027\": {\"休\": {\n\"2028-01-01\": \"元旦\"}}}}",
         "第 2 行：2028-01-01 不在 2027 年内"},
        {"{\"years\": {\"2027\": {\"休\": {\"2027-1-1\": \"元旦\"}}}}",
         "第 1 行：“2027-1-1”不是 YYYY-MM-DD 形式的日期"},
        {"{\"years\": {\"2027\": {\"放\": {}}}}", "第 1 行：“放”既不是“休”也不是“班”"},
        {"{\"years\": {\"2027\": {\"休\": {}}}}", "第 1 行：2027 年没有列出任何休或班的日子"},
        {"{\"years\": {\"2027\": {\"休\": {\"2027-10-01\": 3}}}}", "第 1 行：2027-10-01 的名称应是文字"},
        {"{\"years\": {}}", "第 1 行：文件里没有任何一年的放假安排"},
        {"{\"days\": []}", "第 1 行：缺少按年份列出的 \"years\""},
        {"{\n\"years\": {\n\"2027\": ,\n}", "第 3 行：不是有效的 JSON"},
        {"{\"years\": 1e999999}", "第 1 行：不是有效的 JSON（数字超出范围）"},
    };
    for (const auto& c : cases) {
        // Each case must be refused, so a read that returns is a failure.
        try {
            HolidayFile::Read(c.text);
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const HolidayFile::Refused& e) {
            // what() carries the "第 … 行" prefix only for a line above 0, so the whole-file
            // iCalendar refusals have none.
            EXPECT_STREQ(e.what(), c.expected) << c.text;
        }
    }
}

}  // namespace
}  // namespace tavelo
