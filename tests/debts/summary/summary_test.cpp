/*
 * Builds debt summaries over small sets of stored invoices, receipts, advances and acts and checks
 * the lines, document rows and totals that come out. A test first adds its documents through the
 * fixture, then takes params(), changes the few fields it is about, and calls build(). The results
 * are read after that, either as the summary's printed lines or as the document rows behind them.
 * The last two tests need no stored data: they check how ranges are parsed and how one client's
 * rows are looked up.
 */
#include "debts/debts_fixture.h"

#include "core/work_progress.h"
#include "debts/summary/debt_summary.h"
#include "debts/summary/summary_internal.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

namespace {

using debts::DebtSummary;
using debts::DebtSummaryParams;
using debts::SummaryRow;
using debtstest::FieldValues;

// A missing amount gives an empty text while a zero gives "0.00", so the expected lines below can
// tell a blank column from a balance that was settled to nothing.
QString amount(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); }

// "kind|text|account|opening D K|turnover D K|closing D K".
QString shown(const SummaryRow &r) {
    // One arg() call with all nine texts fills the places in a single pass, so a percent sign
    // inside a client's name would not be taken for another place. A pair with neither amount
    // leaves a lone space between the bars, and the side of that space shows which column an
    // amount stands in.
    return QStringLiteral("%1|%2|%3|%4 %5|%6 %7|%8 %9")
        .arg(r.Dpoz, r.Tekstas, r.Saskaita, amount(r.DebetoLikutis), amount(r.KreditoLikutis),
             amount(r.DebetoApyvarta), amount(r.KreditoApyvarta), amount(r.DebetoGalutLikutis),
             amount(r.KreditoGalutLikutis));
}

QStringList shownRows(const DebtSummary &s) {
    QStringList out;
    // Rows are numbered from 1 and both ends are included.
    for (const SummaryRow &r : s.summaryRows(1, s.rowCount())) out << shown(r);
    return out;
}

class Summary : public debtstest::DebtsFixture {
protected:
    // With nothing more set, the summary is laid out by accounts, with net balances and no limit
    // on clients or accounts. Tests name only what they change.
    DebtSummaryParams params() const {
        DebtSummaryParams p;
        p.dataFolder = dataFolder();
        p.workFolder = workFolder();
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        return p;
    }
    // Buyer 101: invoice 1 of January paid in February, invoice 2 of
    // February with its revenue and VAT lines.
    void example() {
        add("SASK.DB", {{"BSASK", "5000"}, {"SAPAV", "Pajamos"}});
        // The opening balance is 121, the February turnovers are 242 debit and 121 credit, and so
        // the closing balance is 121 + 242 - 121 = 242.
        sale(1, "2024.01.10", 121, "2410");
        saleLine(1, "5000", 2, 100);
        sale(2, "2024.02.10", 242, "2410");
        saleLine(2, "2410", 1, 242);
        saleLine(2, "5000", 2, 200);
        // The revenue of 200 and the VAT of 42 make up the 242 on the debt account, so the
        // invoice's lines balance.
        saleLine(2, "4492", 2, 42);
        receipt(7, "2024.02.05", 1, "2024.01.10", 121, "2410");
    }
};

// Follows the whole page of one buyer. The January invoice opens with 121.00, and the receipt
// under it brings its closing to 0.00, which is printed and not left blank. The February invoice
// spreads over its accounts, its text standing on the first line only, and its debt line closes
// with 242.00. The buyer's total, the grand total and the list of accounts follow.
TEST_F(Summary, TheExampleByAccountsWithNetBalances) {
    example();
    DebtSummary s(params());
    ASSERT_TRUE(s.build());
    EXPECT_THAT(shownRows(s),
                testing::ElementsAre(
                    "P|101    UAB Pirkėjas|| | | ",
                    "|2024.01.10  Pa.1|2410|121.00 | | ",
                    "M|    2024.02.05  Pg.7|2710| | 121.00|0.00 ",
                    "|2024.02.10  Pa.2|4492| |42.00 | ",
                    "||5000| |200.00 | ",
                    "D||2410| |242.00 |242.00 ",
                    "K|  Iš viso:  UAB Pirkėjas||121.00 |242.00 121.00|242.00 ",
                    "T||| | | ",
                    "V|||121.00 |242.00 121.00|242.00 ",
                    "Z||| | | ",
                    "Z|                      2710|| | 121.00| ",
                    "Z|                      4492|| |42.00 | ",
                    "Z|                      5000    Pajamos|| |200.00 | "));
    // Eight lines come before the grand total: the buyer's heading, five document lines, the
    // buyer's total and a blank line.
    EXPECT_EQ(s.firstGrandTotalRow(), 9);
    EXPECT_DOUBLE_EQ(s.grandSums().debitOpening, 121);
    EXPECT_DOUBLE_EQ(s.grandSums().debitClosing, 242);
    const debts::SummaryLabels l = s.labels();
    EXPECT_EQ(l.caption, "Periodinė pirkėjų suvestinė");
    EXPECT_EQ(l.period, "Ataskaitinis laikotarpis :  2024.02.01-2024.02.29");
    EXPECT_EQ(l.filter, "Pirkėjai: Visi ; ");
    EXPECT_EQ(l.rows, "Iš viso ataskaitoje eilučių:  13 (galutinės sumos nuo 9) ");
}

TEST_F(Summary, ByDocumentsTheInvoiceTextStandsOnItsDebtRow) {
    example();
    DebtSummaryParams p = params();
    p.report = debts::SummaryReport::ByDocuments;
    p.splitBalances = true;
    p.showDueDate = true;
    DebtSummary s(p);
    ASSERT_TRUE(s.build());
    const QStringList rows = shownRows(s);
    // Asserted because the indexes below would otherwise reach past the end of a shorter list.
    ASSERT_GE(rows.size(), 5);
    EXPECT_EQ(rows[1], "|2024.01.10 - 2024.02.09  Pa.1|2410|121.00 | | ");
    // With balances split, the receipt's zero closing stands in the credit column. The net layout
    // puts the same 0.00 in the debit column.
    EXPECT_EQ(rows[2], "M|    2024.02.05  Pg.7|2710| | 121.00| 0.00");
    EXPECT_EQ(rows[3], "D|2024.02.10 - 2024.03.11  Pa.2|2410| |242.00 |242.00 ");
    // No account list in this layout.
    EXPECT_FALSE(rows.last().startsWith("Z"));
}

// Both summaries are built in the same work folder before either is read. If they shared a table,
// the second build would show up in the first one's rows.
TEST_F(Summary, TwoSummariesKeepTheirOwnRows) {
    example();
    client(102, "UAB Kitas");
    sale(3, "2024.02.15", 50, "2410", 102);
    DebtSummaryParams one = params();
    one.clientRange = QStringLiteral("101");
    DebtSummaryParams two = params();
    two.clientRange = QStringLiteral("102");
    DebtSummary a(one), b(two);
    ASSERT_TRUE(a.build());
    ASSERT_TRUE(b.build());
    EXPECT_NE(a.summaryTable(), b.summaryTable());
    EXPECT_EQ(a.summaryRows(1, 1).at(0).Tekstas, "101    UAB Pirkėjas");
    EXPECT_EQ(b.summaryRows(1, 1).at(0).Tekstas, "102    UAB Kitas");
    // The document rows are kept apart as well: the first summary knows nothing of buyer 102,
    // although the second has already collected it.
    EXPECT_EQ(a.documentRows(102).size(), 0u);
    EXPECT_EQ(b.documentRows(102).size(), 1u);  // an invoice of the period without account lines: its debt row
}

// Sums in document currency cannot be added across currencies, so the buyer gets a total for each
// currency and so does the whole summary. Sixty of them show that the list of currencies grows
// with the data.
TEST_F(Summary, SixtyCurrenciesGiveSixtyClientTotals) {
    for (int c = 1; c <= 60; ++c) {
        add("valiuta.db", {{"Kodas", c}, {"Zenklas", QStringLiteral("V%1").arg(c)}});
        // The invoice number equals the currency code, which ties the order of the totals to the
        // order of the invoices.
        sale(c, "2024.02.10", 10, "2410", 101, {{"VKodas", c}, {"Vsuma", 5.0 + c}});
    }
    DebtSummaryParams p = params();
    p.documentCurrency = true;
    DebtSummary s(p);
    ASSERT_TRUE(s.build());
    int clientTotals = 0, grandTotals = 0;
    QStringList signs;
    for (const SummaryRow &r : s.summaryRows(1, s.rowCount())) {
        if (r.Dpoz == "K") {
            ++clientTotals;
            signs << r.Saskaita;
        }
        if (r.Dpoz == "V") ++grandTotals;
    }
    EXPECT_EQ(clientTotals, 60);
    // There is only one buyer, so the grand totals match the client totals in number.
    EXPECT_EQ(grandTotals, 60);
    EXPECT_EQ(signs.first(), "V1");
    // First met in the order of the document numbers as texts.
    EXPECT_EQ(signs.last(), "V9");
}

// The receipt of 10 leaves 10.015 - 10 = 0.015 of the invoice before the period, and nothing
// happens in the period itself. With cents shown this remainder is a row with its totals. Without
// cents the buyer drops out altogether, heading and totals included.
TEST_F(Summary, WithoutCentsATinyOpeningIsNeitherShownNorCounted) {
    sale(1, "2024.01.10", 10.015, "2410", 101, {{"ASuma", 10.0}});
    receipt(7, "2024.01.20", 1, "2024.01.10", 10, "2410");
    struct Case {
        bool cents;
        int rows;
    };
    for (const Case c : {Case{true, 5}, Case{false, 0}}) {
        DebtSummaryParams p = params();
        p.showCents = c.cents;
        p.report = debts::SummaryReport::ByDocuments;
        DebtSummary s(p);
        ASSERT_TRUE(s.build());
        // P, the document, K, T and V; nothing at all without cents.
        EXPECT_EQ(s.rowCount(), c.rows) << c.cents;
    }
}

// Each case: what is added, and whether buyer 101 (or the client named)
// shows a row for the document named.
TEST_F(Summary, CollectionEdgeCases) {
    client(110, "Netraukti", 10);
    client(111, "Padalinys", 11);
    add("Mter.db", {{"Kodas", "GK"}, {"Tipas", "G"}});
    // Invoices 1 to 5 each differ from a plain one in a single respect: the payment term, the
    // client or the MatAts field. Invoice 6 is the plain one, and it alone must be collected.
    sale(1, "2024.02.02", 10, "2410", 101, {{"MTerm", "K"}});
    sale(2, "2024.02.03", 20, "2410", 101, {{"MTerm", "L"}});
    sale(3, "2024.02.04", 30, "2410", 110);
    sale(4, "2024.02.05", 40, "2410", 111);
    sale(5, "2024.02.06", 50, "2410", 101, {{"MatAts", 3}});
    sale(6, "2024.02.07", 60, "2410");
    // The parameters limit neither clients nor accounts, so an invoice that is missing was left
    // out for what its own data or its client's says.
    DebtSummary s(params());
    ASSERT_TRUE(s.build());
    QStringList numbers;
    for (const debts::DebtDocumentRow &r : s.allDocumentRows()) numbers << QString::number(r.Tpkodas) + ":" + r.DokumentNr;
    // A document may give more than one row, and only its presence matters here.
    numbers.removeDuplicates();
    EXPECT_EQ(numbers, QStringList{"101:6"});
}

// The return's goods line of 20.0 and its VAT of 4.2 make up the 24.2 of the return. That sum is
// credited to the row of invoice 1, which the line names, and the return gets no row of its own.
// The debit of 121 stays whole, so the reduction is visible only on the credit side.
TEST_F(Summary, AReturnBeforeThePeriodLandsOnTheReturnedInvoice) {
    add("pvm.db", {{"PVMKod", 1}, {"PVMPr2", 0.0}});
    sale(1, "2024.01.10", 121, "2410");
    sale(2, "2024.01.20", -24.2, "2410", 101, {{"Tipas", "G"}, {"MTerm", "G"}, {"GrazFaktura", 1}});
    add("pard2.db", {{"FaktNr", 2}, {"EilNr", 1}, {"PrKodas", 1}, {"PrSuma", 20.0}, {"PVM", 1}, {"PVMsuma", 4.2},
                     {"GrazFaktura", 1}});
    DebtSummaryParams p = params();
    p.splitBalances = true;
    DebtSummary s(p);
    ASSERT_TRUE(s.build());
    const std::vector<debts::DebtDocumentRow> rows = s.documentRows(101);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].DokumentNr, "1");
    EXPECT_DOUBLE_EQ(rows[0].DebetoLikutis, 121);
    EXPECT_DOUBLE_EQ(rows[0].KreditoLikutis, 24.2);
}

// Receipt 7 carries the text that marks a change of the exchange rate. It alters the debt in base
// currency but not in the document's currency, so it counts in the first run and is left out in
// the second. Receipt 8 is an ordinary one and counts in both.
TEST_F(Summary, RateRevaluationReceiptsAreLeftOutInCurrency) {
    sale(1, "2024.02.10", 100, "2410", 101, {{"VKodas", 2}, {"Vsuma", 25.0}});
    receipt(7, "2024.02.15", 1, "2024.02.10", 5, "2410", 101, {{"Pnum", "Kurso pasikeit."}});
    receipt(8, "2024.02.16", 1, "2024.02.10", 20, "2410", 101);
    for (bool currency : {false, true}) {
        DebtSummaryParams p = params();
        p.documentCurrency = currency;
        DebtSummary s(p);
        ASSERT_TRUE(s.build());
        QStringList settled;
        for (const debts::DebtDocumentRow &r : s.documentRows(101))
            if (r.Dpoz == "M") settled << r.MokejimNr;
        // The parentheses around the two-element list are needed because a macro splits its
        // arguments at commas that only braces enclose.
        EXPECT_EQ(settled, currency ? QStringList{"8"} : QStringList({"7", "8"})) << currency;
    }
}

// One act settles the buyer's invoice 1 and the supplier's document 9 for 30 each. The buyer's row
// gets a credit turnover of 30 and the supplier's row one of -30. The buyer's row also takes its
// account, 4890, from the act's own account line in Suder3.db.
TEST_F(Summary, AThreePartyActCountsItsCounterLinesForTheSupplier) {
    client(202, "UAB Tiekėjas");
    add("Suder1.db", {{"Numeris", 5}, {"Data", "2024.02.20"}, {"TPoz", "T"}, {"KlientoKodas", 101},
                      {"TiekejoKodas", 202}, {"Trisalis", true}});
    add("Suder2.db", {{"Numeris", 5}, {"Tipas", 2}, {"SaskNr", 1}, {"FaktNr", "1"}, {"Data", "2024.01.10"},
                      {"DApmSuma", 30.0}, {"VApmSuma", 30.0}});
    add("Suder2.db", {{"Numeris", 5}, {"Tipas", 4}, {"SaskNr", 9}, {"FaktNr", "9"}, {"Data", "2024.01.05"},
                      {"KApmSuma", 30.0}, {"VApmSuma", 30.0}});
    add("Suder3.db", {{"Numeris", 5}, {"Saskaita", "4890"}, {"Tipas", 1}, {"DSuma", 30.0}});
    sale(1, "2024.01.10", 121, "2410");
    DebtSummaryParams p = params();
    p.splitBalances = true;
    DebtSummary s(p);
    ASSERT_TRUE(s.build());
    // This flag hides the fixture's sale() for the rest of the test, so invoices have to be added
    // above it.
    bool sale = false, counter = false;
    for (const debts::DebtDocumentRow &r : s.allDocumentRows()) {
        // Rows of kind "E" are those the act brought, and the invoice's own debt row is passed
        // over.
        if (r.Dpoz != "E") continue;
        if (r.Tpkodas == 101 && r.DokumentNr == "1") {
            sale = true;
            EXPECT_DOUBLE_EQ(r.KreditoApyvarta, 30);
            EXPECT_EQ(r.Saskaita, "4890");
        }
        if (r.Tpkodas == 202 && r.DokumentNr == "9") {
            counter = true;
            EXPECT_DOUBLE_EQ(r.KreditoApyvarta, -30);
        }
    }
    // The amounts are checked only when a matching row is met, so the two flags are what makes a
    // missing row fail.
    EXPECT_TRUE(sale);
    EXPECT_TRUE(counter);
}

// A range whose two ends are equal is tested against every line of the advance, and a wider one
// against its first line only. With 4510-4510 the second line matches and the usage is shown. With
// 4510-4511 only the first line counts, 2410, which lies outside, so the usage is left out. With
// 2400-4511 the first line lies inside and it is shown again.
TEST_F(Summary, OneAccountTestsEveryLineOfAnAdvanceAWiderRangeTheFirst) {
    // Advance receipt 20 of two lines (2410 first by the key, then 4510), used by invoice 1.
    settling("ipl1.db", "ipl2.db", 20, "2024.01.05", 101, {{"Suma", 50.0}, {"Avans", 1}},
             {{"FaktNr", 0}, {"Bsask", "2410"}, {"Suma", 20.0}, {"Pnum", "A"}});
    // The two lines, 20 and 30, add up to the advance of 50, which invoice 1 uses in full.
    add("ipl2.db", {{"Mnum", 20}, {"Mbud", 1}, {"Pnum", "B"}, {"Gkodas", 101}, {"FaktNr", 0}, {"Bsask", "4510"},
                    {"Suma", 30.0}, {"Tpoz", "T"}});
    sale(1, "2024.02.10", 50, "4510", 101, {{"AvSuma", 50.0}});
    add("pard5.db", {{"FaktNr", 1}, {"MokNr", 20}, {"Suma", 50.0}});
    struct Case {
        const char *accounts;
        bool usage;
    };
    for (const Case c : {Case{"4510-4510", true}, Case{"4510-4511", false}, Case{"2400-4511", true}}) {
        DebtSummaryParams p = params();
        p.accountRange = QString::fromLatin1(c.accounts);
        DebtSummary s(p);
        ASSERT_TRUE(s.build());
        bool usage = false;
        // Kind "R" marks the use of an advance.
        for (const debts::DebtDocumentRow &r : s.documentRows(101)) usage = usage || r.Dpoz == "R";
        EXPECT_EQ(usage, c.usage) << c.accounts;
    }
}

TEST_F(Summary, ACancelEndsTheBuildWithoutTotals) {
    example();
    client(102, "UAB Kitas");
    sale(3, "2024.02.15", 50, "2410", 102);
    // Counts the calls to step(), whatever amount they report, and asks for a cancel once there
    // have been two. With two buyers, that falls before the second one's lines are written.
    struct StopAtSecondClient : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        bool cancelRequested() override { return steps >= 2; }
    } stop;
    DebtSummary s(params());
    EXPECT_FALSE(s.build(&stop));
    EXPECT_TRUE(s.cancelled());
    // The summary stays readable after a cancel. What it holds must belong to the first buyer,
    // with no grand total, since a total over part of the clients would be misleading.
    for (const SummaryRow &r : s.summaryRows(1, s.rowCount())) {
        EXPECT_NE(r.Dpoz, "V");
        EXPECT_EQ(r.Tpkodas, 101);
    }
}

TEST_F(Summary, TheLedgerHandOffRewritesItsTwoRows) {
    example();
    DebtSummaryParams p = params();
    p.report = debts::SummaryReport::TotalsOnly;
    p.splitBalances = true;
    p.accountRange = QStringLiteral("2410");
    p.ledgerHandOff = true;
    // The second run finds the rows of the first already stored and must replace them, so two rows
    // are expected and not four.
    for (int run = 0; run < 2; ++run) {
        DebtSummary s(p);
        ASSERT_TRUE(s.build());
    }
    const QString table = QStringLiteral("DKSkoluSask.db"), byAccount = QStringLiteral("Bsask;Pozymis;Data");
    EXPECT_EQ(testsupport::RowCount(dataFolder(), table), 2);
    // The row of kind 1 is stored under the first day of the period. It holds the opening balance
    // of 121 and the turnovers, 242 debit and 121 credit.
    const QList<testsupport::StoredRow> debit =
        testsupport::ReadKeyRows(dataFolder(), table, byAccount, {QStringLiteral("2410"), 1, QStringLiteral("2024.02.01")});
    ASSERT_FALSE(debit.isEmpty());
    EXPECT_DOUBLE_EQ(debit[0].number("DebLikutis"), 121);
    EXPECT_DOUBLE_EQ(debit[0].number("Debetas"), 242);
    EXPECT_DOUBLE_EQ(debit[0].number("Kreditas"), 121);
    // The row of kind 2 is stored under the last day and holds the closing balance, 121 + 242 -
    // 121 = 242.
    const QList<testsupport::StoredRow> credit =
        testsupport::ReadKeyRows(dataFolder(), table, byAccount, {QStringLiteral("2410"), 2, QStringLiteral("2024.02.29")});
    ASSERT_FALSE(credit.isEmpty());
    EXPECT_DOUBLE_EQ(credit[0].number("DebLikutis"), 242);
}

// Over all clients the invoice, receipt and payment headers and the sales
// invoices' advance usages are walked whole in their tables' order (most of
// each table is read); over a few clients every statement reads through an
// index.
TEST_F(Summary, EveryStatementReadsThroughAnIndex) {
    example();
    for (const char *clients : {"", "102"}) {
        SCOPED_TRACE(clients);
        // Names the tables that may be read from end to end in this round. A table that starts to
        // be walked without standing in the list is reported as a violation.
        const QStringList walked =
            *clients ? QStringList{"Mter"} : QStringList{"pard1", "pirknyg1", "ipl1", "mok1", "pard5", "Mter"};
        // Made before the summaries, so that it is in place when their statements run. A new one
        // for each client range keeps the two lists of allowed tables apart.
        testsupport::QueryPlanCheck plans(dataFolder(), walked);
        for (bool both : {false, true}) {
            DebtSummaryParams p = params();
            p.bothSides = both;
            p.accountRange = QStringLiteral("2410");
            p.clientRange = QString::fromLatin1(clients);
            DebtSummary s(p);
            ASSERT_TRUE(s.build());
        }
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        // An empty list of violations means little if hardly any statements were seen, so their
        // number is checked too.
        EXPECT_GT(plans.statements(), 10);
    }
}

// A missing end falls back to the widest value of its kind: 0 below and a fixed top value above,
// which is smaller for the small range. One number without a dash is both ends at once, so "7"
// gives 7 to 7. For accounts the ends are texts, and the open top "zzz" sorts after account
// numbers, which begin with a digit.
TEST(SummaryRanges, EndsAndDefaults) {
    EXPECT_EQ(debts::clientRangeOf("").from, 0);
    EXPECT_EQ(debts::clientRangeOf("").to, 2147483640);
    EXPECT_EQ(debts::clientRangeOf("5-").to, 2147483640);
    EXPECT_EQ(debts::clientRangeOf("-9").from, 0);
    EXPECT_EQ(debts::clientRangeOf("-9").to, 9);
    EXPECT_EQ(debts::clientRangeOf("7").from, 7);
    EXPECT_EQ(debts::clientRangeOf("7").to, 7);
    EXPECT_EQ(debts::smallRangeOf("a-").to, 32760);
    EXPECT_EQ(debts::accountRangeOf("").to, "zzz");
    EXPECT_TRUE(debts::accountRangeOf("2410-2410").single());
    EXPECT_FALSE(debts::accountRangeOf("'%-").contains("2410"));
}

}  // namespace

// A client's rows are found again by date and number without regard to
// case (as the document table's case-insensitive index finds them), by
// kind, and by number alone, the first appended first.
TEST(SummaryClientRows, FindsRowsByDateAndNumberWithoutCase) {
    debts::detail::ClientRows rows(101);
    auto row = [](const char *date, const QString &number, const char *kind) {
        debts::DebtDocumentRow r;
        r.DokumentData = QString::fromLatin1(date);
        r.DokumentNr = number;
        r.Dpoz = QString::fromLatin1(kind);
        return r;
    };
    // append() returns the new row's index counted from 0, and the indexes expected below follow
    // from the order of these calls.
    ASSERT_EQ(rows.append(row("2024.01.05", "PS-1", "R")), 0);
    rows.append(row("2024.01.05", "ps-1", "D"));
    // Shares its number with the first two rows but has another date and a blank kind, so it shows
    // whether the date is really compared.
    rows.append(row("2024.01.06", "PS-1", ""));
    rows.append(row("2024.01.05", QString::fromUtf8("ŠA-7"), "D"));
    rows.append(row("2024.01.05", QString::fromUtf8("\u212A-2"), "R"));  // the Kelvin sign folds to k
    struct Case {
        const char *date;
        QString number;
        int first;  // find(date, number): the kind first in the index's order
    };
    const std::vector<Case> cases = {
        {"2024.01.05", "PS-1", 1},  {"2024.01.05", "Ps-1", 1},          {"2024.01.06", "ps-1", 2},
        {"2024.01.07", "PS-1", -1}, {"2024.01.05", QString::fromUtf8("ša-7"), 3}, {"2024.01.05", "SA-7", -1},
        {"2024.01.05", "k-2", 4},   {"2024.01.05", "PS-", -1},          {"2024.01.05", "", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(rows.find(QString::fromLatin1(c.date), c.number), c.first) << c.number.toStdString();
    // With a kind given, only that kind is looked for, again without regard to case.
    EXPECT_EQ(rows.find("2024.01.05", "ps-1", "r"), 0);
    EXPECT_EQ(rows.find("2024.01.05", "PS-1", "D"), 1);
    // An empty kind is a kind like the others and not a wildcard. The only row with a blank kind
    // has another date, so nothing is found.
    EXPECT_EQ(rows.find("2024.01.05", "PS-1", ""), -1);
    // By number alone the first row appended wins, whatever its kind, so this gives 0 where find()
    // with the date gives 1.
    EXPECT_EQ(rows.findNumber("pS-1"), 0);
    EXPECT_EQ(rows.findNumber(QString::fromUtf8("Ša-7")), 3);
    EXPECT_EQ(rows.findNumber("K-2"), 4);
    EXPECT_EQ(rows.findNumber("PS-2"), -1);
}
