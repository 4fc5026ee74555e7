// A payment to a supplier with a FIFO purchase return stored: the return is
// a credit the purchase book keeps open at twice its total. Two invoices of
// supplier 100 (A-15: 16 x 5.00 + 21 % = 96.80; A-16: 10 x 5.00 + 21 % =
// 60.50) and the return GR-1 (5 x 5.00 + 21 % = 30.25, open -30.25): the
// return is listed as a negative debt, set off only as far as the invoices
// need it and never paid; no "other workplace" question; the debt and lot
// recalculations find nothing to change.
#include "payments/supplier_return_fixture.h"

#include "core/lookups/payment_term_types.h"
#include "platform/ini/ini_file.h"
#include "support/query_plan_check.h"

namespace {

using paytest::SupplierFixture;
using paytest::SupplierWithReturnFixture;

struct ReturnCase {
    const char *name;
    const char *secondInvoice, *returned;  // dates
    const char *amount;
    QStringList rows;    // "number:Skola:Mok.suma" in list order
    QStringList opened;  // "number:open:APoz" of the book after the save
    QStringList relisted;  // what the next payment lists
};

// Each case with and without the option that splits the entries by
// department, project and object (MokPagalProjektus), which sets a return
// against the rows of its own number.
class PaymentOnReturnTest : public SupplierWithReturnFixture,
                            public testing::WithParamInterface<std::tuple<ReturnCase, bool>> {};

TEST_P(PaymentOnReturnTest, TheReturnIsACreditSetOffOnlyAsTheInvoicesNeedIt) {
    const auto &[c, split] = GetParam();
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-15"), QStringLiteral("2024.03.01"), 16));
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-16"), QString::fromLatin1(c.secondInvoice), 10));
    ASSERT_NO_FATAL_FAILURE(fifoReturn(QString::fromLatin1(c.returned)));
    EXPECT_EQ(opened(), (QStringList{"A-15:96.80:", "A-16:60.50:", "GR-1:-30.25:"}));
    {
        // The FIFO returns' book rows are found through an index.
        testsupport::QueryPlanCheck plans(dataFolder(), {"pirknyg1", "Pirkuz1", "mok1", "mok2", "ipl1", "pirkim5",
                                                         "Suder1", "Suder2", "Mter"});
        EXPECT_FALSE(closing::RecalculateClientDebts(closing::kPurchaseSide).cancelled);
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
    }
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    payments::PaymentModel m(dataFolder(), work_.path());
    ASSERT_NO_FATAL_FAILURE(startPayment(m, split));
    m.Edit10Exit(QString::fromLatin1(c.amount));
    EXPECT_EQ(rows(m), c.rows);
    // The next payment lists what is left open: a return by the credit it has left.
    ASSERT_NO_FATAL_FAILURE(saveAndListAgain(m, split, c.opened, c.relisted));
}

// The hand figures: 157.30 = 96.80 + 60.50 (the invoices whole, the credit
// left); 127.05 = 157.30 - 30.25 (the credit set off whole); 140.00 leaves
// 12.95 after the walk (96.80, +30.25, 60.50), taken back from the credit:
// -30.25 + 12.95 = -17.30; 160.00 pays both and leaves 2.70 on A-16, the
// last invoice (63.20), where the return took +2.70 before.
const ReturnCase kReturnCases[] = {
    {"ReturnAfterBothInvoicesTheirTotal", "2024.03.02", "2024.03.05", "157.30",
     {"A-15:96.80:96.80", "A-16:60.50:60.50", "GR-1:-30.25:0.00"},
     {"A-15:0.00:A", "A-16:0.00:A", "GR-1:-30.25:"}, {"GR-1:-30.25:0.00"}},
    {"ReturnBetweenTheInvoicesTheirTotal", "2024.03.08", "2024.03.05", "157.30",
     {"A-15:96.80:96.80", "GR-1:-30.25:0.00", "A-16:60.50:60.50"},
     {"A-15:0.00:A", "A-16:0.00:A", "GR-1:-30.25:"}, {"GR-1:-30.25:0.00"}},
    {"ReturnBetweenTheInvoicesTheNetDebt", "2024.03.08", "2024.03.05", "127.05",
     {"A-15:96.80:96.80", "GR-1:-30.25:-30.25", "A-16:60.50:60.50"},
     {"A-15:0.00:A", "A-16:0.00:A", "GR-1:0.00:A"}, {}},
    {"ReturnBetweenTheInvoicesPartSetOff", "2024.03.08", "2024.03.05", "140.00",
     {"A-15:96.80:96.80", "GR-1:-30.25:-17.30", "A-16:60.50:60.50"},
     {"A-15:0.00:A", "A-16:0.00:A", "GR-1:-12.95:"}, {"GR-1:-12.95:0.00"}},
    {"ReturnAfterBothInvoicesMoreThanTheirTotal", "2024.03.02", "2024.03.05", "160.00",
     {"A-15:96.80:96.80", "A-16:60.50:63.20", "GR-1:-30.25:0.00"},
     {"A-15:0.00:A", "A-16:-2.70:", "GR-1:-30.25:"}, {"A-16:-2.70:0.00", "GR-1:-30.25:0.00"}},
};

INSTANTIATE_TEST_SUITE_P(Payments, PaymentOnReturnTest,
                         testing::Combine(testing::ValuesIn(kReturnCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<ReturnCase, bool>> &i) {
                             return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "Split" : "");
                         });

// The return under the second invoice's supplier number: it names
// no invoice, so it stays a credit of its own, open at -30.25 beside the
// invoice's 60.50, and the recalculations keep it so after its save and
// after a payment of the net debt 127.05 = 96.80 + 60.50 - 30.25. Listed
// whole, the credit is set off by the payment (-30.25 on the return, each
// invoice paid whole, everything settled); split by projects, the listing
// sets it against the invoice's rows (60.50 - 30.25 = 30.25 paid on A-16),
// and the invoice's 30.25 left and the return's credit stay open together,
// so the next payment lists nothing.
class PaymentOnReturnUnderAnInvoiceNumberTest : public SupplierWithReturnFixture,
                                                public testing::WithParamInterface<bool> {};

TEST_P(PaymentOnReturnUnderAnInvoiceNumberTest, TheReturnPaysNoInvoiceDownAndTheRecalculationAgrees) {
    const bool split = GetParam();
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-15"), QStringLiteral("2024.03.01"), 16));
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-16"), QStringLiteral("2024.03.08"), 10));
    ASSERT_NO_FATAL_FAILURE(fifoReturn(QStringLiteral("2024.03.05"), QStringLiteral("A-16")));
    EXPECT_EQ(opened(), (QStringList{"A-15:96.80:", "A-16:-30.25:", "A-16:60.50:"}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    payments::PaymentModel m(dataFolder(), work_.path());
    ASSERT_NO_FATAL_FAILURE(startPayment(m, split));
    m.Edit10Exit(QStringLiteral("127.05"));
    const QStringList listed = split ? QStringList{"A-15:96.80:96.80", "A-16:30.25:30.25"}
                                     : QStringList{"A-15:96.80:96.80", "A-16:-30.25:-30.25", "A-16:60.50:60.50"};
    EXPECT_EQ(rows(m), listed);
    const QStringList paid = split ? QStringList{"A-15:0.00:A", "A-16:-30.25:", "A-16:30.25:"}
                                   : QStringList{"A-15:0.00:A", "A-16:0.00:A", "A-16:0.00:A"};
    ASSERT_NO_FATAL_FAILURE(saveAndListAgain(m, split, paid, QStringList()));
}

INSTANTIATE_TEST_SUITE_P(Payments, PaymentOnReturnUnderAnInvoiceNumberTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "Split" : "Whole"; });

// A return by invoice: 5 of the 16 of A-15 back (5 x 5.00 + 21 % = 30.25),
// its save pays A-15 down to 96.80 - 30.25 = 66.55 and settles itself.
// Listed whole or split by projects (where the invoice's rows come from its
// book lines, which the pay-down does not touch, and the return is set
// against them by its whole total), A-15 owes 66.55; paid, all is settled,
// the recalculations agree and the next payment lists nothing.
class PaymentAfterAReturnByInvoiceTest : public SupplierWithReturnFixture, public testing::WithParamInterface<bool> {};

TEST_P(PaymentAfterAReturnByInvoiceTest, TheInvoiceIsListedByWhatItStillOwes) {
    const bool split = GetParam();
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-15"), QStringLiteral("2024.03.01"), 16));
    {
        purchases::PurchaseReturnModel r(dataFolder(), work_.path(), pdbPath());
        r.answers = answers_.answering();
        r.NewReturn();
        r.date = QStringLiteral("2024.03.05");
        ASSERT_TRUE(r.LeaveSupplier(100));
        r.SetMode(purchases::ReturnMode::ByInvoice);
        const testsupport::StoredRow bought = testsupport::ReadRows(dataFolder(), QStringLiteral("pirkim1.db")).first();
        r.LeaveInvoice(QString::number(bought.integer(QStringLiteral("FaktNr"))));
        ASSERT_EQ(r.supplierDocument, "A-15");
        ASSERT_TRUE(r.SetReturnedQuantity(r.lines().first().Nr, 5));
        r.ClickConfirm(true);
        ASSERT_TRUE(r.SaveReturn(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(opened(), (QStringList{"A-15:0.00:A", "A-15:66.55:"}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    payments::PaymentModel m(dataFolder(), work_.path());
    {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
        ASSERT_NO_FATAL_FAILURE(startPayment(m, split));
        EXPECT_TRUE(plans.violations().isEmpty()) << plans.violations().join(u'\n').toStdString();
    }
    EXPECT_EQ(rows(m), QStringList{"A-15:66.55:0.00"});
    m.Edit10Exit(QStringLiteral("66.55"));
    EXPECT_EQ(rows(m), QStringList{"A-15:66.55:66.55"});
    ASSERT_NO_FATAL_FAILURE(saveAndListAgain(m, split, {"A-15:0.00:A", "A-15:0.00:A"}, QStringList()));
}

INSTANTIATE_TEST_SUITE_P(Payments, PaymentAfterAReturnByInvoiceTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "Split" : "Whole"; });


// A supplier whose open documents are credits only: A-15 (96.80) paid whole
// first, then returns of its goods. Credits only are nothing to pay: an
// amount typed stays on no row (a return is never paid) and the save is
// refused as with nothing open, nothing stored, the amount kept for the
// user; the credits stay open as they were. One return GR-1 (-30.25), or
// two, GR-2 of 2 x 5.00 + 21 % = 12.10 the later; 100.00 typed.
struct CreditsOnlyCase {
    const char *name;
    bool secondReturn;
    QStringList rows;    // "number:Skola:Mok.suma" in list order
    QStringList opened;  // the book after the refused save
};

class PaymentOverCreditsOnlyTest : public SupplierWithReturnFixture,
                                   public testing::WithParamInterface<std::tuple<CreditsOnlyCase, bool>> {};

TEST_P(PaymentOverCreditsOnlyTest, TheAmountTypedIsRefusedAsNothingToPay) {
    const auto &[c, split] = GetParam();
    ASSERT_NO_FATAL_FAILURE(creditsOnly(split));
    if (c.secondReturn) ASSERT_NO_FATAL_FAILURE(fifoReturn(QStringLiteral("2024.03.06"), QStringLiteral("GR-2"), 2));

    payments::PaymentModel m(dataFolder(), work_.path());
    ASSERT_NO_FATAL_FAILURE(startPayment(m, split));
    EXPECT_TRUE(m.Edit10Exit(QStringLiteral("100.00")));
    EXPECT_EQ(rows(m), c.rows);
    EXPECT_DOUBLE_EQ(m.amount, 100.00);
    m.Box2Click(true);
    m.Box1Click(true);
    const qint64 payments = testsupport::RowCount(dataFolder(), QStringLiteral("mok1.db"));
    answers_.met.clear();
    EXPECT_FALSE(m.Uzrasyti(answers_.answering()));
    EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral("Nėra ką mokėti: suma nepriskirta jokiam dokumentui. "
                                                           "Pažymėkite „Avansinis mokėjimas“ arba įveskite mokėjimą "
                                                           "pagal kodą.")});
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("mok1.db")), payments);
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("mok2.db"), db::Condition::eq("Mnum", m.number)), 0);
    EXPECT_EQ(opened(), c.opened);
    EXPECT_DOUBLE_EQ(m.amount, 100.00);
    EXPECT_TRUE(m.modified);
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
}

const CreditsOnlyCase kCreditsOnlyCases[] = {
    {"OneReturn", false, {"GR-1:-30.25:0.00"}, {"A-15:0.00:A", "GR-1:-30.25:"}},
    {"TwoReturns", true, {"GR-1:-30.25:0.00", "GR-2:-12.10:0.00"}, {"A-15:0.00:A", "GR-1:-30.25:", "GR-2:-12.10:"}},
};

INSTANTIATE_TEST_SUITE_P(Payments, PaymentOverCreditsOnlyTest,
                         testing::Combine(testing::ValuesIn(kCreditsOnlyCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<CreditsOnlyCase, bool>> &i) {
                             return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "Split" : "");
                         });

// A company as the database creation makes it, no payment term typed, a
// sale before the return (the sales counter at 1: the return is number 2,
// its book entry 2 or 3). The return's save stores it under a term the
// dictionary holds as a return ("G", added by the save), so that it is a
// credit to every reader. A-15 (96.80) of 2024.03.01, the return of 5 of
// its goods (30.25) of 2024.03.05, A-16 (60.50) of 2024.03.08: by FIFO the
// return is listed between the invoices (-30.25) and 127.05 = 96.80 - 30.25
// + 60.50 settles all three; by invoice its save paid A-15 down to 66.55,
// and 127.05 = 66.55 + 60.50 settles both. Listed whole and split by
// projects alike; the recalculations change nothing before and after.
class ReturnInANewCompanyTest : public SupplierFixture,
                                public testing::WithParamInterface<std::tuple<purchases::ReturnMode, bool>> {};

TEST_P(ReturnInANewCompanyTest, TheReturnIsACreditToEveryReader) {
    const auto &[mode, split] = GetParam();
    const bool fifo = mode == purchases::ReturnMode::Fifo;
    ASSERT_EQ(testsupport::RowCount(dataFolder(), QStringLiteral("Mter.db")), 0);
    {
        ini::IniFile pdb(pdbPath());
        ASSERT_TRUE(pdb.writeInteger(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), 1));
    }
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-15"), QStringLiteral("2024.03.01"), 16));
    if (fifo) ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-16"), QStringLiteral("2024.03.08"), 10));
    if (fifo) ASSERT_NO_FATAL_FAILURE(fifoReturn(QStringLiteral("2024.03.05")));
    else ASSERT_NO_FATAL_FAILURE(invoiceReturn(QStringLiteral("2024.03.05"), 5));
    if (!fifo) ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-16"), QStringLiteral("2024.03.08"), 10));

    const std::optional<testsupport::StoredRow> stored =
        testsupport::FirstRow(dataFolder(), QStringLiteral("pirkim1.db"), db::Condition::eq(QStringLiteral("Tipas"), "G"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->integer(QStringLiteral("FaktNr")), 2);
    EXPECT_EQ(stored->integer(QStringLiteral("PKnyga")), fifo ? 3 : 2);
    const core::PaymentTermTypes terms(dataFolder());
    EXPECT_TRUE(terms.isReturn(stored->text(QStringLiteral("MTerm"))));
    for (const testsupport::StoredRow &b : testsupport::ReadRows(dataFolder(), QStringLiteral("pirknyg1.db")))
        EXPECT_EQ(terms.isReturn(b.text(QStringLiteral("MTerm"))), b.integer(QStringLiteral("FaktNr")) == (fifo ? 3 : 2))
            << b.integer(QStringLiteral("FaktNr"));
    EXPECT_EQ(testsupport::FieldTexts(dataFolder(), QStringLiteral("Mter.db"), {"Kodas", "Pavad", "Tipas"}),
              QStringList{QStringLiteral("G|Grąžinimas|G")});
    const QStringList open = fifo ? QStringList{"A-15:96.80:", "A-16:60.50:", "GR-1:-30.25:"}
                                  : QStringList{"A-15:0.00:A", "A-15:66.55:", "A-16:60.50:"};
    EXPECT_EQ(opened(), open);
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    payments::PaymentModel m(dataFolder(), work_.path());
    ASSERT_NO_FATAL_FAILURE(startPayment(m, split));
    m.Edit10Exit(QStringLiteral("127.05"));
    const QStringList listed = fifo ? QStringList{"A-15:96.80:96.80", "GR-1:-30.25:-30.25", "A-16:60.50:60.50"}
                                    : QStringList{"A-15:66.55:66.55", "A-16:60.50:60.50"};
    EXPECT_EQ(rows(m), listed);
    ASSERT_NO_FATAL_FAILURE(saveAndListAgain(m, split,
                                             fifo ? QStringList{"A-15:0.00:A", "A-16:0.00:A", "GR-1:0.00:A"}
                                                  : QStringList{"A-15:0.00:A", "A-15:0.00:A", "A-16:0.00:A"},
                                             QStringList()));
}

INSTANTIATE_TEST_SUITE_P(Payments, ReturnInANewCompanyTest,
                         testing::Combine(testing::Values(purchases::ReturnMode::Fifo, purchases::ReturnMode::ByInvoice),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<purchases::ReturnMode, bool>> &i) {
                             return std::string(std::get<0>(i.param) == purchases::ReturnMode::Fifo ? "Fifo" : "ByInvoice") +
                                    (std::get<1>(i.param) ? "Split" : "");
                         });

// Two stations list one supplier at once in a company as the database
// creation makes it: A-15 (96.80) paid whole, then the FIFO return GR-1 (5
// x 5.00 + 21 % = 30.25) and A-16 (20 x 5.00 + 21 % = 121.00). Each types
// 20.00: the walk sets the return off whole (rest 50.25) and puts 50.25 on
// The first save leaves A-16 open by 121.00 - 50.25 = 70.75 and the
// return used up (open 0.00, "A"); the second, inside its write, finds the
// return's credit gone and refuses, nothing stored, A-16 left with 70.75
// for it to pay (no question there: its listing left room). A third
// payment lists A-16 by 70.75 alone, the return never again at its whole
// credit, and the recalculations agree after the race.
class TwoStationsTest : public SupplierFixture {};

TEST_F(TwoStationsTest, AReturnIsSetOffOnce) {
    ASSERT_NO_FATAL_FAILURE(creditsOnly(false));
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-16"), QStringLiteral("2024.03.08"), 20));
    payments::PaymentModel early(dataFolder(), work_.path()), late(dataFolder(), work_.path());
    for (payments::PaymentModel *m : {&early, &late}) {
        ASSERT_NO_FATAL_FAILURE(startPayment(*m, false));
        m->Edit10Exit(QStringLiteral("20.00"));
        EXPECT_EQ(rows(*m), (QStringList{"GR-1:-30.25:-30.25", "A-16:121.00:50.25"}));
        m->Box2Click(true);
        m->Box1Click(true);
    }
    answers_.met.clear();
    ASSERT_TRUE(early.Uzrasyti(answers_.answering())) << answers_.texts().join(u'\n').toStdString();
    EXPECT_EQ(answers_.texts(), QStringList());
    const QStringList book{"A-15:0.00:A", "A-16:70.75:", "GR-1:0.00:A"};
    EXPECT_EQ(opened(), book);
    const QStringList stored = testsupport::TableSnapshot(dataFolder(), {"mok1.db", "mok2.db", "mok3.db", "pirknyg1.db",
                                                                         "buh2.db"});

    answers_.met.clear();
    EXPECT_FALSE(late.Uzrasyti(answers_.answering()));
    EXPECT_EQ(answers_.texts(), QStringList{QStringLiteral(
                                    "Dokumentas GR-1 kitoje darbo vietoje jau įskaitytas: liko įskaityti 0.00, "
                                    "įskaitoma 30.25. Išsaugoti negalima: parinkite dokumentus iš naujo.")});
    EXPECT_TRUE(late.modified);
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), {"mok1.db", "mok2.db", "mok3.db", "pirknyg1.db", "buh2.db"}),
              stored);
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    payments::PaymentModel third(dataFolder(), work_.path());
    ASSERT_NO_FATAL_FAILURE(startPayment(third, false));
    EXPECT_EQ(rows(third), QStringList{"A-16:70.75:0.00"});
    third.Edit10Exit(QStringLiteral("70.75"));
    ASSERT_NO_FATAL_FAILURE(saveAndListAgain(third, false, {"A-15:0.00:A", "A-16:0.00:A", "GR-1:0.00:A"},
                                             QStringList()));
}

// A return term written in small letters ("g", which the term card shows as
// a return too) is a return to the payments as it is to the recalculations
// and the return itself: the FIFO return GR-1 is listed as a credit
// (-30.25), also split by projects, where its book lines would otherwise be
// listed as a debt of +30.25; 96.80 pays A-15, the older, whole and leaves
// the credit open, and the recalculations agree.
class PaymentWithALowerCaseReturnTermTest : public SupplierWithReturnFixture,
                                            public testing::WithParamInterface<bool> {};

TEST_P(PaymentWithALowerCaseReturnTermTest, TheReturnIsACreditToTheListingTheSaveAndTheRecalculation) {
    const bool split = GetParam();
    ASSERT_TRUE(testsupport::UpdateLocatedRow(dataFolder(), QStringLiteral("Mter.db"), {QStringLiteral("Kodas")},
                                              {QStringLiteral("GR")}, {{"Tipas", "g"}}));
    ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-15"), QStringLiteral("2024.03.01"), 16));
    ASSERT_NO_FATAL_FAILURE(fifoReturn(QStringLiteral("2024.03.05")));
    EXPECT_EQ(opened(), (QStringList{"A-15:96.80:", "GR-1:-30.25:"}));
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    payments::PaymentModel m(dataFolder(), work_.path());
    ASSERT_NO_FATAL_FAILURE(startPayment(m, split));
    EXPECT_EQ(rows(m), (QStringList{"A-15:96.80:0.00", "GR-1:-30.25:0.00"}));
    m.Edit10Exit(QStringLiteral("96.80"));
    EXPECT_EQ(rows(m), (QStringList{"A-15:96.80:96.80", "GR-1:-30.25:0.00"}));
    ASSERT_NO_FATAL_FAILURE(saveAndListAgain(m, split, {"A-15:0.00:A", "GR-1:-30.25:"}, {"GR-1:-30.25:0.00"}));
}

INSTANTIATE_TEST_SUITE_P(Payments, PaymentWithALowerCaseReturnTermTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "Split" : "Whole"; });

}  // namespace
