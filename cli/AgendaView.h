#pragma once

#include <string>
#include <vector>

#include "services/EntryOccurrences.h"

namespace tavelo {

// The entries and occurrences of a span of days for the terminal: one readable line each (date,
// weekday, lunar day, time, kind, text, the rule in words), or one JSON object each.
class AgendaView {
public:
    static std::string Lines(const std::vector<EntryOccurrence>& entries);
    static std::string JsonLines(const std::vector<EntryOccurrence>& entries);
};

}  // namespace tavelo
