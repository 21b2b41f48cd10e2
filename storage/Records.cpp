/*
 * Each row type gets two directions of mapping here. BuildFragments hands AppendField one entry
 * per column, with the column name, the member and two flags. FromRow fills a fresh record from a
 * row of text cells by position. The positions FromRow reads follow the order BuildFragments
 * lists, so a column added to one must be added at the same place in the other.
 */
#include "storage/Records.h"

namespace tavelo {
namespace {

// A stored id read back exactly; a cell that holds no id reads as 0, which no row is given.
int64_t IdCell(const char* const* row, int columns, int i) {
    return ParseId(CellText(row, columns, i)).value_or(0);
}

}  // namespace
}  // namespace tavelo

namespace tavelo {

void ParameterRecord::BuildFragments() {
    // The first flag is true only for the column each record lists first; the second is true as
    // well only for ID, itemID and nodeID.
    AppendField({"name", m_strName, true, false});
    AppendField({"parameter1", m_strParameter1, false, false});
    AppendField({"parameter2", m_strParameter2, false, false});
}

ParameterRecord ParameterRecord::FromRow(const char* const* row, int columns) {
    ParameterRecord r;
    r.m_strName = CellText(row, columns, 0);
    r.m_strParameter1 = CellText(row, columns, 1);
    r.m_strParameter2 = CellText(row, columns, 2);
    return r;
}

void EntryRecord::BuildFragments() {
    AppendField({"ID", m_nID, true, true});
    AppendField({"time", m_strTime, false, false});
    AppendField({"type", m_strType, false, false});
    // cont is the one real-valued column, so its cell goes through LeadingReal in FromRow rather
    // than being kept as text.
    AppendField({"cont", m_dCont, false, false});
    AppendField({"remark", m_strRemark, false, false});
}

EntryRecord EntryRecord::FromRow(const char* const* row, int columns) {
    EntryRecord r;
    r.m_nID = IdCell(row, columns, 0);
    r.m_strTime = CellText(row, columns, 1);
    r.m_strType = CellText(row, columns, 2);
    r.m_dCont = LeadingReal(CellText(row, columns, 3));
    r.m_strRemark = CellText(row, columns, 4);
    return r;
}

void EntryRepeatRecord::BuildFragments() {
    // Unlike ID, itemID and nodeID of the other records, this first column has only its first flag
    // set.
    AppendField({"id", m_nID, true, false});
    AppendField({"rule", m_strRule, false, false});
    AppendField({"advance", m_nAdvance, false, false});
    AppendField({"exceptions", m_strExceptions, false, false});
}

EntryRepeatRecord EntryRepeatRecord::FromRow(const char* const* row, int columns) {
    EntryRepeatRecord r;
    r.m_nID = IdCell(row, columns, 0);
    r.m_strRule = CellText(row, columns, 1);
    r.m_nAdvance = LeadingInt(CellText(row, columns, 2));
    r.m_strExceptions = CellText(row, columns, 3);
    return r;
}

void QuickLaunchItemRecord::BuildFragments() {
    AppendField({"itemID", m_nItemID, true, true});
    AppendField({"itemName", m_strItemName, false, false});
}

QuickLaunchItemRecord QuickLaunchItemRecord::FromRow(const char* const* row, int columns) {
    QuickLaunchItemRecord r;
    r.m_nItemID = IdCell(row, columns, 0);
    r.m_strItemName = CellText(row, columns, 1);
    return r;
}

void QuickLaunchNodeRecord::BuildFragments() {
    AppendField({"nodeID", m_nNodeID, true, true});
    AppendField({"itemID", m_nItemID, false, false});
    AppendField({"nodeName", m_strNodeName, false, false});
    AppendField({"nodePath", m_strNodePath, false, false});
}

QuickLaunchNodeRecord QuickLaunchNodeRecord::FromRow(const char* const* row, int columns) {
    QuickLaunchNodeRecord r;
    r.m_nNodeID = IdCell(row, columns, 0);
    // Both ids go through IdCell, so a node row with no item id reads with m_nItemID 0, which
    // matches no stored item.
    r.m_nItemID = IdCell(row, columns, 1);
    r.m_strNodeName = CellText(row, columns, 2);
    r.m_strNodePath = CellText(row, columns, 3);
    return r;
}

}  // namespace tavelo
