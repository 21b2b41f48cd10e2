#include "sync/SyncAccount.h"

#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"
#include "storage/WriteTransaction.h"

namespace tavelo {
namespace {

// Each setting is a row of the parameter table.
constexpr const char* kUrl = "syncUrl";
constexpr const char* kUser = "syncUser";
constexpr const char* kCalendar = "syncCalendar";
constexpr const char* kJournals = "syncJournals";
constexpr const char* kToken = "syncToken";
constexpr const char* kCtag = "syncCtag";

std::string Setting(sqlite3* db, const char* name) {
    std::string value;
    ReadRows(db, "select parameter1 from parameter where name=?", {std::string(name)},
             [&](const RowView& row) { value = row.Text(0); });
    return value;
}

void Set(sqlite3* db, const char* name, const std::string& value) {
    if (!ExecuteSql(db, "insert or replace into parameter (name,parameter1,parameter2) values (?,?,'')",
                    {std::string(name), value})) {
        StorageError::Raise(db);
    }
}

void ForgetAgreements(sqlite3* db) {
    if (!EnsureSyncAgreementTable(db) || !ExecuteSql(db, "delete from shzlSync") ||
        !ExecuteSql(db, "delete from parameter where name in (?,?)", {std::string(kToken), std::string(kCtag)})) {
        StorageError::Raise(db);
    }
}

}  // namespace

std::optional<SyncAccount> SyncAccount::Read() {
    DbConnection connection = OpenDatabase();
    SyncAccount account;
    account.url = Setting(connection.get(), kUrl);
    account.user = Setting(connection.get(), kUser);
    account.calendar = Setting(connection.get(), kCalendar);
    account.journals = Setting(connection.get(), kJournals) != "0";
    if (account.url.empty() || account.calendar.empty()) {
        return std::nullopt;
    }
    return account;
}

void SyncAccount::Keep() const {
    DbConnection connection = OpenDatabase();
    sqlite3* db = connection.get();
    WriteTransaction transaction(db);
    if (Setting(db, kUrl) != url || Setting(db, kCalendar) != calendar) {
        ForgetAgreements(db);
    }
    Set(db, kUrl, url);
    Set(db, kUser, user);
    Set(db, kCalendar, calendar);
    Set(db, kJournals, journals ? "1" : "0");
    transaction.Commit();
}

void SyncAccount::TurnOff() {
    DbConnection connection = OpenDatabase();
    sqlite3* db = connection.get();
    WriteTransaction transaction(db);
    for (const char* name : {kUrl, kUser, kCalendar, kJournals}) {
        if (!ExecuteSql(db, "delete from parameter where name=?", {std::string(name)})) {
            StorageError::Raise(db);
        }
    }
    ForgetAgreements(db);
    transaction.Commit();
}

}  // namespace tavelo
