#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tavelo {

// The database file, always addressed by this bare name so it lives in the working directory.
inline constexpr const char* kDatabaseFile = "taveloDB.db";

struct SqliteCloser {
    void operator()(sqlite3* db) const noexcept;
};

// One connection, owned for the length of one operation.
using DbConnection = std::unique_ptr<sqlite3, SqliteCloser>;

// A value bound to one "?" of a statement; values never become part of the statement's text.
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;
using SqlValues = std::vector<SqlValue>;

// Opens (and, when missing, creates) the database file. A connection that failed to open is still
// returned (possibly empty), and every statement on it then fails quietly. The connection trusts
// nothing the file's schema holds: a statement that would run a trigger or read through a view
// is refused when it is prepared (see RefusedSchemaObject).
DbConnection OpenDatabase();

// Opens another database file (a backup, a copy being mended) with the engine's open flags and
// the same distrust of what its schema holds; the connection may be empty.
DbConnection OpenDatabaseFile(const std::string& file, int flags);

// Sets an open connection up as OpenDatabase does: nothing in the file's schema is trusted, and
// statements that would run a trigger or read through a view the file holds are refused. For
// connections opened another way (read-only checks, backup copies).
void DistrustSchema(sqlite3* db);

// The trigger or view the last statement refused on this thread came from, and whether that
// statement only read; empty when none was refused.
struct RefusedObject {
    std::string name;
    bool reading = false;
};
const RefusedObject& RefusedSchemaObject();

// Closes the connection now; a connection going out of scope is closed as well.
void CloseDatabase(DbConnection& db);

// Runs a statement that returns no rows; true when the engine reports success.
bool ExecuteSql(sqlite3* db, const std::string& sql);

// Runs one statement with its values bound to its "?" in order; true when it ran to its end.
// Text after the one statement is refused, so nothing but that statement can run.
bool ExecuteSql(sqlite3* db, const std::string& sql, const SqlValues& values);

// The row id the last successful insert on this connection was given.
int64_t LastInsertId(sqlite3* db);

// One row of a query while it is being read; valid only inside the call it is handed to.
class RowView {
public:
    explicit RowView(sqlite3_stmt* statement) : m_statement(statement) {}
    int64_t Integer(int column) const;
    double Real(int column) const;
    // A number cell exactly as the file holds it: an INTEGER's digits, or a REAL's shortest text
    // that reads back as the same double (the engine's own text keeps only 15 digits); other
    // cells as Text.
    std::string NumberText(int column) const;
    // The cell as text (numbers in the engine's text form); empty for NULL.
    std::string_view Text(int column) const;
    bool IsNull(int column) const;
    int Columns() const;

private:
    sqlite3_stmt* m_statement;
};

// Runs a read-only query and hands each row to rowFn as it is read. Returns false when the
// statement failed or was refused, possibly after some rows were handed over: a caller that
// gathers rows drops them then.
bool ReadRows(sqlite3* db, const std::string& sql,
              const std::function<void(const RowView& row)>& rowFn);
// The same, with values bound to the statement's "?" in order.
bool ReadRows(sqlite3* db, const std::string& sql, const SqlValues& values,
              const std::function<void(const RowView& row)>& rowFn);

// The first line of the engine's quick integrity check of every page: "ok" for a sound file;
// nothing when the check could not run (the connection's error code then says why).
std::optional<std::string> QuickCheck(sqlite3* db);

// Runs a query and hands each data row (cells as texts, NULL as nullptr) with its column count to
// rowFn. Returns false when the statement failed, in which case no row is delivered.
bool QueryRows(sqlite3* db, const std::string& sql,
               const std::function<void(const char* const* row, int columns)>& rowFn);
// The same, with values bound to the statement's "?" in order.
bool QueryRows(sqlite3* db, const std::string& sql, const SqlValues& values,
               const std::function<void(const char* const* row, int columns)>& rowFn);

}  // namespace tavelo
