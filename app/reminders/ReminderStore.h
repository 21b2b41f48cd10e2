#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/reminders/ReminderSchedule.h"

namespace tavelo {

// The reminders in the database, one-off and repeating, read a span at a time, and what the
// schedule remembers across restarts and crashes: the mark of what was last announced in a
// parameter row of its own, whose second value keeps the reminders announced lately (so a clock
// that ran fast repeats none once set right), and the reminders put off in another row.
class ReminderStore : public IReminderSource {
public:
    // The names of the parameter rows holding the mark and the reminders put off.
    static constexpr const char* kMarkName = "txmark";
    static constexpr const char* kSnoozedName = "txsnooze";

    // Each occurrence of a reminder due in the span once, texts in UTF-8. Throws StorageError
    // when the entries cannot be read.
    std::vector<ReminderEntry> DueBetween(int64_t after, int64_t until) const override;
    std::optional<int64_t> NextDueAfter(int64_t after) const override;

    // The mark, or nothing when none was ever stored (or it cannot be read).
    static std::optional<int64_t> LoadMark();
    // The reminders announced lately, as stored with the mark; none when they cannot be read.
    static std::vector<ShownReminder> LoadShown();
    // The reminders put off; none when they cannot be read.
    static std::vector<SnoozedReminder> LoadSnoozed();
    // Stores the mark, the reminders announced lately and those put off, together; false when
    // they could not be written.
    static bool SaveMark(int64_t minute, const std::vector<ShownReminder>& shown = {},
                         const std::vector<SnoozedReminder>& snoozed = {});
};

}  // namespace tavelo
