#include "services/SearchIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>

#include "services/ExactAmount.h"
#include "services/PictureShow.h"
#include "storage/Database.h"
#include "storage/DatabaseVersion.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

// The code point at text[at] (valid UTF-8) and its length in bytes.
char32_t CodePointAt(std::string_view text, size_t at, size_t& bytes) {
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) {
        bytes = 1;
        return b0;
    }
    bytes = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    char32_t cp = b0 & (0x3F >> (bytes - 1));
    for (size_t i = 1; i < bytes && at + i < text.size(); ++i) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The small letter of a capital in the scripts people type notes in beside Chinese; every other
// character is its own.
char32_t SmallLetter(char32_t cp) {
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) ||
        (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) || (cp >= 0x410 && cp <= 0x42F) ||
        (cp >= 0xFF21 && cp <= 0xFF3A)) {
        return cp + 0x20;
    }
    if (cp >= 0x400 && cp <= 0x40F) {
        return cp + 0x50;
    }
    // Latin Extended-A pairs capitals and small letters at even and odd code points.
    if (cp >= 0x100 && cp <= 0x17F && cp != 0x130 && cp != 0x131 && cp != 0x138 &&
        cp != 0x149 && cp != 0x17F) {
        const bool oddPairs = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
        return (cp % 2 == (oddPairs ? 1 : 0)) ? cp + 1 : cp;
    }
    return cp;
}

// A number as a person types an amount: a sign, digits, at most one point and up to eight
// decimals after it.
std::optional<SearchQuery::Amount> AmountOf(std::string_view text) {
    SearchQuery::Amount amount;
    size_t at = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        amount.sign = true;
        ++at;
    }
    const size_t point = text.find('.', at);
    const std::string_view whole = text.substr(at, point == std::string_view::npos ? text.npos
                                                                                     : point - at);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((whole.empty() && decimals.empty()) || !digits(whole) || !digits(decimals) ||
        decimals.size() > 8 || whole.size() > 15) {
        return std::nullopt;
    }
    for (const char c : whole) {
        amount.whole = amount.whole * 10 + (c - '0');
    }
    int64_t scale = 100000000;
    for (const char c : decimals) {
        scale /= 10;
        amount.fraction += (c - '0') * scale;
    }
    if (negative) {
        amount.whole = -amount.whole;
        amount.fraction = -amount.fraction;
    }
    return amount;
}

// The order key of a stored time: its first 24 bytes, compared as text compares them.
using TimeKey = std::array<uint64_t, 3>;
TimeKey KeyOf(std::string_view time) {
    TimeKey key{};
    for (size_t i = 0; i < 24; ++i) {
        const uint64_t byte = i < time.size() ? static_cast<unsigned char>(time[i]) : 0;
        key[i / 8] = (key[i / 8] << 8) | byte;
    }
    return key;
}

char KindOf(std::string_view type) {
    return type == "sb" ? 's' : type == "jz" ? 'j' : type == "tx" ? 't' : '?';
}

KeptFromDatabase<SearchIndex>& TheKept() {
    static KeptFromDatabase<SearchIndex> kept;
    return kept;
}

}  // namespace

std::string FoldForSearch(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            if (byte == 0) {
                folded += "\xEF\xBF\xBD";
            } else {
                folded += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte);
            }
            ++at;
            continue;
        }
        size_t bytes = 1;
        const char32_t cp = CodePointAt(utf8, at, bytes);
        const char32_t small = SmallLetter(cp);
        if (small == cp) {
            folded.append(utf8, at, bytes);
        } else {
            AppendUtf8(folded, small);
        }
        at += bytes;
    }
    return folded;
}

std::vector<std::pair<int64_t, int64_t>> MatchSpans(std::string_view text,
                                                    std::string_view folded) {
    std::vector<std::pair<int64_t, int64_t>> spans;
    if (folded.empty()) {
        return spans;
    }
    const std::string haystack = FoldForSearch(text);
    // Characters are counted as the search goes, from the last counted byte on.
    size_t countedTo = 0;
    int64_t characters = 0;
    const auto characterAt = [&](size_t byte) {
        for (; countedTo < byte; ++countedTo) {
            if ((static_cast<unsigned char>(haystack[countedTo]) & 0xC0) != 0x80) {
                ++characters;
            }
        }
        return characters;
    };
    for (size_t at = haystack.find(folded); at != std::string::npos;
         at = haystack.find(folded, at + folded.size())) {
        const int64_t start = characterAt(at);
        spans.emplace_back(start, characterAt(at + folded.size()));
    }
    return spans;
}

std::optional<SearchQuery> SearchQuery::Of(std::string_view typed) {
    const std::string valid = MakeValidUtf8(typed);
    const size_t first = valid.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const size_t last = valid.find_last_not_of(" \t\r\n\f\v");
    const std::string_view trimmed = std::string_view(valid).substr(first, last - first + 1);
    SearchQuery query;
    query.text = trimmed;
    query.folded = FoldForSearch(trimmed);
    query.amount = AmountOf(trimmed);
    return query;
}

bool SearchQuery::Amount::Matches(int64_t itemWhole, int64_t itemFraction) const {
    return sign ? itemWhole == whole && itemFraction == fraction
                : std::abs(itemWhole) == whole && std::abs(itemFraction) == fraction;
}

std::vector<uint32_t> SearchIndex::Find(const SearchQuery& query) const {
    std::vector<uint32_t> byText;
    const std::string_view block(m_block);
    const std::string_view needle(query.folded);
    if (!needle.empty() && !m_items.empty()) {
        const char* const begin = block.data();
        const char* const end = begin + block.size();
        const char* at = begin;
        // Hits come in the block's order, so the item holding each is found by walking on from
        // the last one: the whole search costs one pass over the items, however many hits.
        size_t item = 0;
        while (at < end) {
            const void* hit = memmem(at, static_cast<size_t>(end - at), needle.data(), needle.size());
            if (hit == nullptr) {
                break;
            }
            const auto offset = static_cast<uint32_t>(static_cast<const char*>(hit) - begin);
            while (item + 1 < m_items.size() && m_items[item + 1].textAt <= offset) {
                ++item;
            }
            byText.push_back(static_cast<uint32_t>(item));
            // The next look starts after this item's text: each entry is found once.
            at = begin + m_items[item].textAt + m_items[item].textBytes + 1;
        }
    }
    if (!query.amount) {
        return byText;
    }
    const SearchQuery::Amount& wanted = *query.amount;
    std::vector<uint32_t> byAmount;
    for (uint32_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (!item.countable) {
            continue;
        }
        if (wanted.Matches(item.whole, item.fraction)) {
            byAmount.push_back(i);
        }
    }
    std::vector<uint32_t> both;
    both.reserve(byText.size() + byAmount.size());
    std::set_union(byText.begin(), byText.end(), byAmount.begin(), byAmount.end(),
                   std::back_inserter(both));
    return both;
}

std::shared_ptr<const SearchIndex> SearchIndex::Read(sqlite3* db, const SearchIndex* before) {
    return Read(db, before, "", {});
}

std::shared_ptr<const SearchIndex> SearchIndex::ReadFor(sqlite3* db, const SearchQuery& query) {
    // Every row the query can match passes, and some that it cannot: those are left to Find.
    // A text matches only where its stored bytes hold the query's in the file's code page,
    // ASCII letters folded on both sides byte by byte, which keeps a match a match; compared
    // as bytes, since the engine's text functions read the code page as UTF-8.
    std::string where;
    SqlValues values;
    bool narrowed = !query.folded.empty();
    for (size_t at = 0; at < query.text.size() && narrowed;) {
        size_t bytes = 1;
        const char32_t cp = CodePointAt(query.text, at, bytes);
        // Letters of other scripts have capitals the file's code page spells otherwise, and
        // U+FFFD also stands for stored bytes that were no character.
        narrowed = cp < 0x80 || (cp >= 0x2E80 && !(cp >= 0xFF21 && cp <= 0xFF5A) && cp != 0xFFFD);
        at += bytes;
    }
    if (!narrowed) {
        return Read(db, nullptr);
    }
    std::string needle = ToCodePage(query.text);
    for (char& c : needle) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 0x20);
        }
    }
    where = " where instr(CAST(lower(remark) AS BLOB),CAST(? AS BLOB))>0";
    values.emplace_back(needle);
    if (query.amount) {
        const double value = static_cast<double>(std::abs(query.amount->whole)) +
                             static_cast<double>(std::abs(query.amount->fraction)) / 1e8;
        where += " or (type='jz' and abs(CAST(cont AS REAL)) between ? and ?)";
        const double margin = std::max(1e-6, value * 1e-12);
        values.emplace_back(value - margin);
        values.emplace_back(value + margin);
    }
    return Read(db, nullptr, where, values);
}

std::shared_ptr<const SearchIndex> SearchIndex::Read(sqlite3* db, const SearchIndex* before,
                                                     const std::string& where,
                                                     const SqlValues& values) {
    auto index = std::make_shared<SearchIndex>();
    bool hasTable = false;
    if (!ReadRows(db, "select 1 from sqlite_master where type='table' and name='shzl'",
                  [&](const RowView&) { hasTable = true; })) {
        StorageError::Raise(db);
    }
    if (!hasTable) {
        return index;
    }
    // The earlier index's items by id, so that a row read again is matched by walking both.
    std::vector<uint32_t> beforeById;
    if (before != nullptr) {
        beforeById.resize(before->m_items.size());
        for (uint32_t i = 0; i < beforeById.size(); ++i) {
            beforeById[i] = i;
        }
        std::sort(beforeById.begin(), beforeById.end(), [&](uint32_t a, uint32_t b) {
            return before->m_items[a].id < before->m_items[b].id;
        });
    }
    // Each row's place in the order of the results, and where its text is: in the earlier
    // index's block, or converted now into `fresh`.
    struct Placed {
        TimeKey key;
        int64_t id;
        uint32_t item;
    };
    std::vector<Item> items;
    std::vector<Placed> order;
    std::vector<bool> kept;
    std::string fresh;
    if (!ReadRows(db, "select count(*) from shzl" + where, values, [&](const RowView& row) {
            items.reserve(static_cast<size_t>(row.Integer(0)));
            order.reserve(static_cast<size_t>(row.Integer(0)));
            kept.reserve(static_cast<size_t>(row.Integer(0)));
            // Room for texts of a usual length, so the block of new texts seldom moves.
            fresh.reserve(before == nullptr ? static_cast<size_t>(row.Integer(0)) * 24 : 4096);
        })) {
        StorageError::Raise(db);
    }
    size_t walk = 0;
    // The amount's whole yuan and its fraction in units of 1e-8 apart, each exact in an
    // integer, and whether the ledger's sums take it, as the ledger reads them.
    constexpr const char* kAmount = "CAST(cont AS REAL)";
    const std::string sql = std::string("select id,time,type,remark,CAST(") + kAmount +
                            " AS INTEGER),CAST(ROUND((" + kAmount + "-CAST(" + kAmount +
                            " AS INTEGER))*100000000) AS INTEGER)," +
                            ExactAmount::SqlSummable(kAmount) + ",cont is null from shzl" + where +
                            " order by id";
    const std::hash<std::string_view> hash;
    const bool read = ReadRows(db, sql, values, [&](const RowView& row) {
        Item& item = items.emplace_back();
        const std::string_view remark = row.Text(3);
        item.id = row.Integer(0);
        item.kind = KindOf(row.Text(2));
        item.countable = item.kind == 'j' && row.Integer(6) != 0 && row.Integer(7) == 0;
        if (item.countable) {
            item.whole = row.Integer(4);
            item.fraction = row.Integer(5);
        }
        item.stamp = hash(remark);
        order.push_back({KeyOf(row.Text(1)), item.id, static_cast<uint32_t>(items.size() - 1)});
        while (walk < beforeById.size() && before->m_items[beforeById[walk]].id < item.id) {
            ++walk;
        }
        if (walk < beforeById.size()) {
            const Item& old = before->m_items[beforeById[walk]];
            if (old.id == item.id && old.stamp == item.stamp) {
                item.textAt = old.textAt;
                item.textBytes = old.textBytes;
                kept.push_back(true);
                return;
            }
        }
        item.textAt = static_cast<uint32_t>(fresh.size());
        fresh += FoldForSearch(IsAscii(remark) ? MakeValidUtf8(remark) : FromCodePage(remark));
        item.textBytes = static_cast<uint32_t>(fresh.size() - item.textAt);
        kept.push_back(false);
    });
    if (!read) {
        StorageError::Raise(db);
    }
    // Newest first, as the results are listed; entries of the same time by id, newest first.
    std::sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
        return a.key != b.key ? a.key > b.key : a.id > b.id;
    });
    size_t bytes = fresh.size();
    for (size_t i = 0; i < items.size(); ++i) {
        bytes += kept[i] ? items[i].textBytes + 1 : 1;
    }
    // Places in the block are counted in 32 bits, which four thousand million bytes of text
    // would outgrow.
    if (bytes >= std::numeric_limits<uint32_t>::max()) {
        throw ServiceError("记录的文字太多，无法搜索。");
    }
    index->m_block.reserve(bytes);
    index->m_items.reserve(items.size());
    for (const Placed& placed : order) {
        Item item = items[placed.item];
        const std::string_view from = kept[placed.item] ? std::string_view(before->m_block)
                                                        : std::string_view(fresh);
        const std::string_view text = from.substr(item.textAt, item.textBytes);
        item.textAt = static_cast<uint32_t>(index->m_block.size());
        index->m_block += text;
        index->m_block += '\0';
        index->m_items.push_back(item);
    }
    return index;
}

std::shared_ptr<const SearchIndex> SearchIndex::Current() {
    // Texts are kept from the index of the same file only.
    return TheKept().Get(
        [](sqlite3* db, const SearchIndex* earlier) { return Read(db, earlier); });
}

}  // namespace tavelo
