/*
 * Adds, edits and deletes entries together with their shzlRepeat rows; each call checks its input,
 * then makes the whole change in one write transaction that Change opens and the call commits
 * last. An edit or delete of a repeating entry is chosen by scope: "one" removes that day from the
 * series by an exception, "following" ends the series before the day and, for an edit, starts a
 * new entry there, and any other scope acts on the entry itself. Exceptions are stored as sorted,
 * unique "YYYY-MM-DD" texts, and a series left with no occurrence is deleted whole. The JSON
 * helpers answer the dialogs.
 */
#include "services/RepeatingEdits.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "calendar/RuleWords.h"
#include "services/Entries.h"
#include "services/EntryOccurrences.h"
#include "services/EntryUids.h"
#include "services/PictureShow.h"
#include "services/RepeatRules.h"
#include "storage/Database.h"
#include "storage/DbTable.h"
#include "storage/Records.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"
#include "storage/WriteTransaction.h"

namespace tavelo {
namespace {

constexpr const char* kEntryTable = "shzl";
constexpr const char* kRepeatTable = "shzlRepeat";
// A year: the farthest ahead a reminder may be announced.
constexpr int kMaxAdvance = 525600;

// An entry as the dialogs send it, checked, with its rule in canonical form and its time moved
// to the rule's first occurrence.
struct CheckedEntry {
    EntryRecord record;
    std::string rule;
    int advance = 0;
    std::vector<std::string> exceptions;
};

// Trims spaces, tabs and line ends at both ends: "  FREQ=DAILY\n" gives "FREQ=DAILY", and text of
// whitespace alone gives "".
std::string Trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    return begin == std::string::npos
               ? std::string()
               : text.substr(begin, text.find_last_not_of(" \t\r\n") + 1 - begin);
}

CheckedEntry CheckEntry(std::string time, const EntryFields& fields, const std::string& rule) {
    MakeEntryRecord(0, time, fields.type, fields.amount, fields.remark);
    const std::optional<CivilMoment> start = EntryMoment(time);
    if (!start) {
        throw ServiceError("日期和时间应写成“2026-12-13 08:00”这样的形式，未保存。");
    }
    if (fields.type != "sb" && fields.type != "jz" && fields.type != "tx") {
        throw ServiceError("记录只能是记事、记账或提醒，未保存。");
    }
    if (fields.advance < 0 || fields.advance > kMaxAdvance) {
        throw ServiceError("提前提醒应在 0 分钟到一年之间，未保存。");
    }
    CheckedEntry checked;
    // Only reminders are announced, so only they keep an advance.
    checked.advance = fields.type == "tx" ? fields.advance : 0;
    const std::string text = Trimmed(rule);
    // An empty rule means a one-off entry, and checked.rule stays "".
    if (!text.empty()) {
        if (fields.type == "jz") {
            throw ServiceError("记账不能重复，未保存。");
        }
        RepeatRule::Parsed parsed = RepeatRule::Parse(text, *start);
        if (!parsed.rule) {
            throw ServiceError(parsed.refusal + "，未保存。");
        }
        // A rule need not fall on the start itself, so the stored time is moved to its first
        // occurrence: a start of 2026-12-13 08:00 with a first occurrence on 2026-12-16 gives
        // "2026-12-16 08:00", the text from position 10 on kept as typed.
        const std::optional<CivilMoment> first = Occurrences(*parsed.rule).FirstAtOrAfter(*start);
        if (!first) {
            throw ServiceError("按这个重复规则，这条记录一次也不会出现，未保存。");
        }
        if (!(first->date == start->date)) {
            time = DayText(first->date) + time.substr(10);
            // Reparsed from the moved start so that the rule's start and the stored time agree.
            parsed = RepeatRule::Parse(text, *first);
        }
        checked.rule = parsed.rule->Text();
    }
    // checked.exceptions stays empty here; only the callers that split a series fill it.
    checked.record = MakeEntryRecord(0, time, fields.type, fields.amount, fields.remark);
    return checked;
}

// An entry and its repeat row as the file holds them, read inside the change's transaction.
struct StoredEntry {
    EntryRecord record;
    std::optional<RepeatRule> rule;  // only when it repeats
    int64_t advance = 0;
    std::vector<std::string> exceptions;
};

// Read inside the caller's transaction: nothing when the entry row is gone, and no rule with zero
// advance when it has no repeat row.
std::optional<StoredEntry> ReadStored(sqlite3* db, int64_t id) {
    const std::vector<EntryRecord> entries =
        DbTable<EntryRecord>(db, kEntryTable).SelectOrRaise("id=?", {id});
    if (entries.empty()) {
        return std::nullopt;
    }
    StoredEntry stored;
    stored.record = entries.front();
    const std::vector<EntryRepeatRecord> repeats =
        DbTable<EntryRepeatRecord>(db, kRepeatTable).SelectOrRaise("id=?", {id});
    if (repeats.empty()) {
        return stored;
    }
    stored.advance = repeats.front().m_nAdvance;
    std::string_view list = repeats.front().m_strExceptions;
    // Only readable days are kept, so the later *DayOfText on these texts cannot fail.
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (DayOfText(list.substr(0, comma))) {
            stored.exceptions.emplace_back(list.substr(0, comma));
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    // A rule that cannot be read leaves the entry one-off, as everywhere else.
    const std::optional<CivilMoment> start = EntryMoment(FromCodePage(stored.record.m_strTime));
    const std::string rule = FromCodePage(repeats.front().m_strRule);
    if (start && !rule.empty() && stored.record.m_strType != "jz") {
        stored.rule = RepeatRule::Parse(rule, *start).rule;
    }
    return stored;
}

// Stores how entry id repeats; a row with neither rule nor advance is removed.
void SaveRepeat(sqlite3* db, int64_t id, const std::string& rule, int64_t advance,
                std::vector<std::string> exceptions) {
    // A row with neither rule nor advance is removed rather than written empty.
    const DbTable<EntryRepeatRecord> table(db, kRepeatTable);
    if (rule.empty() && advance == 0) {
        if (!table.DeleteWhere("id", id)) {
            StorageError::Raise(db);
        }
        return;
    }
    EntryRepeatRecord record;
    record.m_nID = id;
    record.m_strRule = rule;
    record.m_nAdvance = advance;
    // Sorting "YYYY-MM-DD" texts orders them by day, and unique drops a day given twice; a row
    // with an advance but no rule keeps no exceptions.
    if (!rule.empty()) {
        std::sort(exceptions.begin(), exceptions.end());
        exceptions.erase(std::unique(exceptions.begin(), exceptions.end()), exceptions.end());
        for (const std::string& day : exceptions) {
            record.m_strExceptions += (record.m_strExceptions.empty() ? "" : ",") + day;
        }
    }
    if (!table.Save(record)) {
        StorageError::Raise(db);
    }
}

int64_t AddChecked(sqlite3* db, const CheckedEntry& checked) {
    if (!DbTable<EntryRecord>(db, kEntryTable).Insert(checked.record)) {
        StorageError::Raise(db);
    }
    // Read right after the insert and before SaveRepeat writes, so the repeat row gets the new
    // entry's id.
    const int64_t id = LastInsertId(db);
    SaveRepeat(db, id, checked.rule, checked.advance, checked.exceptions);
    return id;
}

void DeleteWhole(sqlite3* db, int64_t id) {
    if (!DbTable<EntryRecord>(db, kEntryTable).DeleteWhere("id", id) ||
        !DbTable<EntryRepeatRecord>(db, kRepeatTable).DeleteWhere("id", id)) {
        StorageError::Raise(db);
    }
    EntryUids::Forget(db, id);
}

// Stores what is left of a series, or deletes the entry once no occurrence of it is left, as
// nothing could show it any more.
void SaveSeries(sqlite3* db, int64_t id, const StoredEntry& stored, const std::string& rule,
                const std::vector<std::string>& exceptions) {
    // Parsed from the stored start so that the check below sees the series as stored; each
    // exception text is a readable day, since ReadStored filtered them and any added day passed
    // RequireOccurrence.
    const RepeatRule::Parsed parsed = RepeatRule::Parse(rule, stored.rule->Start());
    std::vector<CivilDate> removed;
    for (const std::string& d : exceptions) {
        removed.push_back(*DayOfText(d));
    }
    // Only a rule that parses is checked; when no occurrence is left, the entry and all its rows
    // go.
    if (parsed.rule &&
        !Occurrences(*parsed.rule, removed).FirstAtOrAfter(parsed.rule->Start())) {
        DeleteWhole(db, id);
        return;
    }
    SaveRepeat(db, id, rule, stored.advance, exceptions);
}

// Opens the file for one change, with the rule table there to read and write.
struct Change {
    // db is declared before transaction, so the file is opened first and the transaction begins on
    // it; the table is ensured after both, inside the transaction.
    DbConnection db = OpenDatabase();
    WriteTransaction transaction{db.get()};

    Change() {
        if (!EnsureEntryRepeatTable(db.get())) {
            StorageError::Raise(db.get());
        }
    }
};

void CheckScope(const std::string& scope) {
    // An empty scope passes and, like "all", acts on the entry itself.
    if (scope != "" && scope != "one" && scope != "following" && scope != "all") {
        throw ServiceError("无法识别要更改哪几次重复，未作任何更改。");
    }
}

// The occurrence a scope names, which the rule must give on that day.
CivilDate RequireOccurrence(const StoredEntry& stored, const std::string& date) {
    const std::optional<CivilDate> day = DayOfText(date);
    std::vector<CivilDate> removed;
    for (const std::string& d : stored.exceptions) {
        removed.push_back(*DayOfText(d));
    }
    // The stored exceptions are applied, so a day already removed is refused just as a day the
    // rule does not give.
    if (!day || Occurrences(*stored.rule, removed).Within(*day, *day).empty()) {
        throw ServiceError("这条记录在这一天没有重复，未作任何更改。");
    }
    return *day;
}

// How many times the rule fell before a day, removed occurrences included, as a count counts them.
size_t OccurrencesBefore(const RepeatRule& rule, const CivilDate& day) {
    // The day before: 2026-03-01 00:00 minus one minute is 2026-02-28 23:59. Exceptions are not
    // applied, matching how a COUNT counts occurrences.
    const CivilDate before = MomentOfMinute(MinuteOfMoment({day, 0}) - 1).date;
    return Occurrences(rule).Within(rule.Start().date, before).size();
}

// The rule with its end replaced: "COUNT=n" or "UNTIL=YYYYMMDD".
std::string RuleEndingWith(const RepeatRule& rule, const std::string& end) {
    std::string text;
    const std::string whole = rule.Text();
    std::string_view parts = whole;
    while (!parts.empty()) {
        const size_t semicolon = parts.find(';');
        const std::string_view part = parts.substr(0, semicolon);
        // Every COUNT or UNTIL part of the canonical text is dropped and the new end appended, so
        // "FREQ=DAILY;COUNT=10" with "UNTIL=20260315" becomes "FREQ=DAILY;UNTIL=20260315";
        // reparsing gives the canonical form and refuses an end the rule cannot take.
        if (!part.starts_with("COUNT=") && !part.starts_with("UNTIL=")) {
            text.append(part).append(";");
        }
        parts = semicolon == std::string_view::npos ? std::string_view() : parts.substr(semicolon + 1);
    }
    const RepeatRule::Parsed parsed = RepeatRule::Parse(text + end, rule.Start());
    if (!parsed.rule) {
        throw ServiceError(parsed.refusal + "，未作任何更改。");
    }
    return parsed.rule->Text();
}

// Ends the series of a stored entry the day before `day`, keeping what it removed before it.
void EndBefore(sqlite3* db, int64_t id, const StoredEntry& stored, const CivilDate& day,
               size_t before) {
    const CivilDate last = MomentOfMinute(MinuteOfMoment({day, 0}) - 1).date;
    char until[16];
    std::snprintf(until, sizeof until, "%04d%02d%02d", last.year, last.month, last.day);
    // A counted series keeps a count, now the number of occurrences before the day; any other
    // series ends on the day before as an UNTIL date.
    const std::string end = stored.rule->Count() ? "COUNT=" + std::to_string(before)
                                                 : std::string("UNTIL=") + until;
    std::vector<std::string> kept;
    const std::string date = DayText(day);
    // "YYYY-MM-DD" texts compare like days, so only removals before the day stay with the ended
    // series.
    std::copy_if(stored.exceptions.begin(), stored.exceptions.end(), std::back_inserter(kept),
                 [&](const std::string& d) { return d < date; });
    SaveSeries(db, id, stored, RuleEndingWith(*stored.rule, end), kept);
}

}  // namespace

EntryFields EntryFields::FromJson(const std::string& json) {
    // Parsing without exceptions gives a discarded value for bad JSON, which the object check
    // below refuses.
    const nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
    const auto text = [&](const char* key) -> std::string {
        const auto it = value.find(key);
        if (it == value.end() || it->is_null()) {
            return {};
        }
        if (it->is_string()) {
            return it->get<std::string>();
        }
        // Numbers are taken as their JSON text, so an advance of 30 and "30" read alike; booleans,
        // arrays and objects are refused.
        if (it->is_number()) {
            return it->dump();
        }
        throw ServiceError("要保存的内容不完整，未保存。");
    };
    if (!value.is_object()) {
        throw ServiceError("要保存的内容不完整，未保存。");
    }
    EntryFields fields;
    fields.time = text("time");
    fields.type = text("type");
    fields.amount = text("amount");
    fields.remark = text("remark");
    fields.rule = text("rule");
    const std::string advance = text("advance");
    // A missing or empty advance means 0.
    const std::optional<int64_t> minutes = advance.empty() ? std::optional<int64_t>(0) : ParseId(advance);
    if (!minutes || *minutes < 0 || *minutes > kMaxAdvance) {
        throw ServiceError("提前提醒应在 0 分钟到一年之间，未保存。");
    }
    fields.advance = static_cast<int>(*minutes);
    return fields;
}

int64_t EntriesAddRepeating(const std::string& time, const std::string& type,
                            const std::string& amount, const std::string& remark,
                            const std::string& rule, int advance) {
    // Checked before the file is opened, so a refused entry leaves the file untouched.
    const CheckedEntry checked = CheckEntry(time, {time, type, amount, remark, rule, advance}, rule);
    Change change;
    const int64_t id = AddChecked(change.db.get(), checked);
    change.transaction.Commit();
    return id;
}

void EntriesEditOccurrence(int64_t id, const EntryFields& fields, const std::string& scope,
                           const std::string& date) {
    CheckScope(scope);
    // Checked before the file is touched, so a refusal leaves everything as it was.
    CheckedEntry checked = CheckEntry(fields.time, fields, fields.rule);
    Change change;
    sqlite3* db = change.db.get();
    const std::optional<StoredEntry> stored = ReadStored(db, id);
    // An entry gone from the file is saved as a new one rather than refused.
    if (!stored) {
        AddChecked(db, checked);
        change.transaction.Commit();
        return;
    }
    // Only a stored rule that parses is split by scope; an empty scope, "all", or an entry that
    // does not repeat edits the entry itself.
    const bool series = stored->rule && (scope == "one" || scope == "following");
    const std::optional<CivilDate> day =
        series ? std::optional<CivilDate>(RequireOccurrence(*stored, date)) : std::nullopt;
    // Counted only for "following"; it is 0 when the day is the series' first occurrence, which
    // then falls through to editing the whole entry.
    const size_t before = series && scope == "following" ? OccurrencesBefore(*stored->rule, *day) : 0;
    if (series && scope == "one") {
        std::vector<std::string> exceptions = stored->exceptions;
        exceptions.push_back(date);
        SaveSeries(db, id, *stored, stored->rule->Text(), exceptions);
        // The edited day becomes an entry of its own, checked again with no rule so that it does
        // not repeat.
        AddChecked(db, CheckEntry(fields.time, fields, ""));
    } else if (series && before > 0) {
        EndBefore(db, id, *stored, *day, before);
        // A series the person left as it was goes on where it ended: its count carries the
        // occurrences left, and what it removed after the day stays removed.
        if (checked.rule == stored->rule->Text()) {
            if (const std::optional<int> count = stored->rule->Count()) {
                // The new entry's rule starts at its own time, and its count is what is left:
                // COUNT=10 with 3 occurrences before gives COUNT=7.
                const RepeatRule::Parsed from = RepeatRule::Parse(checked.rule, *EntryMoment(FromCodePage(checked.record.m_strTime)));
                checked.rule = RuleEndingWith(*from.rule, "COUNT=" + std::to_string(*count - static_cast<int>(before)));
            }
            // Only removals strictly after the day carry over, so the edited day itself shows in
            // the new series.
            std::copy_if(stored->exceptions.begin(), stored->exceptions.end(),
                         std::back_inserter(checked.exceptions),
                         [&](const std::string& d) { return d > date; });
        }
        AddChecked(db, checked);
    } else {
        // The entry itself: its first day stays unless the person moved the date shown.
        if (stored->rule && DayOfText(date) && fields.time.substr(0, 10) == date) {
            const std::string first = FromCodePage(stored->record.m_strTime).substr(0, 10);
            checked = CheckEntry(first + fields.time.substr(10), fields, fields.rule);
        }
        checked.record.m_nID = id;
        if (!DbTable<EntryRecord>(db, kEntryTable).Save(checked.record)) {
            StorageError::Raise(db);
        }
        // The series keeps its stored exceptions, whatever rule it now has.
        SaveRepeat(db, id, checked.rule, checked.advance, stored->exceptions);
    }
    change.transaction.Commit();
}

void EntriesDeleteOccurrence(int64_t id, const std::string& scope, const std::string& date) {
    CheckScope(scope);
    Change change;
    sqlite3* db = change.db.get();
    const std::optional<StoredEntry> stored = ReadStored(db, id);
    // A missing entry, an entry that does not repeat, or a whole-entry scope deletes all its rows.
    const bool series = stored && stored->rule && (scope == "one" || scope == "following");
    if (!series) {
        DeleteWhole(db, id);
    } else {
        const CivilDate day = RequireOccurrence(*stored, date);
        if (scope == "one") {
            std::vector<std::string> exceptions = stored->exceptions;
            exceptions.push_back(date);
            SaveSeries(db, id, *stored, stored->rule->Text(), exceptions);
        } else if (const size_t before = OccurrencesBefore(*stored->rule, day); before > 0) {
            EndBefore(db, id, *stored, day, before);
        } else {
            // Deleting from the first occurrence onward leaves nothing, so the whole entry goes.
            DeleteWhole(db, id);
        }
    }
    change.transaction.Commit();
}

std::string EntryRepeatJson(int64_t id) {
    // Answers from the kept snapshot rather than a transaction, and throws StorageError when the
    // rules cannot be read.
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    const RepeatingEntry* entry = rules->Find(id);
    // The advance is given even for an entry that does not repeat, since a row may hold an advance
    // without a rule.
    const bool repeats = entry != nullptr && entry->occurrences;
    return nlohmann::json{{"rule", repeats ? entry->rule : ""},
                          {"words", repeats ? rules->Words(*entry) : ""},
                          {"advance", entry != nullptr ? entry->advance : 0}}
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string RuleWordsJson(const std::string& rule, const std::string& start) {
    // The start may be a full moment or a bare day, which counts as midnight.
    std::optional<CivilMoment> moment = EntryMoment(start);
    if (!moment) {
        if (const std::optional<CivilDate> day = DayOfText(start)) {
            moment = CivilMoment{*day, 0};
        }
    }
    nlohmann::json answer;
    const std::string text = Trimmed(rule);
    // An empty rule is answered before the start is checked, so it needs no valid start.
    if (text.empty()) {
        answer = {{"rule", ""}, {"words", ""}};
    } else if (!moment) {
        answer = {{"error", "开始日期无效"}};
    } else if (const RepeatRule::Parsed parsed = RepeatRule::Parse(text, *moment); parsed.rule) {
        answer = {{"rule", parsed.rule->Text()}, {"words", RuleWords::Of(*parsed.rule)}};
    } else {
        answer = {{"error", parsed.refusal}};
    }
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tavelo
