#pragma once

#include <libical/ical.h>

#include <memory>

namespace tavelo {

// libical's objects owned for the length of one use.
struct IcalComponentCloser {
    void operator()(icalcomponent* c) const noexcept { icalcomponent_free(c); }
};
using IcalComponent = std::unique_ptr<icalcomponent, IcalComponentCloser>;

struct IcalBufferCloser {
    void operator()(char* text) const noexcept { icalmemory_free_buffer(text); }
};
// Text libical made for the caller to release.
using IcalText = std::unique_ptr<char, IcalBufferCloser>;

}  // namespace tavelo
