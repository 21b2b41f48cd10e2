#pragma once

#include <cstdint>
#include <string>

#include "storage/DbRecord.h"

namespace tavelo {

// A row of table parameter: one named setting with two text values.
class ParameterRecord : public DbRecord {
public:
    std::string m_strName;
    std::string m_strParameter1;
    std::string m_strParameter2;

    void BuildFragments();
    static ParameterRecord FromRow(const char* const* row, int columns);
};

// A row of table shzl: a note, ledger entry or reminder.
class EntryRecord : public DbRecord {
public:
    int64_t m_nID = 0;
    std::string m_strTime;
    std::string m_strType;
    double m_dCont = 0.0;
    std::string m_strRemark;

    void BuildFragments();
    static EntryRecord FromRow(const char* const* row, int columns);
};

// A row of table shzlRepeat: how the entry with the same id repeats.
class EntryRepeatRecord : public DbRecord {
public:
    int64_t m_nID = 0;
    std::string m_strRule;
    int64_t m_nAdvance = 0;
    std::string m_strExceptions;

    void BuildFragments();
    static EntryRepeatRecord FromRow(const char* const* row, int columns);
};

// A row of table rjbqhItem: a quick-launch category.
class QuickLaunchItemRecord : public DbRecord {
public:
    int64_t m_nItemID = 0;
    std::string m_strItemName;

    void BuildFragments();
    static QuickLaunchItemRecord FromRow(const char* const* row, int columns);
};

// A row of table rjbqhNode: a quick-launch target.
class QuickLaunchNodeRecord : public DbRecord {
public:
    int64_t m_nNodeID = 0;
    int64_t m_nItemID = 0;
    std::string m_strNodeName;
    std::string m_strNodePath;

    void BuildFragments();
    static QuickLaunchNodeRecord FromRow(const char* const* row, int columns);
};

}  // namespace tavelo
