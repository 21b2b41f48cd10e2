/*
 * Drives the request router end to end against a real database built in a scratch working
 * directory, with one recording object standing in for the page host, picture probe, window sizer
 * and icon writer. Each test sends a module, an action and up to four text arguments through the
 * fixture's Send, then compares the recorded calls, page loads, opens, resizes and icon writes in
 * order, and reads the tables back to see what was stored. Take drains the record, so each check
 * sees only what happened since the previous one. Refusals leave ServerFun as ServiceError or
 * StorageError, and the tests check the message and that nothing was written or shown. A second
 * fixture adds waiting for the background backup work before asking how it ended.
 */
#include "app/RequestRouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "services/Entries.h"
#include "services/PictureShow.h"
#include "storage/SafeFile.h"
#include "storage/StorageError.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Rows;

// Records, in order, everything the router asks of the window.
class RecordingPlatform : public IPageHost,
                          public IPictureProbe,
                          public IWindowSizer,
                          public IIconWriter {
public:
    // A script call is recorded as "call f(arg)", so the expected events spell out the exact
    // argument text a page function would receive.
    void CallScript(const std::string& function, const std::string& argument) override {
        m_events.push_back("call " + function + "(" + argument + ")");
    }
    // Only the page id is kept; 176 is the page loaded after a day is opened and after each edit
    // or delete of entries.
    void LoadPage(int id) override { m_events.push_back("load " + std::to_string(id)); }
    // Records the target and answers m_openFailure: empty lets the open pass, while any other text
    // comes back in the router's refusal as the reason, as the test of unopenable targets shows.
    std::string OpenTarget(const std::string& target) override {
        m_events.push_back("open " + target);
        return m_openFailure;
    }
    // Every picture probed gets the same answer, which stays nullopt until a test sets m_picture.
    std::optional<PixelSize> PictureSize(const std::string&) override { return m_picture; }
    // The window adds 8 pixels across and 30 down around its content; the expected resizes in the
    // picture tests follow from these two numbers.
    PixelSize FrameShare() const override { return {8, 30}; }
    void ResizeWindow(int width, int height) override {
        m_events.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Nothing is written to disk here, so tests that look for icon files create the png files
    // themselves.
    void SaveFileIconAsPng(const std::string& target, const std::string& pngPath) override {
        m_events.push_back("icon " + target + " -> " + pngPath);
    }

    // Hands back the events so far and leaves the list empty in one step, so the next Take sees
    // only newer events.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

    std::optional<PixelSize> m_picture;
    std::vector<std::string> m_events;
    // What opening any target answers.
    std::string m_openFailure;
};

class RequestRouterTest : public ::testing::Test {
protected:
    // The scoped working directory already exists here, since members are built before SetUp runs,
    // so the database lands inside it.
    void SetUp() override { test::CreateFullDatabase(); }

    // Unused arguments default to empty text so each test passes only what the action reads.
    void Send(const std::string& module, const std::string& action, const std::string& a1 = "",
              const std::string& a2 = "", const std::string& a3 = "", const std::string& a4 = "") {
        m_router.ServerFun(module, action, a1, a2, a3, a4);
    }

    using Events = std::vector<std::string>;

    test::ScopedWorkDir m_dir;
    RecordingPlatform m_platform;
    ChosenFiles m_chosen;
    // The same recorder fills all four roles, so page, window and icon events share one ordered
    // list; the router is declared after the recorder and m_chosen because it keeps references to
    // both and members are built in declaration order.
    RequestRouter m_router{{m_platform, m_platform, m_platform, m_platform, m_chosen}};
};

TEST_F(RequestRouterTest, OpeningADayRemembersTheDayAndTheCondition) {
    EntriesAdd("2012-05-03 08:30", "sb", "0", "call home");
    const std::string where =
        " time>='2012-05-03 ' and time<='2012-05-03 23:59:59' ORDER BY time DESC";
    // SetData keeps the calendar's day as year|month|day with the month one less than in the day
    // text, the same form OpenDay produces in the next test.
    Send("shzl", "SetData", "2012|4|3");
    // Opening a day stores the where text and reloads the page instead of answering with rows; the
    // following InitData then sends the kept day and, in a second call, the rows.
    Send("shzl", "getDataByData", where);
    EXPECT_EQ(m_platform.Take(), Events{"load 176"});
    EXPECT_EQ(m_router.m_strWhere, where);
    Send("shzl", "InitData");
    // Each row carries type, the amount with eight decimals, remark, time, id and a trailing empty
    // field, all single-quoted.
    EXPECT_EQ(m_platform.Take(),
              (Events{"call InitData0(2012|4|3)",
                      "call InitData([['sb',0.00000000,'call home','2012-05-03 08:30','1','']])"}));
}

TEST_F(RequestRouterTest, OpenDayShowsTheDayAsTheCalendarWouldAndWritesAreReported) {
    int written = 0;
    m_router.m_onEntriesWritten = [&written] { ++written; };
    // OpenDay leaves the same state as SetData followed by getDataByData: one page load, the day
    // with the month one less, and the one-day where fragment.
    m_router.OpenDay("2012-05-03");
    EXPECT_EQ(m_platform.Take(), Events{"load 176"});
    EXPECT_EQ(m_router.m_strSelDate, "2012|4|3");
    EXPECT_EQ(m_router.m_strWhere,
              " time>='2012-05-03 ' and time<='2012-05-03 23:59:59' ORDER BY time DESC");
    // No read action, nor the unknown "other", may count as a write, even given an id condition as
    // its first argument.
    for (const char* read : {"getData", "InitData", "editRili", "getSum", "SetData", "other"}) {
        Send("shzl", read, " id==1");
    }
    EXPECT_EQ(written, 0);
    Send("shzl", "addData", "2012-05-03 12:00", "tx", "0", "x");
    // Row 1 is the reminder just added; this turns it into an sb entry with a new time and remark.
    Send("shzl", "editDataSb", "1", "2012-05-03 13:00", "0", "y");
    // No row 2 exists, so, as editing an absent id does in the edit test, a new tx row is stored
    // and takes id 2.
    Send("shzl", "editDataTx", "2", "2012-05-03 14:00", "0", "z");
    Send("shzl", "delData", "1");
    // One callback per write: add, two edits and a delete.
    EXPECT_EQ(written, 4);
    // A reminder edited stays a reminder.
    EXPECT_EQ(Rows("select * from shzl"), std::vector<std::string>{"2|2012-05-03 14:00|tx|0|z"});
}

TEST_F(RequestRouterTest, InitDataSendsTheSelectedDayOnlyWhenOneIsSet) {
    // Before any getData the remembered day is the empty text, which differs from "0".
    Send("shzl", "InitData");
    // Nothing is kept yet, so both calls carry empty arguments.
    EXPECT_EQ(m_platform.Take(), (Events{"call InitData0()", "call InitData()"}));
    // getData sets the kept day to "0", after which InitData leaves out the InitData0 call
    // entirely.
    Send("shzl", "getData");
    EXPECT_EQ(m_platform.Take(), Events{"call InitData(])"});
    EXPECT_EQ(m_router.m_strSelDate, "0");
    Send("shzl", "InitData");
    EXPECT_EQ(m_platform.Take(), Events{"call InitData()"});
    // The calendar's ask for the days it shows forgets the day the same way.
    EntriesAdd("2012-05-31 08:30", "jz", "-2.5", "a");
    Send("shzl", "SetData", "2012|4|3");
    // getDataByDays answers with double-quoted rows of four fields and a plain number for the
    // amount, unlike the rows InitData sends after a page load, and it too resets the kept day.
    Send("shzl", "getDataByDays", "2012-05-01", "2012-05-31");
    EXPECT_EQ(m_platform.Take(), Events{R"(call InitData([["jz",-2.5,"a","2012-05-31 08:30"]]))"});
    EXPECT_EQ(m_router.m_strSelDate, "0");
    // And so does its ask for the marks of those days.
    Send("shzl", "SetData", "2012|4|3");
    // The marks come in two calls: one row per day that has entries, then the month's ledger as
    // three numbers, here 0.0, -2.5 and -2.5 for a single -2.5 entry.
    Send("shzl", "getDayMarks", "2012-05-01", "2012-05-31");
    EXPECT_EQ(m_platform.Take(), (Events{R"(call InitMarks([["2012-05-31",0,"",1,-2.5,0,""]]))",
                                         "call InitMonthTotal([0.0,-2.5,-2.5])"}));
    EXPECT_EQ(m_router.m_strSelDate, "0");
}

// Another program writing entries: the calendar draws again only when its month's marks or
// ledger read otherwise.
TEST_F(RequestRouterTest, TheShownMarksAreFoundChangedOnlyByWritesTheyShow) {
    EXPECT_FALSE(m_router.ShownMarksChanged());
    EntriesAdd("2012-05-03 08:30", "sb", "0", "a");
    // Asking for the marks stores the days and the answer, so rereading at once finds nothing
    // changed.
    Send("shzl", "getDayMarks", "2012-05-01", "2012-05-31");
    m_platform.Take();
    EXPECT_FALSE(m_router.ShownMarksChanged());
    // A parameter row and an entry after the asked days leave the marks as they were; a new entry
    // inside the asked days, and a change of an existing entry's type and amount, alter them.
    struct Case {
        const char* write;
        bool changed;
    } cases[] = {
        {"insert into parameter values('txmark','2012-05-03 09:00','')", false},
        {"insert into shzl(time,type,cont,remark) values('2012-06-01 09:00','tx',0,'june')", false},
        {"insert into shzl(time,type,cont,remark) values('2012-05-20 09:00','tx',0,'may')", true},
        {"update shzl set cont=-3, type='jz' where remark='a'", true},
    };
    for (const Case& c : cases) {
        // test::Exec writes past the router, as another program would, so only rereading the
        // stored days can notice the change.
        test::Exec(c.write);
        EXPECT_EQ(m_router.ShownMarksChanged(), c.changed) << c.write;
        // The calendar asks again once it is drawn anew.
        Send("shzl", "getDayMarks", "2012-05-01", "2012-05-31");
        m_platform.Take();
        EXPECT_FALSE(m_router.ShownMarksChanged()) << c.write;
    }
}

TEST_F(RequestRouterTest, EditAndDeleteWriteThenReloadTheEntriesPage) {
    EntriesAdd("2012-05-03 08:30", "sb", "0", "a");
    // An edit sets type, time, amount and remark together; the jz action makes row 1 a jz entry of
    // -30.
    Send("shzl", "editDataJz", "1", "2012-05-03 09:00", "-30", "b");
    // Editing an id that has no row stores a new row under the next free id, 2 here, not 77.
    Send("shzl", "editDataSb", "77", "2012-05-04 09:00", "0", "new row");
    EXPECT_EQ(Rows("select * from shzl order by id"),
              (std::vector<std::string>{"1|2012-05-03 09:00|jz|-30|b",
                                        "2|2012-05-04 09:00|sb|0|new row"}));
    // Deleting an id with no row is quiet and still reloads the page, which makes the third of the
    // four loads.
    Send("shzl", "delData", "17");
    Send("shzl", "delData", "1");
    EXPECT_EQ(Rows("select id from shzl"), std::vector<std::string>{"2"});
    EXPECT_EQ(m_platform.Take(), (Events{"load 176", "load 176", "load 176", "load 176"}));
}

// Ids past 32 bits edit and delete their own row; a text that is not exactly an id is refused
// with a clear message and changes nothing.
TEST_F(RequestRouterTest, IdsAreSixtyFourBitsAndABadIdChangesNothing) {
    // The three ids are 2^31-1, 2^31 and 2^63-1, on each side of the 32-bit limit and at the
    // 64-bit maximum.
    test::Exec("insert into shzl(id,time,type,cont,remark) values"
               "(2147483647,'2012-05-03 08:00','sb',0,'a'),"
               "(2147483648,'2012-05-03 09:00','sb',0,'b'),"
               "(9223372036854775807,'2012-05-03 10:00','sb',0,'c')");
    // The whole id reaches the page in EventSelFun's row, with no truncation to 32 bits.
    Send("shzl", "editRili", " id==2147483648");
    EXPECT_EQ(m_platform.Take(),
              Events{"call EventSelFun([['sb',0.00000000,'b','2012-05-03 09:00','2147483648']])"});
    Send("shzl", "editDataSb", "2147483648", "2012-05-03 09:30", "0", "b edited");
    Send("shzl", "delData", "9223372036854775807");
    EXPECT_EQ(Rows("select * from shzl order by id"),
              (std::vector<std::string>{"2147483647|2012-05-03 08:00|sb|0|a",
                                        "2147483648|2012-05-03 09:30|sb|0|b edited"}));
    m_platform.Take();
    // The last row is kept to show that none of the refused attempts below touches it.
    const std::string before = test::Rows("select * from shzl order by id").back();
    // Each text fails an exact id: trailing letters, a leading space, empty, one past the 64-bit
    // maximum, a decimal form, a sign, and extra words after a number.
    for (const char* bad : {"12abc", " 7", "", "9223372036854775808", "2147483648.0", "+1",
                            "1 or 1=1"}) {
        for (const char* action : {"editDataSb", "editDataJz", "editDataTx", "delData"}) {
            // Catching by hand, rather than EXPECT_THROW, lets the message be checked too.
            try {
                Send("shzl", action, bad, "2012-05-03 11:00", "5", "lost");
                ADD_FAILURE() << action << " took the id \"" << bad << '"';
            } catch (const ServiceError& e) {
                EXPECT_STREQ(e.what(), "这条记录的编号不正确，未作任何更改。");
            }
        }
        // The same texts are refused inside editRili's condition and as the quick-launch group and
        // node ids.
        EXPECT_THROW(Send("shzl", "editRili", std::string(" id==") + bad), ServiceError) << bad;
        EXPECT_THROW(Send("rjbqh", "GetNodeList", bad), ServiceError) << bad;
        EXPECT_THROW(Send("rjbqh", "addNewNode", bad, "n", "/bin/ls"), ServiceError) << bad;
    }
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"2"});
    EXPECT_EQ(Rows("select * from shzl order by id").back(), before);
    EXPECT_EQ(Rows("select count(*) from rjbqhNode"), std::vector<std::string>{"0"});
    // No refusal produced any call or page load.
    EXPECT_EQ(m_platform.Take(), Events{});
}

// The list opens only for the day or month forms the calendar sends; anything else is refused
// before any statement runs, so no fragment of a page ever reaches the engine.
TEST_F(RequestRouterTest, OnlyTheCalendarsDayAndMonthFormsOpenTheList) {
    EntriesAdd("2012-12-03 08:30", "sb", "0", "december");
    // A day runs from its start, with a trailing space, to 23:59:59; a month runs from its first
    // day to the first of month plus one, written with month 13 for December rather than rolled
    // into the next year, so the form naming the next year is refused below.
    const std::vector<std::string> accepted = {
        " time>='2012-12-03 ' and time<='2012-12-03 23:59:59' ORDER BY time DESC",
        " time>='2012-12-01' and time<'2012-13-01' ORDER BY time DESC",
    };
    // The month's list is headed by the month's ledger, the day's is not.
    const std::vector<Events> answers = {
        {"load 176", "call InitData0()",
         "call InitData([['sb',0.00000000,'december','2012-12-03 08:30','1','']])"},
        {"load 176", "call InitData0()", "call InitMonthTotal([0.0,0.0,0.0])",
         "call InitData([['sb',0.00000000,'december','2012-12-03 08:30','1','']])"},
    };
    // Each accepted form is opened and then read back through InitData, as the page does after
    // loading.
    for (size_t i = 0; i < accepted.size(); ++i) {
        Send("shzl", "getDataByData", accepted[i]);
        Send("shzl", "InitData");
        EXPECT_EQ(m_platform.Take(), answers[i]) << accepted[i];
    }
    // An entry's id opens the edit dialog, never the list.
    EXPECT_THROW(Send("shzl", "getDataByData", " id==1"), ServiceError);
    // Refused: a condition that is always true, a day range over two days, December bounded by the
    // next year, anything appended to a valid form (a union, a second statement, a comment), a
    // comment inside it, a subquery, and extra text placed inside a valid form's quotes.
    const std::vector<std::string> refused = {
        " 1=1",
        " time>='2012-12-03 ' and time<='2012-12-04 23:59:59' ORDER BY time DESC",
        " time>='2012-12-01' and time<'2013-01-01' ORDER BY time DESC",
        " time>='2012-12-01' and time<'2012-13-01' ORDER BY time DESC union select "
        "type,name,tbl_name,rootpage,sql from sqlite_master",
        " time>='2012-12-01' and time<'2012-13-01' ORDER BY time DESC; drop table shzl",
        " time>='2012-12-01' and time<'2012-13-01' ORDER BY time DESC --",
        " time>='2012-12-01' and time<'2012-13-01' /**/ORDER BY time DESC",
        " id in (with recursive c(x) as (select 1 union all select x+1 from c) select x from c)",
        " time>='2012-12-03 ' or 1=1 --' and time<='2012-12-03 23:59:59' ORDER BY time DESC",
    };
    for (const std::string& where : refused) {
        // getDataByData and editRili apply the same check to the same texts.
        EXPECT_THROW(Send("shzl", "getDataByData", where), ServiceError) << where;
        EXPECT_THROW(Send("shzl", "editRili", where), ServiceError) << where;
    }
    EXPECT_EQ(m_platform.Take(), Events{});
    // The where text keeps the last accepted form; refusals leave it untouched.
    EXPECT_EQ(m_router.m_strWhere, accepted.back());
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"1"});
}

TEST_F(RequestRouterTest, EditRiliSumAndAddAnswerThroughTheirFunctions) {
    // Adding answers nothing and does not reload the page.
    Send("shzl", "addData", "2012-05-03 12:00", "jz", "-25.5", "午饭");
    Send("shzl", "addData", "2012-05-03 13:00", "jz", "300", "");
    EXPECT_EQ(m_platform.Take(), Events{});
    Send("shzl", "editRili", " id==1");
    // getSum totals all amounts: -25.5 plus 300 gives 274.50, sent with two decimals.
    Send("shzl", "getSum");
    EXPECT_EQ(m_platform.Take(),
              (Events{"call EventSelFun([['jz',-25.50000000,'午饭','2012-05-03 12:00','1']])",
                      "call setZJVal(274.50)"}));
}

// The year page asks for a year's ledger; a year it cannot have sent is refused before anything is
// read.
TEST_F(RequestRouterTest, LedgerYearAnswersWithTheYearsExactSums) {
    test::Exec("insert into shzl(time,type,cont,remark) values('2026-03-02 08:00','jz',-35.5,'a'),"
               "('2026-03-09 08:00','jz',0.1,'b'),('2026-03-10 08:00','jz',0.2,'c')");
    Send("shzl", "ledgerYear", "2026");
    const Events events = m_platform.Take();
    ASSERT_EQ(events.size(), 1u);
    // The ledger goes out as one JSON argument, with the year first and then a list of months.
    EXPECT_TRUE(events[0].starts_with(R"(call InitLedgerYear({"year":2026,"months":[)"))
        << events[0];
    // March's sums are exact texts: 0.1 plus 0.2 reads "0.3", and -35.5 plus 0.3 reads "-35.2",
    // with no binary fraction digits.
    EXPECT_NE(events[0].find(R"({"month":3,"income":"0.3","spending":"-35.5",)"
                             R"("balance":"-35.2","count":3})"),
              std::string::npos)
        << events[0];
    // Refused before reading: empty, two digits, a year and month, quoted extra text, and year
    // zero.
    for (const char* bad : {"", "26", "2026-03", "2026' or 1", "0000"}) {
        EXPECT_THROW(Send("shzl", "ledgerYear", bad), ServiceError) << bad;
    }
    EXPECT_EQ(m_platform.Take(), Events{});
}

// With no rows the total is still sent, as 0.00.
TEST_F(RequestRouterTest, SumOfAnEmptyTableIsZero) {
    Send("shzl", "getSum");
    EXPECT_EQ(m_platform.Take(), Events{"call setZJVal(0.00)"});
}

TEST_F(RequestRouterTest, NamesAreComparedExactly) {
    // Module and action names match only with exact case and no trimming; each of these pairs,
    // including two empty names, does nothing at all.
    const std::pair<std::string, std::string> ignored[] = {
        {"SHZL", "getData"}, {"shzl", "getdata"}, {"shzl ", "getData"}, {"tpx", "GETIMG"},
        {"rjbqh", "initData"}, {"riliAbout", "Init"}, {"other", "init"}, {"", ""},
    };
    for (const auto& [module, action] : ignored) {
        Send(module, action, "a", "b", "c", "d");
    }
    EXPECT_EQ(m_platform.Take(), Events{});
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"0"});
}

TEST_F(RequestRouterTest, QuickLaunchAnswersInParts) {
    Send("rjbqh", "InitData");
    // The answer has three parts joined by the same separator text: groups, the nodes of the first
    // group, and that group's id, 0 when there is none.
    EXPECT_EQ(m_platform.Take(), Events{"call InitData([]|^%*!|[]|^%*!|0)"});
    Send("rjbqh", "addNewItem", "Tools");
    // The node's icon is written to icons/icon<nodeID>.png in the working directory, and the path
    // is stored with each backslash doubled.
    Send("rjbqh", "addNewNode", "1", "x", "C:\\Tools\\x.exe");
    const std::string png = (m_dir.Path() / "icons" / "icon1.png").string();
    EXPECT_EQ(m_platform.Take(), Events{"icon C:\\Tools\\x.exe -> " + png});
    EXPECT_EQ(Rows("select nodePath from rjbqhNode"),
              std::vector<std::string>{"C:\\\\Tools\\\\x.exe"});
    Send("rjbqh", "InitData");
    // GetNodeList echoes the asked group id before its nodes; group 3 does not exist and gets an
    // empty list.
    Send("rjbqh", "GetNodeList", "3");
    Send("rjbqh", "GetNodeList", "1");
    EXPECT_EQ(m_platform.Take(),
              (Events{"call InitData([['1','Tools']]|^%*!|[['1','x','C:\\\\Tools\\\\x.exe']]|^%*!|1)",
                      "call GetNodeList(3|^%*!|[])",
                      "call GetNodeList(1|^%*!|[['1','x','C:\\\\Tools\\\\x.exe']])"}));
}

// An icons folder that is a link to elsewhere, or a file, refuses the target before it is stored.
TEST_F(RequestRouterTest, AnIconsFolderThatIsALinkRefusesTheTargetAndStoresNothing) {
    Send("rjbqh", "addNewItem", "Tools");
    std::filesystem::create_directory("elsewhere");
    // Both shapes, a directory link and a plain file named icons, must refuse the target before
    // the node row is inserted.
    for (const bool link : {true, false}) {
        if (link) {
            std::filesystem::create_directory_symlink(m_dir.Path() / "elsewhere", "icons");
        } else {
            std::ofstream("icons") << "a file";
        }
        try {
            Send("rjbqh", "addNewNode", "1", "x", "/bin/ls");
            ADD_FAILURE() << "the target was added";
        } catch (const ServiceError& e) {
            EXPECT_STREQ(e.what(),
                         "图标文件夹 icons 是链接或文件，不是真正的文件夹，为安全起见不使用它");
        }
        EXPECT_EQ(Rows("select count(*) from rjbqhNode"), std::vector<std::string>{"0"});
        EXPECT_EQ(m_platform.Take(), Events{});
        // Removing the link or file lets the next round plant the other shape.
        std::filesystem::remove("icons");
    }
}

TEST_F(RequestRouterTest, AFailedNodeInsertWritesNoIcon) {
    // The trigger aborts every node insert; the StorageError passes through unchanged and no icon
    // is recorded, so the icon is written only after a successful insert.
    test::Exec("create trigger refuse before insert on rjbqhNode begin select raise(abort,'x'); end");
    EXPECT_THROW(Send("rjbqh", "addNewNode", "1", "x", "/bin/ls"), StorageError);
    EXPECT_EQ(m_platform.Take(), Events{});
}

TEST_F(RequestRouterTest, AFailedEditOrDeleteRaisesAndLeavesThePageAsItIs) {
    // With the entries table gone, edit, delete and add each throw and no reload is recorded, so
    // the page reloads only after a write that succeeded.
    test::Exec("drop table shzl");
    EXPECT_THROW(Send("shzl", "editDataSb", "1", "2012-05-03 08:30", "0", "typed"), StorageError);
    EXPECT_THROW(Send("shzl", "delData", "1"), StorageError);
    EXPECT_THROW(Send("shzl", "addData", "2012-05-03 08:30", "sb", "0", "typed"), StorageError);
    EXPECT_EQ(m_platform.Take(), Events{});
}

// The dialogs' requests for entries that repeat: adding answers nothing, as addData does; edits
// and deletes reload the list; the rule's words come back through the dialog's functions.
TEST_F(RequestRouterTest, RepeatingEntriesAreAddedReadEditedAndDeleted) {
    int written = 0;
    m_router.m_onEntriesWritten = [&written] { ++written; };
    // addEntry takes one JSON argument with time, type, amount, remark, repeat rule and advance;
    // like addData it answers nothing.
    Send("shzl", "addEntry",
         R"({"time":"2026-01-01 08:00","type":"tx","amount":"0","remark":"pill","rule":"FREQ=DAILY","advance":10})");
    EXPECT_EQ(m_platform.Take(), Events{});
    // getRepeat answers with the stored rule, its advance and the rule in words.
    Send("shzl", "getRepeat", "1");
    Send("shzl", "ruleWords", "FREQ=WEEKLY;BYDAY=MO,WE", "2026-01-05 08:00");
    // An invalid rule is answered through the same page function with an error field instead of a
    // thrown refusal.
    Send("shzl", "ruleWords", "FREQ=MONTHLY;BYMONTHDAY=32", "2026-01-05 08:00");
    EXPECT_EQ(m_platform.Take(),
              (Events{R"(call InitRepeat({"advance":10,"rule":"FREQ=DAILY","words":"每天"}))",
                      R"(call InitRuleWords({"rule":"FREQ=WEEKLY;BYDAY=MO,WE","words":"每周一、三"}))",
                      R"(call InitRuleWords({"error":"每月最多 31 天"}))"}));
    // Scope "one" with a day moves that one occurrence into a row of its own with no rule and adds
    // the day to the rule's exceptions.
    Send("shzl", "editEntry", "1",
         R"({"time":"2026-01-03 09:00","type":"tx","amount":"0","remark":"new pill","rule":"FREQ=DAILY","advance":0})",
         "one", "2026-01-03");
    // Scope "following" from a day ends the rule with an UNTIL of the day before.
    Send("shzl", "deleteEntry", "1", "following", "2026-01-05");
    EXPECT_EQ(m_platform.Take(), (Events{"load 176", "load 176"}));
    // Add, edit and delete count one write each.
    EXPECT_EQ(written, 3);
    EXPECT_EQ(Rows("select s.id,s.time,s.remark,r.rule,r.exceptions from shzl s left join "
                   "shzlRepeat r on r.id=s.id order by s.id"),
              (std::vector<std::string>{"1|2026-01-01 08:00|pill|FREQ=DAILY;UNTIL=20260104|2026-01-03",
                                        "2|2026-01-03 09:00|new pill|NULL|NULL"}));
    // The old delete takes the rule along.
    Send("shzl", "delData", "1");
    // A plain delData removes the row's repeat rule as well.
    EXPECT_EQ(Rows("select count(*) from shzlRepeat"), std::vector<std::string>{"0"});
}

// A search answers through one page function with the page of rows asked for.
TEST_F(RequestRouterTest, SearchAnswersWithTheAskedPage) {
    Send("shzl", "addData", "2026-10-01 12:00", "jz", "-35.5", "午饭");
    Send("shzl", "addData", "2026-10-02 12:00", "sb", "0", "午饭 <b>");
    m_platform.Take();
    // The query, then the page, then rows per page: page 2 of two one-row pages holds the older
    // entry, id 1, so the newest match comes first.
    Send("shzl", "search", "午饭", "2", "1");
    // The totals cover every match, not just the page; spans gives the matched characters' range
    // within the text.
    EXPECT_EQ(m_platform.Take(),
              Events{R"(call InitSearch({"query":"午饭","total":2,"page":2,"pages":2,"perPage":1,)"
                     R"("income":"0","spending":"-35.5","balance":"-35.5","rows":[{"id":1,)"
                     R"("date":"2026-10-01","time":"12:00","weekday":"周四","lunar":"八月廿一",)"
                     R"("kind":"jz","amount":"-35.5","text":"午饭","spans":[[0,2]],)"
                     R"("amountMatch":false,"repeat":""}]}))"});
}

TEST_F(RequestRouterTest, ARefusedRepeatingEntryIsToldAndChangesNothing) {
    // Gives back the refusal's message, or "accepted" when the request went through.
    const auto refusal = [&](const std::string& action, const std::string& a1,
                             const std::string& a2 = "", const std::string& a3 = "",
                             const std::string& a4 = "") {
        try {
            Send("shzl", action, a1, a2, a3, a4);
        } catch (const ServiceError& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    // A jz entry with a rule, text that is not JSON, an id with trailing letters and an unknown
    // scope are each refused with their own message.
    EXPECT_EQ(refusal("addEntry", R"({"time":"2026-01-01 08:00","type":"jz","amount":"5","rule":"FREQ=DAILY"})"),
              "记账不能重复，未保存。");
    EXPECT_EQ(refusal("addEntry", "not json"), "要保存的内容不完整，未保存。");
    EXPECT_EQ(refusal("editEntry", "1x", "{}", "all", ""), "这条记录的编号不正确，未作任何更改。");
    EXPECT_EQ(refusal("deleteEntry", "1", "sometimes", ""), "无法识别要更改哪几次重复，未作任何更改。");
    // No refusal stored a row or sent anything to the page.
    EXPECT_EQ(Rows("select count(*) from shzl"), std::vector<std::string>{"0"});
    EXPECT_EQ(m_platform.Take(), Events{});
}

// A rule left by an entry that is gone is told once, for the window to show.
TEST_F(RequestRouterTest, RepeatProblemsAreToldOnce) {
    // A rule for id 5 with no entry of that id is read as left behind.
    test::Exec("CREATE TABLE shzlRepeat (id INTEGER PRIMARY KEY, rule TEXT, advance INTEGER, "
               "exceptions TEXT); insert into shzlRepeat values(5,'FREQ=DAILY',0,'')");
    EXPECT_EQ(RequestRouter::RepeatProblems(), "编号为 5 的记录已不存在，它留下的重复设置已忽略。");
    // The problem was told once, so the second call has nothing new.
    EXPECT_EQ(RequestRouter::RepeatProblems(), "");
}

TEST_F(RequestRouterTest, GetNodeOpensTheStoredTarget) {
    Send("rjbqh", "addNewNode", "1", "site", "https://example.org/a?b=c");
    m_platform.Take();
    Send("rjbqh", "getNode", "1");
    // An unknown node id is refused and opens nothing; the only open is the stored target.
    EXPECT_THROW(Send("rjbqh", "getNode", "9"), ServiceError);
    EXPECT_EQ(m_platform.Take(), Events{"open https://example.org/a?b=c"});
}

// A target that cannot be opened is named, with the reason, in the refusal the page shows.
TEST_F(RequestRouterTest, ATargetThatCannotBeOpenedIsRefusedByItsName) {
    // The node name holds a backslash and comes back in the message as typed; the second node is
    // stored with an empty path.
    Send("rjbqh", "addNewNode", "1", "报告 a\\b", "/gone/report.pdf");
    test::Exec("insert into rjbqhNode(itemID,nodeName,nodePath) values(1,'blank','')");
    // Every open now fails with this reason, so each case ends in a refusal.
    m_platform.m_openFailure = "文件或文件夹不存在";
    const std::pair<const char*, const char*> cases[] = {
        {"1", "无法打开“报告 a\\b”：文件或文件夹不存在"},
        {"2", "无法打开“blank”：它没有记下要打开的位置"},
        {"3", "找不到这个标签，它可能已被删除。"},
    };
    for (const auto& [id, message] : cases) {
        try {
            Send("rjbqh", "getNode", id);
            ADD_FAILURE() << id << " opened";
        } catch (const ServiceError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// Rename, move and delete of the board, with a deleted target's icon going too and the icons of
// every other target staying.
TEST_F(RequestRouterTest, QuickLaunchChangesAndIconsOfDeletedTargets) {
    Send("rjbqh", "addNewItem", "Tools");
    Send("rjbqh", "addNewItem", "Work");
    for (const char* n : {"a", "b", "c"}) {
        Send("rjbqh", "addNewNode", "1", n, std::string("/") + n);
    }
    // The icons folder and one file per node are made here, since the recorder writes none.
    std::filesystem::create_directory("icons");
    for (int id = 1; id <= 3; ++id) {
        std::ofstream("icons/icon" + std::to_string(id) + ".png") << "png";
    }
    m_platform.Take();
    Send("rjbqh", "renameItem", "2", "Work 2");
    Send("rjbqh", "renameNode", "2", "B");
    // Node 2 moves to group 2, so group 1 keeps nodes a and c, and countNodes answers 2.
    Send("rjbqh", "moveNode", "2", "2");
    Send("rjbqh", "countNodes", "1");
    EXPECT_EQ(m_platform.Take(), Events{"call ItemNodeCount(2)"});
    EXPECT_EQ(Rows("select itemID||nodeName from rjbqhNode order by nodeID"),
              (std::vector<std::string>{"1a", "2B", "1c"}));
    // Deleting a node removes its icon; the same id a second time is refused.
    Send("rjbqh", "delNode", "3");
    EXPECT_FALSE(std::filesystem::exists("icons/icon3.png"));
    EXPECT_THROW(Send("rjbqh", "delNode", "3"), ServiceError);
    // Deleting a group removes its nodes' icons, while node 2, moved away, keeps its own.
    Send("rjbqh", "delItem", "1");
    EXPECT_FALSE(std::filesystem::exists("icons/icon1.png"));
    EXPECT_TRUE(std::filesystem::exists("icons/icon2.png"));
    EXPECT_EQ(Rows("select itemName from rjbqhItem"), std::vector<std::string>{"Work 2"});

    // A planted link in place of an icon goes itself; what it points to stays.
    std::ofstream("keep.png") << "keep";
    std::filesystem::remove("icons/icon2.png");
    // The icon is swapped for a link to a file outside the icons folder; deleting the group
    // removes the link and leaves keep.png in place.
    std::filesystem::create_symlink(m_dir.Path() / "keep.png", "icons/icon2.png");
    Send("rjbqh", "delItem", "2");
    EXPECT_FALSE(std::filesystem::is_symlink("icons/icon2.png"));
    EXPECT_TRUE(std::filesystem::exists("keep.png"));
    EXPECT_EQ(m_platform.Take(), Events{});
}

// A page's file field reports "C:\fakepath\<name>"; the node keeps the path chosen in the file
// dialog, doubled for the list, and the icon and the opening get it exactly as chosen.
TEST_F(RequestRouterTest, NodesTakeTheChosenPathAndFileOperationsUseItUndoubled) {
    // The chosen full path contains a backslash, so the page's fake name ends in "a\b.txt", and
    // that ending is what matches it to the remembered path.
    m_chosen.Remember({"/home/u/a\\b.txt"});
    Send("rjbqh", "addNewNode", "1", "n", "C:\\fakepath\\a\\b.txt");
    // A folder node's icon is written for the path with a trailing slash added, while the stored
    // path keeps the text as given; a path already ending in a slash is left as it is.
    Send("rjbqh", "addNewNode", "1", "music", "/srv/music", kFolderNode);
    Send("rjbqh", "addNewNode", "1", "home", "/home/u/", kFolderNode);
    // A fake name with no remembered path behind it is stored as sent.
    Send("rjbqh", "addNewNode", "1", "fake", "C:\\fakepath\\other.txt");
    const auto png = [this](int id) {
        return (m_dir.Path() / "icons" / ("icon" + std::to_string(id) + ".png")).string();
    };
    EXPECT_EQ(m_platform.Take(), (Events{"icon /home/u/a\\b.txt -> " + png(1),
                                         "icon /srv/music/ -> " + png(2),
                                         "icon /home/u/ -> " + png(3),
                                         "icon C:\\fakepath\\other.txt -> " + png(4)}));
    EXPECT_EQ(Rows("select nodePath from rjbqhNode order by nodeID"),
              (std::vector<std::string>{"/home/u/a\\\\b.txt", "/srv/music", "/home/u/",
                                        "C:\\\\fakepath\\\\other.txt"}));
    // Opening gets each path back with its backslashes undoubled, exactly as chosen.
    Send("rjbqh", "getNode", "1");
    Send("rjbqh", "getNode", "4");
    EXPECT_EQ(m_platform.Take(),
              (Events{"open /home/u/a\\b.txt", "open C:\\fakepath\\other.txt"}));

    std::filesystem::create_directories("pictures");
    std::filesystem::create_directory("tpx");
    std::ofstream("pictures/p.jpg") << "\xff\xd8\xff\xe0";
    // addImg, given a fake name, copies the remembered file into the tpx folder under its own
    // name.
    m_chosen.Remember({(m_dir.Path() / "pictures/p.jpg").string()});
    Send("tpx", "addImg", "C:\\fakepath\\p.jpg");
    EXPECT_TRUE(std::filesystem::exists("tpx/p.jpg"));
}

TEST_F(RequestRouterTest, AboutBoxTextHasThreeFieldsAndOpenWebOpensTheSite) {
    Send("riliAbout", "init");
    Send("riliAbout", "openWeb", "ignored", "x");
    const Events events = m_platform.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(std::count(events[0].begin(), events[0].end(), '|'), 2);
    // The about text has three fields joined by two bars: a title, then HTML.
    EXPECT_EQ(events[0].rfind("call EventAbout(关于|<div", 0), 0u);
    // openWeb ignores its arguments and opens one fixed site.
    EXPECT_EQ(events[1], "open https://tavelo.example.org");
}

TEST_F(RequestRouterTest, PictureRequestsReachTheFolderAndTheWindow) {
    // 400 minus 8 leaves 392 across; 800 scaled to 392 scales 600 to 294, and adding 30 gives the
    // expected 400x324.
    m_router.SetInitialSize(400, 600);
    m_platform.m_picture = PixelSize{800, 600};
    std::filesystem::create_directory("tpx");
    std::ofstream("tpx/a.jpg") << "x";
    Send("tpx", "changeSize", "file://" + (m_dir.Path() / "tpx/a.jpg").string());
    Send("tpx", "getImg");
    EXPECT_EQ(m_platform.Take(),
              (Events{"resize 400x324",
                      "call execImg(['file://" + (m_dir.Path() / "tpx/a.jpg").string() + "'])"}));
    Send("tpx", "delImg", "file://" + (m_dir.Path() / "tpx/a.jpg").string());
    EXPECT_FALSE(std::filesystem::exists("tpx/a.jpg"));
    // A picture outside the tpx folder is refused, so deletes stay inside it.
    EXPECT_THROW(Send("tpx", "delImg", "file:///etc/hostname"), ServiceError);
}

TEST_F(RequestRouterTest, TheWindowGetsItsInitialSizeBackOnceThePictureShowIsLeft) {
    m_router.SetInitialSize(400, 600);
    const std::string picture = "file://" + (m_dir.Path() / "a.jpg").string();
    Send("shzl", "getData");
    // Nothing reshaped the window yet, so restoring it does nothing.
    Send("tpx", "restoreSize");
    EXPECT_EQ(m_platform.Take(), Events{"call InitData(])"}) << "nothing to restore yet";

    // 600 minus 30 leaves 570 down; 900 scaled to 570 scales 300 to 190, and adding 8 gives 198,
    // so the window becomes 198x600 before being restored to 400x600.
    m_platform.m_picture = PixelSize{300, 900};
    Send("tpx", "changeSize", picture);
    Send("tpx", "getImg");
    Send("tpx", "restoreSize");
    EXPECT_EQ(m_platform.Take(), (Events{"resize 198x600", "call execImg(])", "resize 400x600"}));

    // Any page other than the picture show asks something of another module when it loads.
    for (const char* module : {"shzl", "riliAbout", "rjbqh", "other"}) {
        // Each round reshapes the window, then the first request of another module restores it and
        // the second finds nothing left to restore.
        Send("tpx", "changeSize", picture);
        Send(module, "init");
        Send(module, "init");
        Events resizes;
        for (const std::string& event : m_platform.Take()) {
            if (event.rfind("resize", 0) == 0) {
                resizes.push_back(event);
            }
        }
        EXPECT_EQ(resizes, (Events{"resize 198x600", "resize 400x600"})) << module;
    }
}

TEST_F(RequestRouterTest, DoublesEveryBackslashOnce) {
    EXPECT_EQ(DoubleBackslashes("C:\\a\\\\b"), "C:\\\\a\\\\\\\\b");
    EXPECT_EQ(DoubleBackslashes("none"), "none");
    // The round trip holds for a trailing backslash, runs of backslashes and the empty text.
    for (const std::string text : {"C:\\a\\\\b", "a\\", "\\\\\\", "none", ""}) {
        EXPECT_EQ(UndoubleBackslashes(DoubleBackslashes(text)), text);
    }
}

// The calendar asks for a year's days off and workdays; those imported into the data folder
// (the working directory) take the place of the shipped year.
TEST_F(RequestRouterTest, HolidaysOfAYearAreAnsweredFromTheDataFolder) {
    Send("shzl", "getHolidays", "2027");
    // A year with no data answers not covered with no days; a year that is not a number answers
    // with year 0.
    Send("shzl", "getHolidays", "twenty");
    EXPECT_EQ(m_platform.Take(),
              (Events{R"(call InitHolidays({"year":2027,"covered":false,"nextCovered":false,"days":{}}))",
                      R"(call InitHolidays({"year":0,"covered":false,"nextCovered":false,"days":{}}))"}));
    // The file in the working directory now covers the later year, so that year answers from it
    // and the earlier year's nextCovered turns true.
    SafeFile::Write(m_dir.Path() / "holidays.json",
                    R"({"years": {"2027": {"休": {"2027-10-01": "国庆节"}, "班": {}}}})");
    Send("shzl", "getHolidays", "2026");
    Send("shzl", "getHolidays", "2027");
    const Events events = m_platform.Take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find(R"("nextCovered":true,"days":{"2026-01-01":["休","元旦"])"), std::string::npos);
    EXPECT_EQ(events[1],
              R"(call InitHolidays({"year":2027,"covered":true,"nextCovered":false,"days":{"2027-10-01":["休","国庆节"]}}))");
}

}  // namespace
}  // namespace tavelo

namespace tavelo {
namespace {

class BackupRequestsTest : public RequestRouterTest {
protected:
    // Waits for the work the last request started and asks how it ended, as the page does.
    Events Finish() {
        // Waiting lets the background work end before progress is asked; Take drops whatever the
        // work sent on its way, so only the progress answer is returned.
        m_router.WaitForBackup();
        m_platform.Take();
        Send("backup", "progress");
        return m_platform.Take();
    }
    // The number of entries, as text.
    static std::string Entries() { return Rows("select count(*) from shzl").at(0); }
};

TEST_F(BackupRequestsTest, ABackupIsListedAndARestoreUndoneFromThePage) {
    EntriesAdd("2027-09-01 08:00", "sb", "0", "<b>kept</b>");
    Send("backup", "list");
    EXPECT_EQ(m_platform.Take(), Events{"call InitBackups([])"});
    // The start is answered at once, before the work finishes.
    Send("backup", "take");
    EXPECT_EQ(m_platform.Take(), Events{"call BackupStarted(backup)"});
    Events ended = Finish();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_TRUE(ended[0].starts_with(R"(call BackupEnded({"ok":true,"cancelled":false,"message":"已备份为 taveloDB-)"))
        << ended[0];
    // "call InitBackups(" is 17 characters; taking the text from there and leaving off one more at
    // the end drops the closing parenthesis and leaves the JSON list.
    const nlohmann::json list = nlohmann::json::parse(ended[1].substr(17, ended[1].size() - 18));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["notes"], 1);
    EXPECT_EQ(list[0]["kind"], "onDemand");
    EXPECT_EQ(list[0]["damaged"], false);

    int written = 0;
    m_router.m_onEntriesWritten = [&] { ++written; };
    EntriesAdd("2027-09-02 08:00", "sb", "0", "added after the backup");
    // Restoring the backup brings back its one entry, counts one write, and keeps the replaced
    // database as a second listed backup of kind setAside.
    Send("backup", "restore", list[0]["name"].get<std::string>());
    ended = Finish();
    EXPECT_NE(ended.at(0).find("可以再从它恢复"), std::string::npos) << ended.at(0);
    EXPECT_EQ(Entries(), "1");
    EXPECT_EQ(written, 1);
    const nlohmann::json after = nlohmann::json::parse(ended[1].substr(17, ended[1].size() - 18));
    ASSERT_EQ(after.size(), 2u);
    const auto setAside = std::find_if(after.begin(), after.end(),
                                       [](const auto& c) { return c["kind"] == "setAside"; });
    ASSERT_NE(setAside, after.end());
    // Restoring the set-aside copy brings back the entry added after the backup.
    Send("backup", "restore", (*setAside)["name"].get<std::string>());
    Finish();
    EXPECT_EQ(Entries(), "2");
}

TEST_F(BackupRequestsTest, AFailedRestoreIsToldAndAFolderNotChosenStartsNothing) {
    // An unknown backup fails in the background and is told through BackupEnded with ok false
    // rather than thrown.
    Send("backup", "restore", "taveloDB-2020-01-01.db");
    const Events ended = Finish();
    EXPECT_EQ(ended.at(0),
              R"(call BackupEnded({"ok":false,"cancelled":false,"message":"没有这份备份：taveloDB-2020-01-01.db"}))");
    // A chooser answering nullopt counts as cancelled, so takeInto starts no work and sends
    // nothing.
    m_router.m_chooseFolder = [] { return std::nullopt; };
    Send("backup", "takeInto");
    EXPECT_EQ(m_platform.Take(), Events{});
}

}  // namespace
}  // namespace tavelo
