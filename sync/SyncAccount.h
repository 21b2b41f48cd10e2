#pragma once

#include <optional>
#include <string>

namespace tavelo {

// The account the database file in the working directory syncs with, kept in the file (the
// password is not: see SecretStore). No account means sync is off.
struct SyncAccount {
    std::string url;
    std::string user;
    std::string calendar;  // the calendar's href
    std::string calendarName;
    bool journals = true;  // whether the calendar takes VJOURNALs (ledger entries)
    // A certificate the person trusted by its fingerprint (PEM), empty for the system's trust.
    std::string certificate;
    // No Secret Service keeps the password: the window asks for it at each start.
    bool askPassword = false;

    static std::optional<SyncAccount> Read();
    // Keeps the account; a different calendar than before starts afresh. Throws StorageError.
    void Keep() const;
    // Turns sync off: the account, the agreements and the token go, every entry stays.
    // Throws StorageError.
    static void TurnOff();
};

}  // namespace tavelo
