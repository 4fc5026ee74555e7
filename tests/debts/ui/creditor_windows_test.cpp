// The creditor debt by expense items as a person asks for it: the period
// typed, Enter through the edits, the detailed form chosen, "Gerai" opening
// the report with its grid, printout and workbook.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "debts/ui/creditor_windows.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Needs no main window or toolbar, since the test calls the query's recordOk() directly; the MDI
// area is itself the top-level window. One purchase and its part payment are enough to follow a
// single amount through the grid, the printout and the workbook.
class CreditorWindowsTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerCreditorWindows(core::FormRegistry::instance());
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 760);
        area->show();
        area->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        add("SASK.DB", {{"BSASK", "6110"}, {"SAPAV", "Nuomos sąnaudos"}});
        // The purchase is 121.00: its line of 100.00 plus PVMSu 21.00. It dates from before the
        // period asked for, and the 50.00 paid on 2024.03.10 falls inside it, leaving 71.00.
        purchase(1, "2024.02.20", 121.00, "4430", 101, {{"PVMSu", 21.00}});
        add("pirknyg2.db", {{"Faktnr", 1}, {"Bsask", "6110"}, {"Istraipsnis", "6110"}, {"Suma", 100.00}, {"Pkodas", 0}});
        settling("mok1.db", "mok2.db", 1, "2024.03.10", 101, {{"Suma", 50.0}},
                 {{"FaktNr", 1}, {"Faktd", "2024.02.20"}, {"Suma", 50.0}, {"Istraipsnis", "6110"}, {"Pkodas", 0}});
    }
    // The area and its windows go while the prompter and the fixture's data are still there.
    void TearDown() override {
        area.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // Collects a whole row as shown text, so one comparison covers all columns, the empty ones
    // included.
    static QStringList row(QTableView *grid, int r) {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c) out << grid->model()->index(r, c).data().toString();
        return out;
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMdiArea> area;
    std::vector<std::unique_ptr<QWidget>> reports;
};

TEST_F(CreditorWindowsTest, TypedByKeysTheDetailedReportPrintsAndGoesToTheWorkbook) {
    auto *w = dynamic_cast<debts::TfSkolosPagalStrUzkl *>(core::FormRegistry::instance().open(
        core::OpenRequest(QString::fromLatin1(debts::kCreditorQueryClass)), area.get()));
    ASSERT_NE(w, nullptr);
    // The report comes as a bare pointer and the vector becomes its owner.
    w->reportShown = [this](QWidget *report) { reports.emplace_back(report); };
    EXPECT_TRUE(w->Trumpa->isChecked());
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    EXPECT_TRUE(w->EditPadalinys->hasFocus());
    QTest::keyClick(w->EditPadalinys, Qt::Key_Down);
    EXPECT_TRUE(w->EditProjektas->hasFocus());
    // The short form is the default, as checked above; the detailed one gives the client's row
    // beneath the expense item.
    w->Detali->setChecked(true);
    w->recordOk();
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<debts::TfSkolosPagalStr *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Kreditorinis įsiskolinimas pagal išlaidų straipsnius");
    EXPECT_EQ(report->Label2->text(), "Ataskaitinis laikotarpis :  2024.03.01-2024.03.31");
    QTableView *grid = report->grid();
    // One item, its one client and the total; the count is asserted first because the rows are
    // read by position.
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // The debt of 121.00 falls to 121.00 - 50.00 = 71.00. The item's name comes from the SASK.DB
    // row with the same code, 6110.
    EXPECT_EQ(row(grid, 0), QStringList({"6110", "Nuomos sąnaudos", "121.00", "71.00", "71.00", ""}));
    EXPECT_EQ(row(grid, 1), QStringList({"6110", "       101   UAB Pirkėjas", "121.00", "71.00", "71.00", ""}));
    // The total repeats the first two amounts, as there is one item, and leaves the last two
    // columns empty.
    EXPECT_EQ(row(grid, 2), QStringList({"Iš viso:", "", "121.00", "71.00", "", ""}));
    EXPECT_EQ(grid->model()->headerData(5, Qt::Horizontal).toString(), "45 dienos");

    // The checks read the returned page description as text, so the PDF itself need not be opened.
    const core::PageDescription printed = report->Print(workFolder() + QStringLiteral("/kreditorinis.pdf"));
    const QString dump = printed.dump();
    // The quotes belong to the text searched for, so the heading must stand as a complete item and
    // not as part of a longer one.
    EXPECT_TRUE(dump.contains("\"Įsiskolinimo pavadinimas\"")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("      71.00")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("\"Lapas 1\""));
    const QString book = report->sbXLSClick();
    // An empty path is ruled out before the file is looked for.
    EXPECT_FALSE(book.isEmpty());
    EXPECT_TRUE(QFile::exists(book)) << book.toStdString();
}

}  // namespace
