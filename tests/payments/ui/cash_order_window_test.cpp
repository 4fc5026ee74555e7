// The cash expense order window as a person uses it: an employee typed,
// the amount, the box ticked, saved and printed through the toolbar; the
// date stepped and typed; a confirmed order read-only; a copy; the close
// question; the texts card.
#include "payments/ui/window_fixture.h"

#include "payments/ui/cash_order_window.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using payments::TKioForm;

// Drives the cash order window and the texts card with key presses, mouse clicks and toolbar
// actions, then checks three places: the widgets, the messages recorded by the prompter, and the
// stored rows. SetUp puts the accounts, company title and one employee in place before a window
// opens, because the tests expect those values in its fields. Answers are queued in the prompter
// before the action that asks. Its record of questions keeps growing until it is cleared, so a
// test compares the whole list or only the last entry accordingly.
class CashOrderWindowTest : public paytest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        core::CompanySettings &s = core::companySettings();
        s.purchaseAccounts[5] = QStringLiteral("2410");
        // 2440 is the account the first test expects in Edit2 once employee 12 has been typed.
        s.purchaseAccounts[10] = QStringLiteral("2440");
        s.currencySign = QStringLiteral("EUR");
        s.companyTitle = QStringLiteral("UAB Įmonė - 111");
        // The window joins Pareig and Pava with two spaces, so this row must read "Vadybininkas
        // Jonas Jonaitis" in Edit6.
        add("asmenys.db", {{"Kodas", 12}, {"Pava", "Jonas Jonaitis"}, {"Pareig", "Vadybininkas"}, {"Pasas", "AB1"}});
    }
    TKioForm *openNew() {
        core::OpenRequest r(QStringLiteral("TKioForm"));
        r.NewRecordRequested = 1;
        return open<TKioForm>(r);
    }
    // Collects the text items of all pages in page order and skips other kinds. Each item stays a
    // separate entry, so contains() on the result matches a whole printed item, inner spaces
    // included, and not a part of one.
    QStringList texts(const core::PageDescription &pages) {
        QStringList out;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const core::PageItem &i : pages.page(p))
                if (i.kind == core::PageItem::Kind::Text) out << i.text;
        return out;
    }
    // Holds the printed PDF; the folder and its contents go when the fixture object is destroyed.
    QTemporaryDir pdfs;
};

TEST_F(CashOrderWindowTest, EnteredConfirmedSavedAndPrintedThroughTheToolbar) {
    TKioForm *w = openNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->Edit1->isReadOnly());
    EXPECT_EQ(w->Label1->text(), QStringLiteral("UAB Įmonė - 111"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2025 m. kovo 10 d."));
    typeInto(w->Edit5, QStringLiteral("12"));
    EXPECT_EQ(w->Edit6->text(), QStringLiteral("Vadybininkas  Jonas Jonaitis"));
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("2440"));
    EXPECT_TRUE(w->Edit6->hasFocus());  // Enter moved on
    click(w->CheckBox1);
    EXPECT_FALSE(w->CheckBox1->isChecked());  // no amount yet, and it says so
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Nenurodyta orderio suma: patvirtinti galima tik orderį su suma.")});
    // Drops the refusal just checked, so that the empty list expected after saving proves that
    // neither confirming nor saving asked anything.
    prompter.asked.clear();
    typeInto(w->Edit4, QStringLiteral("150"));
    EXPECT_EQ(w->Edit4->text().trimmed(), QStringLiteral("150.00"));
    typeInto(w->Edit7, QStringLiteral("Avansas"));
    // The same click that was refused at no amount now holds, as Edit4 has 150.00. Confirming
    // locks the amount at once, before anything is saved.
    click(w->CheckBox1);
    ASSERT_TRUE(w->CheckBox1->isChecked());
    EXPECT_TRUE(w->Edit4->isReadOnly());
    EXPECT_TRUE(enabled(core::ActionGerai));
    EXPECT_FALSE(enabled(core::ActionPasalinti));
    run(core::ActionGerai);
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_EQ(text("KASA.DB", {1}, "Tpoz"), QStringLiteral("T"));
    EXPECT_EQ(text("KASA.DB", {1}, "PAGR"), QStringLiteral("Avansas"));
    EXPECT_EQ(count("buh2.db"), 2);
    EXPECT_FALSE(enabled(core::ActionGerai));
    EXPECT_FALSE(enabled(core::ActionPasalinti));
    EXPECT_TRUE(w->Edit1->isReadOnly());
    EXPECT_FALSE(w->CheckBox1->isEnabled());  // confirmed: only the ledger releases it

    // The path has to be set before the print action runs. The file shows that a PDF was written,
    // while lastPrint keeps the page description from which the wording is checked.
    w->printPdfPath = pdfs.filePath(QStringLiteral("order.pdf"));
    run(core::ActionSpausdinti);
    EXPECT_TRUE(QFileInfo::exists(w->printPdfPath));
    const QStringList printed = texts(w->lastPrint);
    EXPECT_TRUE(printed.contains(QStringLiteral("KASOS IŠLAIDŲ ORDERIS Nr.  1")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Pagrindas     Avansas")));

    // "Kopija": the next number, the fields kept, unconfirmed and editable.
    run(core::ActionKopija);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("2"));
    EXPECT_FALSE(w->CheckBox1->isChecked());
    EXPECT_TRUE(w->CheckBox1->isEnabled());
    EXPECT_FALSE(w->Edit4->isReadOnly());
    EXPECT_EQ(w->Edit6->text(), QStringLiteral("Vadybininkas  Jonas Jonaitis"));
    run(core::ActionGerai);
    // The copy was saved without ticking the box, so its Tpoz is empty where order 1 has "T", and
    // it may still be deleted.
    EXPECT_EQ(text("KASA.DB", {2}, "Tpoz"), QString());
    EXPECT_TRUE(enabled(core::ActionPasalinti));
    // Going back to order 1 turns deleting off again: the action follows the order shown, not the
    // last one saved.
    run(core::ActionAnkstesnis);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    EXPECT_FALSE(enabled(core::ActionPasalinti));

    run(core::ActionNutraukti);
    EXPECT_EQ(find<TKioForm>(), nullptr);
}

TEST_F(CashOrderWindowTest, TheDateIsSteppedOrTypedAndAWrongOneStaysOpen) {
    TKioForm *w = openNew();
    // The new order starts at 10 March, so one step back gives the 9th and the two steps forward
    // below give the 11th.
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2025 m. kovo 9 d."));
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2025 m. kovo 11 d."));
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    ASSERT_TRUE(w->Edit10->isVisible());
    // The date label is blank while the date editor is open and shows the date again once a typed
    // one is accepted.
    EXPECT_TRUE(w->Label3->text().isEmpty());
    w->Edit10->selectAll();
    QTest::keyClicks(w->Edit10, QStringLiteral("abc"));
    QTest::keyClick(w->Edit10, Qt::Key_Return);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Klaidinga data: abc")});
    EXPECT_TRUE(w->Edit10->isVisible());
    // A refused text changes nothing in the model: it keeps the 11th reached by stepping, and the
    // editor stays open for another try.
    EXPECT_EQ(w->model().date, QStringLiteral("2025.03.11"));
    w->Edit10->selectAll();
    // Four digits are taken as month and day, with the year still 2025: "0305" becomes 5 March
    // 2025.
    QTest::keyClicks(w->Edit10, QStringLiteral("0305"));
    QTest::keyClick(w->Edit10, Qt::Key_Return);
    EXPECT_FALSE(w->Edit10->isVisible());
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2025 m. kovo 5 d."));

    // A changed order asks on closing: "Atsisakyti" stays, "Ne" closes.
    prompter.answers = {core::Answer::Cancel};
    w->parentWidget()->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(find<TKioForm>(), w);
    // Only the last text is compared, because the wrong date message from above is still in the
    // record.
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Dokumentas buvo pakeistas. Ar išsaugoti?"));
    prompter.answers = {core::Answer::No};
    w->parentWidget()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(find<TKioForm>(), nullptr);
    // The answer "Ne" drops the changed order, so no row was ever stored.
    EXPECT_EQ(count("KASA.DB"), 0);
}

TEST_F(CashOrderWindowTest, AnAccountNotInTheChartKeepsTheFocusThere) {
    TKioForm *w = openNew();
    typeInto(w->Edit2, QStringLiteral("9999"));
    typeInto(w->Edit4, QStringLiteral("5"));
    run(core::ActionGerai);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Sąskaitos 9999 nėra žodynuose!")});
    // The amount in Edit4 was typed last, so focus in Edit2 means the refused save moved it back
    // to the unknown account. Saving stays enabled for another attempt after the correction.
    EXPECT_TRUE(w->Edit2->hasFocus());
    EXPECT_EQ(count("KASA.DB"), 0);
    EXPECT_TRUE(enabled(core::ActionGerai));
}

TEST_F(CashOrderWindowTest, TheTextsCardAddsTheNextCode) {
    add("ordteks.db", {{"Kodas", 1}, {"Tekstas", "Avansas"}});
    auto *card = open<payments::TNtekstas>(core::OpenRequest(QStringLiteral("TNtekstas")));
    ASSERT_NE(card, nullptr);
    // With code 1 stored, the card offers 2.
    EXPECT_EQ(card->Edit1->text(), QStringLiteral("2"));
    card->Edit1->setFocus();
    card->Edit1->selectAll();
    QTest::keyClicks(card->Edit1, QStringLiteral("1"));
    QTest::keyClick(card->Edit1, Qt::Key_Return);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Kodas 1 jau yra!")});
    EXPECT_TRUE(card->Edit1->text().isEmpty());
    // No selectAll is needed, since the refusal emptied the field; had the "1" stayed, this key
    // would have made it 15. Code 5 also shows that a code may skip past the one offered.
    QTest::keyClicks(card->Edit1, QStringLiteral("5"));
    QTest::keyClick(card->Edit1, Qt::Key_Return);
    QTest::keyClicks(card->Edit2, QStringLiteral("Kelione"));
    // The question comes up while the card closes, so the answer must be waiting by then; "Yes"
    // stores the row under code 5.
    prompter.answers = {core::Answer::Yes};
    card->parentWidget()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Įrašas buvo pakeistas. Ar išsaugoti?"));
    EXPECT_EQ(text("ordteks.db", {5}, "Tekstas"), QStringLiteral("Kelione"));
}

}  // namespace
