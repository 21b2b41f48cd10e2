/*
 * Formats each occurrence handed to AgendaView::Add, in day order, as one terminal line or one
 * JSON object. Add works out the weekday and lunar text only when the date differs from the
 * previous call, and caches the line's start in m_dayPart. AddLine and AddJson, called only from
 * Add, then read that cached day. Rule wording is cached by entry id in m_words. Remarks are
 * flattened to one line before they are printed.
 */
#include "cli/AgendaView.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "calendar/RuleWords.h"
#include "cli/DayFacts.h"
#include "services/RepeatRules.h"

namespace tavelo {
namespace {

struct Kind {
    const char* name;
    const char* words;
};

// Any type code other than jz and tx counts as a note. The English name goes into JSON and the
// Chinese word into the line.
Kind KindOf(const std::string& type) {
    if (type == "jz") {
        return {"ledger", "记账"};
    }
    if (type == "tx") {
        return {"reminder", "提醒"};
    }
    return {"note", "记事"};
}

// Reads "YYYY-MM-DD" by fixed positions, and any other length gives a default CivilDate.
// from_chars leaves a field at 0 when its digits do not parse.
CivilDate DateOf(const std::string& day) {
    const auto number = [&](size_t at, size_t count) {
        int value = 0;
        std::from_chars(day.data() + at, day.data() + at + count, value);
        return value;
    };
    return day.size() == 10 ? CivilDate{number(0, 4), number(5, 2), number(8, 2)} : CivilDate{};
}

// Reads "HH:MM" digit by digit without checking the digits: "08:30" gives 8 * 60 + 30 = 510.
int MinuteOf(const std::string& time) {
    if (time.size() < 5) {
        return 0;
    }
    return ((time[0] - '0') * 10 + (time[1] - '0')) * 60 + (time[3] - '0') * 10 + (time[4] - '0');
}

// The stored amount as a number; empty when it has no finite value.
std::optional<double> AmountOf(const std::string& amount) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(amount.data(), amount.data() + amount.size(), value);
    // from_chars also reads "inf" and "nan", so the isfinite test sends those to the fallback,
    // like unreadable text.
    if (ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

nlohmann::ordered_json AmountJson(double value) {
    // Whole values below 9e15 in size print as JSON integers, e.g. -35 rather than -35.0. They lie
    // below 2^53, where every integer is exact in a double.
    if (value == std::floor(value) && std::fabs(value) < 9e15) {
        return static_cast<int64_t>(value);
    }
    return value;
}

std::string AmountText(const std::string& amount) {
    const auto value = AmountOf(amount);
    if (!value) {
        return amount;
    }
    char text[64];
    // Rounds to two decimals, then drops trailing zeros and a bare point: -35.50 gives -35.5 and
    // 100.00 gives 100. The point stops the zero loop, so the 00 in 100 stays.
    std::snprintf(text, sizeof text, "%.2f", *value);
    std::string shown = text;
    while (shown.back() == '0') {
        shown.pop_back();
    }
    if (shown.back() == '.') {
        shown.pop_back();
    }
    return shown;
}

// Puts the text from `from` on on one line, every control character shown as a space so nothing
// can steer the terminal.
void ToOneLine(std::string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F) {
            text[i] = ' ';
        }
    }
}

}  // namespace

void AgendaView::Add(const EntryOccurrence& e, std::string& out) {
    // Each day is reckoned once, however many entries it holds.
    if (e.date != m_lastDate) {
        m_day = DayFacts::Of(DateOf(e.date));
        m_lastDate = e.date;
        // The date, weekday and lunar text, each followed by a space, are reused by every line of
        // the same day.
        m_dayPart = e.date + " " + m_day.WeekdayText() + " " + m_day.lunarText + " ";
    }
    if (m_json) {
        AddJson(e, out);
    } else {
        AddLine(e, out);
    }
}

// The rule in words, read once for each entry however many times it falls in the span.
const std::string& AgendaView::WordsOf(const EntryOccurrence& e) {
    auto found = m_words.find(e.id);
    if (found == m_words.end()) {
        // An entry whose repeat occurrences are already set up gives its parsed rule. Otherwise
        // the stored text is parsed against this occurrence's date and time, and if it does not
        // parse the raw text is shown.
        if (e.repeating != nullptr && e.repeating->occurrences) {
            found = m_words.emplace(e.id, RuleWords::Of(e.repeating->occurrences->Rule())).first;
        } else {
            const auto parsed = RepeatRule::Parse(e.rule, CivilMoment{DateOf(e.date), MinuteOf(e.time)});
            found = m_words.emplace(e.id, parsed.rule ? RuleWords::Of(*parsed.rule) : e.rule).first;
        }
    }
    return found->second;
}

void AgendaView::AddLine(const EntryOccurrence& e, std::string& out) {
    out += m_dayPart;
    // Five spaces hold the column when there is no time; a longer time is cut to HH:MM.
    out += e.time.empty() ? std::string_view("     ") : std::string_view(e.time).substr(0, 5);
    out += ' ';
    out += KindOf(e.type).words;
    out += ' ';
    if (e.type == "jz") {
        out += AmountText(e.amount);
        out += ' ';
    }
    // Flattening starts at remarkAt, so only the remark is changed.
    const size_t remarkAt = out.size();
    out += e.remark;
    ToOneLine(out, remarkAt);
    if (!e.rule.empty()) {
        out += "（";
        out += WordsOf(e);
        out += "）";
    }
    out += '\n';
}

void AgendaView::AddJson(const EntryOccurrence& e, std::string& out) {
    nlohmann::ordered_json line;
    line["id"] = e.id;
    line["date"] = e.date;
    line["time"] = e.time;
    line["kind"] = KindOf(e.type).name;
    if (e.type == "jz") {
        const auto amount = AmountOf(e.amount);
        // An amount that is not a finite number becomes JSON null rather than text.
        line["amount"] = amount ? AmountJson(*amount) : nlohmann::ordered_json(nullptr);
    }
    line["text"] = e.remark;
    line["lunar"] = m_day.lunarText;
    if (!e.rule.empty()) {
        // JSON carries the raw rule text, so WordsOf is used only for readable lines.
        line["repeat"] = e.rule;
    }
    // Compact output that keeps non-ASCII as it is. Invalid UTF-8 in a remark is replaced rather
    // than making dump throw.
    out += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
}

}  // namespace tavelo
