#include "app/reminders/ReminderStore.h"

#include "storage/Database.h"
#include "storage/DbTable.h"
#include "storage/Records.h"
#include "storage/TextCodec.h"

namespace tavelo {

std::vector<ReminderEntry> CReminderStore::LoadReminders(std::optional<int64_t> after) {
    // Times compare as text in their fixed form, and the time index keeps the read to the rows
    // still to come however many years of reminders are stored.
    DbConnection db = OpenDatabase();
    const CDbTable<CShzlRecord> table(db.get(), "shzl");
    const auto records = after ? table.Select(" time>? and type='tx'", {MinuteText(*after)})
                               : table.Select(" type='tx'");
    CloseDatabase(db);
    std::vector<ReminderEntry> entries;
    entries.reserve(records.size());
    for (const CShzlRecord& r : records) {
        entries.push_back({r.m_nID, FromCodePage(r.m_strTime), FromCodePage(r.m_strRemark)});
    }
    return entries;
}

std::optional<int64_t> CReminderStore::LoadMark() {
    DbConnection db = OpenDatabase();
    const auto records = CDbTable<CParameterRecord>(db.get(), "parameter")
                             .Select(" name=?", {std::string(kMarkName)});
    CloseDatabase(db);
    if (records.empty()) {
        return std::nullopt;
    }
    return MinuteOf(records.front().m_strParameter1);
}

bool CReminderStore::SaveMark(int64_t minute) {
    DbConnection db = OpenDatabase();
    const bool ok = ExecuteSql(db.get(),
                               "insert or replace into parameter (name,parameter1,parameter2) "
                               "values (?,?,'')",
                               {std::string(kMarkName), MinuteText(minute)});
    CloseDatabase(db);
    return ok;
}

}  // namespace tavelo
