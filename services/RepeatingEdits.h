#pragma once

#include <cstdint>
#include <string>

#include "services/EntryFields.h"

namespace tavelo {

// The changes the entry dialogs make to entries that may repeat: each change is one transaction,
// and a refused one (ServiceError, in Chinese) stores nothing.

// Which occurrences of a repeating entry a change covers: "one" (仅此一次), "following" (此后全部)
// or "all" (全部); "" for an entry that does not repeat, which is then changed itself.
//
// Editing: "one" removes the occurrence on `date` from the rule and adds a one-off entry with
// the fields; "following" ends the rule the day before `date` and adds an entry with the fields
// and their rule from there (a count unchanged by the person carries the occurrences left);
// "all" changes the entry itself, keeping its first day unless the person moved the date.
// An unknown id is added as a new entry, so nothing typed is lost.
void EntriesEditOccurrence(int64_t id, const EntryFields& fields, const std::string& scope,
                           const std::string& date);

// Deleting: "one" removes the occurrence on `date`; "following" ends the rule the day before it;
// "all" (and a one-off entry) deletes the entry and its rule. "following" from the first
// occurrence is "all".
void EntriesDeleteOccurrence(int64_t id, const std::string& scope, const std::string& date);

// How entry id repeats, for its dialog: {"rule":"…","words":"…","advance":N}, rule "" when it
// does not.
std::string EntryRepeatJson(int64_t id);

// A rule as the person typed or chose it, checked against its start "YYYY-MM-DD HH:MM":
// {"rule":"canonical text","words":"…"}, or {"error":"why it is refused"}. An empty rule is
// {"rule":"","words":""}.
std::string RuleWordsJson(const std::string& rule, const std::string& start);

}  // namespace tavelo
