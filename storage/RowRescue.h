#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tavelo {

// Reads what can still be read of a damaged database file, table by table in the order of their
// row ids, stepping past the ranges the engine reports as damaged, and copies it into a sound
// database. The damaged file is opened as an unchanging file: it is never locked or written.
class RowRescue {
public:
    struct Result {
        int64_t added = 0;  // rows the sound database did not have
        std::map<std::string, int64_t> addedTo;  // of these, by table
        int64_t kept = 0;   // rows it already had, unchanged under the same id
        int64_t lost = 0;   // rows read but refused by the sound database (NULL in a required cell)
        std::string failure;  // why nothing could be written, in the user's words; empty on success
    };

    // Copies into `into` every row of its tables that `from` still gives: a row whose id is free
    // keeps it (pages address entries by id), one whose id holds the same row is not copied
    // twice, and one whose id holds another row gets a new id. A table without an integer key
    // (the settings) takes the recovered row in place of the one with the same key, as the
    // damaged file holds the later state. All of it is one transaction.
    static Result Into(const std::string& from, sqlite3* into);

    struct Overlap {
        int64_t earlier = 0;  // rows `earlier` gives
        int64_t now = 0;      // rows the database holds
        int64_t same = 0;     // of these, held unchanged under the same id in `earlier`
    };

    // How far the rows of `table` in the database `now` are the ones the file `earlier` held.
    static Overlap Compare(const std::string& earlier, sqlite3* now, const std::string& table);

    // Hands each row of `table` that can be read to rowFn (row id in column 0, then `columns`),
    // skipping damaged ranges, until rowFn returns false. True when the table was read end to
    // end without damage.
    static bool ReadTable(sqlite3* db, const std::string& table,
                          const std::vector<std::string>& columns,
                          const std::function<bool(sqlite3_stmt* row)>& rowFn);
};

}  // namespace tavelo
