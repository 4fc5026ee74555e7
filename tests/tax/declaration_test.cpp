/*
 * Checks how the VAT declaration is computed, from its small formula parsers up to the amounts
 * stored in the table. The first tests call the parsers directly with made-up line amounts and
 * texts. The fixture fills VAT codes, payment terms, invoices and ledger lines, and a test adds
 * the declaration lines it needs. ComputeDeclaration() then reads all of this for March 2024 and
 * writes its amounts back into the table of the lines, where storedAmounts() picks them up.
 */
#include "core/work_progress.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "tax/vat/declaration.h"
#include "tax_fixture.h"

#include <gtest/gtest.h>

namespace {

using tax::DeclarationLine;
using testsupport::FieldValues;

// Slots are indexed by line number, and the braces set them all to 0, so a line without an amount
// reads as 0.
TEST(DeclarationSumFormula, ReadStrictlyFromLeftToRight) {
    tax::DeclarationSlots s{};
    s[3] = 1500;
    s[5] = 74;
    s[10] = 1000;
    s[11] = 200;
    struct Case {
        const char *formula;
        std::optional<double> value;
    };
    for (const Case &c : {Case{"10-11%50", 400.0},  // (1000 - 200) * 50 %
                          Case{"5%100", 74.0},      // copies line 5
                          Case{"3/4", 0.0},         // line 4 is 0
                          Case{"10+11*3", 1800000.0},
                          Case{"10/11", 5.0},
                          Case{"10+x", 1000.0},     // not a number: a line of 0
                          Case{"10+51", 1000.0},    // outside 1-50
                          Case{"10+0", 1000.0},
                          Case{"5", std::nullopt},  // no operator
                          Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(tax::EvaluateSumFormula(QString::fromLatin1(c.formula), s), c.value);
    }
}

// The colon is looked at only if there is no dash, so "1:2-3" splits into "1:2" and "3". Without
// either sign the text is both bounds, and a missing upper end stays empty.
TEST(DeclarationSumFormula, RangesSplitAtTheFirstDashElseColon) {
    struct Case {
        const char *text, *from, *to;
    };
    for (const Case &c : {Case{"44-45", "44", "45"}, Case{"1:3", "1", "3"}, Case{"5-", "5", ""},
                          Case{"2411", "2411", "2411"}, Case{"1:2-3", "1:2", "3"}}) {
        SCOPED_TRACE(c.text);
        const tax::CodeBounds b = tax::SplitDeclarationRange(QString::fromLatin1(c.text));
        EXPECT_EQ(b.from, QString::fromLatin1(c.from));
        EXPECT_EQ(b.to, QString::fromLatin1(c.to));
    }
}

// Holds a small set of books in which the rows that count are mixed with rows that must be left
// out. The expected amounts in the tests follow from the figures in SetUp(), so a change there
// means working them out again.
class Declaration : public taxtest::TaxFixture {
protected:
    void SetUp() override {
        TaxFixture::SetUp();
        // Emptied first, so that the codes, terms and lines added here are the only ones in these
        // tables.
        for (const char *t : {"pvm.db", "Mter.db", "pvmdekla.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The first rate is added on top of the net amount, the second is contained in the amount:
        // 1000 with code 3 holds 1000 * 21 / 121 = 173.55 of VAT.
        vat(1, 21, 0);
        vat(2, 9, 0);
        vat(3, 0, 21);
        row("Mter.db", {{"Kodas", "30"}, {"Pavad", "30 dienų"}, {"Tipas", "N"}});  // a normal term
        row("Mter.db", {{"Kodas", "G"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});

        // Sales of March 2024 by VAT code: 1 gives 1000, 2 500, 3 1000.
        sale(1, "2024.03.10", "T", "30", 0, 0, {{1, 600}, {1, 400}, {2, 500}, {3, 1000}});
        // The 999 of this sale and the next would show up at once in the 1000 expected for code 1.
        sale(2, "2024.03.11", "", "30", 0, 0, {{1, 999}});         // not confirmed
        sale(3, "2024.04.01", "T", "30", 0, 0, {{1, 999}});        // after the period
        // The payment term makes it a return. It stays out of the sales of code 1 and has a line
        // type of its own, which shows 121 - 21 = 100 as the amount.
        sale(4, "2024.03.12", "T", "G", 121, 21, {{1, 100}});      // a return
        // Purchases: 2000 at code 1 with a cost of 100 + 21 VAT, and a return.
        purchase(10, "2024.03.05", "T", "30", 0, 0, {{1, 2000}});
        row("pirkim6.db", {{"FaktNr", 10}, {"EilNr", 1}, {"PVMkodas", 1}, {"Suma", 100}, {"PVMsuma", 21}});
        // Unlike a sales return, it also lowers the purchases of its code, and its own line type
        // shows the -300 unreduced.
        purchase(11, "2024.03.06", "T", "G", -300, -63, {{1, -300}});
        // Ledger lines of the period: 441 and 4499 in 44-45, 451 not; 2411 credit.
        ledger(1, "441", 1, 1000, "2024.03.02");
        // Accounts compare as text, not as numbers: 4499 falls between 44 and 45, while 451 sorts
        // after 45.
        ledger(2, "4499", 2, 300, "2024.03.03");
        ledger(3, "451", 1, 5000, "2024.03.04");
        ledger(4, "2411", 2, 700, "2024.03.05");
        ledger(5, "441", 1, 8000, "2024.02.29");  // before the period
    }
    void row(const char *table, std::initializer_list<std::pair<const char *, QVariant>> values) {
        FieldValues v;
        for (const auto &[k, value] : values) v.append({QString::fromLatin1(k), value});
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), v);
    }
    void vat(int code, double pr1, double pr2) {
        row("pvm.db", {{"PVMKod", code}, {"PVMPr1", pr1}, {"PVMPr2", pr2}});
    }
    void invoice(const char *head, const char *lines, int nr, const char *date, const char *tpoz, const char *term,
                 double suma, double pvm, std::initializer_list<std::pair<int, double>> items) {
        // The VAT column is spelled differently in the two header tables, hence the choice by
        // table name.
        row(head, {{"FaktNr", nr}, {"FaktD", date}, {"TPoz", tpoz}, {"MTerm", term}, {"Suma", suma},
                   {QString::fromLatin1(head) == u"pard1.db" ? "PVMSu" : "PVMsu", pvm}});
        // Numbers the items from 1 and uses the same number as product code. The header sums are
        // passed apart from the items, and nothing here makes them agree.
        int eil = 0;
        for (const auto &[code, amount] : items)
            row(lines, {{"FaktNr", nr}, {"EilNr", ++eil}, {"PrKodas", eil}, {"PVM", code}, {"PrSuma", amount}});
    }
    void sale(int nr, const char *date, const char *tpoz, const char *term, double suma, double pvm,
              std::initializer_list<std::pair<int, double>> items) {
        invoice("pard1.db", "pard2.db", nr, date, tpoz, term, suma, pvm, items);
    }
    void purchase(int nr, const char *date, const char *tpoz, const char *term, double suma, double pvm,
                  std::initializer_list<std::pair<int, double>> items) {
        invoice("pirkim1.db", "pirkim2.db", nr, date, tpoz, term, suma, pvm, items);
    }
    // Side 1 is debit and side 2 credit: in the range 44-45 the 1000 of side 1 and the 300 of side
    // 2 give 700.
    void ledger(int nr, const char *account, int side, double amount, const char *date) {
        row("buh2.db", {{"Dtip", 1}, {"Dnum", nr}, {"Sapoz", side}, {"Bsask", account}, {"Suma", amount},
                        {"Rdata", date}});
    }
    // Adds one declaration line with its type and the formulas for its two amounts; the amounts
    // themselves stay blank until a computation writes them.
    void line(int nr, int type, const char *f1, const char *f2 = "") {
        row("pvmdekla.db", {{"EilNr", nr}, {"Tekstas", QStringLiteral("Eilutė %1").arg(nr)}, {"Formule1", f1},
                            {"Formule2", f2}, {"Tipas", type}});
    }
    tax::DeclarationPeriod march() {
        return {QStringLiteral("2024.03.01-2024.03.31"), QStringLiteral("2024.03.01"), QStringLiteral("2024.03.31")};
    }
    // "Suma1 / Suma2" of each line as stored, empty amounts as "-".
    QStringList storedAmounts() {
        // Keeps a blank field apart from a stored 0, since lines without a value must stay blank.
        QStringList out;
        for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("pvmdekla.db"))) {
            const auto text = [&](const char *f) {
                const QString field = QString::fromLatin1(f);
                return t.isBlank(field) ? QStringLiteral("-") : QString::number(t.number(field));
            };
            out << QStringLiteral("%1: %2 / %3").arg(t.integer(QStringLiteral("EilNr"))).arg(text("Suma1"), text("Suma2"));
        }
        return out;
    }
};

// Covers the line types together, because the sum lines of type 6 take the results of lines before
// them. VAT is stored in whole units, so 173.55 becomes 174 and 22.5 becomes 23.
TEST_F(Declaration, EveryLineTypeFromItsSources) {
    line(1, 2, "1");          // 1000 at 21 % on the net amount
    line(2, 2, "3");          // 1000 at 21 % contained: 173.55
    line(3, 2, "1-2");        // 1500; 210 + 45 group by group
    line(4, 5, "");           // the sales return 121 with 21 VAT
    line(5, 3, "1");          // 2000 - 300 + cost 100; 357 + 21
    line(6, 4, "");           // the purchase return
    line(7, 1, "44-45", "2411");  // 1000 - 300; credit 700 shown as 700
    line(8, 6, "7+1", "7+1");     // 700 + 1000; -700 + 210
    line(9, 6, "1%100", "=");
    line(10, 6, "1/11", "1");     // line 11 comes later; no operator
    line(12, 6, "3-1%50", "3-1%50");  // 250; (255 - 210) / 2 = 22.5
    line(20, 9, "1");             // no such type
    line(60, 2, "1");             // computed, outside the sums
    line(61, 6, "60+1", "60+1");
    const tax::DeclarationResult r = tax::ComputeDeclaration(march());
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.missingVatCode.isEmpty());
    EXPECT_EQ(storedAmounts(), QStringList({
                                   "1: 1000 / 210",
                                   "2: 1000 / 174",
                                   "3: 1500 / 255",
                                   "4: 100 / 21",
                                   "5: 1800 / 378",
                                   "6: -300 / -63",
                                   "7: 700 / 700",
                                   "8: 1700 / -490",
                                   "9: 1000 / 1000",
                                   "10: - / -",
                                   "12: 250 / 23",
                                   "20: - / -",
                                   "60: 1000 / 210",
                                   "61: 1000 / 210",
                               }));
    // Lines left blank are in the result as well. The count is checked before indexing, and the
    // next check shows that the returned amounts are rounded like the stored ones.
    ASSERT_EQ(r.lines.size(), 14u);
    EXPECT_EQ(r.lines[1].Suma2, 174.0);
}

TEST_F(Declaration, MissingVatCodeOrCancelWritesNothing) {
    line(1, 2, "1");
    line(2, 2, "1-3");
    tax::ComputeDeclaration(march());
    const QStringList before = storedAmounts();
    // Shows that a normal run does write, without which the blanks expected below would prove
    // nothing.
    ASSERT_EQ(before, QStringList({"1: 1000 / 210", "2: 2500 / 429"}));  // 210 + 45 + 173.55

    db::Folder::emptyTable(dataFolder(), QStringLiteral("pvmdekla.db"));
    line(1, 2, "1");
    line(2, 2, "2");
    // The amount of 7 is there before the run, so the test sees that old values are neither
    // cleared nor replaced. Formula 5 asks for a VAT code that SetUp() does not define.
    testsupport::InsertRow(dataFolder(), QStringLiteral("pvmdekla.db"),
                           {{QStringLiteral("EilNr"), 3}, {QStringLiteral("Tipas"), 2}, {QStringLiteral("Formule1"), QStringLiteral("5")},
                            {QStringLiteral("Suma1"), 7}});
    // Gives the confirmed March sale an item with code 5, numbered 9 to keep clear of its items 1
    // to 4.
    row("pard2.db", {{"FaktNr", 1}, {"EilNr", 9}, {"PrKodas", 9}, {"PVM", 5}, {"PrSuma", 50}});
    const tax::DeclarationResult missing = tax::ComputeDeclaration(march());
    EXPECT_EQ(missing.missingVatCode, QStringLiteral("5"));
    EXPECT_FALSE(missing.written);
    EXPECT_EQ(storedAmounts(), QStringList({"1: - / -", "2: - / -", "3: 7 / -"}));

    // A cancel after the first line: the rows keep what they held.
    struct CancelAfterOne : core::WorkProgress {
        qint64 at = 0;
        void step(qint64 done) override { at = done; }
        // Stays false until a step above 1 has been reported, so the run has begun when the cancel
        // takes effect.
        bool cancelRequested() override { return at > 1; }
    } cancel;
    const tax::DeclarationResult stopped = tax::ComputeDeclaration(march(), &cancel);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.written);
    EXPECT_EQ(storedAmounts(), QStringList({"1: - / -", "2: - / -", "3: 7 / -"}));
}

}  // namespace
