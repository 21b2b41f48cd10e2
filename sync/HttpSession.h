#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "sync/SyncError.h"

namespace tavelo {

// HTTP requests to one server through libcurl, over one kept connection: the credentials go
// only to the host they were given for (a redirect elsewhere is refused), certificates are
// verified (or the one the person trusted), and answers are bounded in size and time.
class HttpSession {
public:
    struct Settings {
        std::string user;
        std::string password;
        long timeoutSeconds = 60;
        // When set and true, a request under way stops at once (the program is closing).
        const std::atomic<bool>* stop = nullptr;
        size_t largestAnswer = 64 * 1024 * 1024;
        // A certificate the person trusted by its fingerprint (PEM): the only one then trusted,
        // whatever host name it carries. Empty: the system's authorities.
        std::string trustedCertificate;
    };

    struct Answer {
        long status = 0;
        std::string body;
        std::string etag;
        // The URL that answered, after redirects on the same host.
        std::string url;
    };

    HttpSession(std::string baseUrl, Settings settings);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Sends a request to a URL or a path on the server; follows redirects on the same host only.
    // Throws SyncError for a failed connection, an untrusted certificate, 401 and answers too
    // large; any other status comes back in the answer.
    // `timeoutSeconds` 0 keeps the session's.
    Answer Send(const std::string& method, const std::string& target, const std::vector<std::string>& headers,
                const std::string& body, long timeoutSeconds = 0);

    // The absolute URL of a path (or URL) on the server.
    std::string Resolve(const std::string& target) const;
    // The path of a URL on the server, as hrefs in answers name it.
    static std::string PathOf(const std::string& url);
    const std::string& BaseUrl() const { return m_base; }

private:
    struct Curl;
    std::string m_base;
    Settings m_settings;
    std::unique_ptr<Curl> m_curl;
};

}  // namespace tavelo
