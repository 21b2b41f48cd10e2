#pragma once

#include <cstdint>
#include <string>

namespace tavelo {

// An entry as the dialogs send it: JSON {"time","type","amount","remark","rule","advance"}.
// Texts UTF-8, the time "YYYY-MM-DD HH:MM" (or with ":SS") local.
struct EntryFields {
    std::string time;
    std::string type;
    std::string amount;
    std::string remark;
    std::string rule;
    int advance = 0;

    // Refuses (ServiceError) a text that is not such an object.
    static EntryFields FromJson(const std::string& json);
};

// An entry as it travels in and out of iCalendar: its fields (the amount as the file holds it:
// digits, or a real's shortest text), the UID that names it there, its id here (0 for one not
// stored) and the days its repeat leaves out.
struct ExchangedEntry : EntryFields {
    std::string uid;
    int64_t id = 0;
    std::string exceptions;  // "YYYY-MM-DD" joined by ","
};

}  // namespace tavelo
