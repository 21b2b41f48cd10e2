/*
 * Copies what can still be read of a damaged SQLite file into an open sound database. OpenAsIs
 * opens the damaged file as an immutable, read-only URI. ReadTable walks one table in ascending
 * rowid with a statement that can restart at any rowid, and when a step reports damage it searches
 * for the next rowid from which reading works again. Into runs each user table of the sound
 * database through ReadTable inside one BEGIN IMMEDIATE transaction, looking each read row up
 * before inserting it. Compare counts the rows two files hold unchanged under the same rowid.
 */
#include "storage/RowRescue.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "storage/Database.h"
#include "storage/StorageError.h"

namespace tavelo {
namespace {

// unique_ptr never calls its deleter on null, so a failed prepare leaves nothing to finalize.
struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct ValueFreer {
    void operator()(sqlite3_value* value) const noexcept { sqlite3_value_free(value); }
};
using ValuePtr = std::unique_ptr<sqlite3_value, ValueFreer>;

// The result code is dropped: a failed prepare leaves raw null, which callers test through the
// Statement's bool.
Statement Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    return Statement(raw);
}

// An unchanging file is read without locks and without a journal, so nothing is ever written
// beside or into it.
DbConnection OpenAsIs(const std::string& file) {
    // '%' starts an escape, '?' the query and '#' the fragment in a URI, so they are
    // percent-encoded to keep the path whole; a?b.db becomes file:a%3Fb.db?immutable=1.
    std::string uri = "file:";
    for (const char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* raw = nullptr;
    // SQLITE_OPEN_URI makes the engine parse the string as a URI, which is what lets immutable=1
    // take effect.
    sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbConnection db(raw);
    if (db) {
        DistrustSchema(db.get());
    }
    // Lets the engine read a file shorter than its header says (cut off), up to where it ends.
    ExecuteSql(db.get(), "pragma writable_schema=on");
    return db;
}

// Doubling each '"' is how SQL writes one inside a quoted name: a"b becomes "a""b".
std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Damage the engine reports while reading a page; other failures (stopped, out of memory) end
// the reading instead of being stepped past.
bool IsDamage(int code) {
    // Extended result codes keep the primary code in the low byte, so masking counts
    // SQLITE_IOERR_READ as SQLITE_IOERR.
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_IOERR;
}

struct TableShape {
    std::vector<std::string> columns;
    // -1 when there is none.
    int integerKey = -1;  // the column that is the row id, if any
};

TableShape ShapeOf(sqlite3* db, const std::string& table) {
    TableShape shape;
    int keys = 0;
    // table_info gives one row per column: name in column 1, declared type in 2, and in 5 the
    // column's position in the primary key, 0 when it is not part of it.
    ReadRows(db, "pragma table_info(" + Quoted(table) + ")", [&](const RowView& row) {
        if (row.Integer(5) > 0) {
            ++keys;
            std::string type(row.Text(2));
            for (char& c : type) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            // Only a key declared exactly INTEGER (any case) aliases the rowid; INT or BIGINT do
            // not, so they leave integerKey at -1.
            if (type == "INTEGER") {
                shape.integerKey = static_cast<int>(shape.columns.size());
            }
        }
        shape.columns.emplace_back(row.Text(1));
    });
    // A key of two or more columns is no rowid alias even if one of them is INTEGER, so the index
    // found is dropped.
    if (keys != 1) {
        shape.integerKey = -1;
    }
    return shape;
}

bool SameValue(sqlite3_stmt* a, int ai, sqlite3_stmt* b, int bi) {
    // Storage classes must match first, so integer 1 and real 1.0 count as different.
    const int type = sqlite3_column_type(a, ai);
    if (type != sqlite3_column_type(b, bi)) {
        return false;
    }
    switch (type) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(a, ai) == sqlite3_column_int64(b, bi);
    case SQLITE_FLOAT:
        return sqlite3_column_double(a, ai) == sqlite3_column_double(b, bi);
    default: {
        const void* av = sqlite3_column_blob(a, ai);
        const int an = sqlite3_column_bytes(a, ai);
        const void* bv = sqlite3_column_blob(b, bi);
        // TEXT and BLOB are compared as bytes; the an == 0 test keeps memcmp from the null pointer
        // an empty value may give.
        return an == sqlite3_column_bytes(b, bi) && (an == 0 || std::memcmp(av, bv, an) == 0);
    }
    }
}

// Whether the row `found` (columns from 0) matches the read row (columns from 1).
bool SameRow(sqlite3_stmt* found, sqlite3_stmt* read, size_t columns) {
    for (size_t i = 0; i < columns; ++i) {
        if (!SameValue(found, static_cast<int>(i), read, static_cast<int>(i) + 1)) {
            return false;
        }
    }
    return true;
}

std::string ColumnList(const std::vector<std::string>& columns) {
    std::string list;
    for (const std::string& column : columns) {
        list += (list.empty() ? "" : ",") + Quoted(column);
    }
    return list;
}

// Unsigned subtraction wraps, so even INT64_MIN to INT64_MAX (2^64-1) fits; callers pass from <=
// to.
uint64_t Gap(int64_t from, int64_t to) {
    return static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
}

// Halfway, rounded toward from: Middle(-3, 4) is -3 + 7/2 = 0.
int64_t Middle(int64_t from, int64_t to) {
    return static_cast<int64_t>(static_cast<uint64_t>(from) + Gap(from, to) / 2);
}

}  // namespace

bool RowRescue::ReadTable(sqlite3* db, const std::string& table,
                          const std::vector<std::string>& columns,
                          const std::function<bool(sqlite3_stmt* row)>& rowFn) {
    std::string sql = "select rowid";
    for (const std::string& column : columns) {
        sql += "," + Quoted(column);
    }
    // One statement serves every restart: ?1 is the rowid to resume from, and ordering by rowid
    // lets a restart continue just past the rows already handed on.
    Statement read = Prepare(db, sql + " from " + Quoted(table) + " where rowid>=?1 order by rowid");
    if (!read) {
        return false;
    }
    const auto seek = [&](int64_t from) {
        sqlite3_reset(read.get());
        sqlite3_bind_int64(read.get(), 1, from);
        return sqlite3_step(read.get());
    };
    bool whole = true;
    // Starting at INT64_MIN makes rowid>= cover negative rowids too.
    int64_t start = std::numeric_limits<int64_t>::min();
    for (;;) {
        int code = seek(start);
        std::optional<int64_t> last;
        while (code == SQLITE_ROW) {
            last = sqlite3_column_int64(read.get(), 0);
            if (!rowFn(read.get())) {
                return whole;
            }
            code = sqlite3_step(read.get());
        }
        if (code == SQLITE_DONE) {
            return whole;
        }
        // Anything other than damage, such as out of memory, stops the read instead of being
        // stepped past.
        if (!IsDamage(code)) {
            return false;
        }
        whole = false;
        // Reading from `failing` gives nothing new. Jumps grow until reading starts again past
        // the damage (or runs past the last row, when the search narrows between the two), then
        // narrow back to the first id it starts from, so the rows just after a damaged page are
        // not skipped with it.
        int64_t failing = last ? *last : start;
        // The lowest probe found to read nothing, so no row at or above it; INT64_MAX while none
        // is known.
        int64_t beyond = std::numeric_limits<int64_t>::max();
        std::optional<int64_t> readable;
        const auto probe = [&](int64_t at) {
            code = seek(at);
            if (code == SQLITE_ROW) {
                readable = at;
            } else if (code == SQLITE_DONE) {
                beyond = at;
            } else if (IsDamage(code)) {
                failing = at;
            } else {
                return false;
            }
            return true;
        };
        // Probes failing+1, +2, +4, ... until one reads a row or finds the end: from failing 100
        // it tries 101, 102, 104, 108. jump wraps to 0 after 64 doublings, and
        // __builtin_add_overflow stops it before passing INT64_MAX.
        for (uint64_t jump = 1; !readable && beyond == std::numeric_limits<int64_t>::max();
             jump <<= 1) {
            int64_t at = 0;
            if (jump == 0 || __builtin_add_overflow(failing, jump, &at)) {
                break;
            }
            if (!probe(at)) {
                return false;
            }
        }
        // No probe read a row but one found the end, so any rows left lie between failing and
        // beyond; bisection looks there.
        while (!readable && Gap(failing, beyond) > 1) {
            if (!probe(Middle(failing, beyond))) {
                return false;
            }
        }
        // No readable rowid is left past the damage, so the read ends and reports the table
        // unfinished.
        if (!readable) {
            return false;
        }
        // Narrows from the readable probe back toward the damage. A midpoint that reads lowers
        // readable, one that fails raises failing: from failing 100 and readable 108 it probes
        // 104, then 102 or 106, and so on. A probe that finds the end here ends the read.
        while (Gap(failing, *readable) > 1) {
            if (!probe(Middle(failing, *readable)) || code == SQLITE_DONE) {
                return false;
            }
        }
        start = *readable;
    }
}

RowRescue::Result RowRescue::Into(const std::string& from, sqlite3* into) {
    Result result;
    DbConnection source = OpenAsIs(from);
    // A source that cannot be opened gives all counts 0 and an empty failure, the same as a rescue
    // that found nothing.
    if (!source || into == nullptr) {
        return result;
    }
    std::vector<std::string> tables;
    // The table list comes from the sound database, so a table only the damaged file holds is
    // never read.
    ReadRows(into, "select name from sqlite_master where type='table' and name not like 'sqlite_%'",
             [&](const RowView& row) { tables.emplace_back(row.Text(0)); });
    // IMMEDIATE takes the write lock at once, so a busy database fails here before anything is
    // read.
    if (!ExecuteSql(into, "BEGIN IMMEDIATE")) {
        result.failure = StorageError::Reason(into);
        return result;
    }
    for (const std::string& table : tables) {
        const TableShape shape = ShapeOf(into, table);
        if (shape.columns.empty()) {
            continue;
        }
        const std::string list = ColumnList(shape.columns);
        std::string places;
        std::string same;
        // For two columns a,b: places is "?1,?2" and same is "a" is ?1 and "b" is ?2; `is` matches
        // NULL to NULL, where = would not.
        for (size_t i = 1; i <= shape.columns.size(); ++i) {
            places += (i > 1 ? ",?" : "?") + std::to_string(i);
            same += (i > 1 ? " and " : "") + Quoted(shape.columns[i - 1]) + " is ?" +
                    std::to_string(i);
        }
        const bool keyed = shape.integerKey >= 0;
        // A keyed table is looked up by rowid and the row found compared; an unkeyed one only asks
        // whether a row with all equal values exists.
        Statement find = Prepare(into, keyed ? "select " + list + " from " + Quoted(table) +
                                                   " where rowid=?1"
                                             : "select 1 from " + Quoted(table) + " where " + same);
        // On an unkeyed table, a read row that collides with an existing one on a uniqueness
        // constraint replaces it.
        Statement insert =
            Prepare(into, std::string(keyed ? "insert" : "insert or replace") + " into " +
                              Quoted(table) + "(" + list + ") values(" + places + ")");
        if (!find || !insert) {
            continue;
        }
        // Stores one row; false when the database refused the write for another reason than
        // the row itself (the disk is full), which ends the rescue.
        const auto store = [&](const std::function<sqlite3_value*(int place)>& valueAt,
                               bool keepId) {
            sqlite3_reset(insert.get());
            for (size_t i = 0; i < shape.columns.size(); ++i) {
                const int place = static_cast<int>(i) + 1;
                // Binding NULL to the INTEGER PRIMARY KEY makes the engine choose a fresh rowid.
                if (static_cast<int>(i) == shape.integerKey && !keepId) {
                    sqlite3_bind_null(insert.get(), place);
                } else {
                    // valueAt is indexed by place, from 1: for a read row that is its column (0
                    // holds the rowid); for saved values it is index place-1.
                    sqlite3_bind_value(insert.get(), place, valueAt(place));
                }
            }
            const int code = sqlite3_step(insert.get());
            if (code == SQLITE_DONE) {
                ++result.added;
                ++result.addedTo[table];
            } else if ((code & 0xff) == SQLITE_CONSTRAINT || (code & 0xff) == SQLITE_MISMATCH) {
                ++result.lost;
            } else {
                result.failure = StorageError::Reason(into);
                return false;
            }
            return true;
        };
        // Rows whose id another row holds get new ids only after every row that keeps its own,
        // so a new id never takes one a later row needs.
        std::vector<std::vector<ValuePtr>> moved;
        // ReadTable's result is ignored: a partial read still copies every row it gave.
        ReadTable(source.get(), table, shape.columns, [&](sqlite3_stmt* row) {
            sqlite3_reset(find.get());
            if (keyed) {
                sqlite3_bind_int64(find.get(), 1, sqlite3_column_int64(row, 0));
            } else {
                for (size_t i = 0; i < shape.columns.size(); ++i) {
                    sqlite3_bind_value(find.get(), static_cast<int>(i) + 1,
                                       sqlite3_column_value(row, static_cast<int>(i) + 1));
                }
            }
            if (sqlite3_step(find.get()) == SQLITE_ROW) {
                // Without a key, any match is an identical row; with one, the same rowid must also
                // hold the same values to count as kept.
                if (!keyed || SameRow(find.get(), row, shape.columns.size())) {
                    ++result.kept;
                    return true;
                }
                std::vector<ValuePtr>& values = moved.emplace_back();
                for (size_t i = 1; i <= shape.columns.size(); ++i) {
                    // A column value is only valid until the read statement steps again, so each
                    // one is duplicated to outlive it.
                    values.emplace_back(sqlite3_value_dup(sqlite3_column_value(row, static_cast<int>(i))));
                }
                return true;
            }
            // No row holds this id (or these values), so the row goes in with its own rowid.
            return store([&](int place) { return sqlite3_column_value(row, place); }, true);
        });
        for (const std::vector<ValuePtr>& values : moved) {
            // A failure set by store inside ReadTable also skips the moved rows.
            if (!result.failure.empty() ||
                !store([&](int place) { return values[place - 1].get(); }, false)) {
                break;
            }
        }
        if (!result.failure.empty()) {
            break;
        }
    }
    if (result.failure.empty() && !ExecuteSql(into, "COMMIT")) {
        result.failure = StorageError::Reason(into);
    }
    // Everything is rolled back, so added and addedTo are cleared; kept and lost keep the counts
    // reached.
    if (!result.failure.empty()) {
        ExecuteSql(into, "ROLLBACK");
        result.added = 0;
        result.addedTo.clear();
    }
    return result;
}

RowRescue::Overlap RowRescue::Compare(const std::string& earlier, sqlite3* now,
                                      const std::string& table) {
    Overlap overlap;
    DbConnection source = OpenAsIs(earlier);
    // The column list comes from `now`, so columns only `earlier` has are not compared.
    const TableShape shape = ShapeOf(now, table);
    if (!source || shape.columns.empty()) {
        return overlap;
    }
    Statement find = Prepare(source.get(), "select " + ColumnList(shape.columns) + " from " +
                                               Quoted(table) + " where rowid=?1");
    // A row counts as same only when `earlier` holds its rowid and SameRow finds every column
    // equal.
    ReadTable(now, table, shape.columns, [&](sqlite3_stmt* row) {
        ++overlap.now;
        // When the table cannot be queried in `earlier`, rows of `now` are still counted, but same
        // stays 0.
        if (find) {
            sqlite3_reset(find.get());
            sqlite3_bind_int64(find.get(), 1, sqlite3_column_int64(row, 0));
            if (sqlite3_step(find.get()) == SQLITE_ROW &&
                SameRow(find.get(), row, shape.columns.size())) {
                ++overlap.same;
            }
        }
        return true;
    });
    ReadTable(source.get(), table, shape.columns, [&](sqlite3_stmt*) {
        ++overlap.earlier;
        return true;
    });
    return overlap;
}

}  // namespace tavelo
