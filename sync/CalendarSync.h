#pragma once

#include <cstdint>
#include <string>

#include "services/EntryFields.h"
#include "sync/CalDavClient.h"

namespace tavelo {

// One two-way sync of the database file in the working directory with one calendar on a
// CalDAV server. What both sides last agreed on is kept per item (table shzlSync) and changes
// with the entries in the same transaction, so a sync cut short anywhere loses nothing and the
// next one finishes the work. A conflict keeps both versions: the server's stays, ours becomes
// a new entry marked "(冲突副本)".
class CalendarSync {
public:
    struct Report {
        std::uint64_t sent = 0;        // entries written to the server
        std::uint64_t received = 0;    // entries written here from the server
        std::uint64_t removedThere = 0;
        std::uint64_t removedHere = 0;
        std::uint64_t conflicts = 0;   // conflict copies made
    };

    // `journals`: whether the calendar takes VJOURNALs, without which ledger entries stay here.
    // Throws SyncError and StorageError; what was done before stays done.
    static Report Run(CalDavClient& client, const std::string& calendar, bool journals);

    // Stands for an entry's content: equal for equal entries, on either side.
    static std::string HashOf(const ExchangedEntry& entry);

    static constexpr const char* kConflictMark = "(冲突副本) ";
};

}  // namespace tavelo
