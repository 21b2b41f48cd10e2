/*
 * Stores, looks up and clears one password in the Secret Service through libsecret's synchronous
 * calls, always under one schema whose two string attributes are the server URL and the user name,
 * so each lookup or clear matches only what was stored for that same pair. Any GError that
 * libsecret reports is freed and turned into a SyncError of kind Refused by NoService.
 */
#include "sync/SecretStore.h"

#include <libsecret/secret.h>

#include "sync/SyncError.h"
#include "tavelo/ProgramIdentity.h"

namespace tavelo {
namespace {

const SecretSchema* Schema() {
    // Built once on first use, so the pointer handed to libsecret stays valid for the whole run;
    // the attribute list ends with an entry whose name is null, and the trailing nulls fill the
    // schema's reserved fields.
    static const SecretSchema schema = {
        TAVELO_APP_ID ".CalDav",
        SECRET_SCHEMA_NONE,
        {{"url", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

[[noreturn]] void NoService(GError* error) {
    // The message is copied before g_clear_error frees the error it lives in.
    const std::string why = error != nullptr && error->message != nullptr ? error->message : "";
    g_clear_error(&error);
    throw SyncError(SyncError::Kind::Refused,
                    "没有可用的密钥环（Secret Service），无法保存密码" + (why.empty() ? std::string() : "：" + why));
}

}  // namespace

void SecretStore::Keep(const std::string& url, const std::string& user, const std::string& password) {
    GError* error = nullptr;
    // The keyring shows the item under "Tavelo 同步：" plus the user name; the attribute pairs after
    // the error argument end with a null.
    if (!secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, ("Tavelo 同步：" + user).c_str(),
                                    password.c_str(), nullptr, &error, "url", url.c_str(), "user", user.c_str(),
                                    nullptr)) {
        NoService(error);
    }
}

std::optional<std::string> SecretStore::Find(const std::string& url, const std::string& user) {
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(Schema(), nullptr, &error, "url", url.c_str(), "user",
                                                  user.c_str(), nullptr);
    // The error is checked first: a null password with no error only means nothing is kept for
    // this URL and user, which gives nullopt.
    if (error != nullptr) {
        NoService(error);
    }
    if (password == nullptr) {
        return std::nullopt;
    }
    // Copied into a std::string before secret_password_free releases libsecret's buffer.
    std::string kept(password);
    secret_password_free(password);
    return kept;
}

void SecretStore::Forget(const std::string& url, const std::string& user) {
    GError* error = nullptr;
    // The returned flag is ignored, so clearing a pair that was never stored is not an error; only
    // a GError throws.
    secret_password_clear_sync(Schema(), nullptr, &error, "url", url.c_str(), "user", user.c_str(), nullptr);
    if (error != nullptr) {
        NoService(error);
    }
}

}  // namespace tavelo
