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

}  // namespace

std::vector<EntryOccurrence> EntriesOccurring(const std::string& first, const std::string& last) {
    std::vector<EntryOccurrence> out;
    EachEntryOccurring(first, last, [&](const EntryOccurrence& e) { out.push_back(e); });
    return out;
}

void EachEntryOccurring(const std::string& first, const std::string& last,
                        const std::function<void(const EntryOccurrence&)>& each) {
    const std::optional<CivilDate> from = DayOfText(first);
    const std::optional<CivilDate> to = DayOfText(last);
    if (!from || !to) {
        return;
    }
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    DbConnection db = OpenDatabase();
    // The occurrences of repeating entries as small keys in order; each is made whole only when
    // its turn comes, between the one-off entries read in the same order.
    struct Due {
        char date[11];
        const RepeatingEntry* entry;
        std::string_view Date() const { return {date, 10}; }
        std::tuple<std::string_view, std::string_view, int64_t> Key() const {
            return {Date(), entry->timeOfDay, entry->id};
        }
    };
    std::vector<Due> dues;
    std::vector<int64_t> repeating;
    for (const RepeatingEntry& entry : rules->Entries()) {
        if (!entry.occurrences) {
            continue;
        }
        for (const CivilMoment& at : entry.occurrences->Within(*from, *to)) {
            Due due{{}, &entry};
            const std::string text = DayText(at.date);
            text.copy(due.date, 10);
            dues.push_back(due);
        }
        if (!dues.empty() && dues.back().entry == &entry) {
            repeating.push_back(entry.id);
        }
    }
    std::sort(dues.begin(), dues.end(), [](const Due& a, const Due& b) { return a.Key() < b.Key(); });
    const std::map<int64_t, std::string> remarks = Remarks(db.get(), repeating);

    EntryOccurrence occurrence;
    size_t next = 0;
    const auto handDue = [&]() {
        const RepeatingEntry& entry = *dues[next].entry;
        occurrence.id = entry.id;
        occurrence.date.assign(dues[next].Date());
        occurrence.time = entry.timeOfDay;
        occurrence.type = entry.type;
        occurrence.amount = entry.amount;
        const auto remark = remarks.find(entry.id);
        occurrence.remark = remark == remarks.end() ? std::string() : remark->second;
        occurrence.rule = entry.rule;
        occurrence.advance = entry.advance;
        ++next;
        each(occurrence);
    };
    if (!ReadRows(db.get(),
                  "select id,time,type,cont,remark from shzl where time>=? and time<=? "
                  "order by time,id",
                  {first + " ", last + " 23:59:59"}, [&](const RowView& row) {
                      const int64_t id = row.Integer(0);
                      const std::string_view time = row.Text(1);
                      const std::optional<std::string> timeOfDay = TimeOfDayOn(time);
                      if (!timeOfDay || rules->Repeats(id)) {
                          return;
                      }
                      const std::string_view date = time.substr(0, 10);
                      while (next < dues.size() &&
                             dues[next].Key() < std::tuple<std::string_view, std::string_view,
                                                           int64_t>(date, *timeOfDay, id)) {
                          handDue();
                      }
                      const RepeatingEntry* entry = rules->Find(id);
                      occurrence.id = id;
                      occurrence.date.assign(date);
                      occurrence.time = *timeOfDay;
                      occurrence.type = FromCodePage(row.Text(2));
                      occurrence.amount.assign(row.Text(3));
                      occurrence.remark = FromCodePage(row.Text(4));
                      occurrence.rule.clear();
                      occurrence.advance = entry != nullptr ? entry->advance : 0;
                      each(occurrence);
                  })) {
        StorageError::Raise(db.get());
    }
    while (next < dues.size()) {
        handDue();
    }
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
