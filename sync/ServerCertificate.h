#pragma once

#include <string>

namespace tavelo {

// A server's TLS certificate as the person is asked to trust it: for a server whose certificate
// no authority vouches for (one made by its owner), trusted by its fingerprint once, then kept.
struct ServerCertificate {
    std::string pem;
    // SHA-256 of the certificate, "AB:CD:…", as browsers and `openssl x509 -fingerprint` show it.
    std::string fingerprint;

    // The certificate the server at the URL presents, read without trusting it and without sending
    // anything but the connection's greeting. Throws SyncError when none can be read.
    static ServerCertificate Fetch(const std::string& url);
    // The fingerprint of a PEM certificate; empty when it cannot be read.
    static std::string FingerprintOf(const std::string& pem);
    // Whether two fingerprints name the same certificate, however they are written (case, colons,
    // spaces).
    static bool SameFingerprint(const std::string& a, const std::string& b);
};

}  // namespace tavelo
