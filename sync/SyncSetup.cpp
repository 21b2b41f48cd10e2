/*
 * Takes a login through to a kept sync account. The constructor checks the certificate the person
 * approved, holds on to it, and builds a CalDAV client that trusts it. Choose then finds or makes
 * a calendar, and Keep stores the account with that same certificate and, unless it is asked at
 * each start, the password. Later sessions built by the static SessionFor trust the kept PEM
 * without a second fingerprint check. TurnOff works only from the kept account.
 */
#include "sync/SyncSetup.h"

#include "sync/SecretStore.h"
#include "sync/ServerCertificate.h"
#include "sync/SyncError.h"

namespace tavelo {
namespace {

// The certificate trusted by the fingerprint the person compared, read again so that nothing
// else is trusted in its name.
std::string TrustedCertificate(const SyncSetup::Login& login) {
    // With no fingerprint the certificate stays empty, and the client is left to the system's own
    // authorities.
    if (login.trustedFingerprint.empty()) {
        return {};
    }
    // The comparison is made against what the server presents now, and the error carries that
    // fingerprint so the person can compare it again.
    const ServerCertificate presented = ServerCertificate::Fetch(login.url);
    if (!ServerCertificate::SameFingerprint(presented.fingerprint, login.trustedFingerprint)) {
        throw SyncError(SyncError::Kind::Certificate, "服务器现在出示的证书不是所信任的那一张", presented.fingerprint);
    }
    return presented.pem;
}

HttpSession::Settings Settings(const SyncSetup::Login& login, const std::string& certificate) {
    HttpSession::Settings settings;
    settings.user = login.user;
    settings.password = login.password;
    settings.trustedCertificate = certificate;
    return settings;
}

}  // namespace

// The initializers run in the order the members are declared: m_login, then m_certificate, then
// m_client. The client's settings read the certificate, so reordering those declarations would
// build the client before the certificate exists.
SyncSetup::SyncSetup(Login login)
    : m_login(std::move(login)),
      m_certificate(TrustedCertificate(m_login)),
      m_client(m_login.url, Settings(m_login, m_certificate)) {}

std::vector<CalDavClient::Calendar> SyncSetup::Calendars() {
    return m_client.Calendars();
}

CalDavClient::Calendar SyncSetup::Choose(const std::string& hrefOrName, bool makeWhenMissing) {
    std::string names;
    // Each call asks the server afresh. The first calendar in the server's order whose href or
    // name equals the argument wins. The names of the calendars passed over are gathered for the
    // error message.
    for (const CalDavClient::Calendar& calendar : m_client.Calendars()) {
        if (calendar.href == hrefOrName || calendar.name == hrefOrName) {
            return calendar;
        }
        names += (names.empty() ? "" : "、") + calendar.name;
    }
    if (!makeWhenMissing) {
        throw SyncError(SyncError::Kind::Gone,
                        "账户里没有名为“" + hrefOrName + "”的日历" + (names.empty() ? "" : "（有：" + names + "）"));
    }
    // The calendar is made under the requested name and then described from the server. Its name
    // is set from the request rather than from that description.
    CalDavClient::Calendar made = m_client.Describe(m_client.CreateCalendar(hrefOrName));
    made.name = hrefOrName;
    return made;
}

SyncAccount SyncSetup::Keep(const CalDavClient::Calendar& calendar, bool askPassword) {
    if (!askPassword) {
        // The password is stored before the account file is written. When no Secret Service
        // answers, the throw here leaves no account behind, which the test without a bus relies
        // on.
        SecretStore::Keep(m_login.url, m_login.user, m_login.password);
    }
    SyncAccount account;
    account.url = m_login.url;
    account.user = m_login.user;
    account.calendar = calendar.href;
    account.calendarName = calendar.name;
    account.journals = calendar.takesJournals;
    account.certificate = m_certificate;
    account.askPassword = askPassword;
    account.Keep();
    return account;
}

void SyncSetup::TurnOff() {
    const std::optional<SyncAccount> account = SyncAccount::Read();
    if (!account) {
        return;
    }
    // The account is turned off first. A failure to forget the password afterwards does not undo
    // that.
    SyncAccount::TurnOff();
    try {
        SecretStore::Forget(account->url, account->user);
    } catch (const SyncError&) {
        // No keyring, so no password was kept in one.
    }
}

// No fingerprint is checked here. Trust rests only on the PEM saved when the account was kept.
HttpSession::Settings SyncSetup::SessionFor(const SyncAccount& account, std::string password) {
    HttpSession::Settings settings;
    settings.user = account.user;
    settings.password = std::move(password);
    settings.trustedCertificate = account.certificate;
    return settings;
}

}  // namespace tavelo
