#include "app/reminders/ReminderStore.h"

#include <nlohmann/json.hpp>

#include "storage/Database.h"
#include "storage/DbTable.h"
#include "storage/Records.h"
#include "storage/TextCodec.h"

namespace tavelo {

std::vector<ReminderEntry> ReminderStore::LoadReminders(std::optional<int64_t> after) {
    // Times compare as text in their fixed form, and the time index keeps the read to the rows
    // still to come however many years of reminders are stored.
    DbConnection db = OpenDatabase();
    const DbTable<EntryRecord> table(db.get(), "shzl");
    const auto records = after ? table.Select(" time>? and type='tx'", {MinuteText(*after)})
                               : table.Select(" type='tx'");
    CloseDatabase(db);
    std::vector<ReminderEntry> entries;
    entries.reserve(records.size());
    for (const EntryRecord& r : records) {
        entries.push_back({r.m_nID, FromCodePage(r.m_strTime), FromCodePage(r.m_strRemark)});
    }
    return entries;
}

namespace {

std::optional<ParameterRecord> MarkRow() {
    DbConnection db = OpenDatabase();
    const auto records = DbTable<ParameterRecord>(db.get(), "parameter")
                             .Select(" name=?", {std::string(ReminderStore::kMarkName)});
    CloseDatabase(db);
    if (records.empty()) {
        return std::nullopt;
    }
    return records.front();
}

}  // namespace

std::optional<int64_t> ReminderStore::LoadMark() {
    const std::optional<ParameterRecord> row = MarkRow();
    return row ? MinuteOf(row->m_strParameter1) : std::nullopt;
}

std::vector<ShownReminder> ReminderStore::LoadShown() {
    const std::optional<ParameterRecord> row = MarkRow();
    std::vector<ShownReminder> shown;
    if (!row) {
        return shown;
    }
    // Written as [[id,minute],...]; anything else, as from an earlier version, reads as none.
    const nlohmann::json pairs = nlohmann::json::parse(row->m_strParameter2, nullptr, false);
    if (!pairs.is_array()) {
        return shown;
    }
    for (const nlohmann::json& pair : pairs) {
        if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
            pair[1].is_number_integer()) {
            shown.push_back({pair[0].get<int64_t>(), pair[1].get<int64_t>()});
        }
    }
    return shown;
}

bool ReminderStore::SaveMark(int64_t minute, const std::vector<ShownReminder>& shown) {
    nlohmann::json pairs = nlohmann::json::array();
    for (const ShownReminder& s : shown) {
        pairs.push_back({s.id, s.minute});
    }
    DbConnection db = OpenDatabase();
    const bool ok = ExecuteSql(db.get(),
                               "insert or replace into parameter (name,parameter1,parameter2) "
                               "values (?,?,?)",
                               {std::string(kMarkName), MinuteText(minute),
                                shown.empty() ? std::string() : pairs.dump()});
    CloseDatabase(db);
    return ok;
}

}  // namespace tavelo
