#include "app/reminders/ReminderSchedule.h"

#include <algorithm>
#include <cstdio>

namespace tavelo {
namespace {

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

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<int64_t> MinuteOf(std::string_view time) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (time.size() != 16 || time[4] != '-' || time[7] != '-' || time[10] != ' ' ||
        time[13] != ':' || !ReadNumber(time, 0, 4, y) || !ReadNumber(time, 5, 2, mo) ||
        !ReadNumber(time, 8, 2, d) || !ReadNumber(time, 11, 2, h) ||
        !ReadNumber(time, 14, 2, mi)) {
        return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59) {
        return std::nullopt;
    }
    return DaysFromCivil(y, mo, d) * 1440 + h * 60 + mi;
}

std::string MinuteText(int64_t minute) {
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
    if (m_mark && *m_mark > now + kClockSlackMinutes) {
        return now;
    }
    return m_mark;
}

bool ReminderSchedule::WasShown(const ReminderEntry& e, int64_t minute) const {
    return std::find(m_shown.begin(), m_shown.end(), ShownReminder{e.id, minute}) != m_shown.end();
}

std::vector<ReminderEntry> ReminderSchedule::Due(const std::vector<ReminderEntry>& entries,
                                                 int64_t now,
                                                 const std::vector<ReminderEntry>* waiting) {
    std::vector<std::pair<int64_t, const ReminderEntry*>> due;
    m_mark = From(now);
    if (m_mark) {
        for (const ReminderEntry& e : entries) {
            const std::optional<int64_t> at = MinuteOf(e.time);
            if (!at || *at <= *m_mark || *at > now || WasShown(e, *at)) {
                continue;
            }
            const bool wasWaiting =
                waiting == nullptr ||
                std::any_of(waiting->begin(), waiting->end(), [&](const ReminderEntry& w) {
                    return w.id == e.id && w.time == e.time;
                });
            if (wasWaiting) {
                due.emplace_back(*at, &e);
            }
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ReminderEntry> result;
    for (const auto& [at, e] : due) {
        result.push_back(*e);
        m_shown.push_back({e->id, at});
    }
    // Within the slack the mark never goes back, so a clock set back a little announces nothing
    // a second time.
    m_mark = std::max(m_mark.value_or(now), now);
    const int64_t forgotten = *m_mark - kRecallMinutes;
    std::erase_if(m_shown, [&](const ShownReminder& s) { return s.minute <= forgotten; });
    m_seen = entries;
    return result;
}

std::vector<ReminderEntry> ReminderSchedule::Check(const std::vector<ReminderEntry>& entries,
                                                   int64_t now) {
    return Due(entries, now, nullptr);
}

std::vector<ReminderEntry> ReminderSchedule::Changed(const std::vector<ReminderEntry>& entries,
                                                     int64_t now) {
    const std::vector<ReminderEntry> waiting = m_seen;
    return Due(entries, now, &waiting);
}

std::optional<int64_t> ReminderSchedule::NextDue(const std::vector<ReminderEntry>& entries) const {
    std::optional<int64_t> next;
    for (const ReminderEntry& e : entries) {
        const std::optional<int64_t> at = MinuteOf(e.time);
        if (at && (!m_mark || *at > *m_mark) && !WasShown(e, *at) && (!next || *at < *next)) {
            next = at;
        }
    }
    return next;
}

int64_t ReminderSchedule::SecondsUntil(int64_t due, int64_t nowMinute, int nowSecond) {
    return std::max<int64_t>(0, (due - nowMinute) * 60 - nowSecond);
}

}  // namespace tavelo
