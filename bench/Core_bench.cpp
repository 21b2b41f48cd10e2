// Measures the requests the calendar and the entries page make, through the real router and
// the real database file, at several sizes of the entries table; and the occurrences of
// repeating entries the calendar and the reminders ask for.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "app/RequestRouter.h"
#include "calendar/Occurrences.h"
#include "services/Entries.h"
#include "services/EntryOccurrences.h"
#include "services/LedgerYear.h"
#include "services/RepeatRules.h"
#include "services/SearchIndex.h"
#include "storage/Database.h"
#include "storage/Parameters.h"
#include "tests/support/TempDir.h"

namespace {

using namespace tavelo;

class NullPlatform : public IPageHost, public IPictureProbe, public IWindowSizer, public IIconWriter {
public:
    void CallScript(const std::string&, const std::string& argument) override {
        m_answerBytes += argument.size();
    }
    void LoadPage(int) override {}
    std::string OpenTarget(const std::string&) override { return {}; }
    std::optional<PixelSize> PictureSize(const std::string&) override { return std::nullopt; }
    void ResizeWindow(int, int) override {}
    void SaveFileIconAsPng(const std::string&, const std::string&) override {}
    size_t m_answerBytes = 0;
    ChosenFiles m_chosen;
};

class Silent : public IMessageBox {
public:
    void ShowMessage(const std::string&) override {}
};

// The rules of the repeating entries: mixed kinds, most never ending.
constexpr const char* kRules[] = {
    "FREQ=DAILY",
    "FREQ=DAILY;INTERVAL=3",
    "FREQ=WEEKLY;BYDAY=MO,WE,FR",
    "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU",
    "FREQ=MONTHLY",
    "FREQ=MONTHLY;BYMONTHDAY=-1",
    "FREQ=YEARLY",
    "RSCALE=CHINESE;FREQ=YEARLY",
    "RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30;SKIP=BACKWARD",
    "RSCALE=CHINESE;FREQ=MONTHLY;BYMONTHDAY=1,15",
    "FREQ=WEEKLY;BYDAY=SA;COUNT=400",
    "FREQ=DAILY;UNTIL=20300101",
};

// One working directory per table size, filled once: entries spread over ten years, a mix of
// notes and ledger entries with Chinese remarks; and, when asked, that many repeating notes and
// reminders (every third one a reminder, some announced ahead) begun between 2000 and 2019.
test::ScopedWorkDir& Database(int64_t entries, int rules = 0) {
    static std::map<std::pair<int64_t, int>, std::unique_ptr<test::ScopedWorkDir>> dirs;
    auto& dir = dirs[{entries, rules}];
    if (!dir) {
        dir = std::make_unique<test::ScopedWorkDir>();
        Silent silent;
        LoadParameters(" name='pos'", silent);
        sqlite3* db = nullptr;
        sqlite3_open("taveloDB.db", &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int64_t i = 0; i < entries; ++i) {
            char sql[256];
            const int day = static_cast<int>(i % 3650);
            std::snprintf(sql, sizeof sql,
                          "insert into shzl(time,type,cont,remark) values("
                          "strftime('%%Y-%%m-%%d %%H:%%M','2012-01-01','+%d days','+%d minutes'),"
                          "'%s',%s,'remark %lld \xBC\xC7\xCA\xC2')",
                          day, static_cast<int>(i % 1440), i % 2 ? "jz" : "sb",
                          i % 2 ? "-12.5" : "0", static_cast<long long>(i));
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        }
        for (int i = 0; i < rules; ++i) {
            char sql[512];
            std::snprintf(sql, sizeof sql,
                          "insert into shzl(time,type,cont,remark) values("
                          "'%04d-%02d-%02d %02d:%02d','%s',0,'repeating %d');"
                          "insert into shzlRepeat(id,rule,advance) values(last_insert_rowid(),"
                          "'%s',%d)",
                          2000 + i % 20, 1 + i % 12, 1 + i % 28, (i * 7) % 1440 / 60,
                          (i * 7) % 60, i % 3 == 0 ? "tx" : "sb", i,
                          kRules[i % std::size(kRules)], i % 3 == 0 ? (i % 4) * 15 : 0);
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::filesystem::current_path(dir->Path());
    return *dir;
}

// One of the calendar's asks for entries, with the size of its answer.
void CalendarRequest(benchmark::State& state, const char* action, const char* first,
                     const char* last) {
    Database(state.range(0));
    NullPlatform platform;
    RequestRouter router({platform, platform, platform, platform, platform.m_chosen});
    for (auto _ : state) {
        router.ServerFun("shzl", action, first, last, "", "");
    }
    state.counters["answer_bytes"] =
        static_cast<double>(platform.m_answerBytes) / static_cast<double>(state.iterations());
}

void BM_GetData(benchmark::State& state) { CalendarRequest(state, "getData", "", ""); }

// The ask for the month on show, as the calendar sends it on every load and month step.
void BM_CalendarMonth(benchmark::State& state) {
    CalendarRequest(state, "getDayMarks", "2015-05-01", "2015-05-31");
}

// The month's entries as rows, for callers that ask for them.
void BM_CalendarMonthRows(benchmark::State& state) {
    CalendarRequest(state, "getDataByDays", "2015-05-01", "2015-05-31");
}

// The month's ledger alone, which the calendar's ask for its month and the month list carry.
void BM_MonthTotal(benchmark::State& state) {
    Database(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EntriesMonthTotal("2015-05"));
    }
}

void BM_MonthList(benchmark::State& state) {
    Database(state.range(0));
    NullPlatform platform;
    RequestRouter router({platform, platform, platform, platform, platform.m_chosen});
    for (auto _ : state) {
        router.ServerFun("shzl", "getDataByData",
                         " time>='2015-05-01' and time<'2015-06-01' ORDER BY time DESC", "", "",
                         "");
        router.ServerFun("shzl", "InitData", "", "", "", "");
    }
}

// The year page's ask: a year's twelve months summed exactly, in a file whose entries span ten
// years (2015 is one of them, with a tenth of the entries, half of them ledger entries).
void BM_LedgerYear(benchmark::State& state) { CalendarRequest(state, "ledgerYear", "2015", ""); }

// A million ledger entries of 0.1 in one year, the worst a year can hold: every row is summed,
// and the year's income must be exactly 100000.
void BM_LedgerYearMillionTenths(benchmark::State& state) {
    static std::unique_ptr<test::ScopedWorkDir> dir;
    if (!dir) {
        dir = std::make_unique<test::ScopedWorkDir>();
        Silent silent;
        LoadParameters(" name='pos'", silent);
        sqlite3* db = nullptr;
        sqlite3_open("taveloDB.db", &db);
        sqlite3_exec(db,
                     "insert into shzl(time,type,cont,remark) with recursive n(i) as (select 0 "
                     "union all select i+1 from n where i<999999) select strftime('%Y-%m-%d "
                     "%H:%M','2026-01-01',printf('+%d minutes',i/2)),'jz',0.1,'tea' from n",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::filesystem::current_path(dir->Path());
    std::string income;
    for (auto _ : state) {
        income = LedgerYear::Read(2026).Total().income.Text();
    }
    if (income != "100000") {
        state.SkipWithError(("the year's income is " + income + ", not 100000").c_str());
    }
}

void BM_AddData(benchmark::State& state) {
    Database(state.range(0));
    NullPlatform platform;
    RequestRouter router({platform, platform, platform, platform, platform.m_chosen});
    for (auto _ : state) {
        router.ServerFun("shzl", "addData", "2030-01-01 08:00", "sb", "0", "benchmark");
    }
}

// 10,000 repeating entries of mixed kinds, most never ending, begun between 2000 and 2019.
const std::vector<Occurrences>& RepeatingEntries() {
    static const std::vector<Occurrences> all = [] {
        std::vector<Occurrences> out;
        for (int i = 0; i < 10000; ++i) {
            const CivilMoment start{{2000 + i % 20, 1 + i % 12, 1 + i % 28}, (i * 7) % 1440};
            out.emplace_back(*RepeatRule::Parse(kRules[i % std::size(kRules)], start).rule);
        }
        return out;
    }();
    return all;
}

// The occurrences of every repeating entry in the month on show, as the calendar marks them.
void BM_RepeatMonth(benchmark::State& state) {
    const auto& entries = RepeatingEntries();
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const Occurrences& o : entries) {
            found += o.Within({2026, 12, 1}, {2026, 12, 31}).size();
        }
    }
    state.counters["occurrences"] = static_cast<double>(found);
}

// The next reminder due among every repeating entry.
void BM_RepeatNextDue(benchmark::State& state) {
    const auto& entries = RepeatingEntries();
    for (auto _ : state) {
        std::optional<CivilMoment> first;
        const auto key = [](const CivilMoment& m) { return std::make_tuple(m.date.year, m.date.month, m.date.day, m.minute); };
        for (const Occurrences& o : entries) {
            const auto next = o.FirstAtOrAfter({{2026, 12, 13}, 8 * 60});
            if (next && (!first || key(*next) < key(*first))) {
                first = next;
            }
        }
        benchmark::DoNotOptimize(first);
    }
}

// A month near and far from the start of never-ending entries begun in 2000: the cost must not grow
// with the years between.
void BM_RepeatFarMonth(benchmark::State& state) {
    const int year = static_cast<int>(state.range(0));
    const CivilMoment start{{2000, 3, 15}, 0};
    const Occurrences daily(*RepeatRule::Parse("FREQ=DAILY;INTERVAL=2", start).rule);
    const Occurrences lunar(*RepeatRule::Parse("RSCALE=CHINESE;FREQ=MONTHLY", start).rule);
    for (auto _ : state) {
        benchmark::DoNotOptimize(daily.Within({year, 3, 1}, {year, 3, 31}));
        benchmark::DoNotOptimize(lunar.Within({year, 3, 1}, {year, 3, 31}));
    }
}

// The same asks with 1,000,000 entries and 10,000 repeating ones in the file.
constexpr int64_t kManyEntries = 1000000;
constexpr int kManyRules = 10000;

// The month on show: its marks with every occurrence counted, as the calendar asks for them; a
// month within the ten years of one-off entries, so their rows count too.
void BM_MarksWithRepeats(benchmark::State& state) {
    Database(kManyEntries, kManyRules);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = EntriesDayMarks("2015-05-01", "2015-05-31").size();
    }
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}

// A day's list with the occurrences that fall on it.
void BM_DayListWithRepeats(benchmark::State& state) {
    Database(kManyEntries, kManyRules);
    NullPlatform platform;
    RequestRouter router({platform, platform, platform, platform, platform.m_chosen});
    for (auto _ : state) {
        router.ServerFun("shzl", "getDataByData",
                         " time>='2026-12-15 ' and time<='2026-12-15 23:59:59' ORDER BY time DESC",
                         "", "", "");
        router.ServerFun("shzl", "InitData", "", "", "", "");
    }
    state.counters["answer_bytes"] =
        static_cast<double>(platform.m_answerBytes) / static_cast<double>(state.iterations());
}

int64_t MinuteOfText(const char* time) { return MinuteOfMoment(*EntryMoment(time)); }

// The next reminder due among one-off and repeating ones, as the reminders ask after each.
void BM_NextReminderDue(benchmark::State& state) {
    Database(kManyEntries, kManyRules);
    const int64_t after = MinuteOfText("2026-12-13 08:00");
    for (auto _ : state) {
        benchmark::DoNotOptimize(NextReminderDue(after));
    }
}

// The reminders due over a whole day.
void BM_RemindersDueOverADay(benchmark::State& state) {
    Database(kManyEntries, kManyRules);
    const int64_t after = MinuteOfText("2026-12-13 00:00");
    size_t due = 0;
    for (auto _ : state) {
        due = RemindersDue(after, after + 1440).size();
    }
    state.counters["due"] = static_cast<double>(due);
}

// A search's first page of 20 rows through the router, the index read already: the entries'
// texts are "remark N 记事", so "记" and "记事" find every entry and "没有" none, each having
// looked through every text.
const char* const kSearches[] = {"记", "记事", "k 12345 记", "9", "REMARK 99999", "-12.5", "没有"};

void BM_SearchFirstPage(benchmark::State& state) {
    Database(kManyEntries, kManyRules);
    const std::string query = state.range(0) < static_cast<int64_t>(std::size(kSearches))
                                  ? kSearches[state.range(0)]
                                  : std::string(10000, '%');
    state.SetLabel(query.size() > 20 ? "10,000 x %" : query);
    NullPlatform platform;
    RequestRouter router({platform, platform, platform, platform, platform.m_chosen});
    router.ServerFun("shzl", "search", query, "1", "20", "");
    for (auto _ : state) {
        router.ServerFun("shzl", "search", query, "1", "20", "");
    }
    state.counters["answer_bytes"] =
        static_cast<double>(platform.m_answerBytes) / static_cast<double>(state.iterations() + 1);
}

// The index read from nothing, as the first search of a process (and each `tavelo search`)
// reads it.
void BM_SearchIndexRead(benchmark::State& state) {
    Database(kManyEntries, kManyRules);
    DbConnection db = OpenDatabase();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SearchIndex::Read(db.get(), nullptr));
    }
}

// The index read again over the earlier one, as after any write: every row is read, no text is
// converted again.
void BM_SearchIndexReread(benchmark::State& state) {
    Database(kManyEntries, kManyRules);
    DbConnection db = OpenDatabase();
    const std::shared_ptr<const SearchIndex> earlier = SearchIndex::Read(db.get(), nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SearchIndex::Read(db.get(), earlier.get()));
    }
}

// A search right after an entry was added: the index reads the rows again but converts only
// the new one.
void BM_SearchAfterAdd(benchmark::State& state) {
    Database(kManyEntries, kManyRules);
    NullPlatform platform;
    RequestRouter router({platform, platform, platform, platform, platform.m_chosen});
    router.ServerFun("shzl", "search", "记事", "1", "20", "");
    for (auto _ : state) {
        state.PauseTiming();
        router.ServerFun("shzl", "addData", "2030-01-01 08:00", "sb", "0", "search bench");
        state.ResumeTiming();
        router.ServerFun("shzl", "search", "记事", "1", "20", "");
    }
}

BENCHMARK(BM_SearchFirstPage)->DenseRange(0, std::size(kSearches))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchIndexRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchIndexReread)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchAfterAdd)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MarksWithRepeats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayListWithRepeats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextReminderDue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemindersDueOverADay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatFarMonth)->Arg(2001)->Arg(2099);
BENCHMARK(BM_RepeatMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatNextDue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetData)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarMonth)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarMonthRows)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthTotal)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddData)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerYear)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerYearMillionTenths)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
