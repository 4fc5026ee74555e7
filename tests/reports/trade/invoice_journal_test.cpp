/*
 * Checks trade::BuildJournal, the invoice journal with its statuses, groupings, date bases and
 * three forms (plain, detailed with account rows, totals only), and the table model that shows the
 * result. A test writes invoice heads, their book lines and the dictionaries into the fixture's
 * data folder, builds the journal for March 2024 and compares its rows as text of six cells. One
 * parameter object is often changed step by step between builds, so the order of the settings in a
 * test matters: what an earlier step set stays until it is cleared. Builds go through run() for
 * its plan check, except those that are cancelled or given a bad code.
 */
#include "journal_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "reports/trade/invoice_journal.h"
#include "support/blank_check.h"
#include "support/query_plan_check.h"

#include <gtest/gtest.h>

namespace {

using journaltest::JournalCompany;
using trade::InvoiceJournalParams;
using trade::JournalResult;

// Here an invoice's sums come from its head unless a grouping or filter by lines is in use, so the
// sales are written as heads with only the book lines a test needs.
class InvoiceJournal : public JournalCompany {
protected:
    // Mode 1 is sales, 2 purchases; the status left by default lists confirmed invoices.
    InvoiceJournalParams params(int mode = 1) const { return marchParams<InvoiceJournalParams>(mode); }
    // March 2024: two invoices of client 10 (the second's VAT on its VAT
    // line only), a return of client 20 and an unconfirmed one of client 20.
    void marchSales() {
        client(10, "Pirmas");
        client(20, "Antras");
        account("4492", "Mokėtinas PVM");
        sale(1, "2024.03.05", 10, 121.00, 21.00);
        // The head has VAT 0.00, so the journal has to take 10.50 from the line on account 4492.
        // The amount stays the head's 60.50, which is the two lines together, 50.00 + 10.50.
        sale(2, "2024.03.06", 10, 60.50, 0.00);
        saleLine(2, "4492", 2, 10.50);
        saleLine(2, "5000", 2, 50.00, "v");
        // Stored positive; the return term turns it into -24.20 and -4.20 in the rows and totals.
        sale(3, "2024.03.07", 20, 24.20, 4.20, true, "G");
        sale(4, "2024.03.08", 20, 50.00, 8.68, false);
    }
    // Runs the journal under the plan check; no statement may walk a table.
    JournalResult run(const InvoiceJournalParams &p, const QStringList &readWhole = {}) {
        // The tables in the list may be read whole. Mter is always among them, and a test can add
        // others.
        testsupport::QueryPlanCheck plans(dataFolder(), readWhole + QStringList{"Mter"});
        JournalResult r = trade::BuildJournal(p);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        // Guards against a check that passes only because the build executed nothing.
        EXPECT_GT(plans.statements(), 0);
        return r;
    }
};

TEST_F(InvoiceJournal, MarchSalesByStatusAndGrouping) {
    marchSales();
    InvoiceJournalParams p = params();
    JournalResult r = run(p);
    // The return is subtracted: 121.00 + 60.50 - 24.20 = 157.30, and 21.00 + 10.50 - 4.20 = 27.30
    // for the VAT.
    EXPECT_EQ(rows(r), lines(QStringList({"2024.03.05|SF1|10|Klientas 10|121.00|21.00",
                                    "2024.03.06|SF2|10|Klientas 10|60.50|10.50",
                                    "2024.03.07|SF3|20|Klientas 20|-24.20|-4.20", "|||Iš viso:|157.30|27.30"})));
    EXPECT_EQ(r.labelVisoSk, "Iš viso  3  faktūrų.");
    EXPECT_EQ(r.caption, "Pardavimo faktūrų žurnalas - (patvirtintos)");
    EXPECT_DOUBLE_EQ(r.totalAmount, 157.30);

    // Status 1 lists only the unconfirmed invoices and 2 both kinds, so the two totals add up:
    // 157.30 + 50.00 = 207.30, VAT 27.30 + 8.68 = 35.98.
    p.status = 1;
    EXPECT_EQ(rows(run(p)), lines(QStringList({"2024.03.08|SF4|20|Klientas 20|50.00|8.68", "|||Iš viso:|50.00|8.68"})));
    p.status = 2;
    r = run(p);
    EXPECT_TRUE(QString::fromStdString(rows(r)).endsWith("\n|||Iš viso:|207.30|35.98"));
    EXPECT_EQ(r.count, 4);

    p.status = 0;
    p.grouping = QStringLiteral("Klientas");
    r = run(p);
    // The group's subtotal row has no text, only sums: 121.00 + 60.50 = 181.50 for client 10. An
    // empty row comes once, before the grand total, not after each group.
    EXPECT_EQ(rows(r), lines(QStringList({"||10|Pirmas||", "2024.03.05|SF1|10|Klientas 10|121.00|21.00",
                                    "2024.03.06|SF2|10|Klientas 10|60.50|10.50", "||||181.50|31.50", "||20|Antras||",
                                    "2024.03.07|SF3|20|Klientas 20|-24.20|-4.20", "||||-24.20|-4.20", "|||||",
                                    "|||Iš viso:|157.30|27.30"})));
    EXPECT_EQ(r.rows[0].client, 10);
    // Form 2 folds each group into one row, the heading's code and name with the subtotal's sums.
    // With the grouping cleared below there is nothing left to fold, and the grand total stands
    // alone.
    p.form = 2;
    EXPECT_EQ(rows(run(p)), lines(QStringList({"||10|Pirmas|181.50|31.50", "||20|Antras|-24.20|-4.20", "|||||",
                                         "|||Iš viso:|157.30|27.30"})));
    p.grouping.clear();
    EXPECT_EQ(rows(run(p)), lines(QStringList({"|||Iš viso:|157.30|27.30"})));

    // The number shown: the invoice's own when the document number is not chosen.
    p.form = 0;
    p.numberChoice = false;
    EXPECT_TRUE(QString::fromStdString(rows(run(p))).startsWith("2024.03.05|1|10|Klientas 10|121.00|21.00\n"));
}

// A return term of type "g" ("GR"), written " gr" on invoice 5 (12.10, VAT
// 2.10): the journal reads it by the terms' one rule, a return beside SF3 in
// "returns only" (-24.20 - 12.10 = -36.30, VAT -4.20 - 2.10 = -6.30) and
// taken off the confirmed ones (157.30 - 12.10 = 145.20).
TEST_F(InvoiceJournal, AReturnTermIsReadAsTheTermsOneRuleReadsIt) {
    marchSales();
    put("Mter.db", {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "g"}});
    sale(5, "2024.03.09", 20, 12.10, 2.10, true, " gr");
    InvoiceJournalParams p = params();
    // Status 4 keeps the returns only. Both terms must be found, the fixture's "G" and the new
    // "GR", although the invoice has the code in small letters behind a blank.
    p.status = 4;
    EXPECT_EQ(rows(run(p)), lines(QStringList({"2024.03.07|SF3|20|Klientas 20|-24.20|-4.20",
                                         "2024.03.09|SF5|20|Klientas 20|-12.10|-2.10", "|||Iš viso:|-36.30|-6.30"})));
    p.status = 0;
    EXPECT_DOUBLE_EQ(run(p).totalAmount, 145.20);
}

TEST_F(InvoiceJournal, GroupingsFormsAndFiltersAsATable) {
    // The category sits on the client, not on the invoice, so the filter by category 3 must reach
    // invoices 1 and 3 through client 10.
    client(10, "Pirmas", {{"PTKat", 3}});
    // Kind 11 takes the VAT off: invoice 2 has 10.00 in its head but shows 0.00 in every case that
    // lists it, and the totals leave it out too.
    client(11, "Be PVM", {{"Poztp", 11}});
    account("4492", "Mokėtinas PVM");
    account("6001", "Reklama");
    put("tiekpadal.db", {{"TpKodas", 10}, {"PadalKodas", 1}, {"Pavadinimas", "Vilniaus filialas"}});
    put("projekt.db", {{"Kodas", 5}, {"Pavadinimas", "Statyba"}});
    put("valiuta.db", {{"Kodas", 2}, {"Pavadinimas", "Doleris"}, {"Zenklas", "USD"}});
    put("Padal.db", {{"Kodas", 3}, {"Pava", "Trečias"}});
    put("Padal.db", {{"Kodas", 7}, {"Pava", "Septintas"}});
    put("Padal.db", {{"Kodas", 12}, {"Pava", "Dvyliktas"}, {"PagrPadalinys", 7}});
    put("Padal.db", {{"Kodas", 13}, {"Pava", "Kitas"}, {"PagrPadalinys", 9}});
    // In the currency grouping the amount is Vsuma, 100.00, and the VAT is converted by the rate:
    // 21.00 / 1.21 = 17.355, shown as 17.36. The number A'%1 holds a quote, a percent and a
    // QString::arg placeholder, so it would come out damaged if it were pasted into a statement's
    // text.
    sale(1, "2024.03.05", 10, 121.00, 21.00,
         true, "N", {{"TpPadalinys", 1}, {"VKodas", 2}, {"Vsuma", 100.0}, {"Vkursas", 1.21}, {"Vkiekis", 1},
                     {"ASuma", 121.0}, {"PKodas", 3}, {"DokumentoNr", "A'%1"}});
    // When grouped by project and expense item the amount is this line's 100.00, not the head's
    // 121.00, while the VAT still comes from the head.
    saleLine(1, "6001", 2, 100.00, "v", {{"Projekt", 5}, {"Istraipsnis", "6001"}});
    // Paid 0.0005 is above zero but below what counts as a payment, so status 3 must leave the
    // invoice out. Department 12 lies under 7.
    sale(2, "2024.03.06", 11, 60.00, 10.00, true, "N", {{"ASuma", 0.0005}, {"PKodas", 12}, {"DokumentoNr", "A1"}});
    // Has an expense item but no project, which puts it in the group "Projektas nenurodytas",
    // ahead of project 5.
    saleLine(2, "6001", 2, 60.00, "v", {{"Istraipsnis", "6001"}});
    // Has no book lines, so it is missing from the grouping by project and expense item: the total
    // there is 60.00 + 100.00 = 160.00. It also has no client department and no currency, and
    // forms the "not given" groups in those cases.
    sale(3, "2024.03.07", 10, 30.00, 5.00, true, "N", {{"PKodas", 13}, {"DokumentoNr", "AB1"}});

    // Every case starts from fresh March sales parameters, and all of them read the same three
    // invoices, so a new row above can change the expected lists of several cases.
    const struct {
        const char *name;
        std::function<void(InvoiceJournalParams &)> set;
        QStringList expected;
    } cases[] = {
        {"currency: the documents' currency, no grand total",
         [](InvoiceJournalParams &p) { p.grouping = QStringLiteral("Valiuta"); },
         {"|||||", "2024.03.06|A1|11|Klientas 11|0.00|0.00", "2024.03.07|AB1|10|Klientas 10|0.00|0.00",
          "||||0.00|0.00", "||2|Doleris||", "2024.03.05|A'%1|10|Klientas 10|100.00|17.36", "||||100.00|17.36"}},
        {"a client's single department: no client total",
         [](InvoiceJournalParams &p) {
             p.grouping = QStringLiteral("Kliento padalinys");
             p.client = QStringLiteral("10");
             // Narrows the journal to invoice 1. In this grouping the row's client cells show the
             // department, 1 and its name, in place of the client.
             p.clientDepartment = QStringLiteral("1");
         },
         {"||10|Pirmas||", "||1|Vilniaus filialas||", "2024.03.05|A'%1|1|Vilniaus filialas|121.00|21.00",
          "|||Iš viso pagal padalinį:  1|121.00|21.00", "|||||", "|||||", "|||Iš viso:|121.00|21.00"}},
        {"a client's two departments, the second not given: a client total",
         [](InvoiceJournalParams &p) {
             p.grouping = QStringLiteral("Kliento padalinys");
             // Without the department filter invoice 3 comes in as well, and its missing
             // department sorts before 1. The client's total is 30.00 + 121.00 = 151.00, VAT 5.00
             // + 21.00 = 26.00.
             p.client = QStringLiteral("10");
         },
         {"||10|Pirmas||", "|||***Kliento padalinys nenurodytas***||", "2024.03.07|AB1|10|Klientas 10|30.00|5.00",
          "|||Iš viso pagal padalinį:|30.00|5.00", "||1|Vilniaus filialas||",
          "2024.03.05|A'%1|1|Vilniaus filialas|121.00|21.00", "|||Iš viso pagal padalinį:  1|121.00|21.00",
          "|||Iš viso pagal klientą:  10|151.00|26.00", "|||||", "|||||", "|||Iš viso:|151.00|26.00"}},
        {"project and expense item, the project not given",
         [](InvoiceJournalParams &p) { p.grouping = QStringLiteral("Projektas+Istraipsnis"); },
         {"|||***Projektas nenurodytas***||", "||6001|Reklama||", "2024.03.06|A1|11|Klientas 11|60.00|0.00",
          "|||Iš viso pagal išl. straipsnį:  6001|60.00|0.00", "|||Iš viso pagal projektą:|60.00|0.00",
          "||5|Statyba||", "||6001|Reklama||", "2024.03.05|A'%1|10|Klientas 10|100.00|21.00",
          "|||Iš viso pagal išl. straipsnį:  6001|100.00|21.00", "|||Iš viso pagal projektą:  5|100.00|21.00",
          "|||||", "|||||", "|||Iš viso:|160.00|21.00"}},
        {"paid: the paid amount, 0.0005 is not paid",
         [](InvoiceJournalParams &p) { p.status = 3; },
         {"2024.03.05|A'%1|10|Klientas 10|121.00|21.00", "|||Iš viso:|121.00|21.00"}},
        {"a series with a quote and a percent matches only itself",
         [](InvoiceJournalParams &p) { p.series = QStringLiteral("A'%"); },
         {"2024.03.05|A'%1|10|Klientas 10|121.00|21.00", "|||Iš viso:|121.00|21.00"}},
        {"the category of the client",
         [](InvoiceJournalParams &p) { p.category = QStringLiteral("3"); },
         {"2024.03.05|A'%1|10|Klientas 10|121.00|21.00", "2024.03.07|AB1|10|Klientas 10|30.00|5.00",
          "|||Iš viso:|151.00|26.00"}},
        {"departments 3;7 with their sub-departments: 12 under 7, not 13",
         [](InvoiceJournalParams &p) {
             // Invoice 1 is in department 3 itself. The sub-departments of the whole list are
             // taken, and 13 stays out because its parent is 9, so the total is 121.00 + 60.00 =
             // 181.00.
             p.department = QStringLiteral("3;7");
             p.subDepartments = true;
         },
         {"2024.03.05|A'%1|10|Klientas 10|121.00|21.00", "2024.03.06|A1|11|Klientas 11|60.00|0.00",
          "|||Iš viso:|181.00|21.00"}},
        {"a client of kind 11 pays no VAT",
         [](InvoiceJournalParams &p) { p.client = QStringLiteral("11"); },
         {"2024.03.06|A1|11|Klientas 11|60.00|0.00", "|||Iš viso:|60.00|0.00"}},
    };
    for (const auto &c : cases) {
        InvoiceJournalParams p = params();
        c.set(p);
        // Both sides are turned into one text, so a mismatch shows the complete journal, and the
        // case name says which one it was.
        EXPECT_EQ(rows(run(p)), lines(c.expected)) << c.name;
    }
}

TEST_F(InvoiceJournal, DatesItGoesBy) {
    client(10, "Pirmas");
    // Each purchase has one date of its own in March: T-1 its Fondas, T-2 its FaktD, and T-3 its
    // FaktD and KData. The three bases therefore give three different lists.
    purchase(1, "2024.02.20", 10, 100, 21, "T-1", {{"Fondas", "2024.03.02"}, {"KData", "2024.02.21"}});
    purchase(2, "2024.03.03", 10, 50, 0, "T-2", {{"KData", "2024.04.01"}});
    purchase(3, "2024.03.10", 10, 20, 0, "T-3", {{"Fondas", "2024.04.01"}, {"KData", "2024.03.11"}});
    InvoiceJournalParams p = params(2);
    EXPECT_EQ(rows(run(p)), lines(QStringList({"2024.03.03|T-2|10|Tiekėjas 10|50.00|0.00",
                                         "2024.03.10|T-3|10|Tiekėjas 10|20.00|0.00", "|||Iš viso:|70.00|0.00"})));
    // The receipt date is Fondas. T-2 has none and is left out, not judged by its invoice date.
    // The row of T-1 still prints its invoice date, 2024.02.20, outside the period.
    p.receiptDateBasis = true;
    JournalResult r = run(p);
    EXPECT_EQ(rows(r), lines(QStringList({"2024.02.20|T-1|10|Tiekėjas 10|100.00|21.00", "|||Iš viso:|100.00|21.00"})));
    EXPECT_EQ(r.labelLaikotarpis, "Faktūrų gavimo data:2024.03.01-2024.03.31");
    // The receipt basis is switched off before the entry basis goes on, so that KData alone
    // decides: T-3 was entered on 11 March, T-1 in February and T-2 in April.
    p.receiptDateBasis = false;
    p.entryDateBasis = true;
    EXPECT_EQ(rows(run(p)), lines(QStringList({"2024.03.10|T-3|10|Tiekėjas 10|20.00|0.00", "|||Iš viso:|20.00|0.00"})));
}

TEST_F(InvoiceJournal, PurchasesReadTheBookLinesOnlyForALineFilter) {
    client(10, "Pirmas");
    account("6001", "Reklama");
    account("2441", "PVM");
    account("4430", "Tiekėjai");
    purchase(7, "2024.03.05", 10, 121, 21, "T-7");
    // The amounts without VAT are split over two projects, 60.00 and 40.00. The VAT line of type
    // "a" belongs to project 1 too, which shows whether it gets counted into that project's
    // amount. Account 6002 is not in the account list, so its name comes out empty.
    purchaseLine(7, "6001", 60, {{"Projekt", 1}});
    purchaseLine(7, "6002", 40, {{"Projekt", 2}});
    purchaseLine(7, "2441", 21, {{"Otipas", "a"}, {"Projekt", 1}});
    InvoiceJournalParams p = params(2);
    p.grouping = QStringLiteral("Klientas");
    // No filter or grouping needs the lines here, so the amount is the head's 121.00.
    EXPECT_EQ(rows(run(p)), lines(QStringList({"||10|Pirmas||", "2024.03.05|T-7|10|Tiekėjas 10|121.00|21.00",
                                         "||||121.00|21.00", "|||||", "|||Iš viso:|121.00|21.00"})));
    // The client's column of the purchases is the supplier's.
    const JournalResult purchases = run(p);
    EXPECT_EQ(trade::JournalModel(purchases).headerData(2, Qt::Horizontal).toString(), "Tiekėjas");
    // The agent parameter works as a filter on the lines' Projekt. The amount becomes the 60.00 of
    // project 1; the VAT line is not added, or it would be 81.00, and the VAT column keeps the
    // document's 21.00.
    p.agent = QStringLiteral("1");
    EXPECT_EQ(rows(run(p)), lines(QStringList({"||10|Pirmas||", "2024.03.05|T-7|10|Tiekėjas 10|60.00|21.00",
                                         "||||60.00|21.00", "|||||", "|||Iš viso:|60.00|21.00"})));
    // The detailed form: the account rows of operation 4, thinned by the project.
    ledgerLine(4, 7, "6001", 1, 60, "1");
    ledgerLine(4, 7, "6002", 1, 40, "2");
    ledgerLine(4, 7, "2441", 1, 21, "1");
    // This row has no project, so the filtered journal drops it and the unfiltered one shows it.
    ledgerLine(4, 7, "4430", 2, 121);
    // Belongs to a document 8 that has no purchase head. Its 999 would appear on account 4430, in
    // the detail or the closing summary, if the rows were not tied to the listed documents.
    ledgerLine(4, 8, "4430", 2, 999);
    p.grouping.clear();
    // The filter by project 1 is still set from above, so 6002 and 4430 are missing. The rows go
    // by account code, not in the order written, and after the grand total the same accounts are
    // summed over all documents.
    p.form = 1;
    EXPECT_EQ(rows(run(p)), lines(QStringList({"2024.03.05|T-7|10|Tiekėjas 10|60.00|21.00", "||2441|PVM|21.00|",
                                         "||6001|Reklama|60.00|", "|||Iš viso:|60.00|21.00", "|||||",
                                         "||2441|PVM|21.00|", "||6001|Reklama|60.00|"})));
    p.agent.clear();
    EXPECT_EQ(rows(run(p)), lines(QStringList({"2024.03.05|T-7|10|Tiekėjas 10|121.00|21.00", "||2441|PVM|21.00|",
                                         "||4430|Tiekėjai||121.00", "||6001|Reklama|60.00|", "||6002||40.00|",
                                         "|||Iš viso:|121.00|21.00", "|||||", "||2441|PVM|21.00|",
                                         "||4430|Tiekėjai||121.00", "||6001|Reklama|60.00|", "||6002||40.00|"})));
}

// The purchase journal by project and expense item, and by project: a
// document whose lines fall in several groups is listed in each with its
// lines' amount there and its VAT shared out by those amounts (25.20 of
// document 8: 60/120 -> 12.60, then 80/120 -> 16.80 less 12.60 = 4.20, the
// rest 8.40), so the grand total's VAT is the documents' 31.50, not the
// document's VAT once per group. Document 9, in one group, keeps its VAT.
TEST_F(InvoiceJournal, ADocumentInSeveralGroupsCountsItsVatOnce) {
    purchasesInSeveralGroups();
    InvoiceJournalParams p = params(2);
    p.grouping = QStringLiteral("Projektas+Istraipsnis");
    JournalResult r = run(p);
    // The two project totals add up to the grand total, 80.00 + 70.00 = 150.00 and 16.80 + 14.70 =
    // 31.50. In project 2 the expense item goes before the date, so T-9 of 6 March stands ahead of
    // T-8.
    EXPECT_EQ(rows(r), lines(QStringList({"||1|Statyba||",
                                          "||6001|Reklama||",
                                          "2024.03.05|T-8|30|Tiekėjas 30|60.00|12.60",
                                          "|||Iš viso pagal išl. straipsnį:  6001|60.00|12.60",
                                          "||6002|Ryšiai||",
                                          "2024.03.05|T-8|30|Tiekėjas 30|20.00|4.20",
                                          "|||Iš viso pagal išl. straipsnį:  6002|20.00|4.20",
                                          "|||Iš viso pagal projektą:  1|80.00|16.80",
                                          "||2|Keliai||",
                                          "||6001|Reklama||",
                                          "2024.03.06|T-9|30|Tiekėjas 30|30.00|6.30",
                                          "|||Iš viso pagal išl. straipsnį:  6001|30.00|6.30",
                                          "||6002|Ryšiai||",
                                          "2024.03.05|T-8|30|Tiekėjas 30|40.00|8.40",
                                          "|||Iš viso pagal išl. straipsnį:  6002|40.00|8.40",
                                          "|||Iš viso pagal projektą:  2|70.00|14.70",
                                          "|||||",
                                          "|||||",
                                          "|||Iš viso:|150.00|31.50"})));
    EXPECT_DOUBLE_EQ(r.totalVat, 31.50);
    // With one level the lines of 60.00 and 20.00 merge into a single row of project 1. The shares
    // are then 80/120 of 25.20 = 16.80 and the rest, 8.40, for project 2.
    p.grouping = QStringLiteral("Projektas");
    r = run(p);
    EXPECT_EQ(rows(r), lines(QStringList({"||1|Statyba||", "2024.03.05|T-8|30|Tiekėjas 30|80.00|16.80",
                                          "||||80.00|16.80", "||2|Keliai||",
                                          "2024.03.05|T-8|30|Tiekėjas 30|40.00|8.40",
                                          "2024.03.06|T-9|30|Tiekėjas 30|30.00|6.30", "||||70.00|14.70", "|||||",
                                          "|||Iš viso:|150.00|31.50"})));
    // The detailed form: the same shares, each document's account rows after it.
    p.form = 1;
    EXPECT_DOUBLE_EQ(run(p).totalVat, 31.50);
    // A project filter lists document 8 once: its whole VAT.
    p.form = 0;
    p.grouping.clear();
    // With the grouping gone there is nothing to share the VAT among; only the amount follows the
    // filter, 60.00 + 20.00 = 80.00.
    p.agent = QStringLiteral("1");
    EXPECT_EQ(rows(run(p)), lines(QStringList({"2024.03.05|T-8|30|Tiekėjas 30|80.00|25.20", "|||Iš viso:|80.00|25.20"})));
}

TEST_F(InvoiceJournal, DetailedSalesAndAReturnAndAModel) {
    client(10, "Pirmas");
    account("2410", "Pirkėjai");
    account("4492", "Mokėtinas PVM");
    account("5000", "Pajamos");
    sale(1, "2024.03.05", 10, 121.00, 21.00);
    // The third argument is the side of the entry: 1 prints in the fifth column, 2 in the sixth.
    saleLine(1, "2410", 1, 121.00);
    saleLine(1, "4492", 2, 21.00);
    saleLine(1, "5000", 2, 100.00, "v");
    sale(2, "2024.03.06", 10, 12.10, 2.10, true, "G");
    // The return's entry is on side 2 and prints as a positive 12.10 there, while the document's
    // own row shows -12.10: the sign is turned on documents, not on account rows.
    saleLine(2, "2410", 2, 12.10);
    InvoiceJournalParams p = params();
    p.form = 1;
    JournalResult r = run(p);
    // The closing summary keeps the two sides of an account apart, so 2410 shows 121.00 and 12.10
    // and not their difference. The grand total counts document rows alone: 121.00 - 12.10 =
    // 108.90.
    EXPECT_EQ(rows(r), lines(QStringList({"2024.03.05|SF1|10|Klientas 10|121.00|21.00", "||2410|Pirkėjai|121.00|",
                                    "||4492|Mokėtinas PVM||21.00", "||5000|Pajamos||100.00",
                                    "2024.03.06|SF2|10|Klientas 10|-12.10|-2.10", "||2410|Pirkėjai||12.10",
                                    "|||Iš viso:|108.90|18.90", "|||||", "||2410|Pirkėjai|121.00|12.10",
                                    "||4492|Mokėtinas PVM||21.00", "||5000|Pajamos||100.00"})));
    // The grid pads numbers for the printout; the model shows them trimmed.
    EXPECT_EQ(trade::journalCell(r.rows[0], 1), QString(12, u' ') + "SF1");
    EXPECT_EQ(trade::journalCell(r.rows[0], 4), QString(12, u' ') + "121.00");
    EXPECT_EQ(trade::journalCell(r.rows[1], 2), QString(12, u' ') + "2410");
    trade::JournalModel model(r);
    // The model has a row for each journal row, headings, account rows and totals included, so its
    // row numbers match r.rows.
    EXPECT_EQ(model.rowCount(), int(r.rows.size()));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Pirkėjas");
    EXPECT_EQ(model.index(0, 4).data().toString(), "121.00");
    EXPECT_EQ(model.index(0, 1).data().toString(), "SF1");
}

TEST_F(InvoiceJournal, BadInputNamesTheBadItemOrGivesAnEmptyJournal) {
    client(10, "Pirmas");
    // Department 99 is not entered in Padal.db, for the grouping further down; the other builds
    // here do not depend on it.
    sale(1, "2024.03.05", 10, 121.00, 21.00, true, "N", {{"PKodas", 99}});
    InvoiceJournalParams p = params();
    p.client = QStringLiteral("5;x");
    // Unlike run(), a direct call does not demand that a statement was executed. Only the item at
    // fault is named, "x" and not "5;x", and no row is produced, not even a total.
    JournalResult r = trade::BuildJournal(p);
    EXPECT_EQ(r.badItem, "x");
    EXPECT_TRUE(r.rows.empty());
    // A period typed backwards: no documents, a zero total.
    p = params();
    // Fresh parameters come first, or the bad client list would still be set. A reversed period is
    // no bad input: it passes run() with its statements executed and finds nothing.
    std::swap(p.dateFrom, p.dateTo);
    EXPECT_EQ(rows(run(p)), lines(QStringList({"|||Iš viso:|0.00|0.00"})));
    // A grouping code missing from its dictionary: an empty name.
    p = params();
    p.grouping = QStringLiteral("Padalinys");
    // The code from the invoice still heads its group, so invoices with an unknown department are
    // not lost from the journal.
    EXPECT_TRUE(QString::fromStdString(rows(run(p))).startsWith("||99|||\n"));
    // A cancelled build keeps its rows without totals and count.
    sale(2, "2024.03.06", 10, 10.00, 0.00);
    // Allows one step and asks to stop at the second, which is why a second invoice was added:
    // with one alone the build would have ended before the request.
    struct Cancel : core::WorkProgress {
        int steps = 0;
        void step(qint64) override { ++steps; }
        bool cancelRequested() override { return steps > 1; }
    } cancel;
    // The parameters are built anew, without the grouping, so the kept row is the first invoice
    // and no heading.
    r = trade::BuildJournal(params(), &cancel);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(rows(r), lines(QStringList({"2024.03.05|SF1|10|Klientas 10|121.00|21.00"})));
    // The count label is filled only by a finished build, so it cannot give a partial number of
    // invoices.
    EXPECT_TRUE(r.labelVisoSk.isEmpty());
}

// The fixture's rows keep blanks NULL; an empty text written by hand is found.
TEST_F(InvoiceJournal, TheBlankCheckFindsAnEmptyText) {
    marchSales();
    // Checked before the UPDATE, so that the finding below can come only from it.
    EXPECT_TRUE(testsupport::EmptyTextColumns(dataFolder()).isEmpty());
    db::Query q(dataFolder());
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE %1 SET Tekstas = '' WHERE FaktNr IN (1, 2)")
                           .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("pard1.db")))));
    // The finding names the table, the column and the number of rows: invoices 1 and 2 were
    // changed, and the other two still have NULL.
    EXPECT_EQ(testsupport::EmptyTextColumns(dataFolder()), QStringList({"pard1.db.Tekstas: 2"}));
}

}  // namespace
