#include "storage/DailyBackup.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "storage/Database.h"
#include "storage/StorageError.h"

namespace tavelo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "taveloDB-";
constexpr std::string_view kSuffix = ".db";

DbConnection OpenFile(const std::string& file, int flags) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    return DbConnection(raw);
}

// The copies in the folder, oldest first (their names sort by date).
std::vector<fs::path> Copies() {
    std::vector<fs::path> copies;
    std::error_code ec;
    for (fs::directory_iterator it(CDailyBackup::kFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == kPrefix.size() + 10 + kSuffix.size() && name.starts_with(kPrefix) &&
            name.ends_with(kSuffix) && it->is_regular_file(ec)) {
            copies.push_back(it->path());
        }
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

}  // namespace

std::string LocalTimeText(std::time_t when, const char* format) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

std::string CDailyBackup::NameFor(std::time_t now) {
    return std::string(kPrefix) + LocalTimeText(now, "%Y-%m-%d") + std::string(kSuffix);
}

bool CDailyBackup::Copy(const std::string& from, const std::string& to,
                        const std::atomic<bool>* stop, std::string* failure) {
    DbConnection source = OpenFile(from, SQLITE_OPEN_READONLY);
    DbConnection target = OpenFile(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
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

bool CDailyBackup::Sound(const std::string& file) {
    DbConnection db = OpenFile(file, SQLITE_OPEN_READONLY);
    return QuickCheck(db.get()) == "ok";
}

bool CDailyBackup::Take(std::time_t now, const std::atomic<bool>* stop) {
    std::error_code ec;
    const fs::path copy = fs::path(kFolder) / NameFor(now);
    if (fs::exists(copy, ec)) {
        return false;
    }
    fs::create_directory(kFolder, ec);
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
    std::vector<fs::path> copies = Copies();
    for (size_t i = 0; i + kKept < copies.size(); ++i) {
        fs::remove(copies[i], ec);
    }
    return true;
}

std::optional<fs::path> CDailyBackup::NewestGood() {
    const std::vector<fs::path> copies = Copies();
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
        if (Sound(it->string())) {
            return *it;
        }
    }
    return std::nullopt;
}

}  // namespace tavelo
