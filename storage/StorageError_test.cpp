/*
 * Runs one failing statement for each way a write can fail, then checks the sentence Reason gives
 * and that Raise throws. Each case gets its own work folder and a full database before it arranges
 * its connection. That connection may be opened read-only, locked out by a second connection,
 * capped in size, or pointed at a file that was altered or overwritten.
 */
#include "storage/StorageError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "storage/Database.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

// Each case makes one write fail the way the user meets it and names the reason they are told.
TEST(StorageError, NamesWhyAWriteStoredNothing) {
    // Most cases share this valid insert, so only the arranged state makes it fail.
    const std::string insert = "insert into shzl(time,type,cont,remark) values('t','sb',0,'x')";
    struct Case {
        const char* name;
        std::function<DbConnection()> arrange;
        std::string statement;
        std::string reason;
    };
    // Declared outside the lambdas so that its exclusive lock outlives arrange; it is reset at the
    // end of each case.
    DbConnection holder;
    const std::vector<Case> cases = {
        {"read-only file",
         [] {
             sqlite3* raw = nullptr;
             // Opened read-only directly, bypassing OpenDatabase, so the insert fails as
             // read-only.
             sqlite3_open_v2("taveloDB.db", &raw, SQLITE_OPEN_READONLY, nullptr);
             return DbConnection(raw);
         },
         insert, "数据库文件是只读的"},
        {"locked by another connection",
         [&] {
             holder = OpenDatabase();
             ExecuteSql(holder.get(), "begin exclusive");
             DbConnection db = OpenDatabase();
             // A zero busy timeout makes the blocked insert fail at once instead of waiting for
             // the lock.
             sqlite3_busy_timeout(db.get(), 0);
             return db;
         },
         insert, "数据库被其他程序锁定"},
        {"disk full",
         [] {
             DbConnection db = OpenDatabase();
             // The file may not grow past the pages it has, as on a full disk.
             ExecuteSql(db.get(), "pragma max_page_count=1");
             return db;
         },
         "insert into shzl(time,type,cont,remark) values('t','sb',0,hex(zeroblob(100000)))",
         "磁盘已满"},
        {"ids used up",
         [] {
             DbConnection db = OpenDatabase();
             // Inserting the largest id sets the AUTOINCREMENT sequence to that value, so the next
             // insert has no id left and fails as full.
             ExecuteSql(db.get(), "insert into shzl(id,time,type,cont,remark) "
                                  "values(9223372036854775807,'t','sb',0,'last')");
             return db;
         },
         insert, "记录编号已用到最大值，无法再添加新的记录"},
        {"table dropped", [] {
             DbConnection db = OpenDatabase();
             // The insert then fails with a "no such table" message, which Reason maps to the
             // missing-table sentence.
             ExecuteSql(db.get(), "drop table shzl");
             return db;
         },
         insert, "数据库文件已损坏（缺少数据表）"},
        {"a trigger planted in the file",
         [] {
             DbConnection db = OpenDatabase();
             // The expected sentence quotes the trigger's name and says writing was refused.
             ExecuteSql(db.get(), "create trigger swallow after insert on shzl begin "
                                  "delete from shzl where id=new.id; end");
             return db;
         },
         insert, "数据库文件里有本程序不会建立的触发器或视图（swallow），为保护数据，已拒绝写入。"},
        {"a view planted in the file",
         [] {
             DbConnection db = OpenDatabase();
             ExecuteSql(db.get(), "drop table shzl");
             ExecuteSql(db.get(), "create table hidden(id,time,type,cont,remark)");
             // The name reported is the INSTEAD OF trigger's, not the view's.
             ExecuteSql(db.get(), "create view shzl as select * from hidden");
             ExecuteSql(db.get(), "create trigger route instead of insert on shzl begin "
                                  "insert into hidden values(1,new.time,new.type,0,''); end");
             return db;
         },
         insert, "数据库文件里有本程序不会建立的触发器或视图（route），为保护数据，已拒绝写入。"},
        {"a statement the engine cannot read",
         [] { return OpenDatabase(); },
         "insert into shzl(time,type,cont,remark) values('t','sb',0,'it''s \x01 \"x')) 'tail'",
         "数据库出错（SQL logic error）"},
        {"not a database",
         [] {
             // 4096 bytes of text replace the file, so the engine does not recognise it as a
             // database.
             std::ofstream("taveloDB.db", std::ios::trunc) << std::string(4096, 'g');
             return OpenDatabase();
         },
         insert, "数据库文件已损坏"},
    };
    for (const Case& c : cases) {
        test::ScopedWorkDir dir;
        test::CreateFullDatabase();
        DbConnection db = c.arrange();
        // Reason is only meaningful after a statement has failed, so a statement that succeeds
        // stops the test.
        ASSERT_FALSE(ExecuteSql(db.get(), c.statement)) << c.name;
        EXPECT_EQ(StorageError::Reason(db.get()), c.reason) << c.name;
        EXPECT_THROW(StorageError::Raise(db.get()), StorageError) << c.name;
        // Releases the lock from the locked case before that case's folder is removed.
        holder.reset();
    }
}

}  // namespace
}  // namespace tavelo
