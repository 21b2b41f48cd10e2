#pragma once

#include <string>
#include <vector>

#include "storage/Database.h"
#include "storage/DbRecord.h"
#include "storage/StorageError.h"

namespace tavelo {

// A table bound to the open connection of one operation; builds all its SQL from records, with
// every value bound to a "?" rather than written into the statement.
template <typename Record>
class DbTable {
public:
    DbTable(sqlite3* db, std::string table) : m_pDb(db), m_strTable(std::move(table)) {}

    // The rows matching a condition the program wrote, its "?" bound to values in order.
    std::vector<Record> Select(const std::string& where, const SqlValues& values = {}) const {
        std::vector<Record> records;
        Read(where, values, records);
        return records;
    }

    // Like Select, but throws StorageError, saying why, when the rows could not be read at all.
    std::vector<Record> SelectOrRaise(const std::string& where,
                                      const SqlValues& values = {}) const {
        std::vector<Record> records;
        if (!Read(where, values, records)) {
            StorageError::Raise(m_pDb);
        }
        return records;
    }

    std::vector<Record> SelectAll() const { return Select(" 1=1"); }

    Record SelectOne(const std::string& column, int64_t value) const {
        std::vector<Record> records = Select(column + "=?", {value});
        return records.empty() ? Record{} : records.front();
    }

    bool Insert(Record record) const {
        record.BuildFragments();
        return ExecuteSql(m_pDb, "insert into " + m_strTable + record.InsertClause(),
                          record.InsertValues());
    }

    // Updates the row with the record's key, or inserts the record when no row has that key.
    // False when nothing was stored, including when the existence test itself failed.
    bool Save(Record record) const {
        record.BuildFragments();
        bool exists = false;
        if (!QueryRows(m_pDb,
                       "select 1 from " + m_strTable + " where " + StripLast(record.KeyCondition()),
                       record.KeyValues(), [&](const char* const*, int) { exists = true; })) {
            return false;
        }
        if (exists) {
            return ExecuteSql(m_pDb, "update " + m_strTable + record.UpdateClause(),
                              record.UpdateValues());
        }
        return ExecuteSql(m_pDb, "insert into " + m_strTable + record.InsertClause(),
                          record.InsertValues());
    }

    bool DeleteWhere(const std::string& column, int64_t value) const {
        return ExecuteSql(m_pDb, "delete from " + m_strTable + " where " + column + "=?", {value});
    }

    // The last cell of the last row of a statement the program wrote, read as a real; 0 when
    // none.
    double QueryNumber(const std::string& sql) const {
        std::string last;
        bool any = false;
        QueryRows(m_pDb, sql, [&](const char* const* row, int columns) {
            if (columns > 0) {
                last = CellText(row, columns, columns - 1);
                any = true;
            }
        });
        return any ? LeadingReal(last) : 0.0;
    }

    const std::string& TableName() const { return m_strTable; }

private:
    bool Read(const std::string& where, const SqlValues& values,
              std::vector<Record>& records) const {
        return QueryRows(m_pDb, "select * from " + m_strTable + " where " + where, values,
                         [&](const char* const* row, int columns) {
                             records.push_back(Record::FromRow(row, columns));
                         });
    }

    sqlite3* m_pDb;
    std::string m_strTable;
};

}  // namespace tavelo
