// The payment window over a supplier whose open documents are credits only,
// as a person types it: invoice A-15 (16 x 5.00 + 21 % = 96.80) paid whole,
// then the FIFO return GR-1 of 5 of its goods (30.25), listed at -30.25.
// "100" typed into "Mokama suma" and left with Tab stays 100.00: no debt
// takes it, so it stays on the last document, the return, as an overpayment
// (Mok.suma 100.00); saved confirmed, the return is open by -130.25, the
// operation debits the supplier's 4430 and credits the bank's 2710 by
// 100.00, and the debt and lot recalculations change nothing.
#include "payments/supplier_return_fixture.h"
#include "payments/ui/window_fixture.h"

#include "payments/ui/paid_rows_grid.h"
#include "payments/ui/payment_window.h"

#include <QAction>

namespace {

using payments::TMokejimas;

class PaymentOverCreditsWindowTest : public paytest::WindowFixtureOver<paytest::SupplierWithReturnFixture> {};

TEST_F(PaymentOverCreditsWindowTest, AnAmountTypedOverCreditsOnlyIsKeptAndSaved) {
    ASSERT_NO_FATAL_FAILURE(creditsOnly(false));

    core::OpenRequest r(QString::fromLatin1(payments::kPaymentWindowClass));
    r.NewRecordRequested = 1;
    TMokejimas *w = open<TMokejimas>(r);
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit4, QStringLiteral("1"));
    typeInto(w->Edit6, QStringLiteral("100"));
    payments::PaidRowsGrid *g = w->documentsGrid();
    ASSERT_EQ(g->rowCount(), 1);
    const int paid = g->columnOf(QStringLiteral("Mok.suma"));

    typeInto(w->Edit10, QStringLiteral("100"), Qt::Key_Tab);
    EXPECT_EQ(w->Edit10->text().trimmed(), QStringLiteral("100.00"));
    EXPECT_EQ(g->data(g->index(0, paid)).toString().trimmed(), QStringLiteral("100.00"));
    EXPECT_EQ(rows(w->model()), QStringList{"GR-1:-30.25:100.00"});

    click(w->Box2);
    click(w->Box1);
    ASSERT_TRUE(w->Box1->isChecked());
    prompter_.asked.clear();
    run(core::ActionGerai);
    EXPECT_EQ(prompter_.texts(), QStringList());
    EXPECT_EQ(w->Edit10->text().trimmed(), QStringLiteral("100.00"));
    EXPECT_EQ(opened(), (QStringList{"A-15:0.00:A", "GR-1:-130.25:"}));
    const auto stored = testsupport::FindRow(dataFolder(), QStringLiteral("mok1.db"), {w->model().number});
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(stored->number(QStringLiteral("Suma")), 100.00);
    QStringList lines;
    for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QStringLiteral("buh2.db")))
        if (t.integer(QStringLiteral("Dtip")) == 5 && t.integer(QStringLiteral("Dnum")) == w->model().number)
            lines << QStringLiteral("%1 %2 %3")
                         .arg(t.integer(QStringLiteral("Sapoz")))
                         .arg(t.text(QStringLiteral("Bsask")).trimmed())
                         .arg(t.number(QStringLiteral("Suma")), 0, 'f', 2);
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"1 4430 100.00", "2 2710 100.00"}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
    w->model().modified = false;
}

}  // namespace
