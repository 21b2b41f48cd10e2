/*
 * Answers a search with one page of rows. Find takes the query's matches from a search index,
 * either the kept one or one read for this query alone, and sums the amounts of every countable
 * match into exact income and spending. It then builds rows only for the page asked for: each
 * row's rule comes from the current RepeatRules, and its date, time and text are read from shzl
 * for the page's ids. Each row then gets its weekday, lunar day, cut text and match spans. Json
 * turns the result into one object, and PageJson first parses page numbers sent as text.
 */
#include "services/EntrySearch.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

#include "calendar/LunarCalendar.h"
#include "calendar/LunarNames.h"
#include "services/ExactAmount.h"
#include "services/RepeatRules.h"
#include "services/SearchIndex.h"
#include "storage/Database.h"
#include "storage/DbRecord.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

// Indexed by weekday::c_encoding(), which gives 0 for Sunday.
const char* const kWeekdays[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

// Both the weekday and the lunar day stay empty when row.date is not a civil day; the lunar day
// also stays empty where the lunar table does not reach.
void SetDayFacts(SearchResult::Row& row) {
    const std::optional<CivilDate> date = DayOfText(row.date);
    if (!date) {
        return;
    }
    using namespace std::chrono;
    const sys_days day{year(date->year) / month(static_cast<unsigned>(date->month)) /
                       std::chrono::day(static_cast<unsigned>(date->day))};
    row.weekday = kWeekdays[weekday(day).c_encoding()];
    if (const std::optional<LunarDate> lunar = LunarCalendar::FromCivil(*date)) {
        row.lunar = LunarNames::Month(lunar->month, lunar->leap, false) + LunarNames::Day(lunar->day);
    }
}

// Cuts a text after `limit` characters, marking the cut with "…".
void CutText(std::string& text, size_t limit) {
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters++ == limit) {
            text.resize(at);
            text += "…";
            return;
        }
    }
}

// The stored rows of the entries shown, by id, read in slices as a statement takes only so many
// values.
void ReadShownRows(sqlite3* db, std::map<int64_t, SearchResult::Row*>& rows) {
    // At most 500 ids are bound to one statement; each slice takes the next run of ids in the
    // map's order.
    constexpr size_t kSlice = 500;
    auto it = rows.begin();
    while (it != rows.end()) {
        SqlValues ids;
        std::string marks;
        for (; it != rows.end() && ids.size() < kSlice; ++it) {
            ids.emplace_back(it->first);
            marks += marks.empty() ? "?" : ",?";
        }
        // Each stored row fills the Row its id maps to. Time and remark are decoded from the code
        // page unless they are plain ASCII. The date is the first ten characters, and the time is
        // what follows the separating blank, or empty when nothing does.
        const bool read = ReadRows(
            db, "select id,time,remark from shzl where id in (" + marks + ")", ids,
            [&](const RowView& stored) {
                SearchResult::Row& row = *rows.at(stored.Integer(0));
                const std::string_view time = stored.Text(1);
                const std::string utf8 = IsAscii(time) ? std::string(time) : FromCodePage(time);
                row.date = utf8.substr(0, 10);
                row.time = utf8.size() > 11 ? utf8.substr(11) : std::string();
                const std::string_view remark = stored.Text(2);
                row.text = IsAscii(remark) ? MakeValidUtf8(remark) : FromCodePage(remark);
            });
        // A failed read raises a StorageError built from the connection.
        if (!read) {
            StorageError::Raise(db);
        }
    }
}

// Only a positive number counts; zero, negatives and unparsable text give the fallback.
int64_t NumberOr(const std::string& text, int64_t fallback) {
    const std::optional<int64_t> number = ParseId(text);
    return number && *number > 0 ? *number : fallback;
}

}  // namespace

SearchResult EntrySearch::Find(std::string_view typed, int64_t page, int64_t perPage,
                               bool once) {
    SearchResult result;
    const std::optional<SearchQuery> query = SearchQuery::Of(typed);
    // A query that yields none, such as one of only blanks, returns the default empty result.
    if (!query) {
        return result;
    }
    result.query = query->text;
    std::shared_ptr<const SearchIndex> index;
    // With once set, the index of this query's candidates is read on a connection opened and
    // closed here.
    if (once) {
        DbConnection db = OpenDatabase();
        index = SearchIndex::ReadFor(db.get(), *query);
        CloseDatabase(db);
    } else {
        index = SearchIndex::Current();
    }
    const std::vector<uint32_t> found = index->Find(*query);
    const std::vector<SearchIndex::Item>& items = index->Items();

    // The ledger of everything found, exact whatever the number of entries.
    ExactAmount income;
    ExactAmount spending;
    for (const uint32_t i : found) {
        const SearchIndex::Item& item = items[i];
        if (item.countable) {
            const ExactAmount amount = ExactAmount::FromParts(item.whole, item.fraction);
            (amount.Sign() > 0 ? income : spending) += amount;
        }
    }
    result.income = income.Text();
    result.spending = spending.Text();
    result.balance = (income + spending).Text();

    result.total = static_cast<int64_t>(found.size());
    // Worked example: 25 found at 10 per page gives 3 pages, and page 99 is clamped to 3, so
    // indexes 20 to 24 are shown. A perPage of 0 or less puts every match on one page, at least 1
    // so the division stays defined. With nothing found, pages is 0, page becomes 1 and first
    // equals last, so the result has no rows.
    result.perPage = perPage > 0 ? perPage : std::max<int64_t>(result.total, 1);
    result.pages = (result.total + result.perPage - 1) / result.perPage;
    result.page = std::clamp<int64_t>(page, 1, std::max<int64_t>(result.pages, 1));
    const auto first = static_cast<size_t>((result.page - 1) * result.perPage);
    const size_t last = std::min(found.size(), first + static_cast<size_t>(result.perPage));
    if (first >= last) {
        return result;
    }
    // Rows keep the index's order; byId only lets the stored fields be read back into them.
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    result.rows.resize(last - first);
    std::map<int64_t, SearchResult::Row*> byId;
    for (size_t n = first; n < last; ++n) {
        const SearchIndex::Item& item = items[found[n]];
        SearchResult::Row& row = result.rows[n - first];
        row.id = item.id;
        // Kinds other than 's', 'j' and 't' leave the type empty.
        row.type = item.kind == 's' ? "sb" : item.kind == 'j' ? "jz" : item.kind == 't' ? "tx" : "";
        if (item.countable) {
            row.amount = ExactAmount::FromParts(item.whole, item.fraction).Text();
            row.amountMatch = query->amount && query->amount->Matches(item.whole, item.fraction);
        }
        // A rule is shown only for an entry that the rules know and whose occurrences is set.
        if (const RepeatingEntry* entry = rules->Find(item.id); entry && entry->occurrences) {
            row.rule = entry->rule;
            row.ruleWords = rules->Words(*entry);
        }
        byId[item.id] = &row;
    }
    DbConnection db = OpenDatabase();
    ReadShownRows(db.get(), byId);
    CloseDatabase(db);
    // Spans are found in the cut text, so they count characters of what is shown.
    for (SearchResult::Row& row : result.rows) {
        SetDayFacts(row);
        CutText(row.text, kShownCharacters);
        row.spans = MatchSpans(row.text, query->folded);
    }
    return result;
}

std::string EntrySearch::Json(const SearchResult& result) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const SearchResult::Row& row : result.rows) {
        nlohmann::ordered_json spans = nlohmann::ordered_json::array();
        for (const auto& [start, end] : row.spans) {
            spans.push_back({start, end});
        }
        rows.push_back({{"id", row.id},
                        {"date", row.date},
                        {"time", row.time},
                        {"weekday", row.weekday},
                        {"lunar", row.lunar},
                        {"kind", row.type},
                        {"amount", row.amount},
                        {"text", row.text},
                        {"spans", spans},
                        {"amountMatch", row.amountMatch},
                        {"repeat", row.ruleWords}});
    }
    const nlohmann::ordered_json answer = {
        {"query", result.query},       {"total", result.total},     {"page", result.page},
        {"pages", result.pages},       {"perPage", result.perPage}, {"income", result.income},
        {"spending", result.spending}, {"balance", result.balance}, {"rows", rows}};
    // The output is compact and keeps non-ASCII characters as they are; invalid UTF-8 is replaced
    // instead of making dump throw.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string EntrySearch::PageJson(const std::string& query, const std::string& page,
                                  const std::string& perPage) {
    // perPage is capped at 500 and falls back to 20 when it is missing, zero or bad, so a page
    // request never asks for every row at once.
    const int64_t rows = std::min(NumberOr(perPage, kDefaultPerPage), kMostPerPage);
    return Json(Find(query, NumberOr(page, 1), rows));
}

}  // namespace tavelo
