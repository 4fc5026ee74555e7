/*
 * Checks how the number proposed for a new manual operation, type 1, follows from the rows in
 * Buh1.db and a numbering start.
 */
#include "support/company_fixture.h"

#include "ledger/operation_numbers.h"
#include "support/table_rows.h"

namespace {

class OperationNumbers : public testsupport::CompanyFixture {
protected:
    void add(int dtip, int dnum) {
        testsupport::AppendRow(dataFolder(), "Buh1.db", {{"Dtip", dtip}, {"Dnum", dnum}});
    }
};

TEST_F(OperationNumbers, ProposalFollowsTheLastManualOperationAndTheNumberingStart) {
    EXPECT_EQ(ledger::lastManualOperationNumber(dataFolder()), 0);
    EXPECT_EQ(ledger::nextFreeOperationNumber(0, dataFolder()), 1);
    add(2, 5000);  // other types never count
    add(9, 7);
    EXPECT_EQ(ledger::lastManualOperationNumber(dataFolder()), 0);
    add(1, 998);
    // Added after 998, yet 998 stays the last number: the highest counts, not the newest.
    add(1, 12);
    EXPECT_EQ(ledger::lastManualOperationNumber(dataFolder()), 998);
    // With 998 as the last number, starts up to 999 give 999, while 1000 lies beyond that and
    // gives 1001, one after the start.
    const struct {
        int start;
        int proposal;
    } cases[] = {{0, 999}, {998, 999}, {999, 999}, {1000, 1001}};
    for (const auto &c : cases)
        EXPECT_EQ(ledger::nextFreeOperationNumber(c.start, dataFolder()), c.proposal) << c.start;
}

TEST_F(OperationNumbers, OnlyManualOperationsAndNoneAfterThem) {
    add(1, 3);
    EXPECT_EQ(ledger::lastManualOperationNumber(dataFolder()), 3);
    // Type 0 sorts before type 1, and its larger number must not be taken.
    add(0, 50);
    EXPECT_EQ(ledger::lastManualOperationNumber(dataFolder()), 3);
}

}  // namespace
