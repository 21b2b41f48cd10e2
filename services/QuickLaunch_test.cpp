#include "services/Rjbqh.h"
#include "services/Tpx.h"

#include <gtest/gtest.h>

#include <functional>

#include "storage/StorageError.h"

#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;
using test::Rows;

class RjbqhTest : public ::testing::Test {
protected:
    void SetUp() override { test::CreateFullDatabase(); }
    test::ScopedWorkDir m_dir;
};

TEST_F(RjbqhTest, EmptyListsAnswerWithBothBrackets) {
    int64_t first = -1;
    EXPECT_EQ(RjbqhListItems(), "[]");
    EXPECT_EQ(RjbqhListFirstItemNodes(first), "[]");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(RjbqhListNodes(3), "[]");
}

TEST_F(RjbqhTest, ItemsAndNodesListInInsertionOrder) {
    RjbqhAddItem("Tools");
    RjbqhAddItem("Work");
    EXPECT_EQ(RjbqhListItems(), "[['1','Tools'],['2','Work']]");
    int64_t first = 0;
    EXPECT_EQ(RjbqhListFirstItemNodes(first), "[]");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(RjbqhAddNode("1", "a", "b"), 1);
    EXPECT_EQ(RjbqhAddNode("2", "c", "d"), 2);
    EXPECT_EQ(RjbqhAddNode("1", "e", "f"), 3);
    EXPECT_EQ(RjbqhListFirstItemNodes(first), "[['1','a','b'],['3','e','f']]");
    EXPECT_EQ(RjbqhListNodes(2), "[['2','c','d']]");
}

TEST_F(RjbqhTest, NodeTextsStoredWithDoubledBackslashesStandDoubledInTheList) {
    RjbqhAddNode("4", "x\\\\y", "C:\\\\Tools\\\\x.exe");
    EXPECT_EQ(Rows("select itemID, nodePath from rjbqhNode"),
              std::vector<std::string>{"4|C:\\\\Tools\\\\x.exe"});
    EXPECT_EQ(RjbqhListNodes(4), "[['1','x\\\\y','C:\\\\Tools\\\\x.exe']]");
}

TEST_F(RjbqhTest, QuotesAndSeparatorsInNamesNeitherBreakTheStatementNorTheAnswer) {
    RjbqhAddItem("Bob's |^%*!| tools");
    EXPECT_EQ(RjbqhListItems(), "[['1','Bob\\'s \\|^%*!\\| tools']]");
    EXPECT_EQ(RjbqhAddNode("1", "it's", "/home/me/it's.txt"), 1);
    EXPECT_EQ(RjbqhGetNode("1").m_strNodePath, "/home/me/it's.txt");
}

TEST_F(RjbqhTest, AddNodeReturnsItsOwnIdAndAFailedInsertRaises) {
    Exec("insert into rjbqhNode(nodeID,itemID,nodeName,nodePath) values(50,1,'other','p')");
    EXPECT_EQ(RjbqhAddNode("1", "n", "p"), 51);
    Exec("create trigger refuse before insert on rjbqhNode begin select raise(abort,'no'); end");
    EXPECT_THROW(RjbqhAddNode("1", "n", "p"), StorageError);
    Exec("create trigger refuseItem before insert on rjbqhItem begin select raise(abort,'no'); end");
    EXPECT_THROW(RjbqhAddItem("Tools"), StorageError);
    EXPECT_EQ(Rows("select count(*) from rjbqhNode"), std::vector<std::string>{"2"});
}

TEST_F(RjbqhTest, GetNodeFindsByNumberOrGivesAnEmptyRecord) {
    RjbqhAddNode("1", "name", "/usr/bin");
    EXPECT_EQ(RjbqhGetNode("1").m_strNodePath, "/usr/bin");
    EXPECT_EQ(RjbqhGetNode("7").m_strNodePath, "");
    EXPECT_EQ(RjbqhGetNode("abc").m_nNodeID, 0);
}

// Ids past 32 bits name their own node, and a text that is not exactly an id names none.
TEST_F(RjbqhTest, NodeAndItemIdsAreReadExactlyToSixtyFourBits) {
    Exec("insert into rjbqhNode(nodeID,itemID,nodeName,nodePath) values"
         "(2147483647,1,'a','/a'),(2147483648,1,'b','/b'),(9223372036854775807,2147483648,'c','/c')");
    EXPECT_EQ(RjbqhGetNode("2147483647").m_strNodePath, "/a");
    EXPECT_EQ(RjbqhGetNode("2147483648").m_strNodePath, "/b");
    EXPECT_EQ(RjbqhGetNode("9223372036854775807").m_nNodeID, INT64_MAX);
    EXPECT_EQ(RjbqhListNodes(2147483648), "[['9223372036854775807','c','/c']]");
    for (const char* bad : {"12abc", " 1", "", "4.9", "9223372036854775808", "1 or 1=1"}) {
        EXPECT_EQ(RjbqhGetNode(bad).m_nNodeID, 0) << bad;
        EXPECT_THROW(RjbqhAddNode(bad, "n", "/n"), ServiceError) << bad;
    }
    EXPECT_EQ(Rows("select count(*) from rjbqhNode"), std::vector<std::string>{"3"});
}

// Renames, moves and deletes refuse what they cannot do with a sentence and leave every row as
// it was.
TEST_F(RjbqhTest, ChangesRefuseBadNamesMissingRowsAndNonIdsWithoutWriting) {
    RjbqhAddItem("Tools");
    RjbqhAddItem("Work");
    RjbqhAddNode("1", "a", "/a");
    const std::vector<std::string> before =
        Rows("select 'i',itemID,itemName from rjbqhItem union all "
             "select 'n',nodeID,itemID||nodeName from rjbqhNode");
    const std::string longest(kRjbqhMaxNameChars, 'x');
    std::string chinese;
    for (size_t i = 0; i <= kRjbqhMaxNameChars; ++i) chinese += "字";
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"empty item name", [] { RjbqhRenameItem("1", ""); }},
        {"blank node name", [] { RjbqhRenameNode("1", " \t "); }},
        {"too long item name", [&] { RjbqhRenameItem("1", longest + "y"); }},
        {"too long node name in Chinese", [&] { RjbqhRenameNode("1", chinese); }},
        {"NUL in item name", [] { RjbqhRenameItem("1", std::string("a\0b", 3)); }},
        {"NUL in node name", [] { RjbqhRenameNode("1", std::string("a\0", 2)); }},
        {"rename missing item", [] { RjbqhRenameItem("9", "x"); }},
        {"rename missing node", [] { RjbqhRenameNode("9", "x"); }},
        {"rename non-id", [] { RjbqhRenameNode("1 or 1=1", "x"); }},
        {"move to missing category", [] { RjbqhMoveNode("1", "9"); }},
        {"move to non-id", [] { RjbqhMoveNode("1", "2x"); }},
        {"move missing node", [] { RjbqhMoveNode("9", "2"); }},
        {"delete missing item", [] { RjbqhDeleteItem("9"); }},
        {"delete non-id item", [] { RjbqhDeleteItem(""); }},
        {"delete missing node", [] { RjbqhDeleteNode("9"); }},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(c.change(), ServiceError) << c.what;
    }
    EXPECT_EQ(Rows("select 'i',itemID,itemName from rjbqhItem union all "
                   "select 'n',nodeID,itemID||nodeName from rjbqhNode"),
              before);
    RjbqhRenameItem("1", longest);
    EXPECT_EQ(RjbqhListItems(), "[['1','" + longest + "'],['2','Work']]");
}

TEST_F(RjbqhTest, RenameAndMoveKeepTextsAsTheListShowsThem) {
    RjbqhAddItem("Tools");
    RjbqhAddItem("Work");
    RjbqhAddNode("1", "a", "/a");
    RjbqhAddNode("1", "b", "/b");
    RjbqhRenameItem("2", "工作 O'Brien |^%*!|");
    RjbqhRenameNode("1", "报告 a\\b");
    RjbqhMoveNode("1", "2");
    EXPECT_EQ(RjbqhListItems(), "[['1','Tools'],['2','工作 O\\'Brien \\|^%*!\\|']]");
    EXPECT_EQ(RjbqhListNodes(1), "[['2','b','/b']]");
    // Stored doubled like a new target's name, so the list reads back the one backslash typed.
    EXPECT_EQ(RjbqhListNodes(2), "[['1','报告 a\\\\b','/a']]");
    EXPECT_EQ(RjbqhGetNode("1").m_strNodeName, "报告 a\\\\b");
}

TEST_F(RjbqhTest, DeletingACategoryTakesItsTargetsAndNoOther) {
    RjbqhAddItem("Tools");
    RjbqhAddItem("Work");
    RjbqhAddNode("1", "a", "/a");
    RjbqhAddNode("2", "b", "/b");
    RjbqhAddNode("1", "c", "/c");
    EXPECT_EQ(RjbqhCountNodes("1"), 2);
    EXPECT_EQ(RjbqhCountNodes("7"), 0);
    EXPECT_EQ(RjbqhCountNodes("x"), 0);
    EXPECT_EQ(RjbqhDeleteItem("1"), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(RjbqhListItems(), "[['2','Work']]");
    EXPECT_EQ(Rows("select nodeID from rjbqhNode"), std::vector<std::string>{"2"});
    RjbqhDeleteNode("2");
    EXPECT_EQ(RjbqhDeleteItem("2"), std::vector<int64_t>{});
    EXPECT_EQ(RjbqhListItems(), "[]");
}

// A category whose targets cannot be deleted stays whole with them.
TEST_F(RjbqhTest, AFailedDeleteOfACategoryKeepsItAndItsTargets) {
    RjbqhAddItem("Tools");
    RjbqhAddNode("1", "a", "/a");
    Exec("create trigger keep before delete on rjbqhItem begin select raise(abort,'no'); end");
    EXPECT_THROW(RjbqhDeleteItem("1"), StorageError);
    EXPECT_EQ(Rows("select count(*) from rjbqhNode"), std::vector<std::string>{"1"});
    EXPECT_EQ(RjbqhListItems(), "[['1','Tools']]");
}

TEST(RjbqhFaults, CreatesItsTablesInAFileFromTheOlderProgram) {
    test::ScopedWorkDir dir;
    Exec("create table parameter(name, parameter1, parameter2)");
    EXPECT_EQ(RjbqhListItems(), "[]");
    RjbqhAddItem("Tools");
    EXPECT_EQ(RjbqhListItems(), "[['1','Tools']]");
}

}  // namespace
}  // namespace tavelo
