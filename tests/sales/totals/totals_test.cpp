/*
 * Runs the invoice totals calculation on hand-made lines and compares the figures and account rows
 * it produces with amounts worked out by hand. A test fills the header, lines, advances and
 * context held by the fixture, calls run(), then reads the returned totals together with what the
 * run wrote back into those same objects. The rates and accounts come from an in-memory lookup,
 * and messages are collected by a scripted prompter. The last part builds one invoice along two
 * paths, typed and imported, and requires equal results. Because the objects survive a run, a test
 * that runs twice must reset whatever the first run left behind.
 */
#include "core/messages.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "sales/invoice/totals.h"
#include "sales/lines/sales_fakes.h"

#include <gtest/gtest.h>

using namespace sales;

namespace {

// The buffers and contexts of one invoice's totals, and its account rows read
// back by account.
class TotalsFixture : public ::testing::Test {
protected:
    // The arguments are the fixture's own members, and a run changes several of them: VAT and
    // profit in the lines, Avans in the header, the rows in accounts. A second run() in one test
    // therefore starts from what the first one left.
    InvoiceTotals run() { return RecalcTotals(header, lines, advances, accounts, ctx); }

    // debit minus credit of the rows of an account
    double balance(const QString &account) const {
        // An account without rows also gives 0, so a test that needs to prove nothing was posted
        // asks row() for nullptr instead.
        double b = 0;
        for (const AccountRow &r : accounts)
            if (r.Saskaita == account)
                b += r.Dsuma - r.Ksuma;
        return b;
    }
    // Gives the first matching row, as a pointer into accounts. Don't keep it across another
    // run(), which refills that list.
    const AccountRow *row(const QString &account) const {
        for (const AccountRow &r : accounts)
            if (r.Saskaita == account)
                return &r;
        return nullptr;
    }

    core::CompanySettings settings = salestest::salesSettings();
    salestest::FakeLookups look;
    TotalsContext ctx;
    InvoiceHeader header;
    QList<LineRow> lines;
    QList<AdvanceRow> advances;
    QList<AccountRow> accounts;
    core::ScriptedPrompter prompter;
    // Declared after prompter, whose address it is given, so that it is destroyed before it.
    core::ScopedPrompter scoped{&prompter};
};

class TotalsTest : public TotalsFixture {
protected:
    void SetUp() override {
        core::resetMessageState();
        // The two numbers are the percentage added to the price and the percentage contained in
        // it. Code 1 turns 100.00 into 121.00, while code 2 finds 17.36 inside 100.00. The last
        // argument is the account the VAT is posted on, left out for the zero rate.
        look.addRate(1, 21, 0, "4492");
        look.addRate(2, 0, 21, "4492");
        look.addRate(3, 9, 0, "4493");
        look.addRate(4, 5, 0, "4494");
        look.addRate(5, 0, 0);
        look.addRate(6, 12, 0, "4496");
        look.addRate(7, 15, 0, "4497");
        look.addRate(8, 18, 0, "4498");
        look.addAccounts({"5000", "6000", "2040", "4492", "4493", "4494", "4496", "4497", "4498",
                          "2410", "4430", "2710", "5890", "6890", "5100"});
        // The context holds pointers, so a setting or an account changed later in a test is seen
        // by the next run without setting up the context again.
        ctx.settings = &settings;
        ctx.lookups = &look;
        ctx.clientDebtor = "2410";
        ctx.clientAdvance = "4430";
        header.Vkursas = 1;
        header.Vkiekis = 1;
    }

    // Makes a line whose sum is already rounded to cents. SasP takes the sale on its credit side,
    // SasD the cost as debit and SasK the cost as credit. The issued cost, SvkSuma, is set by the
    // tests that check cost rows.
    LineRow line(double qty, double price, int vat, int method = 1) {
        LineRow l = salestest::goodsLine(10, qty, price, method);
        l.Suma = core::RoundToDecimals(2, qty * price);
        l.Pvm = vat;
        l.SasP = "5000";
        l.SasD = "6000";
        l.SasK = "2040";
        return l;
    }
    // An advance paid by receipt 5 on the advance account covering `amount`.
    static AdvanceRow advance(double amount) {
        AdvanceRow a;
        a.MokNr = 5;
        a.MokSuma = amount;
        a.MokSuma2 = amount;
        a.Bsask = "4430";
        return a;
    }
};

TEST_F(TotalsTest, SoldFromLotsPostsSaleVatAndTheIssuedCost) {
    LineRow l = line(8, 3.00, 1);
    l.SvkSuma = 17.20;
    l.Savikaina = 2.15;
    lines << l;
    const InvoiceTotals t = run();
    EXPECT_DOUBLE_EQ(t.net, 24.00);
    EXPECT_DOUBLE_EQ(t.vat, 5.04);
    EXPECT_DOUBLE_EQ(t.grandTotal, 29.04);
    EXPECT_DOUBLE_EQ(balance("2410"), 29.04);
    EXPECT_DOUBLE_EQ(balance("5000"), -24.00);
    EXPECT_DOUBLE_EQ(balance("4492"), -5.04);
    EXPECT_DOUBLE_EQ(balance("6000"), 17.20);
    EXPECT_DOUBLE_EQ(balance("2040"), -17.20);
    EXPECT_DOUBLE_EQ(lines[0].PVMSuma, 5.04);
    EXPECT_DOUBLE_EQ(lines[0].Pelnas, 6.80);
    EXPECT_EQ(row("4492")->Otipas, "1");
    EXPECT_EQ(row("2410")->Otipas, "v");
    EXPECT_EQ(row("6000")->Otipas, "s");
    EXPECT_EQ(row("6000")->Pavadinimas, "Sąskaita 6000");
    EXPECT_EQ(row("2040")->KSask, "6000");
    EXPECT_EQ(row("5000")->KSask, "2410");

    // 8 units issued for 17.50 show a unit cost of 2.19; the issued 17.50 is posted
    lines[0].SvkSuma = 17.50;
    // The unit cost times the quantity would be 8 x 2.19 = 17.52, two cents off the issued sum.
    // The second run also shows that the rows are rebuilt: added to the first run's rows, 6000
    // would hold 34.70.
    lines[0].Savikaina = 2.19;
    run();
    EXPECT_DOUBLE_EQ(balance("6000"), 17.50);
    EXPECT_DOUBLE_EQ(balance("2040"), -17.50);
}

// With code 2 the VAT is taken out of the price: 100.00 x 21 / 121 = 17.36, leaving 82.64 as
// income. Client type 8 gets no VAT even though its line has code 1.
TEST_F(TotalsTest, VatAddedOrContained) {
    struct Case {
        int vat;
        int clientType;
        double vatTotal, included, gross, netBase;
    } cases[] = {
        {1, 0, 21.00, 0, 121.00, 100.00},
        {2, 0, 17.36, 17.36, 100.00, 82.64},
        {1, 8, 0, 0, 100.00, 100.00},
        {5, 0, 0, 0, 100.00, 100.00},
    };
    for (const Case &c : cases) {
        lines = {line(1, 100.00, c.vat, 0)};
        ctx.clientType = c.clientType;
        // Cleared for every case, because the code 2 case leaves it true and the context is shared
        // with the cases after it.
        ctx.pricedWithVatBox = false;
        const InvoiceTotals t = run();
        EXPECT_DOUBLE_EQ(t.vat, c.vatTotal) << c.vat << " " << c.clientType;
        EXPECT_DOUBLE_EQ(t.included, c.included) << c.vat;
        EXPECT_DOUBLE_EQ(t.gross, c.gross) << c.vat;
        EXPECT_DOUBLE_EQ(t.netBase, c.netBase) << c.vat;
        EXPECT_DOUBLE_EQ(balance("5000"), -c.netBase) << c.vat;
        EXPECT_EQ(ctx.pricedWithVatBox, c.vat == 2);
        EXPECT_EQ(t.vatOnlyAdded, c.vat != 2);
    }
}

// The VAT is still calculated and returned as 21.00, but neither side of it is posted: no row on
// 4492, and the buyer's debt stays at the net 100.00.
TEST_F(TotalsTest, BuyerPayingTheVatGetsNoVatPair) {
    header.IsKur = 1;
    lines << line(1, 100.00, 1, 0);
    const InvoiceTotals t = run();
    EXPECT_DOUBLE_EQ(t.vat, 21.00);
    EXPECT_EQ(row("4492"), nullptr);
    EXPECT_DOUBLE_EQ(balance("2410"), 100.00);
}

// The run itself repairs the line by setting its code to 0, so the line goes on without VAT.
TEST_F(TotalsTest, UnknownVatCodeIsReportedAndCleared) {
    lines << line(1, 10.00, 55, 0);
    const InvoiceTotals t = run();
    EXPECT_EQ(lines[0].Pvm, 0);
    EXPECT_DOUBLE_EQ(t.vat, 0);
    // Stops the test here if nothing was asked, since the next line indexes the first message.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "Kodo 55 nėra žodynuose!");
}

// The cost of 8.00 is debited to the client's account 2411 in place of the line's own 6000. The
// sale and its VAT post nothing, which leaves just the two cost rows.
TEST_F(TotalsTest, InternalDepartmentClientGetsOnlyCostRowsOnItsAccount) {
    ctx.clientType = 11;
    ctx.clientDebtor = "2411";
    LineRow l = line(2, 10.00, 1);
    l.SvkSuma = 8.00;
    lines << l;
    run();
    EXPECT_EQ(row("4492"), nullptr);
    EXPECT_EQ(row("5000"), nullptr);
    EXPECT_DOUBLE_EQ(balance("2411"), 8.00);
    EXPECT_DOUBLE_EQ(balance("2040"), -8.00);
    EXPECT_EQ(accounts.size(), 2);
}

// With term type G the debtor is credited with 121.00 while income and VAT are debited, the mirror
// image of a sale. The line has an issued cost of 60.00, so the missing 6000 and 2040 rows are due
// to the term.
TEST_F(TotalsTest, ReturnTermSwapsTheSidesAndPostsNoCost) {
    ctx.termType = "G";
    LineRow l = line(1, 100.00, 1);
    l.SvkSuma = 60.00;
    lines << l;
    run();
    EXPECT_DOUBLE_EQ(balance("2410"), -121.00);
    EXPECT_DOUBLE_EQ(balance("5000"), 100.00);
    EXPECT_DOUBLE_EQ(balance("4492"), 21.00);
    EXPECT_EQ(row("6000"), nullptr);
    EXPECT_EQ(row("2040"), nullptr);
}

// Both lines come to 10.00, so the shared rows hold 20.00 of income and 2.10 + 2.10 = 4.20 of VAT.
// The rows are counted in a loop because row() would stop at the first and hide a second.
TEST_F(TotalsTest, EqualAccountLinesShareOneRow) {
    lines << line(1, 10.00, 1, 0) << line(2, 5.00, 1, 0);
    run();
    int salesRows = 0;
    for (const AccountRow &r : accounts)
        salesRows += r.Saskaita == "5000";
    EXPECT_EQ(salesRows, 1);
    EXPECT_DOUBLE_EQ(row("5000")->Ksuma, 20.00);
    EXPECT_DOUBLE_EQ(row("4492")->Ksuma, 4.20);
}

TEST_F(TotalsTest, RowsWithBothSidesAreNetted) {
    struct Case {
        double d, k, nd, nk;
    } cases[] = {{50, 20, 30, 0}, {20, 50, 0, 30}, {50, 0.0005, 50, 0.0005}, {7, 7, 0, 0}};
    for (const Case &c : cases) {
        QList<AccountRow> rows;
        // Two postings to the same account must land in one row before netting has anything to
        // work on, hence the size check ahead of NetAccountLines.
        AddAccountLine(rows, "2410", kDebit, c.d, QString(), 0, 0, QString(), 1);
        AddAccountLine(rows, "2410", kCredit, c.k, QString(), 0, 0, QString(), 1);
        ASSERT_EQ(rows.size(), 1);
        NetAccountLines(rows);
        EXPECT_DOUBLE_EQ(rows[0].Dsuma, c.nd) << c.d << " " << c.k;
        EXPECT_DOUBLE_EQ(rows[0].Ksuma, c.nk) << c.d << " " << c.k;
    }
}

// Lines are converted and rounded one by one, the invoice as a whole. 1.00 x 3.4528 rounds to
// 3.45, twice is 6.90, but 2.00 x 3.4528 rounds to 6.91, so one cent is credited to 5890. With
// 0.15 the lines give 1.56 against 1.55, and the cent is debited to 6890.
TEST_F(TotalsTest, CurrencyRoundingDifferenceGoesToTheRoundingPositions) {
    header.VKodas = 2;
    header.Vkursas = 3.4528;
    struct Case {
        double price;
        int count;
        QString account;
        double debit, credit;
    } cases[] = {
        {1.00, 2, "5890", 0, 0.01},  // lines 3.45 + 3.45, invoice 6.91
        {0.15, 3, "6890", 0.01, 0},  // lines 3 x 0.52, invoice 1.55
    };
    for (const Case &c : cases) {
        lines.clear();
        for (int i = 0; i < c.count; ++i)
            lines << line(1, c.price, 0, 0);
        // The chosen debtor account is kept in the context, so it is emptied to have each case
        // choose it afresh.
        ctx.debtor.clear();
        run();
        const AccountRow *r = row(c.account);
        ASSERT_NE(r, nullptr) << c.account.toStdString();
        EXPECT_DOUBLE_EQ(r->Dsuma, c.debit);
        EXPECT_NEAR(r->Ksuma, c.credit, 1e-9);
        // Debtor, income and rounding rows must cancel out, which is what the extra cent is for:
        // 6.91 - 6.90 - 0.01 = 0.
        EXPECT_NEAR(balance("2410") + balance("5000") + balance(c.account), 0, 1e-9);
    }
}

TEST_F(TotalsTest, ThirtyLinesFitTheBlankThirtyOneWarn) {
    for (int i = 0; i < 30; ++i)
        lines << line(1, 1.00, 1, 0);
    InvoiceTotals t = run();
    EXPECT_TRUE(t.warning1.isEmpty());
    EXPECT_EQ(t.lineCount, 30);
    lines << line(1, 1.00, 1, 0);
    t = run();
    EXPECT_EQ(t.warning1, "Dėmesio! Faktūroje yra 31 prekinės eilutės !");
    EXPECT_EQ(t.warning2, "Ant PVM sąskaitos-faktūros blanko telpa tik 30 ! ");
}

// The advance equals 100.00 plus 21.00 VAT. The run marks the header as prepaid by setting Avans
// to 1, and no amount is moved to 4430. The text is padded, so it is trimmed before comparing.
TEST_F(TotalsTest, AdvanceCoveringTheWholeInvoiceChecksPrepaidWithoutAdvanceRows) {
    lines << line(1, 100.00, 1, 0);
    advances << advance(121.00);
    const InvoiceTotals t = run();
    EXPECT_DOUBLE_EQ(t.covered, 121.00);
    EXPECT_EQ(header.Avans, 1);
    EXPECT_EQ(row("4430"), nullptr);
    EXPECT_EQ(t.advancesText.trimmed(), "121.00");
}

// Of the 121.00 owed, 50.00 goes to 4430 as debit and 71.00 stays on 2410. Avans stays 0 because
// the advance doesn't reach the total.
TEST_F(TotalsTest, PartialAdvanceMovesTheDebtToTheAdvanceAccount) {
    lines << line(1, 100.00, 1, 0);
    advances << advance(50.00);
    run();
    EXPECT_EQ(header.Avans, 0);
    EXPECT_DOUBLE_EQ(balance("4430"), 50.00);
    EXPECT_DOUBLE_EQ(balance("2410"), 71.00);
    EXPECT_EQ(row("4430")->Otipas, "a");
}

TEST_F(TotalsTest, VatFromTheTotalCountsEveryCode) {
    settings.PVMNuoBendrosSumos = true;
    // The codes with an added percentage; 2 is contained in the price and 5 is zero. At 100.00 a
    // line, the VAT of each code equals its percentage, so a code left out would show in the sum.
    for (int code : {1, 3, 4, 6, 7, 8})
        lines << line(1, 100.00, code, 0);
    const InvoiceTotals t = run();
    // 21 + 9 + 5 + 12 + 15 + 18
    EXPECT_DOUBLE_EQ(t.vat, 80.00);
    EXPECT_DOUBLE_EQ(t.baseVat, 80.00);
    EXPECT_TRUE(t.runVatAdjustment);
    EXPECT_EQ(t.vatEditText.trimmed(), "80.00");
}

// The price of 0.12 is chosen so that the two ways of rounding differ by a cent over three lines:
// 0.36 x 21 % gives 0.08, while rounding 0.0252 up to 0.03 on each line gives 0.09.
TEST_F(TotalsTest, VatFromTheTotalRoundsOncePerRate) {
    settings.PVMNuoBendrosSumos = true;
    for (int i = 0; i < 3; ++i)
        lines << line(1, 0.12, 1, 0);  // 0.0252 each, 0.0756 together
    EXPECT_DOUBLE_EQ(run().vat, 0.08);
    settings.PVMNuoBendrosSumos = false;
    EXPECT_DOUBLE_EQ(run().vat, 0.09);  // 0.03 x 3
}

// The surcharge of 10 % is posted as income on 5100, apart from the line's 5000, and it carries
// VAT too: 21 % of 110.00 is 23.10, and the debt is 110.00 + 23.10 = 133.10.
TEST_F(TotalsTest, SurchargeIsPostedOnItsPosition) {
    settings.company.AntkPozymis = 1;
    LineRow l = line(1, 100.00, 1, 0);
    l.Proc = 10;
    lines << l;
    const InvoiceTotals t = run();
    EXPECT_DOUBLE_EQ(t.surcharge, 10.00);
    EXPECT_DOUBLE_EQ(balance("5100"), -10.00);
    EXPECT_DOUBLE_EQ(t.vat, 23.10);
    EXPECT_DOUBLE_EQ(balance("2410"), 133.10);
}

// The excise code leads to its account through the lookup. The 2.50 comes on top of the line's
// 10.00 in the buyer's debt.
TEST_F(TotalsTest, ExciseRowsOnTheExciseAccount) {
    look.excise.insert("E1", "4480");
    LineRow l = line(1, 10.00, 0, 0);
    l.AkcizoKodas = "E1";
    l.AkcizoSuma = 2.50;
    lines << l;
    const InvoiceTotals t = run();
    EXPECT_DOUBLE_EQ(balance("4480"), -2.50);
    EXPECT_DOUBLE_EQ(balance("2410"), 12.50);
    EXPECT_DOUBLE_EQ(t.grandTotal, 12.50);
}

// The computed VAT is 2.10, half a cent from the stored 2.105. Only the line named by currentLine
// is written anew; rewriting the other would undo the adjustment made to it.
TEST_F(TotalsTest, AnotherLinesSmallVatDifferenceStays) {
    lines << line(1, 10.00, 1, 0) << line(1, 10.00, 1, 0);
    lines[1].PVMSuma = 2.105;  // left by the VAT-total adjustment
    lines[0].PVMSuma = 2.105;
    ctx.currentLine = 0;
    run();
    EXPECT_DOUBLE_EQ(lines[0].PVMSuma, 2.10);
    EXPECT_DOUBLE_EQ(lines[1].PVMSuma, 2.105);
}

// Reading a name for every line would take at least 50 lookups; the limit of 2 holds however many
// lines there are.
TEST_F(TotalsTest, AccountNamesAreReadOncePerRun) {
    for (int i = 0; i < 50; ++i)
        lines << line(1, 1.00, 1, 1);
    look.nameLookups = 0;
    run();
    EXPECT_LE(look.nameLookups, 2);
}

// The term's own account comes first. Otherwise the department suffix is appended, giving 2410 + 1
// = 24101, and the result is used if that account exists; with suffix 9 it doesn't, so 2410 stays.
// Term K starts from 2710 instead, client type 11 ignores the suffix, and a prepaid invoice takes
// the advance account.
TEST_F(TotalsTest, DebtorAccountChoice) {
    look.addAccounts({"24101", "2711", "1234"});
    struct Case {
        int clientType;
        QString termType, termAccount, suffix;
        int prepaid;
        QString expected;
    } cases[] = {
        {11, "N", "", "1", 0, "2410"},
        {0, "N", "", "1", 0, "24101"},
        {0, "N", "", "9", 0, "2410"},
        {0, "K", "", "1", 0, "27101"},
        {0, "K", "", "1", 0, "2710"},
        {0, "K", "2711", "1", 0, "2711"},
        {0, "N", "1234", "1", 0, "1234"},
        {0, "N", "", "", 1, "4430"},
    };
    look.accounts.remove("27101");
    bool first = true;
    for (const Case &c : cases) {
        // Two cases have the same input but different answers. Account 27101 exists for the first
        // of them and is removed again for the rest.
        if (c.termType == "K" && c.termAccount.isEmpty() && first) {
            look.addAccounts({"27101"});
            first = false;
        } else {
            look.accounts.remove("27101");
        }
        ctx.clientType = c.clientType;
        ctx.termType = c.termType;
        ctx.termAccount = c.termAccount;
        ctx.departmentSuffix = c.suffix;
        header.Avans = c.prepaid;
        ctx.debtor.clear();
        ResolveDebtorAccount(header, ctx);
        EXPECT_EQ(ctx.debtor, c.expected) << c.termType.toStdString() << " " << c.suffix.toStdString();
    }
}

}  // namespace

namespace {

// The programmatic creation of an invoice (the sales line import) against
// the same lines typed into the grid.
TEST(ImportSequence, GivesTheLinesAndTotalsOfTypedLines) {
    core::CompanySettings settings = salestest::salesSettings();
    salestest::FakeLookups look;
    look.addRate(1, 21, 0, "4492");
    look.addRate(2, 0, 9, "4493");
    look.addAccounts({"5000", "6000", "2040", "4492", "4493", "2410"});
    for (int code : {10, 11, 12}) {
        core::CurrentGoodsRecord g = salestest::stockedGoods(code, 1.15 * code, code == 11 ? 2 : 1, 0);
        g.Stocked = false;
        g.Poz = QString();
        g.KainaSuPVM = 1.3 * code;
        look.goods.insert(code, g);
    }
    core::ScriptedPrompter prompter;
    core::ScopedPrompter scoped(&prompter);
    // Indexed by position alongside codes 10, 11 and 12, so both loops must take the codes in the
    // same order and start i from 0.
    const double quantities[] = {3, 1.5, 7};

    LineContext lc;
    lc.settings = &settings;
    lc.lookups = &look;
    lc.invoiceDepartment = "1";
    lc.invoiceDate = lc.operationDate = "2024.03.05";
    // Gives each path its own context, since a run writes into it and the import must not inherit
    // the typed path's debtor account.
    auto totalsContext = [&] {
        TotalsContext tc;
        tc.settings = &settings;
        tc.lookups = &look;
        tc.clientDebtor = "2410";
        return tc;
    };

    // typed: code, then quantity, each followed by the totals
    QList<LineRow> typed;
    QList<AccountRow> typedAccounts;
    InvoiceHeader typedHeader;
    TotalsContext tc1 = totalsContext();
    int i = 0;
    for (int code : {10, 11, 12}) {
        LineRow l;
        l.Kodas = code;
        lc.codeChanged = true;
        // The code must be in the line before this call, which fills the line from the item. The
        // quantity comes afterwards with a second RecalcLine, in the order a person types them.
        FillLineFromItem(l, lc);
        RecalcLine(l, false, lc);
        l.Kiekis = quantities[i++];
        RecalcLine(l, true, lc);
        typed << l;
        // Set after the line is appended, so that it is the zero-based index of the line just
        // typed.
        tc1.currentLine = typed.size() - 1;
        RecalcTotals(typedHeader, typed, {}, typedAccounts, tc1);
    }
    const InvoiceTotals typedTotals = RecalcTotals(typedHeader, typed, {}, typedAccounts, tc1);

    // imported: each line written whole, the previous one recomputed, totals at the end
    QList<LineRow> imported;
    QList<AccountRow> importedAccounts;
    InvoiceHeader importedHeader;
    lc.interactive = false;
    i = 0;
    for (int code : {10, 11, 12}) {
        // A line is recomputed when the next one starts, so the last imported line never passes
        // through RecalcLine and depends on the sum written below and on the totals run.
        if (!imported.isEmpty())
            RecalcLine(imported.last(), false, lc);
        const LineRow &t = typed.at(i);
        LineRow l;
        l.Kodas = code;
        l.Pavadinimas = t.Pavadinimas;
        l.Vnt = t.Vnt;
        l.Pvm = t.Pvm;
        l.Proc = t.Proc;
        l.NurMetodas = t.NurMetodas;
        l.SasD = t.SasD;
        l.SasK = t.SasK;
        l.SasP = t.SasP;
        l.Artikulas = t.Artikulas;
        l.Pkodas = t.Pkodas;
        l.Kaina = t.Kaina;
        // Calculated from price and quantity instead of copied from the typed line. PVMSuma isn't
        // copied either, so its later comparison is a real check. The index moves on in the next
        // statement, after its last use here.
        l.Suma = core::RoundToDecimals(2, t.Kaina * quantities[i]);
        l.Kiekis = quantities[i++];
        imported << l;
    }
    TotalsContext tc2 = totalsContext();
    tc2.currentLine = imported.size() - 1;
    const InvoiceTotals importedTotals = RecalcTotals(importedHeader, imported, {}, importedAccounts, tc2);

    ASSERT_EQ(imported.size(), typed.size());
    for (int k = 0; k < typed.size(); ++k) {
        EXPECT_DOUBLE_EQ(imported[k].Suma, typed[k].Suma) << k;
        EXPECT_DOUBLE_EQ(imported[k].PVMSuma, typed[k].PVMSuma) << k;
        EXPECT_EQ(imported[k].SasP, typed[k].SasP) << k;
    }
    EXPECT_DOUBLE_EQ(importedTotals.net, typedTotals.net);
    EXPECT_DOUBLE_EQ(importedTotals.vat, typedTotals.vat);
    EXPECT_DOUBLE_EQ(importedTotals.included, typedTotals.included);
    EXPECT_DOUBLE_EQ(importedTotals.grandTotal, typedTotals.grandTotal);
    // The rows are compared by index, so their order must agree as well. The typed path ran the
    // totals four times and the import once; equal sizes mean repeated runs don't pile up rows.
    ASSERT_EQ(importedAccounts.size(), typedAccounts.size());
    for (int k = 0; k < typedAccounts.size(); ++k) {
        EXPECT_EQ(importedAccounts[k].Saskaita, typedAccounts[k].Saskaita);
        EXPECT_DOUBLE_EQ(importedAccounts[k].Dsuma, typedAccounts[k].Dsuma);
        EXPECT_DOUBLE_EQ(importedAccounts[k].Ksuma, typedAccounts[k].Ksuma);
    }
    // Two empty invoices would also agree with each other, so the sum has to be above zero.
    EXPECT_GT(typedTotals.net, 0);
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace

namespace {

// Uses a smaller set of rates and accounts, and leaves the header's currency fields at their
// defaults, where TotalsTest sets the rate to 1.
class TotalsMoreTest : public TotalsFixture {
protected:
    void SetUp() override {
        look.addRate(1, 21, 0, "4492");
        look.addAccounts({"5000", "6000", "2040", "4492", "2410", "4430"});
        ctx.settings = &settings;
        ctx.lookups = &look;
        ctx.clientDebtor = "2410";
        ctx.clientAdvance = "4430";
    }
};

// Income and cost share account 6000 here. The 50 of cost as debit and the 20 of sale as credit
// are netted to 30 debit, and the row keeps the cost type s. The accounts on the other sides, 2410
// and 2040, keep their full amounts.
TEST_F(TotalsMoreTest, BudgetIncomeRowsNetOnASharedAccount) {
    settings.budgetInstitution = true;
    settings.BiudzetPajam = true;
    LineRow l = salestest::goodsLine(10, 10, 2);
    l.Suma = 20;
    l.SvkSuma = 50;
    l.Savikaina = 5;
    l.SasP = l.SasD = "6000";
    l.SasK = "2040";
    lines << l;
    run();
    // the cost account takes 50 debit and 20 credit
    const AccountRow *shared = nullptr;
    for (const AccountRow &r : accounts)
        if (r.Saskaita == "6000")
            shared = &r;
    ASSERT_NE(shared, nullptr);
    EXPECT_DOUBLE_EQ(shared->Dsuma, 30);
    EXPECT_DOUBLE_EQ(shared->Ksuma, 0);
    EXPECT_EQ(shared->Otipas, "s");
    EXPECT_DOUBLE_EQ(balance("2410"), 20);
    EXPECT_DOUBLE_EQ(balance("2040"), -50);
}

// The returned vat is in the invoice currency, but the line's PVMSuma, the account rows and
// grandTotal are in the base one: 2.10 x 3.4528 = 7.25, 10 x 3.4528 = 34.53, together 41.78.
TEST_F(TotalsMoreTest, CurrencyInvoicePostsBaseAmounts) {
    header.VKodas = 2;
    header.Vkursas = 3.4528;
    header.Vkiekis = 1;
    LineRow l = salestest::goodsLine(10, 1, 10, 0);
    l.Suma = 10;
    l.Pvm = 1;
    l.SasP = "5000";
    lines << l;
    const InvoiceTotals t = run();
    EXPECT_DOUBLE_EQ(t.vat, 2.10);
    EXPECT_DOUBLE_EQ(t.baseVat, 7.25);
    EXPECT_DOUBLE_EQ(t.baseNet, 34.53);
    EXPECT_DOUBLE_EQ(t.grandTotal, 41.78);
    EXPECT_DOUBLE_EQ(lines[0].PVMSuma, 7.25);
    EXPECT_DOUBLE_EQ(balance("4492"), -7.25);
    EXPECT_DOUBLE_EQ(balance("5000"), -34.53);
    EXPECT_DOUBLE_EQ(balance("2410"), 41.78);
}

}  // namespace
