// The stock write-off report as a person uses it: the query window through
// the registry, typed into by Enter, its grouping chosen by keys, "Gerai" on
// the reason opening the report; the text print and the workbook; the
// documents button only in the short form.
#include "stock/reports/report_fixture.h"

#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "printforms/registry.h"
#include "printforms/ui/print_job.h"
#include "stock/stock_containers.h"
#include "support/text_form.h"
#include "stock/ui/reports/report_window_parts.h"
#include "stock/ui/reports/write_off_windows.h"
#include "stock/ui/stock_module.h"
#include "support/golden.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Takes the write-off report from the query window to its outputs over one small example company.
// SetUp fixes the company settings, registers the stock windows and spreads the example's
// write-offs over two cost accounts. One test reaches the report window through the query window,
// the other builds it from parameters, and both compare its rows, prints and printed fields with
// figures worked out from that example. A change to the example data or the settings therefore
// moves row counts, totals and golden texts together.
class WriteOffWindows : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().company.IMPAV = QStringLiteral("UAB Bandymas");
        core::companySettings().company.Imkod = QStringLiteral("123");
        // Three quantity decimals: the grid shows 2.000 and the workbook cell gets the format
        // 0.000, while prices and sums keep two. It is set before a report exists, because
        // ReportDecimals::company() is read while the parameters are made up.
        core::companySettings().company.Pr_Kiek = 3;
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
        // Cleared first, then registered: in the other order whatever registerWindows() adds there
        // would be lost.
        printforms::ClearRegistrations();
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        turnoverExample();
        // The account is set by document number, so all lines of write-off 1 go to 6209 and those
        // of write-off 2 to 6210. Grouping by account then gives two groups, which the row counts
        // and the account filter below count on.
        for (const auto &[nr, account] : {std::pair{1, "6209"}, std::pair{2, "6210"}})
            db::Query(dataFolder()).exec(
                QStringLiteral("UPDATE %1 SET Bsask = '%2' WHERE Nr = %3")
                    .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::atsnur2::table_)),
                         QLatin1String(account))
                    .arg(nr));
    }
    // The windows left on the heap go before the base class tears down, so none of them is alive
    // during that step. Windows built on a test's stack are already gone here.
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        ReportCompany::TearDown();
    }
};

TEST_F(WriteOffWindows, TheReportByKeysGroupedByAccount) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfAtsargNurasymUzkl"), &area);
    auto *q = qobject_cast<stock::TfAtsargNurasymUzkl *>(opened.data());
    ASSERT_NE(q, nullptr);
    QWidget *report = nullptr;
    // The test learns of the report window only through this call. The second report overwrites
    // the pointer, so the first one is kept in w before another is asked for.
    q->reportShown = [&report](QWidget *w) { report = w; };
    // The grouping by keys first: the combo box takes the arrows.
    q->ComboBoxGrupavimas->setFocus();
    // A letter typed on a closed combo box picks an item beginning with it; the assertion after it
    // stops the test if another grouping under S comes first.
    QTest::keyClick(q->ComboBoxGrupavimas, Qt::Key_S);  // "Sąnaudų sąskaita"
    ASSERT_EQ(q->ComboBoxGrupavimas->currentText(), QStringLiteral("Sąnaudų sąskaita"));
    q->Edit1->setFocus();
    q->Edit1->selectAll();  // leaving it blank wrote today's period
    QTest::keyClicks(q->Edit1, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(q->Edit1, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->Edit2);
    QTest::keyClick(q->Edit2, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->Edit3);
    QTest::keyClicks(q->Edit3, QStringLiteral("6209,6210"));
    for (QLineEdit *e : {q->Edit3, q->Edit4, q->Edit5, q->Edit6, q->Edit7})
        QTest::keyClick(e, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->Edit8);
    QTest::keyClick(q->Edit8, Qt::Key_Return);  // "Gerai"
    auto *w = qobject_cast<stock::TfAtsargNurasymAtask *>(report);
    ASSERT_NE(w, nullptr);
    QAbstractItemModelTester tester(w->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atsargų nurašymai"));
    EXPECT_EQ(w->LabelSaskaita->text(), QStringLiteral("Sąnaudų sąskaita:6209,6210"));
    EXPECT_EQ(w->LabelLaikotarpis->text(), QStringLiteral("Ataskaitinis laikotarpis: 2024.03.01-2024.03.31"));
    // Group 6209 takes rows 0 to 2 (heading, one goods row, subtotal), group 6210 rows 3 to 6, and
    // row 7 is the grand total: 6.00 + 6.00 = 12.00.
    ASSERT_EQ(w->model()->rowCount(), 8);
    EXPECT_EQ(w->model()->index(0, 0).data().toString(), QStringLiteral("6209"));
    EXPECT_EQ(w->model()->index(1, 4).data().toString(), QStringLiteral("2.000"));
    EXPECT_EQ(w->model()->index(7, 1).data().toString(), QStringLiteral("Iš viso:"));
    EXPECT_EQ(w->model()->index(7, 5).data().toString(), QStringLiteral("12.00"));
    EXPECT_TRUE(w->SpeedButton1->isVisibleTo(w));
    testsupport::expectMatchesGolden(w->PrintReport(work_.filePath(QStringLiteral("n.pdf"))).dump(),
                                     QStringLiteral("stock/write_off_report_print.txt"));
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Atsargu nurasymai"));
    stock::writeWriteOffSheet(s, w->report());
    EXPECT_EQ(s.cell(2, 2).text, QStringLiteral("Atsargų nurašymai"));
    EXPECT_EQ(s.cell(4, 2).text, QStringLiteral("Pavadinimas"));
    // The report's rows start at sheet row 5 and columns count from 1, so model row 1 is sheet row
    // 6, model row 7 is sheet row 12, and quantity column 4 is sheet column 5. Prices and
    // quantities go in as numbers with a format, not as text: 3.00 x 2.000 is the group's 6.00.
    EXPECT_EQ(s.cell(6, 1).text, QStringLiteral("10"));
    EXPECT_EQ(s.cell(6, 4).number, 3.0);
    EXPECT_EQ(s.format(6, 4).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(s.cell(6, 5).number, 2.0);
    EXPECT_EQ(s.format(6, 5).numberFormat, QStringLiteral("0.000"));
    EXPECT_EQ(s.cell(12, 6).number, 12.0);

    // The detailed form: no documents button; every press a new query window.
    QPointer<QWidget> second = core::FormRegistry::instance().open(QStringLiteral("TfAtsargNurasymUzkl"), &area);
    EXPECT_NE(second.data(), opened.data());
    q->RadioGroupForma->setIndex(1);
    q->recordOk();
    auto *detailed = qobject_cast<stock::TfAtsargNurasymAtask *>(report);
    ASSERT_NE(detailed, nullptr);
    // The first report must survive the second with its own rows: w still has 8 while the detailed
    // one has 8 + 2 = 10.
    ASSERT_NE(detailed, w);
    EXPECT_FALSE(detailed->SpeedButton1->isVisibleTo(detailed));
    EXPECT_EQ(detailed->model()->rowCount(), 10);  // two documents more
    EXPECT_EQ(w->model()->rowCount(), 8);
}

// Type 14 printed from the short form grouped by account: the report's
// filters and totals, goods rows with their goods and sale-price values,
// headings and subtotals with their texts and figures only.
TEST_F(WriteOffWindows, TypeFourteenFromTheReport) {
    using namespace printforms;
    // Goods 10 sells at 5 and all other goods at 2, so sale values can be told from cost: the 2 of
    // goods 10 give 10.00, the other 4 give 8.00, together 18.00.
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET RKaina = CASE PrKodas WHEN 10 THEN 5 ELSE 2 END")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("prekes.db"))));
    put(ddf::projekt::table_, {{"Kodas", 7}, {"Pavadinimas", "Statyba"}});
    stock::WriteOffReportParams p;
    p.dataFolder = dataFolder();
    p.heading = QStringLiteral("UAB Bandymas - 123");
    p.periodText = QStringLiteral("2024.03.01-2024.03.31");
    p.periodStart = QStringLiteral("2024.03.01");
    p.periodEnd = QStringLiteral("2024.03.31");
    p.grouping = QStringLiteral("Sąnaudų sąskaita");
    p.decimals = stock::ReportDecimals::company();
    stock::TfAtsargNurasymAtask w(p);
    testsupport::storeTextForm(dataFolder(), stock::kWriteOffDocumentType, 1, QStringLiteral("Aktas"),
                               {{BandDocumentHeader,
                                 40,
                                 {{130, "Nuo", 0, 0, 100}, {1, "Iki", 110, 0, 100}, {162, "Sąskaita", 220, 0, 200},
                                  {22, "Kiekis", 430, 0, 80, 2}, {24, "Suma", 520, 0, 80, 2}}},
                                {BandRows,
                                 20,
                                 {{40, "Kodas", 0, 0, 60},
                                  {41, "Pavadinimas", 70, 0, 160},
                                  {100, "Kaina", 240, 0, 60, 2},
                                  {101, "Kiekis", 310, 0, 60, 2},
                                  {103, "Suma", 380, 0, 60, 2},
                                  {115, "Pard. suma", 450, 0, 60, 2}}}});
    auto c = CreateContainer(stock::kWriteOffDocumentType);
    ASSERT_TRUE(c->Create(dataFolder(), stock::kWriteOffDocumentType, 1, 1, &w.report()));
    EXPECT_EQ(c->slot(22), QStringLiteral("6.000"));
    EXPECT_EQ(c->slot(24), QStringLiteral("12.00"));
    EXPECT_EQ(c->slot(1), QStringLiteral("2024.03.31"));
    EXPECT_EQ(c->slot(130), QStringLiteral("2024.03.01"));
    EXPECT_EQ(c->slot(162), QStringLiteral("Sąnaudų sąskaita:Visos;"));
    EXPECT_EQ(c->slot(113), QStringLiteral("18.00"));  // the goods rows once
    EXPECT_EQ(c->slot(183), QString());
    ASSERT_EQ(c->rows().count(), 7);  // all but the totals row
    const TEilute &heading = c->rows().at(0);
    EXPECT_EQ(heading.GetValue(40), QStringLiteral("6209"));
    EXPECT_EQ(heading.GetValue(112), QString());
    const TEilute &goods = c->rows().at(1);
    EXPECT_EQ(goods.GetValue(41), QStringLiteral("Varžtai"));
    EXPECT_EQ(goods.GetValue(101), QStringLiteral("2.000"));
    EXPECT_EQ(goods.GetValue(115), QStringLiteral("10.00"));
    const TEilute &subtotal = c->rows().at(2);
    EXPECT_EQ(subtotal.GetValue(103), QStringLiteral("6.00"));
    EXPECT_EQ(subtotal.GetValue(115), QString());
    // Date and time of printing are fixed after Create() and before the pages are recorded;
    // otherwise the golden text would differ from run to run.
    c->setSlot(kPrintDateSlot, QStringLiteral("2024.03.20"));
    c->setSlot(kPrintTimeSlot, QStringLiteral("09:00"));
    core::PageDescription pages;
    RecordPrinterPages(*c, pages);
    testsupport::expectMatchesGolden(pages.dump(), QStringLiteral("stock/write_off_report_14.txt"));
    // A project code found: its code and name.
    p.projects = QStringLiteral("7");
    // p is used again with only the project added, so the filled slot 183 comes from that filter;
    // the first container left it empty although project 7 was already stored.
    stock::TfAtsargNurasymAtask project(p);
    auto withProject = CreateContainer(stock::kWriteOffDocumentType);
    ASSERT_TRUE(withProject->Create(dataFolder(), stock::kWriteOffDocumentType, 1, 1, &project.report()));
    EXPECT_EQ(withProject->slot(183), QStringLiteral("7  Statyba"));
}

}  // namespace
