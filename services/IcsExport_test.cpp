/*
 * Tests the iCalendar export end to end. Each test fills the database in a scratch working
 * directory and writes out.ics through IcsExport::Write, with a silent or a cancelling progress.
 * It then reads the bytes back to check line shape, components and properties. The fixture fixes
 * `today`, so lunar dates written as plain dates come out the same on every run.
 */
#include "services/IcsExport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "services/EntryOccurrences.h"
#include "storage/Schema.h"
#include "storage/StagedFile.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

// Binary mode keeps the CRLF line ends exactly as written, so the tests can split on "\r\n".
std::string ReadAll(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Whether text is whole UTF-8 (no sequence cut short or begun in the middle).
bool WholeUtf8(std::string_view text) {
    // The lead byte gives the sequence length: below 0x80 one byte, from 0xF0 four, from 0xE0
    // three, from 0xC0 two. A byte from 0x80 to 0xBF gives zero and fails, which is how a piece
    // that begins inside a character is caught.
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

class IcsExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateFullDatabase();
        test::Exec(kCreateEntryRepeats);
        // The lunar expansion counts its years from this day, so the expected RDATEs stay fixed.
        m_options.today = {2026, 12, 13};
    }
    std::string Export() {
        NoProgress none;
        IcsExport::Write(m_dir.Path() / "out.ics", m_options, none);
        return ReadAll(m_dir.Path() / "out.ics");
    }
    test::ScopedWorkDir m_dir;
    IcsExport::Options m_options;
};

TEST_F(IcsExportTest, LinesEndInCrLfAndAreFoldedWithin75OctetsNeverInsideACharacter) {
    std::string text;
    // Cycles a three-byte, a four-byte and a one-byte character, 100 of each: an 800-byte text
    // that needs many folds and puts multi-byte characters across 75-octet boundaries.
    for (int i = 0; i < 300; ++i) {
        text += i % 3 == 0 ? "长" : i % 3 == 1 ? "😀" : "a";
    }
    EntriesAddRepeating("2026-03-01 08:00", "tx", "0", text, "", 5);
    const std::string file = Export();
    ASSERT_TRUE(file.starts_with("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"));
    ASSERT_TRUE(file.ends_with("END:VEVENT\r\nEND:VCALENDAR\r\n"));
    for (const char* wanted : {"\r\nUID:1-", "\r\nDTSTAMP:", "\r\nDTSTART:20260301T080000\r\n", "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n",
                               "\r\nTRIGGER:-PT5M\r\n"}) {
        EXPECT_NE(file.find(wanted), std::string::npos) << wanted;
    }
    size_t lines = 0;
    for (size_t at = 0; at < file.size(); ++lines) {
        const size_t end = file.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string_view line(file.data() + at, end - at);
        EXPECT_LE(line.size(), 75u) << line;
        // A folded continuation line starts with one space; that space is dropped before the
        // check, so each piece on its own must be whole UTF-8.
        EXPECT_TRUE(WholeUtf8(line.starts_with(' ') ? line.substr(1) : line)) << line;
        EXPECT_EQ(line.find('\n'), std::string_view::npos);
        at = end + 2;
    }
    EXPECT_GT(lines, 20u);
}

TEST_F(IcsExportTest, EachKindHasItsComponentAndLunarRepeatsMayBePlainDates) {
    EntriesAddRepeating("2026-03-01 12:00", "jz", "-35.5", "午饭", "", 0);
    EntriesAddRepeating("2026-03-02 08:00", "sb", "0", "记事", "", 0);
    EntriesAddRepeating("2026-09-25 09:00", "tx", "0", "中秋", "FREQ=YEARLY;RSCALE=CHINESE;BYMONTH=8;BYMONTHDAY=15", 0);
    std::string file = Export();
    EXPECT_NE(file.find("BEGIN:VJOURNAL\r\nUID:1-"), std::string::npos);
    EXPECT_NE(file.find("SUMMARY:-35.5 午饭\r\nDESCRIPTION:午饭\r\nCATEGORIES:记账\r\nX-TAVELO-AMOUNT:-35.5\r\n"), std::string::npos);
    // With lunarDateYears unset, the lunar rule is written as a rule, its parts in the exporter's
    // order, and no RDATE appears.
    EXPECT_NE(file.find("RRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=15;BYMONTH=8"), std::string::npos);
    EXPECT_EQ(file.find("RDATE"), std::string::npos);

    // Two years after 2026 means dates through the end of 2028: the 2026 date becomes DTSTART, and
    // 2027 and 2028 become RDATEs. notesAsEvents turns the note into an all-day VEVENT with a
    // VALUE=DATE start.
    m_options.lunarDateYears = 2;
    m_options.notesAsEvents = true;
    file = Export();
    // Dates that any program follows, and the exact rule for this program's own import.
    EXPECT_EQ(file.find("\r\nRRULE"), std::string::npos);
    EXPECT_NE(file.find("\r\nX-TAVELO-RRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=15;BYMONTH=8\r\n"), std::string::npos);
    // 中秋 of 2026, 2027 and 2028 by the program's own lunar calendar.
    EXPECT_NE(file.find("DTSTART:20260925T090000\r\nSUMMARY:中秋\r\nRDATE:20270915T090000\r\nRDATE:20281003T090000\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("BEGIN:VEVENT\r\nUID:2-"), std::string::npos);
    EXPECT_NE(file.find("DTSTART;VALUE=DATE:20260302\r\n"), std::string::npos);

    // Only what falls in the range.
    m_options = {};
    m_options.from = CivilDate{2026, 3, 2};
    m_options.to = CivilDate{2026, 3, 31};
    file = Export();
    EXPECT_EQ(file.find("午饭"), std::string::npos);
    EXPECT_NE(file.find("记事"), std::string::npos);
    EXPECT_EQ(file.find("中秋"), std::string::npos);
}

TEST_F(IcsExportTest, ATargetThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    NoProgress none;
    // The parent directory does not exist, so the staged file cannot be made.
    EXPECT_THROW(IcsExport::Write(m_dir.Path() / "missing" / "out.ics", m_options, none), StagedFile::Error);
    class Cancel : public IProgress {
    public:
        bool Step(std::uint64_t, std::uint64_t) override { return false; }
    } cancel;
    EXPECT_THROW(IcsExport::Write(m_dir.Path() / "out.ics", m_options, cancel), WorkCancelled);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        left.push_back(entry.path().filename().string());
    }
    // Only the database is left: neither the target nor any staged file outlives the failure or
    // the cancel.
    EXPECT_EQ(left, std::vector<std::string>{"taveloDB.db"});
}

// Enough entries for the text to be made in many pieces side by side: each component still
// carries its own entry's values, in the order of the entries, and stopping half-way leaves
// no file.
TEST_F(IcsExportTest, ManyEntriesComeOutInTheirOrderEachWithItsOwnValues) {
    // Ids 1 to 9000 in order. The month is 1 + i % 12, the type cycles note, ledger, reminder by i
    // % 3, the ledger amount is i / 4, and every 101st remark holds a carriage return.
    test::Exec(
        "insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all select i + 1 "
        "from n where i < 9000) select printf('2026-%02d-%02d %02d:%02d', 1 + i % 12, 1 + i % 28, i % 24, i % 60), "
        "case i % 3 when 0 then 'sb' when 1 then 'jz' else 'tx' end, case i % 3 when 1 then i / 4.0 else 0 end, "
        "case i % 101 when 0 then 'cr' || char(13) || i else 'entry ' || i end from n");
    // Weekly rules go on the non-ledger ids that 97 divides. There are 92 such multiples up to
    // 9000; as 97 leaves 1 modulo 3, those at k = 1, 4, ..., 91 are ledger entries, 31 of them,
    // which leaves the 61 counted below.
    test::Exec("insert into shzlRepeat(id,rule,advance,exceptions) select id,'FREQ=WEEKLY',i,'' from "
               "(select id, id % 7 as i from shzl where type <> 'jz' and id % 97 = 0)");
    const std::string file = Export();
    size_t components = 0;
    size_t repeating = 0;
    for (size_t at = file.find("\r\nUID:"); at != std::string::npos; at = file.find("\r\nUID:", at + 1)) {
        ++components;
        const size_t next = file.find("\r\nUID:", at + 1);
        const std::string_view component(file.data() + at, (next == std::string::npos ? file.size() : next) - at);
        // Skipping the six characters of "\r\nUID:" leaves a UID that starts with the id, so stoi
        // reads the id and stops at the dash.
        const int id = std::stoi(std::string(component.substr(6)));
        // The nth component carries id n: the pieces were joined in entry order.
        ASSERT_EQ(id, static_cast<int>(components)) << component;
        const int i = id;
        const bool hasCr = i % 101 == 0;
        const std::string text = (hasCr ? "cr" : "entry ") + std::to_string(i);
        const std::string when = "DTSTART:2026" + std::string(1 + i % 12 < 10 ? "0" : "") + std::to_string(1 + i % 12);
        EXPECT_NE(component.find(when), std::string_view::npos) << component;
        EXPECT_NE(component.find(text), std::string_view::npos) << component;
        EXPECT_EQ(component.find("X-TAVELO-CR") != std::string_view::npos, hasCr) << component;
        if (i % 3 == 1) {
            std::ostringstream amount;
            amount << "X-TAVELO-AMOUNT:" << i / 4.0 << "\r\n";
            EXPECT_NE(component.find(amount.str()), std::string_view::npos) << component;
        }
        // A reminder with no repeat row has advance zero, so its alarm fires at the start.
        if (i % 3 == 2 && id % 97 != 0) {
            EXPECT_NE(component.find("TRIGGER:PT0S\r\n"), std::string_view::npos) << component;
        }
        repeating += component.find("RRULE:FREQ=WEEKLY") != std::string_view::npos;
    }
    EXPECT_EQ(components, 9000u);
    EXPECT_EQ(repeating, 61u);

    class StopLater : public IProgress {
    public:
        // Lets only the first step through, so the write is cancelled after it has begun.
        bool Step(std::uint64_t done, std::uint64_t) override { return done == 0; }
    } stop;
    const std::filesystem::path halfway = m_dir.Path() / "halfway.ics";
    EXPECT_THROW(IcsExport::Write(halfway, m_options, stop), WorkCancelled);
    EXPECT_FALSE(std::filesystem::exists(halfway));
}

TEST(IcsExportCarriageReturns, AreFoundAndPutBackWhereTheyWere) {
    // Covers CR before LF, a lone CR, CR followed by CRLF, a text with none, and the empty text.
    for (const std::string text : {"a\r\nb\rc", "\r", "\r\r\n", "none", ""}) {
        std::string stripped = text;
        std::erase(stripped, '\r');
        EXPECT_EQ(IcsExport::WithCarriageReturns(stripped, IcsExport::CarriageReturns(text)), text);
    }
    // Offset 7 lies past the end of "ab", so the text comes back unchanged.
    EXPECT_EQ(IcsExport::WithCarriageReturns("ab", "7"), "ab");
}

}  // namespace
}  // namespace tavelo
