#include "app/reminders/ReminderNotice.h"

#include <algorithm>

namespace tavelo {
namespace {

constexpr size_t kListed = 5;

}  // namespace

ReminderNotice MakeReminderNotice(const std::vector<ReminderEntry>& due, int64_t now) {
    ReminderNotice notice;
    if (due.empty()) {
        return notice;
    }
    notice.day = due.front().time.substr(0, 10);
    if (due.size() == 1) {
        notice.summary = "提醒 " + due.front().time;
        notice.body = due.front().text;
        return notice;
    }
    const bool late = std::any_of(due.begin(), due.end(), [now](const ReminderEntry& e) {
        return MinuteOf(e.time).value_or(now) < now;
    });
    notice.summary = std::to_string(due.size()) + (late ? " 条提醒已过时" : " 条提醒");
    for (size_t i = 0; i < due.size() && i < kListed; ++i) {
        if (i > 0) {
            notice.body += '\n';
        }
        notice.body += due[i].time + "  " + due[i].text;
    }
    if (due.size() > kListed) {
        notice.body += "\n……另有 " + std::to_string(due.size() - kListed) + " 条";
    }
    return notice;
}

}  // namespace tavelo
