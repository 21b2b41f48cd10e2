#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace tavelo {

// The terminal face of the program: `tavelo cal`, `tavelo agenda` and `tavelo add`, run without a
// display. Every error ends here: a line on `err` and the exit status, 2 for a command line it
// cannot read and 1 for a failure.
class Terminal {
public:
    // `words` are the arguments after the program's name; `outIsTerminal` lets the month's grid
    // mark today with the terminal's reverse video, `errIsTerminal` lets long work show a
    // progress line.
    // `tavelo sync`, which only its own program carries (see cli/sync_main.cpp).
    using SyncRunner = void (*)(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err);

    static int Run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                   bool outIsTerminal, bool errIsTerminal = false, SyncRunner sync = nullptr);
};

}  // namespace tavelo
