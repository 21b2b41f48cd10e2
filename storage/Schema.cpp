#include "storage/Schema.h"

#include "storage/Database.h"

namespace tavelo {

void EnsureQuickLaunchTables(sqlite3* db) {
    ExecuteSql(db, kCreateRjbqhItem);
    ExecuteSql(db, kCreateRjbqhNode);
}

void EnsureShzlTimeIndex(sqlite3* db) {
    if (ExecuteSql(db, kCreateShzlTimeIndex)) {
        ExecuteSql(db, kDropOldShzlTimeIndex);
    }
}

}  // namespace tavelo
