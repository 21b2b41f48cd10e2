#pragma once

#include <string>
#include <vector>

#include "sync/DavMultistatus.h"
#include "sync/HttpSession.h"

namespace tavelo {

// The CalDAV requests a two-way sync needs (RFC 4791, RFC 6578, RFC 6764), on one account.
class CalDavClient {
public:
    struct Calendar {
        std::string href;
        std::string name;
        // The collection's own etag, where the server gives one.
        std::string etag;
        std::string ctag;
        std::string syncToken;
        bool takesEvents = true;
        bool takesJournals = true;
    };
    struct Item {
        std::string href;
        std::string etag;
        std::string data;
    };
    struct Changes {
        // Items new or changed since the token, without their data.
        std::vector<Item> changed;
        std::vector<std::string> removed;
        std::string token;
    };

    CalDavClient(const std::string& url, HttpSession::Settings settings);

    // The account's calendars, found from the address given as a person knows it: the server,
    // its /.well-known/caldav, the principal and its calendar home.
    std::vector<Calendar> Calendars();
    // Makes a calendar in the account's home and gives its href.
    std::string CreateCalendar(const std::string& name);
    // The calendar's ctag and sync token, with one request.
    Calendar Describe(const std::string& calendar);

    // What changed since the token (every item for an empty one). Throws SyncError
    // InvalidToken when the server no longer knows the token.
    Changes ChangesSince(const std::string& calendar, const std::string& token);
    // Every item with its etag.
    std::vector<Item> Etags(const std::string& calendar);
    // The items named, with their data; those gone are left out.
    std::vector<Item> Fetch(const std::string& calendar, const std::vector<std::string>& hrefs);

    // Writes an item: new (`ifMatch` empty; refused if one is there) or replacing the version
    // with that etag. Gives the new etag, empty when the server did not say. Throws SyncError
    // Changed when the item changed or appeared meanwhile.
    std::string Put(const std::string& href, const std::string& data, const std::string& ifMatch);
    // Replaces the whole calendar, as it was at `etag`, with the items of one iCalendar text,
    // as some servers (Radicale) take a calendar's import; false, with nothing changed, where the
    // server does not take it so or the calendar changed.
    bool PutCalendar(const std::string& calendar, const std::string& etag, const std::string& data);
    // Deletes the version with that etag; one already gone is fine. Throws SyncError Changed.
    void Delete(const std::string& href, const std::string& ifMatch);

private:
    DavMultistatus Report(const std::string& method, const std::string& target, int depth, const std::string& body);
    std::string HomeSet();

    HttpSession m_http;
};

}  // namespace tavelo
