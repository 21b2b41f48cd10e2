#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavelo {

// Decides, item by item, what a two-way sync with a calendar server does, from what both sides
// agreed on last time and what each holds now. Pure: no file, no network.
//
// An item is known by its UID. Its `hash` stands for its content as an entry of ours (time,
// kind, amount, text, repeat), computed the same way for a local entry and for a server item
// mapped to one, so identical changes on both sides are seen as such.
class SyncPlan {
public:
    // What both sides held when they last agreed on an item.
    struct Agreed {
        std::string uid;
        std::string href;
        std::string etag;
        // Of the entry as synced; kForeign for a server item that is no entry of ours.
        std::string hash;
    };
    // A local entry now.
    struct Local {
        std::string uid;
        std::string hash;
    };
    // A server item now: its listing, and once fetched its UID and content.
    struct Remote {
        std::string href;
        std::string etag;
        // Set once fetched; empty for an item that was not fetched (unchanged since agreed).
        std::string uid;
        // Of the item mapped to an entry; kForeign when it maps to none (a kind we do not keep).
        std::string hash;
    };

    enum class Step {
        // PUT with If-None-Match: * (a new item, or one re-created after the server lost it).
        UploadNew,
        // PUT with If-Match: the agreed etag.
        UploadChange,
        // DELETE with If-Match: the agreed etag.
        DeleteRemote,
        // Write the server's item into the local entry (created when there is none).
        SaveLocal,
        DeleteLocal,
        // Both sides changed differently: the server's version goes into the local entry and
        // ours becomes a new entry marked as a conflict copy.
        KeepBoth,
        // Both sides hold the same: only the agreement is written.
        Agree,
        // Gone on both sides: the agreement is dropped.
        Forget,
    };

    struct Action {
        Step step;
        std::string uid;
        std::string href;
        // The etag a conditional write expects, or the server's etag to record.
        std::string etag;
    };

    static constexpr const char* kForeign = "-";

    // The server items whose content is needed: those never seen and those changed since agreed.
    static std::vector<std::string> ToFetch(const std::vector<Agreed>& agreed,
                                            const std::vector<Remote>& listing);

    // Every action, in the order of the UIDs. `remote` holds the whole listing, fetched items
    // with their UID and hash. Nothing is decided for foreign items beyond remembering them.
    static std::vector<Action> Decide(const std::vector<Agreed>& agreed, const std::vector<Local>& local,
                                      const std::vector<Remote>& remote);
};

}  // namespace tavelo
