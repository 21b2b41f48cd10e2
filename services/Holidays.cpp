/*
 * Keeps the holiday schedule: the built-in years, with the years from one JSON file in a folder
 * merged over them. Imported reads and parses that file. Schedule merges it over the shipped
 * years, and falls back to the shipped years alone when it cannot. Import parses a chosen file,
 * merges it into the kept years and writes the result back. YearJson gives one year's answer to
 * the calendar page. Every refusal reaches callers as a ServiceError carrying a message for the
 * person.
 */
#include "services/Holidays.h"

#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "calendar/HolidayFile.h"
#include "services/PictureShow.h"
#include "storage/SafeFile.h"

namespace tavelo {
namespace {

// Why a file could not be read, in words.
std::string ReadFault(const SafeFile::Error& e) {
    // Both kinds of link get one message. Failed falls through to the system's text for the error
    // code.
    switch (e.fault()) {
        case SafeFile::Fault::Missing: return "文件不存在";
        case SafeFile::Fault::TooBig: return "文件过大，不像是放假安排";
        case SafeFile::Fault::NotRegular: return "这不是一个普通文件";
        case SafeFile::Fault::Link:
        case SafeFile::Fault::FolderLink: return "文件是一个链接";
        case SafeFile::Fault::Failed: break;
    }
    return std::string("无法读取（") + std::strerror(e.code()) + "）";
}

std::string YearList(const std::vector<int>& years) {
    std::string text;
    for (const int year : years) {
        // Years are joined with the Chinese enumeration comma, for example 2026、2027.
        text += (text.empty() ? "" : "、") + std::to_string(year);
    }
    return text;
}

}  // namespace

HolidaySchedule Holidays::Imported() const {
    std::string text;
    try {
        text = SafeFile::Read(m_folder / kFileName, kMaxFileBytes);
    } catch (const SafeFile::Error& e) {
        // A missing file only means nothing has been imported yet, so the result is an empty
        // schedule rather than an error.
        if (e.fault() == SafeFile::Fault::Missing) {
            return {};
        }
        throw ServiceError(std::string("已导入的放假安排 ") + kFileName + " " + ReadFault(e));
    }
    try {
        return HolidayFile::Read(text);
    } catch (const HolidayFile::Refused& e) {
        throw ServiceError(std::string("已导入的放假安排 ") + kFileName + " 无法读取：" + e.what());
    }
}

HolidaySchedule Holidays::Schedule(std::string* problem) const {
    HolidaySchedule schedule = HolidayFile::Shipped();
    try {
        // Any failure here is reported through `problem`, and the shipped schedule alone is still
        // returned.
        schedule.Merge(Imported());
    } catch (const ServiceError& e) {
        if (problem != nullptr) {
            *problem = e.what();
        }
    }
    return schedule;
}

std::string Holidays::Import(const std::filesystem::path& file) const {
    std::string text;
    try {
        // Follow lets the chosen file be a link. The kept file is read with Read's default
        // handling of links.
        text = SafeFile::Read(file, kMaxFileBytes, SafeFile::Links::Follow);
    } catch (const SafeFile::Error& e) {
        throw ServiceError("未导入：" + ReadFault(e) + "。");
    }
    HolidaySchedule chosen;
    try {
        chosen = HolidayFile::Read(text);
    } catch (const HolidayFile::Refused& e) {
        throw ServiceError(std::string("未导入：") + e.what() + "。");
    }
    // All reading and parsing comes before Write, so a refusal at any of these steps leaves the
    // kept file as it was.
    HolidaySchedule kept;
    try {
        kept = Imported();
    } catch (const ServiceError& e) {
        // Writing now would lose the years in it.
        throw ServiceError(std::string("未导入：") + e.what() + "，请先移开或修好这个文件。");
    }
    // This is taken before the merge, so `replaced` names the years that were already covered,
    // whether shipped or imported.
    const HolidaySchedule before = Schedule();
    kept.Merge(chosen);
    try {
        SafeFile::Write(m_folder / kFileName, kept.ToJson());
    } catch (const SafeFile::Error& e) {
        throw ServiceError(std::string("未导入：") + kFileName + " 未能写入（" +
                           (e.code() != 0 ? std::strerror(e.code()) : "文件夹是一个链接") + "）。");
    }
    // The counts add up over every year in the chosen file. For example, one year with 7 days off
    // and 2 workdays reads 休 7 天，班 2 天.
    int off = 0;
    int work = 0;
    std::vector<int> replaced;
    for (const int year : chosen.Years()) {
        off += chosen.Count(year, HolidayDay::Kind::Off);
        work += chosen.Count(year, HolidayDay::Kind::Work);
        if (before.Covers(year)) {
            replaced.push_back(year);
        }
    }
    std::string message = "已导入 " + YearList(chosen.Years()) + " 年放假安排：休 " +
                          std::to_string(off) + " 天，班 " + std::to_string(work) + " 天";
    if (!replaced.empty()) {
        message += "，替换了原有的 " + YearList(replaced) + " 年安排";
    }
    return message + "。";
}

std::string Holidays::YearJson(int year) const {
    std::string problem;
    const HolidaySchedule schedule = Schedule(&problem);
    nlohmann::ordered_json answer;
    answer["year"] = year;
    answer["covered"] = schedule.Covers(year);
    answer["nextCovered"] = schedule.Covers(year + 1);
    nlohmann::ordered_json days = nlohmann::ordered_json::object();
    // Each month is tried up to day 31, and only days that On returns add an entry. A year that is
    // not covered lists no days.
    for (int month = 1; month <= 12 && schedule.Covers(year); ++month) {
        for (int day = 1; day <= 31; ++day) {
            if (const HolidayDay* d = schedule.On({year, month, day})) {
                char date[32];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
                days[date] = {d->Mark(), d->name};
            }
        }
    }
    answer["days"] = std::move(days);
    if (!problem.empty()) {
        answer["problem"] = problem;
    }
    // The replace handler puts U+FFFD in place of invalid UTF-8 in names instead of throwing.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tavelo
