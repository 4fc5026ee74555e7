#include "sales/invoice_fixture.h"

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "sales/ui/invoice_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

class InvoiceWindowSave : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Vienas"}});
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
        addInvoice(2, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
        addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 3}, {"PrSuma", 6}});
    }
    std::unique_ptr<sales::TPardavimas> openInvoice(int number) {
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.DocumentToOpen = number;
        r.ListIndexFields = "FaktNr";
        auto w = std::make_unique<sales::TPardavimas>(r);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
};

// "Išsaugoti" saves through the model and hides itself; "Pašalinti" asks
// question 3 once and shows the invoice that takes the deleted one's place.
TEST_F(InvoiceWindowSave, SaveButtonSavesAndDeleteShowsTheNextInvoice) {
    auto w = openInvoice(1);
    w->show();
    QTest::keyClicks(w->EditKomentaras, "x");
    ASSERT_FALSE(w->SBtn5->isHidden());
    w->SBtn5->click();
    EXPECT_FALSE(w->model().changed) << prompter_.texts().join('\n').toStdString();
    EXPECT_TRUE(w->SBtn5->isHidden());
    EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", 1)), 1);
    EXPECT_EQ(count("pard1.db", db::Condition::eq("TPav", "UAB Vienas")), 2);

    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    w->recordDelete();
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį dokumentą ?"});
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", 1)), 0);
    EXPECT_EQ(count("pard2.db"), 0);
    EXPECT_EQ(w->Edit1->text(), "2");
}

// The save's questions and messages reach the user through the prompter
// with the catalogue's texts, in the order of the checks: the confirm box
// ticked before the sales closing date brings question 8 at "Išsaugoti";
// "Ne" unticks the box and writes nothing; after "Taip" the account lines
// are checked, and their account missing from the chart refuses the save
// with message 9.
TEST_F(InvoiceWindowSave, TheSaveAsksThroughThePrompterInTheOrderOfItsChecks) {
    db::Folder::emptyTable(dataFolder(), "PARDSASK.DB");
    addRow("PARDSASK.DB", {{"Faktnr", 2}, {"Fdata", "2024.12.31"}});
    auto w = openInvoice(1);
    w->show();
    const QString question = QStringLiteral("Dokumentas nebus užrašytas į bendrąjį žurnalą! Ar teisinga data?");
    struct Case {
        core::Answer answer;
        QStringList texts;
    };
    for (const Case &c : {Case{core::Answer::No, {question}},
                          Case{core::Answer::Yes, {question, QStringLiteral("Nesutvarkytos pardavimų sąskaitos!")}}}) {
        QTest::mouseClick(w->Box1, Qt::LeftButton, {}, QPoint(5, w->Box1->height() / 2));
        ASSERT_TRUE(w->Box1->isChecked());
        ASSERT_FALSE(w->SBtn5->isHidden());
        prompter_.asked.clear();
        prompter_.answers = {c.answer};
        QTest::mouseClick(w->SBtn5, Qt::LeftButton);
        EXPECT_EQ(prompter_.texts(), c.texts);
        EXPECT_EQ(prompter_.asked.front().window, core::PromptWindow::CodedQuestion);
        EXPECT_FALSE(w->Box1->isChecked());
        EXPECT_TRUE(w->model().changed);
        EXPECT_EQ(count("pard1.db", db::Condition::eq("TPoz", "T")), 0);
    }
}

// "Pašalinti" on the main window's panel: with another payer's receipt of
// 50.00 on the invoice the delete is refused before its question, the
// message shown and the invoice kept on screen and on disk; the receipt
// gone, the same click asks question 3 and deletes.
TEST_F(InvoiceWindowSave, DeletingAnInvoiceAReceiptPaidOnIsRefusedOnScreen) {
    db::Table t(dataFolder(), "pard1.db");
    t.open();
    const auto setPaid = [&](double amount) {
        ASSERT_TRUE(t.findKey({1}));
        db::EditGuard e(t);
        t.field("ASuma").setAsFloat(amount);
        t.field("Vapsuma").setAsFloat(amount);
        e.post();
    };
    setPaid(50.00);  // what the receipt's save adds to the invoice it pays

    QMainWindow host;
    auto *area = new QMdiArea(&host);
    host.setCentralWidget(area);
    auto *toolbar = new core::RecordToolbar(&host, area);
    host.show();
    core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
    r.DocumentToOpen = 1;
    r.ListIndexFields = "FaktNr";
    auto *w = new sales::TPardavimas(r);
    QMdiSubWindow *sub = area->addSubWindow(w);
    sub->show();
    area->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->Edit1->text(), "1");
    QPushButton *del = toolbar->button(core::ActionPasalinti);
    ASSERT_TRUE(del->isEnabled());

    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};  // question 3, if asked
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{"Šio dokumento pašalinti negalima."});
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", 1)), 1);
    EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", 1)), 1);
    EXPECT_EQ(w->Edit1->text(), "1");

    setPaid(0);
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti šį dokumentą ?"});
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", 1)), 0);
    EXPECT_EQ(w->Edit1->text(), "2");
}

}  // namespace
