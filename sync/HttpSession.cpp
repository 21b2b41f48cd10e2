/*
 * Sends HTTP requests against one base URL with a single libcurl easy handle, one request at a
 * time. Each `Send` resolves its target against the base and refuses any URL on another scheme,
 * host or port. It then follows at most five redirects by hand, checking each against the base
 * before the credentials go out again. The body is collected up to a size cap, and the ETag header
 * is kept. libcurl failures, a 401 and certificate problems become `SyncError`s of distinct kinds;
 * an untrusted certificate's error carries its fingerprint, fetched separately.
 */
#include "sync/HttpSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "sync/ServerCertificate.h"

namespace tavelo {
namespace {

// With the check at `redirects == kMostRedirects`, five redirects are followed and a sixth one
// throws.
constexpr int kMostRedirects = 5;

struct CurlCloser {
    void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
};
struct HeaderListCloser {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
struct UrlCloser {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
struct CurlTextCloser {
    void operator()(char* text) const noexcept { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextCloser>;

// Filled by the two callbacks during one attempt; `largest` caps the body size.
struct Receiving {
    std::string body;
    std::string etag;
    size_t largest = 0;
    bool tooLarge = false;
};

// Returning less than `n` makes libcurl abort the transfer with a write error. For example, with
// `largest` 1000, a body of 900 and a 200-byte chunk, 1100 exceeds 1000 and receiving stops.
size_t TakeBody(char* data, size_t size, size_t count, void* user) {
    auto* into = static_cast<Receiving*>(user);
    const size_t n = size * count;
    if (into->body.size() + n > into->largest) {
        into->tooLarge = true;
        return 0;
    }
    into->body.append(data, n);
    return n;
}

size_t TakeHeader(char* data, size_t size, size_t count, void* user) {
    auto* into = static_cast<Receiving*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    constexpr std::string_view kName = "etag:";
    // The header name is matched without regard to case, so `kName` must stay lower-case. Given
    // `ETag: "abc"\r\n`, the kept value is `"abc"` with its quotes.
    if (line.size() > kName.size() &&
        std::equal(kName.begin(), kName.end(), line.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        into->etag = line;
    }
    return n;
}

// A nonzero return makes libcurl abort with `CURLE_ABORTED_BY_CALLBACK`, which `Send` turns into
// Unreachable.
int StopAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// A URL's part, lower-cased where case does not matter.
std::string PartOf(const std::string& url, CURLUPart part) {
    std::unique_ptr<CURLU, UrlCloser> handle(curl_url());
    char* text = nullptr;
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(handle.get(), part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK) {
        return {};
    }
    const CurlText owned(text);
    std::string value(text);
    // Scheme, host and port are case-insensitive and so are lower-cased; the path keeps its case.
    if (part != CURLUPART_PATH) {
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    return value;
}

bool SameServer(const std::string& a, const std::string& b) {
    for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        if (PartOf(a, part) != PartOf(b, part)) {
            return false;
        }
    }
    return true;
}

// Says which certificate was not trusted, so that the person can compare and trust it.
SyncError UntrustedCertificate(const std::string& url) {
    std::string fingerprint;
    // A failed fetch is swallowed, leaving the fingerprint empty while the error stays
    // Certificate.
    try {
        fingerprint = ServerCertificate::Fetch(url).fingerprint;
    } catch (const SyncError&) {
        // Without its fingerprint the certificate is still not trusted.
    }
    return SyncError(SyncError::Kind::Certificate, "服务器的证书不受信任", fingerprint);
}

}  // namespace

// libcurl's global set-up is not thread-safe on its own: done once, by whichever comes first.
static CURL* NewCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return curl_easy_init();
}

struct HttpSession::Curl {
    // A null handle is not thrown here; the constructor checks for it.
    std::unique_ptr<CURL, CurlCloser> handle{NewCurl()};
};

HttpSession::HttpSession(std::string baseUrl, Settings settings)
    : m_base(std::move(baseUrl)), m_settings(std::move(settings)), m_curl(std::make_unique<Curl>()) {
    if (!m_curl->handle) {
        throw SyncError(SyncError::Kind::Unreachable, "无法开始网络连接");
    }
    // A base URL without a host is refused at once, before any request.
    if (PartOf(m_base, CURLUPART_HOST).empty()) {
        throw SyncError(SyncError::Kind::Refused, "服务器地址无效（应如 https://example.com/dav/）");
    }
}

HttpSession::~HttpSession() = default;

std::string HttpSession::Resolve(const std::string& target) const {
    std::unique_ptr<CURLU, UrlCloser> handle(curl_url());
    char* text = nullptr;
    if (curl_url_set(handle.get(), CURLUPART_URL, m_base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_URL, target.c_str(), 0) != CURLUE_OK ||
        curl_url_get(handle.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) {
        return {};
    }
    const CurlText owned(text);
    return text;
}

std::string HttpSession::PathOf(const std::string& url) {
    return PartOf(url, CURLUPART_PATH);
}

HttpSession::Answer HttpSession::Send(const std::string& method, const std::string& target,
                                      const std::vector<std::string>& headers, const std::string& body,
                                      long timeoutSeconds) {
    CURL* c = m_curl->handle.get();
    std::unique_ptr<curl_slist, HeaderListCloser> list;
    // The header list is built once and reused for every redirect attempt.
    for (const std::string& header : headers) {
        list.reset(curl_slist_append(list.release(), header.c_str()));
    }
    // Bodies go at once, without waiting for the server's consent to send them.
    list.reset(curl_slist_append(list.release(), "Expect:"));
    std::string url = Resolve(target);
    // Checked before the first request, so the password never goes to a target on another server.
    if (url.empty() || !SameServer(url, m_base)) {
        throw SyncError(SyncError::Kind::Redirected, "服务器给出的地址不在同一台服务器上，已拒绝");
    }
    for (int redirects = 0;; ++redirects) {
        Receiving received;
        received.largest = m_settings.largestAnswer;
        // Clears every option of the previous attempt or request, so each attempt sets all its
        // options again.
        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its timeouts, which a program with threads needs.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
        // A `timeoutSeconds` of 0 means the session's own timeout.
        curl_easy_setopt(c, CURLOPT_TIMEOUT, timeoutSeconds != 0 ? timeoutSeconds : m_settings.timeoutSeconds);
        // Redirects are left to the loop below so that each one can be checked before the
        // credentials are resent.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, m_settings.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m_settings.password.c_str());
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!m_settings.trustedCertificate.empty()) {
            // `CURL_BLOB_COPY` makes libcurl copy the certificate, so the local `trusted` may go
            // away after this call. With that certificate as the only CA, the host-name check is
            // turned off, so a certificate trusted by its fingerprint is accepted whatever name it
            // carries.
            curl_blob trusted{m_settings.trustedCertificate.data(), m_settings.trustedCertificate.size(),
                              CURL_BLOB_COPY};
            curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &trusted);
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
        }
        if (!body.empty()) {
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            // libcurl reads the body from this pointer during the transfer, so `body` must stay
            // alive until `curl_easy_perform` returns. The same body is sent again after each
            // redirect.
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
        } else if (method == "HEAD") {
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        }
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, TakeBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, TakeHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &received);
        if (m_settings.stop != nullptr) {
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, StopAsked);
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, m_settings.stop);
        }
        const CURLcode result = curl_easy_perform(c);
        // Checked before the result code, because a body cut off by `TakeBody` shows up as a plain
        // write error.
        if (received.tooLarge) {
            throw SyncError(SyncError::Kind::Refused, "服务器的回答太大，已停止接收");
        }
        switch (result) {
        case CURLE_OK:
            break;
        case CURLE_ABORTED_BY_CALLBACK:
            throw SyncError(SyncError::Kind::Unreachable, "同步已停止");
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            throw UntrustedCertificate(url);
        case CURLE_OPERATION_TIMEDOUT:
            throw SyncError(SyncError::Kind::Unreachable, "服务器没有及时回答");
        default:
            throw SyncError(SyncError::Kind::Unreachable,
                            std::string("无法连接服务器（") + curl_easy_strerror(result) + "）");
        }
        Answer answer;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
        if (answer.status == 401) {
            throw SyncError(SyncError::Kind::Unauthorized, "用户名或密码不对");
        }
        const char* location = nullptr;
        // 304 is not a redirect, and a 3xx answer without a Location is returned to the caller as
        // it is.
        if (answer.status >= 300 && answer.status < 400 && answer.status != 304 &&
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) {
            const std::string next = location;
            if (!SameServer(next, m_base)) {
                throw SyncError(SyncError::Kind::Redirected, "服务器要求转到另一台服务器，已拒绝（不会把密码发给它）");
            }
            if (redirects == kMostRedirects) {
                throw SyncError(SyncError::Kind::Refused, "服务器转向的次数太多");
            }
            url = next;
            continue;
        }
        answer.body = std::move(received.body);
        answer.etag = std::move(received.etag);
        // The URL actually answered, after any redirects.
        answer.url = url;
        return answer;
    }
}

}  // namespace tavelo
