/*
 * Runs a real radicale process for a test. The constructor makes a private temporary folder, picks
 * a free loopback port, optionally makes a self-signed certificate with openssl, writes an
 * htpasswd user file and a config, and then starts the server. Start forks and execs radicale and
 * waits up to 30 seconds for the port to accept connections; Stop kills and reaps it, so the pair
 * can run again on the same port and data. Proxy forks a python script given the server's port,
 * and the destructor kills both processes and removes the folder.
 */
#include "tests/support/RadicaleServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <thread>

namespace tavelo::test {
namespace {

// Binds to port 0 on loopback and reads back the port the kernel chose; the socket is closed
// before returning, so the port is only likely, not reserved, to be free when the server binds it.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

bool Accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return connected;
}

// Waits until the process takes connections on the port; false when it died or took too long.
bool WaitForPort(pid_t pid, int port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Accepts(port)) {
        int status = 0;
        // With WNOHANG, waitpid returns the pid only once the child has exited, which ends the
        // wait early instead of polling a dead process for 30 seconds.
        if (waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

RadicaleServer::RadicaleServer(Transport transport) {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
    char name[] = "/tmp/tavelo-radicale-XXXXXX";
    m_folder = mkdtemp(name);
    m_port = FreePort();
    const bool tls = transport == Transport::SelfSignedTls;
    m_url = std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + "/";
    std::string tlsConfig;
    if (tls) {
        const std::string made = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                                 "-subj /CN=localhost -addext subjectAltName=DNS:localhost -keyout '" +
                                 (m_folder / "key.pem").string() + "' -out '" + (m_folder / "cert.pem").string() +
                                 "' 2>/dev/null";
        // A failed openssl run only marks the test failed; construction goes on, and the
        // certificate text read next may be empty.
        if (std::system(made.c_str()) != 0) {
            ADD_FAILURE() << "openssl could not make a certificate";
        }
        std::ifstream in(m_folder / "cert.pem");
        m_certificate.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        tlsConfig = "ssl = True\ncertificate = " + (m_folder / "cert.pem").string() +
                    "\nkey = " + (m_folder / "key.pem").string() + "\n";
    }
    std::ofstream(m_folder / "users") << kUser << ":" << kPassword << "\n";
    std::ofstream(m_folder / "config") << "[server]\nhosts = 127.0.0.1:" << m_port << "\n"
                                       << tlsConfig << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << (m_folder / "users").string()
                                       << "\nhtpasswd_encryption = plain\ndelay = 0\n[storage]\nfilesystem_folder = "
                                       << (m_folder / "collections").string()
                                       << "\n[rights]\ntype = owner_only\n[logging]\nlevel = warning\n";
    Start();
}

RadicaleServer::~RadicaleServer() {
    Stop();
    // Stop leaves the proxy running, so a server restart keeps the proxy's address; it is killed
    // only here.
    if (m_proxy > 0) {
        kill(m_proxy, SIGKILL);
        waitpid(m_proxy, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

void RadicaleServer::Start() {
    if (access("/usr/bin/radicale", X_OK) != 0) {
        ADD_FAILURE() << "radicale is not installed (scripts/deps.sh installs it)";
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        const std::string config = (m_folder / "config").string();
        execl("/usr/bin/radicale", "radicale", "--config", config.c_str(), static_cast<char*>(nullptr));
        // Ends a child whose exec failed without running the parent's exit handlers; WaitForPort
        // then sees it die.
        _exit(127);
    }
    // Ready when it takes connections; a server that died on start is seen at once.
    if (!WaitForPort(m_pid, m_port)) {
        ADD_FAILURE() << "radicale did not start";
    }
}

std::string RadicaleServer::CertificateFingerprint() const {
    const std::string command = "openssl x509 -noout -fingerprint -sha256 -in '" + (m_folder / "cert.pem").string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string line;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        line += buffer;
    }
    // "sha256 Fingerprint=AB:CD:…"
    line.erase(0, line.find('=') + 1);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

std::string RadicaleServer::Proxy(const std::string& mode) {
    const int port = FreePort();
    m_proxy = fork();
    if (m_proxy == 0) {
        const std::string script = std::string(TAVELO_TEST_SUPPORT_DIR) + "/dav_proxy.py";
        const std::string own = std::to_string(port);
        const std::string upstream = std::to_string(m_port);
        execl("/usr/bin/python3", "python3", script.c_str(), own.c_str(), upstream.c_str(), mode.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (!WaitForPort(m_proxy, port)) {
        ADD_FAILURE() << "the proxy did not start";
    }
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

void RadicaleServer::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        // Resetting to -1 makes a second Stop, or the destructor after an explicit Stop, do
        // nothing.
        m_pid = -1;
    }
}

}  // namespace tavelo::test
