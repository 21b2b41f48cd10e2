#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace tavelo::test {

// A real Radicale CalDAV server of the distribution, on 127.0.0.1 at a free port, with one user
// ("user", password "secret") and its data in a folder of its own; stopped and removed with the
// object. Fails the test when radicale is not installed.
class RadicaleServer {
public:
    enum class Transport { Plain, SelfSignedTls };
    // Over TLS, the server presents a certificate made for the test that no authority vouches
    // for (made out to "localhost", while the address is 127.0.0.1).
    explicit RadicaleServer(Transport transport = Transport::Plain);
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    // "http://127.0.0.1:PORT/" ("https://…" over TLS).
    const std::string& Url() const { return m_url; }
    int Port() const { return m_port; }
    // Stops the server (as a kill would) and starts it again on the same port and data.
    void Stop();
    void Start();

    // The certificate it presents over TLS (PEM) and its SHA-256 fingerprint as openssl gives it.
    const std::string& CertificatePem() const { return m_certificate; }
    std::string CertificateFingerprint() const;

    static constexpr const char* kUser = "user";
    static constexpr const char* kPassword = "secret";

    // A stand-in in front of this server (see dav_proxy.py): "redirect-away" or
    // "no-sync-report"; its address, stopped with the object.
    std::string Proxy(const std::string& mode);

private:
    std::filesystem::path m_folder;
    std::string m_certificate;
    pid_t m_proxy = -1;
    std::string m_url;
    int m_port = 0;
    pid_t m_pid = -1;
};

}  // namespace tavelo::test
