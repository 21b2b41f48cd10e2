/*
 * Tests Holidays against fixture files in a scratch folder. It covers importing iCalendar and JSON
 * files, a later import replacing a whole year, refused files leaving the kept file byte for byte,
 * an unreadable kept file, and the per-year JSON answer. Mark flattens a day to its mark followed
 * by its name, or gives an empty string when the date has no mark.
 */
#include "services/Holidays.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/PictureShow.h"
#include "storage/SafeFile.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

const std::filesystem::path kFixtures = TAVELO_HOLIDAY_FIXTURES;

std::string Mark(const HolidaySchedule& s, const CivilDate& d) {
    const HolidayDay* day = s.On(d);
    return day == nullptr ? "" : std::string(day->Mark()) + day->name;
}

TEST(Holidays, ImportsFilesAndKeepsThemBesideTheDatabase) {
    test::ScopedWorkDir dir;
    const Holidays holidays(dir.Path());
    EXPECT_FALSE(holidays.Schedule().Covers(2027));
    // The kept file does not exist yet, so neither import reports a replaced year.
    EXPECT_EQ(holidays.Import(kFixtures / "good-2027.ics"), "已导入 2027 年放假安排：休 7 天，班 2 天。");
    EXPECT_EQ(holidays.Import(kFixtures / "good-2028.json"), "已导入 2028 年放假安排：休 2 天，班 0 天。");
    // Another reader of the same folder, as the terminal is, sees both years and the shipped ones.
    const HolidaySchedule s = Holidays(dir.Path()).Schedule();
    EXPECT_EQ(Mark(s, {2027, 10, 7}), "休国庆节");
    EXPECT_EQ(Mark(s, {2027, 9, 26}), "班国庆节");
    EXPECT_EQ(Mark(s, {2027, 10, 9}), "班");
    // The name is compared as the file gave it, markup included.
    EXPECT_EQ(Mark(s, {2028, 1, 2}), "休<b>元旦</b>");
    // 2026 stays as shipped, because neither import covered it.
    EXPECT_EQ(Mark(s, {2026, 10, 10}), "班国庆节");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "holidays.json"));
}

TEST(Holidays, ALaterImportReplacesTheYearShippedOrImported) {
    test::ScopedWorkDir dir;
    const Holidays holidays(dir.Path());
    // replace-2026.json covers a year the shipped schedule already has, so the message names that
    // year as replaced.
    EXPECT_EQ(holidays.Import(kFixtures / "replace-2026.json"),
              "已导入 2026 年放假安排：休 2 天，班 1 天，替换了原有的 2026 年安排。");
    HolidaySchedule s = holidays.Schedule();
    EXPECT_EQ(Mark(s, {2026, 10, 2}), "休国庆节");
    EXPECT_EQ(Mark(s, {2026, 10, 3}), "");     // the shipped year is gone whole
    EXPECT_EQ(Mark(s, {2026, 10, 10}), "");
    EXPECT_EQ(Mark(s, {2026, 10, 11}), "班国庆节");
    EXPECT_EQ(Mark(s, {2025, 10, 1}), "休国庆节");
    // The first import of 2027 makes the second one a replacement of an imported year.
    holidays.Import(kFixtures / "good-2027.ics");
    EXPECT_EQ(holidays.Import(kFixtures / "good-2027.ics"),
              "已导入 2027 年放假安排：休 7 天，班 2 天，替换了原有的 2027 年安排。");
    s = holidays.Schedule();
    EXPECT_EQ(Mark(s, {2026, 10, 11}), "班国庆节");  // an earlier import of another year stays
    EXPECT_EQ(s.Count(2027, HolidayDay::Kind::Off), 7);
}

// A refused file says where and why, and nothing already kept changes.
TEST(Holidays, RefusesFaultyFilesAndKeepsWhatWasThere) {
    test::ScopedWorkDir dir;
    const Holidays holidays(dir.Path());
    holidays.Import(kFixtures / "good-2028.json");
    // These are the kept bytes before the refusals, compared again after each one.
    const std::string kept = SafeFile::Read(dir.Path() / "holidays.json", 1 << 20);
    const struct {
        const char* file;
        const char* refusal;
    } cases[] = {
        {"not-a-calendar.csv", "未导入：第 1 行：这不是 iCalendar（.ics）或 JSON 格式的放假安排。"},
        {"bad-date.ics", "未导入：第 4 行：“20270931”不是有效的日期。"},
        {"both-kinds.json", "未导入：第 5 行：2027-10-01 既标为休又标为班。"},
        {"year-out-of-range.ics", "未导入：第 4 行：年份 2101 超出可收录的范围（1901–2100 年）。"},
        {"no-such-file.ics", "未导入：文件不存在。"},
    };
    for (const auto& c : cases) {
        try {
            // Parse errors report the line of the chosen file, and a missing file reports the
            // reader's fault.
            holidays.Import(kFixtures / c.file);
            ADD_FAILURE() << c.file << " was taken";
        } catch (const ServiceError& e) {
            EXPECT_STREQ(e.what(), c.refusal) << c.file;
        }
        EXPECT_EQ(SafeFile::Read(dir.Path() / "holidays.json", 1 << 20), kept) << c.file;
    }
    // None of the refused files that name 2027 reached the schedule.
    EXPECT_FALSE(holidays.Schedule().Covers(2027));
}

// A kept file that cannot be read leaves the shipped years in use, says why, and is not written
// over by an import.
TEST(Holidays, AnUnreadableKeptFileIsToldAndNotOverwritten) {
    test::ScopedWorkDir dir;
    // The kept file is written directly, so it exists but is not valid JSON.
    SafeFile::Write(dir.Path() / "holidays.json", "{ broken");
    const Holidays holidays(dir.Path());
    std::string problem;
    const HolidaySchedule s = holidays.Schedule(&problem);
    EXPECT_EQ(Mark(s, {2026, 10, 1}), "休国庆节");
    EXPECT_EQ(problem, "已导入的放假安排 holidays.json 无法读取：第 1 行：不是有效的 JSON");
    // Import reads the kept file before writing, so it refuses rather than lose the years that
    // file might hold.
    EXPECT_THROW(holidays.Import(kFixtures / "good-2027.ics"), ServiceError);
    EXPECT_EQ(SafeFile::Read(dir.Path() / "holidays.json", 100), "{ broken");
    const auto answer = nlohmann::json::parse(holidays.YearJson(2026));
    EXPECT_EQ(answer["problem"], problem);
}

TEST(Holidays, YearAnswerGivesTheDaysAndCoverage) {
    test::ScopedWorkDir dir;
    const Holidays holidays(dir.Path());
    auto answer = nlohmann::json::parse(holidays.YearJson(2026));
    EXPECT_EQ(answer["year"], 2026);
    EXPECT_EQ(answer["covered"], true);
    EXPECT_EQ(answer["nextCovered"], false);
    EXPECT_EQ(answer["days"]["2026-10-01"], nlohmann::json({"休", "国庆节"}));
    EXPECT_EQ(answer["days"]["2026-09-20"], nlohmann::json({"班", "国庆节"}));
    // The shipped 2026 schedule is expected to mark 39 days.
    EXPECT_EQ(answer["days"].size(), 39u);
    EXPECT_FALSE(answer.contains("problem"));
    answer = nlohmann::json::parse(holidays.YearJson(2027));
    EXPECT_EQ(answer["covered"], false);
    // A year that is not covered gives an empty days object.
    EXPECT_TRUE(answer["days"].empty());
}

}  // namespace
}  // namespace tavelo
