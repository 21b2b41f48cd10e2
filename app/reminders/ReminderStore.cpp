#include "app/reminders/ReminderStore.h"

#include <nlohmann/json.hpp>

#include "services/EntryOccurrences.h"
#include "storage/Database.h"
#include "storage/DbTable.h"
#include "storage/Records.h"

namespace tavelo {

std::vector<ReminderEntry> ReminderStore::DueBetween(int64_t after, int64_t until) const {
    std::vector<ReminderEntry> due;
    for (DueReminder& r : RemindersDue(after, until)) {
        due.push_back({r.id, std::move(r.occurrence), std::move(r.text), r.due});
    }
    return due;
}

std::optional<int64_t> ReminderStore::NextDueAfter(int64_t after) const {
    return NextReminderDue(after);
}

namespace {

std::optional<ParameterRecord> Row(const char* name) {
    DbConnection db = OpenDatabase();
    const auto records =
        DbTable<ParameterRecord>(db.get(), "parameter").Select(" name=?", {std::string(name)});
    CloseDatabase(db);
    if (records.empty()) {
        return std::nullopt;
    }
    return records.front();
}

// The list a row keeps in one of its values as JSON; an empty one when the row is missing or holds
// anything else, as an earlier version or another hand may have left.
nlohmann::json StoredList(const char* name, std::string ParameterRecord::*value) {
    const std::optional<ParameterRecord> row = Row(name);
    nlohmann::json list =
        row ? nlohmann::json::parse((*row).*value, nullptr, false) : nlohmann::json();
    return list.is_array() ? list : nlohmann::json::array();
}

}  // namespace

std::optional<int64_t> ReminderStore::LoadMark() {
    const std::optional<ParameterRecord> row = Row(kMarkName);
    return row ? MinuteOf(row->m_strParameter1) : std::nullopt;
}

std::vector<ShownReminder> ReminderStore::LoadShown() {
    // Written as [[id,minute],...]; only the pairs that are whole are read.
    std::vector<ShownReminder> shown;
    for (const nlohmann::json& pair : StoredList(kMarkName, &ParameterRecord::m_strParameter2)) {
        if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
            pair[1].is_number_integer()) {
            shown.push_back({pair[0].get<int64_t>(), pair[1].get<int64_t>()});
        }
    }
    return shown;
}

std::vector<SnoozedReminder> ReminderStore::LoadSnoozed() {
    // Written as [[id,"YYYY-MM-DD HH:MM",due,at],...]; only the items that are whole are read.
    std::vector<SnoozedReminder> snoozed;
    for (const nlohmann::json& item : StoredList(kSnoozedName, &ParameterRecord::m_strParameter1)) {
        if (item.is_array() && item.size() == 4 && item[0].is_number_integer() &&
            item[1].is_string() && MinuteOf(item[1].get<std::string>()) &&
            item[2].is_number_integer() && item[3].is_number_integer()) {
            snoozed.push_back({item[0].get<int64_t>(), item[1].get<std::string>(),
                               item[2].get<int64_t>(), item[3].get<int64_t>()});
        }
    }
    return snoozed;
}

bool ReminderStore::SaveMark(int64_t minute, const std::vector<ShownReminder>& shown,
                             const std::vector<SnoozedReminder>& snoozed) {
    nlohmann::json pairs = nlohmann::json::array();
    for (const ShownReminder& s : shown) {
        pairs.push_back({s.id, s.minute});
    }
    nlohmann::json items = nlohmann::json::array();
    for (const SnoozedReminder& s : snoozed) {
        items.push_back({s.id, s.time, s.due, s.at});
    }
    static constexpr const char* kStore =
        "insert or replace into parameter (name,parameter1,parameter2) values (?,?,?)";
    // One transaction, so a reminder that came back is never both announced and still put off.
    DbConnection db = OpenDatabase();
    bool ok = ExecuteSql(db.get(), "begin immediate") &&
              ExecuteSql(db.get(), kStore,
                         {std::string(kMarkName), MinuteText(minute),
                          shown.empty() ? std::string() : pairs.dump()}) &&
              (snoozed.empty()
                   ? ExecuteSql(db.get(), "delete from parameter where name=?",
                                {std::string(kSnoozedName)})
                   : ExecuteSql(db.get(), kStore,
                                {std::string(kSnoozedName), items.dump(), std::string()}));
    ok = ExecuteSql(db.get(), ok ? "commit" : "rollback") && ok;
    CloseDatabase(db);
    return ok;
}

}  // namespace tavelo
