/*
 * Parses and prints local wall-clock minutes and runs the schedule that picks reminders to
 * announce. Check and Changed both go through Due, which first corrects the mark and then reads
 * the span after it from the source, skipping what shown lists. ComeBack then adds snoozed
 * reminders whose time has come. Due finally advances the mark, trims shown and stores the next
 * due minute and the latest look. Mark, shown and snoozed carry over a restart through the
 * constructor and the getters.
 */
#include "app/reminders/ReminderSchedule.h"

#include "calendar/CivilDate.h"

#include <algorithm>
#include <cstdio>

namespace tavelo {
namespace {

// Reads exactly `digits` decimal digits starting at `at`; the caller checks the length first, so
// the indexes stay within the text. Any non-digit fails.
bool ReadNumber(std::string_view text, size_t at, size_t digits, int& out) {
    out = 0;
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<int64_t> MinuteOf(std::string_view time) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    // Layout comes before digits: exactly 16 characters with separators at 4, 7, 10 and 13, so
    // "2012-5-3 08:30" fails.
    if (time.size() != 16 || time[4] != '-' || time[7] != '-' || time[10] != ' ' ||
        time[13] != ':' || !ReadNumber(time, 0, 4, y) || !ReadNumber(time, 5, 2, mo) ||
        !ReadNumber(time, 8, 2, d) || !ReadNumber(time, 11, 2, h) ||
        !ReadNumber(time, 14, 2, mi)) {
        return std::nullopt;
    }
    // Rejects 2023-02-29 and hour 24. Values are never negative, since only digits are read.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59) {
        return std::nullopt;
    }
    // Example: "1970-01-02 00:01" is day 1, so 1 times 1440 plus 1 gives 1441.
    return DayNumberOf(CivilDate{y, mo, d}) * 1440 + h * 60 + mi;
}

std::string MinuteText(int64_t minute) {
    // Floor division puts negative minutes in the previous day: -1 gives day -1 and inDay 1439,
    // which prints as 1969-12-31 23:59.
    const int64_t days = (minute >= 0 ? minute : minute - 1439) / 1440;
    const int64_t inDay = minute - days * 1440;
    // Civil date from a day count.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // Months count from March, so mp 10 and 11 are January and February of the next civil year;
    // hence the year plus one.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld",
                  static_cast<long long>(y), static_cast<long long>(m),
                  static_cast<long long>(d), static_cast<long long>(inDay / 60),
                  static_cast<long long>(inDay % 60));
    return text;
}

std::optional<int64_t> ReminderSchedule::From(int64_t now) const {
    // Example: with now 10:00, a mark of 10:06 yields 10:00, while a mark of 10:05 is kept.
    if (m_mark && *m_mark > now + kClockSlackMinutes) {
        return now;
    }
    return m_mark;
}

bool ReminderSchedule::WasShown(int64_t id, int64_t minute) const {
    return std::find(m_shown.begin(), m_shown.end(), ShownReminder{id, minute}) != m_shown.end();
}

void ReminderSchedule::ComeBack(const IReminderSource& source, int64_t now,
                                std::vector<ReminderEntry>& due) {
    for (SnoozedReminder& s : m_snoozed) {
        // Caps each wait at kSnoozeMinutes from now and stores the cap, so one put off under a
        // fast clock comes at most that long after this look.
        s.at = std::min(s.at, now + kSnoozeMinutes);
        if (s.at > now) {
            continue;
        }
        // Read again, so it comes with its text as it is now, and not at all once it was moved
        // or deleted since.
        for (const ReminderEntry& e : source.DueBetween(s.due - 1, s.due)) {
            // Matches on id and time: a moved occurrence has another time and a deleted one is
            // absent, so neither comes back.
            if (e.id == s.id && e.time == s.time) {
                due.push_back(e);
                break;
            }
        }
    }
    // Every snooze whose time has come is dropped, whether it was found again or not.
    std::erase_if(m_snoozed, [now](const SnoozedReminder& s) { return s.at <= now; });
}

std::vector<ReminderEntry> ReminderSchedule::Due(const IReminderSource& source, int64_t now,
                                                 bool changed) {
    std::vector<ReminderEntry> due;
    // Corrected before reading: a mark left by a fast clock becomes now, and the span read is then
    // empty.
    m_mark = From(now);
    if (m_mark && *m_mark < now) {
        for (ReminderEntry& e : source.DueBetween(*m_mark, now)) {
            // Keeps due minutes after the mark and up to now, minus those already announced under
            // a fast clock.
            if (e.due <= *m_mark || e.due > now || WasShown(e.id, e.due)) {
                continue;
            }
            // After a write, only what the timer was aimed at or late for was waiting.
            if (changed && (!m_next || e.due < *m_next)) {
                continue;
            }
            // Remembered by id and due minute, so a clock later set back within kRecallMinutes
            // does not repeat it.
            m_shown.push_back({e.id, e.due});
            due.push_back(std::move(e));
        }
    }
    ComeBack(source, now, due);
    // Merges snoozed reminders with fresh ones by due minute; equal minutes keep their order.
    std::stable_sort(due.begin(), due.end(),
                     [](const ReminderEntry& a, const ReminderEntry& b) { return a.due < b.due; });
    // Within the slack the mark never goes back, so a clock set back a little announces nothing
    // a second time.
    m_mark = std::max(m_mark.value_or(now), now);
    const int64_t forgotten = *m_mark - kRecallMinutes;
    // Forgets entries at or before mark minus kRecallMinutes, so shown covers only that window.
    std::erase_if(m_shown, [&](const ShownReminder& s) { return s.minute <= forgotten; });
    // Computed after the mark and shown are updated; the next Changed compares against it.
    m_next = NextDue(source);
    m_lookBy = now + kLongestWaitMinutes;
    return due;
}

std::vector<ReminderEntry> ReminderSchedule::Check(const IReminderSource& source, int64_t now) {
    return Due(source, now, false);
}

std::vector<ReminderEntry> ReminderSchedule::Changed(const IReminderSource& source, int64_t now) {
    return Due(source, now, true);
}

void ReminderSchedule::Snooze(const std::vector<ReminderEntry>& reminders, int64_t at) {
    for (const ReminderEntry& e : reminders) {
        // Drops an earlier snooze of the same occurrence, so its latest `at` wins.
        std::erase_if(m_snoozed, [&](const SnoozedReminder& s) {
            return s.id == e.id && s.time == e.time;
        });
        m_snoozed.push_back({e.id, e.time, e.due, at});
    }
}

std::optional<int64_t> ReminderSchedule::NextDue(const IReminderSource& source) const {
    std::optional<int64_t> next;
    for (const SnoozedReminder& s : m_snoozed) {
        // Earliest comeback minute among snoozed reminders.
        next = std::min(next.value_or(s.at), s.at);
    }
    if (!m_mark) {
        return next;
    }
    // A minute whose reminders were all shown early, under a clock that ran fast, is passed over;
    // there are no more such minutes than reminders remembered.
    std::optional<int64_t> minute = source.NextDueAfter(*m_mark);
    // Skips minutes whose entries were all shown already. Each skipped minute holds at least one
    // distinct shown entry, so the loop runs no more times than shown has entries.
    for (size_t passed = 0; minute && passed < m_shown.size(); ++passed) {
        const std::vector<ReminderEntry> at = source.DueBetween(*minute - 1, *minute);
        if (std::any_of(at.begin(), at.end(),
                        [this](const ReminderEntry& e) { return !WasShown(e.id, e.due); })) {
            break;
        }
        minute = source.NextDueAfter(*minute);
    }
    if (minute) {
        // Whichever is first: that minute or the earliest snoozed comeback.
        next = std::min(next.value_or(*minute), *minute);
    }
    return next;
}

int64_t ReminderSchedule::SecondsUntil(int64_t due, int64_t nowMinute, int nowSecond) {
    // Example: due 09:15, with now at 09:13 and 20 seconds, gives 120 minus 20, which is 100. A
    // due minute already past gives 0.
    return std::max<int64_t>(0, (due - nowMinute) * 60 - nowSecond);
}

}  // namespace tavelo
