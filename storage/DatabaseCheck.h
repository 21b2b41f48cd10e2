#pragma once

#include <ctime>
#include <stdexcept>
#include <string>

#include "storage/IMessageBox.h"

namespace tavelo {

// Raised once the user has been told that the database could not be created; the program cannot
// keep anything and ends.
class DatabaseCreationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Makes taveloDB.db in the working directory fit for use at start: creates a missing one, gives
// an empty or incomplete one its missing tables, rebuilds damaged indexes (derived data) in place,
// and moves a file whose tables are damaged aside (never writing to it), starting over from the
// newest sound backup and bringing back every row the damaged file still gives. A hot journal is
// saved with its file before the engine rolls it back, and when the result is no longer this
// database's content the file as it was is put back. Nothing existing is altered or dropped. The
// check of every page and the day's backup follow once the program has started (DeepCheck).
class DatabaseCheck {
public:
    DatabaseCheck(IMessageBox& messages, std::time_t now) : m_messages(messages), m_now(now) {}

    // Throws DatabaseCreationError after telling the user when no database could be created.
    void Run();

    // Checks every page of the file under its locks and, when the engine finds damage, mends it
    // as Run() does; true when the file in use changed.
    bool SetAsideIfDamaged();

    // The name a damaged file is moved to: taveloDB.db.damaged-YYYYMMDD-HHMMSS.
    static std::string DamagedName(std::time_t now);

    // The name the file and its hot journal are saved under before a rollback:
    // taveloDB.db.rollback-YYYYMMDD-HHMMSS (and the same with -journal).
    static std::string RollbackName(std::time_t now);

    // True while the database in use replaced one whose restore from a backup failed and the
    // user has not yet been told: such a file is never kept as a day's backup, where it could
    // push the good copies out.
    static bool BackupsHeld();

    // True once this run has put another database in place of a damaged one: an empty settings
    // table then means no first use, and the welcome is not shown.
    static bool ReplacedThisRun();

private:
    // kIncomplete: opens, but lacks a table or index of this version (or keeps a dropped one).
    enum class State { kMissing, kEmpty, kSound, kIncomplete, kDamaged, kUnknown };

    // With whole, every page is checked; else only what opening the file needs (and whether it
    // needs repairs).
    State Examine(bool whole) const;
    // `told`, when a creation fails, comes before its reason in the one message shown.
    void Create(const std::string& told = {});
    void AddMissingTables();
    // Rebuilds the indexes when only they are damaged, else sets the file aside.
    void Mend();
    bool RebuildIndexes();
    void SetAside();
    void RollBackWithCare();

    IMessageBox& m_messages;
    std::time_t m_now;
};

}  // namespace tavelo
