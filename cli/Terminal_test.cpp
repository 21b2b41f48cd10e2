/*
 * Runs Terminal::Run on whole argument lists, with string streams in place of stdout and stderr,
 * and checks exit status and output. Each test works in a scoped temporary directory, so databases
 * made there do not outlive it. The cases cover parsing and refusals, read-only commands against a
 * database that does not exist yet, and adding entries that an agenda then lists.
 */
#include "cli/Terminal.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

// What one run gave back: the exit status and everything written to each stream.
struct Result {
    int status = 0;
    std::string out;
    std::string err;
};

// outIsTerminal is false, so the month grid never marks today; errIsTerminal and the sync runner
// keep their defaults, so no progress line is drawn and sync is refused.
Result RunWords(const std::vector<std::string>& words) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = Terminal::Run(words, out, err, false);
    return {status, out.str(), err.str()};
}

TEST(Terminal, ReadsTheCommandLineItIsGiven) {
    test::ScopedWorkDir dir;
    const std::string db = (dir.Path() / "taveloDB.db").string();
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string outStart;  // what stdout begins with
    };
    // Status 2 marks a command line refused before any work: no words, year 0, a one-digit month,
    // too many days, a span past 9999-12-31, two --at, a one-digit hour, a two-digit year, or two
    // years. Only the start of stdout is compared.
    const Case cases[] = {
        {{"cal", "2027-09", "--json"}, 0, R"({"date":"2027-09-01","lunar":"八月初一",)"},
        {{"cal", "--json", "2100-12"}, 0, R"({"date":"2100-12-01","lunar":"十一月初一",)"},
        {{"cal", "2027-02"}, 0, "2027年2月\n日        一        二"},
        {{"cal", "2026-10", "--json", "--db", db},
         0,
         R"({"date":"2026-10-01","lunar":"八月廿一","lunarYear":2026,"lunarMonth":8,"lunarDay":21,)"
         R"("leap":false,"term":"","festivals":["国庆节"],"holiday":"休","holidayName":"国庆节"})"
         "\n"},
        {{"cal", "2026-10", "--db", db}, 0, "2026年10月\n日        一        二        三        四        五        六\n"
                                            "                                        1休       2休       3休\n"},
        {{"agenda", "--from=2027-09-01", "--days=3", "--db=" + db},
         0,
         "2027-09-01 至 2027-09-03 没有"},
        {{"ledger", "2026", "--db", db}, 0, "2026年账目\n月份"},
        {{"ledger", "--json", "--db=" + db, "2026"},
         0,
         R"({"month":"2026-01","income":"0","spending":"0","balance":"0","count":0})"},
        {{"--help"}, 0, "用法"},
        {{"-h"}, 0, "用法"},
        {{"--version"}, 0, "tavelo 1.01\n"},
        {{"-V"}, 0, "tavelo 1.01\n"},
        {{"add", "note", "--help"}, 0, "用法"},
        {{}, 2, ""},
        {{"cal", "0000-01"}, 2, ""},
        {{"cal", "2027-9"}, 2, ""},
        {{"agenda", "--days", "36601"}, 2, ""},
        {{"agenda", "--from", "9999-12-31", "--days", "2", "--db", db}, 2, ""},
        {{"add", "reminder", "--at", "2027-09-01 08:00", "--at", "2027-09-02 08:00", "x"}, 2, ""},
        {{"add", "reminder", "--at", "2027-09-01 8:00", "x"}, 2, ""},
        {{"ledger", "26"}, 2, ""},
        {{"ledger", "2026", "2027"}, 2, ""},
    };
    // The error stream must be empty exactly when the status is 0, so a success that warns also
    // fails the test.
    for (const Case& c : cases) {
        const Result r = RunWords(c.words);
        const std::string said = ::testing::PrintToString(c.words);
        EXPECT_EQ(r.status, c.status) << said << " " << r.err;
        EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart) << said;
        EXPECT_EQ(r.err.empty(), c.status == 0) << said << " " << r.err;
    }
    // Nothing was asked to write, so no file was made.
    EXPECT_FALSE(std::filesystem::exists(db));
}

// Each command word must both get past the parser and appear in the usage as "tavelo WORD ", so a
// new command cannot be left out of the help.
TEST(Terminal, UsageNamesEveryCommandTheParserTakes) {
    const std::string usage = RunWords({"--help"}).out;
    for (const std::string command :
         {"cal", "agenda", "add", "ledger", "search", "export", "import", "backup"}) {
        // A word the parser refuses would fail with usage status 2 before running anything.
        EXPECT_NE(RunWords({command, "--help"}).status, 2) << command;
        EXPECT_NE(usage.find("tavelo " + command + " "), std::string::npos) << command;
    }
    EXPECT_NE(usage.find("--version"), std::string::npos);
}

TEST(Terminal, AddsEntriesAndListsEveryOccurrence) {
    test::ScopedWorkDir dir;
    // The folder itself, not a file inside it, is given as --db.
    const std::string db = dir.Path().string();
    // The first entry in a new database gets id 1, printed alone on its line.
    EXPECT_EQ(RunWords({"add", "ledger", "--db", db, "--at", "2027-09-02 12:15", "--amount",
                        "-35.5", "午饭"})
                  .out,
              "1\n");
    // The two trailing words become one text joined by a space, as the agenda below shows.
    EXPECT_EQ(RunWords({"add", "reminder", "--db", db, "--json", "--at", "2027-09-01 20:00",
                        "--repeat", "FREQ=WEEKLY;BYDAY=WE", "倒", "垃圾"})
                  .out,
              "{\"id\":2}\n");
    const Result agenda =
        RunWords({"agenda", "--db", db, "--from", "2027-09-01", "--days", "14", "--json"});
    EXPECT_EQ(agenda.status, 0) << agenda.err;
    // Fourteen days from 2027-09-01 reach 09-14. The weekly reminder falls on 09-01 and 09-08, and
    // the ledger entry sorts between them by date.
    EXPECT_EQ(
        agenda.out,
        R"({"id":2,"date":"2027-09-01","time":"20:00","kind":"reminder","text":"倒 垃圾","lunar":"八月初一","repeat":"FREQ=WEEKLY;BYDAY=WE"}
{"id":1,"date":"2027-09-02","time":"12:15","kind":"ledger","amount":-35.5,"text":"午饭","lunar":"八月初二"}
{"id":2,"date":"2027-09-08","time":"20:00","kind":"reminder","text":"倒 垃圾","lunar":"八月初八","repeat":"FREQ=WEEKLY;BYDAY=WE"}
)");
    // A refused rule stores nothing and says why.
    const Result refused = RunWords(
        {"add", "note", "--db", db, "--at", "2027-09-01 08:00", "--repeat", "FREQ=NEVER", "x"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(refused.err.empty());
    // The refused add stored nothing, so the two earlier entries are all there is.
    EXPECT_EQ(test::Rows("select count(*) from shzl"), std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace tavelo
