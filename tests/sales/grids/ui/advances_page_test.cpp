#include "sales/invoice_fixture.h"

#include "core/open_request.h"
#include "sales/invoice/invoice_model.h"
#include "sales/ui/invoice_window.h"

#include <QPushButton>
#include <QTableView>

namespace {

class AdvancesPage : public salestest::InvoiceFixture {};

TEST_F(AdvancesPage, ButtonsEqualiseAndDeleteThroughTheModel) {
    addRow("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}});
    addInvoice(1, {{"TpKodas", 5}, {"TPav", "UAB Vienas"}});
    addRow("pard2.db", {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"Kaina", 2}, {"PrKiekis", 3}, {"PrSuma", 6}});
    core::OpenRequest r(QString::fromLatin1(sales::kInvoiceWindowClass));
    r.DocumentToOpen = 1;
    r.ListIndexFields = "FaktNr";
    sales::TPardavimas w(r);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    sales::InvoiceModel &m = w.model();
    m.posted = m.locked = false;
    m.header.TPoz.clear();
    sales::AdvanceRow a;
    a.MokNr = 12;
    a.Suma = a.VSuma = 100;
    m.setAdvances({a, a});
    const double gross = m.totals.gross;
    ASSERT_GT(gross, 0);

    auto *equalise = w.findChild<QPushButton *>(QStringLiteral("SBLygu"));
    auto *remove = w.findChild<QPushButton *>(QStringLiteral("SpeedButton3"));
    ASSERT_NE(equalise, nullptr);
    ASSERT_NE(remove, nullptr);
    equalise->click();
    EXPECT_DOUBLE_EQ(m.advances()[0].MokSuma2, gross);
    EXPECT_DOUBLE_EQ(m.advances()[1].MokSuma2, 0);
    EXPECT_EQ(w.AdvancesGrid->model()->rowCount(), 2);

    prompter_.answers.push_back(core::Answer::Yes);
    w.AdvancesGrid->setCurrentIndex(w.AdvancesGrid->model()->index(1, 0));
    remove->click();
    EXPECT_EQ(m.advances().size(), 1);
    EXPECT_EQ(w.AdvancesGrid->model()->rowCount(), 1);
}

}  // namespace
