// The stocktaking act from a balances-at-cost report: the hand-over, totals
// of goods rows, "Sulyginti", the collector import with its spread over the
// lots, the workbook copy read back, the remembered title page, and the two
// printouts on the banded engine.
#include "report_fixture.h"

#include "core/prompter.h"
#include "platform/excel/workbook.h"
#include "platform/ini/ini_file.h"
#include "printforms/banded_report.h"
#include "stock/collector_file.h"
#include "stock/reports/cost_balance_report.h"
#include "stock/stocktaking_act.h"
#include "stock/stocktaking_printouts.h"
#include "support/bad_inputs.h"
#include "support/golden.h"
#include "support/held_settings_file.h"
#include "support/paradox_writer.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

namespace {

using stock::ActRow;
using stock::StocktakingAct;

// A missing value prints as "-", so the expected strings tell an uncounted row from one counted as
// zero, which would read 0.000.
QString opt(const std::optional<double> &v, int d) { return v ? QString::number(*v, 'f', d) : QStringLiteral("-"); }

// "code name price book/amount counted/amount"
QStringList actRows(const StocktakingAct &act) {
    // One string a row, so a failed comparison shows the whole act at once. A row without a code
    // prints an empty first field, and "|last" follows only where Poz is set; in the two-row act
    // of SetUp that is the second row of goods 10.
    QStringList out;
    for (const ActRow &r : act.rows())
        out << QStringLiteral("%1|%2|%3|%4/%5|%6/%7%8")
                   .arg(r.Kodas ? QString::number(*r.Kodas) : QString(), r.Pavadinimas, opt(r.Kaina, 2),
                        opt(r.Kiekis, 3), opt(r.Suma, 2), opt(r.FaktKiekis, 3), opt(r.FaktSuma, 2),
                        r.Poz ? QStringLiteral("|last") : QString());
    return out;
}

// Every test starts from the small department of SetUp and builds its act either through act(),
// which runs the real report, or from a hand-over filled in by hand where other goods or many rows
// are needed.
class StocktakingActTest : public reporttest::ReportCompany {
protected:
    // The base company must exist first, as the tables filled and the settings changed here belong
    // to it.
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().company.Pr_Kiek = 3;
        // Employee 4 has a position and employee 5 none; the label test depends on that
        // difference.
        put(ddf::asmenys::table_, {{"Kodas", 4}, {"Pava", "Jonas Jonaitis"}, {"Pareig", "sandėlininkas"}});
        put(ddf::asmenys::table_, {{"Kodas", 5}, {"Pava", "Petras Petraitis"}});
        // Department 1 names employee 4 in MatAts and employee 5 in MatAts2. The first test looks
        // for them in title.MatAts[0] and title.KomNaris[0].
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("Padal.db"), {1},
                                           {{QStringLiteral("MatAts"), 4}, {QStringLiteral("MatAts2"), 5}}));
        // The example at department 1: L1 1 left at 2.00, L2 3 left at 3.00.
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0);
        // Goods 10 again, 5 bought at 3.00. With the write-offs below, 10 - 9 = 1 stays at 2.00
        // and 5 - 2 = 3 at 3.00, a book total of 2.00 + 9.00 = 11.00.
        purchase(2, "2024.01.20", 10, 5, 3.00, 15.00, 0);
        writeOff(1, "2024.02.10", 10, 9, 2.00, 18.00);
        writeOff(2, "2024.03.01", 10, 2, 3.00, 6.00);
        // The lots repeat the documents' figures: quantity, price and amount taken in, then
        // quantity and amount used up. The two must agree, since the act's rows come from the
        // report while the import spreads counts over the lots. Change one side and the other has
        // to follow.
        putLot({"B1", 1, "2024.01.05", 10, 2.00, 20.00, 9, 18.00});
        putLot({"B2", 1, "2024.01.20", 5, 3.00, 15.00, 2, 6.00});
    }
    // Runs the cost report and hands its results to a new act. Each call works from the tables as
    // they stand, so a test can hold two acts side by side. byGroup adds the group's total row to
    // the two goods rows; a departments text such as "1-2" names no single department, which the
    // import refuses.
    std::unique_ptr<StocktakingAct> act(bool byGroup = false, const char *departments = "1") {
        stock::CostBalanceParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.date = QStringLiteral("2024.03.31");
        p.departments = QString::fromLatin1(departments);
        p.byGroup = byGroup;
        p.decimals = stock::ReportDecimals::company();
        stock::CostBalanceReport r(p);
        // Has to come before the hand-over is filled: the date, totals, codes and rows below are
        // all taken from the calculated report.
        r.Calculate();
        stock::StocktakingHandover h;
        h.dataFolder = dataFolder();
        h.workFolder = work_.path();
        h.pdbPath = pdbPath();
        h.reportDate = r.reportDate();
        h.total = r.grandTotal();
        h.totalText = r.totalText();
        h.departmentCode = r.departmentCode();
        h.departmentName = r.departmentName();
        h.responsibleCodes = r.responsibleCodes();
        h.rows = r.gridRows();
        h.decimals = p.decimals;
        auto a = std::make_unique<StocktakingAct>(h);
        // The act's messages go to script_, where the tests read them through texts(). Acts built
        // straight from a hand-over do not get this.
        a->answers = script_.answering();
        return a;
    }
    // The import is given no path; it looks for this file name in the data folder, so a test
    // steers it by what it writes here.
    QString collector() const { return QDir(dataFolder()).filePath(QStringLiteral("Kaup_inv_datai.db")); }
    // Writes the collector's table of codes and counts, replacing the one before, which the tests
    // looping over cases depend on. The ASSERT leaves only this helper when writing fails; the
    // calling test goes on.
    void count(const QList<QList<QVariant>> &rows) {
        ASSERT_TRUE(testsupport::WriteParadoxTable(collector(), {{"Kodas", pxfLong, 4}, {"Kiekis", pxfNumber, 8}}, rows));
    }
};

TEST_F(StocktakingActTest, TheReportsRowsWithTotalsOfGoodsRowsOnly) {
    auto a = act();
    EXPECT_EQ(actRows(*a), (QStringList{"10|Varžtai|2.00|1.000/2.00|-/-", "10|Varžtai|3.00|3.000/9.00|-/-|last"}));
    // 1 at 2.00 and 3 at 3.00: 2.00 + 9.00.
    EXPECT_DOUBLE_EQ(a->bookTotal(), 11.0);
    EXPECT_EQ(a->title.Data, QStringLiteral("2024.03.31"));
    EXPECT_EQ(a->title.MatAts[0], QStringLiteral("4"));
    EXPECT_EQ(a->title.KomNaris[0], QStringLiteral("5"));
    // Before anything is counted the total is missing, not 0.
    EXPECT_FALSE(a->countedTotal().has_value());

    // "Pagal grupę": the group's total row is a text row, left out of the total.
    auto g = act(true);
    // An ASSERT, because the next line reads the third row: two goods rows and the group's total.
    ASSERT_EQ(g->rows().size(), 3u);
    EXPECT_FALSE(g->rows()[2].isGoods());
    EXPECT_DOUBLE_EQ(g->bookTotal(), 11.0);
    // Sulyginti copies the book figures into the counted ones on every row, the total row
    // included. Both ways of reading the counted total must still give 11.00; adding the text row
    // would make it 22.00.
    g->Sulyginti();
    EXPECT_DOUBLE_EQ(*g->countedTotal(), 11.0);
    EXPECT_EQ(opt(g->rows()[2].FaktSuma, 2), QStringLiteral("11.00"));  // text rows copied too
    EXPECT_DOUBLE_EQ(g->computeCountedTotal(), 11.0);

    // A typed count gives its amount at the row's price.
    a->setCounted(0, 0.5);
    EXPECT_EQ(actRows(*a).front(), QStringLiteral("10|Varžtai|2.00|1.000/2.00|0.500/1.00"));
}

TEST_F(StocktakingActTest, TheCollectorsCountFillsTheNewestLotsRowFirst) {
    auto a = act();
    a->ImportCollector();
    // No collector file has been written yet, so the first import only tells so. The same act then
    // imports once the file is there.
    EXPECT_EQ(script_.texts(), QStringList{"Nesuformuotas kaupiklio inventorizacijos duomenų failas!"});
    count({{10, 3.0}});
    a->ImportCollector();
    // The lot at 3.00 is the newer one and has 3 left, so it takes the whole count of 3. Nothing
    // remains for the older lot, and its row stays uncounted rather than becoming 0.
    EXPECT_EQ(actRows(*a), (QStringList{"10|Varžtai|2.00|1.000/2.00|-/-", "10|Varžtai|3.00|3.000/9.00|3.000/9.00|last"}));
    EXPECT_TRUE(a->importMessages.isEmpty());

    // The sheet: a shortage of 1 / 2.00 on the 2.00 row, whatever text rows
    // the act holds.
    auto g = act(true);
    g->ImportCollector();
    g->computeCountedTotal();
    stock::ActPrintTexts texts;
    texts.actNumber = QStringLiteral("7");
    const core::PageDescription d =
        printforms::DescribeReport(stock::BuildStocktakingReport(*g, texts, stock::StocktakingForm::Sheet));
    // The texts of all pages in printing order, so the summary is found whichever page it falls on
    // and its figures can be read by their distance from the label.
    QStringList all;
    for (int p = 0; p < d.pageCount(); ++p)
        for (const core::PageItem &i : d.page(p))
            all << i.text;
    const int summary = int(all.indexOf(QStringLiteral("IŠ  VISO:")));
    // indexOf gives -1 for a missing label, and the line below would then compare the first eight
    // texts of the printout.
    ASSERT_GE(summary, 0);
    // Pairs of quantity and amount: counted 3.000 / 9.00, book 4.000 / 11.00, then the shortage
    // between them, 1.000 / 2.00, and a last pair of zeros.
    EXPECT_EQ(all.mid(summary + 1, 8), (QStringList{"3.000", "9.00", "4.000", "11.00", "1.000", "2.00", "0.000", "0.00"}));
}

TEST_F(StocktakingActTest, ACountBeyondTheLotsStaysOnTheRowThatTookTheLastPortion) {
    // Lots A (oldest) 5 left at 1.00, B 3 left at 2.00, C used up at 4.00.
    db::Folder::emptyTable(dataFolder(), stock::LotTable());
    // The last value is the goods code; SetUp's lots leave it out and belong to goods 10. Open at
    // the act date are 5 at 1.00 and 3 at 2.00, 8 in all.
    putLot({"B11", 1, "2024.01.01", 5, 1.00, 5.00, 0, 0, 11});
    putLot({"B12", 1, "2024.01.02", 3, 2.00, 6.00, 0, 0, 11});
    putLot({"B13", 1, "2024.01.03", 1, 4.00, 4.00, 1, 4.00, 11});
    putLot({"B14", 1, "2024.04.02", 9, 4.00, 36.00, 0, 0, 11});  // after the act date: takes nothing
    stock::StocktakingHandover h;
    h.dataFolder = dataFolder();
    h.workFolder = work_.path();
    h.reportDate = QStringLiteral("2024.03.31");
    h.departmentCode = QStringLiteral("1");
    h.decimals = stock::ReportDecimals::company();
    // Rows as the report's grid gives them, all text: code, name, unit, price, quantity, amount.
    // The 4.00 row has blank book figures and the last one no code, so it is a text row.
    h.rows = {{"11", "Veržlės", "vnt", "1.00", "5", "5.00"},
              {"11", "Veržlės", "vnt", "2.00", "3", "6.00"},
              {"11", "Veržlės", "vnt", "4.00", "", ""},
              {"", "    Iš viso: 1", "", "", "8", "11.00"}};
    struct Case {
        double counted;
        QStringList counts;  // FaktKiekis of the three rows
        QStringList messages;
    };
    // The newest open lot is filled first. 7: 3 go to the 2.00 row and 4 to the 1.00 row. 10:
    // after 3 and 5 there are 2 over, which stay on the 1.00 row, the last to take a portion,
    // making it 7, and are told in a message. 2: the 2.00 row takes everything and the 1.00 row
    // stays uncounted.
    const Case cases[] = {
        {7, {"4.000", "3.000", "-"}, {}},
        {10, {"7.000", "3.000", "-"}, {"Prekė 11: 2.000 daugiau nei likučiai"}},
        {2, {"-", "2.000", "-"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counted);
        // A new act for each case, since an import leaves its counts and the row added for code 99
        // behind.
        StocktakingAct a(h);
        count({{11, c.counted}, {99, 4.0}});
        a.ImportCollector();
        QStringList counts;
        for (int i = 0; i < 3; ++i)
            counts << opt(a.rows()[size_t(i)].FaktKiekis, 3);
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(a.importMessages, c.messages);
        // A code the act does not list gets a row of its own, without book figures.
        ASSERT_EQ(a.rows().size(), 5u);
        EXPECT_EQ(a.rows().back().Kodas.value_or(-1), 99);
        EXPECT_FALSE(a.rows().back().Kiekis.has_value());
    }
}

// The import reads the department's open lots once for every code; each
// code's rows come out as the spread of that code alone (its own lots, read
// by themselves) gives them, beside other codes' and departments' lots.
TEST_F(StocktakingActTest, TheImportSpreadsEachCodeAsItsOwnLotsAlone) {
    // Removes SetUp's lots of goods 10, so the lots below are the whole table.
    db::Folder::emptyTable(dataFolder(), stock::LotTable());
    putLot({"B21", 1, "2024.01.01", 5, 1.00, 5.00, 0, 0, 11});
    putLot({"B22", 1, "2024.01.02", 3, 2.00, 6.00, 0, 0, 11});
    putLot({"B23", 2, "2024.01.03", 4, 2.00, 8.00, 0, 0, 11});  // another department
    putLot({"B24", 1, "2024.01.03", 2, 5.00, 10.00, 0, 0, 12});
    putLot({"B25", 1, "2024.01.04", 1, 3.00, 3.00, 1, 3.00, 12});  // used up
    putLot({"B26", 1, "2024.01.05", 2, 3.00, 6.00, 0, 0, 12});
    putLot({"B27", 1, "2024.01.01", 9, 3.00, 27.00, 0, 0, 10});
    stock::StocktakingHandover h;
    h.dataFolder = dataFolder();
    h.workFolder = work_.path();
    h.reportDate = QStringLiteral("2024.03.31");
    h.departmentCode = QStringLiteral("1");
    h.decimals = stock::ReportDecimals::company();
    h.rows = {{"11", "Veržlės", "vnt", "1.00", "5", "5.00"}, {"11", "Veržlės", "vnt", "2.00", "3", "6.00"},
              {"12", "Kaiščiai", "vnt", "3.00", "2", "6.00"}, {"12", "Kaiščiai", "vnt", "5.00", "2", "10.00"},
              {"13", "Poveržlės", "vnt", "7.00", "1", "7.00"}};
    StocktakingAct imported(h);
    // The codes come in another order than the act's rows, and 13 has no lot at all.
    count({{12, 5.0}, {13, 1.0}, {11, 6.0}});
    imported.ImportCollector();

    StocktakingAct alone(h);
    // The call returns what the lots could not take. Goods 12 has 2 open at 3.00 and 2 at 5.00, so
    // 1 of the 5 is left over; it stays on the 5.00 row, which ends at 3.000.
    EXPECT_NEAR(alone.SpreadCountedQuantity(1, 12, 5.0), 1.0, 1e-9);
    // Goods 13 has a single row, the fifth, and no lots to spread over, so its count is set
    // directly to match what the import gives.
    alone.setCounted(4, 1.0);
    EXPECT_NEAR(alone.SpreadCountedQuantity(1, 11, 6.0), 0.0, 1e-9);
    EXPECT_EQ(actRows(imported), actRows(alone));
    QStringList counts;
    for (const ActRow &r : imported.rows())
        counts << opt(r.FaktKiekis, 3);
    // Goods 11 splits 6 into 3 and 3. Had the newer lot of department 2 been taken in, its 4 and
    // the 2 still needed would both have landed on the 2.00 row, leaving the 1.00 row uncounted.
    EXPECT_EQ(counts, (QStringList{"3.000", "3.000", "2.000", "3.000", "1.000"}));
    EXPECT_EQ(imported.importMessages, QStringList{"Prekė 12: 1.000 daugiau nei likučiai"});
}

TEST_F(StocktakingActTest, BadCollectorFilesAndNoDepartmentChangeNothing) {
    auto several = act(false, "1-2");
    // A good collector table is in place, so the refusal can only come from the missing single
    // department.
    count({{10, 3.0}});
    several->ImportCollector();
    EXPECT_EQ(script_.texts().last(), QStringLiteral("Nenurodytas padalinys.Importas negalimas!"));
    {
        // Overwrites the good table with plain text under the same name. The block closes the
        // file, so its bytes are written out before the import reads it.
        QFile f(collector());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("10;3\r\n");
    }
    auto a = act();
    const QStringList before = actRows(*a);
    a->ImportCollector();
    EXPECT_TRUE(script_.texts().last().startsWith(QStringLiteral("Failas nėra Paradox lentelė: ")));
    EXPECT_EQ(actRows(*a), before);
}

// A count stored as no number (NaN in either of its stored forms, an
// infinity, one past the bound) refuses the collector's table by its record;
// a blank count is 0, a stored zero 0.
TEST_F(StocktakingActTest, ACollectorCountThatIsNoNumberRefusesTheTable) {
    for (const testsupport::StoredNumberCase &c : testsupport::StoredNumberCases()) {
        SCOPED_TRACE(c.label);
        // The odd value sits in the second record behind a good one. The error must therefore name
        // record 2, and the good first count must not be handed out either.
        count({{10, 3.0}, {11, c.value}});
        const stock::CollectorFile read = stock::ReadCollectorFile(dataFolder());
        EXPECT_EQ(read.ok, !c.refused);
        if (c.refused) {
            EXPECT_EQ(read.error, QStringLiteral("Eilutė 2, laukas Kiekis: „%1“ – ne skaičius").arg(QLatin1String(c.shown)));
            EXPECT_TRUE(read.counts.isEmpty());
        } else {
            ASSERT_EQ(read.counts.size(), 2);
            EXPECT_EQ(read.counts.at(1).Kodas, 11);
            EXPECT_EQ(read.counts.at(1).Kiekis, 0.0);
        }
    }
}

TEST_F(StocktakingActTest, TheWorkbookCopyReadsBack) {
    auto a = act();
    const QString path = work_.filePath(QStringLiteral("aktas.xlsx"));
    {
        excel::Workbook book;
        excel::Sheet &s = book.addSheet(QStringLiteral("Atsargu inventorizacija"));
        a->writeSheet(s, QStringLiteral("Atsargų inventorizacijos aprašas"));
        // Rows and columns count from 1: headings in row 3, the goods rows in 4 and 5, the total
        // in 6. Column 4 is the price, 5 and 6 the book quantity and amount, 7 and 8 the counted
        // ones.
        EXPECT_EQ(s.cell(3, 7).text, QStringLiteral("Fakt.kiekis"));
        EXPECT_EQ(s.cell(5, 4).number, 3.0);
        EXPECT_EQ(s.format(5, 5).numberFormat, QStringLiteral("0.000"));
        EXPECT_EQ(s.cell(6, 5).text, QStringLiteral("Iš viso:"));
        EXPECT_EQ(s.cell(6, 6).number, 11.0);
        // The counts filled in by hand; a row with a blank count is not counted.
        s.setNumber(4, 7, 0.5);
        // Deliberately not 0.5 x 2.00 = 1.00: reading back 0.99 shows that the amount comes from
        // the workbook and is not worked out from the price.
        s.setNumber(4, 8, 0.99);
        // Only the quantity is filled in here, the amount stays blank; the row reads back as
        // uncounted.
        s.setNumber(5, 7, 2);
        // Saved before the bad text goes into the same book, so the two files differ in that one
        // cell.
        book.save(path);
        // A count that is no number refuses the workbook: the act as it was.
        s.setText(5, 8, QStringLiteral("daug"));
        book.save(work_.filePath(QStringLiteral("blogas.xlsx")));
    }
    EXPECT_FALSE(a->ImportFromExcel(work_.filePath(QStringLiteral("blogas.xlsx"))));
    EXPECT_EQ(script_.texts(), QStringList{"Eilutė 5, laukas H: „daug“ – ne skaičius"});
    // Row 4 held good counts in the refused workbook too, yet none of them was taken: the import
    // is all or nothing.
    EXPECT_EQ(actRows(*a), (QStringList{"10|Varžtai|2.00|1.000/2.00|-/-", "10|Varžtai|3.00|3.000/9.00|-/-|last"}));
    // Drops the refusal's message, so the size checked at the end covers only the imports from
    // here on.
    script_.met.clear();
    ASSERT_TRUE(a->ImportFromExcel(path));
    EXPECT_EQ(actRows(*a), (QStringList{"10|Varžtai|2.00|1.000/2.00|0.500/0.99", "10|Varžtai|3.00|3.000/9.00|-/-|last"}));
    EXPECT_FALSE(a->ImportFromExcel(work_.filePath(QStringLiteral("nera.xlsx"))));
    QFile junk(work_.filePath(QStringLiteral("junk.xlsx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("ne knyga");
    junk.close();
    EXPECT_FALSE(a->ImportFromExcel(junk.fileName()));
    // The good import and the two refused ones, a missing file and a file that is no workbook,
    // leave a single message between them.
    EXPECT_EQ(script_.texts().size(), 1);
}

// Every count of the workbook copy through the file-number reader: a
// counted quantity or amount that no field keeps refuses the workbook with
// its row and column named, and the act keeps the counts it had; "-0", "1,5"
// typed as text and a negative count read, a blank one leaves its row
// uncounted.
TEST_F(StocktakingActTest, BadCountsRefuseTheWorkbookWithTheRowNamed) {
    const QStringList uncounted{"10|Varžtai|2.00|1.000/2.00|-/-", "10|Varžtai|3.00|3.000/9.00|-/-|last"};
    for (const int column : {7, 8}) {
        testsupport::ExpectBadInputs(
            {dataFolder(), {}, 4, excel::columnName(column)}, testsupport::BadNumberCases(column, {true, true, true}),
            [&](const testsupport::BadInputCase &c, int i) {
                // A fresh, uncounted act and a file of its own for each case, so nothing carries
                // over from the one before.
                auto a = act();
                const QString path = work_.filePath(QStringLiteral("aktas%1.xlsx").arg(i));
                excel::Workbook book;
                excel::Sheet &s = book.addSheet(QStringLiteral("Atsargu inventorizacija"));
                a->writeSheet(s, QStringLiteral("Atsargų inventorizacijos aprašas"));
                // Sheet row 4 as texts by column, the form the cases change. Only the last two,
                // the counted quantity and amount, are written back into the sheet.
                QStringList row{"10", "", "", "2", "", "", "0.5", "0.99"};
                c.change(row);
                s.setValue(4, 7, row.at(6));
                s.setValue(4, 8, row.at(7));
                // Row 5 has good counts in every case. A refusal is therefore due to row 4 alone,
                // and the check for an uncounted act also shows that row 5 was not taken by
                // itself.
                s.setNumber(5, 7, 3);
                s.setNumber(5, 8, 9);
                book.save(path);
                script_.met.clear();
                const bool taken = a->ImportFromExcel(path);
                EXPECT_EQ(taken, !c.refused);
                if (c.refused)
                    EXPECT_EQ(actRows(*a), uncounted);
                // The caller compares these messages with the row and column it was given, so they
                // must be this import's only; hence the clearing just before it.
                return script_.texts();
            });
    }
}

TEST_F(StocktakingActTest, TheTitlePageIsRememberedByItsOwnKeys) {
    ini::IniFile pdb(pdbPath());
    // A key in the act's own section that the act does not write. It has to survive the save,
    // which would fail if the section were replaced as a whole.
    ASSERT_TRUE(pdb.writeString(QStringLiteral("AtsarguInventAktas"), QStringLiteral("Kita"), QStringLiteral("lieka")));
    {
        auto a = act();
        a->title.Isiminti = true;
        a->title.Nr = QStringLiteral("15");
        a->title.Data = QStringLiteral("2024.04.01");
        // Differs from the 4 that the department gives, so the second act shows whether the
        // remembered value wins over the handed-over one.
        a->title.MatAts[0] = QStringLiteral("5");
        ASSERT_TRUE(a->saveRemembered());
    }
    auto b = act();
    EXPECT_EQ(b->title.Nr, QStringLiteral("15"));
    EXPECT_EQ(b->title.Data, QStringLiteral("2024.04.01"));  // replaces the report's date
    EXPECT_EQ(b->title.MatAts[0], QStringLiteral("5"));
    EXPECT_EQ(ini::IniFile(pdbPath()).readString(QStringLiteral("AtsarguInventAktas"), QStringLiteral("Kita")),
              QStringLiteral("lieka"));
    bool missing = false;
    EXPECT_EQ(b->employeeLabel(QStringLiteral("4"), &missing), QStringLiteral("sandėlininkas Jonas Jonaitis"));
    // No position, so the label is the name alone, without a leading blank.
    EXPECT_EQ(b->employeeLabel(QStringLiteral("5"), &missing), QStringLiteral("Petras Petraitis"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(b->employeeLabel(QStringLiteral("x"), &missing), QString());
    EXPECT_TRUE(missing);
}

// Another workstation writing the settings file as the act closes: the title
// page not remembered is told as every settings write is.
TEST_F(StocktakingActTest, ATitlePageNotRememberedIsTold) {
    // The settings write tells its failure through the prompter in force, not through the act's
    // answers. The prompter is declared before its scope and so outlives it.
    core::ScriptedPrompter said;
    core::ScopedPrompter scope(&said);
    auto a = act();
    // Keeps the wait for the held file short; it is expected to run out.
    a->pdbWaitMs = 50;
    a->title.Isiminti = true;
    a->title.Nr = QStringLiteral("15");
    testsupport::HeldSettingsFile elsewhere(pdbPath());
    // If the file were not really held, the save would succeed and the checks below would mean
    // nothing.
    ASSERT_TRUE(elsewhere.held());
    EXPECT_FALSE(a->saveRemembered());
    EXPECT_EQ(said.texts(), QStringList{QStringLiteral("Duomenų bazės nustatymų failą ") + pdbPath() +
                                        QStringLiteral(" šiuo metu rašo kita darbo vieta. Pakartokite vėliau.")});
    // Let go before the file is read back, to see that no Nr was written.
    elsewhere.release();
    EXPECT_FALSE(ini::IniFile(pdbPath()).valueExists(QStringLiteral("AtsarguInventAktas"), QStringLiteral("Nr")));
}

TEST_F(StocktakingActTest, TheListPrintsTitleRowsSummaryAndClosingPages) {
    auto a = act(true);
    // Counted figures equal the book ones, so the golden text shows an act without differences.
    a->Sulyginti();
    stock::ActPrintTexts t;
    t.companyHeading = QStringLiteral("UAB Bandymas - 123");
    t.actNumber = QStringLiteral("7");
    t.departmentName = QStringLiteral("Sandėlis");
    t.chairman = QStringLiteral("Jonas Jonaitis");
    t.members[0] = QStringLiteral("Petras Petraitis");
    t.responsible[0] = QStringLiteral("sandėlininkas Jonas Jonaitis");
    t.date = QStringLiteral("2024.03.31");
    const printforms::BandedReport list = stock::BuildStocktakingReport(*a, t, stock::StocktakingForm::List);
    testsupport::expectMatchesGolden(printforms::DescribeReport(list).dump(), QStringLiteral("stock/stocktaking_list.txt"));
    // No rows: no printout.
    stock::StocktakingHandover empty;
    empty.dataFolder = dataFolder();
    empty.workFolder = work_.path();
    StocktakingAct none(empty);
    // Only the folders are handed over, so the act has no rows and the printout no pages, not even
    // the title page.
    EXPECT_EQ(stock::BuildStocktakingReport(none, t, stock::StocktakingForm::Sheet).pageCount(), 0);
}

TEST_F(StocktakingActTest, ALongActMovesItsLastRowWithTheSummaryAndDropsTheFooterThere) {
    stock::StocktakingHandover h;
    h.dataFolder = dataFolder();
    h.workFolder = work_.path();
    h.decimals = stock::ReportDecimals::company();
    // Sixty rows are more than one page takes, which gives row pages both with and without the
    // summary.
    for (int i = 0; i < 60; ++i)
        h.rows << QStringList{QString::number(10), QStringLiteral("Prekė %1").arg(i), QStringLiteral("vnt"),
                              QStringLiteral("1.00"), QStringLiteral("1"), QStringLiteral("1.00")};
    StocktakingAct a(h);
    a.Sulyginti();
    const core::PageDescription d =
        printforms::DescribeReport(stock::BuildStocktakingReport(a, {}, stock::StocktakingForm::List));
    // The title page, at least one full row page, the summary's page and the closing page. With
    // only three, page 1 would be the summary's page and the footer checks would contradict each
    // other.
    ASSERT_GE(d.pageCount(), 4);
    const auto texts = [&](int page) {
        QStringList out;
        for (const core::PageItem &i : d.page(page))
            if (i.kind == core::PageItem::Kind::Text)
                out << i.text;
        return out.join(u'|');
    };
    // The title page alone; the footers on the row pages with their page sums.
    EXPECT_TRUE(texts(0).contains(QStringLiteral("Titulinis lapas")));
    // The capital letter and the trailing blank matter: "Lapas " matches a footer's page number
    // but not "Titulinis lapas" or "Baigiamasis lapas".
    EXPECT_FALSE(texts(0).contains(QStringLiteral("Lapas ")));
    EXPECT_TRUE(texts(1).contains(QStringLiteral("Lapas 2")));
    EXPECT_TRUE(texts(1).contains(QStringLiteral("Visų lape įrašytų turto objektų kiekių suma : ")));
    // The summary's page has no footer; the closing page neither header nor footer.
    const int summaryPage = d.pageCount() - 2;
    EXPECT_TRUE(texts(summaryPage).contains(QStringLiteral("IŠ  VISO:")));
    EXPECT_FALSE(texts(summaryPage).contains(QStringLiteral("Visų lape")));
    // The number of the last row stands on the summary's page, so row 60 moved there with the
    // summary instead of staying on the page before.
    EXPECT_TRUE(texts(summaryPage).contains(QStringLiteral("Paskutinis lape esančio įrašo eilės numeris: 60 (")));
    EXPECT_TRUE(texts(d.pageCount() - 1).startsWith(QStringLiteral("Baigiamasis lapas")));
    EXPECT_FALSE(texts(d.pageCount() - 1).contains(QStringLiteral("Lapas ")));
}

}  // namespace
