#include "services/EntryOccurrences.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "services/RepeatRules.h"
#include "storage/Database.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

// The stored remarks of entries, by id, in UTF-8.
std::map<int64_t, std::string> Remarks(sqlite3* db, const std::vector<int64_t>& ids) {
    std::map<int64_t, std::string> remarks;
    // Asked for in slices, as a statement takes only so many values.
    constexpr size_t kSlice = 500;
    for (size_t from = 0; from < ids.size(); from += kSlice) {
        std::string marks;
        SqlValues values;
        for (size_t i = from; i < std::min(ids.size(), from + kSlice); ++i) {
            marks += marks.empty() ? "?" : ",?";
            values.emplace_back(ids[i]);
        }
        if (!ReadRows(db, "select id,remark from shzl where id in (" + marks + ")", values,
                      [&](const RowView& row) {
                          remarks[row.Integer(0)] = FromCodePage(row.Text(1));
                      })) {
            StorageError::Raise(db);
        }
    }
    return remarks;
}

std::vector<int64_t> SortedIds(std::vector<int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The time of day of a stored time whose day the calendar can place it on: a day, a blank and a
// time up to "23:59:59", as the marks count it; nothing otherwise.
std::optional<std::string> TimeOfDayOn(std::string_view time) {
    if (time.size() < 11 || time[10] != ' ' || !DayOfText(time.substr(0, 10)) ||
        time.substr(11) > "23:59:59") {
        return std::nullopt;
    }
    return std::string(time.substr(11));
}

// Orders the entries by date, time, id. Tens of thousands of them are ordered by small keys and
// each moved into its place once, rather than moved about whole while sorting.
void PutInDayOrder(std::vector<EntryOccurrence>& entries) {
    struct Key {
        std::string_view date;
        std::string_view time;
        int64_t id;
        size_t at;
    };
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        keys.push_back({entries[i].date, entries[i].time, entries[i].id, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.date, a.time, a.id) < std::tie(b.date, b.time, b.id);
    });
    // Place i takes the entry from keys[i].at: each cycle of that permutation is followed once.
    std::vector<size_t> from(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        from[i] = keys[i].at;
    }
    keys.clear();
    for (size_t start = 0; start < from.size(); ++start) {
        if (from[start] == start) {
            continue;
        }
        EntryOccurrence held = std::move(entries[start]);
        size_t place = start;
        while (from[place] != start) {
            const size_t next = from[place];
            entries[place] = std::move(entries[next]);
            from[place] = place;
            place = next;
        }
        entries[place] = std::move(held);
        from[place] = place;
    }
}

}  // namespace

std::vector<EntryOccurrence> EntriesOccurring(const std::string& first, const std::string& last) {
    const std::optional<CivilDate> from = DayOfText(first);
    const std::optional<CivilDate> to = DayOfText(last);
    if (!from || !to) {
        return {};
    }
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    DbConnection db = OpenDatabase();
    std::vector<EntryOccurrence> out;
    if (!ReadRows(db.get(), "select id,time,type,cont,remark from shzl where time>=? and time<=?",
                  {first + " ", last + " 23:59:59"}, [&](const RowView& row) {
                      const int64_t id = row.Integer(0);
                      const std::string_view time = row.Text(1);
                      const std::optional<std::string> timeOfDay = TimeOfDayOn(time);
                      if (!timeOfDay || rules->Repeats(id)) {
                          return;
                      }
                      const RepeatingEntry* entry = rules->Find(id);
                      out.push_back({id, std::string(time.substr(0, 10)), *timeOfDay,
                                     FromCodePage(row.Text(2)), std::string(row.Text(3)),
                                     FromCodePage(row.Text(4)), "",
                                     entry != nullptr ? entry->advance : 0});
                  })) {
        StorageError::Raise(db.get());
    }
    // The occurrences are found first and made whole after, all in one allocation.
    std::vector<std::pair<const RepeatingEntry*, CivilDate>> found;
    std::vector<int64_t> repeating;
    for (const RepeatingEntry& entry : rules->Entries()) {
        if (!entry.occurrences) {
            continue;
        }
        for (const CivilMoment& at : entry.occurrences->Within(*from, *to)) {
            found.emplace_back(&entry, at.date);
        }
        if (!found.empty() && found.back().first == &entry) {
            repeating.push_back(entry.id);
        }
    }
    const size_t oneOff = out.size();
    out.reserve(oneOff + found.size());
    for (const auto& [entry, date] : found) {
        out.push_back({entry->id, DayText(date), entry->timeOfDay, entry->type, entry->amount, "",
                       entry->rule, entry->advance});
    }
    if (out.size() > oneOff) {
        const std::map<int64_t, std::string> remarks = Remarks(db.get(), SortedIds(repeating));
        for (size_t i = oneOff; i < out.size(); ++i) {
            const auto it = remarks.find(out[i].id);
            out[i].remark = it == remarks.end() ? std::string() : it->second;
        }
    }
    PutInDayOrder(out);
    return out;
}

std::vector<DueReminder> RemindersDue(int64_t after, int64_t until) {
    // Minutes outside the calendar's moments are read as its ends, so no sum below overflows.
    after = std::max(after, kFirstMinute - 1);
    until = std::min(until, kLastMinute);
    if (until <= after) {
        return {};
    }
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    DbConnection db = OpenDatabase();
    std::vector<DueReminder> due;
    const auto dueAt = [&](int64_t id, const CivilMoment& at, int advance) {
        const int64_t minute = MinuteOfMoment(at) - advance;
        if (minute > after && minute <= until) {
            due.push_back({id, minute, MomentText(at), ""});
        }
    };
    // A one-off reminder falls due at most the largest advance before its time.
    const std::string firstDay = DayText(MomentOfMinute(after).date);
    const std::string lastDay = DayText(MomentOfMinute(until + rules->MaxAdvance()).date);
    if (!ReadRows(db.get(), "select id,time from shzl where time>=? and time<=? and type='tx'",
                  {firstDay + " ", lastDay + " 23:59:59"}, [&](const RowView& row) {
                      const int64_t id = row.Integer(0);
                      const std::optional<CivilMoment> at = EntryMoment(row.Text(1));
                      if (!at || rules->Repeats(id)) {
                          return;
                      }
                      const RepeatingEntry* entry = rules->Find(id);
                      dueAt(id, *at, entry != nullptr ? entry->advance : 0);
                  })) {
        StorageError::Raise(db.get());
    }
    for (const RepeatingEntry& entry : rules->Entries()) {
        if (!entry.occurrences || entry.type != "tx") {
            continue;
        }
        const CivilDate from = MomentOfMinute(after + entry.advance).date;
        const CivilDate to = MomentOfMinute(until + entry.advance).date;
        for (const CivilMoment& at : entry.occurrences->Within(from, to)) {
            dueAt(entry.id, at, entry.advance);
        }
    }
    std::vector<int64_t> ids;
    for (const DueReminder& d : due) {
        ids.push_back(d.id);
    }
    const std::map<int64_t, std::string> remarks = Remarks(db.get(), SortedIds(ids));
    for (DueReminder& d : due) {
        const auto it = remarks.find(d.id);
        d.text = it == remarks.end() ? std::string() : it->second;
    }
    std::sort(due.begin(), due.end(), [](const DueReminder& a, const DueReminder& b) {
        return std::tie(a.due, a.id, a.occurrence) < std::tie(b.due, b.id, b.occurrence);
    });
    return due;
}

std::optional<int64_t> NextReminderDue(int64_t after) {
    if (after >= kLastMinute) {
        return std::nullopt;
    }
    after = std::max(after, kFirstMinute - 1);
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    std::optional<int64_t> next;
    const auto consider = [&](int64_t due) {
        if (due > after && (!next || due < *next)) {
            next = due;
        }
    };
    for (const RepeatingEntry& entry : rules->Entries()) {
        if (entry.type != "tx" || entry.start.date.year == 0) {
            continue;
        }
        if (!entry.occurrences) {
            consider(MinuteOfMoment(entry.start) - entry.advance);
        } else if (const auto at = entry.occurrences->FirstAtOrAfter(
                       MomentOfMinute(after + entry.advance + 1))) {
            consider(MinuteOfMoment(*at) - entry.advance);
        }
    }
    // The other reminders fall due at their own time: the first in time order after the minute
    // asked about, read a few at a time so that texts of other forms sorting among them are
    // passed over.
    DbConnection db = OpenDatabase();
    const std::string bound = MomentText(MomentOfMinute(after + 1));
    constexpr int64_t kPage = 64;
    for (int64_t offset = 0;; offset += kPage) {
        int64_t rows = 0;
        std::string last;
        std::optional<int64_t> found;
        if (!ReadRows(db.get(),
                      "select id,time from shzl where time>=? and type='tx' order by time "
                      "limit ? offset ?",
                      {bound, kPage, offset}, [&](const RowView& row) {
                          ++rows;
                          last = row.Text(1);
                          const std::optional<CivilMoment> at = EntryMoment(last);
                          if (!found && at && rules->Find(row.Integer(0)) == nullptr &&
                              MinuteOfMoment(*at) > after) {
                              found = MinuteOfMoment(*at);
                          }
                      })) {
            StorageError::Raise(db.get());
        }
        if (found) {
            consider(*found);
        }
        // Rows come in time order, so the first that counts is the earliest, and none after the
        // day of one already found can come before it.
        if (found || rows < kPage || (next && last > DayText(MomentOfMinute(*next).date) + " 23:59:59")) {
            break;
        }
    }
    return next;
}

}  // namespace tavelo
