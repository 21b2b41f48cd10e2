/*
 * Tests two-way sync between two data folders, "a" and "b", and one calendar on a real Radicale
 * server. Each test edits one folder's database, by the entry service or by hand-written SQL, then
 * syncs the folders in turn and compares what each holds. The folders are switched by changing the
 * process's working directory, since `CalendarSync::Run` works on the database file found there.
 * So every step that touches a folder goes through `In`, and `Sync` opens a fresh client each
 * time.
 */
#include "sync/CalendarSync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "services/EntryOccurrences.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/TextCodec.h"
#include "tests/support/RadicaleServer.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;
using test::RadicaleServer;

// A text as the file keeps it, for SQL written by hand.
std::string Stored(const std::string& text) {
    // Builds an SQL blob literal from the code-page bytes and casts it to text, so hand-written
    // SQL compares against the same bytes the file stores. For a byte 0xB0, `c >> 4` is 11, giving
    // 'B', and `c & 15` is 0, giving '0'.
    std::string hex = "cast(X'";
    for (const unsigned char c : ToCodePage(text)) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex + "' as text)";
}

// Two data folders of ours and one calendar on a real server between them.
class CalendarSyncTest : public ::testing::Test {
protected:
    // Changes the working directory for the whole process and does not change it back, so the next
    // `In` or `TearDown` decides where later work runs; it returns whatever `work` returns.
    template <typename F>
    auto In(const char* folder, F&& work) {
        std::filesystem::current_path(m_root.Path() / folder);
        return work();
    }
    void SetUp() override {
        // A fixed time zone makes local times turn into the same server times on every run and in
        // both folders.
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        for (const char* name : {"a", "b"}) {
            std::filesystem::create_directory(m_root.Path() / name);
            In(name, [] {
                test::CreateFullDatabase();
                Exec(kCreateEntryRepeats);
            });
        }
        // The calendar's identifier returned here is what every `Sync` and `Etags` call in the
        // tests refers to.
        m_calendar = Client().CreateCalendar("Tavelo");
    }
    void TearDown() override { std::filesystem::current_path(m_root.Path()); }

    CalDavClient Client() {
        HttpSession::Settings settings;
        settings.user = RadicaleServer::kUser;
        settings.password = RadicaleServer::kPassword;
        settings.timeoutSeconds = 20;
        // `m_url` is read on each call, so a test that sets it to a proxy before syncing reaches
        // the server through that proxy from then on.
        return CalDavClient(m_url.empty() ? m_server.Url() : m_url, settings);
    }
    CalendarSync::Report Sync(const char* folder) {
        return In(folder, [&] {
            CalDavClient client = Client();
            // Always passes `true` for journals, so ledger ("jz") entries are exchanged too.
            return CalendarSync::Run(client, m_calendar, true);
        });
    }
    // The folder's entries as a person sees them, ids aside.
    std::vector<std::string> Entries(const char* folder) {
        // The left join gives an entry with no repeat row '', 0 and '' for rule, advance and
        // exceptions, and sorting drops the order of ids, so two folders compare equal when their
        // contents match.
        return In(folder, [] {
            std::vector<std::string> rows;
            DbConnection db = OpenDatabase();
            ReadRows(db.get(),
                     "select s.time,s.type,s.cont,s.remark,coalesce(r.rule,''),coalesce(r.advance,0),"
                     "coalesce(r.exceptions,'') from shzl s left join shzlRepeat r on r.id=s.id",
                     [&](const RowView& row) {
                         rows.push_back(std::string(row.Text(0)) + "|" + std::string(row.Text(1)) + "|" + row.NumberText(2) +
                                        "|" + FromCodePage(row.Text(3)) + "|" + std::string(row.Text(4)) + "|" +
                                        std::string(row.Text(5)) + "|" + std::string(row.Text(6)));
                     });
            std::sort(rows.begin(), rows.end());
            return rows;
        });
    }

    test::ScopedWorkDir m_root;
    RadicaleServer m_server;
    std::string m_calendar;
    // Where the folders reach the server; empty for the server itself.
    std::string m_url;
};

TEST_F(CalendarSyncTest, AddsEditsAndDeletesOnEitherSideReachTheOther) {
    In("a", [] {
        EntriesAddRepeating("2026-12-14 09:00", "sb", "0", "记事, \"引号\"; 分号\n第二行", "", 0);
        EntriesAddRepeating("2026-12-15 08:00", "tx", "0", "吃药", "FREQ=DAILY;COUNT=10", 5);
        EntriesAddRepeating("2026-12-16 12:00", "jz", "-35.5", "午饭", "", 0);
        EntriesAddRepeating("2026-09-25 00:00", "tx", "0", "中秋", "RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=15;BYMONTH=8", 1440);
        return 0;
    });
    // All four entries are new, so all four go up; the plain entry, the daily one with a count,
    // the ledger amount and the lunar-calendar rule must all come back unchanged in "b".
    EXPECT_EQ(Sync("a").sent, 4u);
    EXPECT_EQ(Sync("b").received, 4u);
    EXPECT_EQ(Entries("b"), Entries("a"));
    ASSERT_EQ(Entries("b").size(), 4u);

    In("b", [] {
        Exec("update shzl set remark=" + Stored("晚饭") + ", cont=-88.25 where type='jz'");
        Exec("delete from shzl where type='sb'");
        EntriesAddRepeating("2026-12-20 10:00", "tx", "0", "从 b 来", "", 0);
        return 0;
    });
    const CalendarSync::Report fromB = Sync("b");
    // The edited ledger entry and the added entry make two sends, and the deleted "sb" entry is
    // the one removal on the server.
    EXPECT_EQ(fromB.sent, 2u);
    EXPECT_EQ(fromB.removedThere, 1u);
    const CalendarSync::Report intoA = Sync("a");
    EXPECT_EQ(intoA.received, 2u);
    EXPECT_EQ(intoA.removedHere, 1u);
    EXPECT_EQ(Entries("a"), Entries("b"));

    // Nothing changed: nothing goes either way.
    for (const char* folder : {"a", "b"}) {
        const CalendarSync::Report quiet = Sync(folder);
        EXPECT_EQ(quiet.sent + quiet.received + quiet.removedHere + quiet.removedThere, 0u) << folder;
    }
}

// "a" and "b" each change the same three synced entries. Different edits to one entry give a
// conflict, an edit beats a deletion, and the same edit on both sides is no conflict because the
// contents hash the same.
TEST_F(CalendarSyncTest, AConflictKeepsBothAndAnEditOutlivesADeletion) {
    In("a", [] {
        EntriesAddRepeating("2026-12-14 09:00", "sb", "0", "原来的", "", 0);
        EntriesAddRepeating("2026-12-15 09:00", "sb", "0", "要删的", "", 0);
        EntriesAddRepeating("2026-12-16 09:00", "sb", "0", "一样的", "", 0);
        return 0;
    });
    Sync("a");
    Sync("b");
    In("a", [] {
        Exec("update shzl set remark=" + Stored("a 改的") + " where remark=" + Stored("原来的"));
        Exec("delete from shzl where remark=" + Stored("要删的"));
        Exec("update shzl set remark=" + Stored("都改成这样") + " where remark=" + Stored("一样的"));
        return 0;
    });
    In("b", [] {
        Exec("update shzl set remark=" + Stored("b 改的") + " where remark=" + Stored("原来的"));
        Exec("update shzl set remark=" + Stored("b 留下的") + " where remark=" + Stored("要删的"));
        Exec("update shzl set remark=" + Stored("都改成这样") + " where remark=" + Stored("一样的"));
        return 0;
    });
    // "b" syncs first, so the server holds b's versions. When "a" then syncs, its own edit of the
    // first entry becomes the marked copy, and the entry it deleted returns as b edited it.
    Sync("b");
    EXPECT_EQ(Sync("a").conflicts, 1u);
    // Brings a's conflict copy down into "b", so both folders end with four identical entries.
    Sync("b");
    const std::vector<std::string> expected = {
        "2026-12-14 09:00|sb|0|(冲突副本) a 改的||0|",
        "2026-12-14 09:00|sb|0|b 改的||0|",
        "2026-12-15 09:00|sb|0|b 留下的||0|",
        "2026-12-16 09:00|sb|0|都改成这样||0|",
    };
    EXPECT_EQ(Entries("a"), expected);
    EXPECT_EQ(Entries("b"), expected);
}

// A first upload into a calendar that holds nothing goes as one calendar, which keeps its name,
// and what follows goes item by item.
TEST_F(CalendarSyncTest, AFirstUploadIntoAnEmptyCalendarGoesWholeAndKeepsItsName) {
    In("a", [] {
        // Eighty generated rows: day 1 + i % 28, hour i % 24, and type alternating by parity. For
        // example, i = 29 gives '2026-11-02 05:00', 'tx', 'entry 29'.
        Exec("insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all select i + 1 "
             "from n where i < 80) select printf('2026-11-%02d %02d:00', 1 + i % 28, i % 24), "
             "case i % 2 when 0 then 'sb' else 'tx' end, 0, 'entry ' || i from n");
        EntriesAddRepeating("2026-09-25 00:00", "tx", "0", "中秋", "RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=15;BYMONTH=8", 1440);
        return 0;
    });
    // The 80 rows plus the repeating entry make 81.
    EXPECT_EQ(Sync("a").sent, 81u);
    // The whole-calendar upload must not rename the calendar made in `SetUp`.
    EXPECT_EQ(Client().Calendars().at(0).name, "Tavelo");
    EXPECT_EQ(Sync("b").received, 81u);
    EXPECT_EQ(Entries("b"), Entries("a"));
    const CalendarSync::Report quiet = Sync("a");
    EXPECT_EQ(quiet.sent + quiet.received, 0u);
    In("a", [] { return EntriesAddRepeating("2026-12-01 10:00", "sb", "0", "后来的", "", 0); });
    EXPECT_EQ(Sync("a").sent, 1u);
    EXPECT_EQ(Sync("b").received, 1u);
    EXPECT_EQ(Entries("b"), Entries("a"));
}

// A server without sync reports is followed by its ctag and its items' etags.
TEST_F(CalendarSyncTest, AServerWithoutSyncReportsIsFollowedByItsEtags) {
    // Routes both folders through a proxy that withholds sync reports, so changes must be found
    // from the calendar's ctag and the items' etags.
    m_url = m_server.Proxy("no-sync-report");
    In("a", [] { return EntriesAddRepeating("2026-12-14 09:00", "sb", "0", "经代理", "", 0); });
    EXPECT_EQ(Sync("a").sent, 1u);
    EXPECT_EQ(Sync("b").received, 1u);
    const CalendarSync::Report quiet = Sync("b");
    EXPECT_EQ(quiet.sent + quiet.received, 0u);
    // The update has no where clause; it changes the folder's only entry.
    In("b", [] { Exec("update shzl set remark=" + Stored("改过") ); return 0; });
    EXPECT_EQ(Sync("b").sent, 1u);
    EXPECT_EQ(Sync("a").received, 1u);
    EXPECT_EQ(Entries("a"), Entries("b"));
}

// Wherever the server stops during a sync, the next one finishes it with nothing lost or doubled.
TEST_F(CalendarSyncTest, ASyncCutShortByTheServerStoppingIsFinishedByTheNext) {
    // The calendar already holds an entry, so each of these goes on its own.
    In("b", [] { return EntriesAddRepeating("2026-12-31 23:00", "sb", "0", "先到的", "", 0); });
    // This gives the calendar one item before "a" syncs, so a's 120 entries are sent one by one
    // and the server can be stopped partway.
    Sync("b");
    In("a", [] {
        Exec("insert into shzl(time,type,cont,remark) with recursive n(i) as (select 1 union all select i + 1 "
             "from n where i < 120) select printf('2026-12-%02d %02d:00', 1 + i % 28, i % 24), 'sb', 0, 'note ' || i from n");
        return 0;
    });
    // Runs the sync on another thread so the main thread can stop the server under it. The only
    // failure accepted is Unreachable, which is what a vanished server gives.
    auto running = std::async(std::launch::async, [&] {
        try {
            std::filesystem::current_path(m_root.Path() / "a");
            CalDavClient client = Client();
            return CalendarSync::Run(client, m_calendar, true).sent;
        } catch (const SyncError& e) {
            EXPECT_EQ(e.kind(), SyncError::Kind::Unreachable) << e.what();
            return uint64_t{0};
        }
    });
    // Stopped as soon as some of the entries are there.
    for (;;) {
        CalDavClient watcher = Client();
        // Polls the server's etags until at least 20 items have arrived, or until the sync has
        // already finished. In that second case the test still passes but cuts nothing short.
        if (watcher.Etags(m_calendar).size() >= 20 ||
            running.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) {
            break;
        }
    }
    m_server.Stop();
    running.get();
    m_server.Start();
    Sync("a");
    Sync("b");
    // 120 entries from "a" plus one from "b" make 121, both on the server and in "b", so nothing
    // was lost or sent twice.
    EXPECT_EQ(Client().Etags(m_calendar).size(), 121u);
    EXPECT_EQ(Entries("b").size(), 121u);
    EXPECT_EQ(Entries("b"), Entries("a"));
}

}  // namespace
}  // namespace tavelo
