#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Database.h"

struct sqlite3;

namespace tavelo {

// What a search looks for: the text folded as the index folds it, and, when the text is a
// number, an amount in whole units and hundred-millionths (both with the number's sign).
struct SearchQuery {
    std::string text;  // as typed, valid UTF-8, its ends trimmed
    std::string folded;
    struct Amount {
        int64_t whole = 0;
        int64_t fraction = 0;
        bool sign = false;  // written with a sign: "-35.5" finds only spending of 35.5

        // Whether a ledger amount is this one: of either sign when typed without one.
        bool Matches(int64_t itemWhole, int64_t itemFraction) const;
    };
    std::optional<Amount> amount;

    // The query as typed (UTF-8, ends trimmed); nothing when it holds nothing to look for.
    static std::optional<SearchQuery> Of(std::string_view typed);
};

// Folds Latin, Greek and Cyrillic capitals (and full-width Latin) to small letters, one
// character for one, so offsets counted in the folded text hold for the text itself; NUL, which
// separates the texts of the index, becomes U+FFFD. The text must be valid UTF-8.
std::string FoldForSearch(std::string_view utf8);

// The character spans [start, end) where `folded` (from FoldForSearch) occurs in `text`, counted
// in Unicode characters, without overlaps, left to right.
std::vector<std::pair<int64_t, int64_t>> MatchSpans(std::string_view text,
                                                    std::string_view folded);

// Every entry's text in UTF-8, folded, in one block ordered newest first, with its time, kind
// and exact amount, read from the database file in the working directory and kept in memory
// until that file changes. A change by anyone (this program, the terminal commands, the sqlite3
// shell) is seen from the file's data version, and only the rows whose stored bytes changed are
// converted again, so the first search after a write costs a read of the rows, not a rebuild.
class SearchIndex {
public:
    struct Item {
        int64_t id = 0;
        uint32_t textAt = 0;     // into the block
        uint32_t textBytes = 0;
        int64_t whole = 0;       // the amount in whole units and hundred-millionths
        int64_t fraction = 0;
        uint64_t stamp = 0;      // a hash of the stored text, to tell it changed
        char kind = 0;           // 's', 'j', 't' or '?'
        bool countable = false;  // a ledger entry with a finite amount
    };

    // The entries matching a query, as positions in Items(), newest first.
    std::vector<uint32_t> Find(const SearchQuery& query) const;
    const std::vector<Item>& Items() const { return m_items; }

    // The index of the file as it is now; an empty one when there is no file or no table.
    // Throws StorageError, saying why, when the entries cannot be read.
    static std::shared_ptr<const SearchIndex> Current();

    // Builds an index from a connection, reusing the converted texts of `before` for rows whose
    // stored bytes are unchanged.
    static std::shared_ptr<const SearchIndex> Read(sqlite3* db, const SearchIndex* before);

    // Builds an index of only the entries that may match `query`, for a single search (the
    // terminal's): the file's own engine passes over every row once and only its candidates
    // are converted; Find on it gives what Find on the whole index gives.
    static std::shared_ptr<const SearchIndex> ReadFor(sqlite3* db, const SearchQuery& query);

private:
    static std::shared_ptr<const SearchIndex> Read(sqlite3* db, const SearchIndex* before,
                                                   const std::string& where,
                                                   const SqlValues& values);

    std::vector<Item> m_items;
    std::string m_block;  // texts separated by NUL
};

}  // namespace tavelo
