/*
 * Checks account setup against a local Radicale server that speaks TLS with a certificate no
 * authority vouches for. Without a fingerprint the certificate is refused, and the error carries
 * the fingerprint OpenSSL gives. With the matching fingerprint, setup makes or finds the default
 * calendar and keeps the PEM for later sessions. Any other fingerprint is refused. Without a
 * Secret Service, an account is kept only when its password is asked at each start. A standalone
 * test covers how fingerprints written in different forms compare.
 */
#include "sync/SyncSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "storage/Database.h"
#include "sync/ServerCertificate.h"
#include "sync/SyncError.h"
#include "tests/support/RadicaleServer.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::RadicaleServer;

// A data folder of ours, and a server over TLS whose certificate no authority vouches for.
class SyncSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::CreateFullDatabase();
        // No Secret Service is reachable here: a password to keep in one is refused at once.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    }
    // An empty fingerprint means the system's trust alone.
    SyncSetup::Login Login(std::string fingerprint) const {
        return {m_server.Url(), RadicaleServer::kUser, RadicaleServer::kPassword, std::move(fingerprint)};
    }

    test::ScopedWorkDir m_folder;
    RadicaleServer m_server{RadicaleServer::Transport::SelfSignedTls};
};

TEST_F(SyncSetupTest, AnUntrustedCertificateIsRefusedWithTheFingerprintOpensslGives) {
    const std::string fingerprint = m_server.CertificateFingerprint();
    // 95 characters are 32 two-digit hex pairs joined by 31 colons, the form of the canonical
    // string in the last test.
    ASSERT_EQ(fingerprint.size(), 95u);
    EXPECT_EQ(ServerCertificate::FingerprintOf(m_server.CertificatePem()), fingerprint);
    EXPECT_EQ(ServerCertificate::Fetch(m_server.Url()).fingerprint, fingerprint);
    try {
        // The refusal may come from the constructor or from the first request; both are inside the
        // try.
        SyncSetup(Login("")).Calendars();
        FAIL() << "an untrusted certificate was accepted";
    } catch (const SyncError& e) {
        EXPECT_EQ(e.kind(), SyncError::Kind::Certificate);
        // The error names what the server presented, so the person has something to compare
        // against.
        EXPECT_EQ(e.fingerprint(), fingerprint);
    }
}

TEST_F(SyncSetupTest, TheTrustedCertificateIsKeptWithTheAccountAndServesLaterSessions) {
    SyncSetup setup(Login(m_server.CertificateFingerprint()));
    const CalDavClient::Calendar made = setup.Choose(SyncSetup::kDefaultCalendar, true);
    // Asking for the password at each start skips the Secret Service, which is unreachable in this
    // fixture.
    const SyncAccount kept = setup.Keep(made, true);

    const std::optional<SyncAccount> read = SyncAccount::Read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->calendarName, "Tavelo");
    EXPECT_EQ(read->certificate, m_server.CertificatePem());
    EXPECT_TRUE(read->askPassword);
    // The certificate carries "localhost" while the address is 127.0.0.1: trusted all the same.
    CalDavClient later(read->url, SyncSetup::SessionFor(*read, RadicaleServer::kPassword));
    // This client is built only from what was kept, so a successful request shows that the saved
    // PEM alone is enough.
    EXPECT_EQ(later.Describe(read->calendar).href, made.href);
    // A second setup finds the calendar made by the first rather than making another.
    SyncSetup again(Login(m_server.CertificateFingerprint()));
    EXPECT_EQ(again.Choose(SyncSetup::kDefaultCalendar, true).href, made.href);
    // Exactly one calendar shows that the second Choose found the first one's calendar and made
    // none.
    EXPECT_EQ(again.Calendars().size(), 1u);
}

TEST_F(SyncSetupTest, AnotherFingerprintThanTheServersTrustsNothing) {
    std::string other = m_server.CertificateFingerprint();
    // Changing only the first character makes the fingerprint differ: an 'A' becomes 'B', anything
    // else becomes 'A'.
    other[0] = other[0] == 'A' ? 'B' : 'A';
    try {
        SyncSetup setup(Login(other));
        FAIL() << "a certificate was trusted by another's fingerprint";
    } catch (const SyncError& e) {
        EXPECT_EQ(e.kind(), SyncError::Kind::Certificate);
        // Even with the wrong fingerprint given, the error reports the server's real one.
        EXPECT_EQ(e.fingerprint(), m_server.CertificateFingerprint());
    }
}

TEST_F(SyncSetupTest, WithoutASecretServiceNothingIsKeptUnlessThePasswordIsAskedEachTime) {
    SyncSetup setup(Login(m_server.CertificateFingerprint()));
    const CalDavClient::Calendar made = setup.Choose(SyncSetup::kDefaultCalendar, true);
    try {
        // With askPassword false, Keep goes to the Secret Service first and throws before writing
        // the account.
        setup.Keep(made, false);
        FAIL() << "a password was taken without a Secret Service";
    } catch (const SyncError& e) {
        EXPECT_EQ(e.kind(), SyncError::Kind::Refused);
    }
    // Nothing was read back, so the refusal came before any account was written.
    EXPECT_FALSE(SyncAccount::Read());
}

TEST_F(SyncSetupTest, AMissingCalendarNamedByThePersonIsNamedWithThoseThereAre) {
    SyncSetup setup(Login(m_server.CertificateFingerprint()));
    // Making the default calendar first gives the error a name to list.
    setup.Choose(SyncSetup::kDefaultCalendar, true);
    try {
        setup.Choose("工作", false);
        FAIL() << "a missing calendar was chosen";
    } catch (const SyncError& e) {
        EXPECT_EQ(e.kind(), SyncError::Kind::Gone);
        EXPECT_NE(std::string(e.what()).find("工作"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Tavelo"), std::string::npos);
    }
}

TEST(ServerCertificateTest, FingerprintsCompareHoweverTheyAreWritten) {
    const std::string canonical =
        "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
    struct Case {
        std::string given;
        bool same;
    };
    // Spacing, letter case, missing colons and an OpenSSL-style prefix still compare equal.
    // substr(0, 92) stops just before the last pair, at index 93, so that pair is missing.
    // substr(0, 93) + "88" replaces the last pair "89" with "88".
    const Case cases[] = {
        {canonical, true},
        {"abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789", true},
        {"sha256 Fingerprint=" + canonical, true},
        {" ab cd ef 01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef 01 23 45 67 89 ", true},
        {canonical.substr(0, 92), false},
        {"", false},
        {canonical.substr(0, 93) + "88", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerCertificate::SameFingerprint(c.given, canonical), c.same) << c.given;
    }
    // Text that is not a certificate yields an empty fingerprint rather than an exception.
    EXPECT_EQ(ServerCertificate::FingerprintOf("not a certificate"), "");
}

}  // namespace
}  // namespace tavelo
