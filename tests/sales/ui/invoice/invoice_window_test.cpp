#include "sales/invoice_fixture.h"

#include "core/open_request.h"
#include "core/ui/form_registry.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/sales_module.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>

namespace {

using sales::TPardavimas;

class InvoiceWindow : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
        addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
        addInvoice(2, {{"TpKodas", 6}, {"TPav", "UAB Du"}, {"TPoz", "T"}, {"BuhPoz", true}});
        addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 3}, {"PrSuma", 6}});
    }
    std::unique_ptr<TPardavimas> open(int number) {
        core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
        r.DocumentToOpen = number;
        r.ListIndexFields = "FaktNr";
        auto w = std::make_unique<TPardavimas>(r);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
};

TEST_F(InvoiceWindow, CarriesTheSystemNamesAndShowsTheInvoice) {
    core::companySettings().company.Pr_Kiek = 3;
    auto w = open(1);
    for (const char *name : {"Edit1", "Box1", "Box4", "SBtn1", "SBtn2", "SBtn3", "SBtn4", "SBtn5", "Panel1",
                             "EditKasosNr", "TabbedNote"})
        EXPECT_NE(w->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    QStringList pages;
    for (int i = 0; i < w->TabbedNote->count(); ++i) pages << w->TabbedNote->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Prekės", "P2", "P3", "P4", "PP", "Svoris", "Sąskaitos", "Avansai", "Kita",
                                  "Važtaraštis"}));
    EXPECT_EQ(w->Edit1->text(), "1");
    EXPECT_EQ(w->EditPirkejoPav->text(), "UAB Vienas");
    EXPECT_TRUE(w->Edit1->isReadOnly());
    EXPECT_EQ(w->LinesGrid[0]->model()->rowCount(), 1);
    EXPECT_EQ(w->LinesGrid[0]->model()->index(0, 1).data().toString(), "Varžtas");
    EXPECT_EQ(w->LinesGrid[0]->model()->index(0, 3).data().toString(), "3.000");  // quantity decimals
    EXPECT_TRUE(w->LinesGrid[0]->isColumnHidden(5));  // per cent hidden on the first page
    w->TabbedNote->setCurrentIndex(2);
    EXPECT_FALSE(w->LinesGrid[2]->isColumnHidden(5));
    EXPECT_TRUE(w->SBtn5->isHidden());
    EXPECT_EQ(w->recordFormName(), "Pardavimas");
    const QString sign = core::companySettings().currencySign;
    EXPECT_EQ(w->LinesGrid[0]->model()->headerData(4, Qt::Horizontal).toString(), "Kaina " + sign);
}

TEST_F(InvoiceWindow, StepsWithTheBottomButtonsAndShowsPostedReadOnly) {
    auto w = open(1);
    w->SBtn3->click();
    EXPECT_EQ(w->Edit1->text(), "2");
    EXPECT_TRUE(w->Box1->isChecked());
    EXPECT_TRUE(w->EditKomentaras->isReadOnly());
    EXPECT_EQ(w->toolbarState()[core::ActionPasalinti], 0);
    w->SBtn1->click();
    EXPECT_EQ(w->Edit1->text(), "1");
    w->SBtn2->click();  // already the first
    EXPECT_EQ(w->Edit1->text(), "1");
    EXPECT_FALSE(w->EditKomentaras->isReadOnly());
}

TEST_F(InvoiceWindow, AnEditShowsTheSaveButtonAndClosingAsksQuestion2) {
    auto w = open(1);
    w->show();
    QTest::keyClicks(w->EditKomentaras, "x");
    EXPECT_TRUE(w->model().changed);
    EXPECT_FALSE(w->SBtn5->isHidden());
    EXPECT_EQ(w->toolbarState()[core::ActionGerai], 1);
    prompter_.answers = {core::Answer::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(prompter_.texts(), QStringList{"Dokumentas buvo pakeistas. Ar išsaugoti?"});
    prompter_.answers = {core::Answer::No};
    EXPECT_TRUE(w->close());
}

TEST_F(InvoiceWindow, EnterMovesOnAndTabSkipsTheEditsTheSettingsName) {
    core::companySettings().Mterminas = true;
    core::companySettings().AntkainNuolaida = false;
    auto w = open(1);
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_EQ(w->EditMterm->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(w->EditAntkainis->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(w->EditKontaktas->focusPolicy(), Qt::StrongFocus);
    w->EditPirkejas->setFocus();
    QTest::keyClick(w->EditPirkejas, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->EditPirkejas);
    EXPECT_NE(QApplication::focusWidget(), w->EditMterm);
}

TEST_F(InvoiceWindow, NewInvoiceFromTheToolbar) {
    addRow("PARDSASK.DB", {{"Faktnr", 2}});
    auto w = open(1);
    w->recordNew();
    EXPECT_TRUE(w->model().isNew);
    EXPECT_EQ(w->Edit1->text(), "3");
    EXPECT_FALSE(w->Edit1->isReadOnly());
    EXPECT_EQ(w->EditData->text(), "2024.03.05");
    EXPECT_EQ(w->LinesGrid[0]->model()->rowCount(), 0);
    EXPECT_EQ(w->windowTitle(), "Pardavimo faktūra - nauja");
}

TEST_F(InvoiceWindow, ModuleRegistersTheWindow) {
    sales::SalesModule module;
    module.registerWindows(core::FormRegistry::instance());
    EXPECT_TRUE(core::FormRegistry::instance().hasFactory("TPardavimas"));
}

TEST_F(InvoiceWindow, RegisterReceiptModeHidesTheHeaderAndTakesPricesWithVat) {
    {
        db::Table p(dataFolder(), "param.db");
        p.open();
        ASSERT_TRUE(p.findKey({106}));
        p.edit();
        p.field("Lauk2").setValue("5");
        p.post();
    }
    core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
    r.NewRecordRequested = 1;
    r.CashReceiptFlag = 1;
    TPardavimas w(r);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(w.Panel1->isHidden());
    EXPECT_FALSE(w.ReceiptButton->isHidden());
    EXPECT_TRUE(w.PardKainaSuPVM->isChecked());
    EXPECT_TRUE(w.model().isNew);
    EXPECT_TRUE(w.EditDokNr->text().isEmpty());  // no document number proposed without the header

    core::OpenRequest plain(QString::fromLatin1(sales::kInvoiceWindowClass));
    plain.NewRecordRequested = 1;
    TPardavimas next(plain);
    next.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(next.Panel1->isHidden());
    EXPECT_FALSE(next.PardKainaSuPVM->isChecked());
    EXPECT_EQ(next.EditDokNr->text(), "6");
}

}  // namespace
