/*
 * Turns the reminders due together into one announcement. A single reminder gets a headline with
 * its time, plus how far ahead it is when announced early, and its text unchanged. Several get a
 * count, marked late if any fell due before now, and a body listing the first kListed. The day
 * field comes from the first reminder's leading ten characters.
 */
#include "app/reminders/ReminderNotice.h"

#include <algorithm>

namespace tavelo {
namespace {

constexpr size_t kListed = 5;

// How long until an occurrence announced ahead of it, in words: "1 小时 30 分钟".
std::string Ahead(int64_t minutes) {
    std::string words;
    const auto part = [&words](int64_t n, const char* unit) {
        if (n > 0) {
            words += (words.empty() ? "" : " ") + std::to_string(n) + " " + unit;
        }
    };
    // Worked example: 90 minutes gives 0 days, 1 hour and 30 minutes, so "1 小时 30 分钟". Zero parts
    // are skipped, so 1440 gives only "1 天".
    part(minutes / 1440, "天");
    part(minutes % 1440 / 60, "小时");
    part(minutes % 60, "分钟");
    return words;
}

}  // namespace

ReminderNotice MakeReminderNotice(const std::vector<ReminderEntry>& due, int64_t now) {
    ReminderNotice notice;
    // Empty input leaves summary, body and day all empty.
    if (due.empty()) {
        return notice;
    }
    notice.day = due.front().time.substr(0, 10);
    if (due.size() == 1) {
        notice.summary = "提醒 " + due.front().time;
        // Announced ahead of its time, it says how far ahead.
        const std::optional<int64_t> at = MinuteOf(due.front().time);
        // Only strictly ahead: announced at or after its time, or with an unreadable time, the
        // headline carries no distance.
        if (at && *at > now) {
            notice.summary += "（" + Ahead(*at - now) + "后）";
        }
        notice.body = due.front().text;
        return notice;
    }
    const bool late = std::any_of(due.begin(), due.end(), [now](const ReminderEntry& e) {
        return e.due < now;
    });
    notice.summary = std::to_string(due.size()) + (late ? " 条提醒已过时" : " 条提醒");
    for (size_t i = 0; i < due.size() && i < kListed; ++i) {
        if (i > 0) {
            notice.body += '\n';
        }
        notice.body += due[i].time + "  " + due[i].text;
    }
    // Seven due with five listed adds the line "……另有 2 条".
    if (due.size() > kListed) {
        notice.body += "\n……另有 " + std::to_string(due.size() - kListed) + " 条";
    }
    return notice;
}

}  // namespace tavelo
