#include "services/Shzl.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "services/Payload.h"
#include "storage/Database.h"
#include "storage/DbRecord.h"
#include "storage/DbTable.h"
#include "storage/Records.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

constexpr const char* kTable = "shzl";

// The rows of an answer; the rows for a where fragment carry the id as a fifth item.
std::string BuildRows(const std::vector<CShzlRecord>& records, bool withId) {
    CListBuilder list;
    list.Reserve(records.size() * 64);
    for (const CShzlRecord& r : records) {
        std::string& row = list.Element();
        row += '[';
        AppendStoredTextItem(row, r.m_strType);
        row += ',';
        row += NumberItem(r.m_dCont, 8);
        row += ',';
        AppendStoredTextItem(row, r.m_strRemark);
        row += ',';
        AppendStoredTextItem(row, r.m_strTime);
        if (withId) {
            row += ",'";
            row += std::to_string(r.m_nID);
            row += '\'';
        }
        row += ']';
        list.EndElement();
    }
    return list.Finish();
}

bool IsDayText(std::string_view day) {
    if (day.size() != 10) {
        return false;
    }
    for (size_t i = 0; i < day.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? day[i] != '-' : (day[i] < '0' || day[i] > '9')) {
            return false;
        }
    }
    return true;
}

// The entries of the days from first to last: every time the calendar can mark on them sorts
// within these bounds, so the index on time reads only the days asked for.
std::string DaysCondition(const std::string& first, const std::string& last) {
    return " time>='" + first + " ' and time<='" + last + " 23:59:59'";
}

// An amount as the page reads it from the literal answer's "%.8f" text; not finite stays so.
double AnswerAmount(double stored) { return std::strtod(NumberItem(stored, 8).c_str(), nullptr); }

std::string Utf8(const std::string& stored) { return IsAscii(stored) ? stored : FromCodePage(stored); }

CShzlRecord MakeRecord(int32_t id, const std::string& time, const std::string& type,
                       const std::string& amount, const std::string& remark) {
    CShzlRecord record;
    record.m_nID = id;
    record.m_strTime = ToCodePage(time);
    record.m_strType = ToCodePage(type);
    record.m_dCont = LeadingReal(amount);
    record.m_strRemark = ToCodePage(remark);
    return record;
}

}  // namespace

std::string ShzlGetAll() {
    DbConnection db = OpenDatabase();
    const auto records = CDbTable<CShzlRecord>(db.get(), kTable).SelectAll();
    CloseDatabase(db);
    return BuildRows(records, false);
}

std::string ShzlGetDays(const std::string& first, const std::string& last) {
    if (!IsDayText(first) || !IsDayText(last)) {
        return "]";
    }
    DbConnection db = OpenDatabase();
    // The calendar says when its marks cannot be read, so a failed read is not an empty month.
    auto records =
        CDbTable<CShzlRecord>(db.get(), kTable).SelectOrRaise(DaysCondition(first, last));
    CloseDatabase(db);
    if (records.empty()) {
        return "]";
    }
    // Rows come in the table's own order, as in the answer with all entries.
    std::stable_sort(records.begin(), records.end(),
                     [](const CShzlRecord& a, const CShzlRecord& b) { return a.m_nID < b.m_nID; });
    nlohmann::json rows = nlohmann::json::array();
    for (const CShzlRecord& r : records) {
        // The amount goes through its text form so that the page reads the very number the
        // literal answer gives it; amounts without a finite value become null.
        rows.push_back({Utf8(r.m_strType), AnswerAmount(r.m_dCont), Utf8(r.m_strRemark),
                        Utf8(r.m_strTime)});
    }
    return rows.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ShzlDayMarks(const std::string& first, const std::string& last) {
    if (!IsDayText(first) || !IsDayText(last)) {
        return "[]";
    }
    // An entry the calendar can place on a day: its kind ('s', 'j' or 't') and, for the ledger,
    // its amount as the rows answer carries it (its text form; nothing for a non-finite one).
    struct Entry {
        int64_t id;
        std::array<char, 10> day;
        char kind;
        double amount;
    };
    std::vector<Entry> entries;
    DbConnection db = OpenDatabase();
    // Every column asked for is in the index on time, so the rows themselves are not read.
    const bool read = ReadRows(
        db.get(), "select id,time,type,cont from shzl where" + DaysCondition(first, last),
        [&](const CRowView& row) {
            const std::string_view time = row.Text(1);
            const std::string_view type = row.Text(2);
            if (time.size() < 11 || time[10] != ' ' || !IsDayText(time.substr(0, 10)) ||
                time.substr(11) > "23:59:59" || (type != "sb" && type != "jz" && type != "tx")) {
                return;
            }
            Entry e{row.Integer(0), {}, type[0], 0.0};
            std::copy_n(time.begin(), e.day.size(), e.day.begin());
            if (e.kind == 'j') {
                const double amount = AnswerAmount(LeadingReal(row.Text(3)));
                e.amount = std::isfinite(amount) ? amount : 0.0;
            }
            entries.push_back(e);
        });
    if (!read) {
        StorageError::Raise(db.get());
    }
    // Firsts and the order of each sum follow the table's order.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.id < b.id; });
    struct Day {
        int notes = 0;
        int64_t firstNote = 0;
        int ledger = 0;
        double sum = 0.0;
        int reminders = 0;
        int64_t firstReminder = 0;
    };
    std::map<std::array<char, 10>, Day> days;
    std::map<int64_t, std::string> texts;
    for (const Entry& e : entries) {
        Day& day = days[e.day];
        if (e.kind == 's' && day.notes++ == 0) {
            day.firstNote = e.id;
            texts[e.id];
        } else if (e.kind == 'j') {
            ++day.ledger;
            day.sum += e.amount;
        } else if (e.kind == 't' && day.reminders++ == 0) {
            day.firstReminder = e.id;
            texts[e.id];
        }
    }
    // Only the first note and reminder of each day are shown, so only their texts are read.
    if (!texts.empty()) {
        std::string ids;
        for (const auto& [id, text] : texts) {
            ids += (ids.empty() ? "" : ",") + std::to_string(id);
        }
        const bool textsRead =
            ReadRows(db.get(), "select id,remark from shzl where id in (" + ids + ")",
                     [&](const CRowView& row) {
                         texts[row.Integer(0)] = Utf8(std::string(row.Text(1)));
                     });
        if (!textsRead) {
            StorageError::Raise(db.get());
        }
    }
    CloseDatabase(db);
    const auto text = [&](int count, int64_t id) { return count > 0 ? texts[id] : std::string(); };
    nlohmann::json marks = nlohmann::json::array();
    for (const auto& [date, day] : days) {
        marks.push_back({std::string(date.begin(), date.end()), day.notes,
                         text(day.notes, day.firstNote), day.ledger, day.sum, day.reminders,
                         text(day.reminders, day.firstReminder)});
    }
    return marks.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ShzlGetWhere(const std::string& where) {
    DbConnection db = OpenDatabase();
    const auto records = CDbTable<CShzlRecord>(db.get(), kTable).Select(ToCodePage(where));
    CloseDatabase(db);
    if (records.empty()) {
        return {};
    }
    return BuildRows(records, true);
}

void ShzlAdd(const std::string& time, const std::string& type, const std::string& amount,
             const std::string& remark) {
    DbConnection db = OpenDatabase();
    if (!CDbTable<CShzlRecord>(db.get(), kTable).Insert(MakeRecord(0, time, type, amount, remark))) {
        StorageError::Raise(db.get());
    }
}

void ShzlEdit(int32_t id, const std::string& time, const std::string& type,
              const std::string& amount, const std::string& remark) {
    DbConnection db = OpenDatabase();
    if (!CDbTable<CShzlRecord>(db.get(), kTable).Save(MakeRecord(id, time, type, amount, remark))) {
        StorageError::Raise(db.get());
    }
}

void ShzlDelete(int32_t id) {
    DbConnection db = OpenDatabase();
    if (!CDbTable<CShzlRecord>(db.get(), kTable).DeleteWhere("id", id)) {
        StorageError::Raise(db.get());
    }
}

double ShzlSum(const std::string& sql) {
    DbConnection db = OpenDatabase();
    const double value = CDbTable<CShzlRecord>(db.get(), kTable).QueryNumber(ToCodePage(sql));
    CloseDatabase(db);
    return value;
}

std::string ShzlCommand(const std::string& action, const std::string& a1, const std::string& a2,
                        const std::string& a3, const std::string& a4) {
    if (action == "getData") {
        return ShzlGetAll();
    }
    if (action == "getDataByData") {
        return ShzlGetWhere(a1);
    }
    if (action == "addData") {
        ShzlAdd(a1, a2, a3, a4);
    }
    return {};
}

}  // namespace tavelo
