/*
 * Loads, checks and stores the picture show's interval and order in one row of the parameter
 * table, and renders them as JSON for the page. Load falls back to the defaults field by field,
 * and Save refuses any value outside the offered choices before it opens the database.
 */
#include "services/PictureShowSettings.h"

#include <nlohmann/json.hpp>

#include "services/PictureShow.h"
#include "storage/Database.h"
#include "storage/DbTable.h"
#include "storage/Records.h"

namespace tavelo {
namespace {

constexpr const char* kRow = "tpx";
constexpr const char* kByName = "name";
constexpr const char* kRandom = "random";
// The choices the settings dialog offers, in seconds.
constexpr int kOffered[] = {2, 3, 5, 10, 30, 60};

// The seconds a text names exactly, or 0.
int Seconds(const std::string& text) {
    // Compares with the plain decimal text of each choice, so "05", " 5" or "" match nothing.
    for (const int s : kOffered) {
        if (text == std::to_string(s)) {
            return s;
        }
    }
    return 0;
}

}  // namespace

PictureShowSettings PictureShowSettings::Load() {
    DbConnection db = OpenDatabase();
    const std::vector<ParameterRecord> rows =
        DbTable<ParameterRecord>(db.get(), "parameter").Select("name=?", {std::string(kRow)});
    CloseDatabase(db);
    PictureShowSettings settings;
    if (!rows.empty()) {
        // A bad interval keeps the default 2 while the order is still read; any order text but
        // "random" means by name.
        if (const int seconds = Seconds(rows.front().m_strParameter1); seconds != 0) {
            settings.m_nSeconds = seconds;
        }
        settings.m_bRandom = rows.front().m_strParameter2 == kRandom;
    }
    return settings;
}

void PictureShowSettings::Save(const std::string& seconds, const std::string& order) {
    // Both checks come before the database is opened, so a refused value leaves the stored row as
    // it was.
    if (Seconds(seconds) == 0) {
        throw ServiceError("这个间隔不在可选之列");
    }
    if (order != kByName && order != kRandom) {
        throw ServiceError("这个顺序不在可选之列");
    }
    ParameterRecord record;
    record.m_strName = kRow;
    record.m_strParameter1 = seconds;
    record.m_strParameter2 = order;
    DbConnection db = OpenDatabase();
    const bool saved = DbTable<ParameterRecord>(db.get(), "parameter").Save(record);
    CloseDatabase(db);
    if (!saved) {
        throw ServiceError("设置未能保存，数据文件无法写入");
    }
}

std::string PictureShowSettings::ToJson() const {
    // nlohmann::json keeps object keys sorted, so the text reads {"order":…,"seconds":…}.
    return nlohmann::json{{"seconds", m_nSeconds}, {"order", m_bRandom ? kRandom : kByName}}.dump();
}

}  // namespace tavelo
