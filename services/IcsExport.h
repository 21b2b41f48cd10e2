#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/LunarCalendar.h"
#include "services/EntryFields.h"
#include "services/Progress.h"

namespace tavelo {

// Writes the entries of the database file in the working directory as an iCalendar file
// (RFC 5545), one component at a time, under a staged name that takes the target's only when
// whole: reminders as VEVENTs with a display alarm, notes as VJOURNALs (or all-day VEVENTs),
// ledger entries as VJOURNALs with CATEGORIES:记账 and their amount in X-TAVELO-AMOUNT. Times
// are floating local wall-clock times, the very times the entries keep.
class IcsExport {
public:
    struct Options {
        // Only entries dated within these days (a repeating one when any occurrence is).
        std::optional<CivilDate> from;
        std::optional<CivilDate> to;
        // Lunar repeats as their plain dates (RDATE) up to the end of the year this many years
        // after `today`, for programs that cannot follow RSCALE=CHINESE; unset keeps the rule.
        std::optional<int> lunarDateYears;
        bool notesAsEvents = false;
        CivilDate today;
    };

    struct Result {
        std::uint64_t reminders = 0;
        std::uint64_t notes = 0;
        std::uint64_t ledger = 0;
        // Entries whose stored time is not a date and time, left out.
        std::uint64_t skipped = 0;
    };

    // iCalendar text has no way to write a carriage return, so the places of a text's CRs go
    // beside it in X-TAVELO-CR ("3 17", their byte offsets); empty when it has none.
    static std::string CarriageReturns(std::string_view text);
    // The text with its CRs put back at those offsets; unchanged when they do not fit it.
    static std::string WithCarriageReturns(std::string_view text, std::string_view offsets);

    // A lunar repeat written as plain dates keeps its exact rule here, for this program's import.
    static constexpr const char* kExactRule = "X-TAVELO-RRULE";

    // One entry as a whole calendar object, a VCALENDAR holding its one component, as a
    // calendar server keeps it: a rule stays a rule, but a lunar one goes as its dates up to the
    // end of the year `lunarDateYears` after `today` (with the rule in X-TAVELO-RRULE), as
    // servers refuse what they cannot follow. Empty for an entry of no known kind or time, or a
    // lunar repeat with no date left.
    static std::string ObjectText(const ExchangedEntry& entry, const CivilDate& today, int lunarDateYears = 10);

    // Throws StagedFile::Error (the target cannot be written), StorageError (the entries
    // cannot be read) or WorkCancelled; the target is then as it was.
    static Result Write(const std::filesystem::path& target, const Options& options,
                        IProgress& progress);
};

}  // namespace tavelo
