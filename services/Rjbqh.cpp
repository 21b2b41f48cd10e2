/*
 * Lists and adds quick-launch categories and their nodes stored in the database. Each operation
 * opens the file through OpenQuickLaunch, and the list readers close it again before building
 * rows. Texts are converted from the stored code page to UTF-8 on reading and back on writing.
 * Lists are rendered as bracketed rows through CListBuilder, with "[]" for none.
 */
#include "services/Rjbqh.h"

#include "services/Payload.h"
#include "services/Tpx.h"
#include "storage/Database.h"
#include "storage/DbTable.h"
#include "storage/Schema.h"
#include "storage/StorageError.h"
#include "storage/TextCodec.h"

namespace tavelo {
namespace {

// Quick-launch lists answer "[]", not the bare "]", when empty.
std::string FinishQuickLaunchList(CListBuilder& list) {
    return list.Empty() ? "[]" : list.Finish();
}

std::string NodeList(const std::vector<CRjbqhNodeRecord>& nodes) {
    CListBuilder list;
    for (const CRjbqhNodeRecord& n : nodes) {
        // The id is quoted as text. Name and path go through TextItem with
        // Backslashes::StoredDoubled, so their stored doubled backslashes are taken into account.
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

}  // namespace

std::string RjbqhListItems() {
    DbConnection db = OpenQuickLaunch();
    // All item rows are read before the database is closed, and the rows are built afterwards.
    const auto items = CDbTable<CRjbqhItemRecord>(db.get(), "rjbqhItem").SelectAll();
    CloseDatabase(db);
    CListBuilder list;
    for (const CRjbqhItemRecord& item : items) {
        list.Append("['" + std::to_string(item.m_nItemID) + "'," +
                    TextItem(FromCodePage(item.m_strItemName)) + "]");
    }
    return FinishQuickLaunchList(list);
}

std::string RjbqhListFirstItemNodes(int64_t& firstItemId) {
    DbConnection db = OpenQuickLaunch();
    const auto items = CDbTable<CRjbqhItemRecord>(db.get(), "rjbqhItem").SelectAll();
    CloseDatabase(db);
    // With no item, this answers without opening the database a second time.
    if (items.empty()) {
        firstItemId = 0;
        return "[]";
    }
    firstItemId = items.front().m_nItemID;
    // RjbqhListNodes opens the database again for the first item's nodes.
    return RjbqhListNodes(firstItemId);
}

std::string RjbqhListNodes(int64_t itemId) {
    DbConnection db = OpenQuickLaunch();
    // The item id is bound as a parameter to the "itemID=?" fragment.
    const auto nodes = CDbTable<CRjbqhNodeRecord>(db.get(), "rjbqhNode").Select("itemID=?", {itemId});
    CloseDatabase(db);
    return NodeList(nodes);
}

void RjbqhAddItem(const std::string& name) {
    DbConnection db = OpenQuickLaunch();
    CRjbqhItemRecord item;
    item.m_strItemName = ToCodePage(name);
    if (!CDbTable<CRjbqhItemRecord>(db.get(), "rjbqhItem").Insert(item)) {
        StorageError::Raise(db.get());
    }
}

std::optional<int64_t> RjbqhAddNode(const std::string& itemId, const std::string& name,
                                    const std::string& path) {
    // An id that does not parse throws ServiceError before the database is opened.
    const std::optional<int64_t> item = ParseId(itemId);
    if (!item) {
        throw ServiceError("分类的编号不正确，未添加。");
    }
    DbConnection db = OpenQuickLaunch();
    CRjbqhNodeRecord node;
    node.m_nItemID = *item;
    node.m_strNodeName = ToCodePage(name);
    node.m_strNodePath = ToCodePage(path);
    // The id is the one this very insert was given, never the largest id of the table, so a
    // failed insert cannot make the caller overwrite another node's icon.
    if (!CDbTable<CRjbqhNodeRecord>(db.get(), "rjbqhNode").Insert(node)) {
        StorageError::Raise(db.get());
    }
    return LastInsertId(db.get());
}

CRjbqhNodeRecord RjbqhGetNode(const std::string& nodeId) {
    const std::optional<int64_t> id = ParseId(nodeId);
    // An id that does not parse yields an empty record without opening the database.
    if (!id) {
        return {};
    }
    DbConnection db = OpenQuickLaunch();
    CRjbqhNodeRecord node =
        CDbTable<CRjbqhNodeRecord>(db.get(), "rjbqhNode").SelectOne("nodeID", *id);
    CloseDatabase(db);
    // Name and path are converted to UTF-8 only after the database is closed.
    node.m_strNodeName = FromCodePage(node.m_strNodeName);
    node.m_strNodePath = FromCodePage(node.m_strNodePath);
    return node;
}

}  // namespace tavelo
