#include "storage/DatabaseCheck.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "storage/DailyBackup.h"
#include "storage/Database.h"
#include "storage/RowRescue.h"
#include "storage/Schema.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreationFailed = "创建数据库失败！";

std::atomic<bool> g_backupsHeld{false};
std::atomic<bool> g_replaced{false};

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

// A name beside the database that nothing uses yet: `name`, else `name`-2, -3 ...
fs::path Unused(const std::string& name) {
    std::error_code ec;
    fs::path free = name;
    for (int n = 2; fs::exists(free, ec) || fs::exists(free.string() + "-journal", ec); ++n) {
        free = name + "-" + std::to_string(n);
    }
    return free;
}

// Copies a file byte for byte under a passing name first, so a copy cut short never stands
// under the final name; the error says why it failed.
std::error_code CopyExactly(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    std::error_code ignored;
    const fs::path partial = fs::path(to).concat(".part");
    if (fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec)) {
        fs::rename(partial, to, ec);
    }
    if (ec) {
        fs::remove(partial, ignored);
    }
    return ec;
}

// A journal the engine would play back on opening: not empty and starting with its mark.
bool HasHotJournal() {
    static constexpr std::array<unsigned char, 8> kMagic = {0xd9, 0xd5, 0x05, 0xf9,
                                                            0x20, 0xa1, 0x63, 0xd7};
    std::ifstream journal(std::string(kDatabaseFile) + "-journal", std::ios::binary);
    std::array<char, 8> head{};
    return journal.read(head.data(), head.size()) &&
           std::equal(head.begin(), head.end(), kMagic.begin(),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

// Every line of a quick check run after the indexes were taken out of the schema: only the
// pages they leave behind may be reported.
bool OnlyUnusedPages(sqlite3* db) {
    bool only = true;
    const bool read = ReadRows(db, "pragma quick_check(100000)", [&](const RowView& row) {
        std::string_view text = row.Text(0);
        while (!text.empty()) {
            const size_t end = std::min(text.find('\n'), text.size());
            const std::string_view line = text.substr(0, end);
            only = only && (line == "ok" || line == "*** in database main ***" ||
                            (line.starts_with("Page ") && line.ends_with(" is never used")));
            text.remove_prefix(std::min(end + 1, text.size()));
        }
    });
    return read && only;
}

// Rebuilds the indexes of the copy `file` from its tables. True when the tables are whole and
// the rebuilt file passes the check; the index statements are kept word for word.
bool RebuildIndexesOf(const std::string& file) {
    std::vector<std::string> indexes;
    {
        DbConnection db = OpenDatabaseFile(file, SQLITE_OPEN_READWRITE);
        if (!ReadRows(db.get(), "select sql from sqlite_master where type='index' and sql is not null",
                      [&](const RowView& row) { indexes.emplace_back(row.Text(0)); }) ||
            indexes.empty() || !ExecuteSql(db.get(), "pragma writable_schema=on") ||
            !ExecuteSql(db.get(),
                        "delete from sqlite_master where type='index' and sql is not null") ||
            !ExecuteSql(db.get(), "pragma writable_schema=off")) {
            return false;
        }
    }
    // A fresh connection reads the schema without the indexes; their pages, left unused, are
    // all the check may find, and the vacuum that follows leaves them out.
    DbConnection db = OpenDatabaseFile(file, SQLITE_OPEN_READWRITE);
    if (!OnlyUnusedPages(db.get()) || !ExecuteSql(db.get(), "vacuum")) {
        return false;
    }
    for (const std::string& index : indexes) {
        if (!ExecuteSql(db.get(), index)) {
            return false;
        }
    }
    return QuickCheck(db.get()) == "ok";
}

// How many of what was read back, as the user reads it.
std::string RescueText(const RowRescue::Result& rescued, bool fromBackup) {
    if (!rescued.failure.empty()) {
        return "未能从损坏的文件中找回内容（" + rescued.failure + "），它仍原样保存在上面的位置。";
    }
    // The user counts the entries; settings and quick-launch rows come back with them unsaid.
    const auto entries = rescued.addedTo.find("shzl");
    if (entries != rescued.addedTo.end()) {
        return "又从损坏的文件中找回了 " + std::to_string(entries->second) +
               (fromBackup ? " 条备份中没有的记录。" : " 条记录。");
    }
    if (rescued.added > 0) {
        return fromBackup ? "损坏的文件中能读出的记录，备份中都有；另找回了一些设置。"
                          : "损坏的文件中没有能读出的记录；找回了一些设置。";
    }
    return fromBackup ? "损坏的文件中能读出的记录，备份中都有。" : "损坏的文件中没有能读出的记录。";
}

}  // namespace

std::string DatabaseCheck::DamagedName(std::time_t now) {
    return std::string(kDatabaseFile) + ".damaged-" + LocalTimeText(now, "%Y%m%d-%H%M%S");
}

std::string DatabaseCheck::RollbackName(std::time_t now) {
    return std::string(kDatabaseFile) + ".rollback-" + LocalTimeText(now, "%Y%m%d-%H%M%S");
}

bool DatabaseCheck::BackupsHeld() { return g_backupsHeld; }

bool DatabaseCheck::ReplacedThisRun() { return g_replaced; }

DatabaseCheck::State DatabaseCheck::Examine(bool whole) const {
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
            [&](const RowView& row) {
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

void DatabaseCheck::Create(const std::string& told) {
    DbConnection db = OpenDatabase();
    if (!CreateMissingTables(db.get())) {
        const std::string text = told + kCreationFailed + "\n" + FullPath(kDatabaseFile) + "\n" +
                                 SystemReason(db.get());
        CloseDatabase(db);
        m_messages.ShowMessage(text);
        throw DatabaseCreationError(text);
    }
}

void DatabaseCheck::AddMissingTables() {
    // Only absent tables are created; a failure leaves the file as it was and the tables read
    // as empty.
    DbConnection db = OpenDatabase();
    CreateMissingTables(db.get());
}

bool DatabaseCheck::RebuildIndexes() {
    // The work is done on a copy, which replaces the file only once it passes the check.
    const std::string copy = std::string(kDatabaseFile) + ".repair";
    std::error_code ec;
    bool rebuilt = !CopyExactly(kDatabaseFile, copy) && RebuildIndexesOf(copy);
    if (rebuilt) {
        fs::rename(copy, kDatabaseFile, ec);
        rebuilt = !ec;
    }
    fs::remove(copy, ec);
    fs::remove(copy + "-journal", ec);
    return rebuilt;
}

void DatabaseCheck::Mend() {
    if (RebuildIndexes()) {
        m_messages.ShowMessage("数据库的索引已损坏，已从数据表重建，没有丢失任何记录：\n" +
                               FullPath(kDatabaseFile));
        return;
    }
    SetAside();
}

void DatabaseCheck::SetAside() {
    std::error_code ec;
    const fs::path aside = Unused(DamagedName(m_now));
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
    g_replaced = true;
    std::string text = "数据库文件已损坏，已原样移到：\n" + FullPath(aside.string()) + "\n";
    const auto backup = DailyBackup::NewestGood();
    std::string failure;
    const bool restored =
        backup && DailyBackup::Copy(backup->string(), kDatabaseFile, nullptr, &failure);
    if (restored) {
        text += "已从备份恢复：\n" + FullPath(backup->string()) + "\n";
        AddMissingTables();
    } else {
        fs::remove(kDatabaseFile, ec);
        fs::remove(std::string(kDatabaseFile) + "-journal", ec);
        if (backup) {
            // The backup is sound; only the copy failed. Until the user has read this, the
            // stand-in database is never kept as a backup.
            g_backupsHeld = true;
            text += "未能从备份恢复（" + failure + "）：\n" + FullPath(backup->string()) +
                    "\n这个备份和损坏的文件都没有改动。已暂时新建一个数据库。\n";
        } else {
            text += "没有可用的备份，已新建一个数据库。\n";
        }
        Create(text);
    }
    DbConnection db = OpenDatabase();
    text += RescueText(RowRescue::Into(aside.string(), db.get()), restored);
    CloseDatabase(db);
    m_messages.ShowMessage(text);
    g_backupsHeld = false;
}

void DatabaseCheck::RollBackWithCare() {
    // The file and its journal are saved as they are before the engine plays the journal back.
    const fs::path saved = Unused(RollbackName(m_now));
    const fs::path savedJournal = saved.string() + "-journal";
    std::error_code ec;
    if (CopyExactly(kDatabaseFile, saved) ||
        CopyExactly(std::string(kDatabaseFile) + "-journal", savedJournal)) {
        fs::remove(saved, ec);
        return;
    }
    DbConnection db = OpenDatabase();
    const bool rolledBack = ReadRows(db.get(), "select count(*) from sqlite_master",
                                     [](const RowView&) {}) &&
                            !HasHotJournal();
    // A transaction of this program changes a few entries; a journal that changes most of them,
    // or leaves a file that is no longer sound or lacks its tables, came from another database.
    bool ours = false;
    if (rolledBack) {
        bool tables = false;
        ReadRows(db.get(),
                 "select count(*) from sqlite_master where type='table' and name in "
                 "('parameter','shzl')",
                 [&](const RowView& row) { tables = row.Integer(0) == 2; });
        const RowRescue::Overlap overlap = RowRescue::Compare(saved.string(), db.get(), "shzl");
        const int64_t fewer = std::min(overlap.earlier, overlap.now);
        constexpr int64_t kFewRows = 8;
        ours = tables && QuickCheck(db.get()) == "ok" &&
               (fewer - overlap.same <= kFewRows || overlap.same * 2 >= fewer);
    }
    CloseDatabase(db);
    if (!rolledBack || ours) {
        fs::remove(saved, ec);
        fs::remove(savedJournal, ec);
        return;
    }
    std::string text = "数据库旁有一个不属于它的日志文件，打开时它改写了数据库。\n";
    if (const std::error_code failed = CopyExactly(saved, kDatabaseFile)) {
        text += "数据库未能放回改写之前的样子（" + failed.message() + "）。";
    } else {
        text += "数据库已放回改写之前的样子。";
    }
    text += "改写之前的数据库和那个日志文件已原样保存到：\n" + FullPath(saved.string()) + "\n" +
            FullPath(savedJournal.string());
    m_messages.ShowMessage(text);
}

bool DatabaseCheck::SetAsideIfDamaged() {
    if (Examine(true) != State::kDamaged) {
        return false;
    }
    Mend();
    return true;
}

void DatabaseCheck::Run() {
    if (HasHotJournal()) {
        RollBackWithCare();
    }
    switch (Examine(false)) {
    case State::kMissing:
    case State::kEmpty:
        Create();
        break;
    case State::kIncomplete:
        // Repairs write to the file, so it is checked whole before them.
        if (Examine(true) == State::kDamaged) {
            Mend();
        } else {
            AddMissingTables();
        }
        break;
    case State::kSound:
        break;
    case State::kDamaged:
        Mend();
        break;
    case State::kUnknown:
        break;
    }
}

}  // namespace tavelo
