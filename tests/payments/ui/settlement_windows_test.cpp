// The settlement tools' windows driven by keys and the mouse: the
// overpayments searched, a row deleted and written from the keyboard; one
// window per side; the advance coverings written with the ledger box ticked.
#include "payments/ui/window_fixture.h"

#include "payments/ui/settlement_windows.h"
#include "support/table_rows.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using paytest::kClient;

// Supplies what these tests share: requests for a window by class name and kind, keys sent to
// whatever holds the focus, and grid rows and stored lines turned into strings that can be
// compared as whole lists.
class SettlementWindows : public paytest::WindowFixture {
protected:
    // The kind picks the side the window works on: 1 opens sales and 2 purchases, as
    // EachSideHasItsOwnWindow checks.
    core::OpenRequest request(const char *cls, int kind) {
        core::OpenRequest r{QString::fromLatin1(cls)};
        r.RequestedWindowKind = kind;
        return r;
    }
    // A key to the window's focus widget.
    static void key(QWidget *window, int k, Qt::KeyboardModifiers m = {}) {
        // The focus is looked up anew for each key, so after a Tab the next key goes to the widget
        // that Tab reached. A failed assertion leaves only this helper; the calling test goes on.
        QWidget *f = window->focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key(k), m);
        QCoreApplication::processEvents();
    }
    // Rows keep the grid's order, so a comparison checks that order too. Each cell must hold an
    // item: item() returns null for an unset cell and text() is called on the result directly.
    QStringList gridRows(QTableWidget *g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c) cells << g->item(r, c)->text();
            out << cells.join(u' ');
        }
        return out;
    }
    QStringList lines(const char *table, int number) {
        QStringList out;
        for (const testsupport::StoredRow &r : testsupport::ReadKeyRows(dataFolder(), QString::fromLatin1(table), {}, {number}))
            out << QStringLiteral("%1 %2").arg(r.integer(QStringLiteral("FaktNr")))
                       .arg(r.number(QStringLiteral("Suma")), 0, 'f', 2);
        // Sorted as text, so the expected lists do not depend on the order in which the rows were
        // read.
        out.sort();
        return out;
    }
};

TEST_F(SettlementWindows, OverpaymentsAreSearchedTrimmedAndWrittenByKeyboard) {
    // Invoice 101 is overpaid by 150.00 - 100.00 = 50.00. The earlier invoice 102 takes its full
    // 30.00, and 103 gets the 20.00 left of its 40.00, which gives the two rows expected below.
    salesInvoice(101, 100.00, {{"ASuma", 150.00}});
    salesInvoice(102, 30.00, {{"FaktD", "2025.03.02"}});
    salesInvoice(103, 40.00, {{"FaktD", "2025.03.03"}});
    auto *w = open<payments::TfPermokPadeng>(request("TfPermokPadeng", 1));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Permokėtų dokumentų padengimas"));
    EXPECT_FALSE(w->SpeedButton1->isVisible());
    // The space key goes to the focus widget, so the search button must have the focus first. The
    // search then moves the focus to the grid, where the Down key below needs it.
    w->SpeedButton2->setFocus();
    key(w, Qt::Key_Space);
    EXPECT_EQ(gridRows(w->DBGrid1), (QStringList{"7 101 101 102 102 30.00", "7 101 101 103 103 20.00"}));
    EXPECT_EQ(w->focusWidget(), w->DBGrid1);
    // Moving to the second row decides what is deleted: the proposal for 103 goes and the one for
    // 102 stays.
    key(w, Qt::Key_Down);
    EXPECT_EQ(w->DBGrid1->currentRow(), 1);
    key(w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(w->focusWidget(), w->DelBtn);
    key(w, Qt::Key_Space);
    EXPECT_EQ(gridRows(w->DBGrid1), (QStringList{"7 101 101 102 102 30.00"}));
    key(w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(w->focusWidget(), w->UzrasytiBtn);
    // A successful write closes and destroys the window. The QPointer turns null at that moment,
    // while w is left dangling and must not be used afterwards.
    QPointer<QWidget> alive(w);
    key(w, Qt::Key_Space);
    // processEvents() does not carry out deferred deletions, so they are sent explicitly; without
    // this the window would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // Covering 30.00 is stored as two lines that cancel out, minus on the overpaid invoice and
    // plus on the covered one. The paid sum of 101 drops from 150.00 to 120.00, still 20.00 over
    // because the second row was deleted.
    EXPECT_EQ(lines("ipl2.db", 1), (QStringList{"101 -30.00", "102 30.00"}));
    EXPECT_DOUBLE_EQ(amount("pard1.db", {101}, "ASuma"), 120.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {102}, "ASuma"), 30.00);
}

TEST_F(SettlementWindows, EachSideHasItsOwnWindow) {
    auto *sales = open<payments::TfPermokPadeng>(request("TfPermokPadeng", 1));
    auto *purchases = open<payments::TfPermokPadeng>(request("TfPermokPadeng", 2));
    ASSERT_NE(sales, nullptr);
    ASSERT_NE(purchases, nullptr);
    EXPECT_NE(sales, purchases);
    EXPECT_EQ(sales->model().side(), payments::SettlementSide::Sales);
    EXPECT_EQ(purchases->model().side(), payments::SettlementSide::Purchases);
    // Asking again for a kind that is already open gives back the same window, not a second one.
    EXPECT_EQ(open<payments::TfPermokPadeng>(request("TfPermokPadeng", 1)), sales);
}

TEST_F(SettlementWindows, AdvanceCoveringsAreWrittenWithTheLedgerBoxTicked) {
    add("ipl1.db", {{"Mnum", 1}, {"Mbud", paytest::kBank}, {"Mdata", "2025.03.01"}, {"Tpkodas", kClient},
                    {"Tpoz", "T"}, {"Suma", 100.00}, {"Avans", 1}});
    salesInvoice(1, 60.00, {{"FaktD", "2025.03.02"}});
    salesInvoice(2, 70.00, {{"FaktD", "2025.03.03"}});
    auto *w = open<payments::TfAvansPadeng>(request("TfAvansPadeng", 1));
    ASSERT_NE(w, nullptr);
    // The rows are there as soon as the window opens, with no search pressed. The advance of
    // 100.00 covers invoice 1 in full (60.00) and leaves 40.00 for the 70.00 of invoice 2.
    EXPECT_EQ(gridRows(w->DBGrid1), (QStringList{"7 1 1 2410 4490 60.00", "7 2 1 2410 4490 40.00"}));
    click(w->CheckBox1);
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_TRUE(enabled(core::ActionSpausdinti));
    EXPECT_FALSE(enabled(core::ActionGerai));
    w->PrintProposals(work_.filePath(QStringLiteral("avansai.pdf")));
    const QString printed = w->lastPrint.dump();
    EXPECT_TRUE(printed.contains(QStringLiteral("\"Avansinių mokėjimų padengimas\""))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("\"Mokėj.sąsk.\"")));
    EXPECT_TRUE(printed.contains(QStringLiteral("\"          60.00\""))) << printed.toStdString();
    // The two rules of the page head are drawn as lines 160 mm long, not as dashes.
    EXPECT_FALSE(printed.contains(QStringLiteral("----"))) << printed.toStdString();
    // The back reference \2 demands the same y at both ends, so only horizontal lines match;
    // groups 1 and 3 are the left and right x. The multiline option lets ^ and $ match at each
    // line of the dump.
    const QRegularExpression rule(QStringLiteral("^line (\\d+),(\\d+) -> (\\d+),\\2 pen 1$"),
                                  QRegularExpression::MultilineOption);
    QList<QPair<int, int>> rules;
    for (auto m = rule.globalMatch(printed); m.hasNext();) {
        const QRegularExpressionMatch x = m.next();
        rules << qMakePair(x.captured(1).toInt(), x.captured(3).toInt());
    }
    // This has to stop the test on failure, since both entries are indexed next.
    ASSERT_EQ(rules.size(), 2) << printed.toStdString();
    EXPECT_EQ(rules[0], rules[1]);
    const QRegularExpression sumTitle(QStringLiteral("^text (\\d+),\\d+ .*\"Suma\""),
                                      QRegularExpression::MultilineOption);
    // If the title is not found, captured() is empty and sumX becomes 0. The left end of a rule
    // cannot be below 0, so the next check fails then too.
    const int sumX = sumTitle.match(printed).captured(1).toInt();
    EXPECT_LT(rules[0].first, sumX);
    EXPECT_GT(rules[0].second, sumX);
    QPointer<QWidget> alive(w);
    QTest::mouseClick(w->UzrasytiBtn, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 60.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {2}, "ASuma"), 40.00);
    // 60.00 + 40.00 uses up the whole advance.
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {1}, "ASuma"), 100.00);
}

// Advance 1 of 100.00 proposed for invoices 1 (60.00) and 2 (40.00 of
// 70.00); another station uses 50.00 of it before "Užrašyti": 60.00 no longer
// fits and is left out, 40.00 of the 50.00 left is written, and the user is
// told which proposal was not written.
TEST_F(SettlementWindows, AProposalAnotherStationChangedIsLeftOutAndSaid) {
    add("ipl1.db", {{"Mnum", 1}, {"Mbud", paytest::kBank}, {"Mdata", "2025.03.01"}, {"Tpkodas", kClient},
                    {"Tpoz", "T"}, {"Suma", 100.00}, {"Avans", 1}});
    salesInvoice(1, 60.00, {{"FaktD", "2025.03.02"}});
    salesInvoice(2, 70.00, {{"FaktD", "2025.03.03"}});
    auto *w = open<payments::TfAvansPadeng>(request("TfAvansPadeng", 1));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(gridRows(w->DBGrid1), (QStringList{"7 1 1 2410 4490 60.00", "7 2 1 2410 4490 40.00"}));
    // The change must come after the window has worked out its proposals and before the click, so
    // that the window writes from figures that are out of date.
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("ipl1.db"), {1}, {{"ASuma", 50.00}}));
    // Cleared so that the texts compared below come from the write alone.
    prompter.asked.clear();
    QPointer<QWidget> alive(w);
    QTest::mouseClick(w->UzrasytiBtn, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Kitoje darbo vietoje pakeisti dokumentai neįrašyti: "
                                                           "faktūra 1 – avansas 1. Parinkite dokumentus iš naujo.")});
    EXPECT_TRUE(alive.isNull());
    EXPECT_DOUBLE_EQ(amount("pard1.db", {1}, "ASuma"), 0.00);
    EXPECT_DOUBLE_EQ(amount("pard1.db", {2}, "ASuma"), 40.00);
    // The 50.00 used elsewhere plus the 40.00 written here; the other station's amount is kept,
    // not overwritten.
    EXPECT_DOUBLE_EQ(amount("ipl1.db", {1}, "ASuma"), 90.00);
}

}  // namespace
