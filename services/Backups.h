#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "services/Progress.h"

namespace tavelo {

// One copy of the database in backups/ (or one just written elsewhere), with what it holds.
struct BackupCopy {
    enum class Kind { Daily, OnDemand, SetAside };
    std::filesystem::path path;
    std::string name;  // the file's name, the handle the pages ask by
    Kind kind = Kind::Daily;
    std::string date;  // "YYYY-MM-DD"
    std::string time;  // "HH:MM:SS"
    // A copy that does not read as the program's database: listed, never restored.
    bool damaged = false;
    std::int64_t notes = 0;
    std::int64_t ledger = 0;
    std::int64_t reminders = 0;
    std::uintmax_t bytes = 0;
};

// The copies of taveloDB.db a person can see and bring back, all beside the file in the working
// directory: the daily ones, those taken on demand (taveloDB-YYYY-MM-DD-HHMMSS.db) and those
// set aside before a restore (taveloDB-YYYY-MM-DD-HHMMSS-before-restore.db), so that a restore
// can itself be undone. The daily pruning never sees the other two kinds; each keeps its newest
// 14. Every copy is made with the engine's online backup and appears under its name only whole.
class Backups {
public:
    static constexpr int kKeptOfEachKind = 14;

    // Every copy in backups/, newest first; unreadable ones marked damaged.
    static std::vector<BackupCopy> List();

    // A copy of taveloDB.db into backups/ taken at `now`. Throws StorageError (why, in the
    // user's words) or WorkCancelled; either leaves no file.
    static BackupCopy TakeNow(std::time_t now, IProgress& progress);

    // The same into a folder the person chose.
    static BackupCopy TakeInto(const std::filesystem::path& folder, std::time_t now,
                               IProgress& progress);

    // Brings the content of the copy named `name` in backups/ into taveloDB.db, after checking
    // it is sound and setting the current content aside as a copy of its own, which is
    // returned. The live file is replaced in one transaction of the engine, so connections that
    // come later see either the old content or the copy's, never a mix. Throws StorageError or
    // WorkCancelled, leaving the database as it was.
    static BackupCopy Restore(const std::string& name, std::time_t now, IProgress& progress);

    // What the copy at `path` holds, read read-only.
    static BackupCopy Read(const std::filesystem::path& path);
};

}  // namespace tavelo
