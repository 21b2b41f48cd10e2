/*
 * Reads and writes rows of the parameter table. LoadParameters runs the start-up DatabaseCheck on
 * every call, then reads with its own connection and converts texts from the file's code page to
 * UTF-8. SaveWindowPosition stores the row pos through DbTable::Save. ParameterValue and
 * SetParameterValue work on a connection the caller already holds open.
 */
#include "storage/Parameters.h"

#include <ctime>

#include "storage/Database.h"
#include "storage/DatabaseCheck.h"
#include "storage/DbTable.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {

std::vector<ParameterRecord> LoadParameters(const std::string& where, IMessageBox& messages,
                                            bool* readFailed) {
    DatabaseCheck(messages, std::time(nullptr)).Run();
    DbConnection db = OpenDatabase();
    DbTable<ParameterRecord> table(db.get(), "parameter");
    std::vector<ParameterRecord> records;
    try {
        // The fragment carries its literals in its text, so it is converted to the file's code
        // page to match the stored bytes.
        records = table.SelectOrRaise(ToCodePage(where));
    } catch (const StorageError&) {
        // The answer stays empty, as for any failed read; only the caller asking learns of it.
        if (readFailed != nullptr) {
            *readFailed = true;
        }
    }
    // The connection is closed before the conversion, which needs only the copied records.
    CloseDatabase(db);
    for (ParameterRecord& r : records) {
        r.m_strName = FromCodePage(r.m_strName);
        r.m_strParameter1 = FromCodePage(r.m_strParameter1);
        r.m_strParameter2 = FromCodePage(r.m_strParameter2);
    }
    return records;
}

void SaveWindowPosition(double left, double top) {
    DbConnection db = OpenDatabase();
    ParameterRecord record;
    record.m_strName = "pos";
    // Eight decimals are kept, so a left of -8 is stored as "-8.00000000".
    record.m_strParameter1 = FormatFixed(left, 8);
    record.m_strParameter2 = FormatFixed(top, 8);
    DbTable<ParameterRecord> table(db.get(), "parameter");
    // Save's result is not checked, so when the table is missing nothing is stored and no error is
    // raised.
    table.Save(record);
    CloseDatabase(db);
}

std::string ParameterValue(sqlite3* db, const std::string& name) {
    std::string value;
    // A failed read leaves the value empty, the same as no row.
    ReadRows(db, "select parameter1 from parameter where name=?", {name},
             [&](const RowView& row) { value = row.Text(0); });
    // The table's texts are kept in the file's code page, like every other row of it.
    return FromCodePage(value);
}

void SetParameterValue(sqlite3* db, const std::string& name, const std::string& value) {
    // The row is written with an empty second value.
    if (!ExecuteSql(db, "insert or replace into parameter (name,parameter1,parameter2) values (?,?,'')",
                    {name, ToCodePage(value)})) {
        StorageError::Raise(db);
    }
}

}  // namespace tavelo
