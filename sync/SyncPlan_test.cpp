/*
 * Table-driven tests of SyncPlan on one item with UID "u" at "cal/u.ics". Each row gives the
 * agreed etag and hash, the local hash and the server's etag and hash, an empty string for a side
 * that lacks the item, and the one step expected, or none. A case runs ToFetch on a listing
 * without content, gives the item its UID and hash only when ToFetch asked for it, as a server
 * answer would, and then runs Decide. The second test checks that an item the server moved to
 * another href is matched by UID.
 */
#include "sync/SyncPlan.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using Step = SyncPlan::Step;

// One item as both sides and the last agreement see it; "" for a side that does not hold it.
struct Case {
    const char* what;
    const char* agreedEtag;
    const char* agreedHash;
    const char* localHash;
    const char* remoteEtag;
    const char* remoteHash;
    // nullopt means Decide must return no action at all for the case.
    std::optional<Step> step;
};

TEST(SyncPlanTest, EachItemFollowsTheSideThatChangedAndAConflictKeepsBoth) {
    // In the foreign rows kForeign stands as the hash on the agreed or server side; the last row's
    // server hash is an entry's, so the item is saved locally rather than only remembered.
    const Case cases[] = {
        {"unchanged everywhere", "e1", "h1", "h1", "e1", "h1", std::nullopt},
        {"changed here", "e1", "h1", "h2", "e1", "h1", Step::UploadChange},
        {"changed on the server", "e1", "h1", "h1", "e2", "h2", Step::SaveLocal},
        {"changed alike on both", "e1", "h1", "h2", "e2", "h2", Step::Agree},
        {"changed differently on both", "e1", "h1", "h2", "e2", "h3", Step::KeepBoth},
        {"deleted here, unchanged there", "e1", "h1", "", "e1", "h1", Step::DeleteRemote},
        {"deleted here, changed there", "e1", "h1", "", "e2", "h2", Step::SaveLocal},
        {"deleted there, unchanged here", "e1", "h1", "h1", "", "", Step::DeleteLocal},
        {"deleted there, changed here", "e1", "h1", "h2", "", "", Step::UploadNew},
        {"deleted on both", "e1", "h1", "", "", "", Step::Forget},
        {"new here", "", "", "h1", "", "", Step::UploadNew},
        {"new there", "", "", "", "e1", "h1", Step::SaveLocal},
        {"the same on both, never agreed", "", "", "h1", "e1", "h1", Step::Agree},
        {"different on both, never agreed", "", "", "h1", "e1", "h2", Step::KeepBoth},
        {"foreign, new there", "", "", "", "e1", SyncPlan::kForeign, Step::Agree},
        {"foreign, unchanged", "e1", SyncPlan::kForeign, "", "e1", SyncPlan::kForeign, std::nullopt},
        {"foreign, changed there", "e1", SyncPlan::kForeign, "", "e2", SyncPlan::kForeign, Step::Agree},
        {"foreign, gone", "e1", SyncPlan::kForeign, "", "", "", Step::Forget},
        {"foreign item became ours", "e1", SyncPlan::kForeign, "", "e2", "h2", Step::SaveLocal},
    };
    for (const Case& c : cases) {
        std::vector<SyncPlan::Agreed> agreed;
        std::vector<SyncPlan::Local> local;
        std::vector<SyncPlan::Remote> listing;
        // A non-empty string is tested through its first character; an empty one leaves that side
        // without the item.
        if (*c.agreedEtag) {
            agreed.push_back({"u", "cal/u.ics", c.agreedEtag, c.agreedHash});
        }
        if (*c.localHash) {
            local.push_back({"u", c.localHash});
        }
        if (*c.remoteEtag) {
            // The listing carries only href and etag; UID and hash stay empty, as before a fetch.
            listing.push_back({"cal/u.ics", c.remoteEtag, "", ""});
        }
        // Only what ToFetch asks for comes back with its content, as from the server.
        std::vector<SyncPlan::Remote> remote = listing;
        const std::vector<std::string> fetch = SyncPlan::ToFetch(agreed, listing);
        // With no agreement the agreed etag is "", so any listed item counts as changed there and
        // is fetched: "new there" has e1 against "" and gives one fetch.
        const bool changedThere = *c.remoteEtag && std::string(c.remoteEtag) != c.agreedEtag;
        EXPECT_EQ(fetch.size(), changedThere ? 1u : 0u) << c.what;
        for (SyncPlan::Remote& r : remote) {
            // One item per case, so a non-empty fetch list always names it.
            if (!fetch.empty()) {
                r.uid = "u";
                r.hash = c.remoteHash;
            }
        }
        const std::vector<SyncPlan::Action> actions = SyncPlan::Decide(agreed, local, remote);
        if (!c.step) {
            EXPECT_TRUE(actions.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(actions.size(), 1u) << c.what;
        EXPECT_EQ(actions[0].step, *c.step) << c.what;
        EXPECT_EQ(actions[0].uid, "u") << c.what;
        // Conditional writes carry the etag they expect; a new upload expects none.
        if (*c.step == Step::UploadChange || *c.step == Step::DeleteRemote) {
            // Here the server side is unchanged, so its etag is also the agreed one the
            // conditional write expects.
            EXPECT_EQ(actions[0].etag, c.remoteEtag) << c.what;
        }
        if (*c.step == Step::UploadNew) {
            // UploadNew expects no etag, both for an entry new here and for one re-created after
            // the server lost it.
            EXPECT_EQ(actions[0].etag, "") << c.what;
        }
    }
}

TEST(SyncPlanTest, ItemsAreMatchedByUidWhereverTheyLive) {
    // The server moved an item to another href: fetched there, it is the same entry.
    const std::vector<SyncPlan::Agreed> agreed = {{"a", "cal/a.ics", "e1", "h1"}, {"b", "cal/b.ics", "e1", "h1"}};
    const std::vector<SyncPlan::Local> local = {{"a", "h1"}, {"b", "h1"}};
    const std::vector<SyncPlan::Remote> listing = {{"cal/moved.ics", "e1", "", ""}, {"cal/b.ics", "e1", "", ""}};
    // b keeps its href and etag, so only the moved a is fetched.
    EXPECT_EQ(SyncPlan::ToFetch(agreed, listing), std::vector<std::string>{"cal/moved.ics"});
    std::vector<SyncPlan::Remote> remote = listing;
    remote[0].uid = "a";
    remote[0].hash = "h1";
    // a's agreed href differs from its listed one, which counts as a server change, giving
    // SaveLocal; b, unfetched and unchanged, gives nothing, so exactly one action.
    const std::vector<SyncPlan::Action> actions = SyncPlan::Decide(agreed, local, remote);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].step, Step::SaveLocal);
    // The action carries the new href, where later writes for a go.
    EXPECT_EQ(actions[0].href, "cal/moved.ics");
}

}  // namespace
}  // namespace tavelo
