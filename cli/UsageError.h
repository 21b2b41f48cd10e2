#pragma once

#include <stdexcept>

namespace tavelo {

// A command line the terminal face cannot read (an unknown command or option, a bad date, a
// missing text); what() says what is wrong in one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tavelo
