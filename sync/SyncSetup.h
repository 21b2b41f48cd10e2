#pragma once

#include <string>
#include <vector>

#include "sync/CalDavClient.h"
#include "sync/SyncAccount.h"

namespace tavelo {

// Setting an account up: the calendars a login leads to, the one chosen (made when missing), and
// the account kept with its password.
class SyncSetup {
public:
    static constexpr const char* kDefaultCalendar = "Tavelo";

    struct Login {
        std::string url;
        std::string user;
        std::string password;
        // The fingerprint of a certificate the person trusts although no authority vouches for it;
        // empty for the system's trust.
        std::string trustedFingerprint;
    };

    // Reads the server's certificate when a fingerprint is given and checks it is that one.
    // Throws SyncError.
    explicit SyncSetup(Login login);

    // The account's calendars.
    std::vector<CalDavClient::Calendar> Calendars();
    // The calendar with that href or name; one missing is made when `makeWhenMissing`, else it is
    // an error that names the calendars there are.
    CalDavClient::Calendar Choose(const std::string& hrefOrName, bool makeWhenMissing);
    // Keeps the account for the data folder and the password in the Secret Service, unless it is
    // to be asked at each start. Throws SyncError (Refused) before keeping anything when no Secret
    // Service answers, StorageError when the file cannot be written.
    SyncAccount Keep(const CalDavClient::Calendar& calendar, bool askPassword);

    // Turns sync off for the data folder: the account, its agreements and its password in the
    // Secret Service go, every entry stays. Throws StorageError.
    static void TurnOff();

    // Settings for a session of an account kept earlier.
    static HttpSession::Settings SessionFor(const SyncAccount& account, std::string password);

private:
    Login m_login;
    std::string m_certificate;
    CalDavClient m_client;
};

}  // namespace tavelo
