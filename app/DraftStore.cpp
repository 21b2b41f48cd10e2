/*
 * Converts drafts between the Draft struct and JSON, keeps the current draft in memory and in one
 * file through SafeFile, and derives the offer question and the draft's day. Parse is the single
 * gate for both page reports and the file. Every field must be a bounded string and income a
 * boolean. kind must be one of three values, and mode must be add, or edit with a numeric id. Load
 * sets the in-memory draft from the file, Keep sets it before writing, and Clear resets it before
 * removing the file.
 */
#include "app/DraftStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <regex>
#include <vector>

#include "storage/SafeFile.h"

namespace tavelo {
namespace {

using Json = nlohmann::json;

// The start of a note shown in the offer, in characters.
constexpr std::size_t kOpeningChars = 20;

// Copies a string member into out; a missing key, a value of another JSON type, or a value over
// maxBytes fails, so a 100-byte date fails the 64-byte field bound.
bool Text(const Json& object, const char* key, std::size_t maxBytes, std::string& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return false;
    }
    out = found->get<std::string>();
    return out.size() <= maxBytes;
}

// The first characters of a text on one line: every run of blanks and line breaks is one space,
// and a text that goes on ends with an ellipsis.
std::string Opening(const std::string& text, std::size_t chars) {
    std::vector<std::string> pieces;  // one character each
    bool blank = false;
    // Gathers one character more than chars, so the ellipsis is added only when the text really
    // goes on.
    for (std::size_t i = 0; i < text.size() && pieces.size() <= chars;) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // Length in bytes of a UTF-8 character taken from its lead byte: 1 for ASCII, then 2, 3 or
        // 4.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::string piece = text.substr(i, length);
        i += length;
        if (piece == " " || piece == "\n" || piece == "\r" || piece == "\t" || piece == "\u3000") {
            // Blanks before the first character set nothing because pieces is still empty; a later
            // run adds one space only when a character follows, so trailing blanks vanish.
            blank = !pieces.empty();
            continue;
        }
        if (blank) {
            pieces.emplace_back(" ");
            blank = false;
        }
        pieces.push_back(std::move(piece));
    }
    std::string out;
    for (std::size_t i = 0; i < pieces.size() && i < chars; ++i) {
        out += pieces[i];
    }
    if (pieces.size() > chars) {
        // Drops a space that would stand just before the ellipsis.
        if (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        out += "…";
    }
    return out;
}

}  // namespace

std::optional<Draft> DraftStore::Parse(std::string_view json) {
    // Parsing without exceptions yields a discarded value for malformed input, which is not an
    // object and so gives nullopt.
    const Json object = Json::parse(json, nullptr, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    Draft d;
    const auto income = object.find("income");
    if (!Text(object, "kind", kMaxFieldBytes, d.kind) ||
        !Text(object, "mode", kMaxFieldBytes, d.mode) ||
        !Text(object, "id", kMaxFieldBytes, d.id) ||
        !Text(object, "date", kMaxFieldBytes, d.date) ||
        !Text(object, "hour", kMaxFieldBytes, d.hour) ||
        !Text(object, "minute", kMaxFieldBytes, d.minute) ||
        !Text(object, "text", kMaxTextBytes, d.text) ||
        !Text(object, "amount", kMaxFieldBytes, d.amount) || income == object.end() ||
        !income->is_boolean()) {
        return std::nullopt;
    }
    d.income = income->get<bool>();
    if (d.kind != "sb" && d.kind != "jz" && d.kind != "tx") {
        return std::nullopt;
    }
    // An add draft has its id cleared whatever was sent; an edit needs one to nineteen digits with
    // an optional minus, so text such as "1 or 1=1" is refused.
    if (d.mode == "add") {
        d.id.clear();
    } else if (d.mode != "edit" || !std::regex_match(d.id, std::regex("-?[0-9]{1,19}"))) {
        return std::nullopt;
    }
    return d;
}

std::string DraftStore::ToJson(const Draft& d) {
    const Json object{{"kind", d.kind}, {"mode", d.mode},     {"id", d.id},
                      {"date", d.date}, {"hour", d.hour},     {"minute", d.minute},
                      {"text", d.text}, {"amount", d.amount}, {"income", d.income}};
    // Compact output; the replace handler writes invalid UTF-8 inside strings as replacement
    // characters instead of throwing.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const std::optional<Draft>& DraftStore::Load() {
    try {
        // Read is given the size bound, and any SafeFile error is caught below as no draft.
        m_current = Parse(SafeFile::Read(m_file, kMaxFileBytes));
    } catch (const SafeFile::Error&) {
        // Nothing that can be read as a draft is one; the file is left as it is.
        m_current.reset();
    }
    return m_current;
}

void DraftStore::Keep(const Draft& draft) {
    // Memory is set before the write, so a draft stays current even when the write throws.
    m_current = draft;
    SafeFile::Write(m_file, ToJson(draft) + "\n");
}

void DraftStore::Clear() {
    // Memory is forgotten first; a file that is already missing counts as cleared, and any other
    // failure is rethrown.
    m_current.reset();
    try {
        SafeFile::Remove(m_file);
    } catch (const SafeFile::Error& e) {
        if (e.fault() != SafeFile::Fault::Missing) {
            throw;
        }
    }
}

std::string DraftStore::Offer(const Draft& d) {
    // Any kind other than jz and tx is worded as a note.
    const char* what = d.kind == "jz" ? "记账" : d.kind == "tx" ? "提醒" : "记事";
    const std::string opening = Opening(d.text, kOpeningChars);
    std::string text = std::string("上次有未保存的") + what;
    // Text that is empty or only blanks gives no quoted part.
    if (!opening.empty()) {
        text += "：“" + opening + "”";
    }
    return text + "，是否继续编辑？";
}

std::optional<std::string> DraftStore::Day(const Draft& d) {
    std::smatch m;
    // Allows blanks around the date and one or two digits for the month and day; only ASCII digits
    // match, so full-width digits fail.
    if (!std::regex_match(d.date, m, std::regex(R"(\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})\s*)"))) {
        return std::nullopt;
    }
    const std::chrono::year_month_day day{std::chrono::year(std::stoi(m[1])),
                                          std::chrono::month(std::stoul(m[2])),
                                          std::chrono::day(std::stoul(m[3]))};
    // ok() checks the real calendar, so 2026-02-29 fails and 2024-02-29 passes; years below 1000
    // are refused, so the year always prints as four digits.
    if (!day.ok() || static_cast<int>(day.year()) < 1000) {
        return std::nullopt;
    }
    char text[16];
    // Pads the month and day, so " 2026-1-5 " becomes 2026-01-05.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return std::string(text);
}

}  // namespace tavelo
