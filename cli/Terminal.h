#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavelo {

// The terminal face of the program: `tavelo cal`, `tavelo agenda` and `tavelo add`, run without a
// display. Every error ends here: a line on `err` and the exit status, 2 for a command line it
// cannot read and 1 for a failure.
class Terminal {
public:
    // `words` are the arguments after the program's name; `outIsTerminal` lets the month's grid
    // mark today with the terminal's reverse video, `errIsTerminal` lets long work show a
    // progress line.
    static int Run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                   bool outIsTerminal, bool errIsTerminal = false);
};

}  // namespace tavelo
