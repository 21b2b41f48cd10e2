/*
 * Serves the quick-launch board's categories and targets from the tables rjbqhItem and rjbqhNode,
 * opening the database afresh in each call through OpenQuickLaunch. Listing functions read rows,
 * convert their texts from the database code page to UTF-8 and build the page's bracketed list
 * text. Rename, move and delete parse the page's id text and look the row up through Existing
 * before writing, so a bad id, a missing row or a bad name throws ServiceError before any
 * statement changes the file. A refused statement becomes a StorageError through Run or
 * StorageError::Raise.
 */
#include "services/QuickLaunch.h"

#include <algorithm>

#include "services/AnswerLiteral.h"
#include "services/PictureShow.h"
#include "storage/Database.h"
#include "storage/DbTable.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

// Quick-launch lists answer "[]", not the bare "]", when empty.
std::string FinishQuickLaunchList(ListBuilder& list) {
    // NodeList and QuickLaunchListItems both end here, so every quick-launch list gives the same
    // empty answer. The tests expect it for a board with no categories and for a category with no
    // targets.
    return list.Empty() ? "[]" : list.Finish();
}

// Builds one row ['id','name','path'] per node, in the order given, with the id quoted as text.
// Name and path go through TextItem in the StoredDoubled mode, and the tests show a stored pair of
// backslashes coming out as the same pair in the list.
std::string NodeList(const std::vector<QuickLaunchNodeRecord>& nodes) {
    ListBuilder list;
    for (const QuickLaunchNodeRecord& n : nodes) {
        list.Append("['" + std::to_string(n.m_nNodeID) + "'," +
                    TextItem(FromCodePage(n.m_strNodeName), Backslashes::StoredDoubled) + "," +
                    TextItem(FromCodePage(n.m_strNodePath), Backslashes::StoredDoubled) + "]");
    }
    return FinishQuickLaunchList(list);
}

// Every operation opens the file this way, so a file from an older version gains the tables.
DbConnection OpenQuickLaunch() {
    DbConnection db = OpenDatabase();
    EnsureQuickLaunchTables(db.get());
    return db;
}

// Turns the page's id text into a number or throws ServiceError with the caller's sentence. The
// tests show that ParseId refuses a leading space, trailing letters, an empty string, a decimal
// and a value one past INT64_MAX, so only plain decimal digits within 64 bits pass.
int64_t RequireQuickLaunchId(const std::string& text, const char* refusal) {
    const std::optional<int64_t> id = ParseId(text);
    if (!id) {
        throw ServiceError(refusal);
    }
    return *id;
}

// A new name for a category or target, in the database's code page; refused with a sentence that
// says what to change.
std::string CheckedName(const std::string& name) {
    // The checks run in this order: NUL, then blank after UTF-8 repair, then length. Each one
    // throws before the database is opened, which is why callers run CheckedName before
    // OpenQuickLaunch.
    if (name.find('\0') != std::string::npos) {
        throw ServiceError("名称中有无法保存的空字符（\\0），请删去后再保存。");
    }
    const std::string valid = MakeValidUtf8(name);
    // Blank means only spaces, tabs, carriage returns and line feeds. An empty string counts as
    // blank too, since find_first_not_of on it gives npos.
    if (valid.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw ServiceError("名称不能为空。");
    }
    // Counts characters, not bytes: each byte that is not a UTF-8 continuation byte (10xxxxxx)
    // starts a character. "字" is three bytes and counts once, so 65 of them make 195 bytes but 65
    // characters and are refused, while 64 ASCII letters pass.
    const size_t chars = static_cast<size_t>(std::count_if(valid.begin(), valid.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
    if (chars > kQuickLaunchMaxNameChars) {
        throw ServiceError("名称太长，最多 " + std::to_string(kQuickLaunchMaxNameChars) +
                           " 个字。");
    }
    // The checks run on the UTF-8 text, and the value returned is converted to the database code
    // page, ready to bind.
    return ToCodePage(valid);
}

constexpr const char* kNoItem = "找不到这个分类，它可能已被删除。";
constexpr const char* kNoNode = "找不到这个标签，它可能已被删除。";

// The row of the table whose key column has the id the page sent, refused when there is none.
template <typename Record>
Record Existing(sqlite3* db, const char* table, const char* key, const std::string& idText,
                const char* refusal) {
    // The id is parsed before any query, so a text that is not an id and an id that names no row
    // give the same refusal sentence.
    const int64_t id = RequireQuickLaunchId(idText, refusal);
    // The key column name is joined into the where text and only the id is bound. The table and
    // key come from the two fixed callers below, not from the page.
    const auto rows = DbTable<Record>(db, table).SelectOrRaise(std::string(key) + "=?", {id});
    if (rows.empty()) {
        throw ServiceError(refusal);
    }
    return rows.front();
}

// These two fix the table, key column and refusal sentence for categories and for targets. Every
// rename, move and delete looks its rows up through them.
QuickLaunchItemRecord ExistingItem(sqlite3* db, const std::string& itemId) {
    return Existing<QuickLaunchItemRecord>(db, "rjbqhItem", "itemID", itemId, kNoItem);
}

QuickLaunchNodeRecord ExistingNode(sqlite3* db, const std::string& nodeId) {
    return Existing<QuickLaunchNodeRecord>(db, "rjbqhNode", "nodeID", nodeId, kNoNode);
}

// Wraps ExecuteSql so that a refused statement throws StorageError built from the connection's
// error. It runs every write here, and the begin and commit of QuickLaunchDeleteItem.
void Run(sqlite3* db, const std::string& sql, const SqlValues& values) {
    if (!ExecuteSql(db, sql, values)) {
        StorageError::Raise(db);
    }
}

}  // namespace

// Reads all rows and closes the database before building the answer. Item names use TextItem's
// default mode, which the tests show escaping quotes and the | separator: Bob's |x| comes out as
// Bob\'s \|x\|.
std::string QuickLaunchListItems() {
    DbConnection db = OpenQuickLaunch();
    const auto items = DbTable<QuickLaunchItemRecord>(db.get(), "rjbqhItem").SelectAll();
    CloseDatabase(db);
    ListBuilder list;
    for (const QuickLaunchItemRecord& item : items) {
        list.Append("['" + std::to_string(item.m_nItemID) + "'," +
                    TextItem(FromCodePage(item.m_strItemName)) + "]");
    }
    return FinishQuickLaunchList(list);
}

// Sets firstItemId to 0 when there are no rows, so the page knows there is no category. Otherwise
// it takes the first row SelectAll returns, the earliest inserted in the tests, and lists that
// category's nodes, which opens the database a second time.
std::string QuickLaunchListFirstItemNodes(int64_t& firstItemId) {
    DbConnection db = OpenQuickLaunch();
    const auto items = DbTable<QuickLaunchItemRecord>(db.get(), "rjbqhItem").SelectAll();
    CloseDatabase(db);
    if (items.empty()) {
        firstItemId = 0;
        return "[]";
    }
    firstItemId = items.front().m_nItemID;
    return QuickLaunchListNodes(firstItemId);
}

std::string QuickLaunchListNodes(int64_t itemId) {
    DbConnection db = OpenQuickLaunch();
    // An id that names no category simply lists as "[]".
    const auto nodes =
        DbTable<QuickLaunchNodeRecord>(db.get(), "rjbqhNode").Select("itemID=?", {itemId});
    CloseDatabase(db);
    return NodeList(nodes);
}

void QuickLaunchAddItem(const std::string& name) {
    DbConnection db = OpenQuickLaunch();
    QuickLaunchItemRecord item;
    item.m_strItemName = ToCodePage(name);
    // A refused insert turns the connection's error into a StorageError; the tests force this with
    // a trigger that aborts inserts.
    if (!DbTable<QuickLaunchItemRecord>(db.get(), "rjbqhItem").Insert(item)) {
        StorageError::Raise(db.get());
    }
}

std::optional<int64_t> QuickLaunchAddNode(const std::string& itemId, const std::string& name,
                                          const std::string& path) {
    // The item id is checked only as a number, and no lookup runs. The tests add nodes to category
    // 4, which does not exist, and the row is stored.
    const std::optional<int64_t> item = ParseId(itemId);
    if (!item) {
        throw ServiceError("分类的编号不正确，未添加。");
    }
    DbConnection db = OpenQuickLaunch();
    QuickLaunchNodeRecord node;
    node.m_nItemID = *item;
    node.m_strNodeName = ToCodePage(name);
    node.m_strNodePath = ToCodePage(path);
    // The id is the one this very insert was given, never the largest id of the table, so a
    // failed insert cannot make the caller overwrite another node's icon.
    if (!DbTable<QuickLaunchNodeRecord>(db.get(), "rjbqhNode").Insert(node)) {
        StorageError::Raise(db.get());
    }
    // Reads the rowid of this connection's latest insert. With node 50 already present, the next
    // node gets 51, as the tests show.
    return LastInsertId(db.get());
}

QuickLaunchNodeRecord QuickLaunchGetNode(const std::string& nodeId) {
    // A text that is not an id gives a default record without opening the database; the tests show
    // its m_nNodeID is 0.
    const std::optional<int64_t> id = ParseId(nodeId);
    if (!id) {
        return {};
    }
    DbConnection db = OpenQuickLaunch();
    QuickLaunchNodeRecord node =
        DbTable<QuickLaunchNodeRecord>(db.get(), "rjbqhNode").SelectOne("nodeID", *id);
    CloseDatabase(db);
    // Only the returned copy is converted to UTF-8, and doubled backslashes in the stored texts
    // stay doubled.
    node.m_strNodeName = FromCodePage(node.m_strNodeName);
    node.m_strNodePath = FromCodePage(node.m_strNodePath);
    return node;
}

}  // namespace tavelo

namespace tavelo {

void QuickLaunchRenameItem(const std::string& itemId, const std::string& name) {
    // The name is checked before the database is opened and the row is looked up before the
    // update, so neither a bad name nor a missing category runs it.
    const std::string stored = CheckedName(name);
    DbConnection db = OpenQuickLaunch();
    const QuickLaunchItemRecord item = ExistingItem(db.get(), itemId);
    Run(db.get(), "update rjbqhItem set itemName=? where itemID=?", {stored, item.m_nItemID});
}

void QuickLaunchRenameNode(const std::string& nodeId, const std::string& name) {
    std::string stored = CheckedName(name);
    DbConnection db = OpenQuickLaunch();
    const QuickLaunchNodeRecord node = ExistingNode(db.get(), nodeId);
    // Names are kept with their backslashes doubled; a backslash is one byte in both encodings.
    std::string doubled;
    // A typed "a\b" is written as "a\\b", which matches how the test's stored node names look.
    for (char c : stored) {
        doubled.push_back(c);
        if (c == '\\') {
            doubled.push_back('\\');
        }
    }
    Run(db.get(), "update rjbqhNode set nodeName=? where nodeID=?", {doubled, node.m_nNodeID});
}

void QuickLaunchMoveNode(const std::string& nodeId, const std::string& itemId) {
    DbConnection db = OpenQuickLaunch();
    // Both rows are looked up before the update, node first. A missing node, or a missing or
    // non-id category, throws ServiceError and leaves the node where it was.
    const QuickLaunchNodeRecord node = ExistingNode(db.get(), nodeId);
    const QuickLaunchItemRecord item = ExistingItem(db.get(), itemId);
    Run(db.get(), "update rjbqhNode set itemID=? where nodeID=?", {item.m_nItemID, node.m_nNodeID});
}

int64_t QuickLaunchCountNodes(const std::string& itemId) {
    // A text that is not an id counts as 0 without opening the database, the same answer as a
    // category with no targets.
    const std::optional<int64_t> id = ParseId(itemId);
    if (!id) {
        return 0;
    }
    DbConnection db = OpenQuickLaunch();
    return static_cast<int64_t>(DbTable<QuickLaunchNodeRecord>(db.get(), "rjbqhNode")
                                    .SelectOrRaise("itemID=?", {*id})
                                    .size());
}

std::vector<int64_t> QuickLaunchDeleteItem(const std::string& itemId) {
    DbConnection db = OpenQuickLaunch();
    const QuickLaunchItemRecord item = ExistingItem(db.get(), itemId);
    // begin immediate takes the write lock before the node ids are read, so the ids returned are
    // the ones the deletes remove.
    Run(db.get(), "begin immediate", {});
    std::vector<int64_t> gone;
    try {
        // The node ids are gathered before the delete, while the rows can still be read; the
        // caller uses them to remove the targets' icons.
        for (const QuickLaunchNodeRecord& n :
             DbTable<QuickLaunchNodeRecord>(db.get(), "rjbqhNode")
                 .SelectOrRaise("itemID=?", {item.m_nItemID})) {
            gone.push_back(n.m_nNodeID);
        }
        // Targets are deleted before their category. If the category's delete is then refused, the
        // rollback restores the targets too, as the failed-delete test checks with a trigger.
        Run(db.get(), "delete from rjbqhNode where itemID=?", {item.m_nItemID});
        Run(db.get(), "delete from rjbqhItem where itemID=?", {item.m_nItemID});
        Run(db.get(), "commit", {});
    } catch (...) {
        // The category and its targets stay together when either delete fails.
        ExecuteSql(db.get(), "rollback");
        throw;
    }
    return gone;
}

void QuickLaunchDeleteNode(const std::string& nodeId) {
    DbConnection db = OpenQuickLaunch();
    const QuickLaunchNodeRecord node = ExistingNode(db.get(), nodeId);
    Run(db.get(), "delete from rjbqhNode where nodeID=?", {node.m_nNodeID});
}

}  // namespace tavelo
