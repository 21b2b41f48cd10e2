#pragma once

struct sqlite3;

namespace tavelo {

// The writes of one request, stored together or not at all: begun IMMEDIATE so no other writer
// slips in between its reads and its writes, rolled back unless committed.
class WriteTransaction {
public:
    // Throws StorageError, saying why, when the file cannot be written now.
    explicit WriteTransaction(sqlite3* db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Throws StorageError, saying why, when the writes could not be kept.
    void Commit();

private:
    sqlite3* m_pDb;
    bool m_bOpen = false;
};

}  // namespace tavelo
