// Currency revaluation of client debts: the rows of a date and the
// confirmation that writes them, checked against the tables it changes.
#include "ledger/card_fixture.h"

#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "ddf/names.h"
#include "ledger/operation_delete.h"
#include "ledger/revaluation.h"
#include "ledger/revaluation_internal.h"
#include "ledger/work_progress.h"
#include "maintenance/closing/client_debt_recalc.h"
#include "payments/undo_steps.h"
#include "platform/db/folder.h"
#include "platform/excel/workbook.h"
#include "support/query_plan_check.h"
#include "support/query_rows.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using ledger::RevaluationModel;
using ledger::RevaluationRow;
using Result = ledger::RevaluationModel::ConfirmResult;

namespace {

// The currency code the helpers write into the documents and the key under which the rate is kept.
// Tests use code 3 for a currency that has no rate.
constexpr int kUsd = 2;
const QString kDate = QStringLiteral("2025.03.31");

// Gives each test a client 7, gain and loss accounts for both sides and a dollar rate of 0.93 that
// a test may change before computing. Documents are added with purchase(), sale() and advance(), a
// model is made with model() or computed(), and the tables are read back through value(),
// postings() and snapshots.
class Revaluation : public cardtest::CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        // The session and the settings are global, so they are copied after the base has prepared
        // them and before anything is changed here. TearDown puts the copies back before the base
        // cleans up, which then finds the state it made.
        saved_ = core::session();
        savedSettings_ = core::companySettings();
        core::session().automaticLogon = true;
        // With no pause between attempts, the test that meets a locked invoice does not have to
        // wait. TearDown sets 500 again, since the interval outlives the fixture.
        core::setLockProbeIntervalMs(0);
        payments::registerPaymentUndoSteps();
        auto &s = core::companySettings();
        // All accounts are blanked first, so the four set below are the only ones a revaluation
        // can find. The gain and loss positions differ by side: 6 and 7 for purchases, 7 and 8 for
        // sales.
        s.purchaseAccounts.fill(QString());
        s.salesAccounts.fill(QString());
        s.purchaseAccounts[6] = QStringLiteral("6805");  // gain
        s.purchaseAccounts[7] = QStringLiteral("6806");  // loss
        s.salesAccounts[7] = QStringLiteral("5805");
        s.salesAccounts[8] = QStringLiteral("6807");
        s.companyType = 0;
        s.MokPagalProjektus = false;
        // 0.93 for 1 unit of the currency, so 1000 becomes 930 wherever a test leaves the rate
        // alone.
        rates[kUsd] = {true, 0.93, 1, QStringLiteral("USD")};
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Tiekėjas"}});
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        core::session() = saved_;
        core::companySettings() = savedSettings_;
        CardFixture::TearDown();
    }

    // The model gets its rates from the fixture's map instead of a rate table. The callback holds
    // this, so a model must not outlive its test. It ignores the date, which means that moving the
    // document's date changes only which documents are due and not their rate. An unknown code
    // returns a default rate, which the computation treats as no rate at all.
    std::unique_ptr<RevaluationModel> model(int side) {
        auto m = std::make_unique<RevaluationModel>(side, dataFolder(), work.path());
        m->setRateSource([this](int code, const QString &) {
            // Counted so that a test can check that a currency's rate is asked for once and not
            // once per document.
            ++rateCalls;
            auto it = rates.find(code);
            return it == rates.end() ? ledger::RevaluationRate{} : it->second;
        });
        return m;
    }
    // Starts a new document on the date and computes its rows. EXPECT is used because a gtest
    // ASSERT cannot stand in a function that returns a value; after a failure the model is still
    // returned.
    std::unique_ptr<RevaluationModel> computed(int side, const QString &date = kDate) {
        auto m = model(side);
        m->newDocument(date);
        EXPECT_TRUE(m->compute());
        return m;
    }

    // A purchase-book entry open in full unless paid is given.
    void purchase(int faktNr, const QString &number, double vsuma, double suma, double rate,
                  const QList<QPair<QString, QVariant>> &more = {}) {
        QList<QPair<QString, QVariant>> v{{"FaktNr", faktNr}, {"FaktD", "2025.01.10"}, {"TpKodas", 7},
                                          {"TFaktNr", number}, {"BSask", "4430"},      {"Suma", suma},
                                          {"Vsuma", vsuma},      {"Vkursas", rate},    {"Vkiekis", 1},
                                          {"VKodas", kUsd},      {"TPoz", "T"}};
        // The extra fields come after the defaults and may repeat one of them, as {"VKodas", 3} or
        // a later FaktD does. The tests count on the later value being the one stored.
        v << more;
        add("pirknyg1.db", v);
    }
    // The mirror of purchase() on the sales side, with the debt on account 2410. There is no
    // number of the client's own here, so an invoice is known by FaktNr alone.
    void sale(int faktNr, double vsuma, double suma, double rate, const QList<QPair<QString, QVariant>> &more = {}) {
        QList<QPair<QString, QVariant>> v{{"FaktNr", faktNr}, {"FaktD", "2025.01.10"}, {"TpKodas", 7},
                                          {"BSask", "2410"},  {"Suma", suma},          {"Vsuma", vsuma},
                                          {"Vkursas", rate},  {"Vkiekis", 1},          {"VKodas", kUsd},
                                          {"TPoz", "T"}};
        v << more;
        add("pard1.db", v);
    }
    // An advance paid to a supplier (mok1) or received from a buyer (ipl1).
    void advance(const char *header, const char *lines, int mnum, double vsuma, double suma, double rate) {
        // An advance needs both a header and a line: the amounts and the rate are on the header,
        // the account 2440 only on the line. ASuma and AVsuma are left unset, which matters to
        // tests that compare them later.
        add(header, {{"Mnum", mnum}, {"Mdata", "2025.02.01"}, {"Tpkodas", 7}, {"Vkodas", kUsd}, {"VSuma", vsuma},
                     {"Suma", suma}, {"Vkursas", rate}, {"Vkiekis", 1}, {"Avans", 1}, {"Tpoz", "T"}});
        add(lines, {{"Mnum", mnum}, {"Bsask", "2440"}, {"Suma", suma}, {"VSuma", vsuma}, {"Avans", 1},
                    {"Tpoz", "T"}});
    }
    QVariant value(const char *table, const QVariantList &key, const char *field) {
        const auto t = testsupport::FindRow(dataFolder(), QString::fromLatin1(table), key);
        if (!t)
            return QStringLiteral("<missing>");
        return t->value(QString::fromLatin1(field));
    }
    // The lines of a posted operation as "account side amount".
    QStringList postings(int dtip, int dnum) {
        QStringList out;
        // The short key of type and number selects all lines of the operation. They are sorted as
        // text afterwards, so expected lists are written in alphabetical order whatever order the
        // lines were posted in.
        for (const testsupport::StoredRow &t :
             testsupport::ReadKeyRows(dataFolder(), QStringLiteral("buh2.db"), QString(), {dtip, dnum}))
            out << t.text("Bsask") + u' ' + t.text("Sapoz") + u' ' + QString::number(t.number("Suma"), 'f', 2);
        out.sort();
        return out;
    }
    // The tables compared before and after a confirmation that must write nothing. A table the
    // confirmation starts to write has to be added here too, or the refusal and cancellation tests
    // would not notice a change left in it.
    static inline const std::vector<const char *> kWritten{
        "kursoitaka1.db", "kursoitaka2.db", "mok1.db", "mok2.db", "mok3.db", "ipl1.db", "ipl2.db", "ipl3.db",
        "pirknyg1.db",    "pard1.db",       "mokejim.db", "PIRKSASK.DB", "PARDSASK.DB", "Buh1.db", "buh2.db",
        "dkapm.db"};

    // Holds the models' work tables, apart from the company's data folder.
    QTemporaryDir work;
    // By currency code. The model reads it through the callback at computing time, so a change
    // made before compute() takes effect.
    std::map<int, ledger::RevaluationRate> rates;
    int rateCalls = 0;

private:
    core::SessionState saved_;
    core::CompanySettings savedSettings_;
};

// ---------------------------------------------------------------- rows

TEST_F(Revaluation, AnInvoiceOpenInFullIsRevaluedToItsKindAndAccountBySide) {
    // The difference is the booked value less the new one, 900 - 930 = -30, on both sides. Its
    // meaning depends on the side: owing a supplier more is a loss (kind 2, account 6806), being
    // owed more by a buyer is a gain (kind 1, account 5805). The totals keep the sign, so the
    // buyers' gain total is -30 as well.
    struct Case {
        int side;
        int kind;
        const char *account;
    } cases[] = {{ledger::kRevaluationSuppliers, 2, "6806"}, {ledger::kRevaluationBuyers, 1, "5805"}};
    for (const Case &c : cases) {
        // Both cases run in one book, so what the previous one entered is removed first.
        db::Folder::emptyTable(dataFolder(), "pirknyg1.db");
        db::Folder::emptyTable(dataFolder(), "pard1.db");
        if (c.side == ledger::kRevaluationSuppliers)
            purchase(1, "A-1", 1000, 900, 0.9);
        else
            sale(1, 1000, 900, 0.9);
        auto m = computed(c.side);
        ASSERT_EQ(m->rows().size(), 1u) << c.side;
        const RevaluationRow &r = m->rows()[0];
        EXPECT_DOUBLE_EQ(r.VSuma, 1000);
        EXPECT_DOUBLE_EQ(r.SumaLt1, 900);
        EXPECT_DOUBLE_EQ(r.SumaLt2, 930);
        EXPECT_DOUBLE_EQ(r.KursoPasikeit, -30);
        EXPECT_EQ(r.Pozymis, c.kind) << c.side;
        EXPECT_EQ(r.KursoSask, QString::fromLatin1(c.account));
        EXPECT_EQ(r.Valiuta, QStringLiteral("USD"));
        EXPECT_DOUBLE_EQ(c.kind == 1 ? m->gainTotal() : m->lossTotal(), -30);
        EXPECT_TRUE(m->totalsLine().startsWith(QStringLiteral("Iš viso           pajamų")));
        EXPECT_TRUE(m->totalsLine().contains(QStringLiteral("30.00")));
    }
}

// A buyer's return is open by what is left of it after its set-offs: 1000
// returned, 200 of it set off, 800 revalued. Its term is read as every
// reader of the terms reads it, the code's case aside.
TEST_F(Revaluation, ABuyersReturnIsOpenByWhatIsLeftOfItWhateverTheCaseOfItsTerm) {
    // The term may be there already, and it is added only if it is not. Its type G is what makes
    // an invoice with this term a return.
    if (!testsupport::FindRow(dataFolder(), QStringLiteral("Mter.db"), {QStringLiteral("GR")}))
        add("Mter.db", {{"Kodas", "GR"}, {"Pavad", "Grąžinimas"}, {"Tipas", "G"}});
    for (const char *term : {"GR", "gr"}) {
        db::Folder::emptyTable(dataFolder(), "pard1.db");
        // The set-off is stored as a positive 200 against an amount of -1000, so the open part is
        // -1000 + 200 = -800. Subtracting it as for an ordinary invoice would give -1200.
        sale(1, -1000, -900, 0.9, {{"MTerm", term}, {"Vapsuma", 200}, {"ASuma", 180}});
        auto m = computed(ledger::kRevaluationBuyers);
        ASSERT_EQ(m->rows().size(), 1u) << term;
        EXPECT_DOUBLE_EQ(m->rows()[0].VSuma, -800) << term;
    }
}

// The limits differ by kind of document. An invoice is taken from a rate change of 0.0001 upwards,
// an advance only when the change is larger than 0.0001. An open amount of 0.001 counts as
// settled, while 0.002 is still revalued.
TEST_F(Revaluation, SmallRateChangesAndSmallOpenAmountsAreLeftOut) {
    struct Case {
        const char *what;
        bool advanceDoc;
        double newRate;
        // Applies to invoices only. Of 1000, 999.999 paid leaves 0.001 open and 999.998 leaves
        // 0.002.
        double paidInCurrency;
        bool taken;
    } cases[] = {
        {"invoice rate +0.00009", false, 0.90009, 0, false},
        {"invoice rate +0.0001", false, 0.9001, 0, true},
        {"advance rate +0.0001", true, 0.9001, 0, false},
        {"advance rate +0.00011", true, 0.90011, 0, true},
        {"open 0.001", false, 0.93, 999.999, false},
        {"open 0.002", false, 0.93, 999.998, true},
    };
    for (const Case &c : cases) {
        // An invoice or advance left from the previous case would add a row and hide the result of
        // this one.
        for (const char *t : {"pirknyg1.db", "mok1.db", "mok2.db"})
            db::Folder::emptyTable(dataFolder(), t);
        rates[kUsd].rate = c.newRate;
        if (c.advanceDoc) {
            advance("mok1.db", "mok2.db", 5, 1000, 900, 0.9);
        } else {
            purchase(1, "A-1", 1000, 900, 0.9, {{"Vapsuma", c.paidInCurrency}});
        }
        auto m = computed(ledger::kRevaluationSuppliers);
        EXPECT_EQ(m->rows().size(), c.taken ? 1u : 0u) << c.what;
    }
}

// An advance is money the supplier owes back, so its sign is opposite to an invoice's: 930 - 900 =
// 30, a gain. Having no invoice, it carries its payment number as the document number, and its
// debt account comes from the payment's line, 2440, rather than from an invoice's 4430.
TEST_F(Revaluation, AnAdvanceGainsWhenTheRateRises) {
    advance("mok1.db", "mok2.db", 5, 1000, 900, 0.9);
    auto m = computed(ledger::kRevaluationSuppliers);
    ASSERT_EQ(m->rows().size(), 1u);
    const RevaluationRow &r = m->rows()[0];
    EXPECT_EQ(r.Avansas, 1);
    EXPECT_EQ(r.Tfaktnr, QStringLiteral("5"));
    EXPECT_EQ(r.SkolosSask, QStringLiteral("2440"));
    EXPECT_DOUBLE_EQ(r.KursoPasikeit, 30);
    EXPECT_EQ(r.Pozymis, 1);
}

TEST_F(Revaluation, ADocumentWithoutARateIsNamedAfterTheComputation) {
    purchase(1, "A-1", 1000, 900, 0.9);
    purchase(2, "B-2", 500, 450, 0.9, {{"VKodas", 3}});
    advance("mok1.db", "mok2.db", 8, 100, 90, 0.9);
    // Entered directly because advance() always writes the dollar code. No line is needed, since
    // the document drops out for want of a rate.
    add("mok1.db", {{"Mnum", 9}, {"Mdata", "2025.02.01"}, {"Tpkodas", 7}, {"Vkodas", 3}, {"VSuma", 100},
                    {"Suma", 90}, {"Vkursas", 0.9}, {"Avans", 1}, {"Tpoz", "T"}});
    auto m = computed(ledger::kRevaluationSuppliers);
    ASSERT_EQ(m->rows().size(), 2u);
    // An invoice is named by the supplier's number and an advance by its payment number. The
    // computation still succeeds and keeps the two dollar documents; the missing ones are reported
    // in one message, not one each.
    EXPECT_EQ(m->leftOutForRate(), (QStringList{"B-2", "9"}));
    EXPECT_EQ(prompter.texts(), QStringList{"Neperskaičiuota, nes nėra kurso: B-2, 9"});
    EXPECT_EQ(rateCalls, 2);  // once per currency
}

// Deleting a row affects only the rows at hand, not the invoice. With A-1 removed the loss is
// A-2's alone, 90 - 93 = -3. Each later compute() reads the documents again, so A-1 returns, and
// A-2 of 15 March is present or absent according to the date.
TEST_F(Revaluation, ChangingTheDateRecomputesAndBringsBackDeletedRows) {
    purchase(1, "A-1", 1000, 900, 0.9);
    purchase(2, "A-2", 100, 90, 0.9, {{"FaktD", "2025.03.15"}});
    auto m = computed(ledger::kRevaluationSuppliers);
    ASSERT_EQ(m->rows().size(), 2u);
    prompter.answers.push_back(core::Answer::Yes);
    ASSERT_TRUE(m->deleteRow(0));
    EXPECT_EQ(m->rows().size(), 1u);
    EXPECT_DOUBLE_EQ(m->lossTotal(), -3);
    EXPECT_TRUE(m->setDate(QStringLiteral("2025.03.01")));
    ASSERT_TRUE(m->compute());
    EXPECT_EQ(m->rows().size(), 1u);  // the later invoice is not due yet
    EXPECT_EQ(m->rows()[0].Tfaktnr, QStringLiteral("A-1"));
    EXPECT_TRUE(m->setDate(kDate));
    ASSERT_TRUE(m->compute());
    EXPECT_EQ(m->rows().size(), 2u);
}

// Each model has a work table of its own name, so two windows can be open side by side. The name
// exists as soon as the model does: b has computed nothing yet. The table lies in the work folder,
// not among the company's data.
TEST_F(Revaluation, TheWorkTableIsTheWindowsOwnAndHoldsTheRows) {
    purchase(1, "A-1", 1000, 900, 0.9);
    auto a = computed(ledger::kRevaluationSuppliers);
    auto b = model(ledger::kRevaluationBuyers);
    EXPECT_NE(a->workTableName(), b->workTableName());
    EXPECT_TRUE(a->workTableName().startsWith(QStringLiteral("pkursopersk")));
    EXPECT_EQ(testsupport::RowCount(work.path(), a->workTableName()), 1);
    const auto t = testsupport::FirstRow(work.path(), a->workTableName());
    ASSERT_TRUE(t.has_value());
    EXPECT_DOUBLE_EQ(t->number("SumaLt2"), 930);
}

TEST_F(Revaluation, DetailedModeSpreadsTheSupplierAdvanceOverTheLinesBeforeTheAdvanceLine) {
    // 1000 USD at 1.0: lines 600 (dept 1) and 400 (dept 2), 100.00 advance.
    purchase(1, "A-1", 1000, 1000, 1.0, {{"AvSuma", 100.0}, {"ASuma", 100.0}, {"Vapsuma", 100.0}});
    add("pirknyg2.db", {{"Faktnr", 1}, {"Bsask", "6000"}, {"Pkodas", 1}, {"Suma", 600.0}});
    add("pirknyg2.db", {{"Faktnr", 1}, {"Bsask", "6001"}, {"Pkodas", 2}, {"Suma", 400.0}});
    rates[kUsd].rate = 1.1;
    auto m = model(ledger::kRevaluationSuppliers);
    // Set before the document is started, so that the computation splits the invoice by its lines
    // rather than giving one row.
    m->setDetailed(true);
    m->newDocument(kDate);
    ASSERT_TRUE(m->compute());
    ASSERT_EQ(m->rows().size(), 2u);
    double base = 0, currency = 0;
    for (const RevaluationRow &r : m->rows()) {
        base += r.SumaLt1;
        currency += r.VSuma;
    }
    // The advance is taken off once, not once per line.
    EXPECT_DOUBLE_EQ(base, 900);
    EXPECT_DOUBLE_EQ(currency, 900);
    // The 100 is shared in proportion to the lines: 600 of 1000 bears 60 and keeps 540, 400 bears
    // 40 and keeps 360. At the booked rate of 1.0 the currency amounts come to the same 900 in
    // all.
    EXPECT_DOUBLE_EQ(m->rows()[0].SumaLt1, 540);
    EXPECT_EQ(m->rows()[0].Pkodas, 1);
    EXPECT_DOUBLE_EQ(m->rows()[1].SumaLt1, 360);
}

TEST_F(Revaluation, DetailedModeTakesOffTheBuyersReceiptsPerShare) {
    sale(1, 1000, 900, 0.9, {{"ASuma", 90.0}, {"Vapsuma", 100.0}});
    // The shares come from the debit lines of the debt account, one per department at 450 each.
    // The credit line of 5000 is there to show that it is not counted as a share of department 1.
    add("pard3.db", {{"FaktNr", 1}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Pkodas", 1}, {"Suma", 450.0}});
    add("pard3.db", {{"FaktNr", 1}, {"Bsask", "2410"}, {"Sapoz", 1}, {"Pkodas", 2}, {"Suma", 450.0}});
    add("pard3.db", {{"FaktNr", 1}, {"Bsask", "5000"}, {"Sapoz", 2}, {"Pkodas", 1}, {"Suma", 900.0}});
    add("ipl2.db", {{"Mnum", 3}, {"FaktNr", 1}, {"Gkodas", 7}, {"Pkodas", 2}, {"Suma", 90.0}, {"Tpoz", "T"}});
    auto m = model(ledger::kRevaluationBuyers);
    m->setDetailed(true);
    m->newDocument(kDate);
    ASSERT_TRUE(m->compute());
    ASSERT_EQ(m->rows().size(), 2u);
    // The receipt of 90 names department 2 and is taken from that share only. Department 1 keeps
    // 450, or 500 USD, worth 465 at 0.93. Department 2 falls to 360, and its currency part to 500
    // - 100 = 400.
    EXPECT_DOUBLE_EQ(m->rows()[0].SumaLt1, 450);
    EXPECT_DOUBLE_EQ(m->rows()[0].SumaLt2, 465);
    EXPECT_DOUBLE_EQ(m->rows()[1].SumaLt1, 360);
    EXPECT_DOUBLE_EQ(m->rows()[1].VSuma, 400);
}

TEST_F(Revaluation, TheWorkbookHoldsTheHeadingTitlesRowsAndTotals) {
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
    purchase(1, "A-1", 1000, 900, 0.9);
    auto m = computed(ledger::kRevaluationSuppliers);
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Skolų perskaičiavimas"));
    // The company, the date and the titles take rows 1 to 3 and the data starts in row 4. With one
    // row of data, row 5 stays empty and the totals line stands in row 6.
    m->fillSheet(s);
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("UAB Bandymas - 123"));
    EXPECT_EQ(s.cell(2, 1).text, QStringLiteral("Data: 2025.03.31"));
    QStringList titles;
    for (int c = 1; c <= 16; ++c)
        titles << s.cell(3, c).text;
    EXPECT_EQ(titles, (QStringList{"TpKodas", "Data", "TFaktNr", "Valiuta", "Suma", "Kursas1", "SumaLt1", "Kursas2",
                                   "SumaLt2", "Bsask", "Skirtumas", "MokėjimoNr", "Pkodas", "Istraipsnis",
                                   "Projektas", "Objektas"}));
    EXPECT_TRUE(s.format(3, 16).bold);
    EXPECT_DOUBLE_EQ(s.rowHeight(3), 25);
    EXPECT_EQ(s.cell(4, 3).text, QStringLiteral("A-1"));
    EXPECT_DOUBLE_EQ(s.cell(4, 9).number, 930);
    EXPECT_EQ(s.format(4, 9).numberFormat, QStringLiteral("0.00"));
    EXPECT_DOUBLE_EQ(s.cell(4, 8).number, 0.93);
    // The rate is shown to twelve decimals while amounts have two; in the amount format 0.9001
    // would look like 0.90.
    EXPECT_EQ(s.format(4, 8).numberFormat, QStringLiteral("0.000000000000"));
    EXPECT_DOUBLE_EQ(s.cell(4, 11).number, -30);
    EXPECT_EQ(s.cell(6, 1).text, m->totalsLine());
    EXPECT_DOUBLE_EQ(s.columnWidth(16), 10);
}

// ---------------------------------------------------------------- confirmation

class CancelAtOnce : public ledger::WorkProgress {
public:
    // Says yes the first time it is asked, so the confirmation stops at its first check for a
    // cancellation.
    bool cancelRequested() override { return true; }
};

// The debt rises by 30 on both sides, but the entries are opposite. The supplier's debt is
// credited on 4430 with the loss on the debit of 6806; the buyer's is debited on 2410 with the
// gain on the credit of 5805. The settlement is a payment of type 5 for suppliers and a receipt of
// type 3 for buyers.
TEST_F(Revaluation, ARowOfMinus30PostsTheDebtAndRateAccountsBySide) {
    struct Case {
        int side;
        int dtip;
        const char *header;
        const char *accounts;
        QStringList lines;
    } cases[] = {
        {ledger::kRevaluationSuppliers, 5, "mok1.db", "mok3.db", {"4430 2 30.00", "6806 1 30.00"}},
        {ledger::kRevaluationBuyers, 3, "ipl1.db", "ipl3.db", {"2410 1 30.00", "5805 2 30.00"}},
    };
    for (const Case &c : cases) {
        if (c.side == ledger::kRevaluationSuppliers)
            purchase(1, "A-1", 1000, 900, 0.9);
        else
            sale(1, 1000, 900, 0.9);
        auto m = computed(c.side);
        ASSERT_EQ(m->confirm(true), Result::Confirmed);
        EXPECT_EQ(postings(c.dtip, 1), c.lines);
        EXPECT_EQ(value(c.header, {1}, "Pnum").toString(), QStringLiteral("Kurso pasikeit."));
        EXPECT_DOUBLE_EQ(value(c.header, {1}, "Suma").toDouble(), -30);
        // Nothing of the settlement is used as an advance: 0.00, never blank.
        for (const char *paid : {"ASuma", "AVsuma"}) {
            const QVariant v = value(c.header, {1}, paid);
            EXPECT_FALSE(v.isNull()) << paid;
            EXPECT_DOUBLE_EQ(v.toDouble(), 0) << paid;
        }
        const char *invoices = c.side == ledger::kRevaluationSuppliers ? "pirknyg1.db" : "pard1.db";
        // The revaluation is booked as a negative paid amount: 900 - (-30) leaves 930 open, the
        // value at the new rate. The rate itself is kept on the invoice beside it, and both have
        // to be undone together.
        EXPECT_DOUBLE_EQ(value(invoices, {1}, "ASuma").toDouble(), -30);
        EXPECT_DOUBLE_EQ(value(invoices, {1}, "PerskaicKursas").toString().toDouble(), 0.93);
        EXPECT_EQ(value("kursoitaka1.db", {c.side, 1}, "Tpoz").toString(), QStringLiteral("T"));
        EXPECT_EQ(m->rows()[0].MokejimoNr, 1);
        expectTurnoversEqualLines();

        // Deleting the settlement's operation gives everything back.
        prompter.answers.push_back(core::Answer::Yes);
        ASSERT_EQ(ledger::deleteOperation(dataFolder(), c.dtip, 1), ledger::DeleteResult::Deleted)
            << prompter.texts().join(u'|').toStdString();
        // The header, its invoice lines, its account lines, the revaluation's rows and the posted
        // operation must all be gone. Anything left behind would make the books disagree with the
        // invoice, whose paid amount is back at 0.
        EXPECT_EQ(value(c.header, {1}, "Mnum").toString(), QStringLiteral("<missing>"));
        EXPECT_DOUBLE_EQ(value(invoices, {1}, "ASuma").toDouble(), 0);
        EXPECT_TRUE(value(invoices, {1}, "PerskaicKursas").toString().isEmpty());
        EXPECT_EQ(rows("kursoitaka2.db"), 0);
        EXPECT_EQ(rows(c.accounts), 0);
        EXPECT_EQ(rows(c.side == ledger::kRevaluationSuppliers ? "mok2.db" : "ipl2.db"), 0);
        EXPECT_TRUE(postings(c.dtip, 1).isEmpty());
        expectTurnoversEqualLines();
        // The invoice is open again at its booked rate: a new revaluation finds it.
        EXPECT_EQ(computed(c.side)->rows().size(), 1u);
    }
}

// After the first run each document already stands at 0.93: the invoice as 900 + 30, and the
// advance with -30 as its used amount. Nothing differs at the same rate. The settlement documents
// written meanwhile are not taken for open advances either. The new document still gets the next
// number, 2.
TEST_F(Revaluation, ASecondRevaluationAtTheSameDateFindsNoRows) {
    purchase(1, "A-1", 1000, 900, 0.9);
    advance("mok1.db", "mok2.db", 5, 1000, 900, 0.9);
    auto m = computed(ledger::kRevaluationSuppliers);
    ASSERT_EQ(m->rows().size(), 2u);
    ASSERT_EQ(m->confirm(true), Result::Confirmed);
    EXPECT_DOUBLE_EQ(value("mok1.db", {5}, "ASuma").toDouble(), -30);
    auto again = computed(ledger::kRevaluationSuppliers);
    EXPECT_EQ(again->number(), 2);
    EXPECT_TRUE(again->rows().empty());
}

// The number shown when the document was started is taken again inside
// the confirmation: another station confirmed one meanwhile, so this one
// takes the next and its rows carry it.
TEST_F(Revaluation, ANumberConfirmedMeanwhileByAnotherStationMovesOn) {
    purchase(1, "A-1", 1000, 900, 0.9);
    auto m = computed(ledger::kRevaluationSuppliers);
    ASSERT_EQ(m->number(), 1);
    // Entered after the model took number 1 and before it confirms, which is just what a second
    // station would have done. Both the header and the rows must then carry 2, or the rows would
    // belong to the other station's document.
    add("kursoitaka1.db", {{"Tipas", ledger::kRevaluationSuppliers}, {"Nr", 1}, {"Data", "2025.05.01"}});
    ASSERT_EQ(m->confirm(true), Result::Confirmed);
    EXPECT_EQ(m->number(), 2);
    EXPECT_EQ(rows("kursoitaka1.db"), 2);
    const auto lines = testsupport::FirstRow(dataFolder(), QStringLiteral("kursoitaka2.db"));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->integer("Nr"), 2);
}

TEST_F(Revaluation, UncheckedConfirmationWritesNothing) {
    purchase(1, "A-1", 1000, 900, 0.9);
    auto m = computed(ledger::kRevaluationSuppliers);
    const QString before = snapshot(kWritten);
    // The argument is the user's tick. Without it the model refuses before writing and stays a new
    // document that can still be confirmed.
    EXPECT_EQ(m->confirm(false), Result::NotAsked);
    EXPECT_EQ(snapshot(kWritten), before);
    EXPECT_TRUE(m->isNew());
}

TEST_F(Revaluation, BeforeThePaymentsFromDateTheDocumentsAreWrittenUnposted) {
    // Payments count for posting from this date on, one day after the revaluation's 31 March. The
    // settlement is therefore written without an operation in the journal.
    add("PIRKSASK.DB", {{"Mdata", "2025.04.01"}});
    // Even inside a closed period, since nothing is posted.
    core::companySettings().company.Uzdata = QStringLiteral("2025.04.01");
    purchase(1, "A-1", 1000, 900, 0.9);
    auto m = computed(ledger::kRevaluationSuppliers);
    ASSERT_EQ(m->confirm(true), Result::Confirmed);
    EXPECT_FALSE(m->posted());
    // The payment exists but is marked as not posted, and both journal tables are empty. The
    // payment counter in the settings still moves to 1, the number this settlement used.
    EXPECT_EQ(value("mok1.db", {1}, "BuhPoz").toInt(), 0);
    EXPECT_EQ(rows("Buh1.db"), 0);
    EXPECT_EQ(rows("buh2.db"), 0);
    const auto settings = testsupport::FirstRow(dataFolder(), QStringLiteral("PIRKSASK.DB"));
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->integer("Moknr"), 1);
    expectTurnoversEqualLines();
}

TEST_F(Revaluation, APostedRevaluationInAClosedPeriodIsRefused) {
    // The same closing date as in the unposted case, but with no date from which payments are
    // posted. The settlement would go into the journal on 31 March, inside the closed period, so
    // the whole confirmation is refused and not only its posting.
    core::companySettings().company.Uzdata = QStringLiteral("2025.04.01");
    purchase(1, "A-1", 1000, 900, 0.9);
    auto m = computed(ledger::kRevaluationSuppliers);
    const QString before = snapshot(kWritten);
    EXPECT_EQ(m->confirm(true), Result::ClosedPeriod);
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Operacijų žurnalas uždarytas iki: 2025.04.01"));
    EXPECT_EQ(snapshot(kWritten), before);
}

TEST_F(Revaluation, GainAndLossOfOneClientGiveTwoDocumentsWithTheirMethods) {
    purchase(1, "A-1", 1000, 900, 0.9);              // loss 30
    purchase(2, "A-2", 1000, 950, 0.95);             // gain 20
    // A payment method that already belongs to the gain account 6805 and must be reused. None
    // exists for the loss account, so the confirmation creates one with the next code, 5.
    add("mokejim.db", {{"mkod", 4}, {"Koment", "Bankas"}, {"bsask", "6805"}});
    auto m = computed(ledger::kRevaluationSuppliers);
    ASSERT_EQ(m->rows().size(), 2u);
    ASSERT_EQ(m->confirm(true), Result::Confirmed);
    // Gain and loss are not netted to -10: each gets a document, a method and an operation of its
    // own. The gain of 20 is number 1 although the invoice with the loss was entered first.
    EXPECT_EQ(value("mok1.db", {1}, "Mbud").toInt(), 4);  // the gain account's own method
    EXPECT_DOUBLE_EQ(value("mok1.db", {1}, "Suma").toDouble(), 20);
    EXPECT_EQ(value("mok1.db", {2}, "Mbud").toInt(), 5);  // created for the loss account
    EXPECT_DOUBLE_EQ(value("mok1.db", {2}, "Suma").toDouble(), -30);
    EXPECT_EQ(value("mokejim.db", {5}, "bsask").toString(), QStringLiteral("6806"));
    EXPECT_TRUE(value("mokejim.db", {5}, "Koment").toString().startsWith(QStringLiteral("Valiutų kursų")));
    EXPECT_EQ(postings(5, 1), (QStringList{"4430 1 20.00", "6805 2 20.00"}));
    expectTurnoversEqualLines();
}

// The rate moved by 0.0005, enough for the row to be taken, but to two decimals the amount does
// not change. The document's header is saved and the row is given the number 1, while no payment,
// no line and no operation is made for it.
TEST_F(Revaluation, RowsWithoutADifferenceGetTheNumberButNothingWritten) {
    // 0.001 difference: 1.00 USD at 0.9 revalued at 0.9005 is 0.90.
    rates[kUsd].rate = 0.9005;
    purchase(1, "A-1", 1, 0.9, 0.9);
    auto m = computed(ledger::kRevaluationSuppliers);
    ASSERT_EQ(m->rows().size(), 1u);
    EXPECT_DOUBLE_EQ(m->rows()[0].KursoPasikeit, 0);
    ASSERT_EQ(m->confirm(true), Result::Confirmed);
    EXPECT_EQ(m->rows()[0].MokejimoNr, 1);
    EXPECT_EQ(rows("mok1.db"), 0);
    EXPECT_EQ(rows("mok2.db"), 0);
    EXPECT_EQ(rows("mok3.db"), 0);
    EXPECT_EQ(rows("kursoitaka2.db"), 0);
    EXPECT_EQ(rows("Buh1.db"), 0);
    EXPECT_EQ(rows("kursoitaka1.db"), 1);
}

// Revalued, undone and revalued again, the foreign-currency invoices, a
// half-paid one and the advances hold what the debt recalculation computes
// from their payments and settlements: it changes nothing on either side.
TEST_F(Revaluation, TheDebtRecalculationAgreesWithRevaluationsAndTheirUndo) {
    purchase(1, "A-1", 1000, 900, 0.9, {{"ASuma", 0.0}, {"Vapsuma", 0.0}});
    // 500 USD of 1000 paid at the booked rate 0.95: 475.00.
    purchase(2, "A-2", 1000, 950, 0.95, {{"ASuma", 475.0}, {"Vapsuma", 500.0}});
    add("mok1.db", {{"Mnum", 9}, {"Mdata", "2025.02.01"}, {"Tpkodas", 7}, {"Vkodas", kUsd}, {"VSuma", 500.0},
                    {"Suma", 475.0}, {"Vkursas", 0.95}, {"Vkiekis", 1}, {"Avans", 0}, {"Tpoz", "T"},
                    {"ASuma", 0.0}, {"AVsuma", 0.0}});
    add("mok2.db", {{"Mnum", 9}, {"Gkodas", 7}, {"FaktNr", 2}, {"TfaktNr", "A-2"}, {"Faktd", "2025.01.10"},
                    {"Mdata", "2025.02.01"}, {"Bsask", "4430"}, {"Suma", 475.0}, {"VSuma", 500.0},
                    {"SumDokVal", 500.0}, {"Avans", 0}, {"Tpoz", "T"}});
    sale(5, 1000, 900, 0.9, {{"ASuma", 0.0}, {"Vapsuma", 0.0}});
    advance("ipl1.db", "ipl2.db", 6, 1000, 900, 0.9);
    advance("mok1.db", "mok2.db", 7, 1000, 900, 0.9);
    // advance() leaves both fields unset. They are written as zeros so that the state starts out
    // complete; the empty condition covers every row of the table.
    for (const char *t : {"ipl1.db", "mok1.db"})
        testsupport::UpdateRows(dataFolder(), QString::fromLatin1(t), db::Condition(), {{"ASuma", 0.0}, {"AVsuma", 0.0}});
    // The paid amounts as numbers and every other row as it is.
    const auto state = [&] {
        // Two kinds of comparison are joined in one text. These tables must stay identical row for
        // row, while in the invoices and payment headers below only the paid amounts and, for
        // invoices, the mark are compared.
        QString out = snapshot({"mok2.db", "ipl2.db", "kursoitaka1.db", "kursoitaka2.db", "buh2.db"});
        for (const auto &[table, key, paid, currencyPaid, mark] :
             {std::tuple{"pirknyg1.db", "FaktNr", "ASuma", "Vapsuma", "APoz"},
              std::tuple{"pard1.db", "FaktNr", "ASuma", "Vapsuma", "APoz"},
              std::tuple{"mok1.db", "Mnum", "ASuma", "AVsuma", ""}, std::tuple{"ipl1.db", "Mnum", "ASuma", "AVsuma", ""}}) {
            for (const testsupport::StoredRow &t : testsupport::ReadRows(dataFolder(), QString::fromLatin1(table)))
                out += QStringLiteral("%1 %2: %3 %4 %5\n")
                           .arg(QLatin1String(table), t.text(key))
                           .arg(t.number(paid))
                           .arg(t.number(currencyPaid))
                           .arg(*mark ? t.text(mark).trimmed() : QString());
        }
        return out;
    };
    // Takes the state, recalculates sales and purchases, and takes it again. Both sides run each
    // time, because a mistake on one could show only in the other's tables. The label tells at
    // which stage a difference appeared.
    const auto recalculationChangesNothing = [&](const char *when) {
        const QString before = state();
        for (const char *side : {closing::kSalesSide, closing::kPurchaseSide})
            EXPECT_FALSE(closing::RecalculateClientDebts(QString::fromLatin1(side), {dataFolder(), work.path(), {}}).cancelled);
        EXPECT_EQ(state().toStdString(), before.toStdString()) << when;
    };
    recalculationChangesNothing("as entered");

    // 1000 USD at 0.93: the invoices open in full and the advances move by
    // 30.00; the half-paid bill's 500 USD open fall from 475.00 to 465.00,
    // so 10.00 more counts as paid: 485.00.
    std::vector<std::unique_ptr<RevaluationModel>> done;
    // The suppliers come first, so done.back() is the buyers' model afterwards. The models are
    // kept because the buyers' receipt number is read from its rows further down.
    for (int side : {ledger::kRevaluationSuppliers, ledger::kRevaluationBuyers}) {
        done.push_back(computed(side));
        ASSERT_EQ(done.back()->confirm(true), Result::Confirmed) << prompter.texts().join(u'|').toStdString();
    }
    // The half-paid bill goes the other way from the full ones in sign: its open part was booked
    // at 0.95 and is now worth less, so 10 is added to the 475 paid.
    EXPECT_DOUBLE_EQ(value("pirknyg1.db", {2}, "ASuma").toDouble(), 485);
    EXPECT_DOUBLE_EQ(value("pard1.db", {5}, "ASuma").toDouble(), -30);
    recalculationChangesNothing("revalued");

    // The buyers' settlement undone through its operation, then revalued again.
    const int receipt = done.back()->rows()[0].MokejimoNr;
    prompter.answers.push_back(core::Answer::Yes);
    ASSERT_EQ(ledger::deleteOperation(dataFolder(), 3, receipt), ledger::DeleteResult::Deleted)
        << prompter.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(value("pard1.db", {5}, "ASuma").toDouble(), 0);
    recalculationChangesNothing("undone");
    auto again = computed(ledger::kRevaluationBuyers);
    ASSERT_EQ(again->confirm(true), Result::Confirmed);
    recalculationChangesNothing("revalued again");
    expectTurnoversEqualLines();
}

TEST_F(Revaluation, ACancelledConfirmationLeavesEveryTableAsBefore) {
    purchase(1, "A-1", 1000, 900, 0.9);
    sale(5, 1000, 900, 0.9);
    auto m = computed(ledger::kRevaluationSuppliers);
    // Taken after the computation and before the confirmation, so the comparison covers just what
    // the confirmation wrote.
    const QString before = snapshot(kWritten);
    CancelAtOnce cancel;
    m->setProgress(&cancel);
    EXPECT_EQ(m->confirm(true), Result::Cancelled);
    EXPECT_EQ(snapshot(kWritten), before);  // the new payment methods too
    // The model has to step back together with the tables: it stays new and its row loses the
    // payment number, so that the user can confirm once more.
    EXPECT_TRUE(m->isNew());
    EXPECT_EQ(m->rows()[0].MokejimoNr, 0);
}

// Only invoice 1 is held, yet invoice 2, which is free, must not be settled either: a confirmation
// is written whole or not at all. The refusal leaves the document new, ready for another attempt.
TEST_F(Revaluation, AnInvoiceHeldByAnotherStationRefusesTheWholeConfirmation) {
    purchase(1, "A-1", 1000, 900, 0.9);
    purchase(2, "A-2", 1000, 950, 0.95);
    auto m = computed(ledger::kRevaluationSuppliers);
    const QString before = snapshot(kWritten);
    // Holds the row as another station would until it is released. found() makes sure that there
    // was such a row, since otherwise nothing would be locked.
    testsupport::HeldRow other(dataFolder(), QStringLiteral("pirknyg1.db"), {1});
    ASSERT_TRUE(other.found());
    // The lock wait is declined.
    EXPECT_EQ(m->confirm(true), Result::Failed);
    other.release();
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Įrašas užblokuotas"));
    EXPECT_EQ(snapshot(kWritten), before);
    EXPECT_TRUE(m->isNew());
}

// The first model is gone by the time the second opens the document, so the rows and both totals
// must come from the saved tables. Once confirmed, a document accepts neither the deletion of a
// row nor a second confirmation, even with the tick set. It can still be deleted as a whole after
// a Yes.
TEST_F(Revaluation, ASavedDocumentOpensReadOnlyWithItsTotals) {
    purchase(1, "A-1", 1000, 900, 0.9);
    purchase(2, "A-2", 1000, 950, 0.95);
    {
        auto m = computed(ledger::kRevaluationSuppliers);
        ASSERT_EQ(m->confirm(true), Result::Confirmed);
    }
    auto m = model(ledger::kRevaluationSuppliers);
    ASSERT_TRUE(m->open(1));
    EXPECT_FALSE(m->isNew());
    EXPECT_TRUE(m->confirmed());
    EXPECT_EQ(m->date(), kDate);
    ASSERT_EQ(m->rows().size(), 2u);
    EXPECT_DOUBLE_EQ(m->gainTotal(), 20);
    EXPECT_DOUBLE_EQ(m->lossTotal(), -30);
    EXPECT_FALSE(m->deleteRow(0));
    EXPECT_EQ(m->confirm(true), Result::NotAsked);
    prompter.answers.push_back(core::Answer::Yes);
    EXPECT_TRUE(m->deleteDocument());
    EXPECT_EQ(rows("kursoitaka1.db"), 0);
}


// The supplier's purchase statements on key columns against their old text,
// on invoices with blanks in every joined and compared field.
TEST_F(Revaluation, ThePurchaseStatementsOnKeyColumnsGiveTheOldRows) {
    // The plain form of the joins shared by both old statements: supplier invoices, their lines
    // and the purchase book. The left joins keep an invoice that has no lines or no book entry,
    // and the new statements have to keep it as well.
    const QString from = QStringLiteral(
        "from %1 pirkim1 left join %2 pirkim2 on pirkim1.faktnr=pirkim2.faktnr "
        "left join %3 pirknyg1 on pirkim1.pknyga=pirknyg1.faktnr ")
                             .arg(ledger::reval::sqlTable(dataFolder(), ddf::pirkim1::table_),
                                  ledger::reval::sqlTable(dataFolder(), ddf::pirkim2::table_),
                                  ledger::reval::sqlTable(dataFolder(), ddf::pirknyg1::table_));
    // VAT summed per book entry and analytic fields. Entries marked A are left out, but a blank
    // mark or no entry at all passes, which a bare comparison with 'A' would lose, since null is
    // not unequal to anything in SQL.
    const QString oldVat = QStringLiteral("select pirkim1.pknyga,pirkim2.istraipsnis,pirkim2.projekt,pirkim2.objekt,"
                                          "pirkim2.pkodas,sum(pirkim2.pvmsuma) as suma ") +
                           from +
                           QStringLiteral("where pknyg='T' and pvmsuma<>0 and (pirknyg1.apoz<>'A' or pirknyg1.apoz "
                                          "is null) and pirkim1.tpkodas=:klientas "
                                          "group by pirkim1.pknyga,pirkim2.istraipsnis,pirkim2.projekt,"
                                          "pirkim2.objekt,pirkim2.pkodas");
    const QString oldReturns =
        QStringLiteral("select pirkim1.tfaktnr,pirkim2.istraipsnis,pirkim2.projekt,pirkim2.objekt,"
                       "pirkim2.pkodas,pirkim1.vkursas,pirkim1.vkiekis,"
                       "sum(pirkim2.prsuma) as prsuma,sum(pirkim2.vsuma) as vsuma,"
                       "sum(pirkim2.pvmsuma) as pvmsuma ") +
        from + QStringLiteral("left join ") + ledger::reval::sqlTable(dataFolder(), ddf::Mter::table_) +
        QStringLiteral(" mter on pirknyg1.mterm=mter.kodas "
                       "where pknyg='T' and pirkim1.tpkodas=:klientas and mter.tipas='G' "
                       "group by pirkim1.tfaktnr,pirkim2.istraipsnis,pirkim2.projekt,pirkim2.objekt,"
                       "pirkim2.pkodas,pirkim1.vkursas,pirkim1.vkiekis");
    using namespace ddf;
    const auto row = [&](const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    };
    row(Mter::table_, {{Mter::Kodas, "GR"}, {Mter::Tipas, "G"}});
    row(Mter::table_, {{Mter::Kodas, "N"}, {Mter::Tipas, "N"}});
    row(pirknyg1::table_, {{pirknyg1::FaktNr, 1}, {pirknyg1::MTerm, "GR"}});
    row(pirknyg1::table_, {{pirknyg1::FaktNr, 2}, {pirknyg1::APoz, "A"}, {pirknyg1::MTerm, "GR"}});
    row(pirknyg1::table_, {{pirknyg1::FaktNr, 3}});
    // Each invoice tries one way to fall in or out: 2 has a book entry marked A, 3 has no entry, 4
    // lacks the PKnyg mark, 5 has no supplier, 6 belongs to another one. Invoice 7 gets no lines,
    // so it is absent from the VAT and present among the returns with blank sums.
    const struct {
        int faktNr;
        QVariant supplier, book, pknyg;
    } invoices[] = {{1, 7, 1, "T"}, {2, 7, 2, "T"}, {3, 7, QVariant(), "T"}, {4, 7, 3, QVariant()},
                    {5, QVariant(), 1, "T"}, {6, 8, 3, "T"}, {7, 7, 1, "T"}};
    for (const auto &i : invoices)
        row(pirkim1::table_, {{pirkim1::FaktNr, i.faktNr}, {pirkim1::TpKodas, i.supplier}, {pirkim1::PKnyga, i.book},
                              {pirkim1::PKnyg, i.pknyg}, {pirkim1::TFaktNr, QStringLiteral("S-%1").arg(i.faktNr)},
                              {pirkim1::Vkursas, 1.1}});
    // Three kinds of line for invoices 1 to 6: with article and project, with VAT but blank
    // analytic fields, and with department and object but no VAT. The blanks form groups of their
    // own, which both statements must give alike.
    for (int f = 1; f <= 6; ++f) {
        row(pirkim2::table_, {{pirkim2::FaktNr, f}, {pirkim2::EilNr, 1}, {pirkim2::PrKodas, 1}, {pirkim2::PVMsuma, 2.1},
                              {pirkim2::PrSuma, 10}, {pirkim2::Istraipsnis, "6000"}, {pirkim2::Projekt, "1"}});
        row(pirkim2::table_, {{pirkim2::FaktNr, f}, {pirkim2::EilNr, 2}, {pirkim2::PrKodas, 2}, {pirkim2::PVMsuma, 0.5}});
        row(pirkim2::table_, {{pirkim2::FaktNr, f}, {pirkim2::EilNr, 3}, {pirkim2::PrKodas, 3}, {pirkim2::Pkodas, 2},
                              {pirkim2::Objekt, "4"}});
    }
    for (const QVariant &client : {QVariant(7), QVariant(8), QVariant(9)}) {
        SCOPED_TRACE(client.toString().toStdString());
        for (const auto &[before, now] : {std::pair{oldVat, ledger::reval::purchaseVatSql(dataFolder())},
                                          {oldReturns, ledger::reval::purchaseReturnsSql(dataFolder())}}) {
            const QList<QPair<QString, QVariant>> binds{{QStringLiteral("klientas"), client}};
            // Read before the plan check is set up, so that only the new statement's plan is
            // judged. The old one serves for its rows.
            const QStringList want = testsupport::QueryRows(dataFolder(), before, binds, true);
            testsupport::QueryPlanCheck plans(dataFolder(), {"mter"});
            EXPECT_EQ(testsupport::QueryRows(dataFolder(), now, binds, true).join(u'\n').toStdString(),
                      want.join(u'\n').toStdString());
            EXPECT_EQ(plans.violations().join(u'\n').toStdString(), "");
            // Client 8 has no returns and client 9 nothing at all, so empty results are right for
            // them. For client 7 both statements must find something, or the comparison would
            // prove nothing.
            if (client == QVariant(7))
                EXPECT_FALSE(want.isEmpty());
        }
    }
}

// The open invoices and advances up to the date come through the index on
// their date and are those of the plain statements, also with blank dates,
// rates, currencies and marks.
TEST_F(Revaluation, TheOpenDocumentsByDateGiveTheOldRows) {
    using namespace ddf;
    // The same documents are tried on both sides; the tables and the field with the invoice's
    // number are what changes.
    for (const int side : {ledger::kRevaluationBuyers, ledger::kRevaluationSuppliers}) {
        SCOPED_TRACE(side);
        const ledger::reval::SideTables &t = ledger::reval::tablesOf(side);
        const bool suppliers = side == ledger::kRevaluationSuppliers;
        const QString invoices = QString::fromLatin1(t.invoices), advances = QString::fromLatin1(t.debtHeader);
        db::Folder::emptyTable(dataFolder(), invoices);
        db::Folder::emptyTable(dataFolder(), advances);
        const struct {
            QVariant date, tpoz, currency, matAts;
        } docs[] = {{"2024.01.10", "T", 2, QVariant()}, {QVariant(), "T", 2, QVariant()}, {"2024.03.01", "T", 2, 0},
                    {"2024.02.01", QVariant(), 2, QVariant()}, {"2024.02.01", "T", QVariant(), QVariant()},
                    {"2024.02.01", "T", 3, 1}, {"2024.02.01", "T", 3, 0}, {"", "T", 2, QVariant()}};
        int n = 0;
        // The numbers fall from 99 while the documents are entered. The ones taken are 1, 7 and 3
        // by date, but 1, 3 and 7 by entry and 7, 3 and 1 by number, so a wrong order cannot pass
        // unnoticed.
        for (const auto &d : docs) {
            ++n;
            testsupport::FieldValues invoice{{"FaktNr", 100 - n}, {"FaktD", d.date},       {"TPoz", d.tpoz},
                                             {"VKodas", d.currency}, {"MatAts", d.matAts}, {"Vsuma", 10.0 * n}};
            // Only the purchase book has the supplier's number. The sales statement uses FaktNr in
            // its place.
            if (suppliers)
                invoice.push_back({"TFaktNr", QStringLiteral("S-%1").arg(n)});
            testsupport::InsertRow(dataFolder(), invoices, invoice);
            testsupport::InsertRow(dataFolder(), advances,
                                   {{"Mnum", 100 - n}, {"Mdata", d.date}, {"Tpoz", d.tpoz}, {"Vkodas", d.currency},
                                    {"MatAts", d.matAts}, {"Avans", n % 4 ? QVariant(1) : QVariant()}, {"VSuma", 5.0 * n}});
        }
        const QString oldInvoices =
            QStringLiteral("SELECT FaktNr, FaktD, TpKodas, %1 AS Numeris, BSask, Suma, PVMSu, Vsuma, Vkursas, Vkiekis, "
                           "VKodas, PerskaicKursas, MTerm, AvSuma, ASuma, Vapsuma, PKodas FROM %2 WHERE FaktD <= :d AND "
                           "TPoz = 'T' AND ifnull(VKodas, 0) <> 0 AND ifnull(MatAts, 0) = 0 ORDER BY FaktD, FaktNr")
                .arg(suppliers ? QStringLiteral("TFaktNr") : QStringLiteral("FaktNr"),
                     ledger::reval::sqlTable(dataFolder(), t.invoices));
        const QString oldAdvances =
            QStringLiteral("SELECT Mnum, Mdata, Tpkodas, Vkodas, VSuma, AVsuma, Suma, ASuma, Vkursas, Vkiekis, "
                           "PerskaicKursas FROM %1 WHERE Mdata <= :d AND ifnull(MatAts, 0) = 0 AND Tpoz = 'T' AND "
                           "ifnull(Vkodas, 0) <> 0 AND Avans = 1 ORDER BY Mdata, Mnum")
                .arg(ledger::reval::sqlTable(dataFolder(), t.debtHeader));
        // The first date is also the date of several documents and checks that the limit itself is
        // included: documents 1 and 7 are due. The second takes in the whole year, and the third
        // lies before the earliest document.
        for (const char *date : {"2024.02.01", "2024.12.31", "2023.12.31", ""}) {
            SCOPED_TRACE(date);
            const QList<QPair<QString, QVariant>> binds{{QStringLiteral("d"), QString::fromLatin1(date)}};
            for (const auto &[before, now] :
                 {std::pair{oldInvoices, ledger::reval::openInvoicesSql(dataFolder(), t, suppliers)},
                  {oldAdvances, ledger::reval::openAdvancesSql(dataFolder(), t)}}) {
                // The rows are compared in the order they came, because both statements sort by
                // date and number.
                const QStringList want = testsupport::QueryRows(dataFolder(), before, binds);
                EXPECT_EQ(testsupport::QueryRows(dataFolder(), now, binds).join(u'\n').toStdString(),
                          want.join(u'\n').toStdString());
                EXPECT_EQ(testsupport::planViolations(dataFolder(), now).join(u'\n').toStdString(), "");
                // Compared as a QByteArray, since == on two character pointers would compare
                // addresses. The fixed count makes sure that the two statements do not agree
                // merely by finding nothing.
                if (QByteArray(date) == "2024.12.31")
                    EXPECT_EQ(want.size(), 3);  // 1, 3 and 7
            }
        }
    }
}

}  // namespace
