/*
 * Exercises how operation numbers are typed and shown, and how the operation list is searched. The
 * first three tests pass plain values to the parsing, showing and card-request functions and need
 * no tables. The rest run on a company folder: each adds its rows to Buh1.db before constructing
 * an OperationList, then picks a mode and searches. A search moves the list's current operation,
 * so within a test later expectations often depend on where the previous search stopped.
 */
#include "core/clock.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ledger/operation_list.h"
#include "platform/db/folder.h"
#include "support/company_fixture.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

namespace {

using ledger::OperationKey;
using ledger::OperationSearchMode;

// A known prefix sets the type whatever its case, with or without a dot, and an unknown one falls
// back to type 1 but keeps the number, as "xy5" gives {1, 5}. The rest must be a number as a
// whole: "pa12x" gives number 0, not 12. A minus sign is kept, so "-3" gives -3.
TEST(TypedOperationNumbers, PrefixesAndNumbersAreReadBack) {
    const struct {
        const char *typed;
        int type, number;
    } cases[] = {
        {"pa12", 2, 12},   {"Pa.12", 2, 12}, {"PA12", 2, 12},  {"12", 1, 12},     {"pps.7", 8, 7},
        {"Pps7", 8, 7},    {"xy5", 1, 5},    {"pa", 2, 0},     {"abc", 1, 0},     {"", 1, 0},
        {"imp.3", 6, 3},   {"IMP3", 6, 3},   {"it5", 10, 5},   {"pv.8", 9, 8},    {"ki.44", 7, 44},
        {"aa1", 16, 1},    {"du2", 15, 2},   {"te.3", 14, 3},  {"tn9", 13, 9},    {"ta4", 12, 4},
        {"ga.6", 11, 6},   {"pm77", 5, 77},  {"pi.8", 4, 8},   {"pg9", 3, 9},     {"Mp.4", 1, 4},
        {"tj.3", 1, 3},    {"pa.x", 2, 0},   {"pa12x", 2, 0},  {"-3", 1, -3},
    };
    for (const auto &c : cases) {
        const OperationKey k = ledger::parseTypedOperationNumber(QString::fromUtf8(c.typed));
        EXPECT_EQ(k.type, c.type) << c.typed;
        EXPECT_EQ(k.number, c.number) << c.typed;
    }
}

// Types 0, 1 and 21 are shown as the bare number, the others here as prefix, dot and number.
TEST(TypedOperationNumbers, ShownNumbersCarryTheTypePrefix) {
    const struct {
        int type, number;
        const char *shown;
    } cases[] = {{1, 12, "12"},  {2, 12, "Pa.12"}, {6, 1, "IMP.1"}, {8, 7, "Pps.7"},
                 {18, 3, "TTN.3"}, {20, 9, "Mp.9"}, {21, 5, "5"},    {0, 4, "4"}};
    for (const auto &c : cases)
        EXPECT_EQ(ledger::typedOperationNumber(c.type, c.number), QString::fromUtf8(c.shown)) << c.type;
    // What is shown can be typed back, for every type that has a typed prefix.
    for (int type = 1; type <= 16; ++type) {
        // The range ends at 16 because later types do not come back: type 20 is shown as "Mp.9",
        // while typed "Mp.4" is read as type 1. Type 1 has no prefix but still returns, since a
        // bare number is read as type 1.
        const OperationKey k = ledger::parseTypedOperationNumber(ledger::typedOperationNumber(type, 31));
        EXPECT_EQ(k, (OperationKey{type, 31})) << type;
    }
}

// An existing operation travels as a two-part key, type then number, with the number repeated in
// DocumentToOpen. A new one is marked by the flag 1, the number -1 and an invalid key.
TEST(TypedOperationNumbers, TheCardIsAskedForTheOperationOrANewOne) {
    const core::OpenRequest shown = ledger::operationCardRequest(OperationKey{2, 12});
    EXPECT_EQ(shown.className, QStringLiteral("TOperpForma"));
    EXPECT_EQ(shown.NewRecordRequested, 0);
    EXPECT_EQ(shown.RecordKey.toList(), (QVariantList{2, 12}));
    EXPECT_EQ(shown.DocumentToOpen, 12);
    const core::OpenRequest fresh = ledger::operationCardRequest(std::nullopt);
    EXPECT_EQ(fresh.className, QStringLiteral("TOperpForma"));
    EXPECT_EQ(fresh.NewRecordRequested, 1);
    EXPECT_EQ(fresh.DocumentToOpen, -1);
    EXPECT_FALSE(fresh.RecordKey.isValid());
}

class OperationListSearch : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // Today is fixed at 5 March 2024, the date of operation {2, 12}, so a date search that
        // falls back to today has a known row to land on.
        core::setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        db::Folder::emptyTable(dataFolder(), QStringLiteral("Buh1.db"));
    }
    void TearDown() override {
        // The invalid time replaces the fixed one, so that it does not carry over into later
        // tests.
        core::setClock(QDateTime());
        CompanyFixture::TearDown();
    }
    void add(int dtip, int dnum, const char *date, const char *comment, const char *document) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("Buh1.db"),
                               {{"Dtip", qint64(dtip)},
                                {"Dnum", qint64(dnum)},
                                {"Rdata", QString::fromLatin1(date)},
                                {"Koment", QString::fromUtf8(comment)},
                                {"Dokumentas", QString::fromUtf8(document)}});
    }
    // Number order and date order agree for these rows, but comment order is {1, 5}, {8, 7}, {2,
    // 12}, {2, 3}, {1, 12}. B-7 is used twice to give a continued document search a second match.
    void addBook() {
        add(1, 5, "2024.01.10", "Nuoma sausio", "A-1");
        add(1, 12, "2024.02.01", "Šildymas", "B-7");
        add(2, 3, "2024.02.20", "Pardavimas kovo", "S-3");
        add(2, 12, "2024.03.05", "Pardavimas", "S-12");
        add(8, 7, "2024.03.10", "Nurašymas ŠILDYMAS", "B-7");
    }
    // The key {-1, -1} stands for no current operation, so a comparison fails with a message
    // instead of reading an empty optional.
    static OperationKey at(ledger::OperationList &l) { return l.current().value_or(OperationKey{-1, -1}); }

    core::ScriptedPrompter prompter_;
    // Declared after prompter_, whose address it holds, so it is destroyed first.
    core::ScopedPrompter scoped_{&prompter_};
};

// Keys are ordered by type, then number, and true means only that some operation lies at or after
// the typed one. "99" finds no type 1 number that high and moves on to {2, 3}; "pa" counts as
// number 0 and reaches the first of type 2. Past the end, as with "pps.8", the result is false and
// the last operation becomes current.
TEST_F(OperationListSearch, TypedNumbersGoToTheNearestOperationAtOrAfterThem) {
    addBook();
    ledger::OperationList l(dataFolder());
    EXPECT_EQ(l.mode(), OperationSearchMode::Number);
    const struct {
        const char *typed;
        bool found;
        OperationKey at;
    } cases[] = {{"pa12", true, {2, 12}},  {"Pa.12", true, {2, 12}}, {"PA12", true, {2, 12}},
                 {"12", true, {1, 12}},    {"pps.7", true, {8, 7}},  {"xy5", true, {1, 5}},
                 {"pa", true, {2, 3}},     {"pa4", true, {2, 12}},   {"99", true, {2, 3}},
                 {"pps.8", false, {8, 7}}, {"aa1", false, {8, 7}}};
    for (const auto &c : cases) {
        l.setMode(OperationSearchMode::Number);
        EXPECT_EQ(l.search(QString::fromUtf8(c.typed)), c.found) << c.typed;
        EXPECT_EQ(at(l), c.at) << c.typed;
    }
    EXPECT_TRUE(l.continueText().isEmpty());
    EXPECT_TRUE(prompter_.asked.empty());
}

// A date without an exact match goes to the next later one: 2024.02.02 lands on {2, 3}, dated
// 2024.02.20. Six characters are enough for a date, so "240101" is read as 2024.01.01. A date
// after the last operation returns false and stops on that operation.
TEST_F(OperationListSearch, DatesShorterThanSixCharactersMeanToday) {
    addBook();
    ledger::OperationList l(dataFolder());
    l.setMode(OperationSearchMode::Date);
    const struct {
        const char *typed;
        bool found;
        OperationKey at;
    } cases[] = {{"15", true, {2, 12}},        {"", true, {2, 12}},     {"24.02.01", true, {1, 12}},
                 {"2024.02.02", true, {2, 3}}, {"240101", true, {1, 5}}, {"2025.01.01", false, {8, 7}}};
    for (const auto &c : cases) {
        EXPECT_EQ(l.search(QString::fromUtf8(c.typed)), c.found) << c.typed;
        EXPECT_EQ(at(l), c.at) << c.typed;
    }
}

TEST_F(OperationListSearch, CommentsMatchAnywhereWithoutRegardToCaseAndTheSearchContinues) {
    addBook();
    ledger::OperationList l(dataFolder());
    l.setMode(OperationSearchMode::Comment);
    // The very first operation in comment order matches.
    EXPECT_TRUE(l.search(QStringLiteral("nuoma")));
    EXPECT_EQ(at(l), (OperationKey{1, 5}));
    // Comment order: Nuoma, Nurašymas ŠILDYMAS, Pardavimas, Pardavimas kovo, Šildymas.
    EXPECT_TRUE(l.search(QStringLiteral("šildymas")));
    // {8, 7} comes before {1, 12} because the search follows comment order, not number order.
    EXPECT_EQ(at(l), (OperationKey{8, 7}));
    EXPECT_EQ(l.continueText(), QStringLiteral("šildymas"));
    EXPECT_TRUE(l.continueSearch());
    EXPECT_EQ(at(l), (OperationKey{1, 12}));
    // A failed continuation leaves the list on {1, 12}, both the last match and the last row in
    // this order.
    EXPECT_FALSE(l.continueSearch());
    EXPECT_EQ(at(l), (OperationKey{1, 12}));
    // Š is a letter of its own, not S.
    EXPECT_FALSE(l.search(QStringLiteral("sildymas")));
    EXPECT_EQ(at(l), (OperationKey{1, 12}));  // the last in comment order
    // Quotes and wildcards are plain text.
    EXPECT_FALSE(l.search(QStringLiteral("%' OR 1=1 --")));
    // As an SQL LIKE pattern a lone underscore would match each of the five comments, yet none
    // contains that character.
    EXPECT_FALSE(l.search(QStringLiteral("_")));
}

TEST_F(OperationListSearch, DocumentReferencesMatchExactlyInNumberOrder) {
    addBook();
    ledger::OperationList l(dataFolder());
    l.setMode(OperationSearchMode::Document);
    EXPECT_TRUE(l.search(QStringLiteral("B-7")));
    EXPECT_EQ(at(l), (OperationKey{1, 12}));
    EXPECT_TRUE(l.continueSearch());
    EXPECT_EQ(at(l), (OperationKey{8, 7}));
    EXPECT_FALSE(l.search(QStringLiteral("b-7")));
    // The failed search ends on the last operation in number order, which here was already
    // current.
    EXPECT_EQ(at(l), (OperationKey{8, 7}));
    EXPECT_FALSE(l.search(QStringLiteral("B-")));
    // Switching the mode goes to the first operation of its order.
    l.setMode(OperationSearchMode::Comment);
    // Comment and date order both begin with {1, 5}: "Nuoma sausio" sorts first and 2024.01.10 is
    // the earliest date.
    EXPECT_EQ(at(l), (OperationKey{1, 5}));
    l.setMode(OperationSearchMode::Date);
    EXPECT_EQ(at(l), (OperationKey{1, 5}));
}

TEST_F(OperationListSearch, AnEmptyListHasNoCurrentOperation) {
    ledger::OperationList l(dataFolder());
    EXPECT_TRUE(l.isEmpty());
    // The modes are the values 1 to 4. In date mode "pa12" is short enough to mean today, and
    // still nothing becomes current.
    for (int mode = 1; mode <= 4; ++mode) {
        l.setMode(OperationSearchMode(mode));
        EXPECT_FALSE(l.search(QStringLiteral("pa12"))) << mode;
        EXPECT_FALSE(l.current().has_value()) << mode;
    }
}

}  // namespace
