/*
 * Lists, takes and restores copies of the database in backups/, reading each copy's kind, date and
 * time from its file name. Every copy is written by CopyDatabaseTo, which uses the SQLite online
 * backup in page steps that report to an IProgress. The copy is written to a .part file and
 * renamed only when complete; PartialCopy removes it otherwise. After a copy, Prune keeps the
 * newest of that kind. Read counts a copy's entries and caches the counts in a locked map keyed by
 * file identity. Restore sets the live content aside before copying over it.
 */
#include "services/Backups.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <system_error>

#include "storage/DailyBackup.h"
#include "storage/Database.h"
#include "storage/StorageError.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

// A name is the prefix and a stamp, then optionally kSetAsideMark, then optionally -N, then the
// suffix.
constexpr std::string_view kPrefix = "taveloDB-";
constexpr std::string_view kSuffix = ".db";
constexpr std::string_view kSetAsideMark = "-before-restore";
// taveloDB-YYYY-MM-DD.db, taveloDB-YYYY-MM-DD-HHMMSS.db and the set-aside ones after them.
constexpr size_t kDailyLength = 9 + 10 + 3;
// The length of "YYYY-MM-DD-HHMMSS", which is 17; kDailyLength is 9 + 10 + 3 = 22, a whole daily
// file name.
constexpr size_t kStampLength = 10 + 1 + 6;
// Smaller steps report progress and can be cancelled sooner; larger steps copy faster.
constexpr int kPagesPerStep = 256;

// An empty text is not digits, so "x-" followed by nothing is not taken as a number.
bool Digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The kind of copy a file's name says it is, with its date and time; false for other files.
bool KindOf(const std::string& name, BackupCopy& copy) {
    // Fills copy as it goes, so fields may be partly set when it returns false.
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return false;
    }
    std::string_view stamp(name);
    stamp.remove_prefix(kPrefix.size());
    stamp.remove_suffix(kSuffix.size());
    // An on-demand copy taken twice in one second carries a number: -2, -3 …
    if (const size_t dash = stamp.size() > kStampLength ? stamp.find('-', kStampLength)
                                                        : std::string_view::npos;
        dash != std::string_view::npos && Digits(stamp.substr(dash + 1))) {
        // For an on-demand name ending "-120000-2", the dash searched from position 17 is followed
        // by "2", so the stamp is cut back to 17 characters. The dashes inside the date are passed
        // over.
        stamp = stamp.substr(0, dash);
    }
    // OnDemand holds until the set-aside mark or the daily form decides otherwise.
    copy.kind = BackupCopy::Kind::OnDemand;
    if (stamp.ends_with(kSetAsideMark)) {
        stamp.remove_suffix(kSetAsideMark.size());
        copy.kind = BackupCopy::Kind::SetAside;
    }
    const std::string_view date = stamp.substr(0, 10);
    // Only the shape is checked; a month 13 or a day 31 in February passes.
    const bool dated = date.size() == 10 && date[4] == '-' && date[7] == '-' &&
                       Digits(date.substr(0, 4)) && Digits(date.substr(5, 2)) &&
                       Digits(date.substr(8, 2));
    if (!dated) {
        return false;
    }
    copy.date = std::string(date);
    // Daily needs a date-only stamp, no set-aside mark and a 22-character name. A date-only stamp
    // that fails this then fails the size check below.
    if (stamp.size() == 10 && copy.kind == BackupCopy::Kind::OnDemand &&
        name.size() == kDailyLength) {
        copy.kind = BackupCopy::Kind::Daily;
        return true;
    }
    // std::min keeps substr from throwing on a 10-character stamp, since a start beyond the size
    // raises std::out_of_range.
    const std::string_view time = stamp.substr(std::min<size_t>(11, stamp.size()));
    if (stamp.size() != kStampLength || stamp[10] != '-' || !Digits(time)) {
        return false;
    }
    // "120100" becomes "12:01:00".
    copy.time = std::string(time.substr(0, 2)) + ":" + std::string(time.substr(2, 2)) + ":" +
                std::string(time.substr(4, 2));
    return true;
}

// A name in `folder` for a copy of the kind at `now` that no file there has yet.
fs::path FreeName(const fs::path& folder, std::time_t now, bool setAside) {
    // The stamp uses local time, so the same instant gives different names under different time
    // zones.
    const std::string stem = std::string(kPrefix) + LocalTimeText(now, "%Y-%m-%d-%H%M%S") +
                             (setAside ? std::string(kSetAsideMark) : std::string());
    std::error_code ec;
    fs::path path = folder / (stem + std::string(kSuffix));
    // symlink_status counts a dangling link as taken, so it is never written through. Each clash
    // tries the next number, -2, -3 and so on.
    for (int n = 2; fs::symlink_status(path, ec).type() != fs::file_type::not_found; ++n) {
        path = folder / (stem + "-" + std::to_string(n) + std::string(kSuffix));
    }
    return path;
}

// Copies every page of `source` into `target` in steps, telling `progress`; a cancel or a
// failure rolls the target back. Throws StorageError or WorkCancelled.
void CopyPages(sqlite3* source, sqlite3* target, IProgress& progress) {
    // Copies the "main" database of source into the "main" database of target; the error, if any,
    // is on target.
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (backup == nullptr) {
        StorageError::Raise(target);
    }
    int step = SQLITE_OK;
    bool cancelled = false;
    // SQLITE_DONE or any error ends the loop; busy and locked are retried.
    while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED) {
        step = sqlite3_backup_step(backup, kPagesPerStep);
        const int total = sqlite3_backup_pagecount(backup);
        // Progress is pages done (total minus remaining) out of total, reported after each step
        // except the last. A false answer cancels.
        if (step != SQLITE_DONE &&
            !progress.Step(static_cast<std::uint64_t>(total - sqlite3_backup_remaining(backup)),
                           static_cast<std::uint64_t>(total))) {
            cancelled = true;
            break;
        }
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED) {
            // Waits 5 ms before retrying a source another connection holds.
            sqlite3_sleep(5);
        }
    }
    // Must run on every path to release the backup object; an unfinished copy's transaction on
    // target is rolled back here.
    const int finish = sqlite3_backup_finish(backup);
    if (cancelled) {
        throw WorkCancelled();
    }
    // finish reports a failure of the last step too, so both codes are checked.
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        StorageError::Raise(target);
    }
}

// Removes a copy being written unless it was finished.
class PartialCopy {
public:
    // Clears any stale file left at the path, so the copy starts from nothing.
    explicit PartialCopy(fs::path path) : m_path(std::move(path)) {
        std::error_code ec;
        fs::remove(m_path, ec);
    }
    ~PartialCopy() {
        if (!m_kept) {
            std::error_code ec;
            fs::remove(m_path, ec);
            // Also removes the "-journal" file SQLite may keep beside the database.
            fs::remove(fs::path(m_path).concat("-journal"), ec);
        }
    }
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;

    const fs::path& Path() const { return m_path; }
    void Keep() { m_kept = true; }

private:
    fs::path m_path;
    bool m_kept = false;
};

// Copies taveloDB.db to `target` under a passing name first, so that a copy only ever appears
// whole. Throws StorageError or WorkCancelled.
void CopyDatabaseTo(const fs::path& target, IProgress& progress) {
    // The .part name sits in the target's folder, so the rename below stays within one file
    // system.
    PartialCopy partial(fs::path(target).concat(".part"));
    {
        DbConnection source = OpenDatabaseFile(kDatabaseFile, SQLITE_OPEN_READONLY);
        if (!source) {
            throw StorageError("数据库无法打开");
        }
        // Waits up to 250 ms on the source while another connection holds a lock.
        sqlite3_busy_timeout(source.get(), 250);
        DbConnection copy = OpenDatabaseFile(
            partial.Path().string(),
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
        if (!copy) {
            throw StorageError("备份文件无法写入");
        }
        // A connection can be returned with an error already recorded; that error is raised.
        if (sqlite3_errcode(copy.get()) != SQLITE_OK) {
            StorageError::Raise(copy.get());
        }
        CopyPages(source.get(), copy.get(), progress);
    }
    // Both connections closed at the end of the block above, so the file is complete before it
    // takes its name.
    std::error_code ec;
    fs::rename(partial.Path(), target, ec);
    if (ec) {
        throw StorageError("备份文件无法写入：" + ec.message());
    }
    // Marks the copy finished, so the destructor leaves it and its journal alone.
    partial.Keep();
}

// Keeps the newest copies of one kind (by the time in their names) and removes the others.
void Prune(BackupCopy::Kind kind) {
    std::vector<BackupCopy> copies;
    std::error_code ec;
    for (fs::directory_iterator it(DailyBackup::kFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        BackupCopy copy;
        // Only regular files of the one kind count; links and other kinds are never pruned here.
        if (KindOf(it->path().filename().string(), copy) && copy.kind == kind &&
            it->symlink_status(ec).type() == fs::file_type::regular) {
            copy.path = it->path();
            copies.push_back(std::move(copy));
        }
    }
    // Newest first, by date, then time, then path.
    std::sort(copies.begin(), copies.end(), [](const BackupCopy& a, const BackupCopy& b) {
        return std::tie(a.date, a.time, a.path) > std::tie(b.date, b.time, b.path);
    });
    // With 16 on-demand copies, indexes 14 and 15, the two oldest, are removed.
    for (size_t i = Backups::kKeptOfEachKind; i < copies.size(); ++i) {
        fs::remove(copies[i].path, ec);
    }
}

// backups/ beside the database, made when missing; a link in its place is refused.
fs::path BackupFolder() {
    std::error_code ec;
    // symlink_status does not follow a link, so a link named backups is refused below rather than
    // used.
    const fs::file_status status = fs::symlink_status(DailyBackup::kFolder, ec);
    if (status.type() == fs::file_type::not_found) {
        fs::create_directory(DailyBackup::kFolder, ec);
        if (ec) {
            // A full disk has its own message; any other failure to create the folder gets the
            // second one.
            throw StorageError(ec == std::errc::no_space_on_device ? "磁盘已满"
                                                                   : "数据文件夹是只读的");
        }
    } else if (status.type() != fs::file_type::directory) {
        throw StorageError("备份文件夹 backups 不是一个文件夹");
    }
    return DailyBackup::kFolder;
}

}  // namespace

namespace {

// What a copy was found to hold, known by its file's identity and last change, so a list shown
// again reads only copies that are new or changed: counting a large copy takes a while.
struct Counted {
    // damaged means the copy could not be opened or its entries could not be counted.
    bool damaged = false;
    std::int64_t notes = 0;
    std::int64_t ledger = 0;
    std::int64_t reminders = 0;
};
using CopyIdentity = std::tuple<dev_t, ino_t, off_t, std::int64_t, std::int64_t>;
// Guards g_counted, which any call to Read reaches, including one per copy in List.
std::mutex g_countedLock;
std::map<CopyIdentity, Counted> g_counted;
// When the cap is reached the whole map is cleared instead of evicting one entry.
constexpr size_t kMostCounted = 256;

// Device, inode, size and modification time down to nanoseconds, so a rewritten or replaced file
// gets a new key. lstat does not follow links, and anything but a regular file yields nothing.
std::optional<CopyIdentity> IdentityOf(const fs::path& path) {
    struct stat facts{};
    if (lstat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        return std::nullopt;
    }
    return CopyIdentity{facts.st_dev, facts.st_ino, facts.st_size, facts.st_mtim.tv_sec,
                        facts.st_mtim.tv_nsec};
}

// Opens read-only without following links. A file that is not a database, or has no shzl table,
// fails the query and is marked damaged.
Counted Count(const fs::path& path) {
    Counted counted;
    DbConnection db = OpenDatabaseFile(path.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
    const bool read = db && ReadRows(db.get(), "select type,count(*) from shzl group by type",
                                     [&](const RowView& row) {
                                         const std::string_view type = row.Text(0);
                                         if (type == "sb") {
                                             // Types other than sb, jz and tx are not counted.
                                             counted.notes = row.Integer(1);
                                         } else if (type == "jz") {
                                             counted.ledger = row.Integer(1);
                                         } else if (type == "tx") {
                                             counted.reminders = row.Integer(1);
                                         }
                                     });
    counted.damaged = !read;
    return counted;
}

}  // namespace

// KindOf's answer is ignored, so a name it does not recognise leaves kind, date and time at their
// defaults.
BackupCopy Backups::Read(const fs::path& path) {
    BackupCopy copy;
    copy.path = path;
    copy.name = path.filename().string();
    KindOf(copy.name, copy);
    std::error_code ec;
    copy.bytes = fs::file_size(path, ec);
    if (copy.time.empty()) {
        // A daily copy's name holds its day only; the file says when in the day it was made.
        struct stat facts{};
        // The modification time is used only when it falls on the named day; otherwise time stays
        // empty.
        if (lstat(path.c_str(), &facts) == 0 &&
            LocalTimeText(facts.st_mtime, "%Y-%m-%d") == copy.date) {
            copy.time = LocalTimeText(facts.st_mtime, "%H:%M:%S");
        }
    }
    const std::optional<CopyIdentity> identity = IdentityOf(path);
    // Without an identity (a missing file, or one that is not regular) the copy counts as damaged.
    Counted counted{.damaged = true};
    if (identity) {
        std::unique_lock<std::mutex> hold(g_countedLock);
        const auto known = g_counted.find(*identity);
        if (known != g_counted.end()) {
            counted = known->second;
        } else {
            // The lock is released while counting, so a slow count does not hold up other readers.
            // Two threads may count one copy, and the second store writes the same result.
            hold.unlock();
            counted = Count(path);
            hold.lock();
            if (g_counted.size() >= kMostCounted) {
                g_counted.clear();
            }
            g_counted[*identity] = counted;
        }
    }
    copy.damaged = counted.damaged;
    copy.notes = counted.notes;
    copy.ledger = counted.ledger;
    copy.reminders = counted.reminders;
    return copy;
}

std::vector<BackupCopy> Backups::List() {
    std::vector<BackupCopy> copies;
    std::error_code ec;
    // A missing folder, or a link in its place, gives an empty list.
    if (fs::symlink_status(DailyBackup::kFolder, ec).type() != fs::file_type::directory) {
        return copies;
    }
    for (fs::directory_iterator it(DailyBackup::kFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        BackupCopy named;
        // KindOf only filters here; Read parses the name again.
        if (KindOf(it->path().filename().string(), named) &&
            it->symlink_status(ec).type() == fs::file_type::regular) {
            copies.push_back(Read(it->path()));
        }
    }
    // A daily copy whose time stayed empty sorts below timed copies of its day, since an empty
    // string compares smallest.
    std::sort(copies.begin(), copies.end(), [](const BackupCopy& a, const BackupCopy& b) {
        // A copy numbered -2, -3 … came after the one of the same second without a number.
        return std::make_tuple(a.date, a.time, a.name.size(), a.name) >
               std::make_tuple(b.date, b.time, b.name.size(), b.name);
    });
    return copies;
}

BackupCopy Backups::TakeNow(std::time_t now, IProgress& progress) {
    // BackupFolder creates backups/ if needed before FreeName looks for a name in it.
    const fs::path target = FreeName(BackupFolder(), now, false);
    CopyDatabaseTo(target, progress);
    // Pruning after the copy counts the new copy among the kept ones.
    Prune(BackupCopy::Kind::OnDemand);
    return Read(target);
}

BackupCopy Backups::TakeInto(const fs::path& folder, std::time_t now, IProgress& progress) {
    std::error_code ec;
    // fs::status follows links, so a folder the person chose through a link is accepted. Copies
    // taken elsewhere are never pruned.
    if (fs::status(folder, ec).type() != fs::file_type::directory) {
        throw StorageError("文件夹不存在：" + folder.string());
    }
    const fs::path target = FreeName(folder, now, false);
    CopyDatabaseTo(target, progress);
    return Read(target);
}

BackupCopy Backups::Restore(const std::string& name, std::time_t now, IProgress& progress) {
    BackupCopy wanted;
    // A '/' would reach outside backups/; "../taveloDB.db" and "x.db" are both refused here.
    if (name.find('/') != std::string::npos || !KindOf(name, wanted)) {
        throw StorageError("没有这份备份：" + name);
    }
    const fs::path chosen = fs::path(DailyBackup::kFolder) / name;
    std::error_code ec;
    if (fs::symlink_status(chosen, ec).type() != fs::file_type::regular) {
        throw StorageError("没有这份备份：" + name);
    }
    // Both checks must pass. Read opens the copy without following links and counts its entries.
    if (!DailyBackup::Sound(chosen.string()) || Read(chosen).damaged) {
        throw StorageError("这份备份已损坏，不能从它恢复：" + name);
    }
    // The current content first becomes a copy of its own, so this restore can be undone.
    const fs::path setAside = FreeName(BackupFolder(), now, true);
    // Written before the live database is touched, so a cancel here leaves no file and the data
    // unchanged.
    CopyDatabaseTo(setAside, progress);
    {
        DbConnection source =
            OpenDatabaseFile(chosen.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
        // Other connections may hold the live database, so it waits up to two seconds for their
        // locks.
        DbConnection live = OpenDatabase();
        if (!source || !live) {
            throw StorageError("数据库无法打开");
        }
        sqlite3_busy_timeout(live.get(), 2000);
        try {
            CopyPages(source.get(), live.get(), progress);
        } catch (...) {
            // Nothing changed, so the set-aside copy would only be a duplicate.
            live.reset();
            fs::remove(setAside, ec);
            throw;
        }
    }
    // Only set-aside copies are pruned, after the restore succeeds.
    Prune(BackupCopy::Kind::SetAside);
    // The returned copy is the set-aside one, so restoring it undoes this restore.
    return Read(setAside);
}

}  // namespace tavelo
