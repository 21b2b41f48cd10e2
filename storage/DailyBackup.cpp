#include "storage/DailyBackup.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <tuple>
#include <vector>

#include "storage/Database.h"
#include "storage/SafeFile.h"
#include "storage/StorageError.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "taveloDB-";
constexpr std::string_view kSuffix = ".db";

// The file's facts when it is a regular file, never read through a link and never waited on, so
// a planted link, FIFO or device can neither be read nor hold the program up.
std::optional<struct stat> RegularFile(const std::string& file) {
    try {
        return SafeFile::Facts(file);
    } catch (const SafeFile::Error&) {
        return std::nullopt;
    }
}

// Opens a copy read-only when it is a regular file; an empty connection otherwise. The probe's
// descriptor is closed first, as closing it later would drop the engine's locks on the file.
DbConnection OpenCopy(const std::string& file, struct stat* facts = nullptr) {
    const std::optional<struct stat> regular = RegularFile(file);
    if (!regular) {
        return nullptr;
    }
    if (facts != nullptr) {
        *facts = *regular;
    }
    return OpenDatabaseFile(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
}

// The folder, when it is a real folder: a link in its place could lead the copies anywhere.
bool FolderUsable(bool create) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(DailyBackup::kFolder, ec);
    if (status.type() == fs::file_type::not_found && create) {
        return fs::create_directory(DailyBackup::kFolder, ec) && !ec;
    }
    return status.type() == fs::file_type::directory;
}

// What a copy holds, as read from it.
struct Content {
    fs::path path;
    bool readable = false;
    // Every insert ever made into a table with a counter: it only grows as entries are added,
    // whatever the clock said.
    int64_t added = 0;
    // The latest time of an entry, "YYYY-MM-DD HH:MM" as stored.
    std::string newestEntry;
    // The entries and the quick-launch groups and items.
    int64_t rows = 0;
    // When the file was last written, by a clock that may have been wrong: the last word only.
    int64_t changedNs = 0;
};

int64_t ReadNumber(sqlite3* db, const std::string& sql, bool& ok) {
    int64_t value = 0;
    ok = ReadRows(db, sql, [&](const RowView& row) { value = row.Integer(0); }) && ok;
    return value;
}

// An unreadable copy (not a regular file, not a database, a table that fails) ranks below all.
Content Read(const fs::path& path) {
    Content content;
    content.path = path;
    struct stat facts{};
    DbConnection db = OpenCopy(path.string(), &facts);
    if (!db) {
        return content;
    }
    content.changedNs = int64_t{facts.st_mtim.tv_sec} * 1000000000 + facts.st_mtim.tv_nsec;
    std::vector<std::string> tables;
    bool ok = ReadRows(db.get(), "select name from sqlite_master where type='table'",
                       [&](const RowView& row) { tables.emplace_back(row.Text(0)); });
    const auto has = [&](std::string_view name) {
        return std::find(tables.begin(), tables.end(), name) != tables.end();
    };
    if (has("sqlite_sequence")) {
        content.added = ReadNumber(db.get(), "select coalesce(sum(seq),0) from sqlite_sequence", ok);
    }
    for (const char* table : {"shzl", "rjbqhItem", "rjbqhNode"}) {
        if (has(table)) {
            content.rows += ReadNumber(db.get(), std::string("select count(*) from ") + table, ok);
        }
    }
    if (has("shzl")) {
        ok = ReadRows(db.get(), "select coalesce(max(time),'') from shzl",
                      [&](const RowView& row) { content.newestEntry = row.Text(0); }) &&
             ok;
    }
    content.readable = ok;
    return content;
}

// The copies in the folder that are regular files, the newest content first.
std::vector<Content> CopiesByContent() {
    std::vector<Content> copies;
    if (!FolderUsable(false)) {
        return copies;
    }
    std::error_code ec;
    for (fs::directory_iterator it(DailyBackup::kFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == kPrefix.size() + 10 + kSuffix.size() && name.starts_with(kPrefix) &&
            name.ends_with(kSuffix) && it->symlink_status(ec).type() == fs::file_type::regular) {
            copies.push_back(Read(it->path()));
        }
    }
    const auto key = [](const Content& c) {
        return std::tie(c.readable, c.added, c.newestEntry, c.rows, c.changedNs, c.path);
    };
    std::sort(copies.begin(), copies.end(),
              [&](const Content& a, const Content& b) { return key(a) > key(b); });
    return copies;
}

// Keeps the copies with the newest content, the kept number in all; the copy just made and the
// newest sound one are kept whatever their rank.
void Prune(const fs::path& made) {
    const std::vector<Content> copies = CopiesByContent();
    std::vector<fs::path> keep = {made};
    for (const Content& c : copies) {
        if (c.readable && DailyBackup::Sound(c.path.string())) {
            if (c.path != made) {
                keep.push_back(c.path);
            }
            break;
        }
    }
    std::error_code ec;
    for (const Content& c : copies) {
        if (std::find(keep.begin(), keep.end(), c.path) != keep.end()) {
            continue;
        }
        if (keep.size() < static_cast<size_t>(DailyBackup::kKept)) {
            keep.push_back(c.path);
        } else {
            fs::remove(c.path, ec);
        }
    }
}

}  // namespace

std::string LocalTimeText(std::time_t when, const char* format) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

std::string DailyBackup::NameFor(std::time_t now) {
    return std::string(kPrefix) + LocalTimeText(now, "%Y-%m-%d") + std::string(kSuffix);
}

bool DailyBackup::Copy(const std::string& from, const std::string& to,
                       const std::atomic<bool>* stop, std::string* failure) {
    DbConnection source = OpenDatabaseFile(from, SQLITE_OPEN_READONLY);
    // A link in the target's place is never written through.
    DbConnection target =
        OpenDatabaseFile(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
    const auto failed = [&](sqlite3* db) {
        if (failure != nullptr) {
            *failure = StorageError::Reason(db);
        }
        return false;
    };
    if (!source || !target) {
        return failed(target.get());
    }
    sqlite3_busy_timeout(source.get(), 250);
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (backup == nullptr) {
        return failed(target.get());
    }
    // A step holds the file's read lock only while it copies its pages; the pause after it lets
    // a waiting write in (the copy then starts over from the changed file).
    constexpr int kPagesPerStep = 256;
    const bool stepped = stop != nullptr;
    int step = SQLITE_OK;
    for (;;) {
        step = sqlite3_backup_step(backup, stepped ? kPagesPerStep : -1);
        const bool more =
            step == SQLITE_OK || (stepped && (step == SQLITE_BUSY || step == SQLITE_LOCKED));
        if (!more || (stepped && *stop)) {
            break;
        }
        sqlite3_sleep(2);
    }
    const int finish = sqlite3_backup_finish(backup);
    if (step == SQLITE_DONE && finish == SQLITE_OK) {
        return true;
    }
    // The backup leaves its error on the connection written to.
    return failed(target.get());
}

bool DailyBackup::Sound(const std::string& file) {
    DbConnection db = OpenCopy(file);
    return db && QuickCheck(db.get()) == "ok";
}

bool DailyBackup::Take(std::time_t now, const std::atomic<bool>* stop) {
    std::error_code ec;
    const fs::path copy = fs::path(kFolder) / NameFor(now);
    if (!FolderUsable(true) || fs::symlink_status(copy, ec).type() == fs::file_type::regular) {
        return false;
    }
    // The copy is written under a passing name first, so a failed one never counts as a day's.
    const fs::path partial = fs::path(copy).concat(".part");
    fs::remove(partial, ec);
    if (!Copy(kDatabaseFile, partial.string(), stop)) {
        fs::remove(partial, ec);
        return false;
    }
    fs::rename(partial, copy, ec);
    if (ec) {
        fs::remove(partial, ec);
        return false;
    }
    Prune(copy);
    return true;
}

std::optional<fs::path> DailyBackup::NewestGood() {
    for (const Content& c : CopiesByContent()) {
        if (c.readable && Sound(c.path.string())) {
            return c.path;
        }
    }
    return std::nullopt;
}

}  // namespace tavelo
