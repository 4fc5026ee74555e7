/*
 * Drives the report windows for balances, movement and inventory with keys and clicks, and checks
 * the figures they hand over for printing. The fixture lays down a small department tree and two
 * cards whose sums are easy to follow; nearly all expected totals derive from them. A window
 * passes its finished result to a replaceable printout function, so a test first collects the
 * results in a list and later puts the real preview in its place. Focus and the active sub-window
 * matter throughout, because typed text and pressed actions go to whatever is current, so the
 * order of the steps is part of the test.
 */
#include "lowvalue/ui/lv_window_fixture.h"

#include "core/ui/sort_group_panel.h"
#include "lowvalue/ui/card_windows.h"
#include "lowvalue/ui/reports/balance_windows.h"
#include "lowvalue/ui/reports/inventory_window.h"
#include "lowvalue/ui/reports/movement_window.h"
#include "lowvalue/reports/inventory_printouts.h"
#include "lowvalue/reports/inventory_record.h"
#include "lowvalue/reports/movement_printouts.h"
#include "support/printing_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {

using lowvalue::BalancePrintout;
using lowvalue::BalanceQueryWindow;

// Departments 1 with 2 and 3 under it, 4 under 2, and 5; card 16 held in
// department 4 with one unit passed to 5, card 17 bought for department 3.
class BalanceWindows : public lvtest::WindowFixture {
protected:
    // After the transfer card 16 has 3 units (150.00) left in department 4 and 1 unit (50.00) in
    // 5, and card 17 has 2 units (30.00) in 3. Department 1 with those below it therefore holds
    // 180.00, and 5 stays outside that sum.
    void SetUp() override {
        WindowFixture::SetUp();
        // The departments the base fixture may have set up are replaced, so that the tree below is
        // the whole of it.
        db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "Padal.db"));
        // Pairs of a department and the one above it. Zero marks a top department and is stored as
        // null, not as the text "0".
        const int tree[][2] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 0}};
        for (const auto &d : tree)
            insert("Padal.db", {{"Kodas", d[0]}, {"Pava", QStringLiteral("Padalinys %1").arg(d[0])},
                                {"PagrPadalinys", d[1] ? QVariant(QString::number(d[1])) : QVariant()}});
        // PardKie and PardSum say what has left the batch. They have to agree with batch 2 and
        // with the TTVid4 row below, or reports reading different tables would give different
        // balances.
        batch("16", 1, 4, 8, 4, 50, 200, "2024.01.01", {{"DTipas", 0}, {"PardKie", 1.0}, {"PardSum", 50.0}});
        batch("16", 2, 5, 8, 1, 50, 50, "2024.04.10", {{"DTipas", 2}});
        insert("TTVid4.db", {{"KortNr", "16"}, {"KortEil", 1}, {"DNum", 1}, {"Data", "2024.04.10"}, {"PKodas", 4},
                             {"MatAts", 8}, {"Kaina", 50.0}, {"Kiekis", 1.0}, {"Suma", 50.0}});
        // Only card 16 gets an opening balance row, so the opening balance list starts with
        // exactly one entry.
        insert("TTLikuc.db", {{"KortNr", "16"}, {"KortEil", 1}, {"Data", "2024.01.01"}, {"Pkodas", 4}, {"MatAts", 8},
                              {"Kaina", 50.0}, {"Kiekis", 4.0}, {"Suma", 200.0}, {"Klase", "K1"}});
        batch("17", 1, 3, 7, 2, 15, 30, "2024.04.20", {{"Priezastis", 1}, {"DNum", 2}});
        for (const char *c : {"16", "17"}) cardRow(c, QStringLiteral("Daiktas ") + c);
    }
    // A report window of the class as the menu opens it, its printouts kept.
    BalanceQueryWindow *report(const char *cls) {
        // The result may be null when no such window opens, so callers assert on it before use.
        auto *w = open<BalanceQueryWindow>(cls);
        // Results from all windows opened here go into the one list, in the order in which they
        // were printed.
        if (w) w->printout = [this](const BalancePrintout &p) { printed << p; };
        return w;
    }
    // The entry of the list clicked, then the panel's button.
    static void move(QListWidget *list, const QString &caption, QToolButton *button) {
        const QList<QListWidgetItem *> items = list->findItems(caption, Qt::MatchExactly);
        // A failed assertion in this helper only leaves the helper; the calling test runs on to
        // its own checks.
        ASSERT_EQ(items.size(), 1) << caption.toStdString();
        // The rectangle is in the coordinates of the list's viewport, so the click has to go to
        // the viewport and not to the list itself.
        const QRect r = list->visualItemRect(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    static QStringList entries(QListWidget *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    QList<BalancePrintout> printed;
};

TEST_F(BalanceWindows, TheBalancesAtADateTypedAndGroupedByTheKeyboardAndThePanel) {
    BalanceQueryWindow *w = report("TFrmTTLikdat");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TT.Likučiai datai."));
    EXPECT_EQ(QApplication::focusWidget(), w->ebLaikotarpis);
    EXPECT_EQ(w->ebLaikotarpis->text(), "2024.06.15");
    // Selected so that the typed digits replace the date already there instead of being added to
    // it.
    w->ebLaikotarpis->selectAll();
    // Six digits are enough: on Enter 240515 becomes 2024.05.15.
    typeAndEnter("240515");
    EXPECT_EQ(w->ebLaikotarpis->text(), "2024.05.15");
    EXPECT_EQ(QApplication::focusWidget(), w->ebPadal);
    typeAndEnter("1");
    EXPECT_EQ(QApplication::focusWidget(), w->ebMAA);

    core::SortGroupPanelBox *panel = w->panel;
    // Moving a field into the sort order takes it out of the available fields and at the same time
    // offers it for grouping, so the sorting has to come before the grouping.
    move(panel->lbSF, "Padalinys", panel->sbSOI);
    EXPECT_EQ(entries(panel->lbSO), QStringList{"Padalinys"});
    EXPECT_EQ(entries(panel->lbGF), QStringList{"Padalinys"});
    EXPECT_FALSE(entries(panel->lbSF).contains("Padalinys"));
    move(panel->lbGF, "Padalinys", panel->sbGOI);
    EXPECT_EQ(entries(panel->lbGO), QStringList{"Padalinys"});
    EXPECT_FALSE(panel->gbS->isEnabled());  // the sort order locked under its subtotal line

    press(core::ActionGerai);
    ASSERT_EQ(printed.size(), 1);
    const BalancePrintout &p = printed.first();
    EXPECT_EQ(p.kind, lowvalue::BalanceReportKind::AtDate);
    // 150.00 of card 16 in department 4 and 30.00 of card 17 in department 3. Department 1 itself
    // holds nothing, so the total shows that the departments below it are included.
    EXPECT_DOUBLE_EQ(p.result.total, 180);
    ASSERT_EQ(p.settings.fields.size(), 1);
    // The panel shows the caption "Padalinys", while the settings carry the field's own name.
    EXPECT_EQ(p.settings.fields[0].name, "Pkodas");
    EXPECT_EQ(p.settings.fields[0].group, "Pkodas");
    EXPECT_TRUE(p.settings.subtotals);
    EXPECT_EQ(p.settings.subtitle, "2024.05.15 Padalinys: 1");

    // As the menu opens it, "Gerai" shows the preview and the window stays usable.
    w->printout = &lowvalue::ShowBalancePrintout;
    press(core::ActionGerai);
    printforms::ReportPreviewWindow *preview = nullptr;
    for (QWidget *x : QApplication::topLevelWidgets())
        if (auto *v = dynamic_cast<printforms::ReportPreviewWindow *>(x)) preview = v;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Ataskaita"));
    EXPECT_EQ(preview->pageCount(), 1);
    preview->close();
    EXPECT_TRUE(enabled(core::ActionGerai));

    // "X" unlocks the sort order; "Išvalyti" empties edits and lists.
    QTest::mouseClick(panel->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(panel->gbS->isEnabled());
    EXPECT_TRUE(entries(panel->lbGO).isEmpty());
    // Only the grouping is undone: the field stays in the sort order and is offered for grouping
    // again.
    EXPECT_EQ(entries(panel->lbGF), QStringList{"Padalinys"});
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(w->ebPadal->text().isEmpty());
    EXPECT_TRUE(entries(panel->lbSO).isEmpty());
    // All the fields are back among the available ones, including the one that had been moved.
    EXPECT_EQ(entries(panel->lbSF).size(), 9);
}

// Only the date typed: "Gerai" shows the detailed balances at that date in
// the preview at once; with no balance on the date the preview says so.
TEST_F(BalanceWindows, TheBalancesAtADateWithOnlyTheDateTypedAreShown) {
    BalanceQueryWindow *w = report("TFrmTTLikdat");
    ASSERT_NE(w, nullptr);
    w->printout = &lowvalue::ShowBalancePrintout;
    // Visibility is checked as well, because the preview closed in an earlier round may still be
    // among the top-level widgets.
    const auto previewed = [] {
        printforms::ReportPreviewWindow *preview = nullptr;
        for (QWidget *x : QApplication::topLevelWidgets())
            if (auto *v = dynamic_cast<printforms::ReportPreviewWindow *>(x); v && v->isVisible()) preview = v;
        return preview;
    };
    // The second date, 2020.01.01, lies before the first batch, so that round has no balance to
    // show.
    for (const char *date : {"240515", "200101"}) {
        SCOPED_TRACE(date);
        // The preview of the previous round took the activation with it, and typed keys need the
        // program's window to be active again.
        host->activateWindow();  // the user clicks the program again
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        QTest::mouseClick(w->ebLaikotarpis, Qt::LeftButton);
        w->ebLaikotarpis->selectAll();
        typeAndEnter(date);
        // Emptied so that a failure below reports only what was said in this round.
        prompter_.asked.clear();
        QElapsedTimer t;
        t.start();
        press(core::ActionGerai);
        // The press has to return while the preview is still open. A preview that held up the
        // caller would not get as far as the checks that follow.
        EXPECT_LT(t.elapsed(), 5000);
        printforms::ReportPreviewWindow *preview = previewed();
        ASSERT_NE(preview, nullptr) << prompter_.texts().join(", ").toStdString();
        EXPECT_GE(preview->pageCount(), 1);
        preview->close();
        QApplication::processEvents();
    }
}

TEST_F(BalanceWindows, TheShortFormWithoutSortFieldsPrintsNothingAndTheListsAreRemembered) {
    BalanceQueryWindow *w = report("TfrmTTAtLik");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->rbT, Qt::LeftButton);
    // The short form is chosen but the sort order is still empty, so there is nothing to form
    // lines by.
    press(core::ActionGerai);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(w->isEnabled());
    // Nothing printed is said so, with what to choose.
    ASSERT_FALSE(prompter_.texts().isEmpty());
    EXPECT_TRUE(prompter_.texts().last().contains(QStringLiteral("Rūšiavimas"))) << prompter_.texts().last().toStdString();

    move(w->panel->lbSF, "Padalinys", w->panel->sbSOI);
    w->CheckBox3->setChecked(false);
    press(core::ActionGerai);
    ASSERT_EQ(printed.size(), 1);
    QStringList lines;
    for (const auto &l : printed.first().result.lines) lines << QStringLiteral("%1 %2").arg(l.Pkodas).arg(l.Suma, 0, 'f', 2);
    // The sums are brought up to the top departments: 1 shows the 150.00 of department 4 and the
    // 30.00 of department 3, and 5 shows its own 50.00.
    EXPECT_EQ(lines, (QStringList{"1 180.00", "5 50.00"}));

    // Remembered on closing, loaded by the next window.
    w->CheckBoxIsiminti->setChecked(true);
    core::closeWithFrame(w);
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(QDir(dataFolder()).filePath("TTSt1.txt")));
    // A new window, so what it shows can only come from what was stored.
    BalanceQueryWindow *again = report("TfrmTTAtLik");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(entries(again->panel->lbSO), QStringList{"Padalinys"});
    // A restored sort field must also leave the available list, or it could be chosen twice.
    EXPECT_FALSE(entries(again->panel->lbSF).contains("Padalinys"));
    EXPECT_TRUE(again->rbT->isChecked());
}

TEST_F(BalanceWindows, TwoWindowsOfOneReportKeepTheirOwnListsAndRows) {
    // Both windows are open at once and of the same class, so any list or result shared between
    // them would show up in the checks below.
    BalanceQueryWindow *a = report("TfrmTTpirkNur");
    BalanceQueryWindow *b = report("TfrmTTpirkNur");
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(entries(a->panel->lbSF).size(), 11);
    move(a->panel->lbSF, "Kort. Nr.", a->panel->sbSOI);
    EXPECT_TRUE(entries(b->panel->lbSO).isEmpty());
    // The periods do not overlap: card 16's first batch of 2024.01.01 falls in the first and card
    // 17's of 2024.04.20 in the second.
    a->ebLaikotarpis->setText("2024.01.01-2024.03.31");
    b->ebLaikotarpis->setText("2024.04.01-2024.04.30");
    // Called on each window directly, so the outcome does not depend on which one is active.
    a->recordOk();
    b->recordOk();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].result.lines.size(), 1);  // card 16's opening batch
    EXPECT_EQ(printed[0].result.lines[0].KortNr, "16");
    // Card 16's second batch is dated 2024.04.10, inside this period, but it arrived by transfer
    // and was not bought, so only card 17 is listed.
    EXPECT_EQ(printed[1].result.lines.size(), 1);
    EXPECT_EQ(printed[1].result.lines[0].KortNr, "17");
    // The period takes 21 characters, two dates of 10 and the dash; whatever follows it in the
    // subtitle is not compared.
    EXPECT_EQ(printed[1].settings.subtitle.left(21), "2024.04.01-2024.04.30");
    EXPECT_EQ(printed[1].settings.titleMode, 1);
}

TEST_F(BalanceWindows, TheOpeningBalanceListOpensTheCardDeletesAndLeadsToItsReport) {
    auto *list = open<lowvalue::TfrmTLikS>("TfrmTLikS");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Likučiai. Sąrašas"));
    ASSERT_EQ(list->grid()->model()->rowCount(), 1);
    EXPECT_EQ(list->currentCard(), "16");
    EXPECT_EQ(list->grid()->model()->index(0, 1).data().toString(), "Daiktas 16");
    EXPECT_TRUE(enabled(core::ActionGerai));

    list->grid()->setFocus();
    // Enter on the grid's row opens the card, so the focus has to be in the grid first.
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QApplication::processEvents();
    auto *card = newest<lowvalue::TfrmLikKor>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLineEdit *>("EditKortNr")->text(), "16");
    core::closeWithFrame(card);
    QApplication::processEvents();

    // Card 16 moved (two batches): not deleted.
    prompter_.answers = {core::Answer::Yes};
    // The opened card had become the active window. The list is made active again, as the pressed
    // action is meant for it.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    press(core::ActionPasalinti);
    // The question was answered with Yes, so it is the movement of the card that prevents the
    // deletion.
    EXPECT_EQ(prompter_.texts().last(), "Negalima anuliuoti. Buvo judejimas");
    EXPECT_EQ(count("TTLikuc.db"), 1);

    press(core::ActionSpausdinti);
    auto *rep = newest<BalanceQueryWindow>();
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->windowTitle(), QStringLiteral("Pradiniai likučiai.Ataskaita"));
    EXPECT_EQ(rep->property("helpContext").toInt(), 0);

    // A card of one batch, nothing taken from it, goes with its balance and card row.
    db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "ttkort.db") +
                                 " WHERE \"KortEil\" = 2");
    db::Query(dataFolder()).exec("DELETE FROM " + db::Folder::sqlName(dataFolder(), "TTVid4.db"));
    // Without a WHERE this resets card 17 as well, which had nothing taken from it anyway.
    db::Query(dataFolder()).exec("UPDATE " + db::Folder::sqlName(dataFolder(), "ttkort.db") +
                                 " SET \"PardKie\" = 0, \"PardSum\" = 0");
    // The report window is closed and the list activated before the second attempt, for otherwise
    // the action would not be aimed at the list.
    core::closeWithFrame(rep);
    QApplication::processEvents();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QApplication::processEvents();
    prompter_.answers = {core::Answer::Yes};
    press(core::ActionPasalinti);
    EXPECT_EQ(count("TTLikuc.db"), 0);
    // Card 17 keeps its row, so the deletion is limited to the current card.
    EXPECT_EQ(rows("TTKortP.db", "KortNr"), QStringList{"17"});
    EXPECT_EQ(list->grid()->model()->rowCount(), 0);
    // With the last row gone there is no card left to open.
    EXPECT_FALSE(enabled(core::ActionGerai));
}

// April for department 1 and below, by department: 17 bought 2/30.00 in 3;
// 16 held 4/200.00 in 4 and passed 1/50.00 on to 5, which is left out.
TEST_F(BalanceWindows, TheMovementReportTypedAndGroupedByTheKeyboard) {
    auto *w = open<lowvalue::TfrmTTJudAt>("TfrmTTJudAt");
    ASSERT_NE(w, nullptr);
    QList<lowvalue::MovementPrintout> moved;
    // The function refers to a local list, so the window may only print through it while this test
    // runs; it is replaced before the second printing.
    w->printout = [&moved](const lowvalue::MovementPrintout &p) { moved << p; };
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TT. Judėjimas už laikotarpį"));
    // Two hidden controls are remembered with the others.
    ASSERT_NE(w->findChild<QLineEdit *>("ebDokNuo"), nullptr);
    // isVisibleTo asks whether the edit would show if the window did, so it tells a control that
    // is itself hidden from one whose window is merely not on screen.
    EXPECT_FALSE(w->findChild<QLineEdit *>("ebDokNuo")->isVisibleTo(w));
    ASSERT_NE(w->findChild<QComboBox *>("ComboBox1"), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), w->ebLaikotarpis);
    typeAndEnter("2024.04.01-2024.04.30");
    EXPECT_EQ(QApplication::focusWidget(), w->ebKodas);
    // Enter on an empty edit sets no condition and only moves on, in the order card, group,
    // person, department.
    for (QLineEdit *next : {w->ebGrupe, w->ebMAA, w->ebPadal}) {
        typeAndEnter(QString());
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    typeAndEnter("1");
    EXPECT_EQ(QApplication::focusWidget(), w->cbGrupping);
    QTest::keyClick(w->cbGrupping, Qt::Key_P);  // Up and Down walk the controls: a letter chooses
    EXPECT_EQ(w->cbGrupping->currentText(), "Padalinius");
    QTest::keyClick(w->cbGrupping, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cbDetail);
    EXPECT_TRUE(w->cbEmpty->isVisible());

    press(core::ActionGerai);
    ASSERT_EQ(moved.size(), 1);
    const lowvalue::MovementResult &r = moved.first().result;
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(r.lines[0].key, "3");
    EXPECT_DOUBLE_EQ(r.lines[0].purchased, 30);
    EXPECT_EQ(r.lines[1].key, "4");
    // Card 16 starts April with 4 units (200.00) and passes on 1, which is shown as a negative
    // sum. With the 2 units of card 17 the end is 4 - 1 + 2 = 5 units and 200 - 50 + 30 = 180.00.
    EXPECT_DOUBLE_EQ(r.lines[1].start, 200);
    EXPECT_DOUBLE_EQ(r.lines[1].out, -50);
    EXPECT_DOUBLE_EQ(r.total.endQty, 5);
    EXPECT_DOUBLE_EQ(r.total.end, 180);
    EXPECT_FALSE(moved.first().params.detailed);

    // The detailed form hides the two-line names; "Gerai" previews it and
    // the window stays usable.
    QTest::keyClick(w->cbDetail, Qt::Key_D);
    // The entry's text ends in a space, and the comparison is exact.
    EXPECT_EQ(w->cbDetail->currentText(), "Detaliai ");
    EXPECT_FALSE(w->cbEmpty->isVisible());
    w->printout = &lowvalue::ShowMovementPrintout;
    press(core::ActionGerai);
    printforms::ReportPreviewWindow *preview = nullptr;
    for (QWidget *x : QApplication::topLevelWidgets())
        if (auto *v = dynamic_cast<printforms::ReportPreviewWindow *>(x)) preview = v;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Ataskaita"));
    preview->close();
    EXPECT_TRUE(enabled(core::ActionGerai));
}


// The inventory record of department 1 on 2024.06.15: 16 holds 3 at 50.00
// there (one of its four went to department 5), 17 2 at 15.00; book 5 / 180.00.
TEST_F(BalanceWindows, TheInventoryRecordFormedCountedAndPrintedByTheKeyboard) {
    auto *w = open<lowvalue::TfrmTTInvenT>("TfrmTTInvenT");
    ASSERT_NE(w, nullptr);
    QList<lowvalue::InventoryForm> printedForms;
    QList<QStringList> printedPages;
    // Like the lists it fills, this function is good only within the test. It notes the form and
    // the page count instead of keeping the report itself.
    w->printout = [&](const printforms::BandedReport &r, lowvalue::InventoryForm f) {
        printedForms << f;
        printedPages << QStringList{QString::number(r.pageCount())};
    };
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TT inventorizacijos aprašas"));
    EXPECT_EQ(w->EBInvData->text(), "2024.06.15");
    EXPECT_TRUE(w->rbKortNr->isChecked());
    EXPECT_TRUE(w->cbFaktas->isChecked());
    EXPECT_FALSE(w->cbDetail->isEnabled());
    // There is nothing to print until the record has been formed.
    EXPECT_FALSE(enabled(core::ActionSpausdinti));
    EXPECT_EQ(QApplication::focusWidget(), w->ebNr);
    typeAndEnter("12");
    EXPECT_EQ(QApplication::focusWidget(), w->ebPadalinys);
    typeAndEnter("1");
    EXPECT_EQ(w->lblPadalinys->text(), "Padalinys 1");
    EXPECT_EQ(QApplication::focusWidget(), w->ebMatats);
    typeAndEnter("99");  // no such person: an empty name
    EXPECT_TRUE(w->lblMatats->text().isEmpty());
    // Enter had moved the focus on from the person, so Up leads back to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // Person 99 must not remain as a condition when the record is formed, since it would match no
    // holder.
    w->ebMatats->clear();
    // "Padalinį" enables the detail box.
    QTest::mouseClick(w->rbPadal, Qt::LeftButton);
    EXPECT_TRUE(w->cbDetail->isEnabled());
    // Back to ordering by card number, which the row numbers used below rely on: 16 is row 0 and
    // 17 is row 1.
    QTest::mouseClick(w->rbKortNr, Qt::LeftButton);

    press(core::ActionGerai);
    EXPECT_EQ(w->pages->currentIndex(), 1);
    EXPECT_TRUE(enabled(core::ActionSpausdinti));
    // Asserted and not merely expected, because the checks below index both lines.
    ASSERT_EQ(w->record().lines().size(), 2);
    // 3 units at 50.00 and 2 at 15.00 make 5 units and 180.00. The counted value starts out equal
    // to the book value.
    EXPECT_EQ(w->lblBuhKiekis->text(), "5");
    EXPECT_EQ(w->lblBuhVerte->text(), "180.00");
    EXPECT_EQ(w->lblFaktVerte->text(), "180.00");
    EXPECT_EQ(w->grid->currentIndex().row(), 0);

    // 2 of 16 counted: 100.00; Enter goes on to the value, then to 17's quantity.
    typeCell(w->grid, "2");
    // Column 5 holds the counted quantity and column 6 its value. Typing a quantity ends on the
    // value, so another Enter is needed to reach the next row.
    EXPECT_EQ(w->grid->currentIndex().column(), 6);
    QTest::keyClick(w->grid, Qt::Key_Return);
    EXPECT_EQ(w->grid->currentIndex().row(), 1);
    EXPECT_EQ(w->grid->currentIndex().column(), 5);
    typeCell(w->grid, "x1");  // no number: refused, 17 keeps its count
    EXPECT_DOUBLE_EQ(*w->record().lines()[1].FaktKiekis, 2);
    EXPECT_DOUBLE_EQ(*w->record().lines()[0].FaktVerte, 100);
    // 2 counted of card 16 and the untouched 2 of card 17 make 4 units, worth 100.00 + 30.00. The
    // refused entry changed neither total.
    EXPECT_EQ(w->lblFaktKiekis->text(), "4");
    EXPECT_EQ(w->lblFaktVerte->text(), "130.00");

    // Search by name, then on.
    QTest::mouseClick(w->sbByName, Qt::LeftButton);
    w->Edit1->setFocus();
    // Typed in lower case while the names begin with "Daiktas", so the search ignores case. Both
    // cards match, which gives the search for the next one somewhere to go.
    typeAndEnter("daiktas");
    EXPECT_TRUE(w->sbNext->isVisibleTo(w));
    EXPECT_EQ(w->sbNext->text(), "daiktas");
    EXPECT_EQ(w->grid->currentIndex().row(), 0);
    QTest::mouseClick(w->sbNext, Qt::LeftButton);
    // The search goes on from the row found before and does not stop at it again.
    EXPECT_EQ(w->grid->currentIndex().row(), 1);

    QTest::mouseClick(w->sbStatement, Qt::LeftButton);
    QTest::mouseClick(w->sbDescription, Qt::LeftButton);
    ASSERT_EQ(printedForms.size(), 2);
    EXPECT_EQ(printedForms[0], lowvalue::InventoryForm::Statement);
    EXPECT_EQ(printedForms[1], lowvalue::InventoryForm::Description);
    EXPECT_EQ(printedPages[0], QStringList{"3"});
    EXPECT_TRUE(w->record().lines().last().Poz);

    // As the window opens it, the preview "Ataskaita".
    w->printout = [](const printforms::BandedReport &r, lowvalue::InventoryForm) {
        printforms::ShowReportPreview(r, QStringLiteral("Ataskaita"));
    };
    QTest::mouseClick(w->sbStatement, Qt::LeftButton);
    printforms::ReportPreviewWindow *preview = nullptr;
    for (QWidget *x : QApplication::topLevelWidgets())
        if (auto *v = dynamic_cast<printforms::ReportPreviewWindow *>(x)) preview = v;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Ataskaita"));
    preview->close();

    // Forming again discards the counted figures.
    press(core::ActionGerai);
    EXPECT_EQ(w->lblFaktVerte->text(), "180.00");
    // "x" as the department: the conversion message, an empty list.
    w->ebPadalinys->setText("x");
    press(core::ActionGerai);
    EXPECT_TRUE(w->record().lines().isEmpty());
    EXPECT_EQ(w->lblBuhVerte->text(), "0.00");
}

}  // namespace

namespace {

// The inventory record's first page on a low screen (the work area of a
// 1366 x 768 or 1024 x 768 screen) with a font a little larger than the
// default: the declaration under "PATVIRTINIMAS" shows all its wrapped lines,
// the page scrolling where the area is too low for it.
TEST_F(BalanceWindows, TheInventoryRecordsWrappedLinesAreWholeOnALowScreen) {
    const QFont was = QApplication::font();
    QFont larger = was;
    larger.setPointSizeF(was.pointSizeF() * 1.3);
    // The font applies to the whole application and is set before a window opens, so that the
    // layout is worked out with it from the start.
    QApplication::setFont(larger);
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
        SCOPED_TRACE(screen.width());
        host->resize(screen);
        QCoreApplication::processEvents();
        auto *w = open<lowvalue::TfrmTTInvenT>("TfrmTTInvenT");
        ASSERT_NE(w, nullptr);
        // The sub-window is given the whole work area, so the width at which the labels wrap
        // follows from the screen size under test.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) sub->resize(area->viewport()->size());
        QCoreApplication::processEvents();
        int wrapped = 0;
        for (QLabel *l : w->findChildren<QLabel *>()) {
            // Labels on a page not being shown are skipped, as their sizes say nothing about what
            // the user sees.
            if (!l->wordWrap() || !l->isVisibleTo(w)) continue;
            ++wrapped;
            // heightForWidth gives the height the wrapped text needs at the label's present width;
            // a label lower than that would cut off its last lines.
            EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().left(40).toStdString();
        }
        // Without this the test would also pass if no wrapped label were found at all.
        EXPECT_GT(wrapped, 0);
        // Closed before the next size, so that the next round lays out a new window and does not
        // inherit this one's sizes.
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
    // Put back for the tests that run later in the same process.
    QApplication::setFont(was);
}

}  // namespace
