#include "storage/WriteTransaction.h"

#include "storage/Database.h"
#include "storage/StorageError.h"

namespace tavelo {

WriteTransaction::WriteTransaction(sqlite3* db) : m_pDb(db) {
    if (!ExecuteSql(m_pDb, "BEGIN IMMEDIATE")) {
        StorageError::Raise(m_pDb);
    }
    m_bOpen = true;
}

WriteTransaction::~WriteTransaction() {
    if (m_bOpen) {
        ExecuteSql(m_pDb, "ROLLBACK");
    }
}

void WriteTransaction::Commit() {
    if (!ExecuteSql(m_pDb, "COMMIT")) {
        // The reason is read as the error is raised, before the destructor's rollback.
        StorageError::Raise(m_pDb);
    }
    m_bOpen = false;
}

}  // namespace tavelo
