#pragma once

#include <atomic>
#include <ctime>
#include <mutex>

struct sqlite3;

namespace tavelo {

// The checks that read the whole database file, made off the main thread once the program has
// started: the engine's quick integrity check, then the day's backup. Neither holds the file
// long: the check reads it without taking locks, so the program's own writes never wait on it,
// and the backup copies it in short steps. Stop() may be called from any thread.
class DeepCheck {
public:
    enum class Verdict {
        kSound,
        // The check found damage; made without locks, it may have read a write half done, so
        // the verdict is confirmed under the file's locks before anything is done about it.
        kSuspect,
        // Nothing could be learned (no file, no rights, stopped).
        kUnknown,
    };

    // Checks the file and, when it is sound, takes the day's backup unless the day `now` falls
    // on has one: a damaged file is never kept as a backup.
    Verdict Run(std::time_t now);

    // Ends a check or a backup under way as soon as the engine allows; later calls do nothing.
    void Stop();

private:
    Verdict Examine();

    // Runs while the connection is registered for Stop().
    bool Attach(sqlite3* db);
    void Detach();

    std::mutex m_lock;
    sqlite3* m_db = nullptr;
    std::atomic<bool> m_stopped{false};
};

}  // namespace tavelo
