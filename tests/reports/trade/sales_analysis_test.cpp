// The sales and purchase analysis: the period columns, the measures, returns
// and the purchases' additional costs, the client-department rows, the
// totals and the CSV file, worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "reports/trade/profit_container.h"
#include "reports/trade/sales_analysis.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;

// Checks the sales and purchase analysis against a small company whose tables each test fills
// itself. SetUp empties the tables the report reads names and weights from and seeds one goods
// item, two VAT codes and client 5. A test then adds invoice heads with sale or put and their
// lines under the same FaktNr, makes the parameters and hands them to build, whose result rows
// flattens into text. The data folder is the state they share, so the rows have to be in it before
// build runs. The last tests carry the same result on into the golden text, the CSV file and the
// print form.
class SalesAnalysis : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        // The base SetUp has to come first, since it prepares the folder these tables are emptied
        // in. Without the emptying, rows already there could add names, groups or weights the
        // expected texts do not have.
        for (const char *t : {"prekes.db", "Lentyna.db", "miestai.db", "Marsrutai.db", "VPkodai.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        // The weight of 0.5 is what measure 2 multiplies: 4 units of goods 10 come to 2.00.
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"LNr", 1}, {"Svoris", 0.5}});
        // The two codes differ in PVMPr2, which decides how PrSuma is read. Under code 1 the VAT
        // comes on top, so 100.00 with 21.00 of VAT is 121 with VAT; under code 2 it is inside, so
        // 121.00 with 21.00 is 100 without VAT.
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        put("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        client(5, "Pirkėjas");
    }
    // Measure 0 is quantities, 1 amounts without VAT, 2 weight and 3 amounts with VAT. The kind is
    // left at its default, which the tests count on for sales; a purchase report sets it to 2
    // afterwards.
    trade::AnalysisParams params(const char *from, const char *to, const char *step = "Mėnuo", int measure = 0,
                                 const char *grouping = "") const {
        trade::AnalysisParams p;
        p.dataFolder = dataFolder();
        p.dateFrom = QString::fromLatin1(from);
        p.dateTo = QString::fromLatin1(to);
        p.periodText = p.dateFrom + u'-' + p.dateTo;
        // Read as UTF-8 because "Mėnuo" has a letter outside Latin-1: fromLatin1 would make two
        // characters of it and the step would no longer match.
        p.columnStep = QString::fromUtf8(step);
        p.measure = measure;
        p.grouping = QString::fromUtf8(grouping);
        return p;
    }
    // Puts one line of goods 10. EilNr is fixed at 1, so this helper suits invoices of a single
    // line; the test over blanks has its own helper with a line number. The caller's extra fields
    // are kept and the standard ones appended to them.
    void line(int nr, double qty, double suma, double vat = 0, int code = 1, const char *table = "pard2.db",
              FieldValues more = {}) {
        more << qMakePair(QStringLiteral("FaktNr"), QVariant(nr)) << qMakePair(QStringLiteral("EilNr"), QVariant(1))
             << qMakePair(QStringLiteral("PrKodas"), QVariant(10)) << qMakePair(QStringLiteral("PrKiekis"), QVariant(qty))
             << qMakePair(QStringLiteral("PrSuma"), QVariant(suma)) << qMakePair(QStringLiteral("PVMsuma"), QVariant(vat))
             << qMakePair(QStringLiteral("PVM"), QVariant(code));
        put(table, more);
    }
    // Goods 10 sold 5, 3, 2 and 1 from November to February.
    void fourMonths() {
        // The dates run over the year's end on purpose: January has a lower month number than
        // November but must stand after it. The four different quantities show at once if two
        // columns change places.
        sale(1, "2023.11.10", 5, 0, 0);
        line(1, 5, 50);
        sale(2, "2023.12.10", 5, 0, 0);
        line(2, 3, 30);
        sale(3, "2024.01.10", 5, 0, 0);
        line(3, 2, 20);
        sale(4, "2024.02.10", 5, 0, 0);
        line(4, 1, 10);
    }
    trade::AnalysisResult build(const trade::AnalysisParams &p) {
        // The check is made before the report runs and asked while it is still in scope, so that
        // it covers the report's statements. A violation is an EXPECT, so the result is still
        // returned and its rows compared as well.
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "pvm"});
        trade::AnalysisResult r = trade::BuildAnalysis(p);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        return r;
    }
    // Asks for one cell per heading, so a line reads code, name, the period columns and the total.
    // Trimming drops the padding of the cells; a test that cares about blanks or nulls has to read
    // the row's fields itself.
    static std::string rows(const trade::AnalysisResult &r) {
        QStringList out;
        for (const trade::AnalysisRow &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < r.headings.size(); ++c) cells << trade::analysisCell(r, row, c).trimmed();
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    }
};

TEST_F(SalesAnalysis, PeriodColumnsFollowTheCalendar) {
    const auto d = [](const char *t) { return QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyy.MM.dd")); };
    // A label is the month's number, a column its place in the period: November is 0, December 1,
    // so 10 January falls in column 2.
    trade::AnalysisColumns months = trade::analysisColumns("Mėnuo", d("2023.11.01"), d("2024.02.29"));
    EXPECT_EQ(months.headings(), QStringList({"    Lapkritis", "    Gruodis", "    Sausis", "    Vasaris"}));
    EXPECT_EQ(months.columnOf(d("2024.01.10")), 2);
    // From 20 to 31 January is 12 days and February adds 10, which makes 22 columns. 1 February
    // follows the twelve January days and so has index 12.
    const trade::AnalysisColumns days = trade::analysisColumns("Diena", d("2024.01.20"), d("2024.02.10"));
    ASSERT_EQ(days.labels.size(), 22u);
    EXPECT_EQ(days.labels.front(), 20);
    EXPECT_EQ(days.labels.back(), 10);
    EXPECT_EQ(days.columnOf(d("2024.02.01")), 12);
    // March 2023 to March 2024 is 13 months, but the columns stop at 12, with labels 3 to 12 and
    // then 1 and 2. March 2024 has no column of its own and shares column 0 with March 2023.
    const trade::AnalysisColumns year = trade::analysisColumns("Mėnuo", d("2023.03.01"), d("2024.03.31"));
    ASSERT_EQ(year.labels.size(), 12u);
    EXPECT_EQ(year.labels.front(), 3);
    EXPECT_EQ(year.labels.back(), 2);
    EXPECT_EQ(year.columnOf(d("2024.03.15")), 0);  // past the last column: the first of its label
    // The period touches just the first two quarters, yet all four columns are made, so a
    // quarter's index is its number less one: May is in the second, index 1.
    const trade::AnalysisColumns quarters = trade::analysisColumns("Ketvirtis", d("2024.02.01"), d("2024.05.31"));
    EXPECT_EQ(quarters.headings(),
              QStringList({"1  ketvirtis", "2  ketvirtis", "3  ketvirtis", "4  ketvirtis"}));
    EXPECT_EQ(quarters.columnOf(d("2024.05.02")), 1);
    // A step that is not known gives no columns at all rather than falling back to months.
    EXPECT_TRUE(trade::analysisColumns("Savaitė", d("2024.02.01"), d("2024.05.31")).labels.empty());
}

TEST_F(SalesAnalysis, GoodsByMonthsAcrossTheYear) {
    fourMonths();
    const trade::AnalysisResult r = build(params("2023.11.01", "2024.02.29"));
    EXPECT_EQ(r.caption, "Pardavimų analizė - (pagal kiekius)");
    // Code, name, four months and the total make seven.
    EXPECT_EQ(r.headings.size(), 7);
    EXPECT_EQ(rows(r), "10|Varžtas|5.00|3.00|2.00|1.00|11.00\n"
                       "|Iš viso:|5.00|3.00|2.00|1.00|11.00");
}

// The "PARDANALIZE" workbook as the Excel button writes it, read back: the
// month columns from November to February under their names, 5, 3, 2 and 1
// sold, 11 in the row's total, and the same on the totals' row.
TEST_F(SalesAnalysis, TheWorkbookHoldsTheFiguresWorkedOutByHand) {
    fourMonths();
    // The launcher is declared before the object that is given its address: locals are destroyed
    // in reverse order, so it outlives that object.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    const QString file = trade::ExportAnalysisToExcel(build(params("2023.11.01", "2024.02.29")));
    // An ASSERT, because everything below reads the file and would fail for no reason of its own
    // without it.
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("PARDANALIZE")) << file.toStdString();
    const testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    EXPECT_EQ(s.name, "Pardavimai");
    EXPECT_EQ(s.cell("C2").text, "Pardavimų analizė - (pagal kiekius)");
    EXPECT_EQ(s.cell("C6").text, "Lapkritis");
    EXPECT_EQ(s.cell("F6").text, "Vasaris");
    EXPECT_EQ(s.cell("A7").text, "10");
    EXPECT_EQ(s.cell("B7").text, "Varžtas");
    EXPECT_EQ(s.cell("B8").text, "Iš viso:");
    const double expected[] = {5, 3, 2, 1, 11};
    // Rows 7 and 8 expect the same figures because goods 10 is the only item. Columns run from C
    // (c = 0) to G (c = 4, the total). The type is checked besides the value, since a figure
    // written as text would look alike but could not be summed in the sheet.
    for (int row : {7, 8})
        for (int c = 0; c < 5; ++c) {
            const QString ref = QString(QChar(u'C' + c)) + QString::number(row);
            EXPECT_EQ(s.cell(ref).type, testsupport::XlsxCell::Number) << ref.toStdString();
            EXPECT_DOUBLE_EQ(s.cell(ref).number, expected[c]) << ref.toStdString();
            EXPECT_EQ(x.format(0, ref).numberFormat, "0.00") << ref.toStdString();
        }
    // Nothing may follow the totals in row 8.
    EXPECT_EQ(s.cell("A9").type, testsupport::XlsxCell::Missing);
}

TEST_F(SalesAnalysis, MeasuresReturnsAndPurchases) {
    // The quantities are 5 + 1 - 2 = 4: the third sale is on the term "G", a return, and is taken
    // off in each measure.
    sale(1, "2024.03.05", 5, 0, 0);
    line(1, 5, 121.00, 21.00, 2);
    sale(2, "2024.03.06", 5, 0, 0);
    put("pard2.db", {{"FaktNr", 2}, {"EilNr", 1}, {"PrKodas", 10}, {"PrKiekis", 1}, {"PrSuma", 100.00},
                     {"PVMsuma", 21.00}, {"PVM", 1}});
    sale(3, "2024.03.07", 5, 0, 0, true, "G");
    line(3, 2, 50.00, 0, 1);
    struct Case {
        int measure;
        const char *expected;
    };
    // Amount: 100 + 100 - 50; with VAT: 121 + 121 - 50; weight 0.5 a unit.
    for (const Case &c : {Case{0, "4.00"}, Case{1, "150.00"}, Case{2, "2.00"}, Case{3, "192.00"}}) {
        const trade::AnalysisResult r = build(params("2024.03.01", "2024.03.31", "Mėnuo", c.measure));
        // QString::arg replaces every %1 at once, so one figure fills both the month and the total
        // of both rows. That holds because there is one item and one month.
        EXPECT_EQ(rows(r), QStringLiteral("10|Varžtas|%1|%1\n|Iš viso:|%1|%1").arg(c.expected).toStdString())
            << c.measure;
    }
    // A purchase adds its share of the additional costs to the amounts.
    put("pirkim1.db", {{"FaktNr", 7}, {"FaktD", "2024.03.05"}, {"TpKodas", 5}, {"MTerm", "N"}, {"TPoz", "T"}});
    // PiSuma is the line's share of the additional costs: 50.00 + 5.00 = 55.00.
    line(7, 5, 50.00, 0, 1, "pirkim2.db", {{"PiSuma", 5.00}});
    // The grouping by client department is given here too, but for purchases the rows are still
    // those of the goods. The March sales above must not enter the sums either.
    trade::AnalysisParams purchases = params("2024.03.01", "2024.03.31", "Mėnuo", 1, "Kliento padalinys");
    purchases.kind = 2;
    const trade::AnalysisResult r = build(purchases);
    EXPECT_EQ(r.caption, "Pirkimų analizė - (pagal sumas)");
    EXPECT_EQ(rows(r), "10|Varžtas|55.00|55.00\n|Iš viso:|55.00|55.00");
}

TEST_F(SalesAnalysis, ClientDepartmentsAndTheEmptyReport) {
    // With no data the report still has one blank row and the totals, each with four quarters and
    // a total at 0.00.
    EXPECT_EQ(rows(build(params("2024.03.01", "2024.03.31", "Ketvirtis"))),
              "||0.00|0.00|0.00|0.00|0.00\n|Iš viso:|0.00|0.00|0.00|0.00|0.00");
    put("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 2}, {"Pavadinimas", "Filialas"}});
    // The first sale names no client department and the second names department 2, so 10.00
    // belongs to the client alone and 20.00 to "Filialas".
    sale(1, "2024.03.05", 5, 0, 0);
    line(1, 1, 10.00);
    sale(2, "2024.03.06", 5, 0, 0, true, "N", {{"TpPadalinys", 2}});
    line(2, 1, 20.00);
    // The department's row holds its own lines; the client's row all of them.
    EXPECT_EQ(rows(build(params("2024.03.01", "2024.03.31", "Mėnuo", 1, "Kliento padalinys"))),
              "5 (2)|Pirkėjas (Filialas)|20.00|20.00\n"
              "||30.00|30.00\n"
              "|Iš viso:|30.00|30.00");
    // With one client chosen, this grouping splits the client by department: a heading without
    // figures, the goods and a subtotal for each, first for the sales without a department and
    // then for department 2. The subtotals 10.00 and 20.00 add up to the 30.00 of the totals.
    trade::AnalysisParams single = params("2024.03.01", "2024.03.31", "Mėnuo", 1, "Klientas,prekė");
    single.client = QStringLiteral("5");
    EXPECT_EQ(rows(build(single)), "5|Pirkėjas||\n"
                                   "10|Varžtas|10.00|10.00\n"
                                   "||10.00|10.00\n"
                                   "2|Filialas||\n"
                                   "10|Varžtas|20.00|20.00\n"
                                   "||20.00|20.00\n"
                                   "|Iš viso:|30.00|30.00");
    // A filter with a quote is data.
    trade::AnalysisParams route = params("2024.03.01", "2024.03.31", "Mėnuo", 1);
    // Both March sales are still in the tables, so the zeros show that the filter was applied and
    // matched nothing, not that it was dropped.
    route.route = QStringLiteral("A'\"%");
    EXPECT_EQ(rows(build(route)), "||0.00|0.00\n|Iš viso:|0.00|0.00");
}

// Every cell of every row, for both kinds, every grouping, measure and column
// step and each range filter, over a quarter with blanks: lines without goods
// code, VAT code or a VAT row, goods and clients missing from their tables,
// invoices without term, client or department, a department without its row
// or name, returns, zero quantities, lines without their head, invoices
// outside the period, unconfirmed ones and numbers against the dates. The
// golden file was made before the reading was changed.
TEST_F(SalesAnalysis, EveryCellOverBlanks) {
    put("prekes.db", {{"PrKodas", 11}});
    // The trailing space in the name is deliberate: the golden text takes names untrimmed, so
    // losing it would show.
    put("prekes.db", {{"PrKodas", 12}, {"PrPav", "Veržlė "}, {"LNr", 2}, {"Svoris", 1.25}, {"Artikulas", "B'2"}});
    put("prekes.db", {{"PrKodas", 13}, {"PrPav", "Kaištis"}, {"LNr", 1}, {"Artikulas", "A1"}});
    put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Detalės"}});
    put("Lentyna.db", {{"Lnr", 2}, {"LPav", "Tvirtinimai"}});
    put("Padal.db", {{"Kodas", 1}, {"Pava", "Parduotuvė"}});
    put("Padal.db", {{"Kodas", 2}, {"Pava", "Sandėlis"}});
    put("miestai.db", {{"kodas", 1}, {"pavad", "Vilnius"}});
    put("miestai.db", {{"kodas", 3}, {"pavad", "Kaunas"}});
    put("asmenys.db", {{"Kodas", 3}, {"Pava", "Jonaitis"}});
    put("asmenys.db", {{"Kodas", 4}, {"Pava", "Petraitis"}});
    put("Marsrutai.db", {{"Marsrutas", "M1"}, {"turinys", "Pietūs"}});
    put("Vairuotojai.db", {{"Kodas", 1}, {"Pavarde", "Vairuotojas"}});
    put("VPkodai.db", {{"kodas", "A1"}, {"pavadinimas", "Artikulas A1"}});
    client(6, "Šeštas", {{"Miestas", 1}, {"Agentas", 3}, {"Vadybininkas", 4}, {"Marsrutas", "M1"}, {"PTKat", 2}});
    client(8, "Aštuntas");
    // The department has its own city 3 and agent 4 against the client's 1 and 3, so the golden
    // file shows which of the two a row is counted under.
    put("tiekpadal.db", {{"TpKodas", 6}, {"PadalKodas", 2}, {"Pavadinimas", "Filialas"}, {"Miestas", 3},
                         {"Agentas", 4}, {"PtKat", 2}, {"Marsrutas", "M1"}});
    put("tiekpadal.db", {{"TpKodas", 6}, {"PadalKodas", 1}});
    put("tiekpadal.db", {{"TpKodas", 5}, {"PadalKodas", 2}, {"Pavadinimas", "Penkto skyrius"}});
    // Unlike line, this takes the line number, and the goods and VAT codes as QVariant, so that an
    // invoice can have several lines and QVariant() can leave a code null.
    const auto l = [&](int nr, int e, QVariant goods, double qty, double suma, double vat, QVariant code,
                       const char *table = "pard2.db", FieldValues more = {}) {
        more << qMakePair(QStringLiteral("FaktNr"), QVariant(nr)) << qMakePair(QStringLiteral("EilNr"), QVariant(e))
             << qMakePair(QStringLiteral("PrKodas"), goods) << qMakePair(QStringLiteral("PrKiekis"), QVariant(qty))
             << qMakePair(QStringLiteral("PrSuma"), QVariant(suma)) << qMakePair(QStringLiteral("PVMsuma"), QVariant(vat))
             << qMakePair(QStringLiteral("PVM"), code);
        put(table, more);
    };
    sale(1, "2024.01.10", 6, 0, 0, true, "N", {{"TpPadalinys", 2}, {"Agentas", 3}, {"Vairuotojas", "1"}});
    l(1, 1, 10, 5, 50, 10.5, 1, "pard2.db", {{"PKodas", 1}});
    l(1, 2, 12, 2, 30.25, 5.25, 2, "pard2.db", {{"PKodas", 2}});
    l(1, 3, 10, 0, 0, 0, 1);
    sale(2, "2024.02.15", 6, 0, 0, true, "G");
    l(2, 1, 10, 1, 10, 2.1, 1, "pard2.db", {{"PKodas", 2}});
    l(2, 2, 11, 3, 9, 0, QVariant());
    sale(3, "2024.02.15", 5, 0, 0, true, "N", {{"MTerm", QVariant()}, {"TpPadalinys", 2}});
    l(3, 1, 99, 1, 7, 0, 1);
    l(3, 2, QVariant(), 2, 4, 0, 1);
    l(3, 3, 13, 4, 8, 1, 9);
    sale(4, "2024.03.31", 8, 0, 0, true, "N", {{"TpPadalinys", 3}, {"Vairuotojas", "X"}});
    l(4, 1, 12, 1, 12.1, 2.1, 2);
    // Invoice 5 is dated before invoices 1 to 4, so the order by number and the order by date
    // differ.
    sale(5, "2024.01.05", 7, 0, 0);
    l(5, 1, 10, 2, 20, 4.2, 1);
    l(5, 2, 10, 1, 10, 2.1, 1);
    sale(6, "2023.12.31", 6, 0, 0);
    l(6, 1, 10, 1, 1, 0, 1);
    sale(7, "2024.04.01", 6, 0, 0);
    l(7, 1, 10, 1, 1, 0, 1);
    sale(8, "2024.02.01", 6, 0, 0, false);
    l(8, 1, 10, 1, 1, 0, 1);
    l(9, 1, 10, 1, 1, 0, 1);
    sale(15, "2024.03.02", 6, 0, 0, true, "N", {{"TpKodas", QVariant()}});
    l(15, 1, 10, 2, 20, 4.2, 1);
    l(15, 2, 13, 1, 5, 1.05, 1);
    sale(16, "2024.02.20", 6, 0, 0, true, "N", {{"TpPadalinys", 1}, {"Agentas", 4}, {"Vairuotojas", "X"}});
    l(16, 1, 12, 3, 36.3, 6.3, 2, "pard2.db", {{"PKodas", 1}});
    l(16, 2, 13, 1.5, 6, 1.26, 1);
    // The purchases reuse the numbers 7, 8 and 9 found among the sales lines, so a line joined to
    // the wrong kind of head would change the figures.
    put("pirkim1.db", {{"FaktNr", 7}, {"FaktD", "2024.02.05"}, {"TpKodas", 5}, {"MTerm", "N"}, {"TPoz", "T"}});
    l(7, 1, 10, 5, 50, 10.5, 1, "pirkim2.db", {{"PiSuma", 5.00}, {"PKodas", 1}});
    l(7, 2, 12, 2, 24.2, 4.2, 2, "pirkim2.db", {{"PKodas", 2}});
    put("pirkim1.db", {{"FaktNr", 8}, {"FaktD", "2024.03.06"}, {"TpKodas", 6}, {"MTerm", "G"}, {"TPoz", "T"}});
    l(8, 1, 13, 1, 10, 2.1, 1, "pirkim2.db", {{"PiSuma", 1.00}});
    put("pirkim1.db", {{"FaktNr", 9}, {"FaktD", "2024.03.07"}, {"TpKodas", 6}, {"MTerm", "N"}});
    l(9, 1, 13, 1, 10, 2.1, 1, "pirkim2.db");

    QString text;
    // Seventeen significant digits tell any two doubles apart, so even a change in the order of
    // adding can show in the golden file.
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    const auto run = [&](const trade::AnalysisParams &p, const QString &what) {
        const trade::AnalysisResult r = trade::BuildAnalysis(p);
        text += QStringLiteral("== %1 kind %2 grouping '%3' measure %4 step '%5' %6 .. %7\n")
                    .arg(what)
                    .arg(p.kind)
                    .arg(p.grouping)
                    .arg(p.measure)
                    .arg(p.columnStep, p.dateFrom, p.dateTo);
        text += r.caption + u'|' + r.headings.join(u'|') + QStringLiteral("|cancelled %1\n").arg(r.cancelled);
        for (const trade::AnalysisRow &row : r.rows) {
            // A null text is written apart from an empty one, which a plain join would make look
            // the same.
            QStringList cells{QString::number(int(row.kind)),
                              row.code.isNull() ? QStringLiteral("<null>") : row.code,
                              row.name.isNull() ? QStringLiteral("<null>") : row.name,
                              QString::number(row.hasValues)};
            for (double c : row.cells) cells << number(c);
            cells << number(row.total);
            text += cells.join(u'|') + u'\n';
        }
    };
    const QStringList groupings = trade::analysisGroupings();
    struct Period {
        const char *step, *from, *to;
    };
    // 10 February to 15 March 2024 is 35 days, and days 10 to 15 occur in both months, so a day's
    // number alone does not tell its column.
    const Period periods[] = {{"Mėnuo", "2024.01.01", "2024.03.31"},
                              {"Diena", "2024.02.10", "2024.03.15"},
                              {"Ketvirtis", "2024.01.01", "2024.03.31"},
                              {"", "2024.01.01", "2024.03.31"}};
    // The order of these loops and of analysisGroupings() is the order of the golden text; a new
    // grouping, measure or period changes the file.
    for (int kind : {1, 2})
        for (const QString &g : groupings)
            for (int measure = 0; measure < 4; ++measure)
                for (const Period &period : periods) {
                    trade::AnalysisParams p = params(period.from, period.to, period.step, measure);
                    p.kind = kind;
                    p.grouping = g;
                    run(p, QStringLiteral("all"));
                }
    using Field = QString trade::AnalysisParams::*;
    // Pointers to members let one loop set a single filter at a time, leaving the others empty: 12
    // filters, 2 kinds and 4 groupings make 96 reports.
    const std::pair<Field, const char *> filters[] = {
        {&trade::AnalysisParams::client, "5-6"},   {&trade::AnalysisParams::agent, "3"},
        {&trade::AnalysisParams::driver, "1"},     {&trade::AnalysisParams::goods, "10-12"},
        {&trade::AnalysisParams::group, "1"},      {&trade::AnalysisParams::department, "1-2"},
        {&trade::AnalysisParams::city, "1-3"},     {&trade::AnalysisParams::category, "2"},
        {&trade::AnalysisParams::route, "M1"},     {&trade::AnalysisParams::manager, "4"},
        {&trade::AnalysisParams::article, "A1"},   {&trade::AnalysisParams::person, "3"}};
    for (const auto &[field, value] : filters)
        for (int kind : {1, 2})
            for (const char *g : {"", "Kliento padalinys", "Klientas,prekė", "Miestas"}) {
                trade::AnalysisParams p = params("2024.01.01", "2024.03.31", "Mėnuo", 3, g);
                p.kind = kind;
                p.*field = QString::fromLatin1(value);
                // The heading holds the value but not the field, so the two filters on "3" (agent
                // and person) and the two on "1" (driver and group) are told apart by their order
                // in the text.
                run(p, QStringLiteral("filter ") + QString::fromLatin1(value));
            }
    testsupport::expectMatchesGolden(text, QStringLiteral("reports/sales_analysis_blanks.txt"));
}

TEST_F(SalesAnalysis, CsvOfTwelveMonthsHasFifteenFieldsALine) {
    sale(1, "2023.04.10", 5, 0, 0);
    line(1, 5, 50);
    const trade::AnalysisResult r = build(params("2023.03.01", "2024.02.29"));
    // The CSV comes as Windows-1257 bytes and is decoded before comparing, so the check covers the
    // Lithuanian letters too.
    const QString text = text::fromCp1257(trade::analysisCsv(r, "UAB Bandymas - 123456789", "2024.04.02"));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[1], "2024.04.02;Pardavimų analizė - (pagal kiekius);");
    EXPECT_EQ(lines[5], "");
    for (int i = 6; i < 9; ++i) EXPECT_EQ(lines[i].count(u';'), 15) << lines[i].toStdString();
    EXPECT_EQ(lines[7], "10;Varžtas;0.00;5.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;5.00;");
    EXPECT_EQ(trade::analysisCsvName(2), "PirkimuAnalize.csv");

    // The form of type 64: the column titles in the heading slots, the rows trimmed.
    trade::TPardAnalizContainer c;
    // The container is handed the address of the result, which lives to the end of the test.
    c.prepare(1, &r);
    ASSERT_EQ(c.rows().count(), 2);
    // The twelve month titles fill slots 31 to 42 and the total's title follows in 43.
    EXPECT_EQ(c.slot(31), "Kovas");
    EXPECT_EQ(c.slot(42), "Vasaris");
    EXPECT_EQ(c.slot(43), "Iš viso");
    EXPECT_EQ(c.slot(22), "Pardavimų analizė - (pagal kiekius)");
    EXPECT_EQ(c.rows().at(0).GetValue(81), "10");
    // In a row the months start at 83, so April, the second column from March, is 84; the total
    // comes after the twelve months, at 95.
    EXPECT_EQ(c.rows().at(0).GetValue(84), "5.00");
    EXPECT_EQ(c.rows().at(0).GetValue(95), "5.00");
}

}  // namespace
