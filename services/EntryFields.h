#pragma once

#include <cstdint>
#include <string>

namespace tavelo {

// One entry with everything that makes it, as it travels in and out of iCalendar: texts UTF-8,
// the time "YYYY-MM-DD HH:MM" (or with ":SS") local, the amount as the file holds it (digits, or
// a real's shortest text).
struct EntryFields {
    std::string uid;
    int64_t id = 0;  // the entry in this file; 0 for one not (yet) stored
    std::string time;
    std::string type;
    std::string amount;
    std::string remark;
    std::string rule;
    int advance = 0;
    std::string exceptions;  // "YYYY-MM-DD" joined by ","
};

}  // namespace tavelo
