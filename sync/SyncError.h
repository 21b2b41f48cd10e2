#pragma once

#include <stdexcept>
#include <string>

namespace tavelo {

// Why talking to the calendar server failed; what() says it in the person's words, never with
// a password or a token in it.
class SyncError : public std::runtime_error {
public:
    enum class Kind {
        Unreachable,    // no connection, timed out, name not found
        Certificate,    // the server's certificate is not trusted (fingerprint() says which)
        Unauthorized,   // wrong user name or password
        Gone,           // the calendar or item is no longer there
        Changed,        // a conditional write found the item changed (412)
        InvalidToken,   // the server no longer knows the sync token
        Redirected,     // the server sent the request to another host, where nothing is sent
        Refused,        // the server said no, or answered what no server should
    };

    SyncError(Kind kind, const std::string& words, std::string fingerprint = {})
        : std::runtime_error(words), m_kind(kind), m_fingerprint(std::move(fingerprint)) {}

    Kind kind() const { return m_kind; }
    // The SHA-256 fingerprint of a certificate not trusted, as "AB:CD:…".
    const std::string& fingerprint() const { return m_fingerprint; }

private:
    Kind m_kind;
    std::string m_fingerprint;
};

}  // namespace tavelo
