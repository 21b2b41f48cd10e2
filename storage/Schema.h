#pragma once

struct sqlite3;

namespace tavelo {

inline constexpr const char* kCreateParameter =
    "CREATE TABLE [parameter] ([name] NVARCHAR(20) NOT NULL,[parameter1] NVARCHAR(20),"
    "[parameter2] NVARCHAR(20),PRIMARY KEY ([name] ASC))";

inline constexpr const char* kCreateEntries =
    "CREATE TABLE [shzl] ([id] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,[time] DATETIME NOT "
    "NULL, [type] NVARCHAR(10) NOT NULL, [cont] INT64(20), [remark] NVARCHAR(500))";

inline constexpr const char* kCreateQuickLaunchItem =
    "CREATE TABLE IF NOT EXISTS [rjbqhItem] ([itemID] INTEGER PRIMARY KEY AUTOINCREMENT,"
    "[itemName] TEXT)";

inline constexpr const char* kCreateQuickLaunchNode =
    "CREATE TABLE IF NOT EXISTS [rjbqhNode] ([nodeID] INTEGER PRIMARY KEY AUTOINCREMENT,"
    "[itemID] INTEGER,[nodeName] TEXT,[nodePath] TEXT)";

// How an entry repeats (its canonical RRULE text, '' when it does not), how many minutes before
// each occurrence its reminder is announced, and the occurrence dates ("YYYY-MM-DD", joined by
// ",") the person removed; the row's id is the entry's. Older versions ignore it, so an entry
// they read is its first occurrence.
inline constexpr const char* kCreateEntryRepeats =
    "CREATE TABLE [shzlRepeat] ([id] INTEGER NOT NULL PRIMARY KEY,[rule] TEXT NOT NULL DEFAULT "
    "'',[advance] INTEGER NOT NULL DEFAULT 0,[exceptions] TEXT NOT NULL DEFAULT '')";

// The iCalendar UID an entry came in with from another program's file, so that importing the
// file again updates that entry instead of adding it twice; entries without a row here are known
// by a UID made from their id. Older versions ignore it.
inline constexpr const char* kCreateEntryUids =
    "CREATE TABLE [shzlUid] ([id] INTEGER NOT NULL PRIMARY KEY,[uid] TEXT NOT NULL UNIQUE)";

// Serves the calendar's and the entries list's queries by day and month; it holds the kind and
// the amount too, so a month's marks are read from the index alone. Other versions of the
// program read and write a file that has it as before.
inline constexpr const char* kCreateEntriesTimeIndex =
    "CREATE INDEX IF NOT EXISTS [shzl_time_kind] ON [shzl] ([time],[type],[cont])";
// The narrower index an earlier version made, which the one above makes redundant.
inline constexpr const char* kDropOldEntriesTimeIndex = "DROP INDEX IF EXISTS [shzl_time]";

// Creates the index on the entries' time when it is missing. Failures are quiet: queries then
// read the whole table, as without it.
void EnsureEntriesTimeIndex(sqlite3* db);

// Gives the file every table and the index of this version that it lacks, in one transaction
// begun IMMEDIATE, so that two programs starting on an empty folder at once never both create a
// table: the second finds the first one's tables. Tables are made with their exact statements
// above (no IF NOT EXISTS), as other versions compare the stored texts. True when the file then
// has its tables.
bool CreateMissingTables(sqlite3* db);

// Creates the table of repeat rules when the file lacks it (a file an older version made); false
// when it is missing and could not be made.
bool EnsureEntryRepeatTable(sqlite3* db);

// Creates the table of imported UIDs when the file lacks it; false when it is missing and could
// not be made.
bool EnsureEntryUidTable(sqlite3* db);

// What a calendar server and this file last agreed on, item by item (made on the first sync).
inline constexpr const char* kCreateSyncAgreements =
    "CREATE TABLE [shzlSync] ([uid] TEXT NOT NULL PRIMARY KEY,[href] TEXT NOT NULL,[etag] TEXT NOT NULL,"
    "[hash] TEXT NOT NULL)";
bool EnsureSyncAgreementTable(sqlite3* db);

// Creates the two quick-launch tables when they are missing (files written by older versions of
// the program lack them). Failures are quiet: the tables then read as empty.
void EnsureQuickLaunchTables(sqlite3* db);

}  // namespace tavelo
