#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

// A reminder as stored: its id, its local wall-clock time "YYYY-MM-DD HH:MM" and its text.
struct ReminderEntry {
    int64_t id = 0;
    std::string time;
    std::string text;

    bool operator==(const ReminderEntry&) const = default;
};

// A reminder that was announced, known by its id and its minute: moved to another time it is a
// reminder of its own again.
struct ShownReminder {
    int64_t id = 0;
    int64_t minute = 0;

    bool operator==(const ShownReminder&) const = default;
};

// Minutes since 1970-01-01 00:00 of a local wall-clock time "YYYY-MM-DD HH:MM"; nothing for a
// text of any other form or an impossible date, which never falls due.
std::optional<int64_t> MinuteOf(std::string_view time);

// The "YYYY-MM-DD HH:MM" text of a minute count.
std::string MinuteText(int64_t minute);

// Decides which reminders to announce and when to look again, against the wall clock only: every
// reminder is announced once when its minute lies after the remembered mark and not after now, so
// a suspend or a clock jump forward announces what it skipped and a jump back repeats nothing.
// A mark more than a few minutes ahead of now was left by a clock that ran fast: reminders count
// from now on then, and those already announced under that clock (remembered by id and minute)
// are not announced again, so one wrong clock silences no day and repeats nothing.
class ReminderSchedule {
public:
    // How far the mark may lie ahead of now before the clock counts as having been fast: small
    // corrections of a clock that keeps time repeat nothing.
    static constexpr int64_t kClockSlackMinutes = 5;
    // How long before the mark an announced reminder is remembered: a clock that ran fast by up
    // to this much repeats nothing once it is set right.
    static constexpr int64_t kRecallMinutes = 40 * 1440;

    // mark: the last minute already announced, as remembered; nothing on a first run. shown: the
    // reminders announced lately, as remembered.
    explicit ReminderSchedule(std::optional<int64_t> mark, std::vector<ShownReminder> shown = {})
        : m_mark(mark), m_shown(std::move(shown)) {}

    // The minute after which reminders may still fall due at `now`: the mark, or now when the
    // mark lies too far ahead (nothing without a mark, as on a first run).
    std::optional<int64_t> From(int64_t now) const;

    // At start, on a timer and on wake-up: the reminders now due, oldest first. On a first run
    // nothing is due, as no one can say what was already announced.
    std::vector<ReminderEntry> Check(const std::vector<ReminderEntry>& entries, int64_t now);

    // After the user changed entries: as Check, except that a reminder added or moved to a time
    // already past is not announced; only those that were waiting unchanged before are.
    std::vector<ReminderEntry> Changed(const std::vector<ReminderEntry>& entries, int64_t now);

    // The first minute after the mark at which a reminder not yet announced falls due.
    std::optional<int64_t> NextDue(const std::vector<ReminderEntry>& entries) const;

    // Seconds from now (a minute and the seconds into it) to the start of a due minute.
    static int64_t SecondsUntil(int64_t due, int64_t nowMinute, int nowSecond);

    std::optional<int64_t> Mark() const { return m_mark; }
    // The reminders announced within kRecallMinutes before the mark.
    const std::vector<ShownReminder>& Shown() const { return m_shown; }

private:
    std::vector<ReminderEntry> Due(const std::vector<ReminderEntry>& entries, int64_t now,
                                   const std::vector<ReminderEntry>* waiting);

    bool WasShown(const ReminderEntry& e, int64_t minute) const;

    std::optional<int64_t> m_mark;
    std::vector<ShownReminder> m_shown;
    // The entries as last seen, to tell reminders just written from those that were waiting.
    std::vector<ReminderEntry> m_seen;
};

}  // namespace tavelo
