#include "services/Entries.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "services/AnswerLiteral.h"
#include "services/EntryUids.h"
#include "services/PictureShow.h"
#include "services/RepeatRules.h"
#include "storage/Database.h"
#include "storage/DbRecord.h"
#include "storage/DbTable.h"
#include "storage/Records.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"
#include "storage/WriteTransaction.h"

namespace tavelo {
namespace {

constexpr const char* kTable = "shzl";

// The rows of an answer; the rows for a where fragment carry the id as a fifth item, and those of
// a day's or month's list how the entry repeats, in words, as a sixth ('' when it does not).
std::string BuildRows(const std::vector<EntryRecord>& records, bool withId,
                      const std::vector<std::string>* words = nullptr) {
    ListBuilder list;
    list.Reserve(records.size() * 64);
    for (const EntryRecord& r : records) {
        std::string& row = list.Element();
        row += '[';
        AppendStoredTextItem(row, r.m_strType);
        row += ',';
        row += NumberItem(r.m_dCont, 8);
        row += ',';
        AppendStoredTextItem(row, r.m_strRemark);
        row += ',';
        AppendStoredTextItem(row, r.m_strTime);
        if (withId) {
            row += ",'";
            row += std::to_string(r.m_nID);
            row += '\'';
        }
        if (words != nullptr) {
            row += ',';
            AppendTextItem(row, (*words)[static_cast<size_t>(&r - records.data())]);
        }
        row += ']';
        list.EndElement();
    }
    return list.Finish();
}

bool IsDayText(std::string_view day) {
    if (day.size() != 10) {
        return false;
    }
    for (size_t i = 0; i < day.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? day[i] != '-' : (day[i] < '0' || day[i] > '9')) {
            return false;
        }
    }
    return true;
}

// The entries of the days from first to last: every time the calendar can mark on them sorts
// within these bounds, so the index on time reads only the days asked for.
constexpr const char* kDaysCondition = " time>=? and time<=?";

SqlValues DaysBounds(const std::string& first, const std::string& last) {
    return {first + " ", last + " 23:59:59"};
}

// How many bytes of a text a list row and a calendar mark receive: more than either shows, so a
// cut never shows, yet one huge entry costs them no more than a short one.
constexpr size_t kListTextBytes = 1000;
constexpr size_t kMarkTextBytes = 200;

// The columns of a row as Record::FromRow reads them, the remark's stored bytes cut to one more
// than the limit so that a cut can be told from a text that just fits.
std::string CutColumns(size_t limit) {
    return "id,time,type,cont,substr(CAST(remark AS BLOB),1," + std::to_string(limit + 1) + ")";
}

// The length of the code-page character starting at text[i]: one byte, a pair, or four bytes
// when the second is a digit.
size_t CharacterBytes(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x81 || lead == 0xFF || i + 1 >= text.size()) {
        return 1;
    }
    const auto second = static_cast<unsigned char>(text[i + 1]);
    return second >= '0' && second <= '9' ? 4 : 2;
}

// Cuts a stored text read with CutColumns to at most limit bytes on a character boundary, and
// marks the cut with "…".
void CutStoredText(std::string& stored, size_t limit) {
    if (stored.size() <= limit) {
        return;
    }
    size_t end = 0;
    while (end < stored.size()) {
        const size_t next = end + CharacterBytes(stored, end);
        if (next > limit) {
            break;
        }
        end = next;
    }
    stored.resize(end);
    stored += ToCodePage("…");
}

// Reads the entries matching a condition with their texts cut to limit bytes; throws
// StorageError, saying why, when they cannot be read.
std::vector<EntryRecord> ReadCut(sqlite3* db, const std::string& where, const SqlValues& values,
                                 size_t limit) {
    std::vector<EntryRecord> records;
    if (!QueryRows(db, "select " + CutColumns(limit) + " from shzl where" + where, values,
                   [&](const char* const* row, int columns) {
                       records.push_back(EntryRecord::FromRow(row, columns));
                       CutStoredText(records.back().m_strRemark, limit);
                   })) {
        StorageError::Raise(db);
    }
    return records;
}

bool StartsWithAt(std::string_view text, size_t& at, std::string_view part) {
    if (text.substr(at, part.size()) != part) {
        return false;
    }
    at += part.size();
    return true;
}

// Reads a day "YYYY-MM-DD" at text[at].
bool DayAt(std::string_view text, size_t& at, std::string& day) {
    if (!IsDayText(text.substr(at, 10))) {
        return false;
    }
    day = text.substr(at, 10);
    at += 10;
    return true;
}

// The first day after month "YYYY-MM" within its year, as the month list bounds it: December's
// bound is month 13, which sorts above every December time and below every time of the next year.
// Nothing when the text names no month.
std::optional<std::string> NextMonthBound(std::string_view month) {
    if (month.size() != 7 || !IsDayText(std::string(month) + "-01")) {
        return std::nullopt;
    }
    const int number = (month[5] - '0') * 10 + (month[6] - '0');
    if (number < 1 || number > 12) {
        return std::nullopt;
    }
    const int next = number + 1;
    std::string bound(month.substr(0, 5));
    bound += static_cast<char>('0' + next / 10);
    bound += static_cast<char>('0' + next % 10);
    bound += "-01";
    return bound;
}

// An amount as the page reads it from the literal answer's "%.8f" text; not finite stays so.
double AnswerAmount(double stored) { return std::strtod(NumberItem(stored, 8).c_str(), nullptr); }

std::string Utf8(const std::string& stored) {
    return IsAscii(stored) ? stored : FromCodePage(stored);
}

// The last day of the span a day's or month's list shows.
std::string LastListedDay(const EntriesRequest& request) {
    if (request.kind == EntriesRequest::Kind::Day) {
        return request.last;
    }
    const std::optional<CivilDate> first = DayOfText(request.first);
    if (!first) {
        return {};
    }
    const auto last = std::chrono::year_month_day_last(
        std::chrono::year(first->year),
        std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(first->month))));
    return DayText({first->year, first->month, static_cast<int>(unsigned(last.day()))});
}

// Puts the occurrences of repeating entries among a list's rows, newest first, in place of the
// entries' own rows, and gives each row its rule in words.
void AddOccurrences(sqlite3* db, const EntriesRequest& request, std::vector<EntryRecord>& records,
                    std::vector<std::string>& words) {
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    std::erase_if(records, [&](const EntryRecord& r) { return rules->Repeats(r.m_nID); });
    const std::optional<CivilDate> from = DayOfText(request.first);
    const std::optional<CivilDate> to = from ? DayOfText(LastListedDay(request)) : std::nullopt;
    words.assign(records.size(), std::string());
    if (!to) {
        return;
    }
    std::vector<std::pair<const RepeatingEntry*, CivilDate>> found;
    SqlValues ids;
    for (const RepeatingEntry& entry : rules->Entries()) {
        if (!entry.occurrences) {
            continue;
        }
        const std::vector<CivilMoment> within = entry.occurrences->Within(*from, *to);
        for (const CivilMoment& at : within) {
            found.emplace_back(&entry, at.date);
        }
        if (!within.empty()) {
            ids.emplace_back(entry.id);
        }
    }
    if (found.empty()) {
        return;
    }
    // Read in slices, as a statement takes only so many values.
    constexpr size_t kSlice = 500;
    std::map<int64_t, EntryRecord> stored;
    for (size_t begin = 0; begin < ids.size(); begin += kSlice) {
        const SqlValues slice(ids.begin() + static_cast<std::ptrdiff_t>(begin),
                              ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), begin + kSlice)));
        std::string marks = "?";
        for (size_t i = 1; i < slice.size(); ++i) {
            marks += ",?";
        }
        for (EntryRecord& r : ReadCut(db, " id in (" + marks + ")", slice, kListTextBytes)) {
            stored.emplace(r.m_nID, std::move(r));
        }
    }
    std::vector<std::pair<EntryRecord, std::string>> rows;
    for (size_t i = 0; i < records.size(); ++i) {
        rows.emplace_back(std::move(records[i]), std::string());
    }
    for (const auto& [entry, date] : found) {
        const auto it = stored.find(entry->id);
        if (it != stored.end()) {
            EntryRecord row = it->second;
            row.m_strTime = DayText(date) + " " + entry->timeOfDay;
            rows.emplace_back(std::move(row), rules->Words(*entry));
        }
    }
    // The list's own rows come newest first already; a stable order keeps theirs among equals.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.first.m_strTime > b.first.m_strTime;
    });
    records.clear();
    words.clear();
    for (auto& [record, text] : rows) {
        records.push_back(std::move(record));
        words.push_back(std::move(text));
    }
}

}  // namespace

EntryRecord MakeEntryRecord(int64_t id, const std::string& time, const std::string& type,
                            const std::string& amount, const std::string& remark) {
    for (const std::string* text : {&time, &type, &amount, &remark}) {
        if (text->find('\0') != std::string::npos) {
            throw ServiceError("文字中有无法保存的空字符（\\0），请删去后再保存。");
        }
    }
    EntryRecord record;
    record.m_nID = id;
    record.m_strTime = ToCodePage(time);
    record.m_strType = ToCodePage(type);
    record.m_dCont = LeadingReal(amount);
    record.m_strRemark = ToCodePage(remark);
    return record;
}


std::string EntriesGetAll() {
    DbConnection db = OpenDatabase();
    std::vector<EntryRecord> records;
    try {
        records = ReadCut(db.get(), " 1=1", {}, kListTextBytes);
    } catch (const StorageError&) {
        // This answer has always read as empty when the entries cannot be read.
    }
    CloseDatabase(db);
    return BuildRows(records, false);
}

std::string EntriesGetDays(const std::string& first, const std::string& last) {
    if (!IsDayText(first) || !IsDayText(last)) {
        return "]";
    }
    DbConnection db = OpenDatabase();
    // The calendar says when its marks cannot be read, so a failed read is not an empty month.
    auto records = ReadCut(db.get(), kDaysCondition, DaysBounds(first, last), kMarkTextBytes);
    CloseDatabase(db);
    if (records.empty()) {
        return "]";
    }
    // Rows come in the table's own order, as in the answer with all entries.
    std::stable_sort(
        records.begin(), records.end(),
        [](const EntryRecord& a, const EntryRecord& b) { return a.m_nID < b.m_nID; });
    nlohmann::json rows = nlohmann::json::array();
    for (const EntryRecord& r : records) {
        // The amount goes through its text form so that the page reads the very number the
        // literal answer gives it; amounts without a finite value become null.
        rows.push_back(
            {Utf8(r.m_strType), AnswerAmount(r.m_dCont), Utf8(r.m_strRemark), Utf8(r.m_strTime)});
    }
    return rows.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string EntriesDayMarks(const std::string& first, const std::string& last) {
    if (!IsDayText(first) || !IsDayText(last)) {
        return "[]";
    }
    struct Day {
        int notes = 0;
        int64_t firstNote = 0;
        int ledger = 0;
        double sum = 0.0;
        int reminders = 0;
        int64_t firstReminder = 0;
    };
    // Counts a kind of entry on a day; the first one is the one earliest in the table's order.
    const auto count = [](int& number, int64_t& firstId, int64_t id) {
        if (number++ == 0 || id < firstId) {
            firstId = id;
        }
    };
    std::map<std::array<char, 10>, Day> days;
    // A ledger entry and the day it counts on; the day's sum is added up in the table's order.
    struct LedgerEntry {
        int64_t id;
        Day* day;
        double amount;
    };
    std::vector<LedgerEntry> ledger;
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    DbConnection db = OpenDatabase();
    // The rows come in the order of their times, so one day's rows come together.
    Day* current = nullptr;
    std::array<char, 10> currentKey{};
    // Every column asked for is in the index on time, so the rows themselves are not read.
    const bool read = ReadRows(
        db.get(), std::string("select id,time,type,cont from shzl where") + kDaysCondition,
        DaysBounds(first, last), [&](const RowView& row) {
            const std::string_view time = row.Text(1);
            const std::string_view type = row.Text(2);
            if (time.size() < 11 || time[10] != ' ' || !IsDayText(time.substr(0, 10)) ||
                time.substr(11) > "23:59:59" || (type != "sb" && type != "jz" && type != "tx")) {
                return;
            }
            const int64_t id = row.Integer(0);
            if (rules->Repeats(id)) {
                return;
            }
            if (current == nullptr || !std::equal(currentKey.begin(), currentKey.end(), time.begin())) {
                std::copy_n(time.begin(), currentKey.size(), currentKey.begin());
                current = &days[currentKey];
            }
            if (type[0] == 's') {
                count(current->notes, current->firstNote, id);
            } else if (type[0] == 't') {
                count(current->reminders, current->firstReminder, id);
            } else {
                // Its amount as the rows answer carries it; nothing for a non-finite one.
                const double amount = AnswerAmount(LeadingReal(row.Text(3)));
                ++current->ledger;
                ledger.push_back({id, current, std::isfinite(amount) ? amount : 0.0});
            }
        });
    if (!read) {
        StorageError::Raise(db.get());
    }
    std::sort(ledger.begin(), ledger.end(),
              [](const LedgerEntry& a, const LedgerEntry& b) { return a.id < b.id; });
    for (const LedgerEntry& entry : ledger) {
        entry.day->sum += entry.amount;
    }
    // A repeating entry is marked on each of its occurrences instead of its own day, counted by
    // day in place, as a month holds tens of thousands of them; it comes first on a day where
    // its id does.
    const std::optional<CivilDate> from = DayOfText(first);
    const std::optional<CivilDate> to = DayOfText(last);
    if (from && to) {
        // By day number from the first day; a span the calendar never asks for counts in a map.
        const int64_t firstDay = MinuteOfMoment({*from, 0}) / 1440;
        const int64_t span = MinuteOfMoment({*to, 0}) / 1440 - firstDay + 1;
        constexpr int64_t kDenseSpan = 1000;
        std::vector<Day> dense(span > 0 && span <= kDenseSpan ? static_cast<size_t>(span) : 0);
        std::map<int64_t, Day> sparse;
        const auto dayAt = [&](int64_t number) -> Day& {
            return span <= kDenseSpan ? dense[static_cast<size_t>(number - firstDay)]
                                      : sparse[number];
        };
        std::vector<int> occurring;
        for (const RepeatingEntry& entry : rules->Entries()) {
            if (!entry.occurrences || (entry.type != "sb" && entry.type != "tx")) {
                continue;
            }
            const bool note = entry.type == "sb";
            occurring.clear();
            entry.occurrences->DaysWithin(*from, *to, occurring);
            for (const int number : occurring) {
                Day& day = dayAt(number);
                count(note ? day.notes : day.reminders, note ? day.firstNote : day.firstReminder,
                      entry.id);
            }
        }
        const auto addDay = [&](int64_t number, const Day& extra) {
            if (extra.notes == 0 && extra.reminders == 0) {
                return;
            }
            const std::string text = DayText(MomentOfMinute(number * 1440).date);
            std::array<char, 10> key{};
            std::copy_n(text.begin(), key.size(), key.begin());
            Day& day = days[key];
            if (extra.notes > 0) {
                count(day.notes, day.firstNote, extra.firstNote);
                day.notes += extra.notes - 1;
            }
            if (extra.reminders > 0) {
                count(day.reminders, day.firstReminder, extra.firstReminder);
                day.reminders += extra.reminders - 1;
            }
        };
        for (size_t i = 0; i < dense.size(); ++i) {
            addDay(firstDay + static_cast<int64_t>(i), dense[i]);
        }
        for (const auto& [number, extra] : sparse) {
            addDay(number, extra);
        }
    }
    std::map<int64_t, std::string> texts;
    for (const auto& [date, day] : days) {
        if (day.notes > 0) {
            texts[day.firstNote];
        }
        if (day.reminders > 0) {
            texts[day.firstReminder];
        }
    }
    // Only the first note and reminder of each day are shown, so only their texts are read.
    if (!texts.empty()) {
        std::string marks;
        SqlValues ids;
        for (const auto& [id, text] : texts) {
            marks += marks.empty() ? "?" : ",?";
            ids.emplace_back(id);
        }
        const bool textsRead = ReadRows(db.get(),
                                        "select id,substr(CAST(remark AS BLOB),1," +
                                            std::to_string(kMarkTextBytes + 1) +
                                            ") from shzl where id in (" + marks + ")",
                                        ids, [&](const RowView& row) {
                                            std::string stored(row.Text(1));
                                            CutStoredText(stored, kMarkTextBytes);
                                            texts[row.Integer(0)] = Utf8(stored);
                                        });
        if (!textsRead) {
            StorageError::Raise(db.get());
        }
    }
    CloseDatabase(db);
    const auto text = [&](int number, int64_t id) { return number > 0 ? texts[id] : std::string(); };
    nlohmann::json marks = nlohmann::json::array();
    for (const auto& [date, day] : days) {
        marks.push_back({std::string(date.begin(), date.end()), day.notes,
                         text(day.notes, day.firstNote), day.ledger, day.sum, day.reminders,
                         text(day.reminders, day.firstReminder)});
    }
    return marks.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<EntriesRequest> ParseEntriesCondition(const std::string& where) {
    const std::string_view text(where);
    constexpr std::string_view kNewestFirst = " ORDER BY time DESC";
    EntriesRequest request;
    size_t at = 0;
    if (StartsWithAt(text, at, " id==")) {
        const std::optional<int64_t> id = ParseId(text.substr(at));
        if (!id) {
            return std::nullopt;
        }
        request.kind = EntriesRequest::Kind::Id;
        request.id = *id;
        return request;
    }
    std::string last;
    if (!StartsWithAt(text, at, " time>='") || !DayAt(text, at, request.first)) {
        return std::nullopt;
    }
    if (StartsWithAt(text, at, " ' and time<='")) {
        request.kind = EntriesRequest::Kind::Day;
        if (DayAt(text, at, last) && last == request.first &&
            StartsWithAt(text, at, " 23:59:59'") && text.substr(at) == kNewestFirst) {
            request.last = last;
            return request;
        }
        return std::nullopt;
    }
    // A month: its first day, and the first day of the month after it in the same year.
    const std::string_view first(request.first);
    const std::optional<std::string> bound = NextMonthBound(first.substr(0, 7));
    if (!first.ends_with("-01") || !bound || !StartsWithAt(text, at, "' and time<'") ||
        !StartsWithAt(text, at, *bound) || !StartsWithAt(text, at, "'") ||
        text.substr(at) != kNewestFirst) {
        return std::nullopt;
    }
    request.kind = EntriesRequest::Kind::Month;
    request.last = *bound;
    return request;
}

std::string EntriesGet(const EntriesRequest& request) {
    DbConnection db = OpenDatabase();
    std::vector<EntryRecord> records;
    if (request.kind == EntriesRequest::Kind::Id) {
        records = DbTable<EntryRecord>(db.get(), kTable).Select("id=?", {request.id});
        CloseDatabase(db);
        return records.empty() ? std::string() : BuildRows(records, true);
    }
    const bool day = request.kind == EntriesRequest::Kind::Day;
    const SqlValues bounds =
        day ? DaysBounds(request.first, request.last) : SqlValues{request.first, request.last};
    std::vector<std::string> words;
    try {
        records = ReadCut(db.get(),
                          day ? " time>=? and time<=? ORDER BY time DESC"
                              : " time>=? and time<? ORDER BY time DESC",
                          bounds, kListTextBytes);
        AddOccurrences(db.get(), request, records, words);
    } catch (const StorageError&) {
        // The list reads an entries table it cannot read as empty, as it always has.
        records.clear();
    }
    CloseDatabase(db);
    if (records.empty()) {
        return {};
    }
    return BuildRows(records, true, &words);
}

std::string EntriesGetWhere(const std::string& where) {
    const std::optional<EntriesRequest> request = ParseEntriesCondition(where);
    return request ? EntriesGet(*request) : std::string();
}

void EntriesAdd(const std::string& time, const std::string& type, const std::string& amount,
                const std::string& remark) {
    DbConnection db = OpenDatabase();
    if (!DbTable<EntryRecord>(db.get(), kTable)
             .Insert(MakeEntryRecord(0, time, type, amount, remark))) {
        StorageError::Raise(db.get());
    }
}

void EntriesEdit(int64_t id, const std::string& time, const std::string& type,
                 const std::string& amount, const std::string& remark) {
    DbConnection db = OpenDatabase();
    if (!DbTable<EntryRecord>(db.get(), kTable)
             .Save(MakeEntryRecord(id, time, type, amount, remark))) {
        StorageError::Raise(db.get());
    }
}

void EntriesDelete(int64_t id) {
    DbConnection db = OpenDatabase();
    WriteTransaction transaction(db.get());
    // How the entry repeats goes with it.
    if (!DbTable<EntryRecord>(db.get(), kTable).DeleteWhere("id", id) ||
        !EnsureEntryRepeatTable(db.get()) ||
        !DbTable<EntryRepeatRecord>(db.get(), "shzlRepeat").DeleteWhere("id", id)) {
        StorageError::Raise(db.get());
    }
    EntryUids::Forget(db.get(), id);
    transaction.Commit();
}

double EntriesSum() {
    DbConnection db = OpenDatabase();
    const double value =
        DbTable<EntryRecord>(db.get(), kTable).QueryNumber("select sum(cont) from shzl");
    CloseDatabase(db);
    return value;
}

std::optional<MonthTotal> EntriesMonthTotal(std::string_view month) {
    const std::optional<std::string> bound = NextMonthBound(month);
    if (!bound) {
        return std::nullopt;
    }
    // Read from the index on time alone; an amount too large to be finite would swallow the rest.
    constexpr const char* kTotal =
        "select total(case when c>0 then c end),total(case when c<0 then c end) from "
        "(select cast(cont as real) as c from shzl where time>=? and time<? and type='jz') "
        "where c between -1.7976931348623157e308 and 1.7976931348623157e308";
    MonthTotal total;
    DbConnection db = OpenDatabase();
    const bool read =
        ReadRows(db.get(), kTotal, {std::string(month) + "-01", *bound}, [&](const RowView& row) {
            total.income = LeadingReal(row.Text(0));
            total.spending = LeadingReal(row.Text(1));
        });
    if (!read) {
        StorageError::Raise(db.get());
    }
    CloseDatabase(db);
    total.balance = total.income + total.spending;
    return total;
}

std::string EntriesMonthTotalText(std::string_view month) {
    const std::optional<MonthTotal> total = EntriesMonthTotal(month);
    if (!total) {
        return {};
    }
    return nlohmann::json{total->income, total->spending, total->balance}.dump();
}

std::string EntriesCommand(const std::string& action, const std::string& a1, const std::string& a2,
                           const std::string& a3, const std::string& a4) {
    if (action == "getData") {
        return EntriesGetAll();
    }
    if (action == "getDataByData") {
        return EntriesGetWhere(a1);
    }
    if (action == "addData") {
        EntriesAdd(a1, a2, a3, a4);
    }
    return {};
}

}  // namespace tavelo
