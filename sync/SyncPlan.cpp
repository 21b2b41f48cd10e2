/*
 * Plans a two-way sync without touching files or network: ToFetch picks the server items whose
 * content must be downloaded, then Decide joins agreements, local entries and the full server
 * listing by UID and yields at most one action per UID. Items are gathered in a std::map, so
 * actions come out sorted by UID. A listed item that was not fetched has no UID and is tied to its
 * item through the agreement at the same href.
 */
#include "sync/SyncPlan.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

namespace tavelo {

std::vector<std::string> SyncPlan::ToFetch(const std::vector<Agreed>& agreed,
                                           const std::vector<Remote>& listing) {
    // With two agreements at one href, emplace keeps the first.
    std::unordered_map<std::string, const Agreed*> byHref;
    for (const Agreed& a : agreed) {
        byHref.emplace(a.href, &a);
    }
    std::vector<std::string> hrefs;
    for (const Remote& r : listing) {
        const auto known = byHref.find(r.href);
        // An item moved to an href with no agreement is fetched even when its etag is unchanged,
        // as the moved-item test expects.
        if (known == byHref.end() || known->second->etag != r.etag) {
            hrefs.push_back(r.href);
        }
    }
    return hrefs;
}

std::vector<SyncPlan::Action> SyncPlan::Decide(const std::vector<Agreed>& agreed,
                                               const std::vector<Local>& local,
                                               const std::vector<Remote>& remote) {
    struct Sides {
        const Agreed* agreed = nullptr;
        const Local* local = nullptr;
        const Remote* remote = nullptr;
    };
    std::map<std::string, Sides> items;
    std::unordered_map<std::string, const Agreed*> agreedByHref;
    for (const Agreed& a : agreed) {
        items[a.uid].agreed = &a;
        agreedByHref.emplace(a.href, &a);
    }
    for (const Local& l : local) {
        items[l.uid].local = &l;
    }
    for (const Remote& r : remote) {
        // An item not fetched is the one agreed at its href.
        std::string uid = r.uid;
        if (uid.empty()) {
            const auto known = agreedByHref.find(r.href);
            if (known == agreedByHref.end()) {
                // An unfetched item at an href nothing was agreed at is skipped; a listing passed
                // through ToFetch has none, since such hrefs are always fetched.
                continue;
            }
            uid = known->second->uid;
        }
        Sides& sides = items[uid];
        // Two server items with one UID: the first listed is the one synced.
        if (sides.remote == nullptr) {
            sides.remote = &r;
        }
    }

    std::vector<Action> actions;
    for (const auto& [uid, sides] : items) {
        const Agreed* a = sides.agreed;
        const Local* l = sides.local;
        const Remote* r = sides.remote;
        // An unfetched item is unchanged since agreed, so its content hash is taken from the
        // agreement.
        const std::string remoteHash = r == nullptr ? "" : r->uid.empty() && a != nullptr ? a->hash : r->hash;
        // The server's side decides when it lists the item, so a foreign item fetched with an
        // entry's hash is handled as ours (the test's "foreign item became ours" gives SaveLocal);
        // with no listing, the agreement decides.
        const bool foreign = r != nullptr ? remoteHash == kForeign : a != nullptr && a->hash == kForeign;
        const auto act = [&](Step step, const std::string& href, const std::string& etag) {
            actions.push_back({step, uid, href, etag});
        };
        if (foreign && l == nullptr) {
            // Not ours to change: remembered while it stays, forgotten when it goes.
            if (r == nullptr) {
                act(Step::Forget, a->href, "");
            } else if (a == nullptr || a->etag != r->etag || a->href != r->href) {
                act(Step::Agree, r->href, r->etag);
            }
            continue;
        }
        if (a != nullptr) {
            const bool localChanged = l != nullptr && l->hash != a->hash;
            // A new href counts as a change on the server even with the same etag.
            const bool remoteChanged = r != nullptr && (r->etag != a->etag || r->href != a->href);
            if (l != nullptr && r != nullptr) {
                if (localChanged && remoteChanged) {
                    // Both changed: equal hashes mean the same change on both sides, e.g. h1
                    // became h2 here and on the server, so only the agreement is written.
                    act(l->hash == remoteHash ? Step::Agree : Step::KeepBoth, r->href, r->etag);
                } else if (localChanged) {
                    // The server side is unchanged here, so r's etag and href equal the agreed
                    // ones that If-Match expects.
                    act(Step::UploadChange, r->href, r->etag);
                } else if (remoteChanged) {
                    act(Step::SaveLocal, r->href, r->etag);
                }
            } else if (l != nullptr) {
                // Deleted on the server: an unchanged entry follows, a changed one comes back.
                act(localChanged ? Step::UploadNew : Step::DeleteLocal, a->href, "");
            } else if (r != nullptr) {
                // Deleted here: an unchanged item follows, a changed one comes back.
                act(remoteChanged ? Step::SaveLocal : Step::DeleteRemote, r->href, r->etag);
            } else {
                act(Step::Forget, a->href, "");
            }
        } else if (l != nullptr && r != nullptr) {
            // The same UID on both sides with nothing agreed yet (a first sync of copies).
            act(l->hash == remoteHash ? Step::Agree : Step::KeepBoth, r->href, r->etag);
        } else if (l != nullptr) {
            // No href yet: where a new item is placed is left to whoever carries out the upload.
            act(Step::UploadNew, "", "");
        } else if (r != nullptr) {
            act(Step::SaveLocal, r->href, r->etag);
        }
    }
    return actions;
}

}  // namespace tavelo
