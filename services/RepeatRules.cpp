/*
 * Reads each shzlRepeat row together with its shzl entry into a snapshot of RepeatingEntry values
 * sorted by id, parsing every stored rule against its entry's start moment. The snapshot lives in
 * one process-wide holder that Current asks for, handing it Read as the way to build a new one.
 * Rows that cannot be used become problem texts rather than errors, and TakeProblems gives out
 * each distinct text once per process under the holder's mutex. Snapshots are shared as const, so
 * Words fills its cache under a lock of its own. The day, moment and minute conversions here serve
 * both reading and the editing services.
 */
#include "services/RepeatRules.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <mutex>
#include <set>
#include <unordered_map>

#include "calendar/RuleWords.h"
#include "storage/Database.h"
#include "storage/DatabaseVersion.h"
#include "storage/DbRecord.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

// Reads exactly count decimal digits starting at at into value, so "2026" builds 2, 20, 202, 2026;
// a sign, a non-digit or running past the end returns false and leaves the partial value.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// State shared by every snapshot: told remembers the problem texts already given out, so a problem
// found again after the rules are reread is not told a second time.
struct Kept {
    KeptFromDatabase<RepeatRules> rules;
    std::mutex lock;
    std::set<std::string> told;
};

Kept& TheKept() {
    static Kept kept;
    return kept;
}

// Splits the stored comma-separated day list; empty or unreadable items are skipped, so
// "2026-01-05,,x,2026-01-07" gives two days.
std::vector<CivilDate> ExceptionDates(std::string_view stored) {
    std::vector<CivilDate> dates;
    while (!stored.empty()) {
        const size_t comma = stored.find(',');
        if (const auto date = DayOfText(stored.substr(0, comma))) {
            dates.push_back(*date);
        }
        // With no comma left the last item has just been read, so the view is emptied to end the
        // loop.
        stored = comma == std::string_view::npos ? std::string_view() : stored.substr(comma + 1);
    }
    return dates;
}

}  // namespace

std::optional<CivilDate> DayOfText(std::string_view day) {
    int y = 0, m = 0, d = 0;
    // The fixed shape is checked before any digit is read, so "2026-1-5" is refused by its length
    // alone.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-' || !ReadDigits(day, 0, 4, y) ||
        !ReadDigits(day, 5, 2, m) || !ReadDigits(day, 8, 2, d)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day ymd{std::chrono::year(y),
                                          std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    // ok() refuses days the month lacks, such as 2026-02-30, which the digit checks let through.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return CivilDate{y, m, d};
}

std::optional<CivilMoment> EntryMoment(std::string_view time) {
    int h = 0, mi = 0, s = 0;
    // The length is checked first, so indexes 10, 13 and 16 are in range; an hour over 23, or
    // minutes or seconds over 59, are refused.
    if ((time.size() != 16 && time.size() != 19) || time[10] != ' ' || time[13] != ':' ||
        !ReadDigits(time, 11, 2, h) || !ReadDigits(time, 14, 2, mi) || h > 23 || mi > 59 ||
        (time.size() == 19 && (time[16] != ':' || !ReadDigits(time, 17, 2, s) || s > 59))) {
        return std::nullopt;
    }
    const std::optional<CivilDate> date = DayOfText(time.substr(0, 10));
    if (!date) {
        return std::nullopt;
    }
    // Seconds are checked but dropped: "2026-12-13 08:30:15" gives minute 8*60+30 = 510 of that
    // day.
    return CivilMoment{*date, h * 60 + mi};
}

std::string MomentText(const CivilMoment& moment) {
    char time[8];
    // The buffer holds "HH:MM" and its terminator; minute 510 prints as "08:30", and % 24 keeps
    // the hour to two digits for a minute count past one day.
    std::snprintf(time, sizeof time, "%02d:%02d", (moment.minute / 60) % 24, moment.minute % 60);
    return DayText(moment.date) + " " + time;
}

int64_t MinuteOfMoment(const CivilMoment& moment) {
    // A day number times 1440 plus the minute of the day; MomentOfMinute undoes it.
    return DayNumberOf(moment.date) * 1440 + moment.minute;
}

CivilMoment MomentOfMinute(int64_t minute) {
    minute = std::clamp(minute, kFirstMinute, kLastMinute);
    // After clamping to the calendar's range, division rounds down for minutes before day 0: -1
    // gives days (-1-1439)/1440 = -1 and minute of day -1+1440 = 1439, the day before at 23:59,
    // where plain division would give day 0 and minute -1.
    const int64_t days = (minute >= 0 ? minute : minute - 1439) / 1440;
    return {CivilDateOf(days), static_cast<int>(minute - days * 1440)};
}

std::string RepeatRules::Words(const RepeatingEntry& entry) const {
    // An entry that does not repeat has no words and is not cached.
    if (!entry.occurrences) {
        return {};
    }
    // Snapshots are shared as const across callers, so the mutable cache is filled under this
    // lock; it is keyed by id, so any entry with that id gets the text first made for it.
    const std::lock_guard<std::mutex> guard(m_wordsLock);
    auto found = m_words.find(entry.id);
    if (found == m_words.end()) {
        found = m_words.emplace(entry.id, RuleWords::Of(entry.occurrences->Rule())).first;
    }
    return found->second;
}

const RepeatingEntry* RepeatRules::Find(int64_t id) const {
    // A binary search, which relies on m_entries being in ascending id order as Read's query
    // returns them.
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                     [](const RepeatingEntry& e, int64_t v) { return e.id < v; });
    return it != m_entries.end() && it->id == id ? &*it : nullptr;
}

bool RepeatRules::Repeats(int64_t id) const {
    const RepeatingEntry* entry = Find(id);
    return entry != nullptr && entry->occurrences.has_value();
}

// The previous snapshot handed to the lambda is not used; each build reads the file afresh.
std::shared_ptr<const RepeatRules> RepeatRules::Current() {
    return TheKept().rules.Get(
        [](sqlite3* db, const RepeatRules*) { return Read(db); });
}

std::shared_ptr<const RepeatRules> RepeatRules::Read(sqlite3* db) {
    auto rules = std::make_shared<RepeatRules>();
    bool hasTable = false;
    if (!ReadRows(db, "select 1 from sqlite_master where type='table' and name='shzlRepeat'",
                  [&](const RowView&) { hasTable = true; })) {
        StorageError::Raise(db);
    }
    // A file without the table gives empty rules rather than a query error.
    if (!hasTable) {
        return rules;
    }
    // Room for every row at once, so the entries are never moved about while they are read.
    if (!ReadRows(db, "select count(*) from shzlRepeat",
                  [&](const RowView& row) { rules->m_entries.reserve(row.Integer(0)); })) {
        StorageError::Raise(db);
    }
    std::unordered_map<std::string, std::string> canonicalTexts;
    const bool read = ReadRows(
        db,
        "select r.id,r.rule,r.advance,r.exceptions,s.id,s.time,s.type,s.cont,s.remark "
        "from shzlRepeat r "
        "left join shzl s on s.id=r.id order by r.id",
        [&](const RowView& row) {
            // The left join keeps rows whose entry is gone; their null s.id becomes a problem and
            // the row is skipped, so Entries never holds them.
            const int64_t id = row.Integer(0);
            const std::string number = std::to_string(id);
            if (row.IsNull(4)) {
                rules->m_problems.push_back("编号为 " + number +
                                            " 的记录已不存在，它留下的重复设置已忽略。");
                return;
            }
            RepeatingEntry entry;
            entry.id = id;
            entry.type = row.Text(6);
            const std::string time(row.Text(5));
            entry.amount = row.Text(7);
            entry.remark = FromCodePage(row.Text(8));
            // The stored advance is clamped to 0 through 2^30 so it fits the int field.
            entry.advance = std::clamp<int64_t>(row.Integer(2), 0, 1 << 30);
            const std::optional<CivilMoment> start = EntryMoment(time);
            // An unreadable time leaves the default start; the entry is still kept, and any rule
            // it has is reported below and ignored.
            if (start) {
                entry.start = *start;
                entry.timeOfDay = time.substr(11);
            }
            const std::string stored = FromCodePage(row.Text(1));
            if (!stored.empty()) {
                const std::string why = [&]() -> std::string {
                    if (!start) {
                        return "记录的时间“" + FromCodePage(time) + "”不是有效的日期和时间";
                    }
                    // Type "jz" is refused a rule here, as the edit checks refuse it.
                    if (entry.type == "jz") {
                        return "记账不能重复";
                    }
                    RepeatRule::Parsed parsed = RepeatRule::Parse(stored, *start);
                    if (!parsed.rule) {
                        return parsed.refusal;
                    }
                    // Many entries share a rule's text, and its canonical form depends on
                    // the text alone.
                    auto canonical = canonicalTexts.find(stored);
                    if (canonical == canonicalTexts.end()) {
                        canonical = canonicalTexts.emplace(stored, parsed.rule->Text()).first;
                    }
                    entry.rule = canonical->second;
                    // Exceptions are parsed only for a usable rule, and are handed to Occurrences
                    // together with the rule.
                    entry.exceptions = ExceptionDates(row.Text(3));
                    entry.occurrences.emplace(std::move(*parsed.rule), entry.exceptions);
                    return {};
                }();
                if (!why.empty()) {
                    rules->m_problems.push_back("编号为 " + number + " 的记录的重复规则“" +
                                                stored + "”无法使用（" + why +
                                                "），现按不重复显示。");
                }
            }
            // The maximum counts every entry kept, whether it repeats or not.
            rules->m_maxAdvance = std::max(rules->m_maxAdvance, entry.advance);
            rules->m_entries.push_back(std::move(entry));
        });
    if (!read) {
        StorageError::Raise(db);
    }
    return rules;
}

std::string RepeatRules::TakeProblems() {
    std::shared_ptr<const RepeatRules> rules;
    try {
        rules = Current();
    } catch (const StorageError&) {
        // The rules that cannot be read are told by the request that needed them.
        return {};
    }
    Kept& kept = TheKept();
    // told is shared by all snapshots and callers, so it is read and filled under the holder's
    // lock.
    const std::lock_guard<std::mutex> guard(kept.lock);
    std::string lines;
    for (const std::string& problem : rules->m_problems) {
        // insert reports whether the text is new; only new texts are joined, one per line.
        if (kept.told.insert(problem).second) {
            lines += (lines.empty() ? "" : "\n") + problem;
        }
    }
    return lines;
}

}  // namespace tavelo
