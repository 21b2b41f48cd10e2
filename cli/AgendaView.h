#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/DayFacts.h"
#include "services/EntryOccurrences.h"

namespace tavelo {

// The entries and occurrences of a span of days for the terminal: one readable line each (date,
// weekday, lunar day, time, kind, text, the rule in words), or one JSON object each. Entries are
// given one at a time in day order, so a long span need not be held at once.
class AgendaView {
public:
    explicit AgendaView(bool json) : m_json(json) {}

    // Appends the entry's line, ending in a newline, to `out`.
    void Add(const EntryOccurrence& entry, std::string& out);

private:
    void AddLine(const EntryOccurrence& e, std::string& out);
    void AddJson(const EntryOccurrence& e, std::string& out);
    const std::string& WordsOf(const EntryOccurrence& e);

    bool m_json = false;
    std::string m_lastDate;
    DayFacts m_day;
    std::string m_dayPart;  // the line's start for m_lastDate
    std::unordered_map<int64_t, std::string> m_words;  // the rule in words, by entry
};

}  // namespace tavelo
