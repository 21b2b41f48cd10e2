/*
 * Tests the iCalendar import against a database in a scoped working directory. Calendar text is
 * written to a file, read into a plan with IcsImport::Read, and stored with Apply. The rows of
 * shzl and shzlRepeat are then compared as strings whose fields are joined by '|'. The fixture
 * pins the local zone and a fixed today, so times and repeats come out the same on any machine.
 * The cases cover a round trip through IcsExport, single calendar objects, updates by UID, other
 * programs' components and zones, damaged files, and a cancel during Apply.
 */
#include "services/IcsImport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "services/Entries.h"
#include "services/EntryOccurrences.h"
#include "services/IcsExport.h"
#include "storage/Schema.h"
#include "storage/TextCodec.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;
using test::Rows;

// A fixed today, given to both export and import through their options, so that nothing in these
// tests depends on the machine's clock.
constexpr CivilDate kToday{2026, 12, 13};

// Every entry as stored, bytes and all: time, kind, the amount to its last bit, the text as the
// file holds it, and how it repeats.
std::vector<std::string> Stored() {
    // %.17g prints enough significant digits to tell every double apart, and typeof tells an
    // integer from a real, so an amount that changes by one bit or by kind fails the comparison.
    // The order uses fields only, not ids, so two databases filled in different orders still
    // compare row by row.
    return Rows(
        "select s.time,s.type,typeof(s.cont),printf('%.17g',s.cont),hex(s.remark),"
        "coalesce(r.rule,'-'),coalesce(r.advance,'-'),coalesce(r.exceptions,'-') "
        "from shzl s left join shzlRepeat r on r.id=s.id order by s.time,s.type,hex(s.remark)");
}

// Written in binary mode, so the CRLF line ends and any raw bytes in a case reach the importer
// unchanged.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class IcsImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every expected time assumes UTC+8 as the local zone; tzset makes the C library read the
        // new TZ before any conversion runs.
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        test::CreateFullDatabase();
        // The repeat table is created separately; the left joins in Stored and ImportLines read
        // from it.
        Exec(kCreateEntryRepeats);
    }

    // Reads and plans only, writing nothing, so a test can inspect what an import would do or
    // count unchanged entries.
    static IcsImport::Plan Plan(const std::filesystem::path& file) {
        NoProgress none;
        return IcsImport::Read(file, {10, kToday}, none);
    }
    static IcsImport::Plan Import(const std::filesystem::path& file) {
        NoProgress none;
        // Import is Read followed by Apply on the same plan, and it returns the plan so the caller
        // can check its counts.
        IcsImport::Plan plan = Plan(file);
        IcsImport::Apply(plan, none);
        return plan;
    }
    // Imports a calendar's inner lines (CRLF added) and gives what was stored.
    std::vector<std::string> ImportLines(const std::string& lines) {
        std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
        // Each piece between '\n' gets a CRLF, the last one too; for example "A\nB" becomes
        // "A\r\nB\r\n". An empty string adds no lines, which leaves a calendar with no components.
        for (size_t at = 0; at < lines.size();) {
            const size_t end = lines.find('\n', at);
            text += lines.substr(at, end - at) + "\r\n";
            at = end == std::string::npos ? lines.size() : end + 1;
        }
        text += "END:VCALENDAR\r\n";
        WriteFile(m_dir.Path() / "in.ics", text);
        m_plan = Import(m_dir.Path() / "in.ics");
        // Ordered by id, which is insertion order, and with the remark not hex-encoded, so the
        // cases can compare readable text.
        return Rows("select s.time,s.type,s.cont,s.remark,coalesce(r.rule,'-'),coalesce(r.advance,'-'),"
                    "coalesce(r.exceptions,'-') from shzl s left join shzlRepeat r on r.id=s.id order by s.id");
    }

    test::ScopedWorkDir m_dir;
    // The plan of the last ImportLines call, so a test can check its counts and notices after
    // looking at the rows.
    IcsImport::Plan m_plan;
};

TEST_F(IcsImportTest, AnExportImportedIntoAnEmptyFileGivesBackEveryEntryByteForByte) {
    // The texts cover iCalendar escaping, every kind of line end, characters outside the BMP,
    // markup, a 20000-byte text, and an empty one.
    const std::string nasty[] = {
        "quotes ' \" and \\ backslash ; semicolon , comma",
        "line one\r\nline two\nline three\rend",
        "emoji 😀🎉 and <b>markup</b> &amp; 中文记事",
        std::string(20000, 'x') + "长",
        "",
    };
    for (size_t i = 0; i < std::size(nasty); ++i) {
        // The minute of each note is 08:30 plus i, and the month is i+1, so every row has its own
        // time and the sort in Stored is total.
        EntriesAddRepeating("2026-0" + std::to_string(i + 1) + "-05 08:3" + std::to_string(i), "sb", "0",
                            nasty[i], "", 0);
        // The advances are 0, 15, 30 and so on, so each reminder carries a different alarm through
        // the export.
        EntriesAddRepeating("2026-0" + std::to_string(i + 1) + "-06 09:00", "tx", "0", nasty[i], "", int(i) * 15);
    }
    EntriesAddRepeating("2026-03-01 12:00", "jz", "-12.5", "午饭, \"套餐\"", "", 0);
    EntriesAddRepeating("2026-03-02 12:00", "jz", "300", "工资", "", 0);
    // Inserted directly as reals, with no text conversion: a negative fraction, a value with a
    // binary fraction, and a time with seconds, all of which must come back bit for bit.
    Exec("insert into shzl (time,type,cont,remark) values ('2026-03-03 12:00','jz',-0.12345678,'x'),"
         "('2026-03-04 12:00','jz',1234567.875,'y'),('2026-03-05 07:08:09','sb',0,'seconds')");
    EntriesAddRepeating("2026-01-01 07:00", "tx", "0", "每天", "FREQ=DAILY;COUNT=30", 10);
    EntriesAddRepeating("2026-09-25 00:00", "tx", "0", "中秋", "FREQ=YEARLY;RSCALE=CHINESE;BYMONTH=8;BYMONTHDAY=15", 1440);
    EntriesAddRepeating("2026-01-05 20:00", "sb", "0", "每周一", "FREQ=WEEKLY;BYDAY=MO;UNTIL=20261231", 0);
    // The exceptions are set in SQL after the rule is stored, so the export has to carry both
    // dates as removed occurrences.
    Exec("update shzlRepeat set exceptions='2026-01-12,2026-02-02' where rule like 'FREQ=WEEKLY%'");
    const std::vector<std::string> before = Stored();

    NoProgress none;
    IcsExport::Options options;
    options.today = kToday;
    const std::filesystem::path file = m_dir.Path() / "all.ics";
    IcsExport::Write(file, options, none);
    {
        // A new working directory with a new, empty database; when the block ends, the original
        // directory comes back for the import into the file the entries came from.
        test::ScopedWorkDir fresh;
        test::CreateFullDatabase();
        const IcsImport::Plan plan = Import(file);
        EXPECT_EQ(plan.Skipped(), 0u) << plan.Summary();
        const std::vector<std::string> after = Stored();
        ASSERT_EQ(after.size(), before.size());
        // EXPECT_TRUE with == is used instead of EXPECT_EQ, so that a failure prints only 200
        // characters of rows that can run to tens of thousands of hex digits.
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_TRUE(after[i] == before[i]) << "row " << i << ": " << after[i].substr(0, 200) << "\n  was " << before[i].substr(0, 200);
        }
        // A second import of the same file finds every entry unchanged and adds nothing.
        const IcsImport::Plan again = Plan(file);
        EXPECT_TRUE(again.items.empty());
        // Every stored row is a reminder, a note or a ledger entry, so the three unchanged counts
        // together must equal the number of rows.
        EXPECT_EQ(again.reminders.unchanged + again.notes.unchanged + again.ledger.unchanged, before.size());
    }
    // Into the file it came from, every entry is known by its own UID.
    const IcsImport::Plan home = Plan(file);
    EXPECT_TRUE(home.items.empty()) << home.Summary();
    // Reached only when the check above fails; it names each entry that was wrongly planned.
    for (const auto& item : home.items) {
        ADD_FAILURE() << item.uid << " " << item.time << " " << item.remark.substr(0, 50) << " " << item.rule << " " << item.advance;
    }
}

// A calendar server keeps each entry as an object of its own: every kind of entry comes back
// from its object whole, and an object that is no single entry of ours is not taken for one.
TEST(IcsImportObjectTest, AnEntryComesBackWholeFromItsOwnCalendarObject) {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    // The rules are written in orders that differ from one another, and the last UID belongs to no
    // entry of ours, so each must come back exactly as written.
    const ExchangedEntry records[] = {
        {{"2026-03-01 08:30", "sb", "0", "记事, \"引号\"; 分号\r\n第二行", "", 0}, "1-ab@tavelo", 0, ""},
        {{"2026-03-02 12:00:07", "jz", "-35.5", "午饭", "", 0}, "2-ab@tavelo", 0, ""},
        {{"2026-03-03 09:00", "tx", "0", "开会", "", 15}, "3-ab@tavelo", 0, ""},
        {{"2026-01-05 20:00", "tx", "0", "每周一", "FREQ=WEEKLY;UNTIL=20261231;BYDAY=MO", 10}, "4-ab@tavelo", 0,
         "2026-01-12,2026-02-02"},
        {{"2026-09-25 00:00", "tx", "0", "中秋", "RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=15;BYMONTH=8", 1440}, "5-ab@tavelo", 0, ""},
        {{"2026-03-04 10:00", "sb", "0", "", "", 0}, "abc@elsewhere", 0, ""},
    };
    const IcsImport::Options options{10, kToday};
    for (const ExchangedEntry& record : records) {
        const std::string text = IcsExport::ObjectText(record, kToday);
        // A lunar repeat goes as dates that any server and client follow.
        EXPECT_EQ(text.find("\r\nRRULE:RSCALE"), std::string::npos);
        ASSERT_TRUE(text.starts_with("BEGIN:VCALENDAR\r\n") && text.ends_with("END:VCALENDAR\r\n")) << text;
        const std::optional<ExchangedEntry> back = IcsImport::ReadObject(text, options);
        ASSERT_TRUE(back) << text;
        // Comparing std::tie tuples checks every field in one assertion and reports the whole
        // record text on a mismatch.
        EXPECT_EQ(std::tie(back->uid, back->time, back->type, back->amount, back->remark, back->rule, back->advance, back->exceptions),
                  std::tie(record.uid, record.time, record.type, record.amount, record.remark, record.rule, record.advance, record.exceptions))
            << text;
    }
    const std::string open = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    const std::string close = "END:VCALENDAR\r\n";
    // The cases are: not a calendar at all, a calendar with no component, a rule that cannot be
    // kept as one entry, a series split over two components, a to-do with no due time, and an
    // event with no UID. ReadObject gives nullopt for each of them.
    const std::string notOne[] = {
        "not a calendar",
        open + close,
        // Repeats every hour: kept only as plain entries, so no single one.
        open + "BEGIN:VEVENT\r\nUID:h\r\nDTSTART:20260301T090000\r\nRRULE:FREQ=HOURLY;COUNT=3\r\nSUMMARY:x\r\nEND:VEVENT\r\n" + close,
        // A series with one occurrence moved.
        open + "BEGIN:VEVENT\r\nUID:m\r\nDTSTART:20260301T090000\r\nRRULE:FREQ=DAILY\r\nSUMMARY:x\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:m\r\nRECURRENCE-ID:20260302T090000\r\nDTSTART:20260302T100000\r\nSUMMARY:y\r\nEND:VEVENT\r\n" + close,
        open + "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:no due\r\nEND:VTODO\r\n" + close,
        open + "BEGIN:VEVENT\r\nDTSTART:20260301T090000\r\nSUMMARY:no uid\r\nEND:VEVENT\r\n" + close,
    };
    for (const std::string& text : notOne) {
        EXPECT_FALSE(IcsImport::ReadObject(text, options)) << text;
    }
    // Another program's object in its own zone arrives at the local time.
    const std::optional<ExchangedEntry> zoned = IcsImport::ReadObject(
        open + "BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Europe/Berlin:20260701T090000\r\nSUMMARY:x\r\n"
               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n" + close,
        options);
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->time, "2026-07-01 15:00");
    EXPECT_EQ(zoned->type, "tx");
    EXPECT_EQ(zoned->advance, 5);
}

TEST_F(IcsImportTest, ChangedEntriesOfAnEarlierImportAreUpdatedInPlace) {
    // The same UID is imported twice with different text, so the second import has to find the
    // first row and rewrite it.
    const std::string event = "BEGIN:VEVENT\nUID:abc@elsewhere\nDTSTART:20260301T090000\nSUMMARY:";
    ImportLines(event + "first\nEND:VEVENT");
    const std::vector<std::string> stored = ImportLines(event + "second\nEND:VEVENT");
    // The result is one row, not two. "sb" with "-|-|-" is a note with no repeat row.
    EXPECT_EQ(stored, (std::vector<std::string>{"2026-03-01 09:00|sb|0|second|-|-|-"}));
    EXPECT_EQ(m_plan.notes.updated, 1u);
}

// Files as other programs write them, each with what it must become here (local time is
// Asia/Shanghai, UTC+8 without daylight saving).
TEST_F(IcsImportTest, ComponentsOfOtherProgramsBecomeEntriesAtTheirLocalTimes) {
    // what names the case in failure messages; lines are the inner calendar lines without CRLF;
    // stored holds the rows expected in id order.
    struct Case {
        const char* what;
        const char* lines;
        std::vector<std::string> stored;
    };
    // Worked zones: 01:00Z is 09:00 here. New York in July is UTC-4, so 09:00 there is 13:00 UTC
    // and 21:00 here; in January it is UTC-5, giving 22:00. The file's own zone is +0200 in July,
    // so 12:00 there becomes 18:00 here.
    const Case cases[] = {
        {"UTC time", "BEGIN:VEVENT\nUID:1\nDTSTART:20260301T010000Z\nSUMMARY:utc\nEND:VEVENT",
         {"2026-03-01 09:00|sb|0|utc|-|-|-"}},
        {"New York in summer and winter (daylight saving)",
         "BEGIN:VEVENT\nUID:1\nDTSTART;TZID=America/New_York:20260701T090000\nSUMMARY:s\nEND:VEVENT\n"
         "BEGIN:VEVENT\nUID:2\nDTSTART;TZID=America/New_York:20260115T090000\nSUMMARY:w\nEND:VEVENT",
         {"2026-07-01 21:00|sb|0|s|-|-|-", "2026-01-15 22:00|sb|0|w|-|-|-"}},
        {"Berlin from the file's own VTIMEZONE",
         "BEGIN:VTIMEZONE\nTZID:Mitteleuropa\nBEGIN:STANDARD\nDTSTART:19701025T030000\n"
         "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\n"
         "BEGIN:DAYLIGHT\nDTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
         "TZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\n"
         "BEGIN:VEVENT\nUID:1\nDTSTART;TZID=Mitteleuropa:20260701T120000\nSUMMARY:b\nEND:VEVENT",
         {"2026-07-01 18:00|sb|0|b|-|-|-"}},
        {"floating and all-day",
         "BEGIN:VEVENT\nUID:1\nDTSTART:20260301T093000\nSUMMARY:f\nEND:VEVENT\n"
         "BEGIN:VEVENT\nUID:2\nDTSTART;VALUE=DATE:20260302\nSUMMARY:d\nEND:VEVENT",
         {"2026-03-01 09:30|sb|0|f|-|-|-", "2026-03-02 00:00|sb|0|d|-|-|-"}},
        {"an alarm makes a reminder, its trigger the advance",
         "BEGIN:VEVENT\nUID:1\nDTSTART:20260301T090000\nSUMMARY:a\nBEGIN:VALARM\nACTION:DISPLAY\n"
         "TRIGGER:-PT1H30M\nDESCRIPTION:a\nEND:VALARM\nEND:VEVENT",
         {"2026-03-01 09:00|tx|0|a||90|"}},
        {"a to-do with a due time, and one without",
         "BEGIN:VTODO\nUID:1\nDUE:20260301T180000\nSUMMARY:t\nEND:VTODO\nBEGIN:VTODO\nUID:2\nSUMMARY:n\nEND:VTODO",
         {"2026-03-01 18:00|tx|0|t|-|-|-"}},
        {"a rule with removed dates stays a rule",
         "BEGIN:VEVENT\nUID:1\nDTSTART:20260302T080000\nRRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=5\n"
         "EXDATE:20260309T080000,20260316T080000\nSUMMARY:r\nEND:VEVENT",
         {"2026-03-02 08:00|sb|0|r|FREQ=WEEKLY;COUNT=5;BYDAY=MO|0|2026-03-09,2026-03-16"}},
        {"a rule the entries cannot keep becomes plain entries without the removed one",
         "BEGIN:VEVENT\nUID:1\nDTSTART:20260301T080000\nRRULE:FREQ=MONTHLY;BYDAY=1FR;COUNT=3\n"
         "EXDATE:20260403T080000\nSUMMARY:x\nEND:VEVENT",
         {"2026-03-06 08:00|sb|0|x|-|-|-", "2026-05-01 08:00|sb|0|x|-|-|-"}},
        {"folded lines and escaped characters",
         "BEGIN:VEVENT\nUID:1\nDTSTART:20260301T080000\nSUMMARY:a\\, b\\; c\\nd \\\\ e 长\n  文本\nEND:VEVENT",
         {"2026-03-01 08:00|sb|0|a, b; c\nd \\ e 长 文本|-|-|-"}},
        {"a journal with the amount is a ledger entry",
         "BEGIN:VJOURNAL\nUID:1\nDTSTART:20260301T120000\nSUMMARY:-35.5 午饭\nDESCRIPTION:午饭\n"
         "CATEGORIES:记账\nX-TAVELO-AMOUNT:-35.5\nEND:VJOURNAL",
         {"2026-03-01 12:00|jz|-35.5|午饭|-|-|-"}},
    };
    for (const Case& c : cases) {
        // All cases share one database, so it is cleared before each one and each case's rows are
        // compared alone.
        Exec("delete from shzl; delete from shzlRepeat");
        std::vector<std::string> stored = ImportLines(c.lines);
        for (std::string& row : stored) {
            // Stored text is in the code page, so each row is turned into UTF-8 before it is
            // compared with the literals.
            row = FromCodePage(row);
        }
        EXPECT_EQ(stored, c.stored) << c.what << "\n" << m_plan.Summary();
    }
}

// Files that are no calendar or are damaged: a clear refusal and nothing written, or a count of
// what was left out and why.
TEST_F(IcsImportTest, BadFilesAreRefusedOrTheirBadPartsCountedAndNothingIsHalfWritten) {
    const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const std::string good = "BEGIN:VEVENT\r\nUID:g\r\nDTSTART:20260301T080000\r\nSUMMARY:good\r\nEND:VEVENT\r\n";
    const std::string end = "END:VCALENDAR\r\n";
    struct Case {
        const char* what;
        std::string text;
        // skipped, when not empty, is the reason the plan must count exactly once; when it is
        // empty, nothing may be skipped.
        std::string refusal;  // empty when the file is read
        std::string skipped;
    };
    // A refusal is matched as a substring of the exception's text. The NUL case gives its length
    // explicitly so the embedded zero byte stays in the string.
    const Case cases[] = {
        {"not iCalendar", "date,amount\n2026-03-01,5\n", "不是 iCalendar", ""},
        {"empty", "", "文件是空的", ""},
        {"truncated", head + good + "BEGIN:VEVENT\r\nUID:h\r\nDTSTA", "文件不完整", ""},
        {"NUL byte", head + good + std::string("X-A:\0b\r\n", 8) + end, "空字符", ""},
        {"line over 1 MB", head + "X-LONG:" + std::string(1100000, 'a') + "\r\n" + good + end, "超过 1 MB", ""},
        {"line of 20,000 octets", head + "BEGIN:VEVENT\r\nUID:l\r\nDTSTART:20260301T080000\r\nSUMMARY:" +
                                      std::string(20000, 'a') + "\r\nEND:VEVENT\r\n" + end, "", ""},
        {"invalid UTF-8", head + "BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20260301T080000\r\nSUMMARY:\xff\xfe\r\nEND:VEVENT\r\n" + end,
         "", "文字不是有效的 UTF-8"},
        {"year 0", head + "BEGIN:VEVENT\r\nUID:y\r\nDTSTART:00000301T080000\r\nSUMMARY:y\r\nEND:VEVENT\r\n" + end,
         "", "日期无效或不在 1900 到 2100 年之间"},
        {"year 9999", head + "BEGIN:VEVENT\r\nUID:y\r\nDTSTART:99990301T080000\r\nSUMMARY:y\r\nEND:VEVENT\r\n" + end,
         "", "日期无效或不在 1900 到 2100 年之间"},
        {"no DTSTART", head + "BEGIN:VEVENT\r\nUID:n\r\nSUMMARY:n\r\nEND:VEVENT\r\n" + end, "", "没有开始时间（DTSTART）"},
        {"unsupported component", head + "BEGIN:VFREEBUSY\r\nUID:f\r\nEND:VFREEBUSY\r\n" + end, "", "不支持的组件 VFREEBUSY"},
    };
    for (const Case& c : cases) {
        WriteFile(m_dir.Path() / "bad.ics", c.text);
        // Each case either returns a plan or throws Refused. Both branches also check that the
        // case expected that outcome.
        try {
            const IcsImport::Plan plan = Import(m_dir.Path() / "bad.ics");
            EXPECT_TRUE(c.refusal.empty()) << c.what << " was read";
            if (!c.skipped.empty()) {
                EXPECT_EQ(plan.skipped.count(c.skipped), 1u) << c.what << "\n" << plan.Summary();
            } else {
                EXPECT_EQ(plan.Skipped(), 0u) << c.what << "\n" << plan.Summary();
            }
        } catch (const IcsImport::Refused& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.what << ": " << e.what();
            EXPECT_FALSE(c.refusal.empty()) << c.what << ": " << e.what();
            // A refused file must leave shzl empty, even when a good event came before the damage.
            EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"0"}) << c.what;
        }
        // Rows from cases that were read are removed, so the next case starts from an empty table.
        Exec("delete from shzl");
    }
    // An unknown zone is read as local time and said.
    std::vector<std::string> stored = ImportLines("BEGIN:VEVENT\nUID:z\nDTSTART;TZID=Mars/Olympus:20260301T080000\nSUMMARY:z\nEND:VEVENT");
    EXPECT_EQ(stored, std::vector<std::string>{"2026-03-01 08:00|sb|0|z|-|-|-"});
    EXPECT_EQ(m_plan.notices.count("时区不认识，按当地时间导入"), 1u);
}

class CancelAt : public IProgress {
public:
    // Lets the first step, where done is 0, continue and asks to stop at every later step, so
    // Apply is cancelled once it has begun writing.
    bool Step(std::uint64_t done, std::uint64_t) override { return done == 0; }
};

TEST_F(IcsImportTest, AnImportCancelledHalfWayWritesNothing) {
    std::string lines;
    // 3000 events, enough that Apply reports progress after its start and so meets the cancel.
    for (int i = 0; i < 3000; ++i) {
        lines += "BEGIN:VEVENT\nUID:" + std::to_string(i) + "\nDTSTART:20260301T080000\nSUMMARY:s\nEND:VEVENT\n";
    }
    // An empty calendar goes through the full import first; shzl stays empty, so the count after
    // the cancel is compared against zero.
    ImportLines("");
    WriteFile(m_dir.Path() / "many.ics", "BEGIN:VCALENDAR\r\n" + lines + "END:VCALENDAR\r\n");
    const IcsImport::Plan plan = Plan(m_dir.Path() / "many.ics");
    // The plan counts every event as an added note before anything is applied.
    ASSERT_EQ(plan.notes.added, 3000u);
    CancelAt cancel;
    EXPECT_THROW(IcsImport::Apply(plan, cancel), WorkCancelled);
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace tavelo
