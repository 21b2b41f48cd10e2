/*
 * Lists calendar entries falling between two days and works out when reminders fall due, from one
 * snapshot of the repeat rules and one database connection per call. EachEntryOccurring merges two
 * sources into one order: one-off rows read from shzl in time order, and the occurrences of
 * repeating entries, precomputed and sorted. Each item is handed to a callback, and
 * EntriesOccurring simply collects them. RemindersDue and NextReminderDue treat type "tx" rows and
 * repeating entries as reminders, each falling due at its moment minus its advance.
 */
#include "services/EntryOccurrences.h"

#include <algorithm>
#include <tuple>

#include "services/RepeatRules.h"
#include "storage/Database.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

// The time of day of a stored time whose day the calendar can place it on: a day, a blank and a
// time up to "23:59:59", as the marks count it; nothing otherwise.
std::optional<std::string> TimeOfDayOn(std::string_view time) {
    // The comparison is textual, so "24:00" and "9:00" both sort above "23:59:59" and are refused,
    // as is anything longer that starts with "23:59:59".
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
    // A day text that cannot be read yields no occurrences and no error.
    if (!from || !to) {
        return;
    }
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    DbConnection db = OpenDatabase();
    // Repeating entries ranked by time of day and id, the order of occurrences on one day.
    const std::vector<RepeatingEntry>& entries = rules->Entries();
    std::vector<uint32_t> ranked;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        // Entries without occurrences are one-offs, and their row below speaks for them.
        if (entries[i].occurrences) {
            ranked.push_back(i);
        }
    }
    std::sort(ranked.begin(), ranked.end(), [&](uint32_t a, uint32_t b) {
        return std::tie(entries[a].timeOfDay, entries[a].id) < std::tie(entries[b].timeOfDay, entries[b].id);
    });
    // The occurrences as one number each, day then rank, so sorting them is sorting numbers;
    // each is made whole only when its turn comes, between the one-off entries read in order.
    std::vector<uint64_t> dues;
    std::vector<int> days;
    for (uint32_t rank = 0; rank < ranked.size(); ++rank) {
        days.clear();
        entries[ranked[rank]].occurrences->DaysWithin(*from, *to, days);
        for (const int day : days) {
            // Flipping the sign bit makes the signed day sort as unsigned: day -1 becomes
            // 0x7FFFFFFF and day 0 becomes 0x80000000. The rank in the low 32 bits then orders
            // occurrences within a day.
            dues.push_back(static_cast<uint64_t>(static_cast<uint32_t>(day) ^ 0x80000000u) << 32 | rank);
        }
    }
    std::sort(dues.begin(), dues.end());
    // Undoes the flip, so 0x80000000 in the high half gives day 0 again.
    const auto dayOf = [](uint64_t due) { return static_cast<int>(static_cast<uint32_t>(due >> 32) ^ 0x80000000u); };
    const auto entryOf = [&](uint64_t due) -> const RepeatingEntry& { return entries[ranked[due & 0xFFFFFFFFu]]; };

    EntryOccurrence occurrence;
    size_t next = 0;
    int textDay = 0;
    std::string dayText;
    const auto handDue = [&]() {
        const RepeatingEntry& entry = entryOf(dues[next]);
        const int day = dayOf(dues[next]);
        // The text of a day is built once per run of occurrences on that day. The empty check
        // covers the first call, when textDay's 0 could match a real day.
        if (dayText.empty() || day != textDay) {
            dayText = DayText(CivilDateOf(day));
            textDay = day;
        }
        occurrence.id = entry.id;
        occurrence.date = dayText;
        occurrence.time = entry.timeOfDay;
        occurrence.type = entry.type;
        occurrence.amount = entry.amount;
        occurrence.remark = entry.remark;
        occurrence.rule = entry.rule;
        occurrence.advance = entry.advance;
        // Points into the entries of the rules snapshot that this call holds for its whole run.
        occurrence.repeating = &entry;
        ++next;
        each(occurrence);
    };
    // The bounds take every time on the first day, since first plus a blank sorts below first plus
    // any time, and every time up to the last second of the last day.
    if (!ReadRows(db.get(),
                  "select id,time,type,cont,remark from shzl where time>=? and time<=? "
                  "order by time,id",
                  {first + " ", last + " 23:59:59"}, [&](const RowView& row) {
                      const int64_t id = row.Integer(0);
                      const std::string_view time = row.Text(1);
                      const std::optional<std::string> timeOfDay = TimeOfDayOn(time);
                      const RepeatingEntry* entry = rules->Find(id);
                      // Rows of repeating entries are skipped because their occurrences come from
                      // dues instead; rows whose time has no placeable day are skipped too.
                      if (!timeOfDay || (entry != nullptr && entry->occurrences)) {
                          return;
                      }
                      const std::string_view date = time.substr(0, 10);
                      const int day = static_cast<int>(DayNumberOf(*DayOfText(date)));
                      // Every occurrence that sorts before this row by day, time of day and id
                      // goes to the callback first, so the callback sees one ordered stream. On a
                      // tie the one-off goes first.
                      while (next < dues.size() &&
                             (dayOf(dues[next]) < day ||
                              (dayOf(dues[next]) == day &&
                               std::tie(entryOf(dues[next]).timeOfDay, entryOf(dues[next]).id) <
                                   std::tie(*timeOfDay, id)))) {
                          handDue();
                      }
                      occurrence.id = id;
                      occurrence.date.assign(date);
                      occurrence.time = *timeOfDay;
                      occurrence.type = FromCodePage(row.Text(2));
                      occurrence.amount.assign(row.Text(3));
                      occurrence.remark = FromCodePage(row.Text(4));
                      // occurrence is reused between calls, so each field left over from the last
                      // one is set or cleared here.
                      occurrence.rule.clear();
                      occurrence.advance = entry != nullptr ? entry->advance : 0;
                      occurrence.repeating = nullptr;
                      each(occurrence);
                  })) {
        StorageError::Raise(db.get());
    }
    // Occurrences after the last one-off row are still owed to the callback.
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
    const auto dueAt = [&](int64_t id, const CivilMoment& at, int advance, const auto& text) {
        // An occurrence counts only if this due minute lies in (after, until].
        const int64_t minute = MinuteOfMoment(at) - advance;
        if (minute > after && minute <= until) {
            // text is called only for a reminder that counts, so remarks outside the window are
            // never decoded.
            due.push_back({id, minute, MomentText(at), text()});
        }
    };
    // A one-off reminder falls due at most the largest advance before its time.
    const std::string firstDay = DayText(MomentOfMinute(after).date);
    // A reminder timed up to the largest advance after until can still fall due by until, so the
    // read reaches that far.
    const std::string lastDay = DayText(MomentOfMinute(until + rules->MaxAdvance()).date);
    if (!ReadRows(db.get(), "select id,time,remark from shzl where time>=? and time<=? and type='tx'",
                  {firstDay + " ", lastDay + " 23:59:59"}, [&](const RowView& row) {
                      const int64_t id = row.Integer(0);
                      const std::optional<CivilMoment> at = EntryMoment(row.Text(1));
                      // Repeating reminders are left to the loop below, which lists each of their
                      // occurrences.
                      if (!at || rules->Repeats(id)) {
                          return;
                      }
                      const RepeatingEntry* entry = rules->Find(id);
                      dueAt(id, *at, entry != nullptr ? entry->advance : 0,
                            [&] { return FromCodePage(row.Text(2)); });
                  })) {
        StorageError::Raise(db.get());
    }
    for (const RepeatingEntry& entry : rules->Entries()) {
        if (!entry.occurrences || entry.type != "tx") {
            continue;
        }
        // An occurrence at minute m is due at m minus advance, so due times in (after, until] need
        // m in (after+advance, until+advance]. The days searched are shifted to match.
        const CivilDate from = MomentOfMinute(after + entry.advance).date;
        const CivilDate to = MomentOfMinute(until + entry.advance).date;
        for (const CivilMoment& at : entry.occurrences->Within(from, to)) {
            dueAt(entry.id, at, entry.advance, [&] { return entry.remark; });
        }
    }
    // Sorted by due minute, then id, then occurrence text, so the order is stable for equal times.
    std::sort(due.begin(), due.end(), [](const DueReminder& a, const DueReminder& b) {
        return std::tie(a.due, a.id, a.occurrence) < std::tie(b.due, b.id, b.occurrence);
    });
    return due;
}

std::optional<int64_t> NextReminderDue(int64_t after) {
    // No minute past the calendar's last can hold a reminder.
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
            // The one moment of a non-repeating rule entry is its start, and consider drops it if
            // it is due at or before after.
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
    // Pages of 64 rows are read by offset until one of the stops below is reached.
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
                          // Entries known to the rules were weighed above. A row whose text sorts
                          // at or past bound can still read as a minute at or before after, so
                          // that is checked here.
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
