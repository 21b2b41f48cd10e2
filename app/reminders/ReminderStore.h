#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/reminders/ReminderSchedule.h"

namespace tavelo {

// The reminders in the database and the remembered mark of what was last announced, kept in a
// parameter row of its own so it survives restarts and crashes; the row's second value keeps the
// reminders announced lately, so a clock that ran fast repeats none once set right.
class ReminderStore {
public:
    // The name of the parameter row holding the mark.
    static constexpr const char* kMarkName = "txmark";

    // The entries of kind "tx" after the given mark (every one without a mark), texts in UTF-8;
    // those at or before the mark were announced already and never fall due again.
    static std::vector<ReminderEntry> LoadReminders(std::optional<int64_t> after = std::nullopt);
    // The mark, or nothing when none was ever stored (or it cannot be read).
    static std::optional<int64_t> LoadMark();
    // The reminders announced lately, as stored with the mark; none when they cannot be read.
    static std::vector<ShownReminder> LoadShown();
    // Stores the mark and the reminders announced lately; false when it could not be written.
    static bool SaveMark(int64_t minute, const std::vector<ShownReminder>& shown = {});
};

}  // namespace tavelo
