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
// an empty or incomplete one its missing tables, moves a damaged one aside (never writing to it)
// and starts over from the newest sound backup. Nothing existing is altered or dropped. The check
// of every page and the day's backup follow once the program has started (CDeepCheck).
class CDatabaseCheck {
public:
    CDatabaseCheck(IMessageBox& messages, std::time_t now) : m_messages(messages), m_now(now) {}

    // Throws DatabaseCreationError after telling the user when no database could be created.
    void Run();

    // Checks every page of the file under its locks and, when the engine finds damage, sets the
    // file aside as Run() does; true when it did.
    bool SetAsideIfDamaged();

    // The name a damaged file is moved to: taveloDB.db.damaged-YYYYMMDD-HHMMSS.
    static std::string DamagedName(std::time_t now);

private:
    // kIncomplete: opens, but lacks a table or index of this version (or keeps a dropped one).
    enum class State { kMissing, kEmpty, kSound, kIncomplete, kDamaged, kUnknown };

    // With whole, every page is checked; else only what opening the file needs (and whether it
    // needs repairs).
    State Examine(bool whole) const;
    void Create();
    void AddMissingTables();
    void SetAside();

    IMessageBox& m_messages;
    std::time_t m_now;
};

}  // namespace tavelo
