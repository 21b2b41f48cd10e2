/*
 * Exercises the quick-launch service against a fresh database in a scoped working directory. The
 * tests cover the "[]" answer for empty lists, ids given by inserts, escaping of quotes,
 * separators and doubled backslashes, exact 64-bit id parsing, refusals without writing, and
 * deleting a category with its targets. The fixture builds the full schema in SetUp, so ids start
 * at 1 and can be predicted. Rows are seeded with Exec and read straight from the tables with
 * Rows, and the last test skips the fixture to start from a file holding only a parameter table.
 */
#include "services/QuickLaunch.h"

#include <gtest/gtest.h>

#include <functional>

#include "services/PictureShow.h"
#include "storage/StorageError.h"
#include "tests/support/TempDir.h"

namespace tavelo {
namespace {

using test::Exec;
using test::Rows;

class QuickLaunchTest : public ::testing::Test {
protected:
    // Runs after m_dir is constructed, so the work directory is in place when the schema is
    // created.
    void SetUp() override { test::CreateFullDatabase(); }
    test::ScopedWorkDir m_dir;
};

TEST_F(QuickLaunchTest, EmptyListsAnswerWithBothBrackets) {
    // Starts at -1 so the test proves the call writes 0 rather than leaving the value alone.
    int64_t first = -1;
    EXPECT_EQ(QuickLaunchListItems(), "[]");
    EXPECT_EQ(QuickLaunchListFirstItemNodes(first), "[]");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(QuickLaunchListNodes(3), "[]");
}

TEST_F(QuickLaunchTest, ItemsAndNodesListInInsertionOrder) {
    QuickLaunchAddItem("Tools");
    QuickLaunchAddItem("Work");
    EXPECT_EQ(QuickLaunchListItems(), "[['1','Tools'],['2','Work']]");
    int64_t first = 0;
    EXPECT_EQ(QuickLaunchListFirstItemNodes(first), "[]");
    EXPECT_EQ(first, 1);
    // Node ids count across all categories: the third node, back in category 1, gets 3.
    EXPECT_EQ(QuickLaunchAddNode("1", "a", "b"), 1);
    EXPECT_EQ(QuickLaunchAddNode("2", "c", "d"), 2);
    EXPECT_EQ(QuickLaunchAddNode("1", "e", "f"), 3);
    EXPECT_EQ(QuickLaunchListFirstItemNodes(first), "[['1','a','b'],['3','e','f']]");
    EXPECT_EQ(QuickLaunchListNodes(2), "[['2','c','d']]");
}

TEST_F(QuickLaunchTest, NodeTextsStoredWithDoubledBackslashesStandDoubledInTheList) {
    // The C++ literal "x\\\\y" is x, two backslashes, y, standing for text already doubled. No
    // category 4 exists, and the node is stored anyway.
    QuickLaunchAddNode("4", "x\\\\y", "C:\\\\Tools\\\\x.exe");
    EXPECT_EQ(Rows("select itemID, nodePath from rjbqhNode"),
              std::vector<std::string>{"4|C:\\\\Tools\\\\x.exe"});
    EXPECT_EQ(QuickLaunchListNodes(4), "[['1','x\\\\y','C:\\\\Tools\\\\x.exe']]");
}

TEST_F(QuickLaunchTest, QuotesAndSeparatorsInNamesNeitherBreakTheStatementNorTheAnswer) {
    QuickLaunchAddItem("Bob's |^%*!| tools");
    // Quotes and | come back escaped in the list, while the stored text keeps them as typed, as
    // GetNode of the path shows below.
    EXPECT_EQ(QuickLaunchListItems(), "[['1','Bob\\'s \\|^%*!\\| tools']]");
    EXPECT_EQ(QuickLaunchAddNode("1", "it's", "/home/me/it's.txt"), 1);
    EXPECT_EQ(QuickLaunchGetNode("1").m_strNodePath, "/home/me/it's.txt");
}

TEST_F(QuickLaunchTest, AddNodeReturnsItsOwnIdAndAFailedInsertRaises) {
    // Seeds node 50 so the new node's id must come after it; the triggers below then refuse every
    // later insert.
    Exec("insert into rjbqhNode(nodeID,itemID,nodeName,nodePath) values(50,1,'other','p')");
    EXPECT_EQ(QuickLaunchAddNode("1", "n", "p"), 51);
    Exec("create trigger refuse before insert on rjbqhNode begin select raise(abort,'no'); end");
    EXPECT_THROW(QuickLaunchAddNode("1", "n", "p"), StorageError);
    Exec(
        "create trigger refuseItem before insert on rjbqhItem begin select raise(abort,'no'); end");
    EXPECT_THROW(QuickLaunchAddItem("Tools"), StorageError);
    // Nodes 50 and 51 remain, so the refused inserts added nothing.
    EXPECT_EQ(Rows("select count(*) from rjbqhNode"), std::vector<std::string>{"2"});
}

TEST_F(QuickLaunchTest, GetNodeFindsByNumberOrGivesAnEmptyRecord) {
    QuickLaunchAddNode("1", "name", "/usr/bin");
    EXPECT_EQ(QuickLaunchGetNode("1").m_strNodePath, "/usr/bin");
    // An unknown id and a text that is not an id both give an empty record.
    EXPECT_EQ(QuickLaunchGetNode("7").m_strNodePath, "");
    EXPECT_EQ(QuickLaunchGetNode("abc").m_nNodeID, 0);
}

// Ids past 32 bits name their own node, and a text that is not exactly an id names none.
TEST_F(QuickLaunchTest, NodeAndItemIdsAreReadExactlyToSixtyFourBits) {
    // Ids at 2^31-1, at 2^31 and at INT64_MAX check that no id is cut to 32 bits; the third node
    // also sits in category 2147483648.
    Exec(
        "insert into rjbqhNode(nodeID,itemID,nodeName,nodePath) values"
        "(2147483647,1,'a','/a'),(2147483648,1,'b','/b'),(9223372036854775807,2147483648,'c','/"
        "c')");
    EXPECT_EQ(QuickLaunchGetNode("2147483647").m_strNodePath, "/a");
    EXPECT_EQ(QuickLaunchGetNode("2147483648").m_strNodePath, "/b");
    EXPECT_EQ(QuickLaunchGetNode("9223372036854775807").m_nNodeID, INT64_MAX);
    EXPECT_EQ(QuickLaunchListNodes(2147483648), "[['9223372036854775807','c','/c']]");
    // Trailing letters, a leading space, an empty string, a decimal, one past INT64_MAX and a
    // statement fragment are each no id for GetNode and are refused by AddNode.
    for (const char* bad : {"12abc", " 1", "", "4.9", "9223372036854775808", "1 or 1=1"}) {
        EXPECT_EQ(QuickLaunchGetNode(bad).m_nNodeID, 0) << bad;
        EXPECT_THROW(QuickLaunchAddNode(bad, "n", "/n"), ServiceError) << bad;
    }
    // Still only the three seeded rows.
    EXPECT_EQ(Rows("select count(*) from rjbqhNode"), std::vector<std::string>{"3"});
}

// Renames, moves and deletes refuse what they cannot do with a sentence and leave every row as
// it was.
TEST_F(QuickLaunchTest, ChangesRefuseBadNamesMissingRowsAndNonIdsWithoutWriting) {
    QuickLaunchAddItem("Tools");
    QuickLaunchAddItem("Work");
    QuickLaunchAddNode("1", "a", "/a");
    // A snapshot of every category and target row, compared after the failed changes to show
    // nothing was written.
    const std::vector<std::string> before = Rows(
        "select 'i',itemID,itemName from rjbqhItem union all "
        "select 'n',nodeID,itemID||nodeName from rjbqhNode");
    // Exactly the limit, which passes at the end; one more character is refused.
    const std::string longest(kQuickLaunchMaxNameChars, 'x');
    std::string chinese;
    // 65 characters of three bytes each, refused by the character count.
    for (size_t i = 0; i <= kQuickLaunchMaxNameChars; ++i) chinese += "字";
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"empty item name", [] { QuickLaunchRenameItem("1", ""); }},
        {"blank node name", [] { QuickLaunchRenameNode("1", " \t "); }},
        {"too long item name", [&] { QuickLaunchRenameItem("1", longest + "y"); }},
        {"too long node name in Chinese", [&] { QuickLaunchRenameNode("1", chinese); }},
        {"NUL in item name", [] { QuickLaunchRenameItem("1", std::string("a\0b", 3)); }},
        {"NUL in node name", [] { QuickLaunchRenameNode("1", std::string("a\0", 2)); }},
        {"rename missing item", [] { QuickLaunchRenameItem("9", "x"); }},
        {"rename missing node", [] { QuickLaunchRenameNode("9", "x"); }},
        {"rename non-id", [] { QuickLaunchRenameNode("1 or 1=1", "x"); }},
        {"move to missing category", [] { QuickLaunchMoveNode("1", "9"); }},
        {"move to non-id", [] { QuickLaunchMoveNode("1", "2x"); }},
        {"move missing node", [] { QuickLaunchMoveNode("9", "2"); }},
        {"delete missing item", [] { QuickLaunchDeleteItem("9"); }},
        {"delete non-id item", [] { QuickLaunchDeleteItem(""); }},
        {"delete missing node", [] { QuickLaunchDeleteNode("9"); }},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(c.change(), ServiceError) << c.what;
    }
    EXPECT_EQ(Rows("select 'i',itemID,itemName from rjbqhItem union all "
                   "select 'n',nodeID,itemID||nodeName from rjbqhNode"),
              before);
    QuickLaunchRenameItem("1", longest);
    EXPECT_EQ(QuickLaunchListItems(), "[['1','" + longest + "'],['2','Work']]");
}

TEST_F(QuickLaunchTest, RenameAndMoveKeepTextsAsTheListShowsThem) {
    QuickLaunchAddItem("Tools");
    QuickLaunchAddItem("Work");
    QuickLaunchAddNode("1", "a", "/a");
    QuickLaunchAddNode("1", "b", "/b");
    QuickLaunchRenameItem("2", "工作 O'Brien |^%*!|");
    // The C++ "a\\b" is one backslash; stored doubled, it lists and reads back as two.
    QuickLaunchRenameNode("1", "报告 a\\b");
    QuickLaunchMoveNode("1", "2");
    EXPECT_EQ(QuickLaunchListItems(), "[['1','Tools'],['2','工作 O\\'Brien \\|^%*!\\|']]");
    EXPECT_EQ(QuickLaunchListNodes(1), "[['2','b','/b']]");
    // Stored doubled like a new target's name, so the list reads back the one backslash typed.
    EXPECT_EQ(QuickLaunchListNodes(2), "[['1','报告 a\\\\b','/a']]");
    EXPECT_EQ(QuickLaunchGetNode("1").m_strNodeName, "报告 a\\\\b");
}

TEST_F(QuickLaunchTest, DeletingACategoryTakesItsTargetsAndNoOther) {
    QuickLaunchAddItem("Tools");
    QuickLaunchAddItem("Work");
    QuickLaunchAddNode("1", "a", "/a");
    QuickLaunchAddNode("2", "b", "/b");
    QuickLaunchAddNode("1", "c", "/c");
    EXPECT_EQ(QuickLaunchCountNodes("1"), 2);
    // A category with no targets and a text that is not an id both count 0.
    EXPECT_EQ(QuickLaunchCountNodes("7"), 0);
    EXPECT_EQ(QuickLaunchCountNodes("x"), 0);
    // Both targets of category 1 are returned, in the order the select gave them, and the target
    // in category 2 stays.
    EXPECT_EQ(QuickLaunchDeleteItem("1"), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(QuickLaunchListItems(), "[['2','Work']]");
    EXPECT_EQ(Rows("select nodeID from rjbqhNode"), std::vector<std::string>{"2"});
    QuickLaunchDeleteNode("2");
    // Deleting a category with no targets returns no ids.
    EXPECT_EQ(QuickLaunchDeleteItem("2"), std::vector<int64_t>{});
    EXPECT_EQ(QuickLaunchListItems(), "[]");
}

// A category whose targets cannot be deleted stays whole with them.
TEST_F(QuickLaunchTest, AFailedDeleteOfACategoryKeepsItAndItsTargets) {
    QuickLaunchAddItem("Tools");
    QuickLaunchAddNode("1", "a", "/a");
    // The trigger refuses only the category's delete, which runs after its targets' delete, so the
    // target survives only through the rollback.
    Exec("create trigger keep before delete on rjbqhItem begin select raise(abort,'no'); end");
    EXPECT_THROW(QuickLaunchDeleteItem("1"), StorageError);
    EXPECT_EQ(Rows("select count(*) from rjbqhNode"), std::vector<std::string>{"1"});
    EXPECT_EQ(QuickLaunchListItems(), "[['1','Tools']]");
}

// No fixture here: only a parameter table exists, and the first list call must create the
// quick-launch tables.
TEST(QuickLaunchFaults, CreatesItsTablesInAFileFromTheOlderProgram) {
    test::ScopedWorkDir dir;
    Exec("create table parameter(name, parameter1, parameter2)");
    EXPECT_EQ(QuickLaunchListItems(), "[]");
    QuickLaunchAddItem("Tools");
    EXPECT_EQ(QuickLaunchListItems(), "[['1','Tools']]");
}

}  // namespace
}  // namespace tavelo
