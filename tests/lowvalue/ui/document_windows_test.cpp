/*
 * Drives the write-off and internal transfer windows the way a person would: a document list is
 * opened, a toolbar action starts or opens a document from it, and keys and clicks go to the
 * window that appears. Results are checked in the widgets, in the window's document object and in
 * the database tables. The toolbar works for the active sub-window, so a test that returns to the
 * list activates it again before pressing. All three tests work on card 15 from the fixture.
 */
#include "lowvalue/ui/lv_window_fixture.h"

#include "core/ui/own_layout_preview.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/sort_grid.h"
#include "lowvalue/transfer_document.h"
#include "lowvalue/ui/document_windows.h"
#include "lowvalue/write_off_document.h"

#include <QCheckBox>
#include <QDir>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using lowvalue::TFrmTTNurDo1;
using lowvalue::TfrmTTVidDok;

class DocumentWindows : public lvtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Part 1 of card 15, held by department 2, person 7: 6 pieces at 16.67, valued at 100.00.
        // The value is deliberately not 6 * 16.67 = 100.02, so price and value can be told apart.
        batch("15", 1, 2, 7, 6, 16.67, 100.00, "2024.03.05", {{"PabData", "2027.03.05"}});
        cardRow("15", QStringLiteral("Kėdė biuro"));
        // A new document takes its date from this clock; the first test expects 2024.04.30 in
        // EditData.
        core::setClock(QDateTime(QDate(2024, 4, 30), QTime(10, 0)));
    }
};

TEST_F(DocumentWindows, AWriteOffTypedThroughTheKeyboardConfirmsAndShowsItsAccounts) {
    auto *list = open<core::DocumentListWindow>("TfrmNursar");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("TT.Nurašymas.Dokumentai"));
    // An empty list offers "Naujas", "Pašalinti" and "Nutraukti".
    EXPECT_FALSE(enabled(core::ActionGerai));
    EXPECT_TRUE(enabled(core::ActionNaujas));
    press(core::ActionNaujas);
    TFrmTTNurDo1 *w = newest<TFrmTTNurDo1>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nurašymas.Dokumentas"));
    EXPECT_EQ(w->findChild<QLineEdit *>("EditNr")->text(), "1");
    EXPECT_EQ(w->findChild<QLineEdit *>("EditData")->text(), "2024.04.30");

    // Only this edit is focused by the test. typeAndEnter types into whatever has the focus, so
    // the next two calls reach person and reason only if Enter moves the focus on.
    w->findChild<QLineEdit *>("EditPad")->setFocus();
    typeAndEnter("2");
    EXPECT_EQ(w->findChild<QLabel *>("LabelPad")->text(), "Padalinys 2");
    typeAndEnter("7");
    EXPECT_EQ(w->findChild<QLabel *>("LabelAsm")->text(), "Asmuo 7");
    typeAndEnter("4");
    // The label joins the reason's name and its expense account; 6116 returns below as the first
    // account row.
    EXPECT_EQ(w->findChild<QLabel *>("LabelPriez")->text(), QStringLiteral("Susidėvėjo  6116"));

    // '+' in "Kort.Nr" opens the batch picker; Enter chooses.
    core::RowsGridView *grid = w->linesGrid();
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // The key acts on the current cell, so the first column of the one empty line has to be
    // current before '+' is sent.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, '+');
    QApplication::processEvents();
    core::TfrmPasirinkTT &picker = core::lowValueAssetPicker();
    ASSERT_TRUE(picker.isVisible());
    // Card 15 has the only batch, so the picker offers one row and Enter needs no selection first.
    ASSERT_EQ(picker.model()->rowCount(), 1);
    QTest::keyClick(picker.grid(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(w->document().lines().at(0).KortNr, "15");
    // Choosing the batch also copies its balance of 6 into the line and moves the current cell to
    // "Kiekis", where typeCell then types.
    EXPECT_DOUBLE_EQ(w->document().lines().at(0).LKiekis, 6);
    EXPECT_EQ(grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal).toString(), "Kiekis");
    typeCell(grid, "3");
    // 3 * 16.67 = 50.01; the header total must follow the line at once, before any save.
    EXPECT_DOUBLE_EQ(w->document().lines().at(0).Suma, 50.01);
    EXPECT_EQ(w->findChild<QLineEdit *>("EditSuma")->text(), "50.01");

    QCheckBox *box = w->findChild<QCheckBox *>("Box1");
    // The click goes near the left edge, onto the indicator, because a check box ignores clicks
    // outside its indicator and text and the widget may be wider than both.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(enabled(core::ActionGerai));
    press(core::ActionGerai);
    // Confirming makes the document read-only, which serves here as the sign that the save went
    // through. On failure the prompts, the flags and the field holding the focus are printed to
    // show what stopped it.
    EXPECT_TRUE(w->document().readOnly()) << prompter_.texts().join('\n').toStdString() << " modified "
                                          << w->document().modified << " box " << w->document().confirmBox
                                          << " focus " << w->document().focus.field.toStdString();
    EXPECT_TRUE(w->pages()->isTabVisible(1));
    w->pages()->setCurrentIndex(1);
    // One debit and one credit row; the debit to 6116 comes first, with the amount in column 2.
    ASSERT_EQ(w->accountsGrid()->model()->rowCount(), 2);
    EXPECT_EQ(w->accountsGrid()->model()->index(0, 0).data().toString(), "6116");
    EXPECT_EQ(w->accountsGrid()->model()->index(0, 2).data().toString(), "50.01");
    EXPECT_EQ(rows("TTnur4.db", "KortNr, Kiekis, Suma"), QStringList{"15|3.00|50.01"});
    EXPECT_FALSE(enabled(core::ActionGerai));

    // The list shows the confirmed document and refuses to delete it.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QApplication::processEvents();
    // The list was opened empty and is not reopened, so it must have picked up the saved document
    // by itself.
    EXPECT_EQ(list->model()->rowCount(), 1);
    press(core::ActionPasalinti);
    EXPECT_EQ(prompter_.texts().last(), "Dokumentas patvirtintas.Pašalinti negalima!");
    EXPECT_EQ(count("TTnur1.db"), 1);
}

// Document 5 is written straight into the tables, so the list has an unconfirmed transfer to open
// without going through the entry window.
TEST_F(DocumentWindows, TheListOpensCopiesAndDeletesUnconfirmedDocuments) {
    insert("TTVid1.db", {{"DokNr", 5}, {"FaktNr", 5}, {"FaktD", "2024.04.01"}, {"Pkodas", 2}, {"MatAts", 7},
                         {"GPKodas", 3}, {"GMatats", 8}, {"Suma", 16.67}});
    // The stored line carries no balance. The 6 expected in LKiekis after opening can therefore
    // only come from the batch.
    insert("TTVid2.db", {{"DokNr", 5}, {"KortNr", "15"}, {"Kiekis", 1.0}, {"Suma", 16.67}, {"GPkodas", 4}});
    auto *list = open<core::DocumentListWindow>("TfrmVidsar");
    ASSERT_NE(list, nullptr);
    press(core::ActionGerai);
    TfrmTTVidDok *w = newest<TfrmTTVidDok>();
    ASSERT_NE(w, nullptr);
    // The sending side is department 2 and the receiving side department 3; this edit must show
    // the receiver.
    EXPECT_EQ(w->findChild<QLineEdit *>("EditGPad")->text(), "3");
    EXPECT_EQ(w->document().lines().size(), 1);
    EXPECT_DOUBLE_EQ(w->document().lines().at(0).LKiekis, 6);  // refreshed from the batches
    // A copy: a new number and no receivers on its lines.
    press(core::ActionKopija);
    EXPECT_EQ(w->findChild<QLineEdit *>("EditNr")->text(), "6");
    EXPECT_EQ(w->document().lines().at(0).GPkodas, 0);
    // The copy is dropped without being saved, so document 5 stays the only one in the tables when
    // the list deletes below.
    w->document().modified = false;
    core::closeWithFrame(w);
    QApplication::processEvents();
    // Deleted from the list after its question.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    // The answer is queued before the press because the question is asked and answered while the
    // press is being handled.
    prompter_.answers.push_back(core::Answer::Yes);
    press(core::ActionPasalinti);
    EXPECT_EQ(count("TTVid1.db"), 0);
    // The lines must go together with their header.
    EXPECT_EQ(count("TTVid2.db"), 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
}

// "Spausdinti" of both documents shows the printout in the preview (nothing
// printed yet); the preview's own "Spausdinti" prints it (a PDF in the work
// folder without a printer).
TEST_F(DocumentWindows, BothDocumentsShowTheirPrintoutInThePreviewFirst) {
    // The amounts differ on purpose, 1 * 16.67 = 16.67 here and 2 * 16.67 = 33.34 for the
    // write-off, so each printout can be matched to its own document.
    insert("TTVid1.db", {{"DokNr", 5}, {"FaktNr", 5}, {"FaktD", "2024.04.01"}, {"Pkodas", 2}, {"MatAts", 7},
                         {"GPKodas", 3}, {"GMatats", 8}, {"Suma", 16.67}});
    insert("TTVid2.db", {{"DokNr", 5}, {"KortNr", "15"}, {"Kiekis", 1.0}, {"Suma", 16.67}, {"GPkodas", 4}});
    insert("TTnur1.db", {{"DokNr", 3}, {"FaktNr", 3}, {"FaktD", "2024.04.02"}, {"Pkodas", 2}, {"MatAts", 7},
                         {"Priezastis", 4}, {"Suma", 33.34}});
    insert("TTnur2.db", {{"DokNr", 3}, {"KortNr", "15"}, {"Kiekis", 2.0}, {"Suma", 33.34}});
    struct Case {
        const char *list, *title, *amount;
    };
    for (const Case &c : {Case{"TfrmVidsar", "TT.Vidinis perdavimas", "16.67"},
                          Case{"TfrmNursar", "TT.Nurašymas", "33.34"}}) {
        SCOPED_TRACE(c.list);
        auto *list = open<core::DocumentListWindow>(c.list);
        ASSERT_NE(list, nullptr);
        press(core::ActionGerai);
        // Taken before "Spausdinti" so that the same listing can prove that showing the preview
        // creates no PDF, and that printing from it adds exactly one.
        const QStringList before = QDir(work_.path()).entryList({QStringLiteral("*.pdf")});
        press(core::ActionSpausdinti);
        core::OwnLayoutPreview *preview = nullptr;
        // The preview is a top-level window and not a sub-window of the area, so newest cannot
        // find it. Hidden ones are skipped, since one from the previous pass may still exist.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *p = dynamic_cast<core::OwnLayoutPreview *>(t); p && p->isVisible()) preview = p;
        ASSERT_NE(preview, nullptr);
        // The titles hold letters outside ASCII and need fromUtf8; the class names and amounts are
        // plain ASCII, so fromLatin1 is enough for them.
        EXPECT_EQ(preview->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(preview->pageCount(), 1);
        const QString shown = preview->pages().dump();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.title))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Kėdė biuro"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.amount))) << shown.toStdString();
        EXPECT_EQ(QDir(work_.path()).entryList({QStringLiteral("*.pdf")}), before) << "printed before the preview";
        QTest::mouseClick(preview->findChild<QToolButton *>(QStringLiteral("Print")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(preview->lastPrint().drawn);
        EXPECT_TRUE(preview->lastPrint().pages.dump().contains(QStringLiteral("Kėdė biuro")));
        EXPECT_EQ(QDir(work_.path()).entryList({QStringLiteral("*.pdf")}).size(), before.size() + 1);
        // The preview closes with the document window whose lines it reads.
        QPointer<QWidget> alive(preview);
        area->closeAllSubWindows();
        QApplication::processEvents();
        // processEvents may leave deleteLater requests pending, so they are delivered here by
        // force. The QPointer turns null if the preview was destroyed, and a preview that is
        // merely hidden passes as well.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    }
}

}  // namespace
