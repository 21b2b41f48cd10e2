#include "storage/DatabaseCheck.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "storage/DailyBackup.h"
#include "storage/Database.h"
#include "storage/Schema.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreationFailed = "创建数据库失败！";

std::string FullPath(const std::string& name) {
    std::error_code ec;
    const fs::path full = fs::absolute(name, ec);
    return ec ? name : full.string();
}

// The system's own words for the last failure on the connection.
std::string SystemReason(sqlite3* db) {
    if (db == nullptr) {
        return std::strerror(ENOMEM);
    }
    const int err = sqlite3_system_errno(db);
    return err != 0 ? std::strerror(err) : sqlite3_errmsg(db);
}

bool HasTable(sqlite3* db, const char* name) {
    bool found = false;
    QueryRows(db, std::string("select 1 from sqlite_master where type='table' and name='") +
                      name + "'",
              [&](const char* const*, int) { found = true; });
    return found;
}

}  // namespace

std::string CDatabaseCheck::DamagedName(std::time_t now) {
    return std::string(kDatabaseFile) + ".damaged-" + LocalTimeText(now, "%Y%m%d-%H%M%S");
}

CDatabaseCheck::State CDatabaseCheck::Examine(bool whole) const {
    struct stat info {};
    if (stat(kDatabaseFile, &info) != 0) {
        return errno == ENOENT ? State::kMissing : State::kUnknown;
    }
    if (!S_ISREG(info.st_mode)) {
        // A folder of that name can never hold the database; creating one then fails and says so.
        return State::kMissing;
    }
    if (info.st_size == 0) {
        return State::kEmpty;
    }
    // Opening for writing lets the engine roll back a transaction a killed run left unfinished.
    DbConnection db = OpenDatabase();
    if (whole) {
        if (const std::optional<std::string> verdict = QuickCheck(db.get())) {
            return *verdict == "ok" ? State::kSound : State::kDamaged;
        }
    } else {
        // Reading the schema finds a file that is no database or lacks pages its header counts,
        // and says whether a table or the index this version gives the file is missing, or the
        // one it drops is there; the check of every page is left to the deep check.
        int found = 0;
        bool oldIndex = false;
        const bool read = ReadRows(
            db.get(),
            "select name from sqlite_master where name in ('parameter','shzl','rjbqhItem',"
            "'rjbqhNode','shzl_time_kind','shzl_time')",
            [&](const CRowView& row) {
                oldIndex = oldIndex || row.Text(0) == "shzl_time";
                ++found;
            });
        if (read) {
            return oldIndex || found != 5 ? State::kIncomplete : State::kSound;
        }
    }
    const int code = db ? sqlite3_errcode(db.get()) : SQLITE_NOMEM;
    // Only the engine's own verdict counts as damage; a lock or missing rights say nothing about
    // the file's contents.
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? State::kDamaged : State::kUnknown;
}

void CDatabaseCheck::Create() {
    DbConnection db = OpenDatabase();
    if (!ExecuteSql(db.get(), kCreateParameter) || !ExecuteSql(db.get(), kCreateShzl)) {
        const std::string text =
            std::string(kCreationFailed) + "\n" + FullPath(kDatabaseFile) + "\n" + SystemReason(db.get());
        CloseDatabase(db);
        m_messages.ShowMessage(text);
        throw DatabaseCreationError(text);
    }
    EnsureQuickLaunchTables(db.get());
    EnsureShzlTimeIndex(db.get());
}

void CDatabaseCheck::AddMissingTables() {
    DbConnection db = OpenDatabase();
    // Only absent tables are created, each with its own statement; a failure leaves the file as
    // it was and the tables read as empty.
    if (!HasTable(db.get(), "parameter")) {
        ExecuteSql(db.get(), kCreateParameter);
    }
    if (!HasTable(db.get(), "shzl")) {
        ExecuteSql(db.get(), kCreateShzl);
    }
    EnsureQuickLaunchTables(db.get());
    EnsureShzlTimeIndex(db.get());
}

void CDatabaseCheck::SetAside() {
    std::error_code ec;
    fs::path aside = DamagedName(m_now);
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = DamagedName(m_now) + "-" + std::to_string(n);
    }
    fs::rename(kDatabaseFile, aside, ec);
    if (ec) {
        m_messages.ShowMessage("数据库文件已损坏：\n" + FullPath(kDatabaseFile) +
                               "\n它无法移到一旁（" + ec.message() +
                               "），程序不会写入它；新的内容将无法保存。");
        return;
    }
    // A journal left beside the damaged file belongs to it, not to the new database.
    for (const char* tail : {"-journal", "-wal", "-shm"}) {
        const fs::path companion = std::string(kDatabaseFile) + tail;
        if (fs::exists(companion, ec)) {
            fs::rename(companion, aside.string() + tail, ec);
        }
    }
    std::string text = "数据库文件已损坏，已原样移到：\n" + FullPath(aside.string()) + "\n";
    const auto backup = CDailyBackup::NewestGood();
    if (backup && CDailyBackup::Copy(backup->string(), kDatabaseFile)) {
        text += "已从备份恢复：\n" + FullPath(backup->string());
        AddMissingTables();
    } else {
        fs::remove(kDatabaseFile, ec);
        text += "没有可用的备份，已新建一个空的数据库。";
        Create();
    }
    m_messages.ShowMessage(text);
}

bool CDatabaseCheck::SetAsideIfDamaged() {
    if (Examine(true) != State::kDamaged) {
        return false;
    }
    SetAside();
    return true;
}

void CDatabaseCheck::Run() {
    switch (Examine(false)) {
    case State::kMissing:
    case State::kEmpty:
        Create();
        break;
    case State::kIncomplete:
        // Repairs write to the file, so it is checked whole before them.
        if (Examine(true) == State::kDamaged) {
            SetAside();
        } else {
            AddMissingTables();
        }
        break;
    case State::kSound:
        break;
    case State::kDamaged:
        SetAside();
        break;
    case State::kUnknown:
        break;
    }
}

}  // namespace tavelo
