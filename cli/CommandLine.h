#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar/LunarCalendar.h"

namespace tavelo {

// What one terminal command asks for, read from its words; every value is checked here, so a
// command that runs has only sound input.
struct CommandLine {
    enum class Command { Help, Version, Cal, Agenda, Add, Ledger, Search, Backup, Export, Import, Sync };
    Command command = Command::Help;
    bool json = false;
    std::optional<std::string> db;  // as given, before it is resolved
    // cal: the month; unset for the current one.
    std::optional<CivilDate> month;
    // agenda: the first day (unset for today) and the number of days; export: the first day.
    std::optional<CivilDate> from;
    // export: the last day.
    std::optional<CivilDate> to;
    // export and import: the file (.csv or .ics); backup: the folder to copy into, empty for
    // backups/ beside the database.
    std::string file;
    // export to .ics: lunar repeats as plain dates for this many years; notes as all-day events.
    std::optional<int> lunarDates;
    bool notesAsEvents = false;
    // import: write without asking.
    bool yes = false;
    int days = 7;
    // ledger: the year; unset for the current one.
    std::optional<int> year;
    // add: the kind ("sb", "jz" or "tx"), the time "YYYY-MM-DD HH:MM", the amount, rule and text.
    std::string type;
    std::string at;
    std::string amount;
    std::string repeat;
    std::string text;
    // search: the words to look for, joined by a space.
    std::string query;
    // sync: set up an account (the server's address and the user), its calendar's name (empty
    // for "Tavelo"), the password from standard input, the fingerprint of a certificate to trust,
    // or turn sync off.
    bool setup = false;
    std::string url;
    std::string user;
    std::string calendarName;
    bool passwordStdin = false;
    std::string trustedFingerprint;
    bool off = false;

    // The words after the program's name. Throws UsageError.
    static CommandLine Parse(const std::vector<std::string>& words);

    static const char* Usage();
};

}  // namespace tavelo
