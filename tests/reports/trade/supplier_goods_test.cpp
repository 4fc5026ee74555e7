// Supplier goods sold: the trace of a sold lot back to its supplier through
// the movements, the department of the lot, the cost and the sales-price
// values of the portions, groups and totals, worked out by hand.
#include "reports/trade/journal_fixture.h"

#include "platform/process/launcher.h"
#include "platform/text/cp1257.h"
#include "reports/trade/supplier_goods.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

namespace {

using journaltest::FieldValues;
using journaltest::JournalCompany;

// Sells goods bought from two suppliers and checks that the report credits each sold portion to
// the right one, at cost and at the sales price. SetUp stores two purchases and a movement between
// departments; invoice5() sells from both lots, and link() records which lot a portion was taken
// from. The report follows a portion's lot through movements to a purchase and takes the supplier
// there. rows() builds the report under a query plan check and returns the grid and both totals as
// one string. At cost the amounts come from the portions, at the sales price from the invoice
// lines.
class SupplierGoods : public JournalCompany {
protected:
    void SetUp() override {
        JournalCompany::SetUp();
        // Emptied so that the lots, movements and portions stored by these tests are the only rows
        // in those tables.
        for (const char *t : {"pard4.db", "prekes.db", "Lentyna.db", "Pvid1.db", "pvid2.db", "pirktiekkat.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        put("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 1}});
        put("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        // Code 1 is used below for lines whose amount excludes VAT, code 2 for lines whose amount
        // includes it: 12.10 with 2.10 VAT under code 2 counts as 10.00 net.
        put("pvm.db", {{"PVMKod", 2}, {"PVMPr1", 21}, {"PVMPr2", 21}});
        client(5, "Pirkėjas");
        // Only supplier 200 has a category, so a filter on category 3 has to leave out everything
        // bought from 300.
        client(200, "Tiekėjas A", {{"PTKat", 3}});
        client(300, "Tiekėjas B");
        // Purchase 7 from 200 into department 1; movement 3 moves 3 of it to
        // department 2; purchase 8 from 300 into department 2.
        put("pirkim1.db", {{"FaktNr", 7}, {"FaktD", "2024.03.01"}, {"TpKodas", 200}, {"TPoz", "T"}});
        put("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 1}, {"PrKodas", 10}, {"Pkodas", 1}, {"PrKaina", 2.00}});
        put("Pvid1.db", {{"Nr", 3}, {"Data", "2024.03.02"}, {"Gavejas", 2}, {"Siuntejas", 1}});
        put("pvid2.db", {{"Nr", 3}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 3}, {"Kaina", 2.00}, {"FaktNr", 7},
                         {"FaktEilnr", 1}, {"Dtipas", 1}});
        put("pirkim1.db", {{"FaktNr", 8}, {"FaktD", "2024.03.03"}, {"TpKodas", 300}, {"TPoz", "T"}});
        put("pirkim2.db", {{"FaktNr", 8}, {"EilNr", 1}, {"PrKodas", 10}, {"Pkodas", 2}, {"PrKaina", 2.40}});
    }
    // Invoice 5 in department 2 sells 5 at 3.00: 3 from the movement lot, 2 from purchase 8.
    void invoice5(double suma = 15.00, double vat = 3.15, int code = 1) {
        sale(5, "2024.03.05", 5, suma, vat, true, "N", {{"PKodas", 2}});
        put("pard2.db", {{"FaktNr", 5}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 3.00}, {"PrKiekis", 5},
                         {"PrSuma", suma}, {"PVMsuma", vat}, {"PVM", code}});
        link(5, 3, 10, 3, 6.00, 2);
        link(5, 8, 10, 2, 4.80, 1);
    }
    // The lot line is fixed at 1, and EilNr2 is left out, so such a portion does not say which
    // invoice line it belongs to.
    void link(int nr, int lot, int goods, double qty, double suma, int kind) {
        put("pard4.db", {{"Faktnr", nr}, {"Pirknr", lot}, {"Eilnr", 1}, {"Prkodas", goods}, {"Prkiekis", qty},
                         {"Prsuma", suma}, {"Dtipas", kind}});
    }
    trade::SupplierGoodsParams params(bool salesPrice = false) const {
        trade::SupplierGoodsParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.03.01-2024.03.31");
        p.dateFrom = QStringLiteral("2024.03.01");
        p.dateTo = QStringLiteral("2024.03.31");
        p.salesPrice = salesPrice;
        return p;
    }
    // The closing line with the totals is added even when the grid is empty, so a run that finds
    // nothing gives "total 0.00 0.00" and not an empty string. Pass out to look at captions and
    // labels without building the report twice.
    std::string rows(const trade::SupplierGoodsParams &p, trade::SupplierGoodsResult *out = nullptr) {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "pvm"});
        const trade::SupplierGoodsResult r = trade::BuildSupplierGoods(p);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
        QStringList lines;
        for (const trade::SupplierGoodsRow &row : r.rows) {
            QStringList cells;
            // The two columns with VAT exist only at the sales price, which is why the cell count
            // follows the result.
            for (int c = 0; c < (r.salesPrice ? 8 : 6); ++c) cells << trade::supplierGoodsCell(r, row, c).trimmed();
            lines << cells.join(u'|');
        }
        lines << QStringLiteral("total %1 %2").arg(r.total, 0, 'f', 2).arg(r.totalVat, 0, 'f', 2);
        if (out) *out = r;
        return lines.join(u'\n').toStdString();
    }
};

// Runs the trace on hash tables instead of stored purchases and movements, so chains and loops can
// be written down directly. The lookups answer "not there" with an empty optional, the trace
// itself with -1.
TEST_F(SupplierGoods, TheTraceOfALot) {
    const QHash<int, int> invoices{{7, 200}, {8, 300}};
    // Movement lines: (number, line) -> their own source lot.
    QHash<QPair<int, int>, trade::LotSource> movements{{{3, 1}, {1, 7, 1}},   // from purchase 7
                                                       {{4, 1}, {2, 3, 1}},   // from movement 3
                                                       {{5, 1}, {2, 6, 1}},   // 5 and 6 loop
                                                       {{6, 1}, {2, 5, 1}},
                                                       {{9, 1}, {3, 40, 1}}};  // from a sales-return lot
    const auto purchase = [&](int invoice) -> std::optional<int> {
        if (!invoices.contains(invoice)) return std::nullopt;
        return invoices.value(invoice);
    };
    const auto movement = [&](int number, int line, int) -> std::optional<trade::LotSource> {
        if (!movements.contains({number, line})) return std::nullopt;
        return movements.value({number, line});
    };
    struct Case {
        int kind, number, expected;
    };
    // Movement 4 leads to movement 3, then to purchase 7 and so to supplier 200. Movements 5 and 6
    // name each other, so the trace has to notice that it goes round and give -1 instead of
    // running on. Movement 9 ends in a lot of kind 3, which has no purchase behind it and gives -1
    // too.
    for (const Case &c : {Case{1, 8, 300}, Case{1, 99, -1}, Case{2, 3, 200}, Case{2, 4, 200}, Case{2, 5, -1},
                          Case{2, 77, -1}, Case{2, 9, -1}, Case{3, 40, -1}, Case{4, 41, -1}})
        EXPECT_EQ(trade::traceSupplier(c.kind, c.number, 1, 10, purchase, movement), c.expected)
            << c.kind << "/" << c.number;
}

TEST_F(SupplierGoods, AtCostBySupplierAndDepartment) {
    invoice5();
    trade::SupplierGoodsParams p = params();
    p.supplier = QStringLiteral("200");
    trade::SupplierGoodsResult r;
    EXPECT_EQ(rows(p, &r), "10|Varžtas|vnt|3.00|2.00|6.00\ntotal 6.00 6.00");
    EXPECT_EQ(r.caption, "Tiekėjų parduotos prekes");
    EXPECT_EQ(r.labelTiekejas, "Tiekėjas: 200  Tiekėjas A");
    p.supplier = QStringLiteral("300");
    EXPECT_EQ(rows(p), "10|Varžtas|vnt|2.00|2.40|4.80\ntotal 4.80 4.80");
    // Without a supplier filter both lots fall into one item, and its price is the average 10.80 /
    // 5 = 2.16, not the price of either lot.
    EXPECT_EQ(rows(params()), "10|Varžtas|vnt|5.00|2.16|10.80\ntotal 10.80 10.80");
    trade::SupplierGoodsParams department = params();
    department.department = QStringLiteral("2");
    EXPECT_EQ(rows(department), "10|Varžtas|vnt|5.00|2.16|10.80\ntotal 10.80 10.80");
    // Purchase 7 came into department 1, but movement 3 took the sold goods on to department 2
    // before the sale, so a filter on department 1 finds nothing.
    department.department = QStringLiteral("1");
    EXPECT_EQ(rows(department), "total 0.00 0.00");
    trade::SupplierGoodsParams category = params();
    category.supplierCategory = QStringLiteral("3");
    EXPECT_EQ(rows(category), "10|Varžtas|vnt|3.00|2.00|6.00\ntotal 6.00 6.00");
    // Detailed: the portions, the item, a blank row.
    trade::SupplierGoodsParams detailed = params();
    // One row for each portion, in the order of the lots 3 and 8, though both belong to the same
    // invoice and buyer.
    detailed.form = 1;
    EXPECT_EQ(rows(detailed), "|5  2024.03.05  Klientas 5||3.00|2.00|6.00\n"
                              "|5  2024.03.05  Klientas 5||2.00|2.40|4.80\n"
                              "10|Varžtas|vnt|5.00|2.16|10.80\n"
                              "|||||\n"
                              "total 10.80 10.80");
}

// The two workbooks as the Excel button writes them, read back. At cost
// "TIEKPARDPREKES": 3 from the movement lot at 2.00 and 2 from purchase 8 at
// 2.40, 5 for 10.80, 2.16 a unit. At the sales price
// "TIEKPARDPREKESPARDKAINA": 5 at 3.00 for 15.00, with 21 % VAT 3.63 a unit
// and 18.15.
TEST_F(SupplierGoods, TheWorkbooksHoldTheFiguresWorkedOutByHand) {
    invoice5();
    process::RecordingLauncher launcher;
    // Declared after the launcher it points to, so it is destroyed first and never refers to a
    // launcher that is gone.
    process::ScopedLauncher scoped(&launcher);
    struct Case {
        bool salesPrice;
        const char *file;
        std::vector<std::pair<const char *, double>> numbers;
    };
    const Case cases[] = {
        {false, "TIEKPARDPREKES", {{"D5", 5}, {"E5", 2.16}, {"F5", 10.8}, {"F6", 10.8}}},
        {true, "TIEKPARDPREKESPARDKAINA",
         {{"D5", 5}, {"E5", 3}, {"F5", 15}, {"G5", 3.63}, {"H5", 18.15}, {"F6", 15}, {"H6", 18.15}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = trade::ExportSupplierGoodsToExcel(trade::BuildSupplierGoods(params(c.salesPrice)));
        // A failed ASSERT ends the whole test, so the second workbook is not tried either.
        ASSERT_FALSE(file.isEmpty());
        const QString name = QFileInfo(file).completeBaseName();
        // The name, then the day's yymmdd.
        EXPECT_EQ(name.left(name.size() - 6), QString::fromLatin1(c.file));
        const testsupport::XlsxFile x(file);
        ASSERT_TRUE(x.ok()) << x.error().toStdString();
        const testsupport::XlsxSheet &s = x.sheet(0);
        EXPECT_EQ(s.cell("A1").text, "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
        EXPECT_EQ(s.cell("A5").text, "10");
        EXPECT_EQ(s.cell("B5").text, "Varžtas");
        EXPECT_EQ(s.cell("C5").text, "vnt");
        for (const auto &[ref, value] : c.numbers) {
            // The type is checked before the value, because a figure written as text would look
            // the same in the sheet but could not be summed.
            EXPECT_EQ(s.cell(ref).type, testsupport::XlsxCell::Number) << ref;
            EXPECT_DOUBLE_EQ(s.cell(ref).number, value) << ref;
        }
        EXPECT_EQ(s.cell("E6").text, "Iš viso:");
        // At cost the VAT columns must have no cells at all; an empty or zero cell would fail
        // here.
        if (!c.salesPrice) {
            EXPECT_EQ(s.cell("G5").type, testsupport::XlsxCell::Missing);
            EXPECT_EQ(s.cell("H6").type, testsupport::XlsxCell::Missing);
        }
        EXPECT_EQ(s.cell("A7").type, testsupport::XlsxCell::Missing);
    }
}

TEST_F(SupplierGoods, AtTheSalesPrice) {
    invoice5();
    trade::SupplierGoodsParams p = params(true);
    p.supplier = QStringLiteral("200");
    trade::SupplierGoodsResult r;
    // The portion of 3 out of 5 takes 3 × 3.00 = 9.00 and 3/5 of the VAT, 3.15 × 3 / 5 = 1.89,
    // which gives 10.89 or 3.63 a unit.
    EXPECT_EQ(rows(p, &r), "10|Varžtas|vnt|3.00|3.00|9.00|3.63|10.89\ntotal 9.00 10.89");
    EXPECT_EQ(r.caption, "Tiekėjų parduotos prekės pardavimo kaina");
    // A VAT-inclusive line of 5 for 121.00 issued from two lots counts its net amount once.
    for (const char *t : {"pard1.db", "pard2.db", "pard4.db"}) db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
    invoice5(121.00, 21.00, 2);
    // The net amount is 121.00 - 21.00 = 100.00. The portions of 3 and 2 take 60.00 and 40.00 of
    // it, so the item shows 100.00 and a price of 20.00. The stored price of 3.00 plays no part in
    // this figure.
    EXPECT_EQ(rows(params(true)), "10|Varžtas|vnt|5.00|20.00|100.00|24.20|121.00\ntotal 100.00 121.00");
}

// At the sales price a portion without its line number counts against every
// line of its goods in the invoice (a plain one and a VAT-inclusive one); one
// naming a line counts against it alone; a portion of a line that is not there
// and an invoice without lines add nothing.
TEST_F(SupplierGoods, SalesPricePortionsAgainstTheirLines) {
    sale(6, "2024.03.06", 5, 24.10, 4.62);
    const auto line = [&](int e, double kaina, double qty, double suma, double vat, int code) {
        put("pard2.db", {{"FaktNr", 6}, {"EilNr", e}, {"PrKodas", 10}, {"Kaina", kaina}, {"PrKiekis", qty},
                         {"PrSuma", suma}, {"PVMsuma", vat}, {"PVM", code}});
    };
    line(1, 3.00, 4, 12.00, 2.52, 1);
    line(2, 6.05, 2, 12.10, 2.10, 2);
    const auto portion = [&](int nr, int lotLine, QVariant line2) {
        put("pard4.db", {{"Faktnr", nr}, {"Pirknr", 8}, {"Eilnr", lotLine}, {"Prkodas", 10}, {"Prkiekis", 1},
                         {"Prsuma", 2.40}, {"Dtipas", 1}, {"EilNr2", line2}});
    };
    // Line 1: 1 × 3.00, VAT 2.52 / 4 = 0.63; line 2: half of 10.00 net and of 2.10 VAT.
    portion(6, 1, QVariant());
    portion(6, 2, 2);  // line 2 only: 5.00 and 1.05
    portion(6, 3, 9);  // no line 9
    // An invoice with a head and a portion but no lines: there is no sales amount to take a share
    // of.
    sale(7, "2024.03.07", 5, 0, 0);
    portion(7, 1, QVariant());
    // The first portion counts 1 unit against each line, so 2 units for 3.00 + 5.00 = 8.00, and
    // the second adds 1 unit for 5.00. That makes 3 units for 13.00, or 4.33 each, and with VAT
    // 9.68 + 6.05 = 15.73, or 5.24 each.
    EXPECT_EQ(rows(params(true)), "10|Varžtas|vnt|3.00|4.33|13.00|5.24|15.73\ntotal 13.00 15.73");
    trade::SupplierGoodsParams detailed = params(true);
    detailed.form = 1;
    EXPECT_EQ(rows(detailed), "|6  2024.03.06  Klientas 5||2.00|4.00|8.00|4.84|9.68\n"
                              "|6  2024.03.06  Klientas 5||1.00|5.00|5.00|6.05|6.05\n"
                              "10|Varžtas|vnt|3.00|4.33|13.00|5.24|15.73\n"
                              "|||||||\n"
                              "total 13.00 15.73");
}

// At the sales price a portion without a goods code and one of code 0 sort
// side by side and make one item (the walk tells items by the code as a
// number): the first one's entry names it. Line 1 (goods 0): 3 for 6.00,
// VAT 1.26; each portion names it: 1 unit 2.00 + 0.42, 2 units 4.00 + 0.84.
TEST_F(SupplierGoods, SalesPricePortionsWithoutCodeAndOfCodeZeroMakeOneItem) {
    sale(6, "2024.03.06", 5, 6.00, 1.26);
    put("pard2.db", {{"FaktNr", 6}, {"EilNr", 1}, {"PrKodas", 0}, {"Kaina", 2.00}, {"PrKiekis", 3}, {"PrSuma", 6.00},
                     {"PVMsuma", 1.26}, {"PVM", 1}});
    // The cost of 2.40 a unit is stored but must not show up: at the sales price the result is
    // 2.00 a unit, taken from the invoice line.
    const auto portion = [&](int lotLine, QVariant goods, double qty) {
        put("pard4.db", {{"Faktnr", 6}, {"Pirknr", 8}, {"Eilnr", lotLine}, {"Prkodas", goods}, {"Prkiekis", qty},
                         {"Prsuma", 2.40 * qty}, {"Dtipas", 1}, {"EilNr2", 1}});
    };
    portion(1, QVariant(), 1);
    portion(2, 0, 2);
    // Goods code 0 has no entry in prekes.db, so the row shows "Nerasta" and an empty unit.
    EXPECT_EQ(rows(params(true)), "0|Nerasta||3.00|2.00|6.00|2.42|7.26\ntotal 6.00 7.26");
    trade::SupplierGoodsParams totals = params(true);
    // The totals form without a grouping prints no rows, so only the total line shows that both
    // portions were counted.
    totals.form = 2;
    EXPECT_EQ(rows(totals), "total 6.00 7.26");
}

// Every field of every row, both windows, every form and grouping and each
// filter, over a month with blanks: links of two invoices out of date order,
// of one goods item on two lines, a goods item missing from prekes.db, a
// link without goods code, line or lot, lots of every kind, a movement chain,
// a return, an invoice without term, buyer row or agent, unconfirmed and
// outside the month, links without their head. The golden file was made
// before the reading was changed.
TEST_F(SupplierGoods, EveryRowOverBlanks) {
    // This name ends in a space and the item has no unit, while goods 12 has neither name nor
    // unit. The dump keeps such differences because it is not trimmed.
    put("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė "}, {"LNr", 2}});
    put("prekes.db", {{"PrKodas", 12}});
    put("Lentyna.db", {{"Lnr", 1}, {"LPav", "Detalės"}});
    put("pirktiekkat.db", {{"Kodas", 3}, {"Pavadinimas", "Didmena"}});
    // Buyer 6 carries the same category number 3 as supplier 200, so the buyer and supplier
    // category filters use the same value but must pick different portions.
    client(6, "Šeštas", {{"PTKat", 3}});
    put("pirkim2.db", {{"FaktNr", 7}, {"EilNr", 2}, {"PrKodas", 11}, {"Pkodas", 1}, {"PrKaina", 1.10}});
    put("pirkim2.db", {{"FaktNr", 8}, {"EilNr", 2}, {"PrKodas", 77}, {"Pkodas", 2}, {"PrKaina", 0.90}});
    // Movement 4 names movement 3 as its source, and that one names purchase 7, so this lot takes
    // two steps to reach its purchase.
    put("pvid2.db", {{"Nr", 4}, {"Eilnr", 1}, {"Prkodas", 11}, {"Prkiekis", 2}, {"Kaina", 1.10}, {"FaktNr", 3},
                     {"FaktEilnr", 1}, {"Dtipas", 2}});
    // Unlike link(), this takes the lot, line, goods and kind as variants, so each of them can be
    // left null, and it can name the invoice line.
    const auto linkAt = [&](int nr, QVariant lot, QVariant line, QVariant goods, double qty, double suma, QVariant kind,
                            QVariant line2 = QVariant()) {
        put("pard4.db", {{"Faktnr", nr}, {"Pirknr", lot}, {"Eilnr", line}, {"Prkodas", goods}, {"Prkiekis", qty},
                         {"Prsuma", suma}, {"Dtipas", kind}, {"EilNr2", line2}});
    };
    const auto saleLine = [&](int nr, int e, QVariant goods, double qty, double suma, double vat, int code) {
        // The price is worked out from the amount, 7.26 / 2 = 3.63 for the first line, and set to
        // 0 for a zero quantity to avoid dividing by it.
        put("pard2.db", {{"FaktNr", nr}, {"EilNr", e}, {"PrKodas", goods}, {"Kaina", qty != 0 ? suma / qty : 0},
                         {"PrKiekis", qty}, {"PrSuma", suma}, {"PVMsuma", vat}, {"PVM", code}});
    };
    invoice5();
    // Invoice 4 is older than 5 by number and newer by date.
    sale(4, "2024.03.09", 6, 0, 0, true, "N", {{"Agentas", 2}, {"MTerm", QVariant()}});
    saleLine(4, 1, 10, 2, 7.26, 1.26, 2);
    saleLine(4, 2, 11, 3, 6.00, 1.26, 1);
    saleLine(4, 3, 10, 1, 3.30, 0.00, 1);
    linkAt(4, 8, 1, 10, 2, 4.80, 1, 1);
    linkAt(4, 7, 2, 11, 2, 2.20, 1, 2);
    linkAt(4, 4, 1, 11, 1, 1.10, 2, 2);
    linkAt(4, 3, 1, 10, 1, 2.00, 2, 3);
    sale(9, "2024.03.09", 99, 0, 0, true, "N", {{"TPav", QVariant()}});
    saleLine(9, 1, 77, 1, 2.00, 0, 1);
    saleLine(9, 2, QVariant(), 1, 1.00, 0, 1);
    linkAt(9, 8, 2, 77, 1, 0.90, 1);
    linkAt(9, 8, 1, QVariant(), 1, 0.50, 1);
    // The invoice has no line for goods 10 or 12, so from here to the next sale the portions have
    // a cost but no line of their goods to take a sales amount from.
    linkAt(9, QVariant(), 1, 10, 1, 0.40, 1);
    linkAt(9, 40, QVariant(), 10, 1, 0.30, 3);
    linkAt(9, 41, 1, 10, 1, 0.20, 4);
    linkAt(9, 7, 1, 12, 1, 0.10, QVariant());
    sale(10, "2024.03.20", 5, 0, 0, true, "G");
    // Here the return's quantities and amounts are stored negative, while the return in the
    // grouping test below is stored positive; the golden file holds what the report makes of this
    // one.
    saleLine(10, 1, 10, -1, -3.00, 0, 1);
    linkAt(10, 8, 1, 10, -1, -2.40, 1, 1);
    sale(11, "2024.03.21", 5, 0, 0, false);
    saleLine(11, 1, 10, 1, 3.00, 0, 1);
    linkAt(11, 8, 1, 10, 1, 2.40, 1);
    sale(12, "2024.04.01", 5, 0, 0);
    saleLine(12, 1, 10, 1, 3.00, 0, 1);
    linkAt(12, 8, 1, 10, 1, 2.40, 1);
    // No sale() comes before these rows: invoice 13 has a line and a portion but no head, and so
    // no date, buyer or confirmation.
    saleLine(13, 1, 10, 1, 3.00, 0, 1);
    linkAt(13, 8, 1, 10, 1, 2.40, 1);

    const auto number = [](const std::optional<double> &v) {
        // With 17 significant digits a double can be read back exactly, so a change in the order
        // of adding shows even where two decimals would hide it. A dash marks a value that is
        // absent, not zero.
        return v ? QString::number(*v, 'g', 17) : QStringLiteral("-");
    };
    QString text;
    const auto run = [&](const trade::SupplierGoodsParams &p, const QString &what) {
        // Calls the report directly and not through rows(), so null and empty strings stay apart
        // and nothing is rounded, but the query plans are not checked here.
        const trade::SupplierGoodsResult r = trade::BuildSupplierGoods(p);
        text += QStringLiteral("== %1 price %2 form %3 grouping '%4': total %5 %6 cancelled %7\n")
                    .arg(what)
                    .arg(p.salesPrice)
                    .arg(p.form)
                    .arg(p.grouping, number(r.total), number(r.totalVat))
                    .arg(r.cancelled);
        for (const trade::SupplierGoodsRow &row : r.rows)
            text += QStringList{QString::number(int(row.kind)), row.code.isNull() ? QStringLiteral("<null>") : row.code,
                                row.name.isNull() ? QStringLiteral("<null>") : row.name,
                                row.unit.isNull() ? QStringLiteral("<null>") : row.unit, number(row.quantity),
                                number(row.price), number(row.sum), number(row.priceVat), number(row.sumVat)}
                        .join(u'|') +
                    u'\n';
    };
    for (bool price : {false, true})
        for (int form = 0; form < 3; ++form)
            for (const QString &g : trade::supplierGoodsGroupings()) {
                // The text is appended run by run, so the order of these loops and of the grouping
                // list is part of the golden file; a new grouping adds sections to it.
                trade::SupplierGoodsParams p = params(price);
                p.form = form;
                p.grouping = g;
                run(p, QStringLiteral("all"));
            }
    using Field = QString trade::SupplierGoodsParams::*;
    const std::pair<Field, const char *> filters[] = {
        {&trade::SupplierGoodsParams::supplier, "200"},       {&trade::SupplierGoodsParams::supplier, "250-400"},
        {&trade::SupplierGoodsParams::supplierCategory, "3"}, {&trade::SupplierGoodsParams::department, "2"},
        {&trade::SupplierGoodsParams::goods, "10-11"},        {&trade::SupplierGoodsParams::group, "1"},
        {&trade::SupplierGoodsParams::buyer, "6"},            {&trade::SupplierGoodsParams::buyerCategory, "3"},
        {&trade::SupplierGoodsParams::agent, "2"}};
    // Nine filters, two price settings and two groupings make 36 detailed runs. A heading names
    // only the filter's value, so sections such as the two for "3" are told apart by their
    // position in this list.
    for (const auto &[field, value] : filters)
        for (bool price : {false, true})
            for (const char *g : {"", "Klientas"}) {
                trade::SupplierGoodsParams p = params(price);
                p.form = 1;
                p.grouping = QString::fromUtf8(g);
                p.*field = QString::fromLatin1(value);
                run(p, QStringLiteral("filter ") + QString::fromLatin1(value));
            }
    testsupport::expectMatchesGolden(text, QStringLiteral("reports/supplier_goods_blanks.txt"));
}

TEST_F(SupplierGoods, ReturnsGroupsAndTheCsvFile) {
    invoice5();
    // Type "G" marks a return. It is stored with positive figures and the report subtracts it: 5 -
    // 1 = 4 units, 10.80 - 2.40 = 8.40, or 2.10 a unit.
    sale(6, "2024.03.20", 5, 3.00, 0, true, "G");
    put("pard2.db", {{"FaktNr", 6}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 3.00}, {"PrKiekis", 1}, {"PrSuma", 3.00},
                     {"PVM", 1}});
    link(6, 8, 10, 1, 2.40, 1);
    trade::SupplierGoodsParams grouped = params();
    grouped.grouping = QStringLiteral("Klientas");
    EXPECT_EQ(rows(grouped), "5|Pirkėjas||||\n"
                             "10|Varžtas|vnt|4.00|2.10|8.40\n"
                             "|||4.00||8.40\n"
                             "|||||\n"
                             "total 8.40 8.40");
    grouped.form = 2;
    trade::SupplierGoodsResult r;
    // With the totals form the group's heading and subtotal share one row, and the goods rows are
    // dropped.
    EXPECT_EQ(rows(grouped, &r), "5|Pirkėjas||4.00||8.40\n|||||\ntotal 8.40 8.40");
    // The result written here is the totals form, so the file has one line for the group, an empty
    // line and the total without a label.
    const QString text = text::fromCp1257(trade::supplierGoodsCsv(r, "UAB Bandymas - 123456789", "2024.04.02"));
    EXPECT_EQ(text.toStdString(), "UAB Bandymas - 123456789\r\n"
                                  "2024.04.02;Tiekėjų parduotos prekes;\r\n"
                                  "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31\r\n"
                                  "Tiekėjas: Visi;\r\n"
                                  "Padalinys: Visi;;;;Grupė:Visos;\r\n"
                                  "\r\n"
                                  "Kodas;Pavadinimas;Vnt.;Kiekis;Kaina;Suma;\r\n"
                                  "5;Pirkėjas;;4.00;;8.40;\r\n"
                                  ";;;;;;\r\n"
                                  ";;;;;8.40;\r\n");
}

}  // namespace
