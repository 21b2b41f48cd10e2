/*
 * Runs CalDavClient against a live Radicale instance started per test. The tests cover discovery,
 * creating a calendar, conditional writes, sync tokens, batched fetch, deletes, refused redirects,
 * answer size limits, credentials, stopping and an unreachable server. Each expected failure is
 * checked by the SyncError kind it raises.
 */
#include "sync/CalDavClient.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/RadicaleServer.h"

namespace tavelo {
namespace {

using Kind = SyncError::Kind;
using test::RadicaleServer;

std::string Event(const std::string& uid, const std::string& summary) {
    // A minimal one-event iCalendar object with CRLF line ends; the summary is the only part the
    // test reads back.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20261213T000000Z\r\nDTSTART:20261214T090000\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

HttpSession::Settings Login(const char* password = RadicaleServer::kPassword) {
    HttpSession::Settings settings;
    settings.user = RadicaleServer::kUser;
    settings.password = password;
    settings.timeoutSeconds = 20;
    return settings;
}

// Any SyncError's kind is returned. If nothing throws, the test is marked failed and Refused is
// returned only so the caller can continue.
Kind KindOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const SyncError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no SyncError";
    return Kind::Refused;
}

TEST(CalDavClientTest, FindsMakesWritesListsAndDeletesOnARealServer) {
    RadicaleServer server;
    CalDavClient client(server.Url(), Login());
    EXPECT_TRUE(client.Calendars().empty());
    // The name contains XML specials and non-ASCII text, to check that escaping round-trips
    // through the server.
    const std::string calendar = client.CreateCalendar("Tavelo <日历> & co");
    const std::vector<CalDavClient::Calendar> calendars = client.Calendars();
    ASSERT_EQ(calendars.size(), 1u);
    EXPECT_EQ(calendars[0].href, calendar);
    EXPECT_EQ(calendars[0].name, "Tavelo <日历> & co");
    EXPECT_TRUE(calendars[0].takesEvents && calendars[0].takesJournals);
    EXPECT_FALSE(calendars[0].syncToken.empty());

    const std::string a = calendar + "a.ics";
    const std::string etag = client.Put(a, Event("a", "first"), "");
    // A second create at the same href is refused by If-None-Match.
    EXPECT_EQ(KindOf([&] { client.Put(a, Event("a", "again"), ""); }), Kind::Changed);
    const CalDavClient::Changes all = client.ChangesSince(calendar, "");
    ASSERT_EQ(all.changed.size(), 1u);
    EXPECT_EQ(all.changed[0].href, a);
    // The token from the full listing reports nothing new, because nothing changed after it.
    EXPECT_TRUE(client.ChangesSince(calendar, all.token).changed.empty());

    // Put may give no etag, in which case the etag from the listing is used.
    const std::string changed = client.Put(a, Event("a", "second"), etag.empty() ? all.changed[0].etag : etag);
    EXPECT_EQ(KindOf([&] { client.Put(a, Event("a", "stale"), all.changed[0].etag); }), Kind::Changed);
    // The missing href is simply absent from the result, not an error.
    const std::vector<CalDavClient::Item> fetched = client.Fetch(calendar, {a, calendar + "missing.ics"});
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_NE(fetched[0].data.find("SUMMARY:second"), std::string::npos);
    const CalDavClient::Changes since = client.ChangesSince(calendar, all.token);
    ASSERT_EQ(since.changed.size(), 1u);
    EXPECT_EQ(client.Etags(calendar).size(), 1u);

    // The etag from before the second write is stale, so the delete is refused. The two deletes
    // that follow show that removing an item already gone is accepted.
    EXPECT_EQ(KindOf([&] { client.Delete(a, all.changed[0].etag); }), Kind::Changed);
    client.Delete(a, fetched[0].etag);
    client.Delete(a, fetched[0].etag);
    const CalDavClient::Changes gone = client.ChangesSince(calendar, since.token);
    EXPECT_EQ(gone.removed, std::vector<std::string>{a});
    EXPECT_TRUE(client.Etags(calendar).empty());
    // A token the server never issued must map to InvalidToken through the valid-sync-token
    // precondition.
    EXPECT_EQ(KindOf([&] { client.ChangesSince(calendar, "http://radicale.org/ns/sync/nonsense"); }), Kind::InvalidToken);
}

// The password goes only to the host it was given for, and an answer cannot fill the memory.
TEST(CalDavClientTest, ARedirectToAnotherHostAndAnAnswerTooLargeAreRefused) {
    RadicaleServer server;
    try {
        CalDavClient(server.Proxy("redirect-away"), Login()).Calendars();
        ADD_FAILURE() << "followed a redirect to another host";
    } catch (const SyncError& e) {
        EXPECT_EQ(e.kind(), Kind::Redirected);
        EXPECT_NE(std::string(e.what()).find("另一台服务器"), std::string::npos) << e.what();
    }
    HttpSession::Settings small = Login();
    // A 200-byte limit is smaller than a discovery answer, so the call is refused.
    small.largestAnswer = 200;
    EXPECT_EQ(KindOf([&] { CalDavClient(server.Url(), small).Calendars(); }), Kind::Refused);
}

TEST(CalDavClientTest, AWrongPasswordAndAStoppedServerAreToldApart) {
    RadicaleServer server;
    EXPECT_EQ(KindOf([&] { CalDavClient(server.Url(), Login("wrong")).Calendars(); }), Kind::Unauthorized);
    // A program closing stops its sync at once.
    std::atomic<bool> stop{true};
    HttpSession::Settings stopping = Login();
    stopping.stop = &stop;
    EXPECT_EQ(KindOf([&] { CalDavClient(server.Url(), stopping).Calendars(); }), Kind::Unreachable);
    server.Stop();
    EXPECT_EQ(KindOf([&] { CalDavClient(server.Url(), Login()).Calendars(); }), Kind::Unreachable);
    // A malformed address already fails in the constructor.
    EXPECT_EQ(KindOf([] { CalDavClient("not an address", Login()); }), Kind::Refused);
}

}  // namespace
}  // namespace tavelo
