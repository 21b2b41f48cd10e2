#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// A reminder as stored: its id, its local wall-clock time "YYYY-MM-DD HH:MM" and its text.
struct ReminderEntry {
    int64_t id = 0;
    std::string time;
    std::string text;

    bool operator==(const ReminderEntry&) const = default;
};

// Minutes since 1970-01-01 00:00 of a local wall-clock time "YYYY-MM-DD HH:MM"; nothing for a
// text of any other form or an impossible date, which never falls due.
std::optional<int64_t> MinuteOf(std::string_view time);

// The "YYYY-MM-DD HH:MM" text of a minute count.
std::string MinuteText(int64_t minute);

// Decides which reminders to announce and when to look again, against the wall clock only: every
// reminder is announced once when its minute lies after the remembered mark and not after now, so
// a suspend or a clock jump forward announces what it skipped and a jump back repeats nothing.
class CReminderSchedule {
public:
    // mark: the last minute already announced, as remembered; nothing on a first run.
    explicit CReminderSchedule(std::optional<int64_t> mark) : m_mark(mark) {}

    // At start, on a timer and on wake-up: the reminders now due, oldest first. On a first run
    // nothing is due, as no one can say what was already announced.
    std::vector<ReminderEntry> Check(const std::vector<ReminderEntry>& entries, int64_t now);

    // After the user changed entries: as Check, except that a reminder added or moved to a time
    // already past is not announced; only those that were waiting unchanged before are.
    std::vector<ReminderEntry> Changed(const std::vector<ReminderEntry>& entries, int64_t now);

    // The first minute after the mark at which a reminder falls due.
    std::optional<int64_t> NextDue(const std::vector<ReminderEntry>& entries) const;

    // Seconds from now (a minute and the seconds into it) to the start of a due minute.
    static int64_t SecondsUntil(int64_t due, int64_t nowMinute, int nowSecond);

    std::optional<int64_t> Mark() const { return m_mark; }

private:
    std::vector<ReminderEntry> Due(const std::vector<ReminderEntry>& entries, int64_t now,
                                   const std::vector<ReminderEntry>* waiting);

    std::optional<int64_t> m_mark;
    // The entries as last seen, to tell reminders just written from those that were waiting.
    std::vector<ReminderEntry> m_seen;
};

}  // namespace tavelo
