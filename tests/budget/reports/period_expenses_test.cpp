// The expenses of a period, worked by hand: the persons' purchase lines, a
// payment of a quarter of a purchase-book document and one within 0.05 of
// it, the approved advance reports' lines by item ("007" with item 7), the
// unpaid documents at their unpaid share; the services period; the value
// lists bound; the CSV's bytes; the statements' plans.
#include "budget/reports/period_expenses.h"

#include "budget/budget_test_print.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using budget::PeriodExpensesParams;
using budget::PeriodExpensesResult;
using testsupport::FieldValues;

// A row as "cell|cell|..." of the grid's twelve columns, with the person
// first when set.
QStringList shown(const PeriodExpensesResult &r) {
    QStringList out;
    for (const budget::PeriodExpensesRow &row : r.rows) {
        QStringList cells;
        // The person is no grid column, so it gets a cell of its own in front, empty when unset.
        // Each text therefore has thirteen cells and twelve bars, and an empty spacing row reads
        // as twelve bars alone.
        cells << (row.person ? QString::number(*row.person) : QString());
        for (int c = 0; c < 12; ++c) cells << budget::PeriodExpensesCell(row, c);
        out << cells.join(u'|');
    }
    return out;
}

// SetUp stores the names the report looks up, the small helpers each write one document, and
// purchases(), payments(), advances() and unpaid() build the data of one section each. Tests
// combine these in one folder, so the rows of one section also have to stay out of the others.
class PeriodExpensesTest : public testsupport::CompanyFixture {
protected:
    // Person 14 and payment method 2 get no row here, so their headings and totals in the expected
    // rows carry an empty name.
    void SetUp() override {
        CompanyFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Tiekėjas"}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Kitas"}});
        add("asmenys.db", {{"Kodas", 12}, {"Pava", "Jonaitis Jonas"}});
        add("prekes.db", {{"PrKodas", 100}, {"PrPav", "Paslauga"}});
        add("prekes.db", {{"PrKodas", 101}, {"PrPav", "Kuras"}});
        add("projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
        add("mokejim.db", {{"mkod", 1}, {"Koment", "Bankas"}});
        add("avansisl.db", {{"Kodas", 1}, {"Tekstas", "Kelionės"}});
        add("avansisl.db", {{"Kodas", 7}, {"Tekstas", "Kuras"}});
        // Book document 23 in unpaid() refers to this term; without the row nothing would mark
        // that document as one of a "G" term.
        add("Mter.db", {{"Kodas", "G1"}, {"Tipas", "G"}});
    }
    void add(const char *table, const FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // An invalid person stores an invoice without one, which keeps it out of the first section.
    // The extra fields come after the defaults, and invoice 14 counts on that: its empty TPoz has
    // to replace the "T".
    void invoice(int number, const QString &date, const QVariant &person, int client, const FieldValues &more = {}) {
        add("pirkim1.db", FieldValues{{"FaktNr", number}, {"FaktD", date}, {"TpKodas", client}, {"Matats", person},
                                      {"TPoz", "T"}, {"Tekstas", QStringLiteral("Sąskaita %1").arg(number)}} +
                              more);
    }
    // The month of the until date is what the report shows as the period: "2024.04.30" gives
    // 2024.04 and an empty text gives an empty cell. The services period filters on the same date.
    void line(int number, int row, int goods, double net, double vat, const QString &until, const FieldValues &more = {}) {
        add("pirkim2.db", FieldValues{{"FaktNr", number}, {"EilNr", row}, {"PrKodas", goods}, {"PrSuma", net},
                                      {"PVMsuma", vat}, {"GaliojaIki", until}} +
                              more);
    }
    void book(int number, const QString &date, int client, double sum, double paid, const FieldValues &more = {}) {
        add("pirknyg1.db", FieldValues{{"FaktNr", number}, {"FaktD", date}, {"TpKodas", client}, {"Suma", sum},
                                       {"ASuma", paid}, {"TPoz", "T"}} +
                               more);
    }
    // The head fields go to mok1 and the others to the mok2 line, so a mark must be passed in the
    // right one: Avans and MatAts belong to the head, Mpoz to the line. The document is the FaktNr
    // of the purchase book, not that of the invoice.
    void payment(int number, int method, const QString &date, const QVariant &client, double sum, int document,
                 const FieldValues &head = {}, const FieldValues &more = {}) {
        add("mok1.db", FieldValues{{"Mnum", number}, {"Mbud", method}, {"Mdata", date}, {"Tpoz", "T"},
                                   {"Tpkodas", client}, {"Pnum", QStringLiteral("P%1").arg(number)}} +
                           head);
        add("mok2.db", FieldValues{{"Mnum", number}, {"Mbud", method}, {"Suma", sum}, {"FaktNr", document},
                                   {"Faktd", "2024.03.01"}} +
                           more);
    }
    // Every report belongs to person 12, and its lines are tied to it by Nr alone. The end date
    // places the report in a period; the lines have dates of their own.
    void advance(int nr, const QString &end, bool approved, const std::vector<FieldValues> &lines) {
        add("AvansAp1.db", {{"Nr", nr}, {"DataIki", end}, {"matats", 12}, {"patvirt", approved},
                            {"Komentaras", "Komandiruotė"}});
        for (const FieldValues &l : lines) add("AvansAp2.db", FieldValues{{"Nr", nr}} + l);
    }

    // Persons 12 and 14 buying in March; documents of other months, without
    // a person or unconfirmed left out.
    void purchases() {
        invoice(10, "2024.03.10", 12, 7);
        line(10, 1, 101, 100, 21, "2024.03.31", {{"Projekt", 3}});
        line(10, 2, 100, 50, 10.5, "");
        // Person 14 is missing from asmenys but still gets a heading, the line and a total of
        // 24.20.
        invoice(11, "2024.03.12", 14, 8);
        line(11, 1, 100, 20, 4.2, "2024.04.30");
        // The lines that must be left out are 1000.00 + 210.00, so one let in by mistake would
        // change the totals plainly.
        invoice(12, "2024.03.12", QVariant(), 7);
        line(12, 1, 100, 1000, 210, "2024.03.31");
        // The line's service date is in March and only the invoice date is in April, so this shows
        // that the invoice date decides whether a purchase is in the period.
        invoice(13, "2024.04.02", 12, 7);
        line(13, 1, 100, 1000, 210, "2024.03.31");
        invoice(14, "2024.03.15", 12, 7, {{"TPoz", QVariant()}});
        line(14, 1, 100, 1000, 210, "2024.03.31");
    }
    // Purchase-book document 20 of 200.00 (invoice 21: 160.00 + VAT 40.00)
    // paid 50.00 and 199.96 by method 1; a method missing from the methods
    // paying a document without an invoice; payments that are advances,
    // marked lines, a person's own, or of April left out.
    void payments() {
        // The 50.00 paid is stored with the book document, and the unpaid section works from it:
        // 200.00 - 50.00 leaves 150.00. The payment rows below come to more than that and do not
        // change the unpaid share.
        book(20, "2024.03.01", 7, 200, 50);
        // PKnyga ties the invoice to book document 20. The report takes the number 21, the text
        // and the lines from the invoice, but the paid share from the book document. Having no
        // person, the invoice stays out of the first section although it is dated in March.
        invoice(21, "2024.03.01", QVariant(), 7, {{"PKnyga", 20}, {"Tekstas", "Remontas"}});
        line(21, 1, 100, 160, 40, "2024.02.29", {{"Projekt", 3}});
        payment(5, 1, "2024.03.20", 7, 50, 20);
        // This is 0.04 short of 200.00, so the line counts whole. A plain share of 0.9998 would
        // give 159.97 + 39.99 instead of 160.00 + 40.00.
        payment(6, 1, "2024.03.21", 7, 199.96, 20);
        // There is neither a book document 99 nor an invoice for it, so the 30.00 appears nowhere;
        // method 2 still shows a heading and a total of 0.00.
        payment(7, 2, "2024.03.22", 8, 30, 99);
        // From here each payment of document 20 has one reason to be left out. Any of them let in
        // would add a row of 8.00 + 2.00, since 10.00 is a twentieth of 200.00.
        payment(8, 1, "2024.03.23", 7, 10, 20, {{"Avans", 1}});
        payment(9, 1, "2024.03.24", 7, 10, 20, {}, {{"Mpoz", "T"}});
        payment(30, 1, "2024.03.24", QVariant(), 10, 20, {{"MatAts", 12}});
        payment(31, 1, "2024.04.01", 7, 10, 20);
    }
    // Report 1 approved at the end of March, "007" counting as item 7;
    // report 2 unapproved and report 3 of April left out.
    void advances() {
        // The lines are stored as items 7, 1 and 007, while the report shows item 1 first and then
        // both lines of item 7. The last line is dated in February and still counts, because the
        // end date of the report decides; only a services period drops it.
        advance(1, "2024.03.31", true,
                {{{"IslKodas", "7"}, {"Data", "2024.03.15"}, {"Tekstas", "Benzinas"}, {"Suma", 80}, {"Projekt", 3}},
                 {{"IslKodas", "1"}, {"Data", "2024.03.16"}, {"Tekstas", "Viešbutis"}, {"Suma", 92.59}},
                 {{"IslKodas", "007"}, {"Data", "2024.02.28"}, {"Tekstas", "Alyva"}, {"Suma", 5}}});
        advance(2, "2024.03.31", false, {{{"IslKodas", "1"}, {"Data", "2024.03.16"}, {"Suma", 1000}}});
        advance(3, "2024.04.05", true, {{{"IslKodas", "1"}, {"Data", "2024.04.01"}, {"Suma", 1000}}});
    }
    // Document 20 above (50.00 of 200.00 paid), document 24 of 100.00 unpaid
    // (invoice 25: 80.00 + 20.00); a paid one and one of a "G" term left out.
    void unpaid() {
        // Only document 24 is new here. The row for document 20 in this section needs payments()
        // to be called as well.
        book(24, "2024.03.08", 8, 100, 0);
        invoice(25, "2024.03.08", QVariant(), 8, {{"PKnyga", 24}, {"Tekstas", "Nuoma"}});
        line(25, 1, 100, 80, 20, "2024.03.15");
        // Paid in full and marked so in APoz; otherwise its 250.00 + 50.00 would be listed.
        book(22, "2024.03.05", 7, 300, 300, {{"APoz", "T"}});
        invoice(26, "2024.03.05", QVariant(), 7, {{"PKnyga", 22}});
        line(26, 1, 100, 250, 50, "2024.03.15");
        // Nothing of this one is paid, so its term alone keeps it out.
        book(23, "2024.03.06", 7, 300, 0, {{"MTerm", "G1"}});
        invoice(27, "2024.03.06", QVariant(), 7, {{"PKnyga", 23}});
        line(27, 1, 100, 250, 50, "2024.03.15");
    }
    // The value lists and the services period stay empty, which means no filter; a test sets just
    // those it is about.
    PeriodExpensesParams params() const {
        PeriodExpensesParams p;
        p.dataFolder = dataFolder();
        p.from = QStringLiteral("2024.03.01");
        p.to = QStringLiteral("2024.03.31");
        return p;
    }
};

// Section 1: 100.00 + 21.00 and 50.00 + 10.50 of person 12 (181.50 / 31.50),
// 20.00 + 4.20 of person 14; together 205.70 / 35.70 / 170.00.
// Section 2: 50 of 200 is a quarter: 40.00 + 10.00; 199.96 is within 0.05:
// the whole 160.00 + 40.00; method total 250.00 / 50.00 / 200.00.
// Section 3: item 1 92.59; item 7 80.00 and 5.00 ("007").
// Section 4: document 20 unpaid 150 of 200: 0.75 of 160.00 + 40.00 is
// 120.00 + 30.00; document 24 whole 80.00 + 20.00; 250.00 / 50.00 / 200.00.
TEST_F(PeriodExpensesTest, TheFourSectionsWorkedByHand) {
    purchases();
    payments();
    advances();
    unpaid();
    const QStringList rows = shown(budget::BuildPeriodExpenses(params()));
    const QStringList want = {
        "12||||Jonaitis Jonas||||||||",
        "12|2024.03.10|10|7|UAB Tiekėjas|101|Statyba|121.00|21.00|100.00|2024.03|Kuras|Sąskaita 10",
        "12|2024.03.10|10|7|UAB Tiekėjas|100||60.50|10.50|50.00||Paslauga|Sąskaita 10",
        "||||        Iš viso: Jonaitis Jonas|||181.50|31.50|150.00|||",
        "14||||||||||||",
        "14|2024.03.12|11|8|UAB Kitas|100||24.20|4.20|20.00|2024.04|Paslauga|Sąskaita 11",
        "||||        Iš viso: |||24.20|4.20|20.00|||",
        "||||||||||||",
        "||||        Iš viso: |||205.70|35.70|170.00|||",
        "||||||||||||",
        "|||1|Bankas||||||||",
        "|2024.03.01|21|7|UAB Tiekėjas|100|Statyba|50.00|10.00|40.00|2024.02|Paslauga|Remontas",
        "|2024.03.01|21|7|UAB Tiekėjas|100|Statyba|200.00|40.00|160.00|2024.02|Paslauga|Remontas",
        "||||        Iš viso: Bankas|||250.00|50.00|200.00|||",
        "||||||||||||",
        "|||2|||||||||",
        "||||        Iš viso: |||0.00|0.00|0.00|||",
        "||||||||||||",
        "|||1|Kelionės||||||||",
        "12|2024.03.16|1||Jonaitis Jonas|||92.59|||2024.03|Viešbutis|Komandiruotė",
        "|||7|Kuras||||||||",
        "12|2024.03.15|1||Jonaitis Jonas||Statyba|80.00|||2024.03|Benzinas|Komandiruotė",
        "12|2024.02.28|1||Jonaitis Jonas|||5.00|||2024.02|Alyva|Komandiruotė",
        "||||||||||||",
        "||||Neapmoketos faktūros||||||||",
        "|2024.03.01|21|7|UAB Tiekėjas|100|Statyba|150.00|30.00|120.00|2024.02|Paslauga|Remontas",
        "|2024.03.08|25|8|UAB Kitas|100||100.00|20.00|80.00|2024.03|Paslauga|Nuoma",
        "||||        Iš viso: |||250.00|50.00|200.00|||",
        "||||||||||||",
    };
    // The whole list is compared, so the order of the rows, the spacing rows and the absence of
    // every left-out document are checked together.
    EXPECT_EQ(rows, want);
}

// Only March's service months: the line without a date and April's go.
TEST_F(PeriodExpensesTest, TheServicesPeriodKeepsItsMonthsOnly) {
    purchases();
    payments();
    advances();
    unpaid();
    PeriodExpensesParams p = params();
    // The purchase and unpaid sections test the line's until date, the advances the date of the
    // line itself. Person 14 has only an April line and disappears with heading and total. Method
    // 1 keeps its heading with 0.00, because the one line of invoice 21 is of February.
    p.servicesFrom = QStringLiteral("2024.03.01");
    p.servicesTo = QStringLiteral("2024.03.31");
    const QStringList rows = shown(budget::BuildPeriodExpenses(p));
    const QStringList want = {
        "12||||Jonaitis Jonas||||||||",
        "12|2024.03.10|10|7|UAB Tiekėjas|101|Statyba|121.00|21.00|100.00|2024.03|Kuras|Sąskaita 10",
        "||||        Iš viso: Jonaitis Jonas|||121.00|21.00|100.00|||",
        "||||||||||||",
        "||||        Iš viso: |||121.00|21.00|100.00|||",
        "||||||||||||",
        "|||1|Bankas||||||||",
        "||||        Iš viso: Bankas|||0.00|0.00|0.00|||",
        "||||||||||||",
        "|||2|||||||||",
        "||||        Iš viso: |||0.00|0.00|0.00|||",
        "||||||||||||",
        "|||1|Kelionės||||||||",
        "12|2024.03.16|1||Jonaitis Jonas|||92.59|||2024.03|Viešbutis|Komandiruotė",
        "|||7|Kuras||||||||",
        "12|2024.03.15|1||Jonaitis Jonas||Statyba|80.00|||2024.03|Benzinas|Komandiruotė",
        "||||||||||||",
        "||||Neapmoketos faktūros||||||||",
        "|2024.03.08|25|8|UAB Kitas|100||100.00|20.00|80.00|2024.03|Paslauga|Nuoma",
        "||||        Iš viso: |||100.00|20.00|80.00|||",
        "||||||||||||",
    };
    EXPECT_EQ(rows, want);
}

// Lists typed by the user are bound: person 14 only; a quote finds nothing
// and harms nothing.
TEST_F(PeriodExpensesTest, ValueListsAreBound) {
    purchases();
    // The approved report is of person 12, so the missing name below also shows that the person
    // list reaches the advances.
    advances();
    PeriodExpensesParams p = params();
    p.persons = QStringLiteral("14");
    QStringList rows = shown(budget::BuildPeriodExpenses(p));
    // A heading, a line and a total are the least expected; stopping here keeps at(1) from reading
    // past the end.
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.at(1), "14|2024.03.12|11|8|UAB Kitas|100||24.20|4.20|20.00|2024.04|Paslauga|Sąskaita 11");
    EXPECT_FALSE(rows.join(u'\n').contains("Jonaitis"));
    p.persons.clear();
    // Pasted into the statement, this text would close the quotes and make the condition true for
    // every client. As a bound value it matches no client code, so the first section comes out as
    // a spacing row and a zero total.
    p.clients = QStringLiteral("7' OR '1'='1");
    rows = shown(budget::BuildPeriodExpenses(p));
    EXPECT_EQ(rows.at(0), "||||||||||||");
    EXPECT_EQ(rows.at(1), "||||        Iš viso: |||0.00|0.00|0.00|||");
}

// Windows-1257, CR LF, ';' after every field; numbers without trailing zeros.
TEST_F(PeriodExpensesTest, TheCsvFile) {
    invoice(10, "2024.03.10", 12, 7);
    line(10, 1, 101, 100, 21, "2024.03.31", {{"Projekt", 3}});
    budget::PeriodExpensesResult r = budget::BuildPeriodExpenses(params());
    // Keeps the person's heading and the one line; the totals after them are cut off.
    r.rows.resize(2);
    budget::PeriodExpensesLabels l;
    l.caption = QStringLiteral("Išlaidos už laikotarpį");
    l.company = QStringLiteral("UAB Įmonė - 123");
    l.period = QStringLiteral("2024.03.01-2024.03.31");
    l.services = QStringLiteral("-");
    // The date is passed in, so the expected bytes do not depend on the day the test runs.
    const QByteArray csv = budget::PeriodExpensesCsv(r, l, QStringLiteral("2024.12.15"));
    const QString want = QStringLiteral(
        "2024.12.15;Išlaidos už laikotarpį;\r\n"
        "UAB Įmonė - 123;Ataskaitinis laikotarpis: ;2024.03.01-2024.03.31;Paslaugų data:;-;\r\n"
        "Data;DokNr;Tpkodas;Pavadinimas;PrKodas;Projektas;Suma;PVMsuma;SumaBePVM;Laikotarpis;Prekes pavadinimas;Tekstas;\r\n"
        ";;;Jonaitis Jonas;;;;;;;;;\r\n"
        "2024.03.10;10;7;UAB Tiekėjas;101;Statyba;121;21;100;2024.03;Kuras;Sąskaita 10;\r\n");
    // The comparison is of encoded bytes, so a file written in another encoding fails on the
    // Lithuanian letters even when the text is the same.
    EXPECT_EQ(csv, text::toCp1257(want));
    // Three title lines and the two rows kept above.
    EXPECT_EQ(csv.count('\n'), 5);
}

// The sheet: heading cells, titles in row 5, rows from 6, amounts numbers.
TEST_F(PeriodExpensesTest, TheSheet) {
    invoice(10, "2024.03.10", 12, 7);
    line(10, 1, 101, 100, 21, "2024.03.31");
    const budget::PeriodExpensesResult r = budget::BuildPeriodExpenses(params());
    budget::PeriodExpensesLabels l;
    l.caption = QStringLiteral("Išlaidos už laikotarpį");
    l.period = QStringLiteral("2024.03.01-2024.03.31");
    excel::Workbook wb;
    excel::Sheet &s = wb.addSheet(QStringLiteral("LaikotPaslaugos"));
    budget::WritePeriodExpensesSheet(s, r, l);
    EXPECT_EQ(s.cell(1, 2).text, "Išlaidos už laikotarpį");
    EXPECT_EQ(s.cell(2, 1).text, "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(s.cell(5, 12).text, "Tekstas");
    EXPECT_TRUE(s.format(3, 12).bold);
    // Row 6 holds the person's heading, so the purchase line is in row 7. Sheet columns count from
    // 1: the name, grid column 3, is in 4, and the sum, grid column 6, in 7.
    EXPECT_EQ(s.cell(7, 4).text, "UAB Tiekėjas");
    // An amount written as text would look the same but could not be summed in the sheet.
    EXPECT_EQ(s.cell(7, 7).kind, excel::CellKind::Number);
    EXPECT_DOUBLE_EQ(s.cell(7, 7).number, 121);
    EXPECT_EQ(s.rowHeight(5), 25);
    EXPECT_EQ(s.columnWidth(4), 40);
}

TEST_F(PeriodExpensesTest, EveryStatementReadsOnIndexes) {
    purchases();
    payments();
    advances();
    unpaid();
    // Made after the rows are stored and before the report is built, so that it sees the
    // statements of the build.
    testsupport::QueryPlanCheck plans(dataFolder(), {"avansisl", "Mter"});
    PeriodExpensesParams p = params();
    // The filters add their conditions to the statements, here as a comma list, a range and a
    // single code, so the plans are checked with them in place.
    p.clients = QStringLiteral("7,8");
    p.departments = QStringLiteral("1-5");
    p.persons = QStringLiteral("12");
    budget::BuildPeriodExpenses(p);
    // Without this count, a check that recorded no statements would also report no violations and
    // pass.
    EXPECT_GE(plans.statements(), 5);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
