// Two stations, two processes, one supplier: this test program started again
// (TARVEL_PAYING_STATION, "<data>|<work>|<pdb>") is the other station,
// driven line by line through its standard input, answering on lines of
// its output that begin "station: ". In a company as the
// database creation made it (no payment term typed), supplier 100 has A-15
// (96.80) paid whole, the FIFO return GR-1 (5 x 5.00 + 21 % = 30.25), A-16
// (20 x 5.00 + 21 % = 121.00) and the prepayment invoice IS-1 (10 x 12.00
// = 120.00, no VAT on advances) open. Both stations list at once, then save in turn,
// either station first:
// - a payment of 100.00: the walk sets GR-1 off whole (rest 130.25), pays
//   A-16 121.00 and takes the 9.25 left back from the credit, so GR-1 is set
//   off by 21.00 and 9.25 of it is left. The second save finds 9.25 left of
//   the 21.00 it sets off and is refused, nothing stored; a third payment
//   lists GR-1 by the 9.25 it has left.
// - an advance of 100.00 on IS-1: the first leaves 20.00; the second asks
//   before paying 100.00 on it, "Ne" stores nothing; a third advance lists
//   IS-1 by 20.00.
// Afterwards both recalculations change nothing.
#include "payments/supplier_return_fixture.h"

#include "purchases/prepayment_typing.h"
#include "support/station_process.h"

#include <QDir>

#include <string>

namespace {

constexpr char kStation[] = "TARVEL_PAYING_STATION";

class TwoStationPaymentFixture : public paytest::SupplierFixture {
protected:
    // A payment ("return") or an advance listed; with an amount typed,
    // confirmed and sent.
    std::unique_ptr<payments::PaymentModel> listed(const std::string &kind, const char *amount = "100.00") {
        auto m = std::make_unique<payments::PaymentModel>(core::session().dataFolder, core::session().workFolder);
        if (kind == "advance") {
            m->StartNewPayment(false);
            m->paymentDate = m->operationDate = QStringLiteral("2024.03.10");
            EXPECT_TRUE(m->Edit4Exit(QStringLiteral("1")));
            m->Box3Click(true);
            EXPECT_TRUE(m->Edit6Exit(QStringLiteral("100")));
        } else {
            startPayment(*m, false);
        }
        if (!*amount) return m;
        m->Edit10Exit(QString::fromLatin1(amount));
        m->Box2Click(true);
        m->Box1Click(true);
        return m;
    }
    // The save, "Ne" to any question: "saved" or "not saved", and what it said.
    std::string save(payments::PaymentModel &m) {
        answers_.met.clear();
        answers_.answers = {core::Answer::No};
        const bool saved = m.Uzrasyti(answers_.answering());
        return (saved ? "saved" : "not saved") + (":" + answers_.texts().join(u'|').toStdString());
    }
    static std::string joined(const QStringList &l) { return l.join(u' ').toStdString(); }
};

// The other station: answers each line of its input ("return" or "advance"
// lists one, "save" saves it) with one line of output.
class PayingStation : public TwoStationPaymentFixture {};

TEST_F(PayingStation, ListsAndSavesAsTold) {
    const QStringList p = qEnvironmentVariable(kStation).split(u'|');
    if (p.size() != 3) return;
    core::session().dataFolder = p[0];
    core::session().workFolder = p[1];
    core::session().pdbPath = p[2];
    db::setScratchFolder(p[1]);
    std::unique_ptr<payments::PaymentModel> m;
    testsupport::RunStation([&](const std::string &line) {
        if (line == "save") return save(*m);
        m = listed(line);
        return "listed " + joined(rows(*m));
    });
}

class TwoStationPaymentTest : public TwoStationPaymentFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TwoStationPaymentFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(creditsOnly(false));
        ASSERT_NO_FATAL_FAILURE(invoice(QStringLiteral("A-16"), QStringLiteral("2024.03.08"), 20));
        purchases::PurchasePrepaymentModel prepayment(dataFolder(), work_.path(), pdbPath());
        prepayment.answers = answers_.answering();
        ASSERT_NO_FATAL_FAILURE(purchasetest::TypePrepayment(prepayment, 10, 12.00));
        prepayment.supplierNumber = QStringLiteral("IS-1");
        prepayment.ClickConfirm(true);
        ASSERT_TRUE(prepayment.Uzrasyti(answers_.answering())) << answers_.texts().join(u'\n').toStdString();

        const QString otherWork = QDir(work_.path()).filePath(QStringLiteral("stotis2"));
        ASSERT_TRUE(QDir().mkpath(otherWork));
        ASSERT_TRUE(other_.start(kStation, QStringList{dataFolder(), otherWork, pdbPath()}.join(u'|'),
                                 QStringLiteral("PayingStation.*")))
            << other_.output().toStdString();
    }
    void TearDown() override {
        EXPECT_EQ(other_.quit(), 0) << other_.output().toStdString();
        TwoStationPaymentFixture::TearDown();
    }
    std::string tell(const char *line) { return other_.tell(line); }
    // Both stations list `kind` at once, then save in turn; the second's
    // outcome.
    std::string race(const char *kind, const QStringList &rows) {
        const bool otherFirst = GetParam();
        EXPECT_EQ(tell(kind), "listed " + joined(rows));
        const std::unique_ptr<payments::PaymentModel> mine = listed(kind);
        EXPECT_EQ(this->rows(*mine), rows);
        if (otherFirst) {
            EXPECT_EQ(tell("save"), "saved:");
            return save(*mine);
        }
        EXPECT_EQ(save(*mine), "saved:");
        return tell("save");
    }
    testsupport::StationProcess other_;
};

TEST_P(TwoStationPaymentTest, AReturnIsSetOffAndAnAdvancePaidOnceWhicheverStationSavesFirst) {
    const QStringList stored{"mok1.db", "mok2.db", "mok3.db", "pirknyg1.db", "Pirkuz1.db", "buh2.db"};
    const std::string refused = race("return", {"GR-1:-30.25:-21.00", "A-16:121.00:121.00"});
    EXPECT_EQ(refused, "not saved:Dokumentas GR-1 kitoje darbo vietoje jau įskaitytas: liko įskaityti 9.25, "
                       "įskaitoma 21.00. Išsaugoti negalima: parinkite dokumentus iš naujo.");
    EXPECT_EQ(opened(), (QStringList{"A-15:0.00:A", "A-16:0.00:A", "GR-1:-9.25:"}));
    const QStringList afterReturn = testsupport::TableSnapshot(dataFolder(), stored);

    const std::string asked = race("advance", {"IS-1:120.00:100.00"});
    EXPECT_EQ(asked, "not saved:Dokumentas IS-1 kitoje darbo vietoje jau apmokėtas: liko mokėti 20.00, mokama "
                     "100.00. Ar vis tiek išsaugoti?");
    EXPECT_DOUBLE_EQ(number("Pirkuz1.db", eq("Tfaktnr", "IS-1"), "Asuma"), 100.00);
    // One payment of each kind stored, the book as the return's race left it.
    EXPECT_EQ(count("mok1.db"), 3);
    EXPECT_EQ(opened(), (QStringList{"A-15:0.00:A", "A-16:0.00:A", "GR-1:-9.25:"}));
    EXPECT_NE(testsupport::TableSnapshot(dataFolder(), stored), afterReturn);
    testsupport::ExpectRecalculationsChangeNothing(dataFolder(), work_.path());

    EXPECT_EQ(rows(*listed("return", "")), QStringList{"GR-1:-9.25:0.00"});
    EXPECT_EQ(rows(*listed("advance", "")), QStringList{"IS-1:20.00:0.00"});
}

INSTANTIATE_TEST_SUITE_P(Payments, TwoStationPaymentTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "OtherFirst" : "ThisFirst"; });

}  // namespace
