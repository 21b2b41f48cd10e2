#pragma once

#include <istream>
#include <ostream>

#include "calendar/CivilDate.h"

namespace tavelo {

struct CommandLine;

// `tavelo export FILE.ics` and `tavelo import FILE.ics`: what they did, or what an import would
// do, on `out`; progress and questions on `err`. Failures throw with the reason in the person's
// words, and leave no file half-written and no import half-done.
class IcsCommands {
public:
    // `today` is where --lunar-dates and the expansion of repeats count their years from.
    static void Export(const CommandLine& line, const CivilDate& today, std::ostream& out,
                       std::ostream& err);
    // Writes only with --yes, or when the person answers "y" on a terminal (`in` is one);
    // otherwise says to add --yes and fails, having written nothing.
    static void Import(const CommandLine& line, const CivilDate& today, std::istream& in,
                       bool inIsTerminal, std::ostream& out, std::ostream& err);
};

}  // namespace tavelo
