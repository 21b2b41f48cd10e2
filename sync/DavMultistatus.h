#pragma once

#include <map>
#include <string>
#include <vector>

namespace tavelo {

// A WebDAV multistatus answer (RFC 4918), read with libxml2: for each href its status and the
// properties the server found, by local name.
struct DavMultistatus {
    struct Response {
        std::string href;
        // The response's own status (404 for an item gone in a sync report), else 200.
        int status = 200;
        // Each property found (status 200) by its local name: its text, or the href inside it
        // (current-user-principal, calendar-home-set).
        std::map<std::string, std::string> properties;
        // The local names inside resourcetype ("collection", "calendar").
        std::vector<std::string> resourceTypes;
        // The components a calendar takes ("VEVENT", "VJOURNAL").
        std::vector<std::string> components;

        bool Has(const std::string& name) const { return properties.count(name) != 0; }
        std::string Get(const std::string& name) const {
            const auto found = properties.find(name);
            return found == properties.end() ? std::string() : found->second;
        }
    };

    std::vector<Response> responses;
    // A sync report's new token.
    std::string syncToken;

    // Throws SyncError (Refused) when the text is no multistatus.
    static DavMultistatus Parse(const std::string& xml);
};

}  // namespace tavelo
