/*
 * Reads, writes and clears the sync account as rows of the database's parameter table, each write
 * inside a WriteTransaction committed at its end so the rows change together. When the server URL
 * or the calendar changes, or sync is turned off, ForgetAgreements empties the shzlSync agreement
 * table and drops the sync token and ctag, so the next sync starts with nothing agreed.
 */
#include "sync/SyncAccount.h"

#include "storage/Database.h"
#include "storage/Parameters.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"
#include "storage/WriteTransaction.h"

namespace tavelo {
namespace {

// Each setting is a row of the parameter table.
constexpr const char* kUrl = "syncUrl";
constexpr const char* kUser = "syncUser";
constexpr const char* kCalendar = "syncCalendar";
constexpr const char* kCalendarName = "syncCalendarName";
constexpr const char* kJournals = "syncJournals";
constexpr const char* kCertificate = "syncCertificate";
constexpr const char* kAskPassword = "syncAskPassword";
constexpr const char* kToken = "syncToken";
constexpr const char* kCtag = "syncCtag";

// The agreement table is ensured before the delete; the first step that fails stops the chain and
// raises the database's error.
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
    account.url = ParameterValue(connection.get(), kUrl);
    account.user = ParameterValue(connection.get(), kUser);
    account.calendar = ParameterValue(connection.get(), kCalendar);
    account.calendarName = ParameterValue(connection.get(), kCalendarName);
    // Journals stay on unless the row holds exactly "0"; askPassword is on only when the row holds
    // exactly "1".
    account.journals = ParameterValue(connection.get(), kJournals) != "0";
    account.certificate = ParameterValue(connection.get(), kCertificate);
    account.askPassword = ParameterValue(connection.get(), kAskPassword) == "1";
    // Without a URL or a calendar there is no account, whatever the other rows hold.
    if (account.url.empty() || account.calendar.empty()) {
        return std::nullopt;
    }
    return account;
}

void SyncAccount::Keep() const {
    DbConnection connection = OpenDatabase();
    sqlite3* db = connection.get();
    WriteTransaction transaction(db);
    // Compared with the stored values before they are overwritten; a change of user name, name or
    // certificate alone keeps the agreements.
    if (ParameterValue(db, kUrl) != url || ParameterValue(db, kCalendar) != calendar) {
        ForgetAgreements(db);
    }
    SetParameterValue(db, kUrl, url);
    SetParameterValue(db, kUser, user);
    SetParameterValue(db, kCalendar, calendar);
    SetParameterValue(db, kCalendarName, calendarName);
    SetParameterValue(db, kJournals, journals ? "1" : "0");
    SetParameterValue(db, kCertificate, certificate);
    SetParameterValue(db, kAskPassword, askPassword ? "1" : "0");
    transaction.Commit();
}

void SyncAccount::TurnOff() {
    DbConnection connection = OpenDatabase();
    sqlite3* db = connection.get();
    WriteTransaction transaction(db);
    // The token and ctag rows are not in this list because ForgetAgreements deletes them.
    for (const char* name : {kUrl, kUser, kCalendar, kCalendarName, kJournals, kCertificate, kAskPassword}) {
        if (!ExecuteSql(db, "delete from parameter where name=?", {std::string(name)})) {
            StorageError::Raise(db);
        }
    }
    ForgetAgreements(db);
    transaction.Commit();
}

}  // namespace tavelo
