// The line take-over as a person uses it: Ctrl+Insert in the invoice's line
// grid opens the dialog on "KOOPDI formatas", Down and Enter take the EURO
// 2000T register file over; a text file with an unknown code leaves the
// dialog open with the code listed; the production documents' list takes a
// document over by Enter.
#include "sales/invoice_fixture.h"
#include "sales/ui/invoice_window_steps.h"

#include "core/open_request.h"
#include "core/ui/form_registry.h"
#include "platform/ini/ini_file.h"
#include "sales/invoice/line_grid_model.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/line_grids.h"
#include "sales/ui/takeover_windows.h"
#include "support/dbf_writer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

namespace {

using sales::LineField;

class TakeOverWindow : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        core::FormRegistry::instance().clearFactories();
        sales::registerTakeOverWindows(core::FormRegistry::instance());
        addRow("prekes.db", {{"PrKodas", 101}, {"PrPav", "Kava"}, {"Vienet", "vnt"}, {"RKaina", 2.5}});
        addRow("prekes.db", {{"PrKodas", 102}, {"PrPav", "Arbata"}, {"Vienet", "vnt"}, {"RKaina", 4.0}});
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
    }
    void TearDown() override {
        core::FormRegistry::instance().clearFactories();
        InvoiceFixture::TearDown();
    }
    std::unique_ptr<sales::TPardavimas> open() { return salestest::showInvoiceWindow(1); }
    // Ctrl+Insert in the line grid; the dialog it opened.
    sales::TPradInsDlg *ctrlInsert(sales::TPardavimas &w) {
        sales::LineGridView *g = w.LinesGrid[0];
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert, Qt::ControlModifier);
        QCoreApplication::processEvents();
        return w.findChild<sales::TPradInsDlg *>();
    }
    // A text register file "uvs.txt" in the work folder.
    QString uvsFile(const QByteArray &bytes) {
        const QString path = QDir(work_.path()).filePath("uvs.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    void shot(QWidget *w, const char *name) {
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + u'/' + QLatin1String(name));
    }
};

TEST_F(TakeOverWindow, CtrlInsertThenDownAndEnterTakeTheRegisterFileOver) {
    const QString folder = QDir(work_.path()).filePath("kasa");
    QDir().mkpath(folder);
    ASSERT_TRUE(testsupport::WriteDbf(QDir(folder).filePath("Eura_PLU.dbf"),
                                      {{"Kodas", 'C', 16}, {"Kiekis", 'N', 12, 3}, {"Suma", 'N', 12, 2}},
                                      {{{"101", 4.0, 12.10}}, {{"102", 1.0, 4.00}}}));
    ini::IniFile(pdbPath()).writeString("FAKTURA", "DATECS_CEKIAI_DIR", folder);
    auto w = open();
    QPointer<sales::TPradInsDlg> d = ctrlInsert(*w);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Duomenų perkėlimas iš");
    EXPECT_EQ(d->LBox1->count(), 12);
    EXPECT_EQ(d->LBox1->currentRow(), 6);
    EXPECT_EQ(d->LBox1->currentItem()->text(), "KOOPDI formatas");
    EXPECT_TRUE(d->ErrorList->isHidden());
    shot(d, "TPradInsDlg.png");
    d->LBox1->setFocus();
    QTest::keyClick(d->LBox1, Qt::Key_Down);
    EXPECT_EQ(d->LBox1->currentRow(), 7);
    QTest::keyClick(d->LBox1, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d);  // every code found: the dialog closed
    ASSERT_EQ(w->LinesGrid[0]->model()->rowCount(), 2);
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, LineField::Pavadinimas), "Kava");
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, LineField::Kaina), "3.03");  // 12.10 / 4
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, LineField::Suma), "12.10");
    EXPECT_TRUE(w->PardKainaSuPVM->isChecked());  // the register's prices hold VAT
    EXPECT_TRUE(w->model().changed);
    w->close();
}

TEST_F(TakeOverWindow, AnUnknownCodeIsListedAndTheDialogStays) {
    const QString path = uvsFile("101,x,3,4,12,\r\n999,x,1,1,1,\r\n");
    auto w = open();
    QPointer<sales::TPradInsDlg> d = ctrlInsert(*w);
    ASSERT_TRUE(d);
    QString asked;
    d->chooseFile = [&](const QString &filter, const QString &) {
        asked = filter;
        return path;
    };
    const QRect row = d->LBox1->visualItemRect(d->LBox1->item(2));
    QTest::mouseClick(d->LBox1->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(d->LBox1->currentRow(), 2);
    QTest::mouseClick(d->OkButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(d);
    EXPECT_TRUE(asked.contains("*.txt"));
    EXPECT_FALSE(d->ErrorList->isHidden());
    EXPECT_TRUE(d->LBox1->isHidden());
    EXPECT_EQ(d->ErrorLabel->text(), "Klaidingi prekių kodai :");
    ASSERT_EQ(d->ErrorList->count(), 1);
    EXPECT_EQ(d->ErrorList->item(0)->text(), "999");
    ASSERT_EQ(w->LinesGrid[0]->model()->rowCount(), 1);
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, LineField::Suma), "12.00");
    shot(d, "TPradInsDlg_klaidos.png");
    QTest::keyClick(d, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d);
    w->close();
}

// A code typed into a line before Ctrl+Insert (its column not left): after
// the take-over no code counts as typed, so no column exit fills a line from
// its goods card over the file's price; the price column is as editable as
// it was (the take-over writes the buffer, not the grid's cells). Without
// KoreguotiKaina the file's price is written all the same, and the price
// then takes no typing.
TEST_F(TakeOverWindow, TheTakeOverLeavesNoCodeTypedAndThePriceColumnAsItWas) {
    const QString path = uvsFile("101,x,3,4,12,\r\n");
    for (const bool adjust : {true, false}) {
        SCOPED_TRACE(adjust);
        core::companySettings().KoreguotiKaina = adjust;
        auto w = open();
        sales::LineGridModel *m = w->lineModel();
        const int row = m->appendNewLine();
        ASSERT_TRUE(m->setData(m->index(row, int(LineField::Kodas)), QStringLiteral("102")));
        ASSERT_TRUE(m->state.codeTyped);
        const Qt::ItemFlags priceBefore = m->flags(m->index(row, int(LineField::Kaina)));
        EXPECT_EQ(bool(priceBefore & Qt::ItemIsEditable), adjust);
        QPointer<sales::TPradInsDlg> d = ctrlInsert(*w);
        ASSERT_TRUE(d);
        d->chooseFile = [&](const QString &, const QString &) { return path; };
        d->LBox1->setCurrentRow(2);
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(m->state.codeTyped);
        const int taken = m->rowCount() - 1;
        ASSERT_GE(taken, 0);
        EXPECT_EQ(w->LinesGrid[0]->displayText(taken, LineField::Pavadinimas), "Kava");
        EXPECT_EQ(w->LinesGrid[0]->displayText(taken, LineField::Kaina), "3.00");  // the file's, not the card's 2.50
        EXPECT_EQ(w->LinesGrid[0]->displayText(taken, LineField::Suma), "12.00");
        // Leaving the taken line's code column fills nothing from its card.
        sales::LineGridView *g = w->LinesGrid[0];
        g->setFocus();
        g->setCurrentIndex(m->index(taken, int(LineField::Kodas)));
        QTest::keyClick(g, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(g->displayText(taken, LineField::Kaina), "3.00");
        EXPECT_EQ(m->flags(m->index(taken, int(LineField::Kaina))), priceBefore);
        // Typed over, the price changes only with the right.
        if (d) QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_EQ(salestest::typeOverPrice(*w, taken, "5"), adjust ? "5.00" : "3.00");
        w->model().changed = false;
        w->close();
    }
}

TEST_F(TakeOverWindow, AProductionDocumentChosenByEnter) {
    addRow("pirkim1.db", {{"FaktNr", 40}, {"FaktD", "2024.03.01"}, {"TPoz", "T"}, {"Gpoz", "G"}, {"Suma", 5.0}});
    addRow("pirkim1.db", {{"FaktNr", 41}, {"FaktD", "2024.03.02"}, {"TPoz", "T"}, {"Gpoz", "G"}, {"Suma", 8.0}});
    addRow("pirkim2.db", {{"FaktNr", 41}, {"EilNr", 1}, {"PrKodas", 102}, {"PrKiekis", 2.0}});
    auto w = open();
    QPointer<sales::TPradInsDlg> d = ctrlInsert(*w);
    ASSERT_TRUE(d);
    d->LBox1->setCurrentRow(0);
    QTest::keyClick(d->LBox1, Qt::Key_Return);
    QCoreApplication::processEvents();
    QPointer<sales::TGaDok> g = w->findChild<sales::TGaDok *>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->windowTitle(), "Gamybos dokumentai");
    ASSERT_EQ(g->Grid->rowCount(), 2);
    EXPECT_EQ(g->Grid->horizontalHeaderItem(3)->text(), "Mat.atsaking");
    shot(g, "TGaDok.png");
    g->Grid->setFocus();
    QTest::keyClick(g->Grid, Qt::Key_4);
    QTest::keyClick(g->Grid, Qt::Key_1);  // incremental search: 41
    EXPECT_EQ(g->Grid->currentRow(), 1);
    QTest::keyClick(g->Grid, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(g);
    ASSERT_EQ(w->LinesGrid[0]->model()->rowCount(), 1);
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, LineField::Pavadinimas), "Arbata");
    EXPECT_EQ(w->LinesGrid[0]->displayText(0, LineField::Suma), "8.00");  // 2 x 4.00
    w->close();
}

}  // namespace
