// The debt analysis windows as a person uses them: the definitions list and
// card typed by keys (columns added, a wrong type refused, "Ne" dropping the
// changes), the query window's keys and picks, Enter in the definitions grid
// opening the report with its grid and workbook.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"
#include "debts/analysis/analysis_definitions.h"
#include "debts/ui/analysis_windows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Works the definition and query windows through the toolbar, keys and mouse, and reads the
// results back from the data folder or from the report. The amounts are set around 2024.07.01: a
// purchase of 300.00 and a payment of 100.00 before it, a purchase of 80.00 after it. A balance at
// that date is thus 200.00, while one that ignored the date would be 280.00.
class AnalysisWindowsTest : public debtstest::DebtsFixture {
protected:
    // The client and documents follow the wait for activation, so a window that stays inactive
    // ends SetUp before they are added. No definitions are made here, as the query test begins by
    // checking what happens without them.
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerAnalysisWindows(core::FormRegistry::instance());
        host = std::make_unique<QMainWindow>();
        area = new QMdiArea(host.get());
        host->setCentralWidget(area);
        toolbar = new core::RecordToolbar(host.get(), area);
        host->resize(1100, 800);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        client(5, QStringLiteral("UAB Penki"));
        purchase(1, "2024.06.10", 300.00, "4430", 5);
        // The payment's line names purchase 1 by FaktNr, which ties the 100.00 to that purchase
        // and leaves 200.00 of it open.
        settling("mok1.db", "mok2.db", 1, "2024.06.20", 5, {{"Suma", 100.00}}, {{"FaktNr", 1}, {"Suma", 100.00}});
        purchase(2, "2024.07.05", 80.00, "4430", 5);
    }
    // The reports go before the host. Should a report have a parent inside the host, deleting the
    // host first would delete it too, and the owning pointer would then delete it again.
    void TearDown() override {
        reports.clear();
        host.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // Saves straight to the data folder, past any open window, so a query window already open has
    // to be refreshed afterwards. The columns are taken by value because they are numbered 1, 2, 3
    // here in the order given. A failed save ends this helper but not the calling test.
    void define(int code, const char *name, QList<debts::AnalysisColumn> columns) {
        debts::AnalysisDefinition d;
        d.Kodas = code;
        d.Pavadinimas = QString::fromUtf8(name);
        for (debts::AnalysisColumn &c : columns) c.EilNr = int(d.columns.size()) + 1, d.columns << c;
        ASSERT_TRUE(debts::SaveAnalysisDefinition(dataFolder(), d).saved);
    }
    // A text that does not fit yyyy.MM.dd gives an invalid QDate without an error. The column's
    // type is left at its default.
    static debts::AnalysisColumn balanceAt(const char *date) {
        debts::AnalysisColumn c;
        c.Pavadinimas = QStringLiteral("Likutis");
        c.LikucioData = QDate::fromString(QString::fromLatin1(date), QStringLiteral("yyyy.MM.dd"));
        return c;
    }
    // Gives null both when no subwindow is active and when the active one holds another kind of
    // widget, so callers assert on the result before using it.
    template <class W>
    W *active() {
        QMdiSubWindow *s = area->activeSubWindow();
        return s ? qobject_cast<W *>(s->widget()) : nullptr;
    }
    // Goes through the toolbar's action as a click would. Triggering a disabled action does
    // nothing, so a wrong state shows up only in the checks that follow.
    void press(core::RecordAction a) { toolbar->action(a)->trigger(); }
    // The first key opens the cell's editor, the rest go to it, Enter takes it.
    static void typeCell(QTableWidget *grid, int row, int column, const QString &text) {
        // The text must not be empty, since its first character is sent alone. For "Likutis" the
        // grid gets "L" and the editor "ikutis"; for "4" the rest is empty and the first key is
        // the whole entry.
        grid->setCurrentCell(row, column);
        grid->setFocus();
        QTest::keyClick(grid, text.at(0).toLatin1());
        // The editor must have the focus before the rest is typed, because the next keys go to
        // whatever widget has it.
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMainWindow> host;
    QMdiArea *area = nullptr;
    core::RecordToolbar *toolbar = nullptr;
    // Owns the reports handed over through reportShown, keeping them alive for the checks until
    // TearDown.
    std::vector<std::unique_ptr<QWidget>> reports;
};

TEST_F(AnalysisWindowsTest, ADefinitionTypedByKeysSavedAndChangesDroppedWithNe) {
    auto *list = dynamic_cast<core::DocumentListWindow *>(core::FormRegistry::instance().open(
        core::OpenRequest(QString::fromLatin1(debts::kAnalysisListClass)), area));
    ASSERT_NE(list, nullptr);
    // Takes code 3, so that the new card has a highest code to count from: 3 + 1 = 4.
    define(3, "Senas", {balanceAt("2024.07.01")});
    list->activateList();
    press(core::ActionNaujas);
    QApplication::processEvents();
    auto *card = active<debts::TPoFSkolAnalizApibr2>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->DBEditKodas->text(), "4");  // the highest code + 1
    card->DBEditKodas->setFocus();
    QTest::keyClick(card->DBEditKodas, Qt::Key_Return);
    EXPECT_TRUE(card->DBEditPavadinimas->hasFocus());
    QTest::keyClicks(card->DBEditPavadinimas, QStringLiteral("Liepa"));
    QTest::mouseClick(card->sbPrideti, Qt::LeftButton);
    QTest::mouseClick(card->sbPrideti, Qt::LeftButton);
    ASSERT_EQ(card->Grid->rowCount(), 2);
    EXPECT_EQ(card->Grid->item(1, 0)->text(), "B");
    // Grid column 1 is the name, 2 the type and 3 the balance date, as the saved definition shows
    // further down.
    typeCell(card->Grid, 0, 1, QStringLiteral("Likutis"));
    typeCell(card->Grid, 0, 3, QStringLiteral("2024.07.01"));
    typeCell(card->Grid, 1, 1, QStringLiteral("Mokejimai"));
    // The type by the radio group; a wrong type typed is refused at the save.
    card->Grid->setCurrentCell(1, 1);
    // The radio button acts on the grid's current row, here the second, and writes its type into
    // column 2.
    QTest::mouseClick(card->Tipas2, Qt::LeftButton);
    EXPECT_EQ(card->Grid->item(1, 2)->text(), "2");
    // The cell itself accepts the 4; the check comes with "Gerai".
    typeCell(card->Grid, 1, 2, QStringLiteral("4"));
    press(core::ActionGerai);
    EXPECT_EQ(prompter.texts().value(0), "\"Tipas\" gali įgyti reikšmes: 1,2,3.");
    // A refused save must leave nothing behind, not even the first column, which was valid.
    EXPECT_FALSE(debts::LoadAnalysisDefinition(dataFolder(), 4));
    // The card stays open with its contents after the refusal, so correcting the one cell is
    // enough.
    typeCell(card->Grid, 1, 2, QStringLiteral("2"));
    press(core::ActionGerai);
    std::optional<debts::AnalysisDefinition> saved = debts::LoadAnalysisDefinition(dataFolder(), 4);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Pavadinimas, "Liepa");
    ASSERT_EQ(saved->columns.size(), 2);
    EXPECT_EQ(saved->columns[0].LikucioData, QDate(2024, 7, 1));
    EXPECT_EQ(saved->columns[1].Pavadinimas, "Mokejimai");
    EXPECT_EQ(saved->columns[1].Tipas, debts::AnalysisPayments);
    // A successful save clears the modified state; the question answered "Ne" below therefore
    // concerns the deletion alone.
    EXPECT_FALSE(card->isModified());
    // A column deleted, then the window closed with "Ne": nothing changes.
    card->Grid->setCurrentCell(0, 1);
    QTest::mouseClick(card->sbPasalinti, Qt::LeftButton);
    EXPECT_EQ(card->Grid->rowCount(), 1);
    EXPECT_EQ(card->Grid->item(0, 1)->text(), "Mokejimai");
    // The answer has to be in place before the close, which asks its question while it runs.
    prompter.answers = {core::Answer::No};
    // The card's parent is its MDI subwindow, and closing that is what a user does with the
    // frame's close button.
    card->parentWidget()->close();
    QApplication::processEvents();
    EXPECT_EQ(debts::LoadAnalysisDefinition(dataFolder(), 4)->columns.size(), 2);
    // The list shows both; Enter on the second opens its card.
    list->activateList();
    ASSERT_EQ(list->model()->rowCount(), 2);
    list->grid()->setFocus();
    // The start row is set explicitly, so Down lands on row 1 wherever the list stood before: code
    // 4 after code 3.
    list->grid()->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list->grid(), Qt::Key_Down);
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QApplication::processEvents();
    // The earlier card was closed, so the pointer is fetched anew and the old one not used again.
    card = active<debts::TPoFSkolAnalizApibr2>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->DBEditPavadinimas->text(), "Liepa");
    EXPECT_EQ(card->Grid->rowCount(), 2);
}

TEST_F(AnalysisWindowsTest, QueryKeysPicksAndReports) {
    auto *w = dynamic_cast<debts::TPoFSkolAnalizUzkl *>(core::FormRegistry::instance().open(
        core::OpenRequest(QString::fromLatin1(debts::kAnalysisQueryClass)), area));
    ASSERT_NE(w, nullptr);
    // The test takes over each report as its owner and can look at several side by side.
    w->reportShown = [this](QWidget *report) { reports.emplace_back(report); };
    // No definition: the message, no report.
    w->recordOk();
    EXPECT_EQ(prompter.texts().value(0), "Nėra nė vieno ataskaitos apibrėžimo.");
    EXPECT_TRUE(reports.empty());
    define(1, "Pirma", {balanceAt("")});
    define(2, "Antra", {balanceAt("2024.07.01")});
    // The window was opened before the two definitions were saved and has to read them again.
    w->refreshDefinitions();
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "Klientas");
    // Enter and Down move; '+' in "Klientas" opens the clients' pick list.
    w->EditKlientas->setFocus();
    QTest::keyClick(w->EditKlientas, Qt::Key_Return);
    EXPECT_TRUE(w->EditKlientuGrupe->hasFocus());
    QTest::keyClick(w->EditKlientuGrupe, Qt::Key_Down);
    EXPECT_TRUE(w->EditSkolosSaskaita->hasFocus());
    QTest::keyClick(w->EditSkolosSaskaita, Qt::Key_Up);
    EXPECT_TRUE(w->EditKlientuGrupe->hasFocus());
    w->EditKlientas->setFocus();
    QTest::keyClick(w->EditKlientas, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 10);
    core::pickListWindow().chooseCurrent();
    QApplication::processEvents();
    // Trimmed, so that padding around the code does not matter.
    EXPECT_EQ(w->EditKlientas->text().trimmed(), "5");
    // Enter in the definitions grid on the second definition opens its report.
    w->DBSortGrid1->setFocus();
    w->DBSortGrid1->setCurrentIndex(w->DBSortGrid1->model()->index(0, 0));
    QTest::keyClick(w->DBSortGrid1, Qt::Key_Down);
    QTest::keyClick(w->DBSortGrid1, Qt::Key_Return);
    // Exactly one report, which also shows that the refused attempt at the start produced none.
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<debts::TPoFSkolAnalizAts *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->report().params().definitionName, "Antra");
    EXPECT_EQ(report->LabelDokumentai->text(), "Pirkimo");
    EXPECT_EQ(report->LabelSaskaita->text(), "''");
    EXPECT_TRUE(report->LabelKlientas->text().startsWith("5")) << report->LabelKlientas->text().toStdString();
    QTableView *grid = report->grid();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // The heading comes from the definition's column name; its first column follows the client
    // columns, at index 2.
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Likutis");
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "UAB Penki");
    // 300.00 less the 100.00 paid on 2024.06.20. The 80.00 of 2024.07.05 is later than the
    // column's date and stays out.
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "200.00");
    EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "IŠ VISO:");
    const QString book = report->sbXLSClick();
    EXPECT_TRUE(QFile::exists(book)) << book.toStdString();
    EXPECT_TRUE(QFileInfo(book).fileName().startsWith("SKOLANALIZ")) << book.toStdString();
    // Each "Gerai" another report: the sales side with nothing in it.
    QTest::mouseClick(w->Pardavimo, Qt::LeftButton);
    w->recordOk();
    ASSERT_EQ(reports.size(), 2u);
    auto *second = dynamic_cast<debts::TPoFSkolAnalizAts *>(reports[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->LabelDokumentai->text(), "Pardavimo");
    // No sales were added, so there is not even a total row.
    EXPECT_EQ(second->grid()->model()->rowCount(), 0);
    // The first report keeps its three rows: a new run must not touch the data of one already
    // open.
    EXPECT_EQ(report->grid()->model()->rowCount(), 3);
}

}  // namespace
