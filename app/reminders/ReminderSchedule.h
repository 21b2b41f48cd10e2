#pragma once

#include <cstdint>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

// One reminder falling due: its entry's id, the local wall-clock time "YYYY-MM-DD HH:MM" of the
// occurrence it stands for (a repeating reminder has one per occurrence), its text, and the minute
// it is announced, which lies before the occurrence by the reminder's advance notice.
struct ReminderEntry {
    int64_t id = 0;
    std::string time;
    std::string text;
    int64_t due = 0;

    bool operator==(const ReminderEntry&) const = default;
};

// Where the schedule reads the reminders, a span of minutes at a time: a rule that never ends
// costs no more than a reminder that comes once.
class IReminderSource {
public:
    virtual ~IReminderSource() = default;
    // The reminders due after minute `after` and not after minute `until`, by due minute.
    virtual std::vector<ReminderEntry> DueBetween(int64_t after, int64_t until) const = 0;
    // The first minute after `after` at which any reminder falls due; nothing when none will.
    virtual std::optional<int64_t> NextDueAfter(int64_t after) const = 0;
};

// A reminder put off by the person: it comes again at minute `at`, as the occurrence `time` of
// entry `id` that fell due at minute `due`.
struct SnoozedReminder {
    int64_t id = 0;
    std::string time;
    int64_t due = 0;
    int64_t at = 0;

    bool operator==(const SnoozedReminder&) const = default;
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
// reminder is announced once when its due minute lies after the remembered mark and not after now,
// so a suspend or a clock jump forward announces what it skipped and a jump back repeats nothing.
// A mark more than a few minutes ahead of now was left by a clock that ran fast: reminders count
// from now on then, and those already announced under that clock (remembered by id and minute)
// are not announced again, so one wrong clock silences no day and repeats nothing. Reminders the
// person put off come again at their own minute, whatever the mark.
class ReminderSchedule {
public:
    // How far the mark may lie ahead of now before the clock counts as having been fast: small
    // corrections of a clock that keeps time repeat nothing.
    static constexpr int64_t kClockSlackMinutes = 5;
    // How long before the mark an announced reminder is remembered: a clock that ran fast by up
    // to this much repeats nothing once it is set right.
    static constexpr int64_t kRecallMinutes = 40 * 1440;
    // The longest wait before the schedule looks again: a manual clock or time-zone change moves
    // no timer, so none waits longer.
    static constexpr int64_t kLongestWaitMinutes = 5;
    // How long 稍后提醒 puts a reminder off; a put-off reminder further ahead than this was put
    // off under a clock that ran fast.
    static constexpr int64_t kSnoozeMinutes = 10;

    // mark: the last minute already announced, as remembered; nothing on a first run. shown: the
    // reminders announced lately; snoozed: those put off, as remembered.
    explicit ReminderSchedule(std::optional<int64_t> mark, std::vector<ShownReminder> shown = {},
                              std::vector<SnoozedReminder> snoozed = {})
        : m_mark(mark), m_shown(std::move(shown)), m_snoozed(std::move(snoozed)) {}

    // The minute after which reminders may still fall due at `now`: the mark, or now when the
    // mark lies too far ahead (nothing without a mark, as on a first run).
    std::optional<int64_t> From(int64_t now) const;

    // At start, on a timer and on wake-up: the reminders now due, oldest first, with those put
    // off whose time has come. On a first run nothing falls due, as no one can say what was
    // already announced.
    std::vector<ReminderEntry> Check(const IReminderSource& source, int64_t now);

    // After entries were written: as Check, except that a reminder added or moved to a time
    // already past is not announced; only those the timer was already owed are.
    std::vector<ReminderEntry> Changed(const IReminderSource& source, int64_t now);

    // Puts the reminders off until minute `at`; one put off again keeps only its latest time.
    void Snooze(const std::vector<ReminderEntry>& reminders, int64_t at);

    // The first minute after the mark at which a reminder not yet announced falls due, or at
    // which one put off comes again.
    std::optional<int64_t> NextDue(const IReminderSource& source) const;

    // The minute to look again at, as the last Check or Changed found it: the next due one, or
    // kLongestWaitMinutes after that look at most.
    int64_t NextCheck() const { return std::min(m_next.value_or(m_lookBy), m_lookBy); }

    // Seconds from now (a minute and the seconds into it) to the start of a due minute.
    static int64_t SecondsUntil(int64_t due, int64_t nowMinute, int nowSecond);

    std::optional<int64_t> Mark() const { return m_mark; }
    // The reminders announced within kRecallMinutes before the mark.
    const std::vector<ShownReminder>& Shown() const { return m_shown; }
    // The reminders put off, still to come again.
    const std::vector<SnoozedReminder>& Snoozed() const { return m_snoozed; }

private:
    std::vector<ReminderEntry> Due(const IReminderSource& source, int64_t now, bool changed);
    // The reminders put off whose time has come and which still stand as they were.
    void ComeBack(const IReminderSource& source, int64_t now, std::vector<ReminderEntry>& due);

    bool WasShown(int64_t id, int64_t minute) const;

    std::optional<int64_t> m_mark;
    std::vector<ShownReminder> m_shown;
    std::vector<SnoozedReminder> m_snoozed;
    // The next due minute as the last look found it: what falls due before it was not there
    // then, so it was written since.
    std::optional<int64_t> m_next;
    // The latest minute the next look may come at.
    int64_t m_lookBy = 0;
};

}  // namespace tavelo
