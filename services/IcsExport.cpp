/*
 * Writes the database's entries as an iCalendar file, and makes the text of a single exchanged
 * entry. Write counts the rows and finds which repeating entries fall in the asked range. It
 * writes the calendar's opening lines, then reads each row in id order into a Piece.
 * ComponentTexts turns each Piece into text on worker threads and writes the texts in order,
 * before the closing line and the commit. Most pieces carry only values that a worker refills into
 * one kept component per kind. Repeats, all-day notes and texts with CR get their own component,
 * built on the reading thread.
 */
#include "services/IcsExport.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "services/EntryUids.h"
#include "services/IcalHandles.h"
#include "services/RepeatRules.h"
#include "storage/Database.h"
#include "storage/StagedFile.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

constexpr const char* kProductId = "-//Tavelo//Tavelo 日历记事本//ZH";
// Progress is reported at the start, once every 4096 rows read, and at the end.
constexpr std::uint64_t kProgressEvery = 4096;

// No zone is set, so the time is floating: a clock time read the same wherever the file is opened.
icaltimetype Floating(const CivilMoment& at, int seconds) {
    icaltimetype t = icaltime_null_time();
    t.year = at.date.year;
    t.month = at.date.month;
    t.day = at.date.day;
    t.hour = at.minute / 60;
    t.minute = at.minute % 60;
    t.second = seconds;
    return t;
}

icaltimetype AllDay(const CivilDate& date) {
    icaltimetype t = icaltime_null_date();
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    return t;
}

// The seconds of a stored "HH:MM:SS" time of day; 0 for "HH:MM".
int SecondsOf(std::string_view time) {
    int seconds = 0;
    // Only a 19-character "YYYY-MM-DD HH:MM:SS" with ':' at index 16 has seconds; for example,
    // "2026-01-01 08:30:15" gives 15. A failed parse leaves 0.
    if (time.size() == 19 && time[16] == ':') {
        std::from_chars(time.data() + 17, time.data() + 19, seconds);
    }
    return seconds;
}

// An alarm's trigger: this many minutes before the start.
icaltriggertype BeforeBy(int minutes) {
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    // The duration is negative, meaning before the start: 10 minutes gives -600 seconds.
    trigger.duration = icaldurationtype_from_int(-60 * minutes);
    return trigger;
}

void AddText(icalcomponent* c, icalproperty* p) { icalcomponent_add_property(c, p); }

void AddX(icalcomponent* c, const char* name, const std::string& value) {
    icalproperty* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

// Occurrences as plain dates: the first as the start, the others as RDATEs.
template <typename At>
void AddDates(icalcomponent* c, const std::vector<CivilMoment>& dates, const At& at) {
    // `dates` must not be empty; both callers check this first.
    icalcomponent_set_dtstart(c, at(dates.front()));
    for (size_t i = 1; i < dates.size(); ++i) {
        icaldatetimeperiodtype rdate{};
        rdate.time = at(dates[i]);
        rdate.period = icalperiodtype_null_period();
        icalcomponent_add_property(c, icalproperty_new_rdate(rdate));
    }
}

// A rule as RRULE and the occurrences the person removed as EXDATEs at the entry's time of day.
void AddRule(icalcomponent* c, const std::string& ruleText, const std::vector<CivilDate>& removed,
             int minute, bool allDay, int seconds) {
    // A rule text that libical cannot parse adds no RRULE, but the EXDATEs are still added.
    if (icalproperty* rule = icalproperty_new_from_string(("RRULE:" + ruleText).c_str())) {
        icalcomponent_add_property(c, rule);
    }
    for (const CivilDate& day : removed) {
        icalcomponent_add_property(
            c, icalproperty_new_exdate(allDay ? AllDay(day) : Floating({day, minute}, seconds)));
    }
}

// The repeat of an entry: its rule, or for a lunar one asked as plain dates its occurrences as
// RDATEs (the first becomes the start); EXDATEs for the occurrences the person removed.
// False when a lunar entry asked as plain dates has none left in the years asked.
bool AddRepeat(icalcomponent* c, const RepeatingEntry& entry, const IcsExport::Options& options,
               bool allDay, int seconds) {
    const auto at = [&](const CivilMoment& m) { return allDay ? AllDay(m.date) : Floating(m, seconds); };
    // Without lunarDateYears, a lunar rule goes out as its RRULE, like any other rule.
    if (entry.occurrences->Rule().Lunar() && options.lunarDateYears) {
        // Occurrences run through 31 December of the year lunarDateYears after today's. For
        // example, in 2026 with 2 years, they run through 2028-12-31.
        const CivilDate last{options.today.year + *options.lunarDateYears, 12, 31};
        const std::vector<CivilMoment> dates = entry.occurrences->Within(entry.start.date, last);
        if (dates.empty()) {
            return false;
        }
        AddDates(c, dates, at);
        AddX(c, IcsExport::kExactRule, entry.rule);
        for (const CivilDate& removed : entry.exceptions) {
            icalcomponent_add_property(c, icalproperty_new_exdate(at({removed, entry.start.minute})));
        }
        return true;
    }
    AddRule(c, entry.rule, entry.exceptions, entry.start.minute, allDay, seconds);
    return true;
}

// One entry as its component: a reminder as a VEVENT with a display alarm, a note as a VJOURNAL
// (an all-day VEVENT when asked), a ledger entry as a VJOURNAL with its amount.
IcalComponent Build(const std::string& uid, const icaltimetype& stamp, const CivilMoment& at,
                    int seconds, const std::string& type, const std::string& text,
                    const std::string& amount, int advance, bool allDay) {
    // Reminders and all-day notes become VEVENTs; other notes and ledger entries become VJOURNALs.
    IcalComponent c(icalcomponent_new(type == "tx" || allDay ? ICAL_VEVENT_COMPONENT
                                                             : ICAL_VJOURNAL_COMPONENT));
    icalcomponent_set_uid(c.get(), uid.c_str());
    icalcomponent_add_property(c.get(), icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(c.get(), icalproperty_new_dtstart(allDay ? AllDay(at.date) : Floating(at, seconds)));
    if (type == "jz") {
        // The summary leads with the amount, as in "-35.5 lunch".
        AddText(c.get(), icalproperty_new_summary((amount + " " + text).c_str()));
        AddText(c.get(), icalproperty_new_description(text.c_str()));
        AddText(c.get(), icalproperty_new_categories("记账"));
        // Refill finds this value through the component's first X property. It is therefore the
        // first X property added, and refilled pieces never carry X-TAVELO-CR.
        AddX(c.get(), "X-TAVELO-AMOUNT", amount);
    } else {
        AddText(c.get(), icalproperty_new_summary(text.c_str()));
    }
    // The CR offsets are recorded so that WithCarriageReturns can put the CRs back into the text.
    if (const std::string offsets = IcsExport::CarriageReturns(text); !offsets.empty()) {
        AddX(c.get(), "X-TAVELO-CR", offsets);
    }
    if (allDay) {
        // TRANSPARENT marks the all-day note as not taking up time.
        AddText(c.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    }
    if (type == "tx") {
        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarm, icalproperty_new_trigger(BeforeBy(advance)));
        icalcomponent_add_property(alarm, icalproperty_new_description(text.c_str()));
        icalcomponent_add_component(c.get(), alarm);
    }
    return c;
}

// Gives a component Build made for an entry of the same kind (neither repeating, all-day nor
// holding a CR) the values of another such entry.
void Refill(icalcomponent* c, const std::string& uid, const icaltimetype& start,
            const std::string& text, const std::string& amount, int advance) {
    // Each first property looked up here is the one Build added, because the component was built
    // for the same kind with no repeat, all-day flag or CR. A non-empty amount marks a ledger
    // component.
    icalproperty_set_uid(icalcomponent_get_first_property(c, ICAL_UID_PROPERTY), uid.c_str());
    icalproperty_set_dtstart(icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY), start);
    icalproperty* summary = icalcomponent_get_first_property(c, ICAL_SUMMARY_PROPERTY);
    if (amount.empty()) {
        icalproperty_set_summary(summary, text.c_str());
    } else {
        icalproperty_set_summary(summary, (amount + " " + text).c_str());
        icalproperty_set_description(icalcomponent_get_first_property(c, ICAL_DESCRIPTION_PROPERTY), text.c_str());
        icalproperty_set_x(icalcomponent_get_first_property(c, ICAL_X_PROPERTY), amount.c_str());
    }
    if (icalcomponent* alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT)) {
        icalproperty_set_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY), BeforeBy(advance));
        icalproperty_set_description(icalcomponent_get_first_property(alarm, ICAL_DESCRIPTION_PROPERTY), text.c_str());
    }
}

// One entry on its way into the file: its component when it needed one of its own (a repeat,
// an all-day note, a CR), else the values that fill its kind's kept component.
struct Piece {
    // Null when the entry needs no component of its own; the worker then refills its kept
    // component of the kind.
    IcalComponent built;
    // 't', 'j' or 's', from the first letter of the entry's type.
    char kind = 's';
    std::string uid;
    CivilMoment at;
    int seconds = 0;
    std::string text;
    std::string amount;
    int advance = 0;
};

// Turns entries into their iCalendar text on worker threads, a batch at a time, and writes the
// texts in the order the entries came, as making the text costs most of an export's time.
class ComponentTexts {
public:
    ComponentTexts(StagedFile& file, const icaltimetype& stamp) : m_file(file), m_stamp(stamp) {
        // Between 1 and 4 workers; a hardware_concurrency of 0 clamps to 1.
        const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned i = 0; i < workers; ++i) {
            m_workers.emplace_back([this] { Work(); });
        }
        // Submit lets at most 4 batches per worker wait unwritten. With 4 workers, that is 16
        // batches of 512, or 8192 entries.
        m_limit = 4 * workers;
    }

    ~ComponentTexts() {
        {
            // Workers stop at their next wake-up even if batches are still waiting. After Finish
            // none are left, since it waits for every batch. join still waits for a batch a worker
            // is in the middle of.
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
    }

    ComponentTexts(const ComponentTexts&) = delete;
    ComponentTexts& operator=(const ComponentTexts&) = delete;

    void Add(Piece piece) {
        // Entries gather on the reading thread without the lock; only full batches are shared.
        m_filling.push_back(std::move(piece));
        if (m_filling.size() == kBatch) {
            Submit();
        }
    }

    // Writes every entry added; throws what a worker met.
    void Finish() {
        if (!m_filling.empty()) {
            Submit();
        }
        std::unique_lock lock(m_mutex);
        // An atMost of 0 keeps waiting until every batch has been written.
        WriteReady(lock, 0);
    }

private:
    static constexpr size_t kBatch = 512;

    struct Batch {
        std::vector<Piece> pieces;
        std::string text;
        bool ready = false;
        std::exception_ptr failure;
    };

    void Submit() {
        auto batch = std::make_unique<Batch>();
        batch->pieces = std::move(m_filling);
        // The moved-from vector is cleared so it is a known empty vector again.
        m_filling.clear();
        std::unique_lock lock(m_mutex);
        // The batch goes into both queues. m_waiting is what workers take from, and m_inOrder owns
        // the batch and fixes the write order.
        m_waiting.push_back(batch.get());
        m_inOrder.push_back(std::move(batch));
        m_changed.notify_all();
        WriteReady(lock, m_limit);
    }

    // Writes the finished batches at the front, waiting while more than `atMost` are pending.
    void WriteReady(std::unique_lock<std::mutex>& lock, size_t atMost) {
        while (!m_inOrder.empty()) {
            if (m_inOrder.front()->ready) {
                std::unique_ptr<Batch> batch = std::move(m_inOrder.front());
                m_inOrder.pop_front();
                // Writing happens with the lock released so workers keep going. A rethrow leaves
                // the lock unowned, so the unique_lock does not unlock it again.
                lock.unlock();
                if (batch->failure) {
                    std::rethrow_exception(batch->failure);
                }
                m_file.Write(batch->text);
                lock.lock();
            } else if (m_inOrder.size() > atMost) {
                // Any batch that finishes notifies m_changed, which wakes this wait.
                m_changed.wait(lock);
            } else {
                return;
            }
        }
    }

    void Work() {
        // Each worker keeps one component per kind and only changes its values.
        IcalComponent kept[3];
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Stopping takes precedence over batches still waiting.
            m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping) {
                return;
            }
            Batch* batch = m_waiting.front();
            m_waiting.pop_front();
            // Only this worker touches the batch until `ready` is set under the lock.
            lock.unlock();
            try {
                for (Piece& piece : batch->pieces) {
                    batch->text += TextOf(piece, kept);
                }
            } catch (...) {
                // The failure stays with the batch and is rethrown by the writing thread when it
                // reaches that batch in order.
                batch->failure = std::current_exception();
            }
            lock.lock();
            batch->ready = true;
            m_changed.notify_all();
        }
    }

    std::string TextOf(const Piece& piece, IcalComponent (&kept)[3]) const {
        icalcomponent* c = piece.built.get();
        if (c == nullptr) {
            // Kinds map to slots: 't' to 0, 'j' to 1, 's' to 2.
            IcalComponent& same = kept[piece.kind == 't' ? 0 : piece.kind == 'j' ? 1 : 2];
            if (same) {
                // Refilled pieces are never all-day, since those are built on the reading thread,
                // so the start is always floating.
                Refill(same.get(), piece.uid, Floating(piece.at, piece.seconds), piece.text,
                       piece.amount, piece.advance);
            } else {
                const std::string type = piece.kind == 't' ? "tx" : piece.kind == 'j' ? "jz" : "sb";
                same = Build(piece.uid, m_stamp, piece.at, piece.seconds, type, piece.text,
                             piece.amount, piece.advance, false);
            }
            c = same.get();
        }
        // The _r call returns a buffer that the caller frees, held here by IcalText; the text is
        // copied into the string before the buffer is freed.
        const IcalText written(icalcomponent_as_ical_string_r(c));
        return written.get();
    }

    StagedFile& m_file;
    const icaltimetype m_stamp;
    std::vector<Piece> m_filling;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_inOrder;
    std::deque<Batch*> m_waiting;
    size_t m_limit = 4;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

// The calendar's opening lines, made by libical, and its closing line.
std::pair<std::string, std::string> CalendarFrame() {
    // An empty VCALENDAR is turned into text, and its last line is cut off so components can go
    // between the two halves. This depends on the text ending in exactly "END:VCALENDAR\r\n".
    IcalComponent calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const IcalText text(icalcomponent_as_ical_string_r(calendar.get()));
    std::string whole(text.get());
    const std::string closing = "END:VCALENDAR\r\n";
    whole.resize(whole.size() - closing.size());
    return {whole, closing};
}

}  // namespace

std::string IcsExport::CarriageReturns(std::string_view text) {
    std::string offsets;
    // Offsets are byte positions in the text that still has its CRs, so "a\r\nb\r" gives "1 4".
    for (size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
        offsets += (offsets.empty() ? "" : " ") + std::to_string(at);
    }
    return offsets;
}

std::string IcsExport::WithCarriageReturns(std::string_view text, std::string_view offsets) {
    std::string whole;
    size_t from = 0;
    while (!offsets.empty()) {
        size_t at = 0;
        const auto [end, ec] = std::from_chars(offsets.data(), offsets.data() + offsets.size(), at);
        // Each offset counts the CRs before it, so the text up to it is at - whole's CRs so far.
        const size_t taken = at - (whole.size() - from);
        // An unparsable, repeated, decreasing or out-of-range offset returns the text unchanged
        // rather than a partial result.
        if (ec != std::errc() || at < whole.size() || taken > text.size() || taken < from) {
            return std::string(text);
        }
        whole.append(text.substr(from, taken - from));
        whole += '\r';
        from = taken;
        offsets.remove_prefix(static_cast<size_t>(end - offsets.data()));
        while (!offsets.empty() && offsets.front() == ' ') {
            offsets.remove_prefix(1);
        }
    }
    return whole.append(text.substr(from));
}

std::string IcsExport::ObjectText(const ExchangedEntry& entry, const CivilDate& today, int lunarDateYears) {
    const std::optional<CivilMoment> at = EntryMoment(entry.time);
    // An unreadable time or an unknown type gives empty text.
    if (!at || (entry.type != "sb" && entry.type != "jz" && entry.type != "tx")) {
        return {};
    }
    const icaltimetype stamp = icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
    const int seconds = SecondsOf(entry.time);
    IcalComponent c = Build(entry.uid, stamp, *at, seconds, entry.type, entry.remark, entry.amount,
                            entry.advance, false);
    if (!entry.rule.empty()) {
        std::vector<CivilDate> removed;
        // The exceptions come as a comma-separated list of dates; items that DayOfText cannot read
        // are skipped.
        for (std::string_view list = entry.exceptions; !list.empty();) {
            const size_t comma = list.find(',');
            if (const std::optional<CivilDate> day = DayOfText(list.substr(0, comma))) {
                removed.push_back(*day);
            }
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
        // A rule that fails to parse takes the non-lunar path and is written as its RRULE text.
        const std::optional<RepeatRule> rule = RepeatRule::Parse(entry.rule, *at).rule;
        if (rule && rule->Lunar()) {
            // Few servers and fewer clients follow lunar rules: the dates go, with the rule beside.
            const CivilDate last{today.year + lunarDateYears, 12, 31};
            // Removed days are left out of the RDATEs here, and are also written below as EXDATEs.
            const std::vector<CivilMoment> dates = Occurrences(*rule, removed).Within(at->date, last);
            if (dates.empty()) {
                return {};
            }
            AddDates(c.get(), dates, [&](const CivilMoment& m) { return Floating(m, seconds); });
            AddX(c.get(), kExactRule, entry.rule);
            for (const CivilDate& day : removed) {
                icalcomponent_add_property(c.get(), icalproperty_new_exdate(Floating({day, at->minute}, seconds)));
            }
        } else {
            AddRule(c.get(), entry.rule, removed, at->minute, false, seconds);
        }
    }
    // The single component is wrapped in a calendar of its own.
    const auto [opening, closing] = CalendarFrame();
    const IcalText text(icalcomponent_as_ical_string_r(c.get()));
    return opening + text.get() + closing;
}

IcsExport::Result IcsExport::Write(const std::filesystem::path& target, const Options& options,
                                   IProgress& progress) {
    StagedFile file(target);
    Result result;
    const std::shared_ptr<const RepeatRules> rules = RepeatRules::Current();
    DbConnection db = OpenDatabase();
    // Passing true lets EntryUids make and keep the file's word, so entries get the same UIDs in
    // every later export.
    const EntryUids uids(db.get(), true);
    std::uint64_t total = 0;
    if (!ReadRows(db.get(), "select count(*) from shzl",
                  [&](const RowView& row) { total = static_cast<std::uint64_t>(row.Integer(0)); })) {
        StorageError::Raise(db.get());
    }
    // Reporting step 0 lets the person cancel before any work starts.
    if (!progress.Step(0, total)) {
        throw WorkCancelled();
    }
    // A repeating entry belongs to a range when any of its occurrences falls within it.
    const bool ranged = options.from || options.to;
    // An open end defaults to a date beyond any entry, so only the end that was given limits the
    // range.
    const CivilDate from = options.from.value_or(CivilDate{1, 1, 1});
    const CivilDate to = options.to.value_or(CivilDate{9999, 12, 31});
    // Times are compared as text. A from of 2026-03-01 becomes "2026-03-01 ", which sorts before
    // any time that day. The to text ends in 23:59:59, which sorts at or after any time that day.
    const std::string fromText = DayText(from) + " ";
    const std::string toText = DayText(to) + " 23:59:59";
    std::unordered_set<int64_t> repeatingWithin;
    for (const RepeatingEntry& entry : rules->Entries()) {
        if (entry.occurrences) {
            // An entry is in range when its first occurrence at or after the start of `from` falls
            // on or before `to`.
            const auto first = entry.occurrences->FirstAtOrAfter({from, 0});
            if (first && DayNumberOf(first->date) <= DayNumberOf(to)) {
                repeatingWithin.insert(entry.id);
            }
        }
    }

    const auto [opening, closing] = CalendarFrame();
    file.Write(opening);
    const icaltimetype stamp = icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
    std::uint64_t done = 0;
    // Declared after `file`, so its workers are joined before the file is destroyed when an
    // exception leaves Write.
    ComponentTexts texts(file, stamp);
    const bool read = ReadRows(
        db.get(), "select id,time,type,cont,remark from shzl order by id",
        [&](const RowView& row) {
            // Every row read counts, including rows left out, so the count moves toward `total`.
            if (++done % kProgressEvery == 0 && !progress.Step(done, total)) {
                throw WorkCancelled();
            }
            const int64_t id = row.Integer(0);
            const std::string_view time = row.Text(1);
            const std::string_view type = row.Text(2);
            const RepeatingEntry* entry = rules->Find(id);
            const bool repeats = entry != nullptr && entry->occurrences.has_value();
            // Rows outside the range are left out without counting as skipped.
            if (ranged && (repeats ? repeatingWithin.count(id) == 0
                                   : (time < fromText || time > toText))) {
                return;
            }
            const std::optional<CivilMoment> at = EntryMoment(time);
            if (!at || (type != "sb" && type != "jz" && type != "tx")) {
                ++result.skipped;
                return;
            }
            Piece piece;
            // By this point the type is sb, jz or tx, so the first letter tells them apart.
            piece.kind = type[0] == 't' ? 't' : type[0] == 'j' ? 'j' : 's';
            piece.text = FromCodePage(row.Text(4));
            piece.at = *at;
            piece.seconds = SecondsOf(time);
            piece.advance = entry != nullptr ? entry->advance : 0;
            // Only ledger entries carry an amount. It is the stored number's text, so Refill
            // treats an empty amount as a non-ledger component.
            piece.amount = type == "jz" ? row.NumberText(3) : std::string();
            piece.uid = uids.Of(id);
            const bool allDay = type == "sb" && options.notesAsEvents;
            // Most entries neither repeat nor hold a CR: those go as values into a kept
            // component, as making each component anew costs most of the time.
            if (repeats || allDay || piece.text.find('\r') != std::string::npos) {
                piece.built = Build(piece.uid, stamp, piece.at, piece.seconds, std::string(type),
                                    piece.text, piece.amount, piece.advance, allDay);
                // AddRepeat returns false only for a lunar entry, asked as plain dates, with no
                // occurrence in the years asked.
                if (repeats && !AddRepeat(piece.built.get(), *entry, options, allDay, piece.seconds)) {
                    ++result.skipped;
                    return;
                }
            }
            // The counters count only entries handed on for writing.
            ++(type == "tx" ? result.reminders : type == "jz" ? result.ledger : result.notes);
            texts.Add(std::move(piece));
        });
    if (!read) {
        StorageError::Raise(db.get());
    }
    // Finish comes after the read, so the last partly filled batch is written too, and all of it
    // before the closing line.
    texts.Finish();
    file.Write(closing);
    if (!progress.Step(total, total)) {
        throw WorkCancelled();
    }
    // Commit is reached only after every write and the final progress step have succeeded.
    file.Commit();
    return result;
}

}  // namespace tavelo
