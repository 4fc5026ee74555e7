// Sales at realisation prices on the worked example: goods 10 sold to buyer
// 601 (category 3) at 5.00 under a code with VAT on top and at 6.05 under a
// code whose amounts include VAT, one unit returned on a "G" term. The three
// forms, groupings, ranges as a table of cases, runs that come to nothing,
// a cancel, the work table and the workbook.
#include "stock/reports/report_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "stock/reports/realisation_prices.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using stock::RealisationParams;
using stock::RealisationPrices;

// The fixture books three invoices of goods 10 to buyer 601, which the tests extend with sales of
// their own. run() calculates a report and gives its rows as text, leaving the report in report_
// so that a test can then look at its totals, labels, cancel state or work table. The shared
// constants below hold only for these three invoices; a test that adds sales within its ranges
// needs its own sums.
class RealisationPricesTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        // The two VAT codes hold the same 21 in different columns, and that column decides how an
        // amount is read: under code 1 the VAT comes on top of it, under code 2 it is already
        // inside.
        put(ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21}});
        put(ddf::pvm::table_, {{"PVMKod", 2}, {"PVMPr2", 21}});
        put(ddf::pirktiekkat::table_, {{"Kodas", 3}, {"Pavadinimas", "Didmena"}});
        put(ddf::Pirktiek::table_, {{"TpKodas", 601}, {"TPav", "UAB Pirkėjas"}, {"PtKat", 3}});
        sell(1, "2024.02.10", 10, 6, 5.00, 30.00, 6.30, 1);
        // The amount includes its VAT, so the report has to show 12.10 - 2.10 = 10.00 as net and
        // 12.10 as the total.
        sell(2, "2024.02.12", 10, 2, 6.05, 12.10, 2.10, 2);
        // The return is stored with positive figures like a sale. Only the term makes it count as
        // minus 1 unit, minus 5.00 net and minus 1.05 VAT.
        sell(3, "2024.02.25", 10, 1, 5.00, 5.00, 1.05, 1, "GR");
    }
    // A confirmed sales invoice to 601 of one line without a department.
    void sell(int number, const char *date, int goods, double quantity, double price, double amount, double vat,
              int vatCode, const char *term = "30", const char *mark = "T", int client = 601) {
        // Numbers 1 to 3 are taken by SetUp, so further sales start at 4. The buyer's name stays
        // the same whatever client is passed: the invoice to buyer 700 also carries 601's name,
        // which matters to a test that reads invoice rows.
        put(ddf::pard1::table_, {{"FaktNr", number}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", mark}, {"MTerm", term},
                                 {"TpKodas", client}, {"TPav", "UAB Pirkėjas"}});
        // The mark goes on both the invoice and its line, so an empty one leaves both unconfirmed.
        // No department is set here; the department grouping and range have to take it from the
        // invoice's PKodas.
        put(ddf::pard2::table_, {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", goods}, {"FaktD", date},
                                 {"PrKiekis", quantity}, {"Kaina", price}, {"PrSuma", amount}, {"PVMsuma", vat},
                                 {"PVM", vatCode}, {"TPoz", mark}});
    }
    // Form 0 lists goods by price, form 1 adds the invoices under each goods heading, and form 2
    // keeps only the group sums. The period is the whole of February 2024, a leap year. Its label
    // text is a separate field, so a test that moves the start and end does not change the label.
    RealisationParams params(int form = 0, const char *grouping = "") const {
        RealisationParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.today = QStringLiteral("2024.03.20");
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodStart = QStringLiteral("2024.02.01");
        p.periodEnd = QStringLiteral("2024.02.29");
        p.form = form;
        p.grouping = QString::fromUtf8(grouping);
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    // Rows as "kind:cell|cell|...".
    QStringList run(const RealisationParams &p, core::WorkProgress *progress = nullptr) {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "pvm"});
        // This destroys the report of the previous run. A test that needs two reports at once must
        // move the first out of report_ before it calls run() again.
        report_ = std::make_unique<RealisationPrices>(p);
        report_->Calculate(progress);
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        QStringList out;
        // Each row becomes its kind and eight cells: code, name, unit, price, quantity, net, VAT
        // and total. Blank cells keep their bars, which is why an empty row is seven bars.
        for (const stock::RealisationRow &r : report_->rows())
            out << QString::number(int(r.kind)) + u':' + report_->cells(r).join(u'|');
        return out;
    }
    std::unique_ptr<RealisationPrices> report_;
};

// Kinds: 0 group heading, 1 goods heading, 2 invoice, 3 goods, 4 goods total,
// 5 subtotal, 6 empty, 7 totals.
const QString kEmpty = QStringLiteral("6:|||||||");
const QString kTotals = QStringLiteral("7:|Iš viso:|||7.00|35.00|7.35|42.35");
const QString kAt500 = QStringLiteral("3:10|Varžtai|vnt|5.00|5.00|25.00|5.25|30.25");
const QString kAt605 = QStringLiteral("3:10|Varžtai|vnt|6.05|2.00|10.00|2.10|12.10");

// Every case reads the same three invoices, so the totals row is the same in all of them and only
// the rows above it change. In form 1 the return, though dated last, stands before invoice 2,
// because lines are gathered by price first. Form 2 without a grouping has no group to show and
// leaves just the empty row and the totals.
TEST_F(RealisationPricesTest, FormsAndGroupings) {
    struct Case {
        int form;
        const char *grouping;
        QStringList rows;
    };
    const Case cases[] = {
        // The return takes 1 off the run at 5.00; code 2's amount includes its VAT.
        {0, "", {kAt500, kAt605, kEmpty, kTotals}},
        {1, "",
         {"1:10|Varžtai|vnt|||||", "2:|1    2024.02.10    UAB Pirkėjas||5.00|6.00|30.00|6.30|36.30",
          "2:|3    2024.02.25    UAB Pirkėjas||5.00|-1.00|-5.00|-1.05|-6.05",
          "4:|Iš viso: Varžtai||5.00|5.00|25.00|5.25|30.25", kEmpty, "1:10|Varžtai|vnt|||||",
          "2:|2    2024.02.12    UAB Pirkėjas||6.05|2.00|10.00|2.10|12.10",
          "4:|Iš viso: Varžtai||6.05|2.00|10.00|2.10|12.10", kEmpty, kEmpty, kTotals}},
        {2, "", {kEmpty, kTotals}},
        {2, "Klientas", {"0:601|UAB Pirkėjas|||7.00|35.00|7.35|42.35", kEmpty, kTotals}},
        {0, "Grupė", {"0:5|Prekės||||||", kAt500, kAt605, "5:||||7.00|35.00|7.35|42.35", kEmpty, kTotals}},
        {0, "Kliento kategorija", {"0:3|Didmena||||||", kAt500, kAt605, "5:||||7.00|35.00|7.35|42.35", kEmpty, kTotals}},
        // The lines without a department count for the invoice's department 1.
        {0, "Padalinys", {"0:1|Sandėlis||||||", kAt500, kAt605, "5:||||7.00|35.00|7.35|42.35", kEmpty, kTotals}},
        // No agent on the invoices: one group without a code or name.
        {0, "Agentas", {"0:|||||||", kAt500, kAt605, "5:||||7.00|35.00|7.35|42.35", kEmpty, kTotals}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(params(c.form, c.grouping)), c.rows) << c.form << c.grouping;
    // These checks read the report of the last case, the one grouped by agent. With no range set,
    // the client label says "Visi" while the goods and group labels stay empty.
    EXPECT_NEAR(report_->totalQuantity, 7, 1e-9);
    EXPECT_NEAR(report_->totalNet, 35, 1e-9);
    EXPECT_NEAR(report_->totalVat, 7.35, 1e-9);
    EXPECT_EQ(report_->LabelLaikotarpis, QStringLiteral("Laikotarpis:2024.02.01-2024.02.29"));
    EXPECT_EQ(report_->LabelKlientas, QStringLiteral("Klientas:  Visi"));
    EXPECT_TRUE(report_->LabelPreke.isEmpty());
    EXPECT_TRUE(report_->LabelGrupe.isEmpty());
}

TEST_F(RealisationPricesTest, RangesLeaveOutWhatTheyDoNotReach) {
    // Another buyer's sale, an unconfirmed one and one after the period.
    put(ddf::Pirktiek::table_, {{"TpKodas", 700}, {"TPav", "UAB Kitas"}, {"PtKat", 4}});
    // Goods 11 are in group 5 like goods 10, so only the goods, client and category ranges can
    // tell this sale from the others.
    sell(4, "2024.02.11", 11, 3, 1.00, 3.00, 0.63, 1, "30", "T", 700);
    // Neither this sale nor the next may reach any case. Either one would add 9 units and 45.00
    // net to the totals.
    sell(5, "2024.02.11", 10, 9, 5.00, 45.00, 9.45, 1, "30", "");
    sell(6, "2024.03.01", 10, 9, 5.00, 45.00, 9.45, 1);
    const QString at11 = QStringLiteral("3:11|Veržlės|vnt|1.00|3.00|3.00|0.63|3.63");
    // The base totals plus the sale of goods 11: 7 + 3 units, 35.00 + 3.00 net, 7.35 + 0.63 VAT
    // and 42.35 + 3.63 in total.
    const QStringList all{kAt500, kAt605, at11, kEmpty, QStringLiteral("7:|Iš viso:|||10.00|38.00|7.98|45.98")};
    // A range that matches nothing still gives the empty row and a totals row of zeros, not an
    // empty list.
    const QStringList none{kEmpty, QStringLiteral("7:|Iš viso:|||0.00|0.00|0.00|0.00")};
    const QStringList only10{kAt500, kAt605, kEmpty, kTotals};
    struct Case {
        const char *goods, *groups, *departments, *clients, *categories, *agents;
        QStringList rows;
    };
    // Each case sets one range and leaves the other five blank, so a wrong result points at a
    // single filter. The category is the buyer's: 3 for buyer 601 and 4 for buyer 700.
    const Case cases[] = {
        {"", "", "", "", "", "", all},
        {"10", "", "", "", "", "", only10},
        {"11-12", "", "", "", "", "", {at11, kEmpty, QStringLiteral("7:|Iš viso:|||3.00|3.00|0.63|3.63")}},
        {"abc", "", "", "", "", "", all},  // no number: every code
        {"", "5", "", "", "", "", all},
        {"", "6", "", "", "", "", none},
        {"", "", "1", "", "", "", all},
        {"", "", "2-9", "", "", "", none},
        {"", "", "", "601", "", "", only10},
        {"", "", "", "", "3", "", only10},
        {"", "", "", "", "4", "", {at11, kEmpty, QStringLiteral("7:|Iš viso:|||3.00|3.00|0.63|3.63")}},
        {"", "", "", "", "5-9", "", none},
        {"", "", "", "", "", "1-5", none},  // no agent on any invoice
    };
    for (const Case &c : cases) {
        RealisationParams p = params();
        p.goods = QString::fromUtf8(c.goods);
        p.groups = QString::fromUtf8(c.groups);
        p.departments = QString::fromUtf8(c.departments);
        p.clients = QString::fromUtf8(c.clients);
        p.categories = QString::fromUtf8(c.categories);
        p.agents = QString::fromUtf8(c.agents);
        EXPECT_EQ(run(p), c.rows) << c.goods << c.groups << c.departments << c.clients << c.categories << c.agents;
    }
    // Three ranges set together, to see each label repeat its range as typed. The rows of this run
    // are not compared.
    RealisationParams p = params();
    p.clients = QStringLiteral("601");
    p.goods = QStringLiteral("10");
    p.groups = QStringLiteral("5");
    run(p);
    EXPECT_EQ(report_->LabelKlientas, QStringLiteral("Klientas:  601"));
    EXPECT_EQ(report_->LabelPreke, QStringLiteral("Prekė:10"));
    EXPECT_EQ(report_->LabelGrupe, QStringLiteral("Grupė:5"));
    // February 2024 has no 30th. The constructor itself must refuse the date, since Calculate is
    // never called here.
    p.periodEnd = QStringLiteral("2024.02.30");
    EXPECT_THROW(RealisationPrices{p}, core::ConvertError);
}

// A run whose quantity and amounts cancel out is left out of the short form, and in the detailed
// form it loses its total but keeps its lines.
TEST_F(RealisationPricesTest, RunsThatComeToNothingAndPricesThatDifferByNoise) {
    // Goods 11 sold 2 at 5.00 and returned at the same price; goods 10 once
    // more at a price a hair above 5.00, which joins the run at 5.00.
    sell(4, "2024.02.05", 11, 2, 5.00, 10.00, 2.10, 1);
    sell(5, "2024.02.06", 11, 2, 5.00, 10.00, 2.10, 1, "GR");
    sell(6, "2024.02.07", 10, 1, 5.00000001, 5.00, 1.05, 1);
    const QStringList shortForm = run(params(0));
    // The near-equal price adds its unit to the 5.00 run: 5 + 1 units, 25.00 + 5.00 net and 5.25 +
    // 1.05 VAT. Goods 11 add nothing to the totals and get no row.
    EXPECT_EQ(shortForm, (QStringList{"3:10|Varžtai|vnt|5.00|6.00|30.00|6.30|36.30", kAt605, kEmpty,
                                      "7:|Iš viso:|||8.00|40.00|8.40|48.40"}));
    const QStringList detailed = run(params(1));
    // Goods 11: its heading and both lines, no total.
    const qsizetype at = detailed.indexOf(QStringLiteral("1:11|Veržlės|vnt|||||"));
    // The position must be found before it is used as an index below; the assertion ends the test
    // if the heading is missing.
    ASSERT_GE(at, 0);
    EXPECT_EQ(detailed[at + 1], QStringLiteral("2:|4    2024.02.05    UAB Pirkėjas||5.00|2.00|10.00|2.10|12.10"));
    EXPECT_EQ(detailed[at + 2], QStringLiteral("2:|5    2024.02.06    UAB Pirkėjas||5.00|-2.00|-10.00|-2.10|-12.10"));
    EXPECT_EQ(detailed[at + 3], kEmpty);
    // Only the empty row and the totals may follow the two lines, so goods 11 get neither a total
    // nor the empty row that comes after one.
    EXPECT_EQ(detailed.size(), at + 5);
}

// The short forms sum each group, goods item and price whatever order the
// lines come in: agent 7's invoice, dated before the others, sells goods 11
// and 10; the invoices without an agent form their own group, first.
TEST_F(RealisationPricesTest, ShortFormsSumEachGroupGoodsItemAndPriceInTheirOrder) {
    // The invoice is written out by hand because sell() can set neither an agent nor a second
    // line. Goods 11 are put on the line before goods 10, against the order the report must show.
    put(ddf::asmenys::table_, {{"Kodas", 7}, {"Pava", "Jonas"}});
    put(ddf::pard1::table_, {{"FaktNr", 31}, {"FaktD", "2024.02.05"}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", "30"},
                             {"TpKodas", 601}, {"TPav", "UAB Pirkėjas"}, {"Agentas", 7}});
    put(ddf::pard2::table_, {{"FaktNr", 31}, {"EilNr", 1}, {"PrKodas", 11}, {"FaktD", "2024.02.05"}, {"PrKiekis", 3},
                             {"Kaina", 1.00}, {"PrSuma", 3.00}, {"PVMsuma", 0.63}, {"PVM", 1}, {"TPoz", "T"}});
    put(ddf::pard2::table_, {{"FaktNr", 31}, {"EilNr", 2}, {"PrKodas", 10}, {"FaktD", "2024.02.05"}, {"PrKiekis", 1},
                             {"Kaina", 5.00}, {"PrSuma", 5.00}, {"PVMsuma", 1.05}, {"PVM", 1}, {"TPoz", "T"}});
    const QString totals = QStringLiteral("7:|Iš viso:|||11.00|43.00|9.03|52.03");
    // Goods 10 at 5.00 appear once per group here, with 5 units and 1 unit. The last check,
    // without a grouping, joins them into one run of 6 units and 30.00 net.
    EXPECT_EQ(run(params(0, "Agentas")),
              (QStringList{"0:|||||||", kAt500, kAt605, "5:||||7.00|35.00|7.35|42.35", kEmpty, "0:7|Jonas||||||",
                           "3:10|Varžtai|vnt|5.00|1.00|5.00|1.05|6.05", "3:11|Veržlės|vnt|1.00|3.00|3.00|0.63|3.63",
                           "5:||||4.00|8.00|1.68|9.68", kEmpty, totals}));
    EXPECT_EQ(run(params(2, "Agentas")), (QStringList{"0:||||7.00|35.00|7.35|42.35", "0:7|Jonas|||4.00|8.00|1.68|9.68",
                                                      kEmpty, totals}));
    EXPECT_EQ(run(params(0)), (QStringList{"3:10|Varžtai|vnt|5.00|6.00|30.00|6.30|36.30", kAt605,
                                           "3:11|Veržlės|vnt|1.00|3.00|3.00|0.63|3.63", kEmpty, totals}));
}

// A line without goods code reads as code 0 and one without price as price
// 0: each joins the neighbouring run of code 0, or of price 0, that the
// engine orders after it, and the run's lines are summed in the engine's
// order: goods 11's 2.915 (no price, first) + 1.207 + 1.863 is 5.98, where
// the lines of price 0 summed first would give 5.99.
TEST_F(RealisationPricesTest, BlankCodesAndPricesJoinTheRunsOfZero) {
    // Writes an invoice with one line on which the goods code and the price may be missing. A
    // missing value is left out of the insert, so the column stays blank instead of holding a
    // zero.
    const auto line = [&](int number, const char *date, std::optional<int> goods, double quantity,
                          std::optional<double> price, double amount, double vat) {
        put(ddf::pard1::table_, {{"FaktNr", number}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", "30"},
                                 {"TpKodas", 601}, {"TPav", "UAB Pirkėjas"}});
        QList<QPair<QString, QVariant>> fields{{"FaktNr", number},     {"EilNr", 1},       {"FaktD", date},
                                               {"PrKiekis", quantity}, {"PrSuma", amount}, {"PVMsuma", vat},
                                               {"PVM", 1},             {"TPoz", "T"}};
        if (goods)
            fields.append({QStringLiteral("PrKodas"), *goods});
        if (price)
            fields.append({QStringLiteral("Kaina"), *price});
        put(ddf::pard2::table_, fields);
    };
    line(21, "2024.02.03", 0, 4, 2.00, 8.00, 1.68);
    line(22, "2024.02.04", std::nullopt, 1, 2.00, 2.00, 0.42);
    line(23, "2024.02.05", 11, 3, 0.0, 1.207, 0.00);
    line(24, "2024.02.06", 11, 2, std::nullopt, 2.915, 0.00);
    line(25, "2024.02.07", 11, 1, 0.0, 1.863, 0.00);
    // The subtotal is added from unrounded amounts. Net is 10.00 + 35.00 + 5.985 = 50.985, shown
    // as 50.99, although the net figures printed in the rows add up to 50.98.
    const QString sums = QStringLiteral("18.00|50.99|9.45|60.44");
    EXPECT_EQ(run(params(0, "Klientas")),
              (QStringList{"0:601|UAB Pirkėjas||||||", "3:0|Nerasta||2.00|5.00|10.00|2.10|12.10", kAt500, kAt605,
                           "3:11|Veržlės|vnt|0.00|6.00|5.98|0.00|5.98", "5:||||" + sums, kEmpty,
                           "7:|Iš viso:|||" + sums}));
    EXPECT_EQ(run(params(2, "Klientas")),
              (QStringList{"0:601|UAB Pirkėjas|||" + sums, kEmpty, "7:|Iš viso:|||" + sums}));
}

TEST_F(RealisationPricesTest, NoSalesACancelAndTheWorkTable) {
    // With no sales in the period a grouped report still closes one group: form 0 gives a zero
    // subtotal without a heading, and form 2 a zero group row without code or name.
    RealisationParams p = params(0, "Grupė");
    p.periodStart = p.periodEnd = QStringLiteral("2023.01.01");
    EXPECT_EQ(run(p), (QStringList{"5:||||0.00|0.00|0.00|0.00", kEmpty, QStringLiteral("7:|Iš viso:|||0.00|0.00|0.00|0.00")}));
    p.form = 2;
    EXPECT_EQ(run(p), (QStringList{"0:||||0.00|0.00|0.00|0.00", kEmpty, QStringLiteral("7:|Iš viso:|||0.00|0.00|0.00|0.00")}));

    // A cancel at the second line: the rows so far, no totals.
    reporttest::StopAt stop(2);
    // The stop comes before the second line is added, so the run at 5.00 stays open: no goods
    // total, empty row or totals row follows.
    EXPECT_EQ(run(params(1), &stop), (QStringList{"1:10|Varžtai|vnt|||||",
                                                 "2:|1    2024.02.10    UAB Pirkėjas||5.00|6.00|30.00|6.30|36.30"}));
    EXPECT_TRUE(report_->cancelled());

    // Two reports keep their own tables.
    run(params(0));
    // Moving the report out keeps it alive through the next run, so its table can be read after a
    // second report has worked in the same folder.
    auto first = std::move(report_);
    run(params(2));
    EXPECT_NE(first->tableName(), report_->tableName());
    db::Query q(work_.path());
    q.prepare(QStringLiteral("SELECT Nr, Prkodas, Pavad, Mvnt, Kaina, Kiekis, PrSuma, PVMSuma, Suma FROM %1 ORDER BY Nr")
                  .arg(db::Folder::sqlName(work_.path(), first->tableName())));
    q.exec();
    QStringList stored;
    // The query already stands on its first row after exec(), so the loop tests for the end before
    // it steps on.
    for (; !q.eof(); q.next()) {
        QStringList v;
        for (int i = 0; i < 9; ++i)
            v << q.value(i).toString();
        stored << v.join(u'|');
    }
    // The table keeps numbers, not the formatted texts, hence 5 and 6.05 where the cells show 5.00
    // and 6.05. Nr follows the order of the rows, and the empty row is stored too, with all but
    // its number blank.
    EXPECT_EQ(stored, (QStringList{"1|10|Varžtai|vnt|5|5|25|5.25|30.25", "2|10|Varžtai|vnt|6.05|2|10|2.1|12.1",
                                   "3||||||||", "4||Iš viso:|||7|35|7.35|42.35"}));
}

// Sheet rows and columns count from 1. Rows 1 to 3 hold the heading, the date with the title, and
// the column titles, so the four report rows land on sheet rows 4 to 7.
TEST_F(RealisationPricesTest, TheWorkbook) {
    run(params(0));
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Pardavimai"));
    stock::writeRealisationSheet(s, *report_);
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("UAB Bandymas - 123"));
    EXPECT_EQ(s.cell(2, 1).text, QStringLiteral("2024.03.20"));
    EXPECT_EQ(s.cell(2, 6).text, QStringLiteral("Pardavimai realizacinėmis kainomis"));
    const char *titles[] = {"Kodas", "Pavadinimas", "Mvnt", "Kaina", "Kiekis", "Suma be PVM", "PVMsuma", "Bendra suma"};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(s.cell(3, c + 1).text, QString::fromUtf8(titles[c]));
        EXPECT_TRUE(s.format(3, c + 1).bold);
    }
    EXPECT_EQ(s.format(3, 1).vertical, excel::VerticalAlignment::Center);
    EXPECT_EQ(s.cell(4, 1).number, 10.0);
    EXPECT_EQ(s.cell(4, 2).text, QStringLiteral("Varžtai"));
    EXPECT_EQ(s.cell(4, 3).text, QStringLiteral("vnt"));
    const double row4[] = {5.00, 5.00, 25.00, 5.25, 30.25};
    // Price to total must be written as real numbers with a two-decimal format, not as text, so
    // that the sheet can calculate with them.
    for (int c = 4; c <= 8; ++c) {
        EXPECT_EQ(s.cell(4, c).kind, excel::CellKind::Number) << c;
        EXPECT_DOUBLE_EQ(s.cell(4, c).number, row4[c - 4]) << c;
        EXPECT_EQ(s.format(4, c).numberFormat, QStringLiteral("0.00")) << c;
    }
    EXPECT_EQ(s.cell(5, 4).number, 6.05);
    // Blank cells of the empty row, and the missing price of the totals row, must stay empty in
    // the sheet and not turn into zeros.
    EXPECT_EQ(s.cell(6, 2).kind, excel::CellKind::Empty);
    EXPECT_EQ(s.cell(6, 4).kind, excel::CellKind::Empty);
    EXPECT_EQ(s.cell(7, 2).text, QStringLiteral("Iš viso:"));
    EXPECT_EQ(s.cell(7, 4).kind, excel::CellKind::Empty);
    EXPECT_EQ(s.cell(7, 8).number, 42.35);
}

}  // namespace
