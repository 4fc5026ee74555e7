#include "sales/invoice_fixture.h"

#include "core/open_request.h"
#include "sales/ui/invoice_window.h"

#include <QCheckBox>
#include <QLineEdit>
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

}  // namespace
