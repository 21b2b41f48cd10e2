#include "storage/StorageError.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "storage/Database.h"

namespace tavelo {
namespace {

// The engine reports a table whose ids reached the largest 64-bit value as full, though the disk
// is not.
bool IdsUsedUp(sqlite3* db) {
    bool usedUp = false;
    ReadRows(db, "select 1 from sqlite_sequence where seq=9223372036854775807",
             [&](const RowView&) { usedUp = true; });
    return usedUp;
}

}  // namespace

std::string StorageError::Reason(sqlite3* db) {
    if (db == nullptr) {
        return "数据库无法打开";
    }
    const int code = sqlite3_extended_errcode(db);
    const int err = sqlite3_system_errno(db);
    const std::string message = sqlite3_errmsg(db);
    if ((code & 0xff) == SQLITE_AUTH && !RefusedSchemaObject().name.empty()) {
        // The name comes from the file; a long one is cut so the message stays readable.
        const RefusedObject& refused = RefusedSchemaObject();
        std::string name = refused.name.substr(0, 64);
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) {
            name.pop_back();
        }
        if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) {
            name.pop_back();
        }
        if (name.size() < refused.name.size()) {
            name += "…";
        }
        return "数据库文件里有本程序不会建立的触发器或视图（" + name + "），为保护数据，已拒绝" +
               (refused.reading ? "读取。" : "写入。");
    }
    if ((code & 0xff) == SQLITE_FULL && err != ENOSPC && IdsUsedUp(db)) {
        return "记录编号已用到最大值，无法再添加新的记录";
    }
    if (err == ENOSPC || (code & 0xff) == SQLITE_FULL) {
        return "磁盘已满";
    }
    switch (code & 0xff) {
    case SQLITE_READONLY:
        // The engine reports a folder it cannot create the journal in as a read-only database.
        return code == SQLITE_READONLY_DIRECTORY ? "数据文件夹是只读的" : "数据库文件是只读的";
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        if (err == EACCES || err == EPERM) {
            // A file that is there but cannot be read is refused by its own rights, not the folder's.
            const char* file = sqlite3_db_filename(db, "main");
            if (file != nullptr && *file != '\0' && access(file, F_OK) == 0 &&
                access(file, R_OK) != 0) {
                return "数据库文件无法读取";
            }
        }
        return err == EACCES || err == EPERM || err == EROFS ? "数据文件夹是只读的"
                                                               : "数据库文件无法打开";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "数据库被其他程序锁定";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "数据库文件已损坏";
    case SQLITE_IOERR:
        return err == EROFS ? "数据库文件是只读的" : "读写数据库文件出错";
    default:
        break;
    }
    if (message.starts_with("no such table")) {
        return "数据库文件已损坏（缺少数据表）";
    }
    // The engine's own message may quote the statement; its code's general name never does.
    return std::string("数据库出错（") + sqlite3_errstr(code) + "）";
}

void StorageError::Raise(sqlite3* db) { throw StorageError(Reason(db)); }

}  // namespace tavelo
