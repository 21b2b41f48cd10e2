#pragma once

#include <cstdint>
#include <string>

#include "storage/DbRecord.h"

namespace tavelo {

// A row of table parameter: one named setting with two text values.
class CParameterRecord : public CDbRecord {
public:
    std::string m_strName;
    std::string m_strParameter1;
    std::string m_strParameter2;

    void BuildFragments();
    static CParameterRecord FromRow(const char* const* row, int columns);
};

// A row of table shzl: a note, ledger entry or reminder.
class CEntryRecord : public CDbRecord {
public:
    int64_t m_nID = 0;
    std::string m_strTime;
    std::string m_strType;
    double m_dCont = 0.0;
    std::string m_strRemark;

    void BuildFragments();
    static CEntryRecord FromRow(const char* const* row, int columns);
};

// A row of table rjbqhItem: a quick-launch category.
class CQuickLaunchItemRecord : public CDbRecord {
public:
    int64_t m_nItemID = 0;
    std::string m_strItemName;

    void BuildFragments();
    static CQuickLaunchItemRecord FromRow(const char* const* row, int columns);
};

// A row of table rjbqhNode: a quick-launch target.
class CQuickLaunchNodeRecord : public CDbRecord {
public:
    int64_t m_nNodeID = 0;
    int64_t m_nItemID = 0;
    std::string m_strNodeName;
    std::string m_strNodePath;

    void BuildFragments();
    static CQuickLaunchNodeRecord FromRow(const char* const* row, int columns);
};

}  // namespace tavelo
