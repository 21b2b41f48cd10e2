#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/Records.h"

namespace tavelo {

// Notes, ledger entries and reminders (table shzl). All texts are UTF-8.

// Every entry as rows ['type',amount,'remark','time']; "]" when there is none.
std::string EntriesGetAll();

// The entries dated from day first to day last (both "YYYY-MM-DD") as a JSON array of rows
// ["type",amount,"remark","time"] in table order, the rows the calendar marks those days with;
// "]" when there is none or a day is not of that form. Throws StorageError, saying why, when the
// entries cannot be read.
std::string EntriesGetDays(const std::string& first, const std::string& last);

// What the calendar marks on each day from first to last (both "YYYY-MM-DD") that has entries, as
// a JSON array of [day, notes, first note, ledger entries, ledger sum, reminders, first reminder]
// in day order: "first" and the order of the sum follow the table's order, and only entries whose
// time is such a day, a blank and a time of day up to "23:59:59" count, as in EntriesGetDays' rows.
// "[]" when no day has any or a day is not of that form. Throws StorageError, saying why, when the
// entries cannot be read.
std::string EntriesDayMarks(const std::string& first, const std::string& last);

// What the entries list and the edit dialog ask for with the conditions their pages send.
struct EntriesRequest {
    enum class Kind { Day, Month, Id };
    Kind kind = Kind::Day;
    // The day ("YYYY-MM-DD"), or the month's first day and the first day after it (December's
    // bound is month 13, which sorts above every December time and below the next year).
    std::string first;
    std::string last;
    int64_t id = 0;
};

// Recognises exactly the conditions the pages send: a day's
// " time>='D ' and time<='D 23:59:59' ORDER BY time DESC", a month's
// " time>='Y-M-01' and time<'Y-M+1-01' ORDER BY time DESC" and an entry's " id==N"; nothing for
// any other text, which is then never run.
std::optional<EntriesRequest> ParseEntriesCondition(const std::string& where);

// The entries a condition asks for as rows ['type',amount,'remark','time','id'], newest first
// for a day or month; the empty text when none matches or the condition is not one the pages
// send. A day's or month's rows carry each text cut to what the list can show, ending in "…"
// when it was cut; the row for one id carries its whole text, for the edit dialog.
std::string EntriesGetWhere(const std::string& where);
std::string EntriesGet(const EntriesRequest& request);

// The writes throw StorageError, saying why, when nothing was stored.
void EntriesAdd(const std::string& time, const std::string& type, const std::string& amount,
                const std::string& remark);

// Texts holding a NUL character are refused (ServiceError) before anything is written.

// The row for an entry as the dialogs send it, texts in the database's code page and the amount
// as its leading number; refuses (ServiceError) a text holding a NUL character.
EntryRecord MakeEntryRecord(int64_t id, const std::string& time, const std::string& type,
                            const std::string& amount, const std::string& remark);

// Updates entry id; when no entry has that id a new one is added.
void EntriesEdit(int64_t id, const std::string& time, const std::string& type,
                 const std::string& amount, const std::string& remark);

// Deletes the entry and how it repeats.
void EntriesDelete(int64_t id);

// The sum of every amount; 0 when there is none.
double EntriesSum();

// A month's ledger: income is the sum of its positive amounts, spending the sum of its negative
// ones (so at most 0) and the balance their sum.
struct MonthTotal {
    double income = 0.0;
    double spending = 0.0;
    double balance = 0.0;
};

// The ledger of month "YYYY-MM" over the entries its month list shows (time from "YYYY-MM-01" up
// to the first day of the next month), amounts without a finite value left out; nothing when the
// text names no month. Throws StorageError, saying why, when the entries cannot be read.
std::optional<MonthTotal> EntriesMonthTotal(std::string_view month);

// The same as the pages read it: a JSON array [income, spending, balance]; empty when the text
// names no month.
std::string EntriesMonthTotalText(std::string_view month);

// The actions of module "shzl" that the router does not handle itself.
std::string EntriesCommand(const std::string& action, const std::string& a1, const std::string& a2,
                           const std::string& a3, const std::string& a4);

}  // namespace tavelo
