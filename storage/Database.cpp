#include "storage/Database.h"

#include <sqlite3.h>

#include <charconv>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace tavelo {

void SqliteCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

thread_local RefusedObject t_refused;
// Whether the statement being prepared on this thread was asked for as a read.
thread_local bool t_preparingRead = false;

// The triggers and views the file of one connection holds, read just before a statement with
// common table expressions is prepared on this thread.
struct PlantedNames {
    sqlite3* db = nullptr;
    std::vector<std::string> names;
};
thread_local PlantedNames t_planted;

void ReadPlantedNames(sqlite3* db) {
    t_planted.db = nullptr;
    t_planted.names.clear();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "select name from sqlite_master where type in ('trigger','view')",
                           -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return;
    }
    const Statement statement(raw);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        t_planted.names.emplace_back(name == nullptr ? "" : name);
    }
    if (rc == SQLITE_DONE) {
        t_planted.db = db;
    }
}

// Whether the statement text may hold a common table expression (the word "with" outside an
// identifier); only such a statement needs the file's own names read before it is prepared.
bool MayHoldTableExpression(std::string_view sql) {
    const auto identifierChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    for (size_t at = 0; at + 4 <= sql.size(); ++at) {
        if ((at == 0 || !identifierChar(sql[at - 1])) &&
            (at + 4 == sql.size() || !identifierChar(sql[at + 4])) &&
            std::equal(sql.begin() + static_cast<std::ptrdiff_t>(at),
                       sql.begin() + static_cast<std::ptrdiff_t>(at + 4), "with",
                       [](char a, char b) {
                           return std::tolower(static_cast<unsigned char>(a)) == b;
                       })) {
            return true;
        }
    }
    return false;
}

// Reads the file's trigger and view names only for a statement that needs them, so the common
// statements cost no read of the schema.
void PrepareToAuthorize(sqlite3* db, std::string_view sql, bool reading) {
    if (MayHoldTableExpression(sql)) {
        ReadPlantedNames(db);
    } else {
        t_planted.db = nullptr;
        t_planted.names.clear();
    }
    t_refused = {};
    t_preparingRead = reading;
}

// The program makes neither triggers nor views, so whatever runs inside one was planted in the
// file: the engine names the innermost one as the last argument, and the statement is refused.
// The statement's own common table expressions are named there too; they are let through when
// the file's names were read for this statement and hold no such name.
int RefuseSchemaCode(void* connection, int, const char*, const char*, const char*,
                     const char* inner) noexcept {
    if (inner == nullptr) {
        return SQLITE_OK;
    }
    if (t_planted.db == connection &&
        std::find(t_planted.names.begin(), t_planted.names.end(), inner) ==
            t_planted.names.end()) {
        return SQLITE_OK;
    }
    try {
        t_refused.name = inner;
        t_refused.reading = t_preparingRead;
    } catch (...) {
        t_refused.name.clear();
    }
    return SQLITE_DENY;
}

// Prepares exactly one statement and binds its values; empty when the text does not prepare,
// holds more than one statement or the values do not fit its placeholders.
Statement Prepare(sqlite3* db, const std::string& sql, const SqlValues& values, bool reading) {
    if (db == nullptr) {
        return nullptr;
    }
    PrepareToAuthorize(db, sql, reading);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
    Statement statement(raw);
    if (rc != SQLITE_OK || statement == nullptr ||
        std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos ||
        sqlite3_bind_parameter_count(statement.get()) != static_cast<int>(values.size())) {
        return nullptr;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const SqlValue& value = values[i];
        int bound = SQLITE_OK;
        if (const auto* integer = std::get_if<int64_t>(&value)) {
            bound = sqlite3_bind_int64(statement.get(), index, *integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            bound = sqlite3_bind_double(statement.get(), index, *real);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            bound = sqlite3_bind_text64(statement.get(), index, text->data(), text->size(),
                                        SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            bound = sqlite3_bind_null(statement.get(), index);
        }
        if (bound != SQLITE_OK) {
            return nullptr;
        }
    }
    return statement;
}

}  // namespace

const RefusedObject& RefusedSchemaObject() { return t_refused; }

DbConnection OpenDatabase() {
    sqlite3* raw = nullptr;
    // The handle must be closed even when the open failed, so it is owned before anything else.
    sqlite3_open(kDatabaseFile, &raw);
    DbConnection db(raw);
    if (db) {
        // A short wait lets a write survive another process holding the file for a moment.
        sqlite3_busy_timeout(db.get(), 250);
        DistrustSchema(db.get());
    }
    return db;
}

DbConnection OpenDatabaseFile(const std::string& file, int flags) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    DbConnection db(raw);
    if (db) {
        DistrustSchema(db.get());
    }
    return db;
}

void DistrustSchema(sqlite3* db) {
    // Functions named in the file's schema run with no more rights than the program's own
    // statements, and nothing planted in the file runs at all.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_set_authorizer(db, RefuseSchemaCode, db);
}

void CloseDatabase(DbConnection& db) { db.reset(); }

bool ExecuteSql(sqlite3* db, const std::string& sql) {
    if (db == nullptr) {
        return false;
    }
    PrepareToAuthorize(db, sql, false);
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ExecuteSql(sqlite3* db, const std::string& sql, const SqlValues& values) {
    const Statement statement = Prepare(db, sql, values, false);
    if (statement == nullptr) {
        return false;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

int64_t LastInsertId(sqlite3* db) { return db == nullptr ? 0 : sqlite3_last_insert_rowid(db); }

int64_t RowView::Integer(int column) const { return sqlite3_column_int64(m_statement, column); }

double RowView::Real(int column) const { return sqlite3_column_double(m_statement, column); }
std::string RowView::NumberText(int column) const {
    if (sqlite3_column_type(m_statement, column) == SQLITE_FLOAT) {
        char buffer[64];
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(m_statement, column));
        if (ec == std::errc()) {
            return std::string(buffer, end);
        }
    }
    return std::string(Text(column));
}

std::string_view RowView::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return text == nullptr ? std::string_view()
                           : std::string_view(text, static_cast<size_t>(
                                                        sqlite3_column_bytes(m_statement, column)));
}

bool RowView::IsNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int RowView::Columns() const { return sqlite3_column_count(m_statement); }

bool ReadRows(sqlite3* db, const std::string& sql,
              const std::function<void(const RowView& row)>& rowFn) {
    return ReadRows(db, sql, {}, rowFn);
}

bool ReadRows(sqlite3* db, const std::string& sql, const SqlValues& values,
              const std::function<void(const RowView& row)>& rowFn) {
    const Statement statement = Prepare(db, sql, values, true);
    // A query runs one read-only statement; a second statement or a write is refused before
    // anything runs.
    if (statement == nullptr || !sqlite3_stmt_readonly(statement.get())) {
        return false;
    }
    const RowView row(statement.get());
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        rowFn(row);
    }
    return rc == SQLITE_DONE;
}

std::optional<std::string> QuickCheck(sqlite3* db) {
    std::string verdict;
    bool first = true;
    if (!ReadRows(db, "PRAGMA quick_check", [&](const RowView& row) {
            if (first) {
                verdict = row.Text(0);
                first = false;
            }
        })) {
        return std::nullopt;
    }
    return verdict;
}

bool QueryRows(sqlite3* db, const std::string& sql,
               const std::function<void(const char* const* row, int columns)>& rowFn) {
    return QueryRows(db, sql, {}, rowFn);
}

bool QueryRows(sqlite3* db, const std::string& sql, const SqlValues& values,
               const std::function<void(const char* const* row, int columns)>& rowFn) {
    // Rows are delivered only once the whole statement has succeeded, as a failure part-way
    // through must read as no result at all. Cells are kept in one buffer, NUL-terminated, with
    // their offsets; a NULL cell has no offset.
    constexpr size_t kNull = static_cast<size_t>(-1);
    std::string cellText;
    std::vector<size_t> offsets;
    int columns = 0;
    const bool read = ReadRows(db, sql, values, [&](const RowView& row) {
        columns = row.Columns();
        for (int c = 0; c < columns; ++c) {
            if (row.IsNull(c)) {
                offsets.push_back(kNull);
            } else {
                offsets.push_back(cellText.size());
                cellText.append(row.Text(c));
                cellText.push_back('\0');
            }
        }
    });
    if (!read) {
        return false;
    }
    std::vector<const char*> cells(static_cast<size_t>(columns));
    for (size_t base = 0; base < offsets.size(); base += static_cast<size_t>(columns)) {
        for (size_t c = 0; c < cells.size(); ++c) {
            const size_t offset = offsets[base + c];
            cells[c] = offset == kNull ? nullptr : cellText.data() + offset;
        }
        rowFn(cells.data(), columns);
    }
    return true;
}

}  // namespace tavelo
