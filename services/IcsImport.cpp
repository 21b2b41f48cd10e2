/*
 * Reads an iCalendar file into a plan of entries to add or update, then stores that plan in the
 * database. Read feeds the file through libical line by line and passes over the calendar's own
 * lines, so each component is parsed alone and handed to PlanBuilder::Take. Take makes one item, a
 * repeating item or several plain items, and Add compares each with the stored entry its UID maps
 * to. Finish folds changed occurrences into their series' exceptions, and Apply writes the items
 * in one transaction. ReadObject runs the same builder, with no database, over one object in
 * memory.
 */
#include "services/IcsImport.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "services/EntryUids.h"
#include "services/IcalHandles.h"
#include "services/IcsExport.h"
#include "services/RepeatRules.h"
#include "storage/Database.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"
#include "storage/WriteTransaction.h"

namespace tavelo {
namespace {

// A physical line longer than this is no calendar's: the file is refused rather than held.
constexpr std::size_t kMaxLineBytes = 1 << 20;
// The most plain entries one repeat that cannot be kept as a rule is expanded to.
constexpr std::size_t kMaxExpanded = 5000;
// A year: the farthest ahead a reminder may be announced, as the dialogs allow.
constexpr int kMaxAdvance = 525600;
// The years the calendar shows.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
constexpr std::uint64_t kProgressEvery = 1024;

constexpr const char* kAmountProperty = "X-TAVELO-AMOUNT";
constexpr const char* kCarriageReturns = "X-TAVELO-CR";
constexpr const char* kOutOfRange = "日期无效或不在 1900 到 2100 年之间";

struct ParserCloser {
    void operator()(icalparser* p) const noexcept { icalparser_free(p); }
};
struct ZoneCloser {
    void operator()(icaltimezone* z) const noexcept { icaltimezone_free(z, 1); }
};
struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};

// Hands libical the file a piece at a time, watching for what no calendar file holds.
struct LineSource {
    std::FILE* file = nullptr;
    // Bytes of the current physical line so far; reset at each newline.
    std::size_t lineBytes = 0;
    // All bytes read, reported against the file's size as progress.
    std::uint64_t bytes = 0;
    // One-based number of the line being read, used in the refusal messages.
    std::uint64_t lines = 1;
    // Set where ReadPiece stopped reading; Read checks these flags after libical stops.
    bool tooLong = false;
    bool nul = false;
};

// Line-reader callback for libical. It fills `out` with at most size - 1 bytes, stops after a
// newline so a piece never spans two lines, and null-terminates. Returning null tells the parser
// the input has ended, which is also how a NUL byte or an over-long line stops the read; the flag
// set beside it lets Read tell those cases from a true end of file.
char* ReadPiece(char* out, std::size_t size, void* data) {
    auto* source = static_cast<LineSource*>(data);
    std::size_t n = 0;
    while (n + 1 < size) {
        const int ch = getc_unlocked(source->file);
        if (ch == EOF) {
            break;
        }
        if (ch == 0) {
            source->nul = true;
            return nullptr;
        }
        ++source->bytes;
        out[n++] = static_cast<char>(ch);
        if (ch == '\n') {
            source->lineBytes = 0;
            ++source->lines;
            break;
        }
        if (++source->lineBytes > kMaxLineBytes) {
            source->tooLong = true;
            return nullptr;
        }
    }
    if (n == 0) {
        return nullptr;
    }
    out[n] = '\0';
    return out;
}

// Case-insensitive prefix test. Only the line's bytes are upper-cased, so `word` must be given in
// upper case.
bool StartsWithWord(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// Minute 485 gives " 08:05" after the day. Seconds 7 add ":07"; seconds 0 add nothing.
std::string TimeText(const CivilMoment& at, int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, " %02d:%02d", at.minute / 60, at.minute % 60);
    std::string whole = DayText(at.date) + text;
    if (seconds != 0) {
        std::snprintf(text, sizeof text, ":%02d", seconds);
        whole += text;
    }
    return whole;
}

// A wall-clock time in the local zone.
struct LocalTime {
    CivilMoment at;
    int seconds = 0;
};

// The amount text as the file will hold it: digits for a whole number, else the shortest text
// of its double; nothing when it is no finite number.
std::optional<std::string> StoredAmount(std::string_view text) {
    int64_t whole = 0;
    if (auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
        ec == std::errc() && end == text.data() + text.size()) {
        return std::to_string(whole);
    }
    double value = 0;
    const std::string_view digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // The bound keeps the cast inside int64's range; a whole double within it is written as
    // digits, so "1e3" becomes "1000".
    if (std::abs(value) < 9.2e18 && value == static_cast<double>(static_cast<int64_t>(value))) {
        return std::to_string(static_cast<int64_t>(value));
    }
    char buffer[64];
    const auto [out, okay] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, out);
}

// The column gets an integer for digit text and a double otherwise, matching what StoredAmount
// produced; Add compares the stored number's text with this string.
SqlValue AmountValue(const std::string& amount) {
    int64_t whole = 0;
    if (auto [end, ec] = std::from_chars(amount.data(), amount.data() + amount.size(), whole);
        ec == std::errc() && end == amount.data() + amount.size()) {
        return whole;
    }
    double value = 0;
    std::from_chars(amount.data(), amount.data() + amount.size(), value);
    return value;
}

// 64-bit FNV-1a over the bytes. The same text gives the same number on every run, which a made-up
// UID needs in order to match on a later import.
uint64_t Fnv(std::string_view text) {
    uint64_t hash = 1469598103934665603ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

// Builds the plan of one import. It holds the zones from the file's VTIMEZONEs, the keys already
// taken and, per series UID, the days other components changed. Later components and Finish depend
// on all three, so one builder serves one import from its first component to Finish.
class PlanBuilder {
public:
    // Without a database every entry read is one to add.
    PlanBuilder(sqlite3* db, const IcsImport::Options& options) : m_db(db), m_options(options) {
        if (db == nullptr) {
            return;
        }
        m_uids.emplace(db, false);
        bool hasRepeat = false;
        // The repeat table may not exist yet; whether it does picks the query Add compares with.
        if (!ReadRows(db, "select 1 from sqlite_master where type='table' and name='shzlRepeat'",
                      [&](const RowView&) { hasRepeat = true; })) {
            StorageError::Raise(db);
        }
        m_hasRepeatTable = hasRepeat;
    }

    void Take(IcalComponent component);
    IcsImport::Plan Finish();

private:
    struct Zoned {
        icaltimetype wall;         // as the file wrote it, its zone dropped
        icaltimezone* zone = nullptr;  // null for floating times and dates
        bool date = false;
    };

    void Skip(const std::string& why) { ++m_plan.skipped[why]; }
    void Notice(const std::string& what) { ++m_plan.notices[what]; }
    icaltimezone* ZoneOf(icalproperty* p, bool* unknown);
    std::optional<Zoned> Read(icalproperty* p, bool* unknownZone);
    std::optional<LocalTime> Local(const Zoned& t) const;
    void Add(IcsImport::Item item);
    bool KeepRule(const Zoned& start, const LocalTime& local) const;

    sqlite3* m_db;
    const IcsImport::Options& m_options;
    std::optional<EntryUids> m_uids;
    bool m_hasRepeatTable = false;
    // Zones the file defined, by TZID. They are freed with the builder, so a Zoned that points at
    // one must not outlive it.
    std::unordered_map<std::string, std::unique_ptr<icaltimezone, ZoneCloser>> m_zones;
    std::unordered_set<std::string> m_keys;
    // Per series UID, the days its RECURRENCE-ID components replaced; Finish adds them to the
    // series' exceptions.
    std::unordered_map<std::string, std::vector<std::string>> m_overridden;
    IcsImport::Plan m_plan;
};

// Looks first for the file's own VTIMEZONE of that TZID, then for libical's built-in zones by
// location and by TZID. Only a TZID found nowhere sets *unknown, and the time is then read as
// floating. m_zones fills as components are taken, so a VTIMEZONE is found only if it came before
// the component.
icaltimezone* PlanBuilder::ZoneOf(icalproperty* p, bool* unknown) {
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (tzid == nullptr) {
        return nullptr;
    }
    const char* name = icalparameter_get_tzid(tzid);
    const auto own = m_zones.find(name != nullptr ? name : "");
    if (own != m_zones.end()) {
        return own->second.get();
    }
    if (icaltimezone* builtin = icaltimezone_get_builtin_timezone(name)) {
        return builtin;
    }
    if (icaltimezone* builtin = icaltimezone_get_builtin_timezone_from_tzid(name)) {
        return builtin;
    }
    *unknown = true;
    return nullptr;
}

std::optional<PlanBuilder::Zoned> PlanBuilder::Read(icalproperty* p, bool* unknownZone) {
    if (p == nullptr) {
        return std::nullopt;
    }
    icalvalue* value = icalproperty_get_value(p);
    if (value == nullptr) {
        return std::nullopt;
    }
    // A PERIOD value is read by its start.
    icaltimetype t = icalvalue_isa(value) == ICAL_PERIOD_VALUE ? icalvalue_get_period(value).start
                                                             : icalvalue_get_datetime(value);
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) {
        return std::nullopt;
    }
    Zoned zoned;
    zoned.date = t.is_date != 0;
    if (!zoned.date) {
        zoned.zone = icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : ZoneOf(p, unknownZone);
    }
    // The zone is kept in `zone` alone, so `wall` holds just the written fields and Local decides
    // how to convert them.
    t.zone = nullptr;
    zoned.wall = t;
    return zoned;
}

// Floating times and dates keep their written fields, a date at minute 0. A zoned time becomes an
// instant in its zone, and localtime_r reads that instant back in the process's zone. The year is
// checked before and after, as the conversion can cross into 1899 or 2101.
std::optional<LocalTime> PlanBuilder::Local(const Zoned& t) const {
    if (t.wall.year < kFirstYear || t.wall.year > kLastYear) {
        return std::nullopt;
    }
    LocalTime local;
    if (t.zone == nullptr) {
        local.at = {{t.wall.year, t.wall.month, t.wall.day}, t.date ? 0 : t.wall.hour * 60 + t.wall.minute};
        local.seconds = t.date ? 0 : t.wall.second;
    } else {
        const std::time_t moment = icaltime_as_timet_with_zone(t.wall, t.zone);
        std::tm tm{};
        localtime_r(&moment, &tm);
        local.at = {{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour * 60 + tm.tm_min};
        local.seconds = tm.tm_sec;
    }
    if (local.at.date.year < kFirstYear || local.at.date.year > kLastYear) {
        return std::nullopt;
    }
    return local;
}

// A rule written for another zone stays a rule only when every occurrence keeps its day and
// time of day here: the start keeps its day and the two zones differ by the same all year.
bool PlanBuilder::KeepRule(const Zoned& start, const LocalTime& local) const {
    if (start.zone == nullptr) {
        return true;
    }
    // The start's local day must equal its written day, or every occurrence of a day-based rule
    // would land one day off.
    if (!(local.at.date == CivilDate{start.wall.year, start.wall.month, start.wall.day})) {
        return false;
    }
    std::optional<long> difference;
    // Probes 15 January and 15 July at the start's time of day. A file zone of UTC+8 read where
    // local time is also UTC+8 gives shift 0 both times and keeps the rule. A local zone that
    // moves its clock in summer against one that does not gives two different shifts, and the rule
    // is expanded instead.
    for (const int month : {1, 7}) {
        icaltimetype probe = start.wall;
        probe.month = month;
        probe.day = 15;
        const std::time_t moment = icaltime_as_timet_with_zone(probe, start.zone);
        std::tm tm{};
        localtime_r(&moment, &tm);
        const long shift = (tm.tm_hour * 60 + tm.tm_min) - (probe.hour * 60 + probe.minute) +
                           1440L * (tm.tm_mday - probe.day);
        if (difference && *difference != shift) {
            return false;
        }
        difference = shift;
    }
    return true;
}

// Turns one parsed component into plan items, or into a counted skip with its reason. Texts are
// checked before anything is built, the kind and remark are set before the alarm is read, the key
// is made before repeats are handled, and a kept rule returns before expansion. Every return after
// a Skip drops the whole component.
void PlanBuilder::Take(IcalComponent component) {
    icalcomponent* c = component.get();
    const icalcomponent_kind kind = icalcomponent_isa(c);
    // The component passes to a new zone, which is kept under its TZID only when libical accepts
    // it.
    if (kind == ICAL_VTIMEZONE_COMPONENT) {
        icalproperty* id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
        if (id != nullptr && icalproperty_get_tzid(id) != nullptr) {
            const std::string name = icalproperty_get_tzid(id);
            std::unique_ptr<icaltimezone, ZoneCloser> zone(icaltimezone_new());
            if (icaltimezone_set_component(zone.get(), component.release()) != 0) {
                m_zones[name] = std::move(zone);
            }
        }
        return;
    }
    if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT &&
        kind != ICAL_VJOURNAL_COMPONENT) {
        const char* name = icalcomponent_kind_to_string(kind);
        Skip(std::string("不支持的组件 ") + (name != nullptr ? name : "?"));
        return;
    }
    // Texts first: a component holding text that is not UTF-8 is left out whole.
    const auto text = [&](icalproperty_kind which) -> std::string {
        icalproperty* p = icalcomponent_get_first_property(c, which);
        icalvalue* value = p != nullptr ? icalproperty_get_value(p) : nullptr;
        const char* unescaped = value != nullptr && icalvalue_isa(value) == ICAL_TEXT_VALUE
                                    ? icalvalue_get_text(value)
                                    : nullptr;
        return unescaped != nullptr ? std::string(unescaped) : std::string();
    };
    const std::string summary = text(ICAL_SUMMARY_PROPERTY);
    const std::string description = text(ICAL_DESCRIPTION_PROPERTY);
    std::string uid = text(ICAL_UID_PROPERTY);
    std::optional<std::string> amountText;
    std::optional<std::string> crOffsets;
    // Our own lunar repeat, written as its dates for others.
    std::optional<std::string> exactRule;
    // Our own properties: the amount, the carriage-return offsets and the exact lunar rule. A
    // later property of the same name replaces an earlier one.
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (name != nullptr && std::string_view(name) == kAmountProperty && icalproperty_get_x(p) != nullptr) {
            amountText = icalproperty_get_x(p);
        }
        if (name != nullptr && std::string_view(name) == kCarriageReturns && icalproperty_get_x(p) != nullptr) {
            crOffsets = icalproperty_get_x(p);
        }
        if (name != nullptr && std::string_view(name) == IcsExport::kExactRule && icalproperty_get_x(p) != nullptr) {
            exactRule = icalproperty_get_x(p);
        }
    }
    // A text that MakeValidUtf8 would change counts as not UTF-8.
    for (const std::string* t : {&summary, &description, static_cast<const std::string*>(&uid)}) {
        if (MakeValidUtf8(*t) != *t) {
            Skip("文字不是有效的 UTF-8");
            return;
        }
    }
    bool unknownZone = false;
    icalproperty* startProperty = icalcomponent_get_first_property(
        c, kind == ICAL_VTODO_COMPONENT ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY);
    if (startProperty == nullptr) {
        Skip(kind == ICAL_VTODO_COMPONENT ? "待办没有截止时间（DUE）" : "没有开始时间（DTSTART）");
        return;
    }
    const std::optional<Zoned> start = Read(startProperty, &unknownZone);
    const std::optional<LocalTime> local = start ? Local(*start) : std::nullopt;
    // A missing or invalid start, or a year outside 1900 to 2100 before or after conversion, all
    // fall under this one reason.
    if (!local) {
        Skip(kOutOfRange);
        return;
    }
    if (unknownZone) {
        Notice("时区不认识，按当地时间导入");
    }

    IcsImport::Item item;
    icalcomponent* alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT);
    // Only a VJOURNAL carrying X-TAVELO-AMOUNT is a ledger entry. Its remark is the description,
    // or the summary when the description is empty.
    if (kind == ICAL_VJOURNAL_COMPONENT && amountText) {
        const std::optional<std::string> amount = StoredAmount(*amountText);
        if (!amount) {
            Skip("记账金额不是数字");
            return;
        }
        item.type = "jz";
        item.amount = *amount;
        item.remark = description.empty() && !summary.empty() ? summary : description;
    } else {
        // A VTODO, or a VEVENT with an alarm, becomes a reminder; anything else becomes a note.
        // The remark is the summary, followed on a new line by the description unless the two are
        // the same.
        item.type = kind == ICAL_VTODO_COMPONENT || (kind == ICAL_VEVENT_COMPONENT && alarm != nullptr) ? "tx" : "sb";
        item.amount = "0";
        item.remark = summary;
        if (!description.empty() && description != summary) {
            item.remark += summary.empty() ? description : "\n" + description;
        }
    }
    if (crOffsets) {
        item.remark = IcsExport::WithCarriageReturns(item.remark, *crOffsets);
    }
    if (item.type == "tx" && alarm != nullptr) {
        icalproperty* p = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (p != nullptr) {
            const icaltriggertype trigger = icalproperty_get_trigger(p);
            long minutes = 0;
            // An absolute trigger gives the minutes from the trigger to the start. A relative
            // trigger is a duration before the start: TRIGGER:-PT5M is -300 seconds, which gives
            // 5. A trigger after the start comes out negative and is clamped to 0; anything past
            // kMaxAdvance is clamped to a year.
            if (!icaltime_is_null_time(trigger.time)) {
                bool unknown = false;
                Zoned at{trigger.time, icaltime_is_utc(trigger.time) ? icaltimezone_get_utc_timezone() : nullptr, false};
                at.wall.zone = nullptr;
                if (const std::optional<LocalTime> when = Local(at); when && !unknown) {
                    minutes = static_cast<long>(MinuteOfMoment(local->at) - MinuteOfMoment(when->at));
                }
            } else {
                minutes = -icaldurationtype_as_int(trigger.duration) / 60;
            }
            item.advance = static_cast<int>(std::clamp<long>(minutes, 0, kMaxAdvance));
        }
    }

    // The key a later import finds this component by.
    if (uid.empty()) {
        uid = "tavelo-import-" + std::to_string(Fnv(item.type + TimeText(local->at, local->seconds) + item.remark));
    }
    std::string key = uid;
    // A RECURRENCE-ID component changes one occurrence of its series. It gets its own key,
    // uid#time, and its day is recorded so that Finish takes that day out of the series.
    if (icalproperty* recurrence = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
        bool unknown = false;
        const std::optional<Zoned> replaced = Read(recurrence, &unknown);
        const std::optional<LocalTime> replacedLocal = replaced ? Local(*replaced) : std::nullopt;
        if (!replacedLocal) {
            Skip("改动的重复日期无效（RECURRENCE-ID）");
            return;
        }
        key += "#" + TimeText(replacedLocal->at, 0);
        m_overridden[uid].push_back(DayText(replacedLocal->at.date));
    }

    // How it repeats: a rule the entries can keep stays a rule; any other becomes plain entries.
    const int rules = icalcomponent_count_properties(c, ICAL_RRULE_PROPERTY);
    const int rdates = icalcomponent_count_properties(c, ICAL_RDATE_PROPERTY);
    // EXDATEs are kept two ways: as local day texts for a kept rule, and as raw times in
    // `excluded` for expansion, which works in the file's zone.
    std::set<std::string> exdates;
    std::vector<Zoned> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
        bool unknown = false;
        if (const std::optional<Zoned> t = Read(p, &unknown)) {
            excluded.push_back(*t);
            if (const std::optional<LocalTime> at = Local(*t)) {
                exdates.insert(DayText(at->at.date));
            }
        }
    }
    std::optional<RepeatRule> kept;
    // The exact rule from our own export wins over the RDATEs written beside it. Ledger entries
    // never keep a rule.
    if (exactRule && item.type != "jz") {
        kept = RepeatRule::Parse(*exactRule, local->at).rule;
    }
    // Otherwise a rule is kept only when there is a single RRULE, no RDATE, and KeepRule finds
    // that occurrences land on the same local days. If RepeatRule::Parse refuses the rule, `kept`
    // stays empty and the component is expanded.
    if (!kept && rules == 1 && rdates == 0 && item.type != "jz" && KeepRule(*start, *local)) {
        icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        const IcalText ruleText(icalvalue_as_ical_string_r(icalproperty_get_value(p)));
        if (ruleText) {
            kept = RepeatRule::Parse(ruleText.get(), local->at).rule;
        }
    }
    item.uid = key;
    item.time = TimeText(local->at, local->seconds);
    if (kept) {
        std::vector<CivilDate> removed;
        for (const std::string& day : exdates) {
            removed.push_back(*DayOfText(day));
            item.exceptions += (item.exceptions.empty() ? "" : ",") + day;
        }
        // When the first occurrence falls on a later day than the start, for example because an
        // EXDATE removes the start day, the entry moves to that occurrence and the rule is parsed
        // again anchored there.
        const std::optional<CivilMoment> first = Occurrences(*kept, removed).FirstAtOrAfter(local->at);
        if (!first) {
            Skip("重复规则一次也不会出现");
            return;
        }
        if (!(first->date == local->at.date)) {
            item.time = TimeText(*first, local->seconds);
            kept = RepeatRule::Parse(kept->Text(), *first).rule;
        }
        item.rule = kept->Text();
        Add(std::move(item));
        return;
    }
    if (rules == 0 && rdates == 0) {
        Add(std::move(item));
        return;
    }
    // The occurrences as the file's zone has them, each then made a plain entry here.
    std::vector<Zoned> instances;
    // Expansion runs to the end of the year expandYears after today: with today in 2026 and
    // expandYears 5, through 2031.
    const int lastYear = m_options.today.year + m_options.expandYears;
    bool cut = false;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype recurrence = icalproperty_get_rrule(p);
        std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> it(
            icalrecur_iterator_new(recurrence, start->wall), &icalrecur_iterator_free);
        // Occurrences come in the file's zone from the start's written time, each carrying the
        // start's zone. kMaxExpanded caps the total over all RRULEs, not each one.
        for (icaltimetype t = it ? icalrecur_iterator_next(it.get()) : icaltime_null_time();
             !icaltime_is_null_time(t) && t.year <= lastYear; t = icalrecur_iterator_next(it.get())) {
            if (instances.size() >= kMaxExpanded) {
                cut = true;
                break;
            }
            instances.push_back({t, start->zone, start->date});
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
        bool unknown = false;
        if (const std::optional<Zoned> t = Read(p, &unknown); t && t->wall.year <= lastYear) {
            instances.push_back(*t);
        }
    }
    // With no RRULE, the start is itself an occurrence besides the RDATEs, so it goes first.
    if (rules == 0) {
        instances.insert(instances.begin(), *start);
    }
    std::set<std::string> seen;
    std::size_t made = 0;
    for (const Zoned& instance : instances) {
        // A date EXDATE removes every occurrence on that day; a timed one removes only the
        // occurrence at that exact written time.
        const bool removed = std::any_of(excluded.begin(), excluded.end(), [&](const Zoned& x) {
            return icaltime_compare_date_only(x.wall, instance.wall) == 0 &&
                   (x.date || icaltime_compare(x.wall, instance.wall) == 0);
        });
        const std::optional<LocalTime> at = removed ? std::nullopt : Local(instance);
        // Occurrences that come to the same local time, such as an RDATE equal to the start, are
        // made only once.
        if (!at || !seen.insert(TimeText(at->at, at->seconds)).second) {
            continue;
        }
        IcsImport::Item one = item;
        one.time = TimeText(at->at, at->seconds);
        // Each plain entry gets the key uid@time, so a later import of the same file finds each
        // one again.
        one.uid = key + "@" + one.time;
        Add(std::move(one));
        ++made;
    }
    Notice("重复规则无法原样保存，已展开为单独的记录（到 " + std::to_string(lastYear) + " 年底）");
    if (cut) {
        Notice("重复次数太多，只展开了前 " + std::to_string(kMaxExpanded) + " 次");
    }
    // The expansion notice has been counted already, so a component that made nothing shows both
    // that notice and this skip.
    if (made == 0) {
        Skip("重复规则一次也不会出现");
    }
}

// Counts an item as added, updated or unchanged by comparing it with the stored entry its key maps
// to, and queues only added and updated items for Apply. A key already seen in this import is
// skipped, so the first component with that key wins.
void PlanBuilder::Add(IcsImport::Item item) {
    if (!m_keys.insert(item.uid).second) {
        Skip("同一个 UID 出现了不止一次（只取第一个）");
        return;
    }
    IcsImport::Count& count = item.type == "tx" ? m_plan.reminders : item.type == "jz" ? m_plan.ledger : m_plan.notes;
    const std::optional<int64_t> known = m_uids ? m_uids->Find(item.uid) : std::nullopt;
    bool found = false;
    bool same = false;
    if (known) {
        const bool read = ReadRows(
            m_db,
            m_hasRepeatTable
                ? "select s.time,s.type,s.cont,s.remark,r.rule,r.advance,r.exceptions from shzl s "
                  "left join shzlRepeat r on r.id=s.id where s.id=?"
                : "select time,type,cont,remark,'',0,'' from shzl where id=?",
            {*known}, [&](const RowView& row) {
                found = true;
                same = row.Text(0) == item.time && row.Text(1) == item.type &&
                       row.NumberText(2) == item.amount && FromCodePage(row.Text(3)) == item.remark &&
                       FromCodePage(row.Text(4)) == item.rule && row.Integer(5) == item.advance &&
                       (item.rule.empty() || row.Text(6) == item.exceptions);
            });
        if (!read) {
            StorageError::Raise(m_db);
        }
    }
    // A key whose entry row is gone reads no row, so the item counts as added and is inserted
    // again.
    if (found && same) {
        ++count.unchanged;
        return;
    }
    if (found) {
        // The id tells Store to update this row rather than insert a new one.
        item.id = *known;
        ++count.updated;
    } else {
        ++count.added;
    }
    m_plan.items.push_back(std::move(item));
}

// Joins each repeating item's exceptions with the days that RECURRENCE-ID components changed. The
// set drops duplicates and puts the day texts in sorted order before they are joined with commas
// again. The plan is moved out, so the builder is finished after one call.
IcsImport::Plan PlanBuilder::Finish() {
    // An occurrence another component changed is no longer one of its series.
    for (IcsImport::Item& item : m_plan.items) {
        const auto changed = m_overridden.find(item.uid);
        if (changed == m_overridden.end() || item.rule.empty()) {
            continue;
        }
        std::set<std::string> days(changed->second.begin(), changed->second.end());
        std::string_view list = item.exceptions;
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            days.emplace(list.substr(0, comma));
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
        item.exceptions.clear();
        for (const std::string& day : days) {
            item.exceptions += (item.exceptions.empty() ? "" : ",") + day;
        }
    }
    return std::move(m_plan);
}

}  // namespace

std::uint64_t IcsImport::Plan::Skipped() const {
    std::uint64_t total = 0;
    for (const auto& [why, count] : skipped) {
        total += count;
    }
    return total;
}

// One line per kind with its total and its added, updated and unchanged counts. Then the skip
// total with each reason and count, then each notice with its count.
std::string IcsImport::Plan::Summary() const {
    std::string text;
    const auto line = [&](const char* name, const Count& count) {
        text += std::string(name) + " " + std::to_string(count.added + count.updated + count.unchanged) +
                " 条（新增 " + std::to_string(count.added) + "，更新 " + std::to_string(count.updated) +
                "，未变 " + std::to_string(count.unchanged) + "）\n";
    };
    line("提醒", reminders);
    line("记事", notes);
    line("记账", ledger);
    text += "跳过 " + std::to_string(Skipped()) + " 个\n";
    for (const auto& [why, count] : skipped) {
        text += "  " + why + "：" + std::to_string(count) + "\n";
    }
    for (const auto& [what, count] : notices) {
        text += "注意：" + what + "（" + std::to_string(count) + " 个）\n";
    }
    return text;
}

std::string IcsImport::Plan::Json() const {
    const auto counts = [](const Count& c) {
        return nlohmann::json{{"added", c.added}, {"updated", c.updated}, {"unchanged", c.unchanged}};
    };
    return nlohmann::json{{"reminders", counts(reminders)}, {"notes", counts(notes)},
                          {"ledger", counts(ledger)},       {"skipped", skipped},
                          {"notices", notices}}
        .dump();
}

// The file is opened before the database, so a missing file is refused without touching the
// database; the size is read once, for progress. Nothing is written here: the plan goes to Apply.
IcsImport::Plan IcsImport::Read(const std::filesystem::path& file, const Options& options,
                                IProgress& progress) {
    const std::unique_ptr<std::FILE, FileCloser> input(std::fopen(file.c_str(), "rb"));
    if (!input) {
        throw Refused("无法打开文件：" + file.string());
    }
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (ec || std::filesystem::is_directory(file, ec)) {
        throw Refused("无法读取文件：" + file.string());
    }
    DbConnection db = OpenDatabase();
    PlanBuilder builder(db.get(), options);
    LineSource source;
    source.file = input.get();
    const std::unique_ptr<icalparser, ParserCloser> parser(icalparser_new());
    icalparser_set_gen_data(parser.get(), &source);
    // The calendar's own lines are passed over, so each component inside it comes back from the
    // parser alone as soon as it ends and is let go once read: memory follows one component.
    int depth = 0;
    bool begun = false;
    bool ended = false;
    while (true) {
        const IcalText line(icalparser_get_line(parser.get(), ReadPiece));
        if (!line) {
            break;
        }
        std::string_view text(line.get());
        if (!begun && text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
            text.remove_suffix(1);
        }
        if (text.empty()) {
            continue;
        }
        // The first non-empty line decides: anything but BEGIN:VCALENDAR refuses the file before
        // any component is read.
        if (!begun && !StartsWithWord(text, "BEGIN:VCALENDAR")) {
            throw Refused("这不是 iCalendar 日历文件（应以 BEGIN:VCALENDAR 开头）");
        }
        begun = true;
        const bool opening = StartsWithWord(text, "BEGIN:");
        const bool closing = StartsWithWord(text, "END:");
        if (depth == 0) {
            // A BEGIN:VCALENDAR after an END reopens the count, so calendars that follow one
            // another are all read, and `ended` must be true again at the end.
            if (opening && StartsWithWord(text, "BEGIN:VCALENDAR")) {
                depth = 1;
                ended = false;
            }
            continue;
        }
        if (depth == 1 && closing) {
            depth = 0;
            ended = true;
            continue;
        }
        // Depth is 1 on the calendar's own lines and higher inside a component. A VEVENT holding a
        // VALARM goes 1→2, 2→3, 3→2, then 2→1 on END:VEVENT with `closing` set. Every line from
        // BEGIN to that END reaches the parser, and the END line returns the finished event.
        // Calendar lines such as VERSION stay at 1 and are passed over.
        depth += opening ? 1 : closing ? -1 : 0;
        if (depth < 1 || (depth == 1 && !closing)) {
            continue;
        }
        IcalComponent component(icalparser_add_line(parser.get(), line.get()));
        if (component) {
            builder.Take(std::move(component));
            // Progress is reported by bytes read, once per finished component; a false answer
            // stops the import before Finish.
            if (!progress.Step(source.bytes, size)) {
                throw WorkCancelled();
            }
        }
    }
    // A NUL byte or an over-long line also ends the parser's input, so both are checked before the
    // missing-END check, which would otherwise hide them.
    if (source.nul) {
        throw Refused("文件中有空字符（第 " + std::to_string(source.lines) + " 行），不是日历文件");
    }
    if (source.tooLong) {
        throw Refused("第 " + std::to_string(source.lines) + " 行超过 1 MB，不是日历文件");
    }
    if (!begun) {
        throw Refused("文件是空的，不是 iCalendar 日历文件");
    }
    // A file cut off before END:VCALENDAR is refused whole rather than imported in part.
    if (!ended) {
        throw Refused("文件不完整（缺少 END:VCALENDAR），可能没有下载或复制完：未导入任何内容");
    }
    return builder.Finish();
}

// Reads one calendar object, as a server keeps it, into the single entry it holds. There is no
// database comparison, so the item carries no id. Returns empty when the text is no VCALENDAR,
// when anything in it is skipped, or when it does not come down to exactly one item under its own
// UID.
std::optional<IcsImport::Item> IcsImport::ReadObject(std::string_view text, const Options& options) {
    IcalComponent calendar(icalparser_parse_string(std::string(text).c_str()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        return std::nullopt;
    }
    PlanBuilder builder(nullptr, options);
    std::string uid;
    // Zones first, so the items that name them find them wherever they stand.
    for (const icalcomponent_kind kind : {ICAL_VTIMEZONE_COMPONENT, ICAL_ANY_COMPONENT}) {
        // All components are gathered before any is removed; each removed one is then owned by the
        // IcalComponent that Take receives.
        std::vector<icalcomponent*> taken;
        for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), kind); c != nullptr;
             c = icalcomponent_get_next_component(calendar.get(), kind)) {
            taken.push_back(c);
        }
        for (icalcomponent* c : taken) {
            // The first UID among the non-zone components is the object's own.
            if (uid.empty() && kind == ICAL_ANY_COMPONENT && icalcomponent_get_uid(c) != nullptr) {
                uid = icalcomponent_get_uid(c);
            }
            icalcomponent_remove_component(calendar.get(), c);
            builder.Take(IcalComponent(c));
        }
    }
    IcsImport::Plan plan = builder.Finish();
    // An item read under another key is an occurrence or an expanded repeat, not the one entry.
    if (plan.items.size() != 1 || plan.Skipped() != 0 || uid.empty() || plan.items[0].uid != uid) {
        return std::nullopt;
    }
    return std::move(plan.items[0]);
}

// Writes one item and returns its row id. An item with an id is updated; if that row has gone,
// sqlite3_changes is 0 and the item is inserted anew. A rule or an advance replaces the repeat
// row. With neither, an updated entry's old row is deleted, and a new entry needs no delete.
// Exceptions are stored only beside a rule, and the UID is written only when it differs from the
// one held for the id.
int64_t IcsImport::Store(sqlite3* db, const EntryUids& uids, const Item& item) {
    // The remark goes in through ToCodePage, the form that Add reads back through FromCodePage.
    const SqlValues fields{item.time, item.type, AmountValue(item.amount), ToCodePage(item.remark)};
    int64_t id = item.id;
    bool updated = false;
    if (id != 0) {
        SqlValues values = fields;
        values.emplace_back(id);
        if (!ExecuteSql(db, "update shzl set time=?,type=?,cont=?,remark=? where id=?", values)) {
            StorageError::Raise(db);
        }
        updated = sqlite3_changes(db) > 0;
    }
    if (!updated) {
        if (!ExecuteSql(db, "insert into shzl (time,type,cont,remark) values (?,?,?,?)", fields)) {
            StorageError::Raise(db);
        }
        id = LastInsertId(db);
    }
    const bool repeatKept =
        item.rule.empty() && item.advance == 0
            ? !updated || ExecuteSql(db, "delete from shzlRepeat where id=?", {id})
            : ExecuteSql(db, "insert or replace into shzlRepeat (id,rule,advance,exceptions) values (?,?,?,?)",
                         {id, item.rule, static_cast<int64_t>(item.advance),
                          item.rule.empty() ? std::string() : item.exceptions});
    if (!repeatKept) {
        StorageError::Raise(db);
    }
    if (!item.uid.empty() && uids.Of(id) != item.uid) {
        EntryUids::Remember(db, id, item.uid);
    }
    return id;
}

// Stores the plan's items in order within one write transaction, after making sure the repeat and
// UID tables exist. Progress is asked before items 0, 1024, 2048 and so on, with the count stored
// so far, then once with the total. Any refusal throws before Commit.
void IcsImport::Apply(const Plan& plan, IProgress& progress) {
    DbConnection db = OpenDatabase();
    sqlite3* handle = db.get();
    WriteTransaction transaction(handle);
    if (!EnsureEntryRepeatTable(handle) || !EnsureEntryUidTable(handle)) {
        StorageError::Raise(handle);
    }
    const EntryUids uids(handle, false);
    const std::uint64_t total = plan.items.size();
    std::uint64_t done = 0;
    for (const Item& item : plan.items) {
        if (done++ % kProgressEvery == 0 && !progress.Step(done - 1, total)) {
            throw WorkCancelled();
        }
        Store(handle, uids, item);
    }
    if (!progress.Step(total, total)) {
        throw WorkCancelled();
    }
    transaction.Commit();
}

}  // namespace tavelo
