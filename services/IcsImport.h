#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/CivilDate.h"
#include "services/EntryFields.h"
#include "services/EntryUids.h"
#include "services/Progress.h"

namespace tavelo {

// Reads an iCalendar file written by any program into entries, in two steps: Plan reads the file
// one component at a time and says what it would do, Apply writes that in one transaction, all
// or nothing. Events with an alarm and to-dos with a due time become reminders, other events
// and journals notes, journals carrying X-TAVELO-AMOUNT ledger entries; times in any zone become
// local wall-clock times. A component whose UID is already known updates that entry, and only
// when it changed, so importing a file again adds nothing.
class IcsImport {
public:
    struct Options {
        // Repeats the entries cannot keep as rules become plain entries up to the end of the
        // year this many years after `today`.
        int expandYears = 10;
        CivilDate today;
    };

    // One entry to add or update (id 0 to add one).
    using Item = ExchangedEntry;

    struct Count {
        std::uint64_t added = 0;
        std::uint64_t updated = 0;
        std::uint64_t unchanged = 0;
    };

    struct Plan {
        std::vector<Item> items;
        Count reminders;
        Count notes;
        Count ledger;
        // Components left out, by reason; things done differently than asked, by what.
        std::map<std::string, std::uint64_t> skipped;
        std::map<std::string, std::uint64_t> notices;

        std::uint64_t Skipped() const;
        // The summary the person confirms, in lines.
        std::string Summary() const;
        // The same counts as one JSON object.
        std::string Json() const;
    };

    // Why a file cannot be imported at all; nothing is then written.
    class Refused : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Throws Refused, StorageError (the entries cannot be read) or WorkCancelled.
    static Plan Read(const std::filesystem::path& file, const Options& options, IProgress& progress);

    // Throws StorageError or WorkCancelled; nothing is written then.
    static void Apply(const Plan& plan, IProgress& progress);

    // Writes one entry in a file that has the repeat and UID tables, inside the caller's
    // transaction: the entry `item.id` (added when 0 or gone), its repeat and its UID (an
    // empty one leaves the entry its own). Gives its
    // id. Throws StorageError.
    static int64_t Store(sqlite3* db, const EntryUids& uids, const Item& item);

    // The entry one calendar object (a VCALENDAR holding one item, as a calendar server keeps
    // it) stands for; nothing when it is no single entry of ours (a repeat kept only as plain
    // dates, a changed occurrence, a part left out). Reads no file and no database.
    static std::optional<Item> ReadObject(std::string_view text, const Options& options);
};

}  // namespace tavelo
