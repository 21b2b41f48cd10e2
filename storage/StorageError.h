#pragma once

#include <stdexcept>
#include <string>

struct sqlite3;

namespace tavelo {

// Raised when a write the user asked for stored nothing; what() says why in the user's words.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // The reason the last statement on the connection failed (read-only, locked, disk full,
    // damaged), as one short sentence for the user.
    static std::string Reason(sqlite3* db);

    // Throws the reason the last statement on the connection failed.
    [[noreturn]] static void Raise(sqlite3* db);
};

}  // namespace tavelo
