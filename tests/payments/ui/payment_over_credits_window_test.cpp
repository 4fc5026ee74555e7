// The payment window over a supplier whose open documents are credits only,
// as a person types it: invoice A-15 (16 x 5.00 + 21 % = 96.80) paid whole,
// then the FIFO return GR-1 of 5 of its goods (30.25), listed at -30.25.
// "100" typed into "Mokama suma" and left with Tab stays 100.00, but no
// debt takes it and a return is never paid: the row keeps Mok.suma 0.00.
// "Gerai" on the confirmed payment is refused as with nothing open, nothing
// stored, the window keeping what was typed; the recalculations change
// nothing. A return's cell typed beyond its credit is refused the same way,
// with what the return has left.
#include "payments/supplier_return_fixture.h"
#include "payments/ui/cell_typing.h"
#include "payments/ui/window_fixture.h"

#include "payments/ui/paid_rows_grid.h"
#include "payments/ui/payment_window.h"

#include <QAction>
#include <QTableView>

namespace {

using payments::TMokejimas;

class PaymentOverCreditsWindowTest : public paytest::WindowFixtureOver<paytest::SupplierWithReturnFixture> {
protected:
    // A new payment of method 1 to supplier 100, typed into its window.
    TMokejimas *newPaymentToSupplier() {
        core::OpenRequest r(QString::fromLatin1(payments::kPaymentWindowClass));
        r.NewRecordRequested = 1;
        TMokejimas *w = open<TMokejimas>(r);
        if (!w) return nullptr;
        typeInto(w->Edit4, QStringLiteral("1"));
        typeInto(w->Edit6, QStringLiteral("100"));
        return w;
    }
};

TEST_F(PaymentOverCreditsWindowTest, AnAmountTypedOverCreditsOnlyIsRefusedAsNothingToPay) {
    ASSERT_NO_FATAL_FAILURE(creditsOnly(false));

    TMokejimas *w = newPaymentToSupplier();
    ASSERT_NE(w, nullptr);
    payments::PaidRowsGrid *g = w->documentsGrid();
    ASSERT_EQ(g->rowCount(), 1);
    const int paid = g->columnOf(QStringLiteral("Mok.suma"));

    typeInto(w->Edit10, QStringLiteral("100"), Qt::Key_Tab);
    EXPECT_EQ(w->Edit10->text().trimmed(), QStringLiteral("100.00"));
    EXPECT_EQ(g->data(g->index(0, paid)).toString().trimmed(), QStringLiteral("0.00"));
    EXPECT_EQ(rows(w->model()), QStringList{"GR-1:-30.25:0.00"});

    click(w->Box2);
    click(w->Box1);
    ASSERT_TRUE(w->Box1->isChecked());
    const qint64 payments = testsupport::RowCount(dataFolder(), QStringLiteral("mok1.db"));
    prompter_.asked.clear();
    run(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Nėra ką mokėti: suma nepriskirta jokiam dokumentui. "
                                                            "Pažymėkite „Avansinis mokėjimas“ arba įveskite mokėjimą "
                                                            "pagal kodą.")});
    EXPECT_EQ(w->Edit10->text().trimmed(), QStringLiteral("100.00"));
    EXPECT_TRUE(w->model().modified);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("mok1.db")), payments);
    EXPECT_EQ(opened(), (QStringList{"A-15:0.00:A", "GR-1:-30.25:"}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
    w->model().modified = false;
}

// One station alone: A-15 paid whole, the FIFO return GR-1 (30.25) and A-16
// (20 x 5.00 + 21 % = 121.00) open. "20" sets GR-1 off whole and puts 50.25
// on A-16; "-40.25" typed into GR-1's cell sets the return off beyond its
// credit: "Gerai" refuses with the 30.25 it has left, nothing stored, the
// window keeping what was typed.
TEST_F(PaymentOverCreditsWindowTest, AReturnSetOffBeyondItsCreditIsRefusedWithWhatItHasLeft) {
    ASSERT_NO_FATAL_FAILURE(creditsOnly(false));
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-16"), QStringLiteral("2024.03.08"), 20));

    TMokejimas *w = newPaymentToSupplier();
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit10, QStringLiteral("20"), Qt::Key_Tab);
    EXPECT_EQ(rows(w->model()), (QStringList{"GR-1:-30.25:-30.25", "A-16:121.00:50.25"}));
    payments::PaidRowsGrid *g = w->documentsGrid();
    const int paid = g->columnOf(QStringLiteral("Mok.suma"));
    ASSERT_TRUE(paytest::typeCellWithReturn(w->Grid, g->index(0, paid), QStringLiteral("-40.25"), paytest::CellOpen::F2));
    EXPECT_EQ(rows(w->model()), (QStringList{"GR-1:-30.25:-40.25", "A-16:121.00:50.25"}));

    click(w->Box2);
    click(w->Box1);
    const qint64 payments = testsupport::RowCount(dataFolder(), QStringLiteral("mok1.db"));
    prompter_.asked.clear();
    run(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Dokumento GR-1 liko įskaityti 30.25, įskaitoma 40.25: "
                                                            "daugiau, negu liko, įskaityti negalima.")});
    EXPECT_EQ(rows(w->model()), (QStringList{"GR-1:-30.25:-40.25", "A-16:121.00:50.25"}));
    EXPECT_TRUE(w->model().modified);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("mok1.db")), payments);
    EXPECT_EQ(opened(), (QStringList{"A-15:0.00:A", "A-16:121.00:", "GR-1:-30.25:"}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
    w->model().modified = false;
}

}  // namespace
