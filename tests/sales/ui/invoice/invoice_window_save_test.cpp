#include "sales/invoice_fixture.h"

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "platform/db/folder.h"
#include "support/table_rows.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/line_grids.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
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
    // The invoice's window active in the host's area, as the program opens it.
    sales::TPardavimas *openInArea(QMdiArea *area, int number) {
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.DocumentToOpen = number;
        r.ListIndexFields = "FaktNr";
        auto *w = new sales::TPardavimas(r);
        QMdiSubWindow *sub = area->addSubWindow(w);
        sub->show();
        area->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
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

// The register receipt number and date typed by hand on page "Kita" are
// saved with the invoice and shown again with it, as is a comment typed in
// the header: saved by the panel's "Gerai", which takes no focus (the date
// edit is never left), or by the window's "Išsaugoti" button.
TEST_F(InvoiceWindowSave, TheReceiptTypedOnPageKitaIsSaved) {
    QMainWindow host;
    auto *area = new QMdiArea(&host);
    host.setCentralWidget(area);
    auto *toolbar = new core::RecordToolbar(&host, area);
    host.show();
    addRow("pard2.db", {{"FaktNr", 2}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 1}, {"PrSuma", 2}});
    for (const bool byPanel : {true, false}) {
        SCOPED_TRACE(byPanel ? "Gerai" : "Išsaugoti");
        const int number = byPanel ? 1 : 2;
        sales::TPardavimas *w = openInArea(area, number);
        ASSERT_EQ(w->Edit1->text(), QString::number(number));

        QTest::mouseClick(w->EditKomentaras, Qt::LeftButton);
        QTest::keyClicks(w->EditKomentaras, "Kasos cekis");
        QTabBar *tabs = w->TabbedNote->tabBar();
        int kita = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Kita")) kita = i;
        ASSERT_GE(kita, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kita).center());
        ASSERT_EQ(w->TabbedNote->currentIndex(), kita);
        QTest::mouseClick(w->EditCekisNr, Qt::LeftButton);
        QTest::keyClicks(w->EditCekisNr, "123");
        QTest::mouseClick(w->EditCekisData, Qt::LeftButton);
        QTest::keyClicks(w->EditCekisData, "240506");
        ASSERT_FALSE(w->SBtn5->isHidden());
        if (byPanel) {
            QPushButton *ok = toolbar->button(core::ActionGerai);
            ASSERT_TRUE(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), w->EditCekisData);
        } else {
            QTest::mouseClick(w->SBtn5, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->model().changed) << prompter_.texts().join('\n').toStdString();
        const auto stored = testsupport::FindRow(dataFolder(), "pard1.db", {number});
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->integer("CekisNr"), 123);
        EXPECT_EQ(stored->text("CekisData"), "2024.05.06");
        EXPECT_EQ(stored->text("Tekstas"), "Kasos cekis");

        auto again = openInvoice(number);
        EXPECT_EQ(again->EditCekisNr->text(), "123");
        EXPECT_EQ(again->EditCekisData->text(), "2024.05.06");
        EXPECT_EQ(again->EditKomentaras->text(), "Kasos cekis");
        w->parentWidget()->close();  // its sub-window
        QCoreApplication::processEvents();
    }
}

// The save's questions and messages reach the user through the prompter
// with the catalogue's texts, in the order of the checks: the confirm box
// ticked before the sales closing date brings question 8 at "Išsaugoti";
// "Ne" writes nothing and leaves the box ticked; after "Taip" the account
// lines are checked, and their account missing from the chart refuses the
// save with message 9 and the account to mend, the box still ticked.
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
        if (!w->Box1->isChecked()) QTest::mouseClick(w->Box1, Qt::LeftButton, {}, QPoint(5, w->Box1->height() / 2));
        ASSERT_TRUE(w->Box1->isChecked());
        ASSERT_FALSE(w->SBtn5->isHidden());
        prompter_.asked.clear();
        prompter_.answers = {c.answer};
        QTest::mouseClick(w->SBtn5, Qt::LeftButton);
        QStringList firstLines;
        for (const QString &t : prompter_.texts()) firstLines << t.section(u'\n', 0, 0);
        EXPECT_EQ(firstLines, c.texts);
        if (c.answer == core::Answer::Yes) {
            ASSERT_EQ(prompter_.texts().size(), 2);
            // The account lines of this invoice name no account: said what to mend.
            EXPECT_EQ(prompter_.texts().at(1).section(u'\n', 1),
                      QStringLiteral("Sąskaitų eilutėje nenurodyta sąskaita: ją duoda prekės grupė, pirkėjo kortelė "
                                     "arba pardavimų nustatymai."));
        }
        EXPECT_EQ(prompter_.asked.front().window, core::PromptWindow::CodedQuestion);
        EXPECT_TRUE(w->Box1->isChecked());
        EXPECT_TRUE(w->model().changed);
        EXPECT_EQ(count("pard1.db", db::Condition::eq("TPoz", "T")), 0);
    }
}

// "Pašalinti" on the main window's panel: with another payer's receipt of
// 50.00 on the invoice the delete is refused before its question, the
// message shown and the invoice kept on screen and on disk; the receipt
// gone, the same click asks question 3 and deletes.
TEST_F(InvoiceWindowSave, DeletingAnInvoiceAReceiptPaidOnIsRefusedOnScreen) {
    const auto setPaid = [&](double amount) {
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "pard1.db", {1}, {{"ASuma", amount}, {"Vapsuma", amount}}));
    };
    setPaid(50.00);  // what the receipt's save adds to the invoice it pays

    QMainWindow host;
    auto *area = new QMdiArea(&host);
    host.setCentralWidget(area);
    auto *toolbar = new core::RecordToolbar(&host, area);
    host.show();
    sales::TPardavimas *w = openInArea(area, 1);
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

// A new invoice typed by keys: Enter after the last sum begins a blank line,
// which the confirming save drops (the invoice is stored confirmed with its
// posting, the blank line gone from the window). A save refused for a
// sales account the chart lacks (the group's, with no settings account to
// fall back on) says where the account comes from and leaves "Patvirtinta"
// ticked, so a second "Gerai" is refused again instead of storing it
// unconfirmed.
TEST_F(InvoiceWindowSave, ABlankLastLineIsDroppedAndARefusalKeepsTheConfirmBox) {
    for (const char *account : {"2410", "5000", "4492"})
        addRow("SASK.DB", {{"BSASK", account}, {"SAPAV", QString::fromLatin1(account)}});
    db::Folder::emptyTable(dataFolder(), "pvm.db");
    addRow("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
    addRow("Lentyna.db", {{"Lnr", 2}, {"LPav", "Paslaugos"}, {"NurasMetodas", 0}, {"PardSa", "5000"}});
    addRow("prekes.db", {{"PrKodas", 20}, {"PrPav", "Montavimas"}, {"Vienet", "val"}, {"LNr", 2},
                         {"PVMKodas", 1}, {"RKaina", 20}});
    // A second group whose sales account the chart lacks; the sales settings
    // name no account to take instead.
    addRow("Lentyna.db", {{"Lnr", 3}, {"LPav", "Kita"}, {"NurasMetodas", 0}, {"PardSa", "5009"}});
    addRow("prekes.db", {{"PrKodas", 21}, {"PrPav", "Remontas"}, {"Vienet", "val"}, {"LNr", 3},
                         {"PVMKodas", 1}, {"RKaina", 20}});
    addRow("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}, {"Ksask1", "2410"}});
    setLastNumber(300);
    const auto typeInvoice = [&](const char *goods) {
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.NewRecordRequested = 1;
        auto w = std::make_unique<sales::TPardavimas>(r);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::mouseClick(w->EditPirkejas, Qt::LeftButton);
        QTest::keyClicks(w->EditPirkejas, QStringLiteral("7"));
        QTest::keyClick(w->EditPirkejas, Qt::Key_Return);
        sales::LineGridView *g = w->LinesGrid[0];
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        for (const char *typed : {goods, "2", "", ""}) {  // goods, quantity, price kept, sum kept
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        EXPECT_EQ(g->model()->rowCount(), 2);  // the blank line Enter began
        QTest::mouseClick(w->Box1, Qt::LeftButton, {}, QPoint(5, w->Box1->height() / 2));
        EXPECT_TRUE(w->Box1->isChecked());
        return w;
    };

    auto w = typeInvoice("20");
    QTest::mouseClick(w->SBtn5, Qt::LeftButton);
    EXPECT_EQ(prompter_.texts(), QStringList());
    EXPECT_FALSE(w->model().changed);
    EXPECT_EQ(count("pard1.db", db::Condition::all({db::Condition::eq("FaktNr", 301), db::Condition::eq("TPoz", "T")})), 1);
    EXPECT_EQ(count("pard2.db", db::Condition::eq("FaktNr", 301)), 1);
    // 2 x 20.00 = 40.00 and 21 % VAT 8.40: the buyer owes 48.40.
    QStringList posted;
    {
        for (const testsupport::StoredRow &b2 : testsupport::ReadRows(dataFolder(), "buh2.db"))
            posted << QStringLiteral("%1 %2 %3").arg(b2.text("Bsask"), b2.text("Sapoz"),
                                                   QString::number(b2.number("Suma"), 'f', 2));
    }
    posted.sort();
    EXPECT_EQ(posted, (QStringList{"2410 1 48.40", "4492 2 8.40", "5000 2 40.00"}));
    EXPECT_EQ(w->LinesGrid[0]->model()->rowCount(), 1);
    EXPECT_TRUE(w->Box1->isChecked());

    auto refused = typeInvoice("21");
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompter_.asked.clear();
        QTest::mouseClick(refused->SBtn5, Qt::LeftButton);
        EXPECT_EQ(prompter_.texts(),
                  QStringList{QStringLiteral("Nesutvarkytos pardavimų sąskaitos!\nSąskaitų eilutėje nenurodyta sąskaita: "
                                             "ją duoda prekės grupė, pirkėjo kortelė arba pardavimų nustatymai.")});
        EXPECT_TRUE(refused->Box1->isChecked());
        EXPECT_TRUE(refused->model().changed);
    }
    EXPECT_EQ(count("pard1.db", db::Condition::eq("FaktNr", 302)), 0);
    refused->model().changed = false;
    w->model().changed = false;
}

// Invoice 1's line is 3 x 2.00 = 6.00. "7.50" typed over its sum: with
// KoreguotiKaina the price is taken back from it (7.50 / 3 = 2.50) and the
// unconfirmed save keeps the lines as they are; without it leaving the sum
// changes nothing and the unconfirmed save recomputes the line from its
// price, 3 x 2.00 = 6.00 again.
TEST_F(InvoiceWindowSave, TheTypedSumGivesThePriceAndTheSaveKeepsItOnlyWhenPricesMayBeCorrected) {
    struct Case {
        bool adjust;
        double price, sum;            // after leaving the sum
        int recomputedBySave;
        double storedPrice, storedSum;
    } cases[] = {{true, 2.5, 7.5, 0, 2.5, 7.5}, {false, 2, 7.5, 1, 2, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.adjust);
        core::companySettings().KoreguotiKaina = c.adjust;
        auto w = openInvoice(1);
        int recomputed = 0;
        const auto recalc = w->model().services.recalcLine;
        ASSERT_TRUE(recalc);
        w->model().services.recalcLine = [&](const sales::InvoiceHeader &h, sales::LineRow &l) {
            ++recomputed;
            return recalc(h, l);
        };
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_FALSE(w->Box1->isChecked());
        sales::LineGridView *g = w->LinesGrid[0];
        g->setFocus();
        g->setCurrentIndex(w->lineModel()->index(0, int(sales::LineField::Suma)));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "7.50");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Kaina, c.price);
        EXPECT_DOUBLE_EQ(w->model().lines().at(0).Suma, c.sum);

        recomputed = 0;
        QTest::mouseClick(w->SBtn5, Qt::LeftButton);
        EXPECT_FALSE(w->model().changed) << prompter_.texts().join('\n').toStdString();
        EXPECT_EQ(recomputed, c.recomputedBySave);
        const QList<testsupport::StoredRow> stored = testsupport::ReadRows(dataFolder(), "pard2.db");
        ASSERT_EQ(stored.size(), 1);
        EXPECT_DOUBLE_EQ(stored.at(0).number("Kaina"), c.storedPrice);
        EXPECT_DOUBLE_EQ(stored.at(0).number("PrSuma"), c.storedSum);
        // Back to 3 x 2.00 for the next case.
        db::Folder::emptyTable(dataFolder(), "pard2.db");
        addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 3}, {"PrSuma", 6}});
    }
}

}  // namespace
