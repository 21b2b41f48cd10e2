#include "storage/Schema.h"

#include <sqlite3.h>

#include "storage/Database.h"

namespace tavelo {
namespace {

bool HasTable(sqlite3* db, const char* name, bool* read) {
    bool found = false;
    *read = QueryRows(db, std::string("select 1 from sqlite_master where type='table' and name='") +
                              name + "'",
                      [&](const char* const*, int) { found = true; });
    return found;
}

}  // namespace

bool CreateMissingTables(sqlite3* db) {
    if (db == nullptr) {
        return false;
    }
    // A second program starting at the same moment waits here until the first has committed.
    sqlite3_busy_timeout(db, 5000);
    if (!ExecuteSql(db, "BEGIN IMMEDIATE")) {
        return false;
    }
    bool ok = true;
    for (const auto& [name, create] :
         {std::pair{"parameter", kCreateParameter}, std::pair{"shzl", kCreateEntries},
          std::pair{"shzlRepeat", kCreateEntryRepeats}}) {
        bool read = false;
        if (!HasTable(db, name, &read)) {
            ok = ok && read && ExecuteSql(db, create);
        }
    }
    if (ok) {
        EnsureQuickLaunchTables(db);
        EnsureEntriesTimeIndex(db);
    }
    // The error of a failed statement is kept for the caller: the rollback comes after reading it.
    // A failure leaves the transaction open so the caller can read its reason; closing the
    // connection then rolls it back.
    return ok && ExecuteSql(db, "COMMIT");
}

bool EnsureEntryRepeatTable(sqlite3* db) {
    bool read = false;
    return HasTable(db, "shzlRepeat", &read) || (read && ExecuteSql(db, kCreateEntryRepeats));
}

bool EnsureEntryUidTable(sqlite3* db) {
    bool read = false;
    return HasTable(db, "shzlUid", &read) || (read && ExecuteSql(db, kCreateEntryUids));
}

bool EnsureSyncAgreementTable(sqlite3* db) {
    bool read = false;
    return HasTable(db, "shzlSync", &read) || (read && ExecuteSql(db, kCreateSyncAgreements));
}

void EnsureQuickLaunchTables(sqlite3* db) {
    ExecuteSql(db, kCreateQuickLaunchItem);
    ExecuteSql(db, kCreateQuickLaunchNode);
}

void EnsureEntriesTimeIndex(sqlite3* db) {
    if (ExecuteSql(db, kCreateEntriesTimeIndex)) {
        ExecuteSql(db, kDropOldEntriesTimeIndex);
    }
}

}  // namespace tavelo
