// Sales at realisation prices as a person uses them: the query window
// through the registry, the period typed, Enter through the edits, the
// grouping chosen by a key and Enter on it running "Gerai"; the report
// window's labels and grid; a second report in a window of its own.
#include "stock/reports/report_fixture.h"

#include "core/ui/form_registry.h"
#include "stock/ui/reports/realisation_price_windows.h"
#include "stock/ui/reports/report_window_parts.h"
#include "stock/ui/stock_module.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Checks the sales report against three small invoices whose sums can be followed by hand: a sale
// with VAT on top, one with VAT inside the price, and a return. sell() writes each invoice as a
// head and a single line. The test fills in the query form by keys, takes each report window from
// the reportShown hook, and compares the grouped grid with those sums. A second, detailed run then
// has to leave the first window's rows alone.
class RealisationPriceWindow : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        // Both codes carry 21 percent but in different fields: code 1 in PVMPr1 adds VAT to the
        // amount, code 2 in PVMPr2 has it inside.
        put(ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21}});
        put(ddf::pvm::table_, {{"PVMKod", 2}, {"PVMPr2", 21}});
        put(ddf::Pirktiek::table_, {{"TpKodas", 601}, {"TPav", "UAB Pirkėjas"}, {"PtKat", 3}});
        // 6 at 5.00 is 30.00, and 21 percent on top is 6.30.
        sell(1, "2024.02.10", 6, 5.00, 30.00, 6.30, 1, "30");
        // 2 at 6.05 is 12.10 with VAT inside: 10.00 net and 2.10 VAT.
        sell(2, "2024.02.12", 2, 6.05, 12.10, 2.10, 2, "30");
        // The term "GR" makes this a return: its quantity and sums are stored positive, and the
        // report takes them off.
        sell(3, "2024.02.25", 1, 5.00, 5.00, 1.05, 1, "GR");
    }
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        ReportCompany::TearDown();
    }
    // The head and the line share number and date, so a call needs a number not used before. Goods
    // 10, department 1 and customer 601 are fixed; what varies is what the report groups or adds.
    void sell(int number, const char *date, double quantity, double price, double amount, double vat, int code,
              const char *term) {
        put(ddf::pard1::table_, {{"FaktNr", number}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", term},
                                 {"TpKodas", 601}, {"TPav", "UAB Pirkėjas"}});
        put(ddf::pard2::table_, {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", 10}, {"FaktD", date},
                                 {"PrKiekis", quantity}, {"Kaina", price}, {"PrSuma", amount}, {"PVMsuma", vat},
                                 {"PVM", code}, {"TPoz", "T"}});
    }
};

TEST_F(RealisationPriceWindow, TheReportByKeysGroupedByGoodsGroup) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfPardRkainaUzkl"), &area);
    auto *q = qobject_cast<stock::TfPardRkainaUzkl *>(opened.data());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Pardavimai realizacinėmis kainomis"));
    EXPECT_EQ(q->property("helpContext").toInt(), 33073);
    // Every press opens a dialog of its own.
    QWidget *second = core::FormRegistry::instance().open(QStringLiteral("TfPardRkainaUzkl"), &area);
    EXPECT_NE(second, opened.data());
    // The extra dialog must go before the keys start, and the first one is activated again below,
    // since focus only takes hold in the active window.
    delete second;
    QWidget *report = nullptr;
    q->reportShown = [&report](QWidget *w) { report = w; };
    q->activateWindow();
    q->EditLaikotarpis->setFocus();
    q->EditLaikotarpis->selectAll();
    QTest::keyClicks(q->EditLaikotarpis, QStringLiteral("2024.02.01-2024.02.29"));
    QTest::keyClick(q->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->EditPreke);
    QTest::keyClicks(q->EditPreke, QStringLiteral("10"));
    // Each press is sent to the named edit whether or not it has the focus, so the check that
    // follows proves the step out of EditKategor.
    for (QLineEdit *e : {q->EditPreke, q->EditGrupe, q->EditPadalinys, q->EditKlientas, q->EditKategor})
        QTest::keyClick(e, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->EditAgentas);
    // The down arrow moves on just as Enter does.
    QTest::keyClick(q->EditAgentas, Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), q->ComboBoxGrupavimas);
    QTest::keyClick(q->ComboBoxGrupavimas, Qt::Key_G);  // "Grupė"
    ASSERT_EQ(q->ComboBoxGrupavimas->currentText(), QStringLiteral("Grupė"));
    QTest::keyClick(q->ComboBoxGrupavimas, Qt::Key_Return);  // "Gerai"
    auto *w = qobject_cast<stock::TfPardRkaina *>(report);
    ASSERT_NE(w, nullptr);
    QAbstractItemModelTester tester(w->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pardavimai realizacinėmis kainomis"));
    EXPECT_EQ(w->LabelLaikotarpis->text(), QStringLiteral("Laikotarpis:2024.02.01-2024.02.29"));
    EXPECT_EQ(w->LabelPreke->text(), QStringLiteral("Prekė:10"));
    EXPECT_EQ(w->LabelKlientas->text(), QStringLiteral("Klientas:  Visi"));
    // Grouping by goods group doesn't bring up this label; no group was typed as a filter, and
    // unlike the customer it isn't shown as "Visi".
    EXPECT_FALSE(w->LabelGrupe->isVisibleTo(w));
    const QStringList titles{"Kodas",  "Pavadinimas", "Mvnt",     "Kaina",
                             "Kiekis", "Suma be PVM", "PVM suma", "Bendra suma"};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(w->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    // Group 5, the runs at 5.00 and 6.05, the subtotal, an empty row, the totals.
    const auto cell = [&](int r, int c) { return w->model()->index(r, c).data().toString(); };
    ASSERT_EQ(w->model()->rowCount(), 6);
    EXPECT_EQ(cell(0, 1), QStringLiteral("Prekės"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("5.00"));
    // Invoices 1 and 3 share the price 5.00 and fall into one run: 6 sold less 1 returned.
    EXPECT_EQ(cell(1, 4), QStringLiteral("5.00"));
    // 30.00 - 5.00 = 25.00 net and 6.30 - 1.05 = 5.25 VAT, together 30.25.
    EXPECT_EQ(cell(1, 7), QStringLiteral("30.25"));
    // The net amount, 12.10 less the 2.10 of VAT inside it, though the price column keeps 6.05.
    EXPECT_EQ(cell(2, 5), QStringLiteral("10.00"));
    // 30.25 + 12.10 for the whole group.
    EXPECT_EQ(cell(3, 7), QStringLiteral("42.35"));
    EXPECT_EQ(cell(5, 1), QStringLiteral("Iš viso:"));
    // VAT of both runs: 5.25 + 2.10.
    EXPECT_EQ(cell(5, 6), QStringLiteral("7.35"));
    // Saves a picture of the window into the folder named by the variable; when it is unset or
    // empty nothing is written, and the checks are the same either way.
    if (!qEnvironmentVariableIsEmpty("TARVEL_GRAB"))
        w->grab().save(qEnvironmentVariable("TARVEL_GRAB") + QStringLiteral("/realisation.png"));

    // The dialog stays; the detailed form in a window of its own.
    ASSERT_TRUE(opened);
    if (!qEnvironmentVariableIsEmpty("TARVEL_GRAB"))
        q->grab().save(qEnvironmentVariable("TARVEL_GRAB") + QStringLiteral("/realisation_query.png"));
    q->RadioGroupForma->button(1)->setFocus();
    QTest::keyClick(q->RadioGroupForma->button(1), Qt::Key_Space);  // "Detali"
    ASSERT_EQ(q->RadioGroupForma->index(), 1);
    // Returns the grouping to the first entry, since the dialog still holds the choice from the
    // first run.
    q->ComboBoxGrupavimas->setCurrentIndex(0);
    q->recordOk();
    auto *detailed = qobject_cast<stock::TfPardRkaina *>(report);
    ASSERT_NE(detailed, nullptr);
    ASSERT_NE(detailed, w);
    EXPECT_EQ(detailed->model()->rowCount(), 11);
    EXPECT_EQ(w->model()->rowCount(), 6);
    // Each report has a table of its own, so the second run can't overwrite the rows the first
    // window shows.
    EXPECT_NE(detailed->report().tableName(), w->report().tableName());
}

}  // namespace
