/*
 * Speaks CalDAV for one account over a single HttpSession. PROPFIND, REPORT and MKCALENDAR bodies
 * are built with RequestBody, and Report requires a 207 multistatus before parsing it. Unexpected
 * turns other statuses into SyncError kinds. Discovery goes from the given address to the
 * principal and then to the calendar home; both Calendars and CreateCalendar repeat it on every
 * call through HomeSet. Item sync lists with ChangesSince or Etags, reads with Fetch in batches,
 * and writes with Put, PutCalendar or Delete under etag preconditions.
 */
#include "sync/CalDavClient.h"

#include <libxml/xmlsave.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>
#include <random>

namespace tavelo {
namespace {

// Sent with every request built by RequestBody; CreateCalendar sends it without a Depth header.
constexpr const char* kXml = "Content-Type: application/xml; charset=utf-8";
// Hrefs asked for in one multiget; a large first sync takes several.
constexpr size_t kFetchAtOnce = 200;
// A server takes its time over a whole calendar of thousands of items.
constexpr long kWholeCalendarSeconds = 15 * 60;

struct DocCloser {
    void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};

// Builds a request body with libxml2, so every href and name is escaped as XML wants.
class RequestBody {
public:
    // The document owns every node made below, so the raw node and namespace pointers stay valid
    // only while this object lives. All three prefixes are declared on the root. The root takes
    // the CalDAV namespace for mkcalendar and calendar-* roots, and DAV: otherwise (propfind,
    // sync-collection).
    explicit RequestBody(const char* root) : m_doc(xmlNewDoc(BAD_CAST "1.0")) {
        m_root = xmlNewNode(nullptr, BAD_CAST root);
        xmlDocSetRootElement(m_doc.get(), m_root);
        m_dav = xmlNewNs(m_root, BAD_CAST "DAV:", BAD_CAST "d");
        m_caldav = xmlNewNs(m_root, BAD_CAST "urn:ietf:params:xml:ns:caldav", BAD_CAST "c");
        m_cs = xmlNewNs(m_root, BAD_CAST "http://calendarserver.org/ns/", BAD_CAST "cs");
        xmlSetNs(m_root, std::string_view(root).starts_with("calendar") || std::string_view(root) == "mkcalendar" ? m_caldav : m_dav);
    }
    xmlNode* Root() const { return m_root; }
    // With empty text the element is left empty, which is how requested property names are
    // written. Non-empty text is escaped by xmlNewTextChild, so a display name such as "a <b> & c"
    // survives.
    xmlNode* Dav(xmlNode* parent, const char* name, const std::string& text = {}) {
        return xmlNewTextChild(parent, m_dav, BAD_CAST name, text.empty() ? nullptr : BAD_CAST text.c_str());
    }
    xmlNode* CalDav(xmlNode* parent, const char* name) { return xmlNewChild(parent, m_caldav, BAD_CAST name, nullptr); }
    xmlNode* Cs(xmlNode* parent, const char* name) { return xmlNewChild(parent, m_cs, BAD_CAST name, nullptr); }
    // Serialised as UTF-8 without indentation. The libxml2 buffer is copied and then freed.
    std::string Text() const {
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpFormatMemoryEnc(m_doc.get(), &text, &size, "UTF-8", 0);
        std::string whole(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
        xmlFree(text);
        return whole;
    }

private:
    std::unique_ptr<xmlDoc, DocCloser> m_doc;
    xmlNode* m_root = nullptr;
    xmlNs* m_dav = nullptr;
    xmlNs* m_caldav = nullptr;
    xmlNs* m_cs = nullptr;
};

// A PROPFIND body asking for the named DAV:, CalDAV and CalendarServer properties.
std::string Propfind(std::initializer_list<const char*> dav, std::initializer_list<const char*> caldav = {},
                     std::initializer_list<const char*> cs = {}) {
    // Example: Propfind({"current-user-principal"}) gives a propfind root holding one prop, which
    // contains one empty current-user-principal element.
    RequestBody body("propfind");
    xmlNode* prop = body.Dav(body.Root(), "prop");
    for (const char* name : dav) {
        body.Dav(prop, name);
    }
    for (const char* name : caldav) {
        body.CalDav(prop, name);
    }
    for (const char* name : cs) {
        body.Cs(prop, name);
    }
    return body.Text();
}

bool IsCalendar(const DavMultistatus::Response& r) {
    return std::find(r.resourceTypes.begin(), r.resourceTypes.end(), "calendar") != r.resourceTypes.end();
}

// When the server lists no supported components, takesEvents and takesJournals keep their true
// defaults.
CalDavClient::Calendar CalendarOf(const DavMultistatus::Response& r) {
    CalDavClient::Calendar calendar;
    calendar.href = r.href;
    calendar.name = r.Get("displayname");
    calendar.ctag = r.Get("getctag");
    calendar.etag = r.Get("getetag");
    calendar.syncToken = r.Get("sync-token");
    if (!r.components.empty()) {
        const auto takes = [&](const char* kind) {
            return std::find(r.components.begin(), r.components.end(), kind) != r.components.end();
        };
        calendar.takesEvents = takes("VEVENT");
        calendar.takesJournals = takes("VJOURNAL");
    }
    return calendar;
}

// 404 and 410 become Gone, 403 becomes Refused, and any other status is also Refused, with the
// number in the message.
[[noreturn]] void Unexpected(long status, const char* what) {
    if (status == 404 || status == 410) {
        throw SyncError(SyncError::Kind::Gone, std::string(what) + "：服务器上已经没有这个日历");
    }
    if (status == 403) {
        throw SyncError(SyncError::Kind::Refused, std::string(what) + "：服务器不允许（403）");
    }
    throw SyncError(SyncError::Kind::Refused, std::string(what) + "：服务器回答 " + std::to_string(status));
}

}  // namespace

CalDavClient::CalDavClient(const std::string& url, HttpSession::Settings settings) : m_http(url, std::move(settings)) {}

DavMultistatus CalDavClient::Report(const std::string& method, const std::string& target, int depth,
                                    const std::string& body) {
    const HttpSession::Answer answer =
        m_http.Send(method, target, {kXml, "Depth: " + std::to_string(depth)}, body);
    if (answer.status != 207) {
        // This is the RFC 6578 valid-sync-token precondition. It is checked only for REPORT so
        // that the caller can fall back to a full listing instead of failing.
        if (method == "REPORT" && (answer.status == 403 || answer.status == 409 || answer.status == 412) &&
            answer.body.find("valid-sync-token") != std::string::npos) {
            throw SyncError(SyncError::Kind::InvalidToken, "服务器不再认得同步标记");
        }
        Unexpected(answer.status, "读取日历");
    }
    return DavMultistatus::Parse(answer.body);
}

std::string CalDavClient::HomeSet() {
    // The principal, from the address given or the server's well-known place for it.
    std::string principal;
    // The given address is tried first and the well-known one second. Both are PROPFIND with Depth
    // 0.
    for (const std::string& start : {m_http.BaseUrl(), m_http.Resolve("/.well-known/caldav")}) {
        try {
            const DavMultistatus answer = Report("PROPFIND", start, 0, Propfind({"current-user-principal"}));
            for (const auto& r : answer.responses) {
                principal = r.Get("current-user-principal");
                if (!principal.empty()) {
                    break;
                }
            }
        } catch (const SyncError& e) {
            // These failures would repeat at the next address, so they stop discovery. Other
            // SyncErrors, such as Refused or Gone, just move on to the next address.
            if (e.kind() == SyncError::Kind::Unauthorized || e.kind() == SyncError::Kind::Unreachable ||
                e.kind() == SyncError::Kind::Certificate || e.kind() == SyncError::Kind::Redirected) {
                throw;
            }
        }
        if (!principal.empty()) {
            break;
        }
    }
    if (principal.empty()) {
        throw SyncError(SyncError::Kind::Refused, "在这个地址找不到 CalDAV 日历服务");
    }
    // The principal href from the first answer that named one is asked for its calendar-home-set.
    const DavMultistatus answer = Report("PROPFIND", principal, 0, Propfind({}, {"calendar-home-set"}));
    for (const auto& r : answer.responses) {
        if (const std::string home = r.Get("calendar-home-set"); !home.empty()) {
            return home;
        }
    }
    throw SyncError(SyncError::Kind::Refused, "服务器没有给出这个账户的日历位置");
}

std::vector<CalDavClient::Calendar> CalDavClient::Calendars() {
    // Depth 1 also returns the home collection itself, which IsCalendar filters out.
    const DavMultistatus answer =
        Report("PROPFIND", HomeSet(), 1,
               Propfind({"resourcetype", "displayname", "sync-token"}, {"supported-calendar-component-set"}, {"getctag"}));
    std::vector<Calendar> calendars;
    for (const auto& r : answer.responses) {
        if (IsCalendar(r)) {
            calendars.push_back(CalendarOf(r));
        }
    }
    return calendars;
}

std::string CalDavClient::CreateCalendar(const std::string& name) {
    std::string home = HomeSet();
    if (!home.ends_with('/')) {
        home += '/';
    }
    // The buffer holds eight hex digits plus the terminator. Example: 0x1a2b becomes "00001a2b",
    // giving home + "tavelo-00001a2b/".
    std::random_device random;
    char suffix[9];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    const std::string href = home + "tavelo-" + suffix + "/";
    RequestBody body("mkcalendar");
    xmlNode* prop = body.Dav(body.Dav(body.Root(), "set"), "prop");
    body.Dav(prop, "displayname", name);
    const HttpSession::Answer answer = m_http.Send("MKCALENDAR", href, {kXml}, body.Text());
    // Only 201 Created counts as success; even another 2xx goes to Unexpected.
    if (answer.status != 201) {
        Unexpected(answer.status, "新建日历");
    }
    return href;
}

CalDavClient::Calendar CalDavClient::Describe(const std::string& calendar) {
    // With Depth 0 the answer describes only this collection. If it is not a calendar, it is
    // reported as Gone.
    const DavMultistatus answer =
        Report("PROPFIND", calendar, 0,
               Propfind({"resourcetype", "displayname", "sync-token", "getetag"}, {"supported-calendar-component-set"}, {"getctag"}));
    for (const auto& r : answer.responses) {
        if (IsCalendar(r)) {
            return CalendarOf(r);
        }
    }
    throw SyncError(SyncError::Kind::Gone, "服务器上已经没有这个日历");
}

CalDavClient::Changes CalDavClient::ChangesSince(const std::string& calendar, const std::string& token) {
    RequestBody body("sync-collection");
    // An empty token writes an empty sync-token element, which asks for every item (an initial
    // sync).
    body.Dav(body.Root(), "sync-token", token);
    body.Dav(body.Root(), "sync-level", "1");
    body.Dav(body.Dav(body.Root(), "prop"), "getetag");
    const DavMultistatus answer = Report("REPORT", calendar, 0, body.Text());
    Changes changes;
    changes.token = answer.syncToken;
    // Hrefs may come back relative or absolute, so both sides are resolved to paths before the
    // collection's own entry is skipped.
    const std::string self = HttpSession::PathOf(m_http.Resolve(calendar));
    for (const auto& r : answer.responses) {
        if (HttpSession::PathOf(m_http.Resolve(r.href)) == self) {
            continue;
        }
        // A 404 response inside the multistatus marks a removed member. Entries with neither 404
        // nor an etag are dropped.
        if (r.status == 404) {
            changes.removed.push_back(r.href);
        } else if (r.Has("getetag")) {
            changes.changed.push_back({r.href, r.Get("getetag"), {}});
        }
    }
    return changes;
}

std::vector<CalDavClient::Item> CalDavClient::Etags(const std::string& calendar) {
    const DavMultistatus answer = Report("PROPFIND", calendar, 1, Propfind({"getetag", "resourcetype"}));
    std::vector<Item> items;
    for (const auto& r : answer.responses) {
        // Collections are skipped, including the calendar itself at Depth 1, so only items with an
        // etag are returned.
        const bool collection = std::find(r.resourceTypes.begin(), r.resourceTypes.end(), "collection") != r.resourceTypes.end();
        if (!collection && r.Has("getetag")) {
            items.push_back({r.href, r.Get("getetag"), {}});
        }
    }
    return items;
}

std::vector<CalDavClient::Item> CalDavClient::Fetch(const std::string& calendar, const std::vector<std::string>& hrefs) {
    std::vector<Item> items;
    for (size_t from = 0; from < hrefs.size(); from += kFetchAtOnce) {
        RequestBody body("calendar-multiget");
        xmlNode* prop = body.Dav(body.Root(), "prop");
        body.Dav(prop, "getetag");
        body.CalDav(prop, "calendar-data");
        for (size_t i = from; i < std::min(hrefs.size(), from + kFetchAtOnce); ++i) {
            body.Dav(body.Root(), "href", hrefs[i]);
        }
        const DavMultistatus answer = Report("REPORT", calendar, 1, body.Text());
        for (const auto& r : answer.responses) {
            // Hrefs the server no longer has come back without a 2xx status or data, and are left
            // out of the result.
            if (r.status / 100 == 2 && r.Has("calendar-data")) {
                items.push_back({r.href, r.Get("getetag"), r.Get("calendar-data")});
            }
        }
    }
    return items;
}

std::string CalDavClient::Put(const std::string& href, const std::string& data, const std::string& ifMatch) {
    const HttpSession::Answer answer =
        m_http.Send("PUT", href,
                    {"Content-Type: text/calendar; charset=utf-8", ifMatch.empty() ? "If-None-Match: *" : "If-Match: " + ifMatch},
                    data);
    if (answer.status == 412) {
        throw SyncError(SyncError::Kind::Changed, "服务器上的这一条已经改过");
    }
    if (answer.status / 100 != 2) {
        Unexpected(answer.status, "写入日历");
    }
    // This may be empty when the server sent no ETag.
    return answer.etag;
}

bool CalDavClient::PutCalendar(const std::string& calendar, const std::string& etag, const std::string& data) {
    // If-Match needs an etag. Without one, no request is sent and false is returned, the same as a
    // refusal.
    if (etag.empty()) {
        return false;
    }
    const HttpSession::Answer answer =
        m_http.Send("PUT", calendar, {"Content-Type: text/calendar; charset=utf-8", "If-Match: " + etag}, data,
                    kWholeCalendarSeconds);
    // Any non-2xx answer returns false and never throws.
    return answer.status / 100 == 2;
}

void CalDavClient::Delete(const std::string& href, const std::string& ifMatch) {
    const HttpSession::Answer answer = m_http.Send("DELETE", href, {"If-Match: " + ifMatch}, {});
    if (answer.status == 412) {
        throw SyncError(SyncError::Kind::Changed, "服务器上的这一条已经改过");
    }
    // 404 and 410 count as done, so deleting twice succeeds.
    if (answer.status / 100 != 2 && answer.status != 404 && answer.status != 410) {
        Unexpected(answer.status, "删除");
    }
}

}  // namespace tavelo
