#include "services/EntryUids.h"

#include <charconv>
#include <random>

#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"

namespace tavelo {
namespace {

constexpr const char* kWordName = "uidWord";
constexpr const char* kSuffix = "@tavelo";

bool HasUidTable(sqlite3* db) {
    bool found = false;
    if (!ReadRows(db, "select 1 from sqlite_master where type='table' and name='shzlUid'",
                  [&](const RowView&) { found = true; })) {
        StorageError::Raise(db);
    }
    return found;
}

std::string ReadWord(sqlite3* db) {
    std::string word;
    // A file without the parameter table has no word yet.
    ReadRows(db, "select parameter1 from parameter where name=?", {std::string(kWordName)},
             [&](const RowView& row) { word = row.Text(0); });
    return word;
}

std::string NewWord() {
    std::random_device random;
    std::string word;
    constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        word += kDigits[random() % 16];
    }
    return word;
}

}  // namespace

EntryUids::EntryUids(sqlite3* db, bool makeWord) {
    m_word = ReadWord(db);
    if (m_word.empty() && makeWord) {
        // Kept before it is used, so every later export gives the same UIDs; a second program
        // making one at the same moment keeps its own only if it came first.
        if (!ExecuteSql(db, "insert or ignore into parameter (name,parameter1,parameter2) values (?,?,'')",
                        {std::string(kWordName), NewWord()})) {
            StorageError::Raise(db);
        }
        m_word = ReadWord(db);
    }
    if (HasUidTable(db) &&
        !ReadRows(db, "select id,uid from shzlUid", [&](const RowView& row) {
            const std::string uid(row.Text(1));
            m_imported.emplace(row.Integer(0), uid);
            m_byUid.emplace(uid, row.Integer(0));
        })) {
        StorageError::Raise(db);
    }
}

std::string EntryUids::Of(int64_t id) const {
    const auto found = m_imported.find(id);
    if (found != m_imported.end()) {
        return found->second;
    }
    return std::to_string(id) + "-" + m_word + kSuffix;
}

std::optional<int64_t> EntryUids::Find(const std::string& uid) const {
    const auto found = m_byUid.find(uid);
    if (found != m_byUid.end()) {
        return found->second;
    }
    const std::string tail = "-" + m_word + kSuffix;
    if (m_word.empty() || uid.size() <= tail.size() || !uid.ends_with(tail)) {
        return std::nullopt;
    }
    int64_t id = 0;
    const char* end = uid.data() + uid.size() - tail.size();
    const auto [at, ec] = std::from_chars(uid.data(), end, id);
    if (ec != std::errc() || at != end || id <= 0) {
        return std::nullopt;
    }
    return id;
}

void EntryUids::Remember(sqlite3* db, int64_t id, const std::string& uid) {
    // The replace also drops a row of another entry that held the UID (one since deleted).
    if (!ExecuteSql(db, "insert or replace into shzlUid (id,uid) values (?,?)", {id, uid})) {
        StorageError::Raise(db);
    }
}

void EntryUids::Forget(sqlite3* db, int64_t id) {
    if (HasUidTable(db) && !ExecuteSql(db, "delete from shzlUid where id=?", {id})) {
        StorageError::Raise(db);
    }
}

}  // namespace tavelo
