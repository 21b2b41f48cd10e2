#pragma once

#include <atomic>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace tavelo {

// The local time as text in a strftime format, for the names of copies kept beside the database.
std::string LocalTimeText(std::time_t when, const char* format);

// Copies of the database kept in backups/ of the working directory, one a day, the 14 holding the
// newest content. Which copy is newest is read from what each holds, never from its name alone,
// since a copy may be named by a clock that was wrong; only regular files of the folder are read.
class DailyBackup {
public:
    static constexpr const char* kFolder = "backups";
    static constexpr int kKept = 14;

    // Copies taveloDB.db into backups/ unless a copy of the day `now` falls on exists, then
    // removes the copies beyond the 14 with the newest content, never the copy just made nor the
    // newest sound one. True when a copy was made; a failure changes nothing.
    // The copy is made in short steps that leave the file free for writes in between; setting
    // *stop ends it early, leaving nothing.
    static bool Take(std::time_t now, const std::atomic<bool>* stop = nullptr);

    // The copy to restore: of those that pass the engine's quick integrity check, the one holding
    // the newest content (the most entries ever added, then the newest entry time, the most rows,
    // the latest change of the file).
    static std::optional<std::filesystem::path> NewestGood();

    // Copies the database `from` into the file `to` through the engine's online backup; true
    // when the whole copy was written. Otherwise *failure, when given, says why in the user's
    // words (disk full, read-only folder).
    static bool Copy(const std::string& from, const std::string& to,
                     const std::atomic<bool>* stop = nullptr, std::string* failure = nullptr);

    // Whether the file is a regular file (not a link, a FIFO or a device), opens as a database
    // and passes the quick integrity check.
    static bool Sound(const std::string& file);

    // The name of the copy made on the day `now` falls on: taveloDB-YYYY-MM-DD.db.
    static std::string NameFor(std::time_t now);
};

}  // namespace tavelo
