/*
 * Checks the text helpers and record fragments of DbRecord.h against fixed cases. It covers
 * quoting, fixed-point formatting, the strict id parser and the lenient leading-number readers. It
 * then checks the column, placeholder, assignment and key fragments that ParameterRecord and
 * EntryRecord build, the values bound to them in order, and how EntryRecord::FromRow reads a row
 * by position. Fragments wraps a copied record so its protected fragment strings can be compared
 * directly.
 */
#include "storage/DbRecord.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "storage/Records.h"

namespace tavelo {
namespace {

// Exposes the fragments a record builds.
template <typename R>
class Fragments : public R {
public:
    // Copies the record and builds its fragments at once, so each accessor reads what
    // BuildFragments produced for that copy while the source record stays untouched.
    explicit Fragments(const R& r) : R(r) { this->BuildFragments(); }
    const std::string& Columns() const { return this->m_strColumns; }
    const std::string& Values() const { return this->m_strValues; }
    const std::string& Assignments() const { return this->m_strAssignments; }
};

TEST(DbRecord, StripLastRemovesOneCharacterAndLeavesEmptyTextEmpty) {
    EXPECT_EQ(StripLast("a,b,"), "a,b");
    EXPECT_EQ(StripLast(""), "");
    EXPECT_EQ(StripLast("x"), "");
}

TEST(DbRecord, QuoteDoublesSingleQuotesOnly) {
    EXPECT_EQ(Quote("text"), "'text'");
    EXPECT_EQ(Quote("it's"), "'it''s'");
    // Each quote is doubled, so two become four, and the outer pair brings the total to six.
    EXPECT_EQ(Quote("''"), "''''''");
    // Backslashes and double quotes have no meaning inside single quotes, so they pass unchanged.
    EXPECT_EQ(Quote("a\\b\"c"), "'a\\b\"c'");
}

TEST(DbRecord, BindsValuesInTheFormTheirLiteralsHad) {
    struct Case {
        DbField field;
        SqlValue expected;
    };
    // Each real binds as its six-decimal text, 1e20 and -DBL_MAX included, while an infinity binds
    // as a double and NaN as NULL; integers and texts pass as they are.
    const Case cases[] = {
        {{"c", -0.5, false, false}, std::string("-0.500000")},
        {{"c", 300.0, false, false}, std::string("300.000000")},
        {{"c", int64_t{-3}, false, false}, int64_t{-3}},
        {{"c", int64_t{INT64_MAX}, false, false}, int64_t{INT64_MAX}},
        {{"c", std::string("it's"), false, false}, std::string("it's")},
        {{"c", 1e20, false, false}, std::string("100000000000000000000.000000")},
        {{"c", -DBL_MAX, false, false}, FormatFixed(-DBL_MAX, 6)},
        {{"c", HUGE_VAL, false, false}, HUGE_VAL},
        {{"c", NAN, false, false}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoundValue(c.field), c.expected);
    }
    // -DBL_MAX has 309 integer digits, so its text is a sign, 309 digits, a point and six
    // decimals: 317 characters, none cut off.
    EXPECT_EQ(FormatFixed(-DBL_MAX, 6).size(), 1 + 309 + 7u);
}

TEST(DbRecord, ReadsIdsExactlyAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    // Both ends of the 64-bit range are accepted and one past either is refused, as are blanks, a
    // plus sign, fractions, exponents, hex and trailing text, all of which LeadingInt would read
    // leniently.
    const Case cases[] = {
        {"2147483647", 2147483647},
        {"2147483648", 2147483648},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-1", -1},
        {"0", 0},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"12abc", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"+7", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"4.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"1 or 1=1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseId(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(DbRecord, ReadsLeadingNumbersLikeTheOldConversions) {
    struct IntCase {
        const char* text;
        int32_t expected;
    };
    // "4.9" stops at the point and gives 4; eleven nines pass INT32_MAX and clamp to it, and the
    // negative clamps to INT32_MIN.
    const IntCase ints[] = {{"17", 17},       {"17abc", 17},      {"  -3x", -3}, {"+8", 8},
                            {"abc", 0},       {"", 0},            {"4.9", 4},    {"99999999999", INT32_MAX},
                            {"-99999999999", INT32_MIN}};
    for (const IntCase& c : ints) {
        EXPECT_EQ(LeadingInt(c.text), c.expected) << c.text;
    }
    struct RealCase {
        const char* text;
        double expected;
    };
    // "1e" reads as 1 because an exponent without digits is not taken; "inf", "nan" and hex read
    // as 0, overflow clamps to plus or minus DBL_MAX, and underflow below the smallest double
    // gives 0.
    const RealCase reals[] = {{"-12.5", -12.5},     {"300", 300},      {" 1.5e2x", 150},
                              {".5", 0.5},          {"5.", 5},         {"1e", 1},
                              {"abc", 0},           {"-", 0},          {"inf", 0},
                              {"nan", 0},           {"0x10", 0},       {"1e999", DBL_MAX},
                              {"-1e999", -DBL_MAX}, {"1e-999", 0}};
    for (const RealCase& c : reals) {
        EXPECT_EQ(LeadingReal(c.text), c.expected) << c.text;
    }
}

TEST(DbRecord, BuildsTheFragmentsOfAParameterRow) {
    ParameterRecord r;
    r.m_strName = "pos";
    r.m_strParameter1 = "100.00000000";
    r.m_strParameter2 = "20.00000000";
    Fragments<ParameterRecord> f(r);
    EXPECT_EQ(f.Columns(), "name,parameter1,parameter2,");
    EXPECT_EQ(f.Values(), "?,?,?,");
    EXPECT_EQ(f.Assignments(), "name=?,parameter1=?,parameter2=?,");
    // The name is both the key and a written column; the key condition keeps its trailing comma
    // until UpdateClause strips it.
    EXPECT_EQ(f.KeyCondition(), "name=?,");
    EXPECT_EQ(f.UpdateClause(), " set name=?,parameter1=?,parameter2=? where name=?");
    EXPECT_EQ(f.InsertClause(), " (name,parameter1,parameter2 ) values ( ?,?,? )");
    const SqlValues row = {std::string("pos"), std::string("100.00000000"),
                           std::string("20.00000000")};
    EXPECT_EQ(f.InsertValues(), row);
    EXPECT_EQ(f.KeyValues(), SqlValues{std::string("pos")});
    SqlValues update = row;
    update.emplace_back(std::string("pos"));
    // Update values are the insert values followed by the key values, matching the assignments'
    // "?" first and then the where clause's.
    EXPECT_EQ(f.UpdateValues(), update);
}

TEST(DbRecord, LeavesTheKeyOnlyIdOutOfWrittenColumns) {
    EntryRecord r;
    r.m_nID = INT64_MAX;
    r.m_strTime = "2012-05-03 08:30";
    r.m_strType = "jz";
    r.m_dCont = -12.5;
    r.m_strRemark = "lunch";
    Fragments<EntryRecord> f(r);
    // The key-only ID is in no written column, so an insert leaves the id to the engine, yet it
    // still forms the key condition and binds as an integer.
    EXPECT_EQ(f.Columns(), "time,type,cont,remark,");
    EXPECT_EQ(f.Values(), "?,?,?,?,");
    EXPECT_EQ(f.Assignments(), "time=?,type=?,cont=?,remark=?,");
    EXPECT_EQ(f.KeyCondition(), "ID=?,");
    // The amount -12.5 binds as its six-decimal text "-12.500000".
    EXPECT_EQ(f.InsertValues(),
              (SqlValues{std::string("2012-05-03 08:30"), std::string("jz"),
                         std::string("-12.500000"), std::string("lunch")}));
    EXPECT_EQ(f.KeyValues(), SqlValues{int64_t{INT64_MAX}});
}

TEST(DbRecord, ReadsRowsByPositionWithNullsAndMissingColumnsEmpty) {
    const char* full[] = {"9223372036854775807", "2012-05-03 08:30", "sb", "-12.5", "note"};
    // Cells are read by position: id, time, type, cont, remark.
    const EntryRecord a = EntryRecord::FromRow(full, 5);
    EXPECT_EQ(a.m_nID, INT64_MAX);
    EXPECT_EQ(a.m_dCont, -12.5);
    EXPECT_EQ(a.m_strRemark, "note");
    const char* sparse[] = {nullptr, "t"};
    // The null id cell reads as empty text and gives 0; with only two columns, type reads as empty
    // and cont as 0.
    const EntryRecord b = EntryRecord::FromRow(sparse, 2);
    EXPECT_EQ(b.m_nID, 0);
    EXPECT_EQ(b.m_strTime, "t");
    EXPECT_EQ(b.m_strType, "");
    EXPECT_EQ(b.m_dCont, 0.0);
}

}  // namespace
}  // namespace tavelo
