#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/reminders/ReminderSchedule.h"

namespace tavelo {

// What one announcement says: a headline, the texts as stored, and the day it leads to.
struct ReminderNotice {
    std::string summary;
    std::string body;
    // "YYYY-MM-DD" of the first reminder, the day whose list a click opens.
    std::string day;

    bool operator==(const ReminderNotice&) const = default;
};

// One announcement for the reminders due together (at least one): a single one shows its time and
// its text; several are counted and the first few listed, so a long absence gives one notice.
ReminderNotice MakeReminderNotice(const std::vector<ReminderEntry>& due, int64_t now);

}  // namespace tavelo
