#pragma once

#include <istream>
#include <ostream>

namespace tavelo {

struct CommandLine;

// `tavelo sync`: sets up the account (--setup, the password read from `in` and kept in the
// desktop's keyring), turns sync off (--off), or runs one sync and says what went each way.
// Failures throw with the reason in the person's words, never with the password in it.
class SyncCommand {
public:
    static void Run(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err);
};

}  // namespace tavelo
