// The invoice payments by expense items as a person asks for them: typed
// with real keys, Enter in the client edit opening the report, its grid,
// totals and workbook.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "debts/ui/invoice_payments_windows.h"
#include "platform/excel/workbook_reader.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using debts::TfFakturosMok;
using debts::TfFakturosMokUzkl;

// Drives the query from edit to edit with the keyboard and keeps the report that the last Enter
// produces. The vector owns that report, and it outlives the area and the query window.
class InvoicePaymentsWindowsTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerInvoicePaymentsWindows(core::FormRegistry::instance());
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 760);
        area->show();
        client(7, QStringLiteral("UAB Tiekėjas"), 2);
        // The item 6110 stands on the invoice's line and on the payment's line, which lets a query
        // by that item find both sides.
        add("pirknyg2.db", {{"Faktnr", 12}, {"Bsask", "6110"}, {"Istraipsnis", "6110"}, {"Suma", 100}});
        purchase(12, "2024.03.10", 100, "4430", 7, {{"TPav", "UAB Tiekėjas"}});
        // Pays 80 of invoice 12's 100 inside the asked period, so 20 stays open.
        settling("mok1.db", "mok2.db", 40, "2024.03.15", 7, {{"Suma", 80}},
                 {{"FaktNr", 12}, {"Istraipsnis", "6110"}, {"Suma", 80}});
    }
    void TearDown() override {
        area.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // Selects what the edit already holds, so the typed text replaces it. The closing key is Tab
    // unless a test needs Enter itself, and the queued events are run before the caller looks at
    // the focus.
    static void typeInto(QLineEdit *edit, const QString &text, Qt::Key end = Qt::Key_Tab) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, end);
        QCoreApplication::processEvents();
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMdiArea> area;
    std::vector<std::unique_ptr<QWidget>> reports;
};

TEST_F(InvoicePaymentsWindowsTest, EnterInTheClientEditOpensTheReport) {
    core::OpenRequest request(QString::fromLatin1(debts::kInvoicePaymentsQueryClass));
    auto *w = dynamic_cast<TfFakturosMokUzkl *>(core::FormRegistry::instance().open(request, area.get()));
    ASSERT_NE(w, nullptr);
    // Must be in place before the Enter in the client edit, which delivers the report.
    w->reportShown = [this](QWidget *report) { reports.emplace_back(report); };
    EXPECT_EQ(w->windowTitle(), "Faktūrų apmokėjimai pagal išlaidų straipsnius");
    typeInto(w->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"), Qt::Key_Return);
    EXPECT_TRUE(w->EditIstraipsnis->hasFocus());
    typeInto(w->EditIstraipsnis, QStringLiteral("6110"), Qt::Key_Return);
    EXPECT_TRUE(w->EditKlientas->hasFocus());
    // Enter in this last edit does not move on but opens the report.
    typeInto(w->EditKlientas, QStringLiteral("7"), Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfFakturosMok *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Label6->text(), "2024.03.01-2024.03.31");
    EXPECT_EQ(report->Label3->text(), "6110");
    EXPECT_EQ(report->Label5->text(), "7");
    QTableView *grid = report->grid();
    ASSERT_EQ(grid->model()->rowCount(), 5);
    // The number carries the letter of its type before it: invoice 12 is shown as "T12".
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), "T12");
    EXPECT_EQ(grid->model()->index(1, 6).data().toString(), "100.00");
    EXPECT_EQ(grid->model()->index(2, 7).data().toString(), "80.00");
    // What is left after the payment stands in the payment's own row: 100.00 - 80.00 = 20.00.
    EXPECT_EQ(grid->model()->index(2, 8).data().toString(), "20.00");
    // The three totals share one edit and are spaced out to line up, so the spaces are squeezed
    // before comparing.
    EXPECT_EQ(report->Edit1->text().simplified(), "100.00 80.00 20.00");
    const QString book = report->sbXLSClick();
    ASSERT_TRUE(QFile::exists(book)) << book.toStdString();
    // Data rows start at sheet row 6 and columns at 1: grid cell (1, 6) is sheet cell (7, 7), and
    // (2, 8) is (8, 9).
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(1, 1), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(cells.text(4, 7), "Suma");
    EXPECT_EQ(cells.text(7, 7), "100");
    EXPECT_EQ(cells.text(8, 9), "20");
    report->grab().save(workFolder() + QStringLiteral("/payments_by_items.png"));
    if (qEnvironmentVariableIsSet("TARVEL_KEEP_GRABS"))
        report->grab().save(qEnvironmentVariable("TARVEL_KEEP_GRABS") + QStringLiteral("/payments_by_items.png"));
}

}  // namespace
