// Typing into look-up cells: in every grid with a column that holds a code of
// a dictionary, a four-character code typed (fast, or at a person's pace with
// the window's timers running between the keys) and a text typed into the
// cell after it are both stored. The code is checked when the cell is left,
// never while it is typed: a code not in the dictionary gives the message
// once, the grid stays on the cell and keeps what was typed; Escape in the
// open cell keeps what was committed; '+' or '*' opens the pick list.
// Messages are modal dialogs here, as in the program: they take the focus
// while they are up.
#include "walk_support.h"

#include "modal_prompter.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/widgets/pick_list.h"
#include "ledger/operation_card.h"
#include "ledger/quick_entry.h"
#include "ledger/ui/operation_card_window.h"
#include "ledger/ui/quick_entry_window.h"
#include "payments/ui/paid_rows_grid.h"
#include "payments/ui/payment_window.h"
#include "payments/ui/receipt_window.h"
#include "purchases/invoice/line_grid_model.h"
#include "purchases/ui/invoice_window.h"
#include "purchases/ui/line_grid_view.h"
#include "purchases/ui/return_windows.h"
#include "sales/invoice/line_grid_model.h"
#include "stock/ui/buffer_grid.h"
#include "stock/ui/write_off_window.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/line_grids.h"
#include "platform/db/folder.h"

#include <gtest/gtest.h>

namespace {

// The whole text is compared, the code in it included, so it fits a test that types 4493. That
// code must stay out of the accounts added in SetUp, or the refusal it stands for would not come.
const QString kNoAccount = QStringLiteral("Sąskaitos 4493 nėra žodynuose!");

// A click on the cell, as a person moves to a cell of their choosing.
void clickCell(QAbstractItemView *v, int row, int column) {
    // The cell is brought into view first: the visual rectangle of a cell scrolled out of sight
    // lies outside the viewport, and a click at its centre would miss the cell.
    v->scrollTo(v->model()->index(row, column));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, column)).center());
}

// Each test runs twice, the bool being the typing pace: false sends the keys without a pause, true
// lets the event loop run between them. Messages go to messages_, so a test reads both which
// messages came and how many times.
class LookupCells : public walk::ProgramFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        scope_ = std::make_unique<core::ScopedPrompter>(&messages_);
        // These four accounts are the chart that the look-ups are checked against. 4492 and 2410
        // are typed as good codes and 4493 is left out on purpose for the refusal test.
        for (const char *account : {"4492", "2410", "5000", "6000"})
            addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
        // With the table empty, the row a test inserts is row 0 of the grid, and a count of 1
        // afterwards can come from that row alone.
        db::Folder::emptyTable(dataFolder(), "pvm.db");
    }
    void TearDown() override {
        // The pick list is reached through a global function and not through the window under
        // test. An assertion that fails while it is up leaves the test before its own hide(), so
        // it is hidden here for the next test.
        core::pickListWindow().hide();
        scope_.reset();
        ProgramFixture::TearDown();
    }
    // A key as the keyboard gives it: pressed in the widget that has the
    // focus, released in the one that has it then (the press may have moved it).
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // The target is asked for again before the release, because the press may have closed or
        // deleted the widget that took it, as happens with a cell's editor. With no target the key
        // is dropped silently, so a test notices lost focus by its later checks.
        if (QWidget *t = target()) QTest::keyPress(t, k, m);
        if (QWidget *t = target()) QTest::keyRelease(t, k, m);
    }
    // Typed as the test's parameter says: all keys at once, or at a person's
    // pace with the event loop running between them.
    void typeText(const QString &text) const {
        // An empty string sends no key at all, so the tables of typed values use "" to pass a
        // cell: the Enter that follows simply moves on. At the slow pace a four-character code
        // takes at least 4 x 15 = 60 ms, with timers firing between its keys.
        for (const QChar c : text) {
            type(QString(c));
            if (GetParam()) QTest::qWait(15);
        }
    }
    template <class W>
    W *openWindow(const char *cls) {
        // The result is null both when nothing was opened and when the window is of another class
        // than W, so callers assert on it before use. Callers that need no members of the window
        // ask for plain QWidget.
        auto *w = qobject_cast<W *>(core::FormRegistry::instance().open(core::OpenRequest(QString::fromLatin1(cls)), area));
        if (!w) return nullptr;
        // Events queued by the opening are handled before the focus is set, and those queued by
        // the focus change before the first key is sent. Otherwise a late event could move the
        // focus while the test is typing.
        QCoreApplication::processEvents();
        core::bringToFront(w);
        core::focusFirstControl(w);
        QCoreApplication::processEvents();
        return w;
    }
    // "Gerai" from the control that has the focus.
    void gerai() {
        // The command is a shortcut and not a click on a button, so the mouse does not take the
        // focus out of the grid before the window handles it.
        key(Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    static QString cell(QAbstractItemView *v, int row, int column) {
        // An invalid index gives an empty string here, so a row or column that is not there shows
        // up as a failed comparison and not as a crash.
        return v->model()->index(row, column).data().toString();
    }
    // Tests compare this with exactly 1: 0 means the row was lost or a field differs, 2 that it
    // was stored twice.
    qint64 stored(const QString &table, const db::Condition &c) { return count(table, c); }

    // Declared before scope_, which holds a pointer to it. Members are destroyed in reverse order,
    // so scope_ goes first even when TearDown did not reset it.
    walk::ModalPrompter messages_;
    std::unique_ptr<core::ScopedPrompter> scope_;
};

// The last argument turns the parameter into the end of the test's name. Google Test wants these
// names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Typing, LookupCells, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "AtAPersonsPace" : "Fast"; });

// ---------------------------------------------------------------- VAT rates

TEST_P(LookupCells, VatRateRowKeepsTheAccountsAndTheCommentTypedAfterThem) {
    auto *w = openWindow<core::GridDictionaryWindow>("TPVMForm");
    ASSERT_NE(w, nullptr);
    key(Qt::Key_Insert);
    // Enter moves one cell to the right, so the six values fall into columns 0 to 5: the code 3,
    // the rates 21 and 0, the purchase account in 3, the sales account in 4 and the comment in 5.
    for (const char *typed : {"3", "21", "0", "4492", "4492", "Lengvata"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    // Checked before saving as well as after, so that a message raised on leaving a cell is told
    // apart from one raised by the save.
    EXPECT_EQ(messages_.texts(), QStringList());
    EXPECT_EQ(cell(w->view(), 0, 4), "4492");
    EXPECT_EQ(cell(w->view(), 0, 5), "Lengvata");
    gerai();
    // The conditions are joined on one record: the code, both accounts and the comment must have
    // reached the same row, not merely the same table.
    EXPECT_EQ(stored("pvm.db", db::Condition::all({db::Condition::eq("PVMKod", 3), db::Condition::eq("Pvmpirk", "4492"),
                                                   db::Condition::eq("Pvmpard", "4492"),
                                                   db::Condition::eq("Koment", "Lengvata")})),
              1);
    EXPECT_EQ(messages_.texts(), QStringList());
}

TEST_P(LookupCells, VatRateAccountNotInTheChartIsRefusedOnceWhenLeftAndKept) {
    auto *w = openWindow<core::GridDictionaryWindow>("TPVMForm");
    ASSERT_NE(w, nullptr);
    key(Qt::Key_Insert);
    // Four values fill columns 0 to 3, which leaves the cursor on the sales account in column 4
    // for the wrong code.
    for (const char *typed : {"3", "21", "0", "4492"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    typeText(QStringLiteral("4493"));
    EXPECT_EQ(messages_.texts(), QStringList());  // nothing while typing
    key(Qt::Key_Return);
    // Comparing the whole list also catches a repeat: if closing the dialog made the grid check
    // the cell a second time, the list would hold two texts.
    EXPECT_EQ(messages_.texts(), QStringList{kNoAccount});
    EXPECT_EQ(w->view()->currentIndex(), w->view()->model()->index(0, 4));
    // The refused code is still what the model gives for the cell, so the person can correct it
    // and need not type it from nothing.
    EXPECT_EQ(cell(w->view(), 0, 4), "4493");
    EXPECT_TRUE(w->view()->hasFocus());  // the keys go on into the grid
    // A click on another cell leaves it again: the message once more, the grid stays.
    const QRect comment = w->view()->visualRect(w->view()->model()->index(0, 5));
    // The click goes to the viewport, where an item view takes its mouse events. The rectangle was
    // worked out while the cursor stood on column 4, and the refusal must bring it back there.
    QTest::mouseClick(w->view()->viewport(), Qt::LeftButton, {}, comment.center());
    // The wait runs the event loop, so a second message put off by a timer would be in the list by
    // the time it is compared.
    QTest::qWait(GetParam() ? 20 : 0);
    EXPECT_EQ(messages_.texts(), (QStringList{kNoAccount, kNoAccount}));
    EXPECT_EQ(w->view()->currentIndex().column(), 4);
    // The code typed again over it, then the comment.
    typeText(QStringLiteral("4492"));
    key(Qt::Key_Return);
    typeText(QStringLiteral("Lengvata"));
    key(Qt::Key_Return);
    EXPECT_EQ(messages_.texts().size(), 2);
    gerai();
    EXPECT_EQ(stored("pvm.db", db::Condition::all({db::Condition::eq("Pvmpard", "4492"),
                                                   db::Condition::eq("Koment", "Lengvata")})),
              1);
}

TEST_P(LookupCells, EscapeInAnOpenVatAccountCellKeepsWhatWasCommitted) {
    auto *w = openWindow<core::GridDictionaryWindow>("TPVMForm");
    ASSERT_NE(w, nullptr);
    key(Qt::Key_Insert);
    for (const char *typed : {"3", "21", "0", "4492"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    // After the fourth Enter the cursor is on column 4, so one step left lands on column 3, where
    // 4492 is already committed.
    key(Qt::Key_Left);  // back on the purchase account
    EXPECT_EQ(w->view()->currentIndex().column(), 3);
    // 2410 is in the chart, so it would be accepted without a message if Escape let it through.
    // The cell still reading 4492 is what shows that it was thrown away.
    typeText(QStringLiteral("2410"));
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(w->view(), 0, 3), "4492");
    EXPECT_EQ(messages_.texts(), QStringList());
}

TEST_P(LookupCells, PlusOrStarInAVatAccountCellOpensTheChartOfAccounts) {
    auto *w = openWindow<core::GridDictionaryWindow>("TPVMForm");
    ASSERT_NE(w, nullptr);
    key(Qt::Key_Insert);
    // Three values bring the cursor to column 3, the first account cell, and it has to stay there
    // for both turns of the loop below.
    for (const char *typed : {"3", "21", "0"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    for (const char *picker : {"+", "*"}) {
        SCOPED_TRACE(picker);
        // "44" is no account by itself, yet no message may come: opening the list does not count
        // as leaving the cell. The cell must read "44" and not "44+", so the picker key is not
        // taken as text. On the second turn "44" replaces the earlier "44"; appended, it would
        // read "4444".
        typeText(QStringLiteral("44"));  // what was typed stays under the list
        typeText(QString::fromLatin1(picker));
        QCoreApplication::processEvents();
        ASSERT_TRUE(core::pickListWindow().isVisible());
        EXPECT_EQ(core::pickListWindow().kind(), 4);
        EXPECT_EQ(core::pickListWindow().target(), w->view());
        EXPECT_EQ(cell(w->view(), 0, 3), "44");
        // The list took the activation from the main window. It has to be hidden, the host made
        // active again and the focus given back to the grid, or the keys of the next turn would
        // not reach the cell. Activation arrives as an event, hence the wait.
        core::pickListWindow().hide();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        w->view()->setFocus();
    }
    EXPECT_EQ(messages_.texts(), QStringList());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- grid dictionaries

// A grid dictionary typed from its empty grid: the cells of each row in order
// with Enter after each (a look-up cell among them, a text after it), then
// "Gerai"; the rows stored hold every value typed.
struct DictionaryCase {
    // The typed values are one flat list with no mark between rows: Enter after a row's last cell
    // starts the next row. For TfAkcizai, with four cells a row, the fifth value "A102" is thus
    // the code of the second row. The expected rows may name fewer fields than were typed.
    const char *window;
    const char *table;
    QList<const char *> typed;
    QList<QList<QPair<const char *, QVariant>>> rows;  // each row's fields as stored
};

TEST_P(LookupCells, GridDictionariesStoreTheCodeAndWhatIsTypedAfterIt) {
    // Some second rows stop early on purpose: TR02 ends after "Muitas" and row 2 of TfAtsNurPriez
    // after "Pavogta", so their account cells stay empty. An empty account must be stored without
    // a message. TfMokKontrolSum has no account among its values; it tries a date and an amount.
    const DictionaryCase cases[] = {
        {"TfAkcizai", "Akcizai.db", {"A101", "Alus", "5", "4492", "A102", "Vynas", "7", "2410"},
         {{{"akcizokodas", "A101"}, {"AkcizoBsask", "4492"}}, {{"akcizokodas", "A102"}, {"turinys", "Vynas"}}}},
        {"TfAtsNurPriez", "NurasPriez.db", {"1", "Sugadinta", "4492", "2", "Pavogta"},
         {{{"kodas", 1}, {"Bsask", "4492"}}, {{"kodas", 2}, {"pavad", "Pavogta"}}}},
        {"TIslaidos", "Islaidos.db", {"TR01", "Transportas", "4492", "1", "TR02", "Muitas"},
         {{{"Kodas", "TR01"}, {"Bsask", "4492"}, {"PVM", 1}}, {{"Kodas", "TR02"}, {"Turinys", "Muitas"}}}},
        {"TMbForm", "mokejim.db", {"7", "Kasa", "4492", "LT01"},
         {{{"mkod", 7}, {"bsask", "4492"}, {"asask", "LT01"}}}},
        {"TfMokKontrolSum", "MokKSum.db", {"1001", "2024.03.05", "12.50"},
         {{{"Mbud", 1001}, {"Suma", 12.5}}}},
    };
    for (const DictionaryCase &c : cases) {
        SCOPED_TRACE(c.window);
        db::Folder::emptyTable(dataFolder(), c.table);
        // One message list serves the whole loop, so a message from an earlier window would
        // otherwise fail the empty-list checks of the later ones too.
        messages_.asked.clear();
        auto *w = openWindow<core::GridDictionaryWindow>(c.window);
        ASSERT_NE(w, nullptr);
        w->view()->setFocus();
        key(Qt::Key_Insert);
        for (const char *typed : c.typed) {
            typeText(QString::fromUtf8(typed));
            key(Qt::Key_Return);
        }
        EXPECT_EQ(messages_.texts(), QStringList());
        gerai();
        EXPECT_EQ(messages_.texts(), QStringList());
        for (const auto &row : c.rows) {
            // The fields of an expected row are joined into a single condition, so a code stored
            // in one record and its text in another would not match. On failure the row's first
            // value is printed to tell which row it was.
            QList<db::Condition> all;
            for (const auto &[field, value] : row) all << db::Condition::eq(QString::fromLatin1(field), value);
            EXPECT_EQ(stored(QString::fromLatin1(c.table), db::Condition::all(all)), 1) << row.first().second.toString().toStdString();
        }
        // Closed before the next case, so that no window of this one is left to take its keys or
        // the focus.
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

}  // namespace

namespace {

TEST_P(LookupCells, OpeningBalancesKeepTheAccountAndTheAmountTypedAfterIt) {
    db::Folder::emptyTable(dataFolder(), "dklik.db");
    QWidget *w = openWindow<QWidget>("TLikForma");
    ASSERT_NE(w, nullptr);
    auto *grid = w->findChild<core::GridEditView *>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    // The grid may or may not offer a row when it opens. Insert is sent when there is none, and
    // the cursor is then put on the first cell of the last row in either case.
    if (grid->model()->rowCount() == 0) key(Qt::Key_Insert);
    grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0));
    // Account, department, debit; then the second row: account, department, debit, credit.
    for (const char *typed : {"4492", "1", "100", "", "2410", "1", "", "100"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    EXPECT_EQ(messages_.texts(), QStringList());
    gerai();
    EXPECT_EQ(stored("dklik.db", db::Condition::all({db::Condition::eq("Bsask", "4492"), db::Condition::eq("Pkodas", 1),
                                                     db::Condition::eq("Dsuma", 100.0)})),
              1)
        << messages_.texts().join('|').toStdString();
    EXPECT_EQ(stored("dklik.db", db::Condition::all({db::Condition::eq("Bsask", "2410"), db::Condition::eq("Ksuma", 100.0)})), 1);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- document lines

// A company with what a sales invoice needs: accounts, a VAT code, a goods
// group and its goods, a buyer and a department.
class DocumentLookupCells : public LookupCells {
protected:
    void SetUp() override {
        // The base has to run first: it empties pvm.db, and would wipe out the VAT code added
        // below if it came later.
        LookupCells::SetUp();
        addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}, {"Pvmpirk", "4492"}});
        // The rows refer to one another by number: the goods 2001 belong to group 2 and carry VAT
        // code 1, and the accounts named in the group, the VAT code and the buyer are all among
        // those the base added. A number changed here must be changed in the rows that point to
        // it.
        addRow("Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"NurasMetodas", 0}, {"PardSa", "5000"},
                              {"PardSvk", "6000"}, {"PirkSa", "6000"}});
        addRow("prekes.db", {{"PrKodas", 2001}, {"PrPav", "Montavimas"}, {"LNr", 2}, {"PVMKodas", 1}, {"RKaina", 20},
                             {"Vienet", "val"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Ksask2", "4492"}});
        addRow("Padal.db", {{"Kodas", 1001}, {"Pava", "Vilnius"}});
        setLastNumber(300);
    }
    // Enter until the focus reaches the widget; false when it never does.
    static bool enterUntil(QWidget *w) {
        // The focus is looked at before each Enter, so none is sent when it is already there. The
        // limit of 40 ends the loop when the focus goes round without reaching the widget.
        for (int n = 0; n < 40 && target() != w; ++n) key(Qt::Key_Return);
        return target() == w;
    }
};

// An instantiation belongs to one suite by name, so the one for LookupCells does not make these
// tests run. The base's own tests are not repeated here.
INSTANTIATE_TEST_SUITE_P(Typing, DocumentLookupCells, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "AtAPersonsPace" : "Fast"; });

TEST_P(DocumentLookupCells, SalesInvoiceLineKeepsTheGoodsDepartmentAndTheTextsTypedAfterThem) {
    using F = sales::LineField;
    ASSERT_NE(openWindow<QWidget>("TPardSar"), nullptr);
    // The list window opens first, and Ctrl+N in it opens the new document as a window of its own.
    // The shortcut hands back no pointer, so the document is looked for by type among the open
    // subwindows.
    key(Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    sales::TPardavimas *w = nullptr;
    for (QMdiSubWindow *s : area->subWindowList())
        if (auto *i = qobject_cast<sales::TPardavimas *>(s->widget())) w = i;
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->EditPirkejas, Qt::LeftButton);
    typeText(QStringLiteral("5"));
    key(Qt::Key_Return);
    sales::LineGridView *grid = w->LinesGrid[0];
    ASSERT_TRUE(enterUntil(grid));
    key(Qt::Key_Insert);
    typeText(QStringLiteral("2001"));  // the goods code: looked up once left
    key(Qt::Key_Return);
    // Leaving the goods cell goes to the quantity, which shows the code was found and the cursor
    // was not held back.
    EXPECT_EQ(grid->currentIndex().column(), int(F::Kiekis));
    typeText(QStringLiteral("3"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid->displayText(0, F::Pavadinimas), "Montavimas");
    // The price comes from the goods row, not from typing: 3 x 20 = 60.00, before VAT.
    EXPECT_EQ(grid->displayText(0, F::Suma), "60.00");
    // The department by a click on its cell, then Tab to the note.
    clickCell(grid, 0, int(F::Pkodas));
    typeText(QStringLiteral("1001"));
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex().column(), int(F::Pastaba));
    typeText(QStringLiteral("Lengvata"));
    // The Tab leaves the note's cell, so its text is in the model before the line is read below.
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->lineModel()->line(0).Pkodas, 1001);
    EXPECT_EQ(grid->lineModel()->line(0).Pastaba, "Lengvata");
    EXPECT_EQ(messages_.texts(), QStringList());
    gerai();
    EXPECT_EQ(messages_.texts(), QStringList());
    // One line is stored in two tables: the figures and the department in pard2.db, the note in
    // prekinfo.db. Both are looked up by the goods code.
    EXPECT_EQ(stored("pard2.db", db::Condition::all({db::Condition::eq("PrKodas", 2001), db::Condition::eq("PrKiekis", 3.0),
                                                     db::Condition::eq("PKodas", 1001)})),
              1);
    EXPECT_EQ(stored("prekinfo.db", db::Condition::all({db::Condition::eq("PrKodas", 2001),
                                                        db::Condition::eq("Tekstas", "Lengvata")})),
              1);
}

}  // namespace

namespace {

TEST_P(DocumentLookupCells, PurchaseInvoiceLineKeepsTheGoodsDepartmentAndTheTextTypedAfterThem) {
    using F = purchases::LineField;
    addRow("Pirktiek.db", {{"Tpkodas", 100}, {"TPav", "UAB Tiekėjas"}, {"Ksask2", "4492"}});
    addRow("PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 14}, {"Knygnr", 0}});
    ASSERT_NE(openWindow<QWidget>("TPirkSar"), nullptr);
    key(Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    purchases::TPirkimas *w = nullptr;
    for (QMdiSubWindow *s : area->subWindowList())
        if (auto *i = qobject_cast<purchases::TPirkimas *>(s->widget())) w = i;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(enterUntil(w->Edit3));
    typeText(QStringLiteral("100"));
    key(Qt::Key_Return);
    // The name appears once the code has been left and found, so this confirms the supplier before
    // any line is typed.
    EXPECT_EQ(w->Label4->text(), "UAB Tiekėjas");
    ASSERT_TRUE(enterUntil(w->Edit9));
    typeText(QStringLiteral("A-15"));
    // The page with the grid has to be the current one before the focus is set, since a widget on
    // a hidden page does not get the keys.
    w->TabbedNote->setCurrentIndex(0);
    w->Grid->setFocus();
    key(Qt::Key_Insert);
    typeText(QStringLiteral("2001"));
    key(Qt::Key_Return);
    EXPECT_EQ(w->Grid->currentIndex().column(), int(F::Kiekis));
    EXPECT_EQ(w->Grid->displayText(0, F::Pavadinimas), "Montavimas");
    typeText(QStringLiteral("3"));
    key(Qt::Key_Return);
    clickCell(w->Grid, 0, int(F::Padalinys));
    typeText(QStringLiteral("1001"));
    key(Qt::Key_Tab);
    clickCell(w->Grid, 0, int(F::Tekstas));
    typeText(QStringLiteral("Lengvata"));
    key(Qt::Key_Tab);
    // Compared as a number, so the count of decimals the grid shows for a quantity does not
    // matter.
    EXPECT_EQ(w->Grid->displayText(0, F::Kiekis).toDouble(), 3.0);
    EXPECT_EQ(w->Grid->displayText(0, F::Padalinys), "1001");
    EXPECT_EQ(w->Grid->displayText(0, F::Tekstas), "Lengvata");
    EXPECT_EQ(messages_.texts(), QStringList());
    gerai();
    EXPECT_EQ(stored("pirkim2.db", db::Condition::all({db::Condition::eq("PrKodas", 2001), db::Condition::eq("PrKiekis", 3.0),
                                                       db::Condition::eq("PKodas", 1001)})),
              1)
        << messages_.texts().join('|').toStdString();
    EXPECT_EQ(stored("prekinfo.db", db::Condition::all({db::Condition::eq("PrKodas", 2001),
                                                        db::Condition::eq("Tekstas", "Lengvata")})),
              1);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- receipts and payments

// A receipt or payment of rows typed by code: the code, its amount, then the
// expense item (an account) and the text typed after it.
template <class Window>
void typeCodeRow(Window *w, const std::function<void(const QString &)> &typeText) {
    // Both windows have the members used here under the same names, which is what lets one
    // template serve them. The typing comes in as a function because a free function cannot reach
    // the fixture's protected typeText. An ASSERT that fails here leaves this helper alone; the
    // calling test goes on.
    QTest::mouseClick(w->Edit4, Qt::LeftButton);
    typeText(QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    payments::PaidRowsGrid *rows = w->documentsGrid();
    w->Grid->setFocus();
    // On the empty grid Enter adds a row instead of moving on; the count of 1 checks that before
    // anything is typed into it.
    QTest::keyClick(w->Grid, Qt::Key_Return);  // the first code row
    ASSERT_EQ(rows->rowCount(), 1);
    typeText(QStringLiteral("NUOM"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->Grid->currentIndex().column(), rows->columnOf(QStringLiteral("Mok.suma")));
    typeText(QStringLiteral("50"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Columns are looked up by field name, so the helper does not depend on their order, which may
    // differ between the two windows.
    clickCell(w->Grid, 0, rows->columnOf(QStringLiteral("IStraipsnis")));
    typeText(QStringLiteral("4492"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    clickCell(w->Grid, 0, rows->columnOf(QStringLiteral("Tekstas")));
    typeText(QStringLiteral("Lengvata"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // value(0) gives a default row when the list is empty, so a lost row fails the comparisons
    // below and does not read past the end.
    const payments::PaidRow r = w->model().documents().rows().value(0);
    EXPECT_EQ(r.Tfaktnr, "NUOM");
    EXPECT_DOUBLE_EQ(r.MokSuma, 50.0);
    EXPECT_EQ(r.IStraipsnis, "4492");
    EXPECT_EQ(r.Tekstas, "Lengvata");
}

TEST_P(DocumentLookupCells, ReceiptAndPaymentCodeRowsKeepTheCodeTheAccountAndTheTextTypedAfterThem) {
    // Set before either window is opened, because the helper clicks the IStraipsnis column in
    // both.
    core::companySettings().IslaiduStraipsniai = true;
    addRow("mokejim.db", {{"mkod", 1}, {"Koment", "Kasa"}, {"bsask", "2410"}});
    // The same code exists under both values of Pozymis, with 5000 and 6000 as accounts. The item
    // typed is 4492, different from both, so finding it in the stored row proves that it came from
    // the typing and not from the code's own account.
    addRow("pastmok.db", {{"Pozymis", 2}, {"Kodas", "NUOM"}, {"Turinys", "Nuoma"}, {"Bsask", "5000"}});
    addRow("pastmok.db", {{"Pozymis", 1}, {"Kodas", "NUOM"}, {"Turinys", "Nuoma"}, {"Bsask", "6000"}});
    const auto typing = [this](const QString &text) { typeText(text); };
    const db::Condition row = db::Condition::all({db::Condition::eq("TfaktNr", "NUOM"), db::Condition::eq("Suma", 50.0),
                                                  db::Condition::eq("Istraipsnis", "4492")});
    {
        SCOPED_TRACE("receipt");
        ASSERT_NE(openWindow<QWidget>("TIplSar"), nullptr);
        key(Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        payments::TIplaukos *w = nullptr;
        for (QMdiSubWindow *s : area->subWindowList())
            if (auto *i = dynamic_cast<payments::TIplaukos *>(s->widget())) w = i;
        ASSERT_NE(w, nullptr);
        typeCodeRow(w, typing);
        EXPECT_EQ(messages_.texts(), QStringList());
        gerai();
        EXPECT_EQ(stored("ipl2.db", row), 1) << messages_.texts().join('|').toStdString();
        // The receipt's windows are closed first, so that the payment's keys and Ctrl+N go to its
        // own list.
        area->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
    {
        SCOPED_TRACE("payment");
        messages_.asked.clear();
        ASSERT_NE(openWindow<QWidget>("TMokSar"), nullptr);
        key(Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        payments::TMokejimas *w = nullptr;
        for (QMdiSubWindow *s : area->subWindowList())
            if (auto *i = dynamic_cast<payments::TMokejimas *>(s->widget())) w = i;
        ASSERT_NE(w, nullptr);
        typeCodeRow(w, typing);
        EXPECT_EQ(messages_.texts(), QStringList());
        gerai();
        EXPECT_EQ(stored("mok2.db", row), 1) << messages_.texts().join('|').toStdString();
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- stock documents

TEST_P(DocumentLookupCells, WriteOffLineKeepsTheGoodsTheAccountAndTheTextTypedAfterThem) {
    using W = stock::TNurasymas;
    // Ten bought at 5.00 into the department.
    addRow("PrekJud.db", {{"Pkodas", 1001}, {"PrKodas", 2001}, {"Data", "2024.03.01"}, {"Dtipas", 1}, {"Dnum", 1},
                          {"Eilnr", 1}, {"Kiekis", 10.0}, {"Kaina", 5.0}, {"Suma", 50.0}, {"PardKie", 0.0},
                          {"PardSum", 0.0}, {"PardPoz", false}});
    ASSERT_NE(openWindow<QWidget>("TNurasym"), nullptr);
    key(Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    W *w = nullptr;
    for (QMdiSubWindow *s : area->subWindowList())
        if (auto *i = qobject_cast<W *>(s->widget())) w = i;
    ASSERT_NE(w, nullptr);
    // The department must be the 1001 of the stock row above, since that is where the ten pieces
    // are.
    QTest::mouseClick(w->Edit7, Qt::LeftButton);
    typeText(QStringLiteral("1001"));
    key(Qt::Key_Return);
    w->Grid->setFocus();
    key(Qt::Key_Return);  // the first line
    typeText(QStringLiteral("2001"));
    key(Qt::Key_Return);
    // Enter on a code that is found goes to the price. The 5 typed there equals the purchase
    // price, and the 2 typed after it stays below the ten in stock.
    EXPECT_EQ(w->Grid->currentIndex().column(), int(W::cKaina));
    typeText(QStringLiteral("5"));
    key(Qt::Key_Return);
    typeText(QStringLiteral("2"));
    key(Qt::Key_Return);
    clickCell(w->Grid, 0, W::cSasD);
    typeText(QStringLiteral("4492"));
    key(Qt::Key_Tab);
    clickCell(w->Grid, 0, W::cTurinys);
    typeText(QStringLiteral("Lengvata"));
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    QAbstractItemModel *m = w->Grid->model();
    EXPECT_EQ(m->index(0, W::cKodas).data().toString(), "2001");
    EXPECT_EQ(m->index(0, W::cSasD).data().toString(), "4492");
    EXPECT_EQ(m->index(0, W::cTurinys).data().toString(), "Lengvata");
    EXPECT_EQ(messages_.texts(), QStringList());
    gerai();
    // The stored row is matched by the goods, the account and the text; the price and the quantity
    // are typed but not compared.
    EXPECT_EQ(stored("atsnur2.db", db::Condition::all({db::Condition::eq("Prkodas", 2001), db::Condition::eq("Bsask", "4492"),
                                                       db::Condition::eq("Tekstas", "Lengvata")})),
              1)
        << messages_.texts().join('|').toStdString();
}

}  // namespace

namespace {

// ---------------------------------------------------------------- ledger

TEST_P(DocumentLookupCells, LedgerCardLinesKeepTheAccountsAndTheAmountsTypedAfterThem) {
    // The card is opened straight as a new record through the request, without a list window and
    // Ctrl+N.
    core::OpenRequest r(QString::fromLatin1(ledger::kOperationCardClass));
    r.NewRecordRequested = 1;
    r.DocumentToOpen = -1;
    auto *w = qobject_cast<ledger::TOperpForma *>(core::FormRegistry::instance().open(r, area));
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    QTest::mouseClick(w->Edit7, Qt::LeftButton);
    typeText(QStringLiteral("Nuoma"));
    // Into the lines by a click: the first Enter there is acted on.
    QTest::mouseClick(w->PDBGrid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::processEvents();
    // An assertion and not a mere expectation: without the focus in the grid every key below would
    // go into some other control.
    ASSERT_TRUE(w->PDBGrid->hasFocus());
    // Account and its debit; the next line: account, past the debit, the credit.
    for (const char *typed : {"4492", "100", "2410", "", "100"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // At least two, because the last Enter may open a further empty line. It is asserted since the
    // lines are read by index below.
    ASSERT_GE(w->model().lines.size(), 2);
    EXPECT_EQ(w->model().lines.at(0).Bsask, "4492");
    EXPECT_DOUBLE_EQ(w->model().lines.at(0).Dsuma, 100.0);
    EXPECT_EQ(w->model().lines.at(1).Bsask, "2410");
    EXPECT_DOUBLE_EQ(w->model().lines.at(1).Ksuma, 100.0);
    EXPECT_EQ(messages_.texts(), QStringList());
    gerai();
    // In the table both sides are kept in the one field Suma, where the card has separate Dsuma
    // and Ksuma, so each account is looked for with 100 there.
    EXPECT_EQ(stored("buh2.db", db::Condition::all({db::Condition::eq("Bsask", "4492"), db::Condition::eq("Suma", 100.0)})), 1)
        << messages_.texts().join('|').toStdString();
    EXPECT_EQ(stored("buh2.db", db::Condition::all({db::Condition::eq("Bsask", "2410"), db::Condition::eq("Suma", 100.0)})), 1);
}

}  // namespace

namespace {

TEST_P(DocumentLookupCells, QuickEntryRowKeepsTheAccountsDepartmentAndAmountTypedAfterThem) {
    auto *w = openWindow<ledger::TfBuhOperIvedimas>("TfBuhOperIvedimas");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->commentEdit(), Qt::LeftButton);
    typeText(QStringLiteral("Nuoma"));
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::processEvents();
    if (w->grid()->model()->rowCount() == 0) key(Qt::Key_Return);
    // Document, debit and credit accounts, the debit's department, then on to the amount.
    for (const char *typed : {"D-1", "4492", "2410", "1001", "", "", "", "", "", "100"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    using M = ledger::QuickEntryModel;
    EXPECT_EQ(w->model()->value(0, M::Bsask).toString(), "4492");
    EXPECT_EQ(w->model()->value(0, M::Ksask).toString(), "2410");
    EXPECT_EQ(w->model()->value(0, M::DPkodas).toInt(), 1001);
    EXPECT_DOUBLE_EQ(w->model()->value(0, M::Suma).toDouble(), 100.0);
    EXPECT_EQ(messages_.texts(), QStringList());
    gerai();
    // One row of the grid becomes two stored rows, one for the debit account and one for the
    // credit account, each with the full 100. The department typed belongs to the debit, so it is
    // asked for on that row.
    EXPECT_EQ(stored("buh2.db", db::Condition::all({db::Condition::eq("Bsask", "4492"), db::Condition::eq("Pkodas", 1001),
                                                    db::Condition::eq("Suma", 100.0)})),
              1)
        << messages_.texts().join('|').toStdString();
    EXPECT_EQ(stored("buh2.db", db::Condition::all({db::Condition::eq("Bsask", "2410"), db::Condition::eq("Suma", 100.0)})), 1);
}

}  // namespace

namespace {

// The purchase bill's account lines: the account, its department, the amount
// and the VAT code typed after them.
TEST_P(DocumentLookupCells, PurchaseBillAccountLineKeepsTheAccountDepartmentAndAmountTypedAfterThem) {
    addRow("Pirktiek.db", {{"Tpkodas", 100}, {"TPav", "UAB Tiekėjas"}, {"Ksask2", "2410"}});
    // The default purchase accounts are all set to one that is in the chart, before the window is
    // opened.
    core::companySettings().purchaseAccounts.fill(QStringLiteral("4492"));
    core::OpenRequest r(QStringLiteral("TPirkFakt"));
    r.NewRecordRequested = 1;
    auto *w = dynamic_cast<purchases::TPirkFakt *>(core::FormRegistry::instance().open(r, area));
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    QTest::mouseClick(w->Edit4, Qt::LeftButton);
    typeText(QStringLiteral("100"));
    key(Qt::Key_Return);
    QTest::mouseClick(w->Grid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    w->Grid->setFocus();
    if (w->Grid->model()->rowCount() == 0) key(Qt::Key_Return);  // the first line
    // Exactly one line: the click and the Enter above must not have added two between them.
    ASSERT_EQ(w->Grid->model()->rowCount(), 1);
    w->Grid->setCurrentIndex(w->Grid->model()->index(0, 0));
    // Enter passes over column 2 after the department, so the four values land in columns 0, 1, 3
    // and 4. The amount typed as 100 is shown as 100.00.
    for (const char *typed : {"4492", "1001", "100", "1"}) {
        typeText(QString::fromLatin1(typed));
        key(Qt::Key_Return);
    }
    QAbstractItemModel *m = w->Grid->model();
    EXPECT_EQ(m->index(0, 0).data().toString(), "4492");
    EXPECT_EQ(m->index(0, 1).data().toString(), "1001");
    EXPECT_EQ(m->index(0, 3).data().toString(), "100.00");
    EXPECT_EQ(m->index(0, 4).data().toString(), "1");
    EXPECT_EQ(messages_.texts(), QStringList());
    gerai();
    EXPECT_EQ(stored("pirknyg2.db", db::Condition::all({db::Condition::eq("Bsask", "4492"), db::Condition::eq("Pkodas", 1001),
                                                        db::Condition::eq("Suma", 100.0)})),
              1)
        << messages_.texts().join('|').toStdString();
}

}  // namespace
