#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calendar/Occurrences.h"

struct sqlite3;

namespace tavelo {

// An entry's time "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" as a moment (seconds dropped);
// nothing for any other form or a day the calendar lacks.
std::optional<CivilMoment> EntryMoment(std::string_view time);

// A day "YYYY-MM-DD"; nothing for any other form or a day the calendar lacks.
std::optional<CivilDate> DayOfText(std::string_view day);
// A moment as "YYYY-MM-DD HH:MM".
std::string MomentText(const CivilMoment& moment);

// Minutes since 1970-01-01 00:00 of a local wall-clock moment, and back; the calendar's moments
// run from 0001-01-01 00:00 to 9999-12-31 23:59, and a minute beyond them reads as the nearer end.
inline constexpr int64_t kFirstMinute = -719162LL * 1440;
inline constexpr int64_t kLastMinute = 2932896LL * 1440 + 1439;
int64_t MinuteOfMoment(const CivilMoment& moment);
CivilMoment MomentOfMinute(int64_t minute);

// An entry that has a row in table shzlRepeat, as the program reads it with its entry.
struct RepeatingEntry {
    int64_t id = 0;
    std::string type;
    CivilMoment start;
    std::string timeOfDay;  // as stored: "HH:MM" or "HH:MM:SS"
    std::string amount;     // as stored
    std::string remark;     // UTF-8, whole
    int advance = 0;
    std::string rule;  // canonical RRULE text; "" when the entry does not repeat
    std::vector<CivilDate> exceptions;
    // The occurrences of an entry that repeats; empty for one that does not.
    std::optional<Occurrences> occurrences;
};

// The repeat rules of the database file in the working directory, read and parsed once and kept
// until that file changes (a write by this program or any other), so the calendar's and the
// reminders' frequent asks cost no reading of rules.
class RepeatRules {
public:
    // The rules as the file holds them now. A file without the table has none. Throws
    // StorageError, saying why, when the rules cannot be read.
    static std::shared_ptr<const RepeatRules> Current();

    // What was found wrong in the rule rows (an entry gone, a rule that cannot be read, which is
    // then ignored) and not yet told since the program started, as lines for the person; each
    // is told once. Empty when there is nothing new.
    static std::string TakeProblems();

    // Every entry with a row whose entry exists, in id order; an entry whose rule could not be
    // read is there as one that does not repeat.
    const std::vector<RepeatingEntry>& Entries() const { return m_entries; }
    const RepeatingEntry* Find(int64_t id) const;
    // Whether the entry's occurrences come from its rule rather than its own time alone.
    bool Repeats(int64_t id) const;
    // The entry's rule in words, "" when it does not repeat; put in words the first time it is
    // asked for and kept, as most asks never show them.
    std::string Words(const RepeatingEntry& entry) const;
    // The largest advance any entry has, in minutes.
    int MaxAdvance() const { return m_maxAdvance; }

private:
    static std::shared_ptr<const RepeatRules> Read(sqlite3* db);

    std::vector<RepeatingEntry> m_entries;
    std::vector<std::string> m_problems;
    mutable std::mutex m_wordsLock;
    mutable std::unordered_map<int64_t, std::string> m_words;
    int m_maxAdvance = 0;
};

}  // namespace tavelo
