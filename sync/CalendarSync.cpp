#include "sync/CalendarSync.h"

#include <libical/ical.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <unordered_map>

#include "services/IcalHandles.h"
#include "services/IcsExport.h"
#include "services/IcsImport.h"
#include "services/RepeatRules.h"
#include "storage/Database.h"
#include "storage/Parameters.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"
#include "storage/WriteTransaction.h"
#include "sync/SyncPlan.h"

namespace tavelo {
namespace {

constexpr const char* kTokenName = "syncToken";
// For servers without sync reports: the calendar's ctag when last synced.
constexpr const char* kCtagName = "syncCtag";
// A first upload of at least this many entries into a calendar that holds nothing goes as one
// calendar where the server takes it so.
constexpr size_t kWholeCalendarAtLeast = 50;
// Agreements on written items are committed at least this often, so little is redone after a
// sync is cut short.
constexpr int kCommitEvery = 100;

std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::vector<SyncPlan::Agreed> ReadAgreements(sqlite3* db) {
    std::vector<SyncPlan::Agreed> agreed;
    if (!ReadRows(db, "select uid,href,etag,hash from shzlSync", [&](const RowView& row) {
            agreed.push_back({std::string(row.Text(0)), std::string(row.Text(1)), std::string(row.Text(2)),
                              std::string(row.Text(3))});
        })) {
        StorageError::Raise(db);
    }
    return agreed;
}

void Agree(sqlite3* db, const std::string& uid, const std::string& href, const std::string& etag,
           const std::string& hash) {
    if (!ExecuteSql(db, "insert or replace into shzlSync (uid,href,etag,hash) values (?,?,?,?)", {uid, href, etag, hash})) {
        StorageError::Raise(db);
    }
}

void Forget(sqlite3* db, const std::string& uid) {
    if (!ExecuteSql(db, "delete from shzlSync where uid=?", {uid})) {
        StorageError::Raise(db);
    }
}

// Every entry this file would sync, by UID.
std::map<std::string, ExchangedEntry> ReadEntries(sqlite3* db, const EntryUids& uids, bool journals) {
    std::map<std::string, ExchangedEntry> entries;
    if (!ReadRows(db,
                  "select s.id,s.time,s.type,s.cont,s.remark,coalesce(r.rule,''),coalesce(r.advance,0),"
                  "coalesce(r.exceptions,'') from shzl s left join shzlRepeat r on r.id=s.id",
                  [&](const RowView& row) {
                      ExchangedEntry entry;
                      entry.id = row.Integer(0);
                      entry.time = row.Text(1);
                      entry.type = row.Text(2);
                      if ((entry.type != "sb" && entry.type != "tx" && (entry.type != "jz" || !journals)) ||
                          !EntryMoment(entry.time)) {
                          return;
                      }
                      entry.amount = entry.type == "jz" ? row.NumberText(3) : "0";
                      entry.remark = FromCodePage(row.Text(4));
                      entry.rule = FromCodePage(row.Text(5));
                      entry.advance = static_cast<int>(row.Integer(6));
                      entry.exceptions = entry.rule.empty() ? std::string() : std::string(row.Text(7));
                      entry.uid = uids.Of(entry.id);
                      entries.emplace(entry.uid, std::move(entry));
                  })) {
        StorageError::Raise(db);
    }
    return entries;
}

// The UID of a calendar object no entry of ours stands for, to know it by; its href if none.
std::string ForeignUid(const CalDavClient::Item& item) {
    IcalComponent calendar(icalparser_parse_string(item.data.c_str()));
    for (icalcomponent* c = calendar ? icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT) : nullptr;
         c != nullptr; c = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT)) {
        if (const char* uid = icalcomponent_get_uid(c)) {
            return uid;
        }
    }
    return "href:" + item.href;
}

// A name for a new item on the server, made of the UID's safe characters.
std::string ItemName(const std::string& uid) {
    std::string name;
    for (const char c : uid) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        name += safe ? std::string(1, c) : "_" + Hex(static_cast<unsigned char>(c)).substr(14);
    }
    return name + ".ics";
}

CivilDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The one component of a calendar object text, without the calendar's own lines.
std::string_view ComponentOf(std::string_view object) {
    const size_t begin = object.find("\r\nBEGIN:V", 1);
    constexpr std::string_view kEnd = "END:VCALENDAR\r\n";
    if (begin == std::string_view::npos || !object.ends_with(kEnd)) {
        return {};
    }
    return object.substr(begin + 2, object.size() - kEnd.size() - begin - 2);
}

void DeleteEntry(sqlite3* db, int64_t id) {
    if (!ExecuteSql(db, "delete from shzl where id=?", {id}) || !ExecuteSql(db, "delete from shzlRepeat where id=?", {id})) {
        StorageError::Raise(db);
    }
    EntryUids::Forget(db, id);
}

}  // namespace

std::string CalendarSync::HashOf(const ExchangedEntry& e) {
    uint64_t hash = 1469598103934665603ULL;
    for (const std::string* field : {&e.time, &e.type, &e.amount, &e.remark, &e.rule, &e.exceptions}) {
        for (const char c : *field) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        hash = (hash ^ 0x1fU) * 1099511628211ULL;
    }
    return Hex(hash ^ static_cast<uint64_t>(e.advance) * 0x9E3779B97F4A7C15ULL);
}

CalendarSync::Report CalendarSync::Run(CalDavClient& client, const std::string& calendar, bool journals) {
    DbConnection connection = OpenDatabase();
    sqlite3* db = connection.get();
    {
        WriteTransaction setUp(db);
        if (!EnsureEntryRepeatTable(db) || !EnsureEntryUidTable(db) || !EnsureSyncAgreementTable(db)) {
            StorageError::Raise(db);
        }
        setUp.Commit();
    }
    Report report;
    const std::vector<SyncPlan::Agreed> agreed = ReadAgreements(db);

    // The server's items now: the agreed ones with what changed since the token, or all anew.
    std::vector<SyncPlan::Remote> listing;
    std::string token = ParameterValue(db, kTokenName);
    CalDavClient::Changes changes;
    std::string newCtag;
    bool full = token.empty();
    if (!full) {
        try {
            changes = client.ChangesSince(calendar, token);
        } catch (const SyncError& e) {
            if (e.kind() != SyncError::Kind::InvalidToken) {
                throw;
            }
            full = true;
        }
    }
    if (full) {
        bool reported = true;
        try {
            changes = client.ChangesSince(calendar, "");
        } catch (const SyncError& e) {
            if (e.kind() != SyncError::Kind::Refused) {
                throw;
            }
            reported = false;
        }
        if (reported) {
            for (const CalDavClient::Item& item : changes.changed) {
                listing.push_back({item.href, item.etag, {}, {}});
            }
        } else {
            // A server without sync reports: its ctag says whether anything changed at all,
            // and only then are its items listed with their etags.
            const std::string ctag = client.Describe(calendar).ctag;
            if (!ctag.empty() && ctag == ParameterValue(db, kCtagName)) {
                for (const SyncPlan::Agreed& a : agreed) {
                    listing.push_back({a.href, a.etag, {}, {}});
                }
            } else {
                for (const CalDavClient::Item& item : client.Etags(calendar)) {
                    listing.push_back({item.href, item.etag, {}, {}});
                }
            }
            changes.token.clear();
            newCtag = ctag;
        }
    } else {
        std::unordered_map<std::string, std::string> now;
        for (const SyncPlan::Agreed& a : agreed) {
            now[a.href] = a.etag;
        }
        for (const std::string& href : changes.removed) {
            now.erase(href);
        }
        for (const CalDavClient::Item& item : changes.changed) {
            now[item.href] = item.etag;
        }
        for (const auto& [href, etag] : now) {
            listing.push_back({href, etag, {}, {}});
        }
    }

    // The content of every item new or changed there, as entries of ours where they are.
    std::unordered_map<std::string, ExchangedEntry> fetchedEntries;
    const IcsImport::Options readOptions{10, {}};
    std::unordered_map<std::string, SyncPlan::Remote*> byHref;
    for (SyncPlan::Remote& r : listing) {
        byHref[r.href] = &r;
    }
    for (const CalDavClient::Item& item : client.Fetch(calendar, SyncPlan::ToFetch(agreed, listing))) {
        const auto found = byHref.find(item.href);
        if (found == byHref.end()) {
            continue;
        }
        SyncPlan::Remote& r = *found->second;
        r.etag = item.etag.empty() ? r.etag : item.etag;
        std::optional<ExchangedEntry> entry = IcsImport::ReadObject(item.data, readOptions);
        if (entry && (entry->type != "jz" || journals)) {
            r.uid = entry->uid;
            r.hash = HashOf(*entry);
            fetchedEntries.emplace(item.href, std::move(*entry));
        } else {
            r.uid = ForeignUid(item);
            r.hash = SyncPlan::kForeign;
        }
    }
    // An item listed but gone before it could be fetched waits for the next sync.
    std::unordered_map<std::string, const std::string*> agreedEtags;
    for (const SyncPlan::Agreed& a : agreed) {
        agreedEtags.emplace(a.href, &a.etag);
    }
    std::erase_if(listing, [&](const SyncPlan::Remote& r) {
        if (!r.uid.empty()) {
            return false;
        }
        const auto known = agreedEtags.find(r.href);
        return known == agreedEtags.end() || *known->second != r.etag;
    });

    const EntryUids uids(db, true);
    const std::map<std::string, ExchangedEntry> entries = ReadEntries(db, uids, journals);
    std::vector<SyncPlan::Local> local;
    for (const auto& [uid, entry] : entries) {
        local.push_back({uid, HashOf(entry)});
    }
    const std::vector<SyncPlan::Action> actions = SyncPlan::Decide(agreed, local, listing);

    // What the server holds comes in first, all in one transaction with its agreements.
    std::vector<SyncPlan::Action> writes;
    // Conflict copies made here, sent in the same sync.
    std::map<std::string, ExchangedEntry> copies;
    {
        WriteTransaction transaction(db);
        for (const SyncPlan::Action& action : actions) {
            const auto fetched = fetchedEntries.find(action.href);
            const auto mine = entries.find(action.uid);
            switch (action.step) {
            case SyncPlan::Step::SaveLocal:
            case SyncPlan::Step::KeepBoth: {
                if (fetched == fetchedEntries.end()) {
                    break;
                }
                ExchangedEntry theirs = fetched->second;
                theirs.id = mine != entries.end() ? mine->second.id : uids.Find(theirs.uid).value_or(0);
                if (action.step == SyncPlan::Step::KeepBoth && mine != entries.end()) {
                    // Ours goes on as a new entry under a UID of its own, sent with the next sync.
                    ExchangedEntry copy = mine->second;
                    copy.id = 0;
                    copy.uid.clear();
                    copy.remark = kConflictMark + copy.remark;
                    copy.id = IcsImport::Store(db, uids, copy);
                    copy.uid = uids.Of(copy.id);
                    copies.emplace(copy.uid, copy);
                    ++report.conflicts;
                }
                IcsImport::Store(db, uids, theirs);
                Agree(db, action.uid, action.href, action.etag, HashOf(theirs));
                ++report.received;
                break;
            }
            case SyncPlan::Step::DeleteLocal:
                if (mine != entries.end()) {
                    DeleteEntry(db, mine->second.id);
                    ++report.removedHere;
                }
                Forget(db, action.uid);
                break;
            case SyncPlan::Step::Agree: {
                const auto remote = byHref.find(action.href);
                Agree(db, action.uid, action.href, action.etag,
                      remote != byHref.end() ? remote->second->hash : std::string(SyncPlan::kForeign));
                break;
            }
            case SyncPlan::Step::Forget:
                Forget(db, action.uid);
                break;
            default:
                writes.push_back(action);
            }
        }
        transaction.Commit();
    }
    for (const auto& [uid, copy] : copies) {
        writes.push_back({SyncPlan::Step::UploadNew, uid, "", ""});
    }

    // Then what changed here goes out, each agreement kept once the server confirmed it.
    const CivilDate today = Today();
    // Into a calendar that holds nothing, a first upload goes whole where the server takes it so:
    // servers that check each new item against all the others take minutes for thousands.
    if (agreed.empty() && listing.empty() && writes.size() >= kWholeCalendarAtLeast &&
        std::all_of(writes.begin(), writes.end(), [](const SyncPlan::Action& a) { return a.step == SyncPlan::Step::UploadNew; })) {
        const CalDavClient::Calendar described = client.Describe(calendar);
        std::string whole = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tavelo//Tavelo 日历记事本//ZH\r\n";
        if (!described.name.empty()) {
            whole += "X-WR-CALNAME:" + described.name + "\r\n";
        }
        for (const SyncPlan::Action& write : writes) {
            whole += ComponentOf(IcsExport::ObjectText(entries.at(write.uid), today));
        }
        whole += "END:VCALENDAR\r\n";
        if (client.PutCalendar(calendar, described.etag, whole)) {
            const std::vector<CalDavClient::Item> listed = client.Etags(calendar);
            std::vector<std::string> hrefs;
            for (const CalDavClient::Item& item : listed) {
                hrefs.push_back(item.href);
            }
            WriteTransaction transaction(db);
            for (const CalDavClient::Item& item : client.Fetch(calendar, hrefs)) {
                const std::optional<ExchangedEntry> there = IcsImport::ReadObject(item.data, readOptions);
                const auto mine = there ? entries.find(there->uid) : entries.end();
                if (mine != entries.end()) {
                    Agree(db, mine->first, item.href, item.etag, HashOf(mine->second));
                    ++report.sent;
                }
            }
            SetParameterValue(db, kTokenName, client.Describe(calendar).syncToken);
            SetParameterValue(db, kCtagName, "");
            transaction.Commit();
            return report;
        }
    }
    auto transaction = std::make_unique<WriteTransaction>(db);
    int pending = 0;
    for (const SyncPlan::Action& write : writes) {
        const SyncPlan::Action* action = &write;
        try {
            if (action->step == SyncPlan::Step::DeleteRemote) {
                client.Delete(action->href, action->etag);
                Forget(db, action->uid);
                ++report.removedThere;
            } else {
                const auto mine = entries.find(action->uid);
                const ExchangedEntry& entry = mine != entries.end() ? mine->second : copies.at(action->uid);
                const std::string href = action->href.empty() ? calendar + ItemName(action->uid) : action->href;
                const std::string text = IcsExport::ObjectText(entry, today);
                if (text.empty()) {
                    continue;  // a lunar repeat with no date left in the years written stays here
                }
                const std::string etag = client.Put(href, text, action->step == SyncPlan::Step::UploadChange ? action->etag : "");
                // Without an etag the next sync reads the item back and agrees on it then.
                Agree(db, action->uid, href, etag, HashOf(entry));
                ++report.sent;
            }
        } catch (const SyncError& e) {
            // Changed there meanwhile: the next sync sees it and decides again.
            if (e.kind() != SyncError::Kind::Changed) {
                transaction->Commit();
                throw;
            }
        }
        if (++pending == kCommitEvery) {
            transaction->Commit();
            transaction = std::make_unique<WriteTransaction>(db);
            pending = 0;
        }
    }
    // The ctag after our own writes would hide the next change there: it is read again only when
    // nothing was written. Unchanged settings are not written again, so a sync that found nothing
    // leaves the file as it was and wakes no one watching it.
    const std::pair<const char*, std::string> settings[] = {
        {kTokenName, changes.token}, {kCtagName, writes.empty() ? newCtag : std::string()}};
    for (const auto& [name, value] : settings) {
        if (ParameterValue(db, name) != value) {
            SetParameterValue(db, name, value);
        }
    }
    transaction->Commit();
    return report;
}

}  // namespace tavelo
