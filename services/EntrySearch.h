#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

// One page of what a search over notes, ledger entries and reminders found, newest first; a
// repeating entry is listed once, at its own (first) date, with its rule. Texts are UTF-8.
struct SearchResult {
    struct Row {
        int64_t id = 0;
        std::string date;     // "YYYY-MM-DD"
        std::string time;     // the time of day as stored ("HH:MM" or "HH:MM:SS"; "" when none)
        std::string weekday;  // "周四"; "" when the date is not one
        std::string lunar;    // "八月二十"; "" outside the lunar table
        std::string type;     // "sb", "jz", "tx" or what another program stored
        std::string amount;   // a ledger entry's exact amount ("-35.5"); "" for the others
        std::string text;     // whole up to kShownCharacters, then cut with "…"
        std::vector<std::pair<int64_t, int64_t>> spans;  // [start, end) in characters of text
        bool amountMatch = false;  // found by its amount
        std::string rule;          // canonical RRULE text; "" when it does not repeat
        std::string ruleWords;     // the rule in words
    };
    std::string query;  // as searched: trimmed
    int64_t total = 0;  // entries found in all
    int64_t page = 1;
    int64_t pages = 0;
    int64_t perPage = 0;
    // The ledger of every entry found, exact: income, spending (at most 0) and balance.
    std::string income = "0";
    std::string spending = "0";
    std::string balance = "0";
    std::vector<Row> rows;
};

class EntrySearch {
public:
    // How much of a text a row carries: more than the list shows.
    static constexpr size_t kShownCharacters = 1000;
    // Rows per page when the page asks for none or too many.
    static constexpr int64_t kDefaultPerPage = 20;
    static constexpr int64_t kMostPerPage = 500;

    // Page `page` (from 1; one past the end gives the last) of `perPage` rows of what `query`
    // finds in the database file of the working directory; perPage 0 gives every row at once.
    // Latin letters match either case, Chinese by characters, every other character as itself
    // (% _ ' \ " and markup are plain text); a number also finds ledger entries of that amount
    // ("-35.5" spending of 35.5, "35.5" either). A query of only blanks finds nothing. Throws
    // StorageError, saying why, when the entries cannot be read.
    // `once` reads only the candidates of this query rather than the kept index of every
    // text: faster for a process that searches once (the terminal's), slower for a second
    // search.
    static SearchResult Find(std::string_view query, int64_t page, int64_t perPage,
                             bool once = false);

    // The result as the page reads it: one JSON object.
    static std::string Json(const SearchResult& result);

    // A request's texts: the page number and rows per page as the page sends them; bad or
    // missing numbers give the first page of kDefaultPerPage rows.
    static std::string PageJson(const std::string& query, const std::string& page,
                                const std::string& perPage);
};

}  // namespace tavelo
