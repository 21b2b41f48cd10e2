#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {

struct RepeatingEntry;

// Entries as they fall on days: one-off entries on their own day, repeating ones on every
// occurrence of their rule (table shzlRepeat beside shzl). Texts are UTF-8.

struct EntryOccurrence {
    int64_t id = 0;          // the entry's shzl id
    std::string date;        // "YYYY-MM-DD" of this occurrence
    std::string time;        // the entry's time of day as stored ("HH:MM" or "HH:MM:SS"; "" when none)
    std::string type;        // "sb", "jz" or "tx"
    std::string amount;      // as stored
    std::string remark;      // UTF-8, whole
    std::string rule;        // canonical RRULE text; "" for a one-off entry
    int advance = 0;         // minutes
    // The repeating entry this is an occurrence of, with its parsed rule; null for a one-off
    // entry. Valid only while the occurrence is handed over.
    const RepeatingEntry* repeating = nullptr;
};

// Every entry dated from first to last (both "YYYY-MM-DD", included) and every occurrence of a
// repeating one in that span, ordered by date, time, id; none when a day is not of that form.
// Throws StorageError when unreadable.
std::vector<EntryOccurrence> EntriesOccurring(const std::string& first, const std::string& last);

// The same entries and occurrences in the same order, handed to `each` one at a time rather than
// held all at once (the object handed over is reused for the next).
void EachEntryOccurring(const std::string& first, const std::string& last,
                        const std::function<void(const EntryOccurrence&)>& each);

// The reminders (type "tx", one-off and repeating) that fall due after minute `after` and not
// after minute `until` (minutes since 1970-01-01 00:00 local wall clock), each occurrence once:
// due = occurrence - advance. Ordered by due minute, then id. Throws StorageError when
// unreadable.
struct DueReminder {
    int64_t id = 0;
    int64_t due = 0;
    std::string occurrence;  // "YYYY-MM-DD HH:MM"
    std::string text;
};
std::vector<DueReminder> RemindersDue(int64_t after, int64_t until);

// The first due minute after `after`, of any reminder; empty when none will ever fall due.
// Throws StorageError when unreadable.
std::optional<int64_t> NextReminderDue(int64_t after);

// Adds an entry with an optional rule and advance, checking like the dialogs; returns its id.
// Throws ServiceError (Chinese message) when refused; nothing is stored then. A rule whose days
// do not include the entry's own day starts on its first occurrence after it.
int64_t EntriesAddRepeating(const std::string& time, const std::string& type,
                            const std::string& amount, const std::string& remark,
                            const std::string& rule, int advance);

}  // namespace tavelo
