#include "storage/DeepCheck.h"

#include <sqlite3.h>

#include <string>

#include "storage/DailyBackup.h"
#include "storage/Database.h"
#include "storage/DatabaseCheck.h"

namespace tavelo {

DeepCheck::Verdict DeepCheck::Examine() {
    sqlite3* raw = nullptr;
    // Immutable: the file is read without locks, so a write of the program is never held up.
    const std::string uri = std::string("file:") + kDatabaseFile + "?immutable=1";
    sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    DbConnection db(raw);
    if (!db || !Attach(db.get())) {
        return Verdict::kUnknown;
    }
    const std::optional<std::string> verdict = QuickCheck(db.get());
    const int code = sqlite3_errcode(db.get());
    Detach();
    if (verdict) {
        return *verdict == "ok" ? Verdict::kSound : Verdict::kSuspect;
    }
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? Verdict::kSuspect : Verdict::kUnknown;
}

DeepCheck::Verdict DeepCheck::Run(std::time_t now) {
    const Verdict verdict = Examine();
    // A stand-in for a database whose restore failed is not kept until the user has been told.
    if (verdict == Verdict::kSound && !m_stopped && !DatabaseCheck::BackupsHeld()) {
        DailyBackup::Take(now, &m_stopped);
    }
    return verdict;
}

void DeepCheck::Stop() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stopped = true;
    if (m_db != nullptr) {
        sqlite3_interrupt(m_db);
    }
}

bool DeepCheck::Attach(sqlite3* db) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopped) {
        return false;
    }
    m_db = db;
    return true;
}

void DeepCheck::Detach() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_db = nullptr;
}

}  // namespace tavelo
