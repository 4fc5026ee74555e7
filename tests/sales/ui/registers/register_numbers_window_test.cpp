// A sale through the FP-550 register as a new user makes it: the register
// answers the last receipt number as its driver's documentation gives the
// answer, and the invoice takes the next one; the sales register number
// comes from "Pardavimų kasos Nr." of the invoice settings, which the first
// receipt says is not set and where it is set; set there by keys, the next
// invoice stores the register, its identity and its receipt.
#include "sales/ui/registers/fp550_sale_fixture.h"

#include "refdata/ui/invoice_params_window.h"
#include "sales/registers/register_common.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class RegisterNumbersWindow : public salestest::Fp550SaleFixture {
protected:
    // 11 tendered and Enter: paid in cash.
    void sell(sales::TPardavimas &inv) {
        EXPECT_TRUE(ringUp(inv, [](sales::TFDATECS_FP550 *w) {
            QTest::keyClicks(w->EditMoketi, "11");
            QTest::keyClick(w->EditMoketi, Qt::Key_Return);
        }));
    }
    // "Pardavimų faktūrų parametrai": the register kind on "Kasos aparatai"
    // (and the register typed into its list when `listed` is not), then
    // "Pardavimų kasos Nr." typed on "Kiti parametrai", "Gerai".
    void setSalesRegister(const QString &listed = QString()) {
        auto *params = new refdata::TPardfPar(dataFolder(), work_.path(), pdbPath(), refdata::InvoiceParams::Mode::Sales);
        params->setAttribute(Qt::WA_DeleteOnClose);
        params->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(params));
        QTabBar *tabs = params->pages()->tabBar();
        ASSERT_EQ(tabs->tabText(8), "Kasos aparatai");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(8).center());
        QRadioButton *fp550 = nullptr;
        for (QRadioButton *r : params->findChildren<QRadioButton *>())
            if (r->text() == "Datecs FP550 (FP1000)") fp550 = r;
        ASSERT_NE(fp550, nullptr);
        QTest::mouseClick(fp550, Qt::LeftButton, {}, QPoint(4, fp550->height() / 2));
        if (!listed.isEmpty()) {
            auto *grid = params->findChild<QAbstractItemView *>("DBGridKasos");
            ASSERT_NE(grid, nullptr);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Insert);
            const int row = grid->model()->rowCount() - 1;
            const QStringList cells{"3", listed};
            for (int c = 0; c < cells.size(); ++c) {
                grid->setCurrentIndex(grid->model()->index(row, c));
                QTest::keyClicks(grid, cells[c].left(1));
                QWidget *editor = QApplication::focusWidget();
                QTest::keyClicks(editor, cells[c].mid(1));
                QTest::keyClick(editor, Qt::Key_Return);
                QApplication::processEvents();
            }
        }
        ASSERT_EQ(tabs->tabText(4), "Kiti parametrai");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
        QLineEdit *number = params->edit(QStringLiteral("FAKTURA_NUO/PardavimuKasosID"));
        ASSERT_NE(number, nullptr);
        ASSERT_FALSE(number->visibleRegion().isEmpty()) << "not reachable without scrolling";
        QTest::mouseClick(number, Qt::LeftButton);
        QTest::keyClicks(number, "3");
        QPushButton *ok = nullptr;
        for (QPushButton *b : params->findChildren<QPushButton *>())
            if (b->text() == "Gerai") ok = b;
        ASSERT_NE(ok, nullptr);
        QPointer<refdata::TPardfPar> closing(params);
        QTest::mouseClick(ok, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(closing.isNull());
        EXPECT_EQ(core::companySettings().PardavimuKasosID, "3");
    }
};

TEST_F(RegisterNumbersWindow, TheReceiptNumberIsTheRegistersNextAndTheRegisterIsTheSettingsOnceSet) {
    // The register has closed 16 receipts; nothing of it is scripted.
    sim_.fp550LastReceipt = 16;
    auto first = newInvoice();
    sell(*first);
    EXPECT_TRUE(sim_.journal().contains(R"(CmdLine(113, ""))"));
    EXPECT_EQ(first->EditCekisNr->text(), "17");
    EXPECT_EQ(first->model().header.CekisNr, 17);
    EXPECT_EQ(first->EditKasosNr->text(), "");
    EXPECT_EQ(prompter_.texts(), QStringList{sales::registers::SalesRegisterNumberUnsetText()});
    EXPECT_EQ(sim_.fp550LastReceipt, 17);  // closed by the window's end
    first.reset();

    prompter_.asked.clear();
    setSalesRegister();

    // The next invoice: its register, identity and receipt, stored by "Užrašyti".
    auto second = newInvoice();
    sell(*second);
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(second->EditKasosNr->text(), "3");
    EXPECT_EQ(second->LabelKasosID->text(), "000789");
    EXPECT_EQ(second->EditCekisNr->text(), "18");
    QTest::mouseClick(second->SBtn5, Qt::LeftButton);
    ASSERT_FALSE(second->model().changed) << prompter_.texts().join('\n').toStdString();
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "pard1.db", {"FaktNr", "Suma", "KasosNr", "KasosID", "CekisNr",
                                                                  "CekisData"}),
              QStringList{"301|10.89|3|000789|18|2024.03.05"});
}

// A company whose register is not in the list of "Kasos aparatai" yet: the
// first receipt's message says to list it there as well as to set
// "Pardavimų kasos Nr."; done as it says, the next receipt takes the register
// without a word of it being unregistered.
TEST_F(RegisterNumbersWindow, TheFirstMessageLeadsToBothPlacesOfTheRegister) {
    ASSERT_EQ(testsupport::RemoveRows(dataFolder(), "KasosAp.db", {3}), 1);
    auto first = newInvoice();
    sell(*first);
    ASSERT_EQ(prompter_.texts().size(), 1);
    const QString said = prompter_.texts().at(0);
    for (const char *place : {"„Pardavimų faktūrų parametrai“", "„Kasos aparatai“", "„Kasos Nr.“", "„Kasos ID“",
                              "„Kiti parametrai“", "„Pardavimų kasos Nr.“"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(place))) << place << " not in: " << said.toStdString();
    first.reset();

    prompter_.asked.clear();
    setSalesRegister("000789");
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), "KasosAp.db", {"KasosNr", "KasosID"}), QStringList{"3|000789"});
    auto second = newInvoice();
    sell(*second);
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('|').toStdString();
    EXPECT_EQ(second->EditKasosNr->text(), "3");
    EXPECT_EQ(second->LabelKasosID->text(), "000789");
}

}  // namespace
