/*
 * Reads the certificate an HTTPS server presents, with libcurl's verification turned off so that
 * one no authority vouches for can still be shown, and computes its SHA-256 fingerprint with GLib.
 * Fetch takes the first "Cert:" field of the first certificate curl reports and fingerprints it
 * with FingerprintOf. SameFingerprint compares two fingerprints by their hex digits alone, so
 * colons, spaces and letter case make no difference.
 */
#include "sync/ServerCertificate.h"

#include <curl/curl.h>
#include <glib.h>

#include <cctype>
#include <memory>
#include <string_view>

#include "sync/SyncError.h"

namespace tavelo {
namespace {

struct CurlCloser {
    // Deleter for the unique_ptr, so the curl handle is cleaned up on every return and every throw
    // in Fetch.
    void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
};

// Write callback that claims every byte, so curl takes nothing it receives as a write error.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Upper-case hex digits only, so that any way of writing a fingerprint compares.
std::string HexDigits(std::string text) {
    // "SHA256 Fingerprint=AB:…", as openssl prints it, is taken after its "=".
    if (const size_t equals = text.rfind('='); equals != std::string::npos) {
        // Without this step the hex letters and digits in a "SHA256 Fingerprint=" prefix would
        // count: "SHA256 Fingerprint=ab:cd" becomes "ab:cd" here and "ABCD" below, instead of
        // "A256FABCD".
        text.erase(0, equals + 1);
    }
    std::string digits;
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return digits;
}

}  // namespace

ServerCertificate ServerCertificate::Fetch(const std::string& url) {
    std::unique_ptr<CURL, CurlCloser> curl(curl_easy_init());
    if (!curl) {
        throw SyncError(SyncError::Kind::Unreachable, "无法开始网络连接");
    }
    CURL* c = curl.get();
    // Only the handshake matters: no credentials are set, and the request asks for headers only.
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Only the https scheme is allowed, so a plain http URL fails rather than connecting without
    // TLS.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    // Verification is off on purpose: the certificate is read to be shown and judged by its
    // fingerprint, and no credentials go with this request.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(c, CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    const CURLcode result = curl_easy_perform(c);
    curl_certinfo* info = nullptr;
    // Certificate info is read whatever perform returned; entry 0 of the chain is the one the
    // server presents for itself.
    if (curl_easy_getinfo(c, CURLINFO_CERTINFO, &info) == CURLE_OK && info != nullptr && info->num_of_certs > 0) {
        for (curl_slist* field = info->certinfo[0]; field != nullptr; field = field->next) {
            const std::string_view text(field->data);
            constexpr std::string_view kCert = "Cert:";
            if (text.substr(0, kCert.size()) == kCert) {
                ServerCertificate certificate;
                certificate.pem = std::string(text.substr(kCert.size()));
                certificate.fingerprint = FingerprintOf(certificate.pem);
                // A "Cert:" field that yields no fingerprint is passed over and the search goes
                // on.
                if (!certificate.fingerprint.empty()) {
                    return certificate;
                }
            }
        }
    }
    // With no certificate found, the words say whether the connection worked but showed none or
    // failed, with curl's reason.
    throw SyncError(SyncError::Kind::Unreachable,
                    result == CURLE_OK ? std::string("服务器没有出示证书")
                                       : std::string("无法连接服务器（") + curl_easy_strerror(result) + "）");
}

std::string ServerCertificate::FingerprintOf(const std::string& pem) {
    constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
    constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
    const size_t begin = pem.find(kBegin);
    const size_t end = pem.find(kEnd);
    // Both markers must be found, END after BEGIN; otherwise the result is empty.
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        return {};
    }
    std::string base64 = pem.substr(begin + kBegin.size(), end - begin - kBegin.size());
    gsize length = 0;
    g_autofree guchar* der = g_base64_decode(base64.c_str(), &length);
    if (der == nullptr || length == 0) {
        return {};
    }
    g_autoptr(GChecksum) sum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(sum, der, length);
    // GLib gives 64 lower-case hex digits, regrouped in pairs with colons and upper-cased: "ab12…"
    // becomes "AB:12:…", 95 characters in all.
    const std::string hex = g_checksum_get_string(sum);
    std::string fingerprint;
    for (size_t i = 0; i < hex.size(); i += 2) {
        fingerprint += (i == 0 ? "" : ":") + hex.substr(i, 2);
    }
    for (char& c : fingerprint) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return fingerprint;
}

bool ServerCertificate::SameFingerprint(const std::string& a, const std::string& b) {
    const std::string digits = HexDigits(a);
    // Exactly 64 digits are required, so an empty or cut-short fingerprint never matches, not even
    // an equal one.
    return digits.size() == 64 && digits == HexDigits(b);
}

}  // namespace tavelo
