// The distribution of an accountable person's payments by expense items,
// worked by hand: payment 7 of 100.00 without an item (method account 2710)
// against a purchase line of item 6110, project 3, 60.00; "Sulyginti"; the
// split of the line and the payment posted again; a line of the key already
// there growing; a whole line merged (no document number raised); money
// returned lowering its key and never distributed; too much refused; a
// payment held by another station leaving mok2.db and the ledger as they
// were; the statements' plans.
#include "budget/advance/distribution.h"

#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/turnover_check.h"
#include "core/prompter.h"
#include "ledger/operation_delete.h"
#include "payments/payment_model.h"
#include "payments/undo_steps.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/query_plan_check.h"
#include "support/recalc_check.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using budget::DistributionParams;
using budget::PaymentDistribution;
using testsupport::FieldValues;

class DistributionTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        testsupport::StartSession(dataFolder(), work_.path());
        prompterScope_ = std::make_unique<core::ScopedPrompter>(&prompter_);
        payments::registerPaymentUndoSteps();
        add("mokejim.db", {{"mkod", 1}, {"bsask", "2710"}});
    }
    void TearDown() override {
        prompterScope_.reset();
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Payment 7 to person 12 with its lines, posted as the payment posts.
    void payment(const std::vector<FieldValues> &lines) {
        add("mok1.db", {{"Mnum", 7}, {"Mbud", 1}, {"Mdata", "2024.03.05"}, {"Odata", "2024.03.05"}, {"Tpoz", "T"},
                        {"MatAts", 12}, {"Pnum", "P7"}});
        QList<core::OperationLine> posted;
        for (const FieldValues &l : lines) {
            const FieldValues row = FieldValues{{"Mnum", 7}, {"Mbud", 1}, {"Mdata", "2024.03.05"}, {"Tpoz", "T"},
                                                {"Bsask", "2440"}} +
                                    l;
            add("mok2.db", row);
            double sum = 0;
            QString project;
            for (const auto &[k, v] : row) {
                if (k == QLatin1String("Suma")) sum = v.toDouble();
                if (k == QLatin1String("Projekt")) project = v.toString();
            }
            posted << core::OperationLine{QStringLiteral("2440"), QStringLiteral("2710"), QString(), 1, sum, project};
            posted << core::OperationLine{QStringLiteral("2710"), QString(), QString(), 2, sum, project};
        }
        core::OperationHeader h;
        h.Dtip = 5;
        h.Dnum = 7;
        h.Odata = QStringLiteral("2024.03.05");
        h.Rdata = QStringLiteral("2024.03.05");
        h.Koment = QStringLiteral("12  Jonaitis Jonas");
        db::Transaction tx;
        core::LedgerPosting(dataFolder()).ReplaceOperation(h, posted, core::HeaderFields::Posting);
        tx.commit();
    }
    // The person's purchase on 2440: one line of item 6110, project 3, 60.00.
    void purchase() {
        add("pirkim1.db", {{"FaktNr", 10}, {"FaktD", "2024.03.10"}, {"Matats", 12}, {"BSask", "2440"}, {"TPoz", "T"},
                           {"IsKur", 1}});
        add("pirkim2.db", {{"FaktNr", 10}, {"EilNr", 1}, {"PrKodas", 1}, {"PrSuma", 60}, {"PVMsuma", 12.6},
                           {"Istraipsnis", "6110"}, {"Projekt", 3}});
    }
    DistributionParams params() const {
        DistributionParams p;
        p.dataFolder = dataFolder();
        p.person = 12;
        p.account = QStringLiteral("2440");
        p.dateTo = QStringLiteral("2024.03.31");
        return p;
    }
    // mok2's lines of payment 7: item|project|FaktNr|Suma|VSuma|SumDokVal|Tpoz.
    QStringList lines(int payment = 7) const {
        QStringList out;
        db::Query q(dataFolder());
        q.exec(QStringLiteral("SELECT Istraipsnis, Projekt, FaktNr, Suma, VSuma, SumDokVal, Tpoz, Bsask FROM %1 "
                              "WHERE Mnum = %2 ORDER BY Suma DESC")
                   .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("mok2.db")))
                   .arg(payment));
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < 8; ++i) row << (i >= 3 && i <= 5 ? QString::number(q.real(i), 'f', 2) : q.value(i).toString());
            out << row.join(u'|');
        }
        return out;
    }
    // Operation 5/7's lines: side|account|project|amount.
    QStringList ledger(int payment = 7) const {
        QStringList out;
        db::Query q(dataFolder());
        q.exec(QStringLiteral("SELECT Sapoz, Bsask, Projekt, Suma FROM %1 WHERE Dtip = 5 AND Dnum = %2 "
                              "ORDER BY Sapoz, Suma DESC")
                   .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("buh2.db")))
                   .arg(payment));
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString(),
                            QString::number(q.real(3), 'f', 2));
        return out;
    }
    // The payment's stored account lines (mok3), in the same form.
    QStringList storedAccounts(int payment) const {
        QStringList out;
        db::Query q(dataFolder());
        q.exec(QStringLiteral("SELECT Sapoz, Bsask, Projekt, Suma FROM %1 WHERE Mnum = %2 ORDER BY Sapoz, Suma DESC")
                   .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("mok3.db")))
                   .arg(payment));
        // The key's project is 0 where the ledger's is blank.
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toString(), q.value(1).toString().trimmed(),
                            q.integer(2) != 0 ? QString::number(q.integer(2)) : QString(),
                            QString::number(q.real(3), 'f', 2));
        return out;
    }
    // The account lines a payment model shows, in the same form.
    static QStringList shownAccounts(payments::PaymentModel &m) {
        QStringList out;
        for (const payments::AccountRow &a : m.accounts().rows()) {
            const bool debit = a.Dsuma - a.Ksuma > 0;
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(debit ? 1 : 2)
                       .arg(a.Saskaita.trimmed(), a.Projekt ? QString::number(a.Projekt) : QString(),
                            QString::number(std::fabs(a.Dsuma - a.Ksuma), 'f', 2));
        }
        std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
            const QStringList x = a.split(u'|'), y = b.split(u'|');
            return x[0] != y[0] ? x[0] < y[0] : x[3].toDouble() > y[3].toDouble();
        });
        return out;
    }
    // Payment 1 saved by the program: 100.00 to person 12 without an item,
    // on the person's account 2440, method 1.
    int savedPayment() {
        for (const char *a : {"2440", "2710"}) add("SASK.DB", {{"BSASK", a}, {"SAPAV", "Sąskaita"}, {"SATIP", 1}});
        add("asmenys.db", {{"Kodas", 12}, {"Pava", "Jonaitis Jonas"}, {"Bsask", "2440"}});
        add("projekt.db", {{"Kodas", 3}, {"Pavadinimas", "Statyba"}});
        payments::PaymentModel m(dataFolder(), work_.path());
        m.StartNewPayment(false);
        m.paymentDate = m.operationDate = QStringLiteral("2024.03.05");
        EXPECT_TRUE(m.Edit4Exit(QStringLiteral("1")));
        EXPECT_TRUE(m.EditAsmuoExit(QStringLiteral("12")));
        m.setPaidAmount(m.appendCodeRow(), 100);
        m.BuildAccountLines();
        m.Box2Click(true);
        m.Box1Click(true);
        EXPECT_TRUE(m.Uzrasyti(said_.answering())) << said_.texts().join(u'\n').toStdString();
        return int(m.number);
    }

    QTemporaryDir work_;
    core::ScriptedPrompter prompter_;
    testsupport::ScriptedAnswers said_;
    std::unique_ptr<core::ScopedPrompter> prompterScope_;
};

// 100.00 received without an item; 60.00 of documents of 6110/3 uncovered.
TEST_F(DistributionTest, TheWorkedExampleSplitsTheLineAndPostsAgain) {
    payment({{{"Pnum", "1"}, {"FaktNr", 1}, {"Suma", 100}, {"VSuma", 100}, {"SumDokVal", 100}}});
    purchase();
    PaymentDistribution d = budget::BuildDistribution(params());
    EXPECT_DOUBLE_EQ(d.undistributed, 100);
    // Pairs of blanks, as the fixed-width amounts of the window.
    EXPECT_EQ(budget::distributionAmountText(d.undistributed, 9), "      100.00");
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.rows[0].key.item, "6110");
    EXPECT_EQ(d.rows[0].key.project, 3);
    EXPECT_DOUBLE_EQ(d.rows[0].documents, 60);
    budget::EqualizeDistribution(&d);
    EXPECT_DOUBLE_EQ(d.rows[0].amount, 60);
    EXPECT_DOUBLE_EQ(d.toDistribute(), 60);

    const budget::DistributeOutcome o = budget::DistributePayments(dataFolder(), d);
    EXPECT_TRUE(o.written);
    EXPECT_EQ(o.payments, QList<qint64>{7});
    EXPECT_EQ(lines(), (QStringList{"6110|3|1|60.00|60.00|60.00|T|2440", "||0|40.00|40.00|40.00|T|2440"}));
    EXPECT_EQ(ledger(), (QStringList{"1|2440|3|60.00", "1|2440||40.00", "2|2710|3|60.00", "2|2710||40.00"}));
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());

    // Built again: nothing left to distribute.
    const PaymentDistribution again = budget::BuildDistribution(params());
    EXPECT_DOUBLE_EQ(again.undistributed, 40);
    EXPECT_TRUE(again.rows.empty());
}

// A line of the key already there grows by 60.00; the line without an item
// drops to 40.00.
TEST_F(DistributionTest, ALineOfTheKeyGrows) {
    payment({{{"Pnum", "1"}, {"FaktNr", 1}, {"Suma", 100}, {"VSuma", 100}, {"SumDokVal", 100}},
             {{"FaktNr", 0}, {"Istraipsnis", "6110"}, {"Projekt", 3}, {"Suma", 5}, {"VSuma", 5}, {"SumDokVal", 5}}});
    purchase();
    PaymentDistribution d = budget::BuildDistribution(params());
    // 5.00 of 6110/3 was received already: 55.00 uncovered.
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(d.rows[0].documents, 55);
    d.rows[0].amount = 55;
    ASSERT_TRUE(budget::DistributePayments(dataFolder(), d).written);
    EXPECT_EQ(lines(), (QStringList{"6110|3|0|60.00|60.00|60.00|T|2440", "||1|45.00|45.00|45.00|T|2440"}));
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());
}

// A whole line into an existing line of the key: merged, no document number
// raised anywhere.
TEST_F(DistributionTest, AWholeLineIsMerged) {
    payment({{{"Pnum", "1"}, {"FaktNr", 1}, {"Suma", 50}, {"VSuma", 50}, {"SumDokVal", 50}},
             {{"FaktNr", 0}, {"Istraipsnis", "6110"}, {"Projekt", 3}, {"Suma", 10}, {"VSuma", 10}, {"SumDokVal", 10}}});
    purchase();
    PaymentDistribution d = budget::BuildDistribution(params());
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(d.rows[0].documents, 50);
    budget::EqualizeDistribution(&d);
    EXPECT_DOUBLE_EQ(d.rows[0].amount, 50);
    ASSERT_TRUE(budget::DistributePayments(dataFolder(), d).written);
    EXPECT_EQ(lines(), (QStringList{"6110|3|0|60.00|60.00|60.00|T|2440"}));
    EXPECT_EQ(ledger(), (QStringList{"1|2440|3|60.00", "2|2710|3|60.00"}));
}

// A payment the program saved, distributed, then saved again: the save posts
// what the distribution left (the lines, their items and projects), which the
// distribution's own posting and the stored account lines the payment shows
// already are; the undo takes back what was posted; nothing is left to
// distribute, and the recalculations change nothing.
TEST_F(DistributionTest, ADistributedPaymentSavedAgainPostsWhatTheDistributionLeft) {
    const int number = savedPayment();
    purchase();
    PaymentDistribution d = budget::BuildDistribution(params());
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(d.undistributed, 100);
    budget::EqualizeDistribution(&d);
    ASSERT_TRUE(budget::DistributePayments(dataFolder(), d).written);
    const QStringList distributed{"1|2440|3|60.00", "1|2440||40.00", "2|2710|3|60.00", "2|2710||40.00"};
    EXPECT_EQ(ledger(number), distributed);
    EXPECT_EQ(storedAccounts(number), distributed);
    // The lines' items, projects and amounts (a blank project or 0 alike).
    const auto shares = [&] {
        QStringList out;
        for (const QString &l : lines(number)) {
            QStringList f = l.split(u'|');
            if (f[1] == QLatin1String("0")) f[1].clear();
            out << QStringList{f[0], f[1], f[3]}.join(u'|');
        }
        return out;
    };
    const QStringList linesLeft = shares();
    EXPECT_EQ(linesLeft, (QStringList{"6110|3|60.00", "||40.00"}));

    payments::PaymentModel again(dataFolder(), work_.path());
    ASSERT_TRUE(again.ShowPayment(number));
    EXPECT_EQ(shownAccounts(again), distributed);
    again.SetModified();
    ASSERT_TRUE(again.Uzrasyti(said_.answering())) << said_.texts().join(u'\n').toStdString();
    EXPECT_EQ(ledger(number), distributed);
    EXPECT_EQ(storedAccounts(number), distributed);
    EXPECT_EQ(shares(), linesLeft);
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());
    const PaymentDistribution left = budget::BuildDistribution(params());
    EXPECT_DOUBLE_EQ(left.undistributed, 40);
    EXPECT_TRUE(left.rows.empty());
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    prompter_.answers.push_back(core::Answer::Yes);
    ASSERT_EQ(ledger::deleteOperation(dataFolder(), 5, number), ledger::DeleteResult::Deleted);
    EXPECT_TRUE(ledger(number).isEmpty());
    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());
}

// The ledger closed until 2024.03.06: a payment posted on 2024.03.05 is not
// posted again, and the distribution writes nothing.
TEST_F(DistributionTest, APaymentPostedBeforeTheClosingDateIsNotDistributed) {
    payment({{{"Pnum", "1"}, {"FaktNr", 1}, {"Suma", 100}, {"VSuma", 100}, {"SumDokVal", 100}}});
    purchase();
    const QStringList tables{"mok2.db", "mok3.db", "buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db"};
    const QStringList before = testsupport::TableSnapshot(dataFolder(), tables);
    core::companySettings().company.Uzdata = QStringLiteral("2024.03.06");
    PaymentDistribution d = budget::BuildDistribution(params());
    budget::EqualizeDistribution(&d);
    const budget::DistributeOutcome o = budget::DistributePayments(dataFolder(), d);
    EXPECT_FALSE(o.written);
    ASSERT_TRUE(o.refused.has_value());
    EXPECT_EQ(o.refused->shownText(), "Operacijų žurnalas uždarytas iki: 2024.03.06");
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), before);
    core::companySettings().company.Uzdata = QStringLiteral("2024.03.05");
    EXPECT_TRUE(budget::DistributePayments(dataFolder(), d).written);
}

// Money returned without an item lowers the undistributed money; a receipt
// of a key without money is never distributed.
TEST_F(DistributionTest, ReceiptsLowerTheMoneyAndAreNeverDistributed) {
    payment({{{"Pnum", "1"}, {"FaktNr", 1}, {"Suma", 100}, {"VSuma", 100}, {"SumDokVal", 100}}});
    purchase();
    add("ipl1.db", {{"Mnum", 7}, {"Mbud", 1}, {"Mdata", "2024.03.20"}, {"Tpoz", "T"}, {"MatAts", 12}});
    add("ipl2.db", {{"Mnum", 7}, {"Mbud", 1}, {"Pnum", "1"}, {"Suma", 30}, {"Bsask", "2440"}});
    add("ipl2.db", {{"Mnum", 7}, {"Mbud", 1}, {"Pnum", "2"}, {"Suma", 5}, {"Bsask", "2440"}, {"Istraipsnis", "6120"}});
    PaymentDistribution d = budget::BuildDistribution(params());
    EXPECT_DOUBLE_EQ(d.undistributed, 70);
    ASSERT_EQ(d.money.size(), 2u);
    EXPECT_TRUE(d.money[1].receipt);
    EXPECT_DOUBLE_EQ(d.money[1].balance(), -5);
    budget::EqualizeDistribution(&d);
    EXPECT_DOUBLE_EQ(d.rows[0].amount, 60);
    ASSERT_TRUE(budget::DistributePayments(dataFolder(), d).written);
    EXPECT_EQ(lines(), (QStringList{"6110|3|1|60.00|60.00|60.00|T|2440", "||0|40.00|40.00|40.00|T|2440"}));
}

// "Sulyginti" as far as the money goes: 50.00 over 30.00 and 40.00.
TEST_F(DistributionTest, EqualizingStopsWhenTheMoneyIsGone) {
    PaymentDistribution d;
    d.undistributed = 50;
    d.rows = {{{"6110", 0, 0}, 30, 7}, {{"6120", 0, 0}, 40, 9}, {{"6130", 0, 0}, 10, 1}};
    budget::EqualizeDistribution(&d);
    EXPECT_DOUBLE_EQ(d.rows[0].amount, 30);
    EXPECT_DOUBLE_EQ(d.rows[1].amount, 20);
    EXPECT_DOUBLE_EQ(d.rows[2].amount, 0);
    EXPECT_DOUBLE_EQ(d.toDistribute(), 50);
}

// Too much, and a failure half-way: nothing written, the ledger unchanged.
TEST_F(DistributionTest, TooMuchOrAFailureWritesNothing) {
    payment({{{"Pnum", "1"}, {"FaktNr", 1}, {"Suma", 100}, {"VSuma", 100}, {"SumDokVal", 100}}});
    purchase();
    const QStringList tables{"mok2.db", "buh1.db", "buh2.db", "dkapm.db", "bh1.db", "bh2.db"};
    const QStringList before = testsupport::TableSnapshot(dataFolder(), tables);
    PaymentDistribution d = budget::BuildDistribution(params());
    d.rows[0].amount = 100.02;
    const budget::DistributeOutcome o = budget::DistributePayments(dataFolder(), d);
    EXPECT_FALSE(o.written);
    ASSERT_TRUE(o.refused.has_value());
    EXPECT_EQ(o.refused->shownText(), "Negalima skirstyti daugiau negu yra nepaskirstytą!");
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), before);

    // Another station editing the payment's line: the distribution fails
    // with the engine's error and writes nothing.
    d.rows[0].amount = 60;
    {
        testsupport::HeldTable other(dataFolder(), QStringLiteral("mok2.db"));
        other.editFirstRow();
        EXPECT_THROW(budget::DistributePayments(dataFolder(), d), db::DbError);
        other.release();
    }
    EXPECT_EQ(testsupport::TableSnapshot(dataFolder(), tables), before);
}

TEST_F(DistributionTest, EveryStatementReadsOnIndexes) {
    payment({{{"Pnum", "1"}, {"FaktNr", 1}, {"Suma", 100}, {"VSuma", 100}, {"SumDokVal", 100}}});
    purchase();
    testsupport::QueryPlanCheck plans(dataFolder(), {"mokejim"});
    PaymentDistribution d = budget::BuildDistribution(params());
    budget::EqualizeDistribution(&d);
    budget::DistributePayments(dataFolder(), d);
    EXPECT_GE(plans.statements(), 4);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
