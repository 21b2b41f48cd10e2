#pragma once

#include <optional>
#include <string>

namespace tavelo {

// The sync password in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret,
// keyed by the server's address and the user name; never in the database or a plain file.
// Each call throws SyncError (Refused) saying so when no Secret Service answers.
class SecretStore {
public:
    static void Keep(const std::string& url, const std::string& user, const std::string& password);
    static std::optional<std::string> Find(const std::string& url, const std::string& user);
    static void Forget(const std::string& url, const std::string& user);
};

}  // namespace tavelo
