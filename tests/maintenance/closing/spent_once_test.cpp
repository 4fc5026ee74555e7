// Every writer that pays a debt or sets off a credit it listed, raced by two
// stations: this test program started again is the other station (its
// commands on its standard input), so that two connections to one company
// save in the order a case gives. Each case lists at this station, lets the
// other save what takes the same document meanwhile, then saves here and
// answers "Ne" to any question: a credit (an advance, a return, an advance a
// refund gives back) spent meanwhile or set off beyond what it has is
// refused, a debt paid meanwhile is asked about, the tools leave such a
// proposal out, and the runs that list nothing place by what is open when
// they write. Afterwards the paid-amount and stock-lot recalculations change
// nothing. The company: client 7 (buyer and supplier), goods 10 bought at
// 1.60 and sold at 16.00 with 25 % VAT (10 bought: 16.00 + 4.00 = 20.00; 5
// sold: 80.00 + 20.00 = 100.00).
#include "payments/payments_fixture.h"
#include "purchases/purchase_fakes.h"

#include "bank/orders/supplier_debts.h"
#include "bank/orders/supplier_payments.h"
#include "bank/receipts/receipt_forming.h"
#include "debts/acts/settlement_act.h"
#include "payments/payment_model.h"
#include "payments/receipt_model.h"
#include "payments/settlement/advance_corrections.h"
#include "payments/settlement/advance_covering.h"
#include "payments/settlement/overpaid_covering.h"
#include "platform/db/folder.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/returns/return_model.h"
#include "sales/invoice/invoice_model.h"
#include "support/recalc_check.h"
#include "support/station_process.h"

#include <QDir>

#include <functional>
#include <memory>
#include <string>

namespace {

using paytest::kBank;
using paytest::kClient;

constexpr char kStation[] = "TARVEL_SPENDING_STATION";
constexpr int kOrderMethod = 3;

class SpentOnceFixture : public paytest::PaymentsFixture {
public:
    using PaymentsFixture::add;
    using PaymentsFixture::bookEntry;
    using PaymentsFixture::count;
    using PaymentsFixture::dataFolder;
    using PaymentsFixture::salesInvoice;

    void SetUp() override {
        PaymentsFixture::SetUp();
        core::CompanySettings &s = core::companySettings();
        s.purchaseAccounts = purchasetest::purchaseSettings().purchaseAccounts;
        s.purchaseAccounts[4] = QStringLiteral("2440");  // advances paid
        s.salesAccounts[1] = QStringLiteral("4492");
        s.salesAccounts[9] = QStringLiteral("4890");  // the settlement act's
        s.company.Pirk_Kain = 2;
        s.company.Pr_Kiek = 2;
        s.company.Pard_Kain = 2;
        s.currencySign = QStringLiteral("EUR");
        for (const QString &a : purchasetest::purchaseRoleAccounts() + QStringList{"2040", "4890"})
            if (!testsupport::FindRow(dataFolder(), QStringLiteral("SASK.DB"), {a}))
                add("SASK.DB", {{"BSASK", a}, {"SAPAV", a}, {"SATIP", 1}});
        ASSERT_TRUE(testsupport::UpdateRow(
            dataFolder(), QStringLiteral("Pirktiek.db"), {kClient},
            {{"Ksask1", QStringLiteral("2410")}, {"Ksask2", QStringLiteral("4430")}}));
        add("Lentyna.db", {{"Lnr", 3},
                           {"LPav", "Prekės"},
                           {"NurasMetodas", 1},
                           {"Poz", "S"},
                           {"PardSa", "5000"},
                           {"PardSvk", "6000"},
                           {"PirkSa", "2040"}});
        add("prekes.db", {{"PrKodas", 10},
                          {"PrPav", "Varžtas"},
                          {"Vienet", "vnt"},
                          {"LNr", 3},
                          {"PVMKodas", 1},
                          {"Kaina", 1.60},
                          {"RKaina", 16.0}});
        db::Folder::emptyTable(dataFolder(), QStringLiteral("pvm.db"));
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 25}, {"PVMPr2", 0}, {"Pvmpard", "4492"}});
        if (count(QStringLiteral("Padal.db"), db::Condition::eq(QStringLiteral("Kodas"), 1)) == 0)
            add("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        add("PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 14}, {"Knygnr", 0}});
        add("Mter.db", {{"Kodas", "GR"}, {"Tipas", "G"}});
        add("mokejim.db", {{"mkod", kOrderMethod},
                           {"Koment", "Bankas 3"},
                           {"bsask", "2710"},
                           {"asask", "LT003"},
                           {"LastNum", 57}});
        // The stock the sales take: 100 bought from supplier 100.
        add("Pirktiek.db", {{"Tpkodas", 100}, {"TPav", "UAB Tiekėjas"}, {"Ksask2", "4430"}});
        ASSERT_EQ(
            save(*purchase(15, 100, QStringLiteral("S-1"), QStringLiteral("2025.02.01"), 100)),
            "saved");
    }

    // ---- what the cases find in the company

    // An advance payment to the client (mok1) or an advance receipt from
    // it (ipl1), nothing of it used.
    void advancePayment(int number, double amount, const char *date = "2025.02.20") {
        add("mok1.db", {{"Mnum", number},
                        {"Mbud", kBank},
                        {"Tpkodas", kClient},
                        {"Mdata", date},
                        {"Suma", amount},
                        {"VSuma", amount},
                        {"ASuma", 0.0},
                        {"AVsuma", 0.0},
                        {"Vkodas", 0},
                        {"Vkursas", 1.0},
                        {"Avans", 1},
                        {"Tpoz", "T"}});
        add("mok2.db", {{"Mnum", number},
                        {"Mbud", kBank},
                        {"Pnum", "1"},
                        {"Gkodas", kClient},
                        {"Bsask", "2440"},
                        {"Suma", amount},
                        {"VSuma", amount},
                        {"Avans", 1},
                        {"Tpoz", "T"}});
    }
    void advanceReceipt(int number, double amount) {
        add("ipl1.db", {{"Mnum", number},
                        {"Mbud", kBank},
                        {"Tpkodas", kClient},
                        {"Mdata", "2025.02.20"},
                        {"Suma", amount},
                        {"VSuma", amount},
                        {"ASuma", 0.0},
                        {"AVsuma", 0.0},
                        {"Vkodas", 0},
                        {"Vkursas", 1.0},
                        {"Avans", 1},
                        {"Tpoz", "T"}});
        add("ipl2.db", {{"Mnum", number},
                        {"Mbud", kBank},
                        {"Pnum", "1"},
                        {"Gkodas", kClient},
                        {"Bsask", "4490"},
                        {"Suma", amount},
                        {"VSuma", amount},
                        {"Avans", 1},
                        {"Tpoz", "T"}});
    }
    // The client as supplier: the FIFO return GR-1 of 2025.02.25 (5 x 1.60
    // + 25 % = 10.00) and the invoice A-16 of 2025.03.01 (20 x 1.60 + 25 %
    // = 40.00).
    void returnAndInvoice() {
        purchases::PurchaseReturnModel r(folder(), work(), pdbPath());
        r.answers = no();
        r.NewReturn();
        r.date = QStringLiteral("2025.02.25");
        ASSERT_TRUE(r.LeaveSupplier(kClient));
        r.SetMode(purchases::ReturnMode::Fifo);
        ASSERT_TRUE(r.LeaveDepartment(1));
        r.supplierDocument = QStringLiteral("GR-1");
        const int nr = r.AppendLine();
        ASSERT_TRUE(r.EnterGoodsCode(nr, 10));
        ASSERT_TRUE(r.SetPrice(nr, 1.60));
        ASSERT_TRUE(r.SetReturnedQuantity(nr, 5));
        r.ClickConfirm(true);
        ASSERT_EQ(outcome(r.SaveReturn(no())), "saved");
        ASSERT_EQ(
            save(*purchase(16, kClient, QStringLiteral("A-16"), QStringLiteral("2025.03.01"), 20)),
            "saved");
    }
    // A confirmed purchase-book entry of the client, nothing of it paid.
    void entry(int number, const char *supplierNumber, double sum) {
        bookEntry(number, QString::fromLatin1(supplierNumber), sum,
                  {{"ASuma", 0.0}, {"Vapsuma", 0.0}});
    }
    // A confirmed sales invoice of the client, nothing of it paid.
    void invoice(int number, double sum, const testsupport::FieldValues &more = {}) {
        salesInvoice(number, sum,
                     testsupport::FieldValues{{"ASuma", 0.0}, {"Vapsuma", 0.0}} + more);
    }
    // A confirmed receipt of the client paying `amount` of invoice `paid`,
    // the invoice raised as the receipt's save raises it.
    void receiptPaying(int number, int paid, double amount) {
        add("ipl1.db", {{"Mnum", number},
                        {"Mbud", kBank},
                        {"Mdata", "2025.03.01"},
                        {"Odata", "2025.03.01"},
                        {"Tpkodas", kClient},
                        {"Tpoz", "T"},
                        {"Suma", amount},
                        {"VSuma", amount},
                        {"ASuma", 0.0},
                        {"AVsuma", 0.0},
                        {"Vkodas", 0},
                        {"Vkursas", 1.0},
                        {"Avans", 0}});
        add("ipl2.db", {{"Mnum", number},
                        {"Mbud", kBank},
                        {"Pnum", "0"},
                        {"Gkodas", kClient},
                        {"FaktNr", paid},
                        {"Tpoz", "T"},
                        {"Suma", amount},
                        {"VSuma", amount},
                        {"SumDokVal", amount},
                        {"Mdata", "2025.03.01"},
                        {"Bsask", "2410"}});
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), QStringLiteral("pard1.db"), {paid},
                                           {{"ASuma", amount}, {"Vapsuma", amount}}));
    }
    // What a book entry of the client has paid, by its supplier number.
    double bookPaid(const char *supplierNumber) {
        return testsupport::FirstRow(dataFolder(), QStringLiteral("pirknyg1.db"),
                                     db::Condition::eq(QStringLiteral("TFaktNr"),
                                                       QString::fromLatin1(supplierNumber)))
            ->number(QStringLiteral("ASuma"));
    }

    // ---- the writers, at either station: on the session's company

    static QString folder() { return core::session().dataFolder; }

    std::string outcome(bool saved) {
        const std::string told = script.texts().join(u'|').toStdString();
        return saved ? "saved" + (told.empty() ? "" : ":" + told) : "not saved:" + told;
    }
    core::Answers no() {
        script.met.clear();
        script.answers.clear();
        return script.answering();
    }
    template <typename Model>
    std::string save(Model &m) {
        const core::Answers a = no();
        return outcome(m.Uzrasyti(a));
    }
    // A payment of the bank method to the client: typed `amount` over its
    // open entries (an advance on its prepayment invoices, or a refund of
    // its advance receipts), confirmed.
    std::shared_ptr<payments::PaymentModel> payment(const char *amount, bool advance = false,
                                                    bool refund = false) {
        auto m = std::make_shared<payments::PaymentModel>(folder(), work());
        m->StartNewPayment(false);
        m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
        EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
        if (advance) m->Box3Click(true);
        if (refund) m->GrazinimasBoxClick(true);
        EXPECT_TRUE(m->Edit6Exit(QString::number(kClient)));
        m->Edit10Exit(QString::fromLatin1(amount));
        m->Box2Click(true);
        m->Box1Click(true);
        return m;
    }
    std::shared_ptr<payments::ReceiptModel> receipt(const char *amount, bool refund = false) {
        auto m = std::make_shared<payments::ReceiptModel>(folder(), work());
        m->StartNewReceipt(false);
        m->paymentDate = m->operationDate = QStringLiteral("2025.03.05");
        EXPECT_TRUE(m->Edit4Exit(QString::number(kBank)));
        if (refund) m->GrazinimasBoxClick(true);
        EXPECT_TRUE(m->Edit6Exit(QString::number(kClient)));
        m->Edit10Exit(QString::fromLatin1(amount));
        m->Box1Click(true);
        return m;
    }
    // The amount typed into the row of a listed document's cell.
    template <typename Model>
    static void typeCell(Model &m, const char *document, double amount) {
        for (const payments::PaidRow &r : m.documents().rows())
            if (r.Tfaktnr.trimmed() == QLatin1String(document) ||
                QString::number(r.Faktnr) == QLatin1String(document))
                m.setPaidAmount(r.Nr, amount);
    }
    // A purchase invoice of `quantity` x 1.60 + 25 % into the book.
    std::shared_ptr<purchases::PurchaseInvoiceModel> purchase(int number, int supplier,
                                                              const QString &supplierNumber,
                                                              const QString &date, double quantity,
                                                              bool coveredByAdvances = false) {
        auto m = std::make_shared<purchases::PurchaseInvoiceModel>();
        m->answers = no();
        m->NewInvoice();
        m->numberText = QString::number(number);
        m->header.TpKodas = supplier;
        m->LeaveSupplier();
        m->header.PKodas = 1;
        m->LeaveDepartment();
        m->header.FaktD = date;
        m->LeaveInvoiceDate(true);
        m->header.TFaktNr = supplierNumber;
        const int nr = m->appendLine(m->NewLine());
        m->EnterGoodsCode(nr, 10);
        purchases::LineRow l = m->lines().first();
        l.Kiekis = quantity;
        m->updateLine(l);
        m->LeaveLineColumn(nr, QStringLiteral("Kiekis"));
        if (coveredByAdvances) {
            m->LoadAdvances();
            m->CoverAdvances();
        }
        m->ClickBookBox(true);
        return m;
    }
    // A purchase invoice of the client (10 x 1.60 + 25 % = 20.00) covered
    // whole by its advances.
    std::shared_ptr<purchases::PurchaseInvoiceModel> purchaseCoveredByAdvances(int number) {
        auto m = purchase(number, kClient, QStringLiteral("P-%1").arg(number),
                          QStringLiteral("2025.03.01"), 10, true);
        EXPECT_DOUBLE_EQ(m->totals.advancesCovered, 20.00);
        return m;
    }
    // A sales invoice to the client (5 x 16.00 + 25 % = 100.00) numbered
    // `number`, using `covered` of its first advance receipt.
    std::shared_ptr<sales::InvoiceModel> saleUsingAdvance(double covered, int number) {
        auto m = std::make_shared<sales::InvoiceModel>();
        m->services = sales::ProgramInvoiceServices(*m);
        m->NewInvoice();
        m->header.FaktNr = number;
        m->numberText = QString::number(number);
        m->header.PKodas = 1;
        m->header.TpKodas = kClient;
        m->header.FaktD = m->header.OData = QStringLiteral("2025.03.01");
        EXPECT_TRUE(m->SetDueDate());
        sales::LineRow typed;
        typed.Kodas = 10;
        typed.Kiekis = 5;
        typed.Pkodas = 1;
        m->EnterLine(m->appendLine(typed), true);
        QList<sales::AdvanceRow> offered = m->services.loadClientAdvances(m->header);
        EXPECT_EQ(offered.size(), 1);
        if (!offered.isEmpty()) {
            offered[0].MokSuma = offered[0].MokSuma2 = offered[0].SumMokVal = offered[0].SumDokVal =
                covered;
            m->setAdvances(offered);
            m->RecalcTotals();
        }
        m->confirmed = true;
        m->changed = true;
        return m;
    }
    // A settlement act of the client covering `amount` of each of two
    // documents (kind and internal number), confirmed.
    std::shared_ptr<debts::SettlementAct> act(int kind1, qint64 number1, int kind2, qint64 number2,
                                              double amount) {
        auto a = std::make_shared<debts::SettlementAct>(folder());
        a->NewAct();
        a->header.Data = a->header.OperData = QStringLiteral("2025.03.10");
        a->header.client = QString::number(kClient);
        a->reloadRates();
        a->CollectOpenDocuments();
        for (const auto &[kind, number] : {std::pair{kind1, number1}, {kind2, number2}})
            for (size_t i = 0; i < a->lines.size(); ++i)
                if (a->lines[i].Tipas == kind && a->lines[i].SaskNr == number)
                    a->setCovered(i, a->lines[i].debitSide(), amount);
        a->confirm = true;
        return a;
    }
    std::string saveAct(debts::SettlementAct &a) {
        const core::Answers answers = no();
        try {
            return outcome(a.SaveAct({}, {}, answers));
        } catch (const debts::ActError &e) {
            return "refused:" + e.text().toStdString();
        }
    }
    // What a tool's run left out: "skipped" and the proposals' numbers.
    static std::string skipped(const QList<int> &numbers) {
        QStringList out{QStringLiteral("skipped")};
        for (int n : numbers) out << QString::number(n);
        return out.join(u' ').toStdString();
    }
    // A settlement tool of the sales side, its proposals made by `find`;
    // its write, run later, says what it left out.
    template <typename Tool, typename Find>
    static std::function<std::string()> proposed(Find find) {
        auto c = std::make_shared<Tool>(folder(), payments::SettlementSide::Sales);
        EXPECT_TRUE(find(*c));
        return [c] { return skipped(c->Uzrasyti().skipped); };
    }

    QString work() const { return core::session().workFolder; }
    double paid(const char *table, qint64 number, const char *field = "ASuma") {
        return amount(QString::fromLatin1(table), {number}, QString::fromLatin1(field));
    }
};

// One writer raced: the rows both stations find, what this station lists
// (its save, run after the other's), what the other station saves
// meanwhile (none: this station alone), this station's outcome and what is
// stored afterwards.
struct WriterCase {
    const char *name;
    std::function<void(SpentOnceFixture &)> data;
    std::function<std::function<std::string()>(SpentOnceFixture &)> list;
    std::function<std::string(SpentOnceFixture &)> other;
    const char *expected;
    std::function<void(SpentOnceFixture &)> stored;
};

template <typename Model>
std::function<std::string()> saving(SpentOnceFixture &f, std::shared_ptr<Model> m) {
    return [&f, m] { return f.save(*m); };
}

bool buildProposals(payments::AdvanceCovering &c) {
    return c.BuildProposals();
}
bool findOverpaid(payments::OverpaidCovering &c) {
    return c.FindOverpaid();
}

const std::vector<WriterCase> &writerCases() {
    static const std::vector<WriterCase> cases{
        // Advance 30.00; two invoices cover 20.00 each: the second refused, 20.00 used.
        {"PurchaseInvoiceCoversAnAdvanceAnotherInvoiceUsed",
         [](SpentOnceFixture &f) { f.advancePayment(901, 30.00); },
         [](SpentOnceFixture &f) { return saving(f, f.purchaseCoveredByAdvances(21)); },
         [](SpentOnceFixture &f) { return f.save(*f.purchaseCoveredByAdvances(22)); },
         "not saved:Dokumentas 901 kitoje darbo vietoje jau įskaitytas: liko įskaityti 10.00, "
         "įskaitoma 20.00. "
         "Išsaugoti negalima: parinkite dokumentus iš naujo.",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("mok1.db", 901), 20.00); }},
        // The supplier gives the 30.00 back by a receipt ("Grąžinimas"): nothing left to cover
        // with.
        {"PurchaseInvoiceCoversAnAdvanceARefundGaveBack",
         [](SpentOnceFixture &f) { f.advancePayment(901, 30.00); },
         [](SpentOnceFixture &f) { return saving(f, f.purchaseCoveredByAdvances(21)); },
         [](SpentOnceFixture &f) { return f.save(*f.receipt("30", true)); },
         "not saved:Dokumentas 901 kitoje darbo vietoje jau įskaitytas: liko įskaityti 0.00, "
         "įskaitoma 20.00. "
         "Išsaugoti negalima: parinkite dokumentus iš naujo.",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("mok1.db", 901), 30.00); }},
        // Advance receipt 30.00; two sales invoices use 20.00 each.
        {"SalesInvoiceUsesAnAdvanceAnotherInvoiceUsed",
         [](SpentOnceFixture &f) { f.advanceReceipt(900, 30.00); },
         [](SpentOnceFixture &f) { return saving(f, f.saleUsingAdvance(20.00, 11)); },
         [](SpentOnceFixture &f) { return f.save(*f.saleUsingAdvance(20.00, 12)); },
         "not saved:Dokumentas 900 kitoje darbo vietoje jau įskaitytas: liko įskaityti 10.00, "
         "įskaitoma 20.00. "
         "Išsaugoti negalima: parinkite dokumentus iš naujo.",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("ipl1.db", 900), 20.00); }},
        {"SalesInvoiceUsesAnAdvanceARefundGaveBack",
         [](SpentOnceFixture &f) { f.advanceReceipt(900, 30.00); },
         [](SpentOnceFixture &f) { return saving(f, f.saleUsingAdvance(20.00, 11)); },
         [](SpentOnceFixture &f) { return f.save(*f.payment("30", false, true)); },
         "not saved:Dokumentas 900 kitoje darbo vietoje jau įskaitytas: liko įskaityti 0.00, "
         "įskaitoma 20.00. "
         "Išsaugoti negalima: parinkite dokumentus iš naujo.",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("ipl1.db", 900), 30.00); }},
        // Invoice 501 (100.00): the other receipt pays 60.00, this one 100.00 on the 40.00 left.
        {"ReceiptPaysAnInvoiceAnotherReceiptPaid",
         [](SpentOnceFixture &f) { f.invoice(501, 100.00); },
         [](SpentOnceFixture &f) { return saving(f, f.receipt("100")); },
         [](SpentOnceFixture &f) { return f.save(*f.receipt("60")); },
         "not saved:Dokumentas 501 kitoje darbo vietoje jau apmokėtas: liko mokėti 40.00, mokama "
         "100.00. "
         "Ar vis tiek išsaugoti?",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("pard1.db", 501), 60.00); }},
        // Listed at 96.80, typed 120.00 (the rest on the last document): paid whole meanwhile.
        {"ReceiptTypedOverTheListingPaysAnInvoicePaidMeanwhile",
         [](SpentOnceFixture &f) { f.invoice(501, 96.80); },
         [](SpentOnceFixture &f) { return saving(f, f.receipt("120")); },
         [](SpentOnceFixture &f) { return f.save(*f.receipt("96.80")); },
         "not saved:Dokumentas 501 kitoje darbo vietoje jau apmokėtas: liko mokėti 0.00, mokama "
         "120.00. "
         "Ar vis tiek išsaugoti?",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("pard1.db", 501), 96.80); }},
        {"PaymentTypedOverTheListingPaysAnEntryPaidMeanwhile",
         [](SpentOnceFixture &f) { f.entry(15, "A-15", 96.80); },
         [](SpentOnceFixture &f) { return saving(f, f.payment("120")); },
         [](SpentOnceFixture &f) { return f.save(*f.payment("96.80")); },
         "not saved:Dokumentas A-15 kitoje darbo vietoje jau apmokėtas: liko mokėti 0.00, mokama "
         "120.00. "
         "Ar vis tiek išsaugoti?",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("pirknyg1.db", 15), 96.80); }},
        // GR-1 listed at -10.00 and typed -15.00, A-16 typed 15.00: the other
        // payment (10.00) set GR-1 off whole and paid 20.00 of A-16 first.
        {"PaymentTypedOverTheListingSetsOffAReturnSetOffMeanwhile",
         [](SpentOnceFixture &f) { f.returnAndInvoice(); },
         [](SpentOnceFixture &f) {
             auto m = f.payment("30");
             SpentOnceFixture::typeCell(*m, "GR-1", -15.00);
             SpentOnceFixture::typeCell(*m, "A-16", 15.00);
             return saving(f, m);
         },
         [](SpentOnceFixture &f) { return f.save(*f.payment("10")); },
         "not saved:Dokumentas GR-1 kitoje darbo vietoje jau įskaitytas: liko įskaityti 0.00, "
         "įskaitoma 15.00. "
         "Išsaugoti negalima: parinkite dokumentus iš naujo.",
         [](SpentOnceFixture &f) {
             EXPECT_DOUBLE_EQ(f.bookPaid("GR-1"), 10.00);
             EXPECT_DOUBLE_EQ(f.bookPaid("A-16"), 20.00);
         }},
        // One station alone: a return of 10.00 set off by 15.00.
        {"PaymentSetsOffAReturnBeyondItsCredit", [](SpentOnceFixture &f) { f.returnAndInvoice(); },
         [](SpentOnceFixture &f) {
             auto m = f.payment("30");
             SpentOnceFixture::typeCell(*m, "GR-1", -15.00);
             SpentOnceFixture::typeCell(*m, "A-16", 15.00);
             return saving(f, m);
         },
         nullptr,
         "not saved:Dokumento GR-1 liko įskaityti 10.00, įskaitoma 15.00: daugiau, negu liko, "
         "įskaityti negalima.",
         [](SpentOnceFixture &f) {
             EXPECT_DOUBLE_EQ(f.bookPaid("GR-1"), 20.00);
             EXPECT_DOUBLE_EQ(f.bookPaid("A-16"), 0.00);
         }},
        // The buyer's return 500 (30.00) and invoice 501 (100.00); both type 20.00.
        {"ReceiptSetsOffAReturnAnotherReceiptSetOff",
         [](SpentOnceFixture &f) {
             f.invoice(500, 30.00, {{"MTerm", "GR"}});
             f.invoice(501, 100.00);
         },
         [](SpentOnceFixture &f) { return saving(f, f.receipt("20")); },
         [](SpentOnceFixture &f) { return f.save(*f.receipt("20")); },
         "not saved:Dokumentas 500 kitoje darbo vietoje jau įskaitytas: liko įskaityti 0.00, "
         "įskaitoma 30.00. "
         "Išsaugoti negalima: parinkite dokumentus iš naujo.",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("pard1.db", 500), -30.00); }},
        // Advance receipt 900 (30.00) given back by two payments of 20.00.
        {"RefundGivesBackAnAdvanceAnotherRefundGaveBack",
         [](SpentOnceFixture &f) { f.advanceReceipt(900, 30.00); },
         [](SpentOnceFixture &f) { return saving(f, f.payment("20", false, true)); },
         [](SpentOnceFixture &f) { return f.save(*f.payment("20", false, true)); },
         "not saved:Dokumentas 900 kitoje darbo vietoje jau įskaitytas: liko įskaityti 10.00, "
         "įskaitoma 20.00. "
         "Išsaugoti negalima: parinkite dokumentus iš naujo.",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("ipl1.db", 900), 20.00); }},
        // Prepayment invoice AV-1 (171.40); two advances of 150.00 on it.
        {"AdvancePaysAPrepaymentInvoiceAnotherAdvancePaid",
         [](SpentOnceFixture &f) {
             f.add("Pirkuz1.db", {{"Faktnr", 61},
                                  {"Faktd", "2025.03.01"},
                                  {"Tpkodas", kClient},
                                  {"Tfaktnr", "AV-1"},
                                  {"Suma", 171.40},
                                  {"Vsuma", 171.40},
                                  {"Tpoz", "T"}});
         },
         [](SpentOnceFixture &f) { return saving(f, f.payment("150", true)); },
         [](SpentOnceFixture &f) { return f.save(*f.payment("150", true)); },
         "not saved:Dokumentas AV-1 kitoje darbo vietoje jau apmokėtas: liko mokėti 21.40, mokama "
         "150.00. "
         "Ar vis tiek išsaugoti?",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("Pirkuz1.db", 61, "Asuma"), 150.00); }},
        // Entry T7 (100.00) against invoice 2 (100.00), 50.00 each; a payment of 70.00 meanwhile.
        {"SettlementActCoversAnEntryAPaymentPaidMeanwhile",
         [](SpentOnceFixture &f) {
             f.entry(7, "T7", 100.00);
             f.invoice(2, 100.00);
         },
         [](SpentOnceFixture &f) -> std::function<std::string()> {
             auto a = f.act(1, 7, 2, 2, 50.00);
             return [&f, a] { return f.saveAct(*a); };
         },
         [](SpentOnceFixture &f) { return f.save(*f.payment("70")); },
         "not saved:Dokumentas T7 kitoje darbo vietoje jau apmokėtas: liko mokėti 30.00, mokama "
         "50.00. "
         "Ar vis tiek išsaugoti?",
         [](SpentOnceFixture &f) {
             EXPECT_DOUBLE_EQ(f.paid("pirknyg1.db", 7), 70.00);
             EXPECT_DOUBLE_EQ(f.paid("pard1.db", 2), 0.00);
         }},
        // Advance receipt 900 (30.00) against invoice 2, 30.00 each; a sale uses 20.00 of it
        // meanwhile.
        {"SettlementActCoversAnAdvanceASaleUsedMeanwhile",
         [](SpentOnceFixture &f) {
             f.advanceReceipt(900, 30.00);
             f.invoice(2, 100.00);
         },
         [](SpentOnceFixture &f) -> std::function<std::string()> {
             auto a = f.act(4, 900, 2, 2, 30.00);
             return [&f, a] { return f.saveAct(*a); };
         },
         [](SpentOnceFixture &f) { return f.save(*f.saleUsingAdvance(20.00, 12)); },
         "not saved:Dokumentas 900 kitoje darbo vietoje jau įskaitytas: liko įskaityti 10.00, "
         "įskaitoma 30.00. "
         "Išsaugoti negalima: parinkite dokumentus iš naujo.",
         [](SpentOnceFixture &f) {
             EXPECT_DOUBLE_EQ(f.paid("ipl1.db", 900), 20.00);
             EXPECT_DOUBLE_EQ(f.paid("pard1.db", 2), 0.00);
         }},
        // Advance receipt 900 (30.00) proposed for invoice 501 at both stations.
        {"AdvanceCoveringToolRunAtTwoStations",
         [](SpentOnceFixture &f) {
             f.advanceReceipt(900, 30.00);
             f.invoice(501, 100.00);
         },
         [](SpentOnceFixture &) {
             return SpentOnceFixture::proposed<payments::AdvanceCovering>(buildProposals);
         },
         [](SpentOnceFixture &) {
             return SpentOnceFixture::proposed<payments::AdvanceCovering>(buildProposals)();
         },
         "skipped 1",
         [](SpentOnceFixture &f) {
             EXPECT_DOUBLE_EQ(f.paid("ipl1.db", 900), 30.00);
             EXPECT_DOUBLE_EQ(f.paid("pard1.db", 501), 30.00);
         }},
        // Invoice 401 overpaid by 50.00 proposed for 402 (30.00) at both stations.
        {"OverpaidCoveringToolRunAtTwoStations",
         [](SpentOnceFixture &f) {
             f.invoice(401, 100.00);
             f.receiptPaying(801, 401, 150.00);
             f.invoice(402, 30.00, {{"FaktD", "2025.03.02"}});
         },
         [](SpentOnceFixture &) {
             return SpentOnceFixture::proposed<payments::OverpaidCovering>(findOverpaid);
         },
         [](SpentOnceFixture &) {
             return SpentOnceFixture::proposed<payments::OverpaidCovering>(findOverpaid)();
         },
         "skipped 1",
         [](SpentOnceFixture &f) {
             EXPECT_DOUBLE_EQ(f.paid("pard1.db", 401), 120.00);
             EXPECT_DOUBLE_EQ(f.paid("pard1.db", 402), 30.00);
         }},
        // Advance 901 (30.00, after the entry's date) proposed for entry T7
        // (100.00); a payment pays T7 whole meanwhile.
        {"AdvanceCorrectionPaysAnEntryPaidMeanwhile",
         [](SpentOnceFixture &f) {
             f.entry(7, "T7", 100.00);
             f.add("pirknyg2.db",
                   {{"Faktnr", 7}, {"Bsask", "6000"}, {"Sapoz", 1}, {"Suma", 100.00}});
             f.advancePayment(901, 30.00, "2025.03.05");
         },
         [](SpentOnceFixture &f) -> std::function<std::string()> {
             auto c = std::make_shared<payments::AdvanceCorrections>(
                 SpentOnceFixture::folder(), kClient, 7, QStringLiteral("2025.03.01"));
             c->BuildProposals();
             EXPECT_EQ(c->proposals().size(), 1);
             return [c] { return SpentOnceFixture::skipped(c->Uzrasyti().skipped); };
         },
         [](SpentOnceFixture &f) { return f.save(*f.payment("100")); }, "skipped 901",
         [](SpentOnceFixture &f) {
             EXPECT_DOUBLE_EQ(f.paid("pirknyg1.db", 7), 100.00);
             EXPECT_DOUBLE_EQ(f.paid("mok1.db", 901), 0.00);
         }},
        // A statement's 100.00 for invoice 501 (100.00), which a receipt pays meanwhile: an
        // advance.
        {"BankFormingPlacesByWhatIsOpenWhenItForms",
         [](SpentOnceFixture &f) { f.invoice(501, 100.00); },
         [](SpentOnceFixture &f) -> std::function<std::string()> {
             return [&f] {
                 bank::StagedPayment p;
                 p.line = 1;
                 p.Mnum = QStringLiteral("1001");
                 p.MData = QStringLiteral("2025.03.10");
                 p.TpKodas = kClient;
                 p.TPav = QStringLiteral("UAB Klientas");
                 p.Suma = 100.00;
                 bank::FormingOptions o;
                 o.methodText = QStringLiteral("1");
                 o.bankAccount = QStringLiteral("LT001");
                 o.confirmAll = true;
                 const bank::FormingOutcome out =
                     bank::FormReceipts(SpentOnceFixture::folder(), {p}, o);
                 return out.status == bank::FormingOutcome::Status::Formed
                            ? std::string("formed")
                            : out.message.toStdString();
             };
         },
         [](SpentOnceFixture &f) { return f.save(*f.receipt("100")); }, "formed",
         [](SpentOnceFixture &f) {
             EXPECT_DOUBLE_EQ(f.paid("pard1.db", 501), 100.00);
             EXPECT_EQ(
                 f.count(QStringLiteral("ipl1.db"), db::Condition::eq(QStringLiteral("Avans"), 1)),
                 1);
         }},
        // The debt table's 100.00 for entry T7, which a payment pays meanwhile.
        {"SupplierPaymentsPayWhatIsOpenWhenFormed",
         [](SpentOnceFixture &f) {
             f.entry(7, "T7", 100.00);
             testsupport::InsertRow(f.dataFolder(), QString::fromLatin1(bank::kSupplierDebtTable),
                                    {{"Tpkodas", kClient},
                                     {"SkolSask", "4430"},
                                     {"Skola", 100.00},
                                     {"MokSuma", 100.00},
                                     {"Pozymis", true}});
         },
         [](SpentOnceFixture &f) -> std::function<std::string()> {
             return [&f] {
                 return bank::FormSupplierPayments(SpentOnceFixture::folder(), QString(),
                                                   QString::number(kOrderMethod),
                                                   QStringLiteral("2025.03.10"))
                     .refused.join(u'|')
                     .toStdString();
             };
         },
         [](SpentOnceFixture &f) { return f.save(*f.payment("100")); },
         "Tiekėjas 7, skolos sąskaita 4430, suma 100.00: nėra neapmokėtų dokumentų",
         [](SpentOnceFixture &f) { EXPECT_DOUBLE_EQ(f.paid("pirknyg1.db", 7), 100.00); }},
    };
    return cases;
}

// The other station: "folders|<data>|<work>|<pdb>" moves it to this
// station's company, a case's name saves what that case's other station
// saves.
class SpendingStation : public SpentOnceFixture {};

TEST_F(SpendingStation, SavesAsTold) {
    if (qEnvironmentVariable(kStation).isEmpty()) return;
    testsupport::RunStation([&](const std::string &line) -> std::string {
        const QStringList p = QString::fromStdString(line).split(u'|');
        if (p.size() == 4 && p[0] == QLatin1String("folders")) {
            core::session().dataFolder = p[1];
            core::session().workFolder = p[2];
            core::session().pdbPath = p[3];
            db::setScratchFolder(p[2]);
            return "moved";
        }
        for (const WriterCase &c : writerCases())
            if (line == c.name && c.other) return c.other(*this);
        if (line == "payment 10") return save(*payment("10"));
        return "no such case: " + line;
    });
}

// This station's side: the other one started once for all the tests of a
// suite and moved to each test's company.
class TwoStationFixture : public SpentOnceFixture {
protected:
    static void TearDownTestSuite() {
        if (other_) EXPECT_EQ(other_->quit(), 0) << other_->output().toStdString();
        other_.reset();
    }
    void startOther() {
        if (!other_) {
            other_ = std::make_unique<testsupport::StationProcess>();
            ASSERT_TRUE(
                other_->start(kStation, QStringLiteral("on"), QStringLiteral("SpendingStation.*")))
                << other_->output().toStdString();
        }
        const QString otherWork = QDir(work_.path()).filePath(QStringLiteral("stotis2"));
        ASSERT_TRUE(QDir().mkpath(otherWork));
        ASSERT_EQ(
            other_->tell(QStringList{QStringLiteral("folders"), dataFolder(), otherWork, pdbPath()}
                             .join(u'|')
                             .toStdString()),
            "moved");
    }
    static std::unique_ptr<testsupport::StationProcess> other_;
};

std::unique_ptr<testsupport::StationProcess> TwoStationFixture::other_;

class SpentOnceTest : public TwoStationFixture, public testing::WithParamInterface<WriterCase> {};

TEST_P(SpentOnceTest, ListedHereSpentThereSavedHere) {
    const WriterCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.data(*this));
    const std::function<std::string()> saveHere = c.list(*this);
    if (c.other) {
        ASSERT_NO_FATAL_FAILURE(startOther());
        const std::string there = other_->tell(c.name);
        EXPECT_TRUE(there == "saved" || there == "skipped") << there;
    }
    EXPECT_EQ(saveHere(), c.expected);
    c.stored(*this);
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
}

INSTANTIATE_TEST_SUITE_P(Writers, SpentOnceTest, testing::ValuesIn(writerCases()),
                         [](const testing::TestParamInfo<WriterCase> &i) {
                             return std::string(i.param.name);
                         });

// The question of a debt paid meanwhile waits outside the write: while it
// is on screen the other station saves a payment of 10.00 on the same entry
// (its save would wait on this one if the question held the write), and
// the write, reading the entry again, finds 20.00 left instead of the 30.00
// asked about and asks again; "Taip" to both pays 100.00 knowingly (entry 7:
// 70.00 + 10.00 + 100.00 = 180.00).
class QuestionOutsideTheWriteTest : public TwoStationFixture {};

TEST_F(QuestionOutsideTheWriteTest, AnotherStationSavesWhileTheQuestionWaits) {
    entry(7, "T7", 100.00);
    auto mine = payment("100");
    ASSERT_NO_FATAL_FAILURE(startOther());
    ASSERT_EQ(save(*payment("70")), "saved");
    QStringList asked;
    std::string meanwhile;
    core::Answers answers;
    answers.ask = [&](const core::Ask &q) {
        asked << q.shownText();
        if (asked.size() == 1) meanwhile = other_->tell("payment 10");
        return core::Answer::Yes;
    };
    EXPECT_TRUE(mine->Uzrasyti(answers));
    EXPECT_EQ(meanwhile, "saved");
    EXPECT_EQ(
        asked,
        (QStringList{
            QStringLiteral("Dokumentas T7 kitoje darbo vietoje jau apmokėtas: liko mokėti 30.00, "
                           "mokama 100.00. Ar vis tiek išsaugoti?"),
            QStringLiteral("Dokumentas T7 kitoje darbo vietoje jau apmokėtas: liko mokėti 20.00, "
                           "mokama 100.00. Ar vis tiek išsaugoti?")}));
    EXPECT_DOUBLE_EQ(paid("pirknyg1.db", 7), 180.00);
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
}

}  // namespace
