// The payment and receipt journal as a person asks for it: the query window
// typed into with real keys and clicked, Enter in the grouping box opening
// the report, its grid, labels, printout and workbook.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "debts/ui/journal_windows.h"
#include "platform/excel/workbook_reader.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using debts::TfMokZurnalAtask;
using debts::TfMokZurnalGrup;
using debts::TfMokZurnalGrupAtask;
using debts::TfMokZurnalUzkl;

// Serves two pairs of windows, the plain journal and the journal by groups, over the same two
// payments and one receipt. The open helpers choose the pair and the kind and connect reportShown
// to the reports vector, so a test can open several reports and compare them by index.
class JournalWindowsTest : public debtstest::DebtsFixture {
protected:
    // The rows below are chosen so that the journals differ: payments alone give 120.00, the
    // receipt alone 15.00, and the cash expenses 105.00.
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerPaymentJournalWindows(core::FormRegistry::instance());
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 760);
        area->show();
        client(102, QStringLiteral("UAB Tiekėjas"), 2);
        // Payment 5 to 101 of two documents, payment 6 to 102; a receipt.
        settling("mok1.db", "mok2.db", 5, "2024.02.10", 101, {{"Suma", 50}, {"Pnum", "P5"}, {"Tpav", "UAB Pirkėjas"}},
                 {{"FaktNr", 11}, {"TfaktNr", "T11"}, {"Bsask", "4430"}, {"Suma", 30}});
        add("mok2.db", {{"Mnum", 5}, {"Mbud", 1}, {"Gkodas", 101}, {"FaktNr", 12}, {"TfaktNr", "T12"},
                        {"Bsask", "4430"}, {"Suma", 20}});
        settling("mok1.db", "mok2.db", 6, "2024.02.12", 102, {{"Suma", 70}, {"Tpav", "UAB Tiekėjas"}},
                 {{"FaktNr", 13}, {"Bsask", "4430"}, {"Suma", 70}});
        // Dated inside February like the payments, so it is the kind of journal, not the period,
        // that keeps it out of the payments.
        receipt(7, "2024.02.11", 1, "2024.01.10", 15, "2410");
    }
    // The area goes first because the query windows live in it; the reports stay until the fixture
    // object itself is destroyed.
    void TearDown() override {
        area.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // Opens the journal by groups for one kind. The result can be null, so a caller has to check
    // it before use.
    TfMokZurnalGrup *openGroups(int kind) {
        core::OpenRequest r(QString::fromLatin1(debts::kGroupJournalQueryClass));
        r.RequestedWindowKind = kind;
        auto *w = dynamic_cast<TfMokZurnalGrup *>(core::FormRegistry::instance().open(r, area.get()));
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and the hook below is set only for a real window.
        EXPECT_NE(w, nullptr);
        if (w) w->reportShown = [this](QWidget *report) { reports.emplace_back(report); };
        return w;
    }
    // Moves one field to the chosen levels as a person would, by its row and then the button. The
    // caption has to match exactly one row. A failed check leaves only this helper, and the test
    // goes on.
    static void chooseLevel(TfMokZurnalGrup *w, const QString &caption) {
        const QList<QListWidgetItem *> found = w->lbLaukai->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // The rectangle is in the coordinates of the list's viewport, so the click is sent to the
        // viewport and not to the list.
        const QRect at = w->lbLaukai->visualItemRect(found.first());
        QTest::mouseClick(w->lbLaukai->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseClick(w->sbGOI, Qt::LeftButton);
    }
    // The same as openGroups for the plain journal: null on a wrong type, and the hook set before
    // the window is returned.
    TfMokZurnalUzkl *openQuery(int kind) {
        core::OpenRequest r(QString::fromLatin1(debts::kPaymentJournalQueryClass));
        r.RequestedWindowKind = kind;
        auto *w = dynamic_cast<TfMokZurnalUzkl *>(core::FormRegistry::instance().open(r, area.get()));
        EXPECT_NE(w, nullptr);
        if (w) w->reportShown = [this](QWidget *report) { reports.emplace_back(report); };
        return w;
    }
    // Replaces the edit's text through the keyboard and leaves with the given key; Enter is passed
    // where the move to the next edit is what is being checked.
    static void typeInto(QLineEdit *edit, const QString &text, Qt::Key end = Qt::Key_Tab) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, end);
        QCoreApplication::processEvents();
    }
    static void click(QGroupBox *box, int index) {
        // The buttons are named after their box with the index added, for example "RadioGroup1_5",
        // which is how one is found by number.
        auto *b = box->findChild<QRadioButton *>(box->objectName() + QStringLiteral("_%1").arg(index));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    // Trims the ends of the texts but keeps inner spaces, so the two spaces in "101  UAB Pirkėjas"
    // are part of what is compared.
    static QStringList row(QTableView *grid, int r) {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << grid->model()->index(r, c).data().toString().trimmed();
        return out;
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMdiArea> area;
    std::vector<std::unique_ptr<QWidget>> reports;
};

// The payments journal grouped by client, one row a paid document: typed,
// clicked, and opened by Enter in the grouping box.
TEST_F(JournalWindowsTest, ThePaymentsJournalByKeysAndMouse) {
    // Kind 2 is the payments side, seen in the title and in the hidden agent edit.
    TfMokZurnalUzkl *w = openQuery(2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Mokėjimų žurnalas");
    // Asks whether the edit would be visible inside its window, which does not depend on the
    // window itself being on screen.
    EXPECT_FALSE(w->AgentasEdit->isVisibleTo(w));
    EXPECT_FALSE(w->EditIstraipsnis->isVisibleTo(w));
    typeInto(w->EditLaikotarpis, QStringLiteral("2024.02.01-2024.02.29"), Qt::Key_Return);
    // Enter moved on to the client edit.
    EXPECT_TRUE(w->KlientasEdit->hasFocus());
    click(w->RadioGroupForma, 3);
    w->ComboBoxGrupavimas->setFocus();
    // Letters typed into a closed box select the entry that begins with them.
    QTest::keyClicks(w->ComboBoxGrupavimas, QStringLiteral("Kl"));
    EXPECT_EQ(w->ComboBoxGrupavimas->currentText(), "Klientas");
    QTest::keyClick(w->ComboBoxGrupavimas, Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfMokZurnalAtask *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Mokėjimų žurnalas");
    EXPECT_EQ(report->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.02.01-2024.02.29");
    EXPECT_EQ(report->LabelKlientas->text(), "Klientas: Visi;");
    // Counts payments, not rows: payment 5 takes two rows for its two documents but is one
    // payment.
    EXPECT_EQ(report->LabelVisoSk->text(), "Iš viso  2  mokėjimų.");
    QTableView *grid = report->grid();
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Apm.dok.nr.");
    // Client 101 takes rows 0 to 3: a heading, two documents and the subtotal 30.00 + 20.00 =
    // 50.00. Client 102 follows, and the last row is the total 50.00 + 70.00 = 120.00.
    ASSERT_EQ(grid->model()->rowCount(), 9);
    EXPECT_EQ(row(grid, 0), QStringList({"", "", "", "101", "UAB Pirkėjas", ""}));
    EXPECT_EQ(row(grid, 1), QStringList({"5", "2024.02.10", "T11", "101", "UAB Pirkėjas", "30.00"}));
    EXPECT_EQ(row(grid, 2), QStringList({"5", "2024.02.10", "T12", "101", "UAB Pirkėjas", "20.00"}));
    EXPECT_EQ(row(grid, 3), QStringList({"", "", "", "", "", "50.00"}));
    EXPECT_EQ(row(grid, 5), QStringList({"6", "2024.02.12", "", "102", "UAB Tiekėjas", "70.00"}));
    EXPECT_EQ(row(grid, 8), QStringList({"", "", "", "", "Iš viso:", "120.00"}));

    const QString keep = qEnvironmentVariable("TARVEL_KEEP_GRABS");
    // The PDF goes to the folder named by the variable when it is set, otherwise to the work
    // folder; the checks are the same.
    const QString dump =
        report->PrintReport((keep.isEmpty() ? workFolder() : keep) + QStringLiteral("/journal.pdf")).dump();
    EXPECT_TRUE(dump.contains("\"Pavedim.nr.\"")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("\"Iš viso  2  mokėjimų.\""));
    EXPECT_TRUE(dump.contains("\"Atsakingas asmuo ____________________________\""));
    const QString book = report->sbXLSClick();
    ASSERT_TRUE(QFile::exists(book)) << book.toStdString();
    // The grid begins at sheet row 6, so its row 1 is sheet row 7 and the total in row 8 is sheet
    // row 14.
    const excel::SheetCells read = excel::ReadActiveSheet(book);
    EXPECT_EQ(read.text(5, 3), "Apm.dok.nr.");
    EXPECT_EQ(read.text(7, 6), "30");
    EXPECT_EQ(read.text(14, 5), "Iš viso:");
    EXPECT_EQ(read.text(14, 6), "120");
}

// The receipts journal shows the agent; the kind "Nepatvirtinti" is one
// click; a cancelled-free run of nothing gives the zero total.
TEST_F(JournalWindowsTest, TheReceiptsJournal) {
    TfMokZurnalUzkl *w = openQuery(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Iplaukų žurnalas");
    EXPECT_TRUE(w->AgentasEdit->isVisibleTo(w));
    typeInto(w->EditLaikotarpis, QStringLiteral("2024.02.01-2024.02.29"));
    w->ComboBoxRusiavimas->setFocus();
    // Enter in the sorting box opens the report too, not just in the grouping box.
    QTest::keyClick(w->ComboBoxRusiavimas, Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfMokZurnalAtask *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->grid()->model()->rowCount(), 3);
    EXPECT_EQ(row(report->grid(), 0), QStringList({"7", "2024.02.11", "", "101", "", "15.00"}));
    EXPECT_EQ(report->LabelVisoSk->text(), "Iš viso  1  įplaukų.");
    click(w->RadioGroup1, 5);
    // The same query window is used again with one switch changed. The first report stays in the
    // vector, so the new one is the second.
    w->recordOk();
    ASSERT_EQ(reports.size(), 2u);
    report = dynamic_cast<TfMokZurnalAtask *>(reports[1].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Iplaukų žurnalas - (nepatvirtinti)");
    // The receipt is not of this kind, so no rows are left and the total is still written, as
    // 0.00.
    EXPECT_EQ(row(report->grid(), 1), QStringList({"", "", "", "", "Iš viso:", "0.00"}));
    report->grab().save(workFolder() + QStringLiteral("/journal.png"));
    w->grab().save(workFolder() + QStringLiteral("/journal_query.png"));
    if (qEnvironmentVariableIsSet("TARVEL_KEEP_GRABS")) {
        report->grab().save(qEnvironmentVariable("TARVEL_KEEP_GRABS") + QStringLiteral("/journal.png"));
        w->grab().save(qEnvironmentVariable("TARVEL_KEEP_GRABS") + QStringLiteral("/journal_query.png"));
    }
}

// Cash expenses by client in the short form: levels moved by mouse, the
// report opened by "Gerai"; the levels remembered in the work folder and
// restored by the next dialog.
TEST_F(JournalWindowsTest, TheJournalByGroups) {
    TfMokZurnalGrup *w = openGroups(3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Kasinės išlaidos");
    EXPECT_EQ(w->lbLaukai->count(), 8);
    typeInto(w->EditLaikotarpis, QStringLiteral("2024.02.01-2024.02.29"));
    chooseLevel(w, QStringLiteral("Valiuta"));
    chooseLevel(w, QStringLiteral("Klientas"));
    EXPECT_EQ(w->lbGrupav->count(), 2);
    // Fields move between the two lists and are not copied: 8 - 2 = 6 remain.
    EXPECT_EQ(w->lbLaukai->count(), 6);
    // "Valiuta" out again, by its row and "Pašalinti".
    QTest::mouseClick(w->lbGrupav->viewport(), Qt::LeftButton, {},
                      w->lbGrupav->visualItemRect(w->lbGrupav->item(0)).center());
    // Acts on the level selected by the click before it, so the two must stay in this order.
    QTest::mouseClick(w->sbGOcut, Qt::LeftButton);
    ASSERT_EQ(w->lbGrupav->count(), 1);
    EXPECT_EQ(w->lbGrupav->item(0)->text(), "Klientas");
    click(w->RadioGroup1, 1);
    w->recordOk();
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfMokZurnalGrupAtask *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Kasinės išlaidos");
    QTableView *grid = report->grid();
    // Two clients, the total, a blank row and the two counts make six rows; the short form has no
    // rows for single payments.
    ASSERT_EQ(grid->model()->rowCount(), 6);
    // The receipt is taken off the payments of its client: 50.00 - 15.00 = 35.00. With the 70.00
    // of client 102 the total is 105.00.
    EXPECT_EQ(row(grid, 0), QStringList({"", "", "", "", "101  UAB Pirkėjas", "35.00"}));
    EXPECT_EQ(row(grid, 1), QStringList({"", "", "", "", "102  UAB Tiekėjas", "70.00"}));
    EXPECT_EQ(row(grid, 2), QStringList({"", "", "", "", "Iš viso:", "105.00"}));
    EXPECT_EQ(row(grid, 4), QStringList({"", "", "", "", "Iš viso 2 mokėjimų.", ""}));
    EXPECT_EQ(row(grid, 5), QStringList({"", "", "", "", "Iš viso 1 įplaukų.", ""}));
    EXPECT_FALSE(report->LabelVisoSk->isVisible());
    const QString dump = report->PrintReport(workFolder() + QStringLiteral("/groups.pdf")).dump();
    EXPECT_TRUE(dump.contains("\"Atsakingas asmuo ____________________________\"")) << dump.toStdString();
    EXPECT_FALSE(report->sbXLSClick().isEmpty());

    // Remembered: the levels come back in a new dialog.
    QTest::mouseClick(w->CheckBoxIsiminti, Qt::LeftButton, {}, QPoint(6, w->CheckBoxIsiminti->height() / 2));
    // The levels are kept only when this box is checked, so it is confirmed before the window is
    // closed.
    ASSERT_TRUE(w->CheckBoxIsiminti->isChecked());
    // Closing is what brings the levels file into the work folder. The window is not used after
    // this line, and the events are run so that the closing is finished before the file is looked
    // for.
    w->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(workFolder() + QStringLiteral("/MokAtaskaita1.txt")));
    // A second dialog of the same kind has nothing from the first but the file, so what it shows
    // must have been read back.
    TfMokZurnalGrup *again = openGroups(3);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->CheckBoxIsiminti->isChecked());
    ASSERT_EQ(again->lbGrupav->count(), 1);
    EXPECT_EQ(again->lbGrupav->item(0)->text(), "Klientas");
    // One of the 8 fields is already among the levels, which leaves 7.
    EXPECT_EQ(again->lbLaukai->count(), 7);
    // "X" moves every level back.
    QTest::mouseClick(again->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(again->lbGrupav->count(), 0);
    EXPECT_EQ(again->lbLaukai->count(), 8);
}

}  // namespace
