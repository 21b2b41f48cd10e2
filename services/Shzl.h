#pragma once

#include <cstdint>
#include <string>

namespace tavelo {

// Notes, ledger entries and reminders (table shzl). All texts are UTF-8.

// Every entry as rows ['type',amount,'remark','time']; "]" when there is none.
std::string ShzlGetAll();

// The entries dated from day first to day last (both "YYYY-MM-DD") as a JSON array of rows
// ["type",amount,"remark","time"] in table order, the rows the calendar marks those days with;
// "]" when there is none or a day is not of that form. Throws StorageError, saying why, when the
// entries cannot be read.
std::string ShzlGetDays(const std::string& first, const std::string& last);

// What the calendar marks on each day from first to last (both "YYYY-MM-DD") that has entries, as
// a JSON array of [day, notes, first note, ledger entries, ledger sum, reminders, first reminder]
// in day order: "first" and the order of the sum follow the table's order, and only entries whose
// time is such a day, a blank and a time of day up to "23:59:59" count, as in ShzlGetDays' rows.
// "[]" when no day has any or a day is not of that form. Throws StorageError, saying why, when the
// entries cannot be read.
std::string ShzlDayMarks(const std::string& first, const std::string& last);

// The entries matching a where fragment as rows ['type',amount,'remark','time','id'];
// the empty text when none matches or the fragment is not valid.
std::string ShzlGetWhere(const std::string& where);

// The writes throw StorageError, saying why, when nothing was stored.
void ShzlAdd(const std::string& time, const std::string& type, const std::string& amount,
             const std::string& remark);

// Updates entry id; when no entry has that id a new one is added.
void ShzlEdit(int32_t id, const std::string& time, const std::string& type,
              const std::string& amount, const std::string& remark);

void ShzlDelete(int32_t id);

// Runs a query and reads its last cell as a number; 0 when there is none.
double ShzlSum(const std::string& sql);

// The actions of module "shzl" that the dispatch does not handle itself.
std::string ShzlCommand(const std::string& action, const std::string& a1, const std::string& a2,
                        const std::string& a3, const std::string& a4);

}  // namespace tavelo
