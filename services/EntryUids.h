#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace tavelo {

// The iCalendar UID of each entry, the same in every export: the UID it came in with from another
// program's file (table shzlUid), or else one made from its id and a random word kept once per
// database file, "<id>-<word>@tavelo", so exporting writes nothing per entry.
class EntryUids {
public:
    // Reads the file's word (making and keeping it when the file has none and `makeWord` is set)
    // and the imported UIDs. Throws StorageError, saying why, when they cannot be read or kept.
    EntryUids(sqlite3* db, bool makeWord);

    std::string Of(int64_t id) const;

    // The entry a UID names in this file: one imported with it, or one of this file's own; the
    // entry may since have been deleted.
    std::optional<int64_t> Find(const std::string& uid) const;

    // Keeps the UID an entry came in with, in a file that has the table (EnsureEntryUidTable).
    // Throws StorageError.
    static void Remember(sqlite3* db, int64_t id, const std::string& uid);
    // Forgets the UID of a deleted entry. Throws StorageError.
    static void Forget(sqlite3* db, int64_t id);

private:
    std::string m_word;
    std::unordered_map<int64_t, std::string> m_imported;
    std::unordered_map<std::string, int64_t> m_byUid;
};

}  // namespace tavelo
