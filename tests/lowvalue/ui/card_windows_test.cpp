/*
 * Drives the card windows with simulated keys, mouse clicks and window actions, then reads the
 * tables back to see what was stored. Tests begin with the reason and kind rows put in by SetUp,
 * add purchase, batch or card rows where they need them, open a window and check its fields, its
 * messages and the stored rows. The two tests that save close the subwindows and open the window
 * again, so the second look comes from storage and not from edits still on screen. Derived fields
 * are checked right after the entry they depend on, so the typing order is part of what is tested.
 */
#include "lowvalue/ui/lv_window_fixture.h"

#include "lowvalue/open_requests.h"
#include "lowvalue/ui/card_windows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using lowvalue::TfrmLikKor;
using lowvalue::TfrmTTKorsar;
using lowvalue::TfrmTTKortel;

// The codes put in here are the ones typed later: 1 in Priezastis and 3 in Rusys. Class K1 with
// its accounts 2044 and 2049 is not inserted here, so the tests rely on the base fixture for it.
class CardWindows : public lvtest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        insert("TTPrezas.db", {{"Poz", 0}, {"kodas", 1}, {"pavad", "Pirkimas"}});
        // Metai 3.0 drives the end dates expected below: a card dated 2024.01.01 ends on
        // 2027.01.01, one dated 2024.03.05 on 2027.03.05.
        insert("TTRusys.db", {{"kodas", 3}, {"pavad", "Baldai"}, {"Metai", 3.0}});
    }
    // The mode and card number travel as a payload carried by the open request. A new card is
    // opened with the number left null, while Open names the stored card. Callers assert that the
    // result is not null before using it.
    TfrmLikKor *openingCard(lowvalue::OpeningCardRequest::Mode mode, const QString &card = QString()) {
        core::OpenRequest r(QStringLiteral("TfrmLikKor"));
        lowvalue::OpeningCardRequest p;
        p.mode = mode;
        p.card = card;
        r.carry(p);
        return open<TfrmLikKor>(r);
    }
    // The field's edit typed over, then Enter.
    static void typeOver(TfrmLikKor *w, const char *field, const QString &text) {
        QLineEdit *e = w->edit(QString::fromLatin1(field));
        // A fatal assertion returns only from this helper, not from the calling test, and it
        // compiles here because the helper returns void.
        ASSERT_NE(e, nullptr) << field;
        e->setFocus();
        // Selecting everything makes the typed text replace a value already proposed in the field
        // instead of being added to it.
        e->selectAll();
        QApplication::processEvents();
        // Empty text has no key that would replace the selection, so Delete clears the field
        // before Return commits it.
        if (text.isEmpty()) {
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClick(e, Qt::Key_Return);
            QApplication::processEvents();
        } else {
            // The call names no widget, so the field must already hold the focus; that is why the
            // focus is set and the events are processed first.
            typeAndEnter(text);
        }
    }
    static QString shown(QWidget *w, const char *edit) { return w->findChild<QLineEdit *>(edit)->text(); }
    // Reads the display role, so numbers are compared as formatted text such as "100.00". An index
    // outside the model yields an empty string.
    static QString cellText(QAbstractItemView *v, int row, int column) {
        return v->model()->index(row, column).data().toString();
    }
};

// A card with opening balance typed field by field with Enter: "Gerai"
// writes the balance, the batch and the card; opened again it shows them.
TEST_F(CardWindows, AnOpeningBalanceTypedThroughTheKeyboardIsThereWhenOpenedAgain) {
    TfrmLikKor *w = openingCard(lowvalue::OpeningCardRequest::Mode::New);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edit("KortNr")->text(), "1");  // the proposal: no card yet
    typeOver(w, "Data", "2024.01.01");
    typeOver(w, "Pavad", "Stalas");
    typeOver(w, "Matvnt", "vnt");
    typeOver(w, "Priezastis", "1");
    typeOver(w, "Rusys", "3");
    typeOver(w, "Klase", "K1");
    // Both accounts are filled in by the class just typed; the test never enters them.
    EXPECT_EQ(w->edit("TSask")->text(), "2044");
    EXPECT_EQ(w->edit("Fondas")->text(), "2049");
    typeOver(w, "PKodas", "2");
    typeOver(w, "Matats", "7");
    // The price is typed with a decimal comma, and the sum is shown with a point: 2.5 times 3
    // gives 7.50.
    typeOver(w, "Kaina", "2,5");
    typeOver(w, "Kiekis", "3");
    EXPECT_EQ(w->edit("Suma")->text(), "7.50");
    EXPECT_EQ(w->edit("Pabdata")->text(), "2027.01.01");
    press(core::ActionGerai);
    // No message at all is expected; if there is one, its text is printed with the failure.
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    // One save must fill three tables: the batch with its quantity and sum, the card line with the
    // accounts of the class, and the card's name.
    EXPECT_EQ(rows("TTLikuc.db", "KortNr, Pkodas, MatAts, Kiekis, Suma, Klase"), QStringList{"1|2|7|3.00|7.50|K1"});
    EXPECT_EQ(rows("ttkort.db", "KortNr, KortEil, Kiekis, Suma, Tsask, Fondas"), QStringList{"1|1|3.00|7.50|2044|2049"});
    EXPECT_EQ(rows("TTKortP.db", "KortNr, Pavad"), QStringList{"1|Stalas"});
    area->closeAllSubWindows();
    QApplication::processEvents();

    TfrmLikKor *again = openingCard(lowvalue::OpeningCardRequest::Mode::Open, "1");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->edit("Pavad")->text(), "Stalas");
    EXPECT_EQ(again->edit("Klase")->text(), "K1");
    EXPECT_EQ(again->edit("Suma")->text(), "7.50");
}

// A class typed that does not exist: the message, the focus stays on it and
// nothing is written by "Gerai".
TEST_F(CardWindows, AnUnknownClassIsRefusedAndNothingIsWritten) {
    TfrmLikKor *w = openingCard(lowvalue::OpeningCardRequest::Mode::New);
    ASSERT_NE(w, nullptr);
    typeOver(w, "Data", "2024.01.01");
    typeOver(w, "Pavad", "Stalas");
    typeOver(w, "Priezastis", "1");
    typeOver(w, "PKodas", "2");
    typeOver(w, "Matats", "7");
    typeOver(w, "Kiekis", "3");
    // The class is typed last, so the unknown code is still fresh when "Gerai" is pressed.
    typeOver(w, "Klase", "K7");
    press(core::ActionGerai);
    // Only the presence of the text is required, so the test does not fix how many times the
    // message comes up.
    EXPECT_TRUE(prompter_.texts().contains(QStringLiteral("Tokio kodo nėra !!!")))
        << prompter_.texts().join('|').toStdString();
    // A successful save writes all three tables, so each must be empty to show that no part of the
    // card was stored.
    EXPECT_EQ(count("ttkort.db"), 0);
    EXPECT_EQ(count("TTLikuc.db"), 0);
    EXPECT_EQ(count("TTKortP.db"), 0);
}

// The card list from the registry: "Eksploatacija" shows the cards with
// something left, "Visa kartoteka" all; Enter opens the card view of the
// row, whose buttons walk the list.
TEST_F(CardWindows, TheCardListOpensTheCardViewOfItsRowAndWalksWithIt) {
    // The sum is given separately because it is not the rounded price times the quantity: 6 times
    // 16.67 would be 100.02, not 100.00.
    batch("15", 1, 2, 7, 6, 16.67, 100.00, "2024.03.05");
    cardRow("15", QStringLiteral("Kėdė biuro"));
    // This batch is used up: 2 of 2 pieces and 20.00 of 20.00 are gone. Card 16 is therefore
    // absent from the first view and shows 0.00 left in the full one.
    batch("16", 1, 2, 7, 2, 10.00, 20.00, "2024.03.06",
          {{"PardKie", 2.0}, {"PardSum", 20.0}, {"PardPoz", true}});
    cardRow("16", QStringLiteral("Lempa"));
    batch("17", 1, 3, 8, 4, 5.00, 20.00, "2024.03.07");
    cardRow("17", QStringLiteral("Stalas"));

    auto *list = open<TfrmTTKorsar>("TfrmTTKorsar");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 2);
    EXPECT_EQ(cellText(list->grid(), 0, 0), "15");
    EXPECT_EQ(cellText(list->grid(), 1, 0), "17");
    EXPECT_EQ(cellText(list->grid(), 0, 4), "100.00");
    // Moving the choice one entry down switches from the cards with something left to the whole
    // file.
    list->choice()->setFocus();
    QTest::keyClick(list->choice(), Qt::Key_Down);
    QApplication::processEvents();
    if (list->rows().size() != 3) {  // a closed combo box changes on Down without activating
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal has to be sent by hand after the index is set.
        list->choice()->setCurrentIndex(1);
        emit list->choice()->activated(1);
        QApplication::processEvents();
    }
    // Card 16 now takes row 1 between 15 and 17, which the walk at the end depends on.
    ASSERT_EQ(list->rows().size(), 3);
    EXPECT_EQ(cellText(list->grid(), 1, 0), "16");
    EXPECT_EQ(cellText(list->grid(), 1, 4), "0.00");

    list->grid()->setFocus();
    list->grid()->selectRow(0);
    QTest::keyClick(list->grid(), Qt::Key_Return);
    QApplication::processEvents();
    TfrmTTKortel *view = newest<TfrmTTKortel>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shown(view, "EditKortNr"), "15");
    EXPECT_EQ(shown(view, "EditPavad"), QStringLiteral("Kėdė biuro"));
    EXPECT_EQ(shown(view, "EditSuma"), "100.00");
    // "Kitas įrašas" shows the next card of the list.
    auto *next = view->findChild<QPushButton *>("NextBtn");
    ASSERT_NE(next, nullptr);
    // The step goes from 15 to 16, a card with nothing left, because the list still shows all
    // cards. The list's current card must move along with the view.
    QTest::mouseClick(next, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shown(view, "EditKortNr"), "16");
    EXPECT_EQ(list->currentCard(), "16");
}

}  // namespace

namespace {

// The purchase links from the registry: Enter on the link opens the forming
// of its first line; the card typed field by field with Enter, "Patvirtinta"
// clicked and "Gerai" form card 15 of 6 chairs at 100.00; the list shows the
// line formed.
TEST_F(CardWindows, APurchaseLineFormedThroughTheKeyboardBecomesItsCardAndTheListShowsIt) {
    // The header and its line share DokNr, FaktNr and FaktD. The line carries the name, price,
    // quantity and sum that the card is expected to take over.
    insert("ttpirk1.db", {{"DokNr", 1}, {"FaktNr", 77}, {"FaktD", "2024.03.05"}, {"TPkodas", 501}, {"Suma", 100.0}});
    insert("ttpirk2.db", {{"DokNr", 1}, {"FaktNr", 77}, {"FaktD", "2024.03.05"}, {"TFaktNr", "T-77"},
                          {"Prkodas", 11}, {"Pavad", QStringLiteral("Kėdė biuro")}, {"Matvnt", "vnt"},
                          {"Kaina", 16.67}, {"Kiekis", 6.0}, {"Suma", 100.0}, {"Tpkodas", 501}, {"Pkodas", 2},
                          {"TPoz", false}});
    auto *list = open<lowvalue::TfrmTTPirkS>("TfrmTTPirkS");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->links()->model()->rowCount(), 1);
    EXPECT_EQ(list->links()->model()->index(0, 1).data().toString(), "77");
    ASSERT_EQ(list->lines()->model()->rowCount(), 1);
    list->links()->setFocus();
    QTest::keyClick(list->links(), Qt::Key_Return);
    QApplication::processEvents();

    auto *w = newest<lowvalue::TfrmTTpirDok>();
    ASSERT_NE(w, nullptr);
    // Name and date are already filled from the purchase line before anything is typed.
    EXPECT_EQ(w->edit("Pavad")->text(), QStringLiteral("Kėdė biuro"));
    EXPECT_EQ(w->edit("PrData")->text(), "2024.03.05");
    // Hides the fixture's helper of the same name, which accepts only a TfrmLikKor. A failed
    // assertion leaves just this lambda, and the test goes on.
    const auto typeOver = [&](const char *field, const QString &text) {
        QLineEdit *e = w->edit(QString::fromLatin1(field));
        ASSERT_NE(e, nullptr) << field;
        e->setFocus();
        e->selectAll();
        QApplication::processEvents();
        typeAndEnter(text);
    };
    typeOver("KortNr", "15");
    typeOver("Priezastis", "1");
    typeOver("Rusys", "3");
    EXPECT_EQ(w->edit("PabData")->text(), "2027.03.05");
    typeOver("Klase", "K1");
    typeOver("MatAts", "7");
    // The click lands 6 pixels from the left edge, on the box itself, because the middle of a wide
    // check box can lie outside the area that reacts to clicks.
    QTest::mouseClick(w->confirmBox(), Qt::LeftButton, {}, QPoint(6, w->confirmBox()->height() / 2));
    QApplication::processEvents();
    // Checked before "Gerai", so that a click that missed is reported here and not as a missing
    // card.
    ASSERT_TRUE(w->confirmBox()->isChecked());
    press(core::ActionGerai);
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(rows("TTKortP.db", "KortNr, Pavad, Prkodas"), QStringList{QStringLiteral("15|Kėdė biuro|11")});
    // The sum is the purchase line's 100.00, not 6 times 16.67, which is 100.02. Codes 501 and 2
    // also come from the line, the accounts from class K1, and 7 from the typing.
    EXPECT_EQ(rows("ttkort.db", "KortNr, KortEil, Kiekis, Kaina, Suma, TPkodas, Tsask, Fondas, PabData, Pkodas, MatAts"),
              QStringList{"15|1|6.00|16.67|100.00|501|2044|2049|2027.03.05|2|7"});

    area->closeAllSubWindows();
    QApplication::processEvents();
    auto *again = open<lowvalue::TfrmTTPirkS>("TfrmTTPirkS");
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->lines()->model()->rowCount(), 1);
    // The same single line is still listed, now with "T" in its first column and the new card
    // number in its third.
    EXPECT_EQ(again->lines()->model()->index(0, 0).data().toString(), "T");
    EXPECT_EQ(again->lines()->model()->index(0, 2).data().toString(), "15");
}

// A purchase line confirmed with an empty acquisition way is refused naming
// the field, the focus on it; nothing is written.
TEST_F(CardWindows, APurchaseLineWithAnEmptyFieldIsRefusedNamingIt) {
    insert("ttpirk1.db", {{"DokNr", 1}, {"FaktNr", 77}, {"FaktD", "2024.03.05"}, {"TPkodas", 501}, {"Suma", 100.0}});
    insert("ttpirk2.db", {{"DokNr", 1}, {"FaktNr", 77}, {"FaktD", "2024.03.05"}, {"TFaktNr", "T-77"},
                          {"Prkodas", 11}, {"Pavad", QStringLiteral("Kėdė biuro")}, {"Matvnt", "vnt"},
                          {"Kaina", 16.67}, {"Kiekis", 6.0}, {"Suma", 100.0}, {"Tpkodas", 501}, {"Pkodas", 2},
                          {"TPoz", false}});
    auto *list = open<lowvalue::TfrmTTPirkS>("TfrmTTPirkS");
    ASSERT_NE(list, nullptr);
    list->links()->setFocus();
    QTest::keyClick(list->links(), Qt::Key_Return);
    QApplication::processEvents();
    auto *w = newest<lowvalue::TfrmTTpirDok>();
    ASSERT_NE(w, nullptr);
    const auto typeOver = [&](const char *field, const QString &text) {
        QLineEdit *e = w->edit(QString::fromLatin1(field));
        ASSERT_NE(e, nullptr) << field;
        e->setFocus();
        e->selectAll();
        QApplication::processEvents();
        typeAndEnter(text);
    };
    // Priezastis is skipped on purpose; the other fields get the same values as in the test that
    // succeeds, so it is the only gap.
    typeOver("KortNr", "15");
    typeOver("Rusys", "3");
    typeOver("Klase", "K1");
    typeOver("MatAts", "7");
    QTest::mouseClick(w->confirmBox(), Qt::LeftButton, {}, QPoint(6, w->confirmBox()->height() / 2));
    QApplication::processEvents();
    press(core::ActionGerai);
    // The count covers both the click on the box and "Gerai", so the refusal must come exactly
    // once over the two steps. Being fatal, it also guards the call to first() below.
    ASSERT_EQ(prompter_.texts().size(), 1) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(prompter_.texts().first(), QStringLiteral("Neužpildytas laukas „Įsig.būdas“."));
    EXPECT_EQ(QApplication::focusWidget(), w->edit(QStringLiteral("Priezastis")));
    EXPECT_TRUE(rows("ttkort.db", "KortNr").isEmpty());
}

}  // namespace
