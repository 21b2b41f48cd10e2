/*
 * Exercises PictureShowSettings on a fresh database: a round trip through Save and Load, refusal
 * of every value outside the offered choices with the stored ones kept, defaults for a stored row
 * that makes no sense, and a failing Save once the parameter table is gone.
 */
#include "services/PictureShowSettings.h"

#include <gtest/gtest.h>

#include "services/PictureShow.h"
#include "storage/Database.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

class PictureShowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { test::CreateFullDatabase(); }
    // Runs raw SQL on its own connection and stops the test when it fails.
    void Run(const std::string& sql) {
        DbConnection db = OpenDatabase();
        ASSERT_TRUE(ExecuteSql(db.get(), sql)) << sql;
    }
    test::ScopedWorkDir m_dir;
};

TEST_F(PictureShowSettingsTest, StoresTheIntervalAndOrderInTheirOwnRowBesideThePosition) {
    // Another parameter row, which saving the settings must leave as it is.
    Run("insert into parameter(name,parameter1,parameter2) "
        "values('pos','10.00000000','20.00000000')");
    EXPECT_EQ(PictureShowSettings::Load().ToJson(), R"({"order":"name","seconds":2})");
    PictureShowSettings::Save("5", "random");
    EXPECT_EQ(PictureShowSettings::Load().ToJson(), R"({"order":"random","seconds":5})");
    PictureShowSettings::Save("60", "name");
    EXPECT_EQ(PictureShowSettings::Load().ToJson(), R"({"order":"name","seconds":60})");
    DbConnection db = OpenDatabase();
    std::vector<std::string> rows;
    // After two saves the table holds the other row unchanged and a single "tpx" row with the last
    // values, stored as the texts the page sent.
    ASSERT_TRUE(QueryRows(
        db.get(), "select name||'|'||parameter1||'|'||parameter2 from parameter order by name", {},
        [&](const char* const* row, int) { rows.emplace_back(row[0]); }));
    EXPECT_EQ(rows, (std::vector<std::string>{"pos|10.00000000|20.00000000", "tpx|60|name"}));
}

TEST_F(PictureShowSettingsTest, RefusesValuesTheShowDoesNotOfferAndKeepsTheStoredOnes) {
    // Known stored settings, so each refused save below can be seen to change nothing.
    PictureShowSettings::Save("3", "random");
    const struct {
        const char* seconds;
        const char* order;
        const char* reason;
    } cases[] = {
        {"0", "name", "这个间隔不在可选之列"},   {"4", "name", "这个间隔不在可选之列"},
        {"05", "name", "这个间隔不在可选之列"},  {"", "name", "这个间隔不在可选之列"},
        {"5", "Random", "这个顺序不在可选之列"}, {"5", "", "这个顺序不在可选之列"},
    };
    for (const auto& c : cases) {
        try {
            PictureShowSettings::Save(c.seconds, c.order);
            ADD_FAILURE() << c.seconds << " " << c.order << " was stored";
        } catch (const ServiceError& e) {
            EXPECT_STREQ(e.what(), c.reason) << c.seconds << " " << c.order;
        }
    }
    EXPECT_EQ(PictureShowSettings::Load().ToJson(), R"({"order":"random","seconds":3})");
}

TEST_F(PictureShowSettingsTest, AStoredRowThatMakesNoSenseGivesTheDefaults) {
    // Neither field is an offered value, so both fall back to their defaults.
    Run("insert into parameter(name,parameter1,parameter2) values('tpx','-1; drop','sideways')");
    EXPECT_EQ(PictureShowSettings::Load().ToJson(), R"({"order":"name","seconds":2})");
}

TEST_F(PictureShowSettingsTest, AFileThatCannotBeWrittenSaysSo) {
    Run("drop table parameter");
    // Without the table Load finds no row and gives the defaults; only Save reports the failure.
    EXPECT_EQ(PictureShowSettings::Load().ToJson(), R"({"order":"name","seconds":2})");
    EXPECT_THROW(PictureShowSettings::Save("5", "name"), ServiceError);
}

}  // namespace
}  // namespace tavelo
