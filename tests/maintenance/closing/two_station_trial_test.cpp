// Two stations saving at once: this process and a second one started from
// the same test program save purchases, FIFO purchase returns, payments
// (which set the returns off), advances on the supplier's prepayment
// invoices, receipts, write-offs and bank receipts into one company for a
// while (TARVEL_TRIAL_SECONDS, 15 by default). Afterwards the recalculation
// of the paid amounts and the rebuild of the stock lots find nothing to
// change, and the ledger's turnovers agree with its lines: every save kept
// its documents, lots and paid amounts as the recalculations would make them.
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/recalc_check.h"
#include "support/table_rows.h"

#include "bank/receipts/receipt_forming.h"
#include "core/asks.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/turnover_check.h"
#include "core/lock_wait.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "payments/payment_model.h"
#include "payments/receipt_model.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/returns/return_model.h"
#include "stock/write_off_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <random>

namespace {

constexpr int kSupplier = 100;
constexpr int kBuyer = 7;
constexpr int kGoods = 10;

// Every question answered "Taip" (a save goes on as far as it can), every
// message kept.
class YesPrompter : public core::Prompter {
public:
    void message(core::MessageKind, const QString &, const QString &text) override { texts << text; }
    core::Answer ask(const QString &, const QString &text, bool) override {
        texts << text;
        return core::Answer::Yes;
    }
    bool input(const QString &, const QString &, QString *) override { return false; }
    QStringList texts;
};

core::Answers yes() {
    return {[](const core::Ask &) { return core::Answer::Yes; }, [](const core::Ask &) {}};
}

// The session and the settings both stations work with.
void stationSession(const QString &data, const QString &work, const QString &pdb) {
    testsupport::StartSession(data, work);
    core::session().pdbPath = pdb;
    core::session().userId = 1;
    core::setClock(QDateTime(QDate(2024, 3, 20), QTime(9, 0, 0)));
    core::setLockProbeIntervalMs(20);
    core::CompanySettings &s = core::companySettings();
    s.company.Pirk_Kain = 2;
    s.company.Pr_Kiek = 2;
    s.company.Pard_Kain = 2;
    s.currencySign = QStringLiteral("EUR");
    const char *purchaseRoles[15] = {"4430", "2441", "6000", "6800", "4430", "2710", "6500", "6510",
                                     "6520", "6900", "2450", "6910", "5400", "5900", "5910"};
    for (int i = 0; i < 15; ++i) s.purchaseAccounts[size_t(i)] = QString::fromLatin1(purchaseRoles[i]);
    s.salesAccounts[1] = QStringLiteral("4492");
    s.salesAccounts[6] = QStringLiteral("4490");
    s.salesAccounts[7] = QStringLiteral("5800");
    s.salesAccounts[8] = QStringLiteral("6800");
}

// One station's saves for `seconds`; each kind in turn, with some chance.
struct StationRun {
    int saves = 0;
    int refused = 0;
};

// A payment to the supplier over his open entries, or an advance on his
// prepayment invoices, sent and confirmed.
bool paySupplier(const QString &data, const QString &work, bool advance, const QString &amount) {
    payments::PaymentModel m(data, work);
    m.StartNewPayment(false);
    m.paymentDate = m.operationDate = QStringLiteral("2024.03.10");
    m.Edit4Exit(QStringLiteral("1"));
    if (advance) m.Box3Click(true);
    m.Edit6Exit(QString::number(kSupplier));
    m.Edit10Exit(amount);
    m.Box2Click(true);
    m.Box1Click(true);
    return m.Uzrasyti(yes());
}

StationRun runStation(const QString &data, const QString &work, int station, int seconds) {
    YesPrompter prompter;
    core::ScopedPrompter scope(&prompter);
    std::mt19937 rng(unsigned(station * 7919));
    StationRun run;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; timer.elapsed() < seconds * 1000; ++i) {
        bool saved = false;
        switch (rng() % 7) {
        case 0: {  // a purchase of 5 into the book
            purchases::PurchaseInvoiceModel m;
            m.answers = yes();
            m.NewInvoice();
            m.header.TpKodas = kSupplier;
            m.LeaveSupplier();
            m.header.PKodas = 1;
            m.LeaveDepartment();
            m.header.FaktD = QStringLiteral("2024.03.01");
            m.LeaveInvoiceDate(true);
            m.header.TFaktNr = QStringLiteral("S%1-%2").arg(station).arg(i);
            const int nr = m.appendLine(m.NewLine());
            m.EnterGoodsCode(nr, kGoods);
            purchases::LineRow l = m.lines().first();
            l.Kiekis = 5;
            m.updateLine(l);
            m.LeaveLineColumn(nr, QStringLiteral("Kiekis"));
            m.ClickBookBox(true);
            saved = m.Uzrasyti(m.answers);
            break;
        }
        case 1:  // a payment of 7.50 over the supplier's open entries
            saved = paySupplier(data, work, false, QStringLiteral("7.50"));
            break;
        case 2: {  // a receipt of 15.00 over the buyer's open invoices
            payments::ReceiptModel m(data, work);
            m.StartNewReceipt(false);
            m.paymentDate = m.operationDate = QStringLiteral("2024.03.10");
            m.Edit4Exit(QStringLiteral("1"));
            m.Edit6Exit(QString::number(kBuyer));
            m.Edit10Exit(QStringLiteral("15"));
            m.Box1Click(true);
            saved = m.Uzrasyti(yes());
            break;
        }
        case 3: {  // a write-off of 1 at the purchase price
            stock::WriteOffModel m;
            m.answers = yes();
            m.ClearForNew();
            m.date = QStringLiteral("2024.03.15");
            m.departmentText = QStringLiteral("1");
            m.EnterDepartment();
            const int nr = m.appendLine();
            m.goodsChanged(nr, kGoods);
            m.quantityChanged(nr, 1);
            m.confirmBox = true;
            m.SetChanged();
            saved = m.Uzrasyti() && m.lastSave == stock::WriteOffSaved::Saved;
            break;
        }
        case 4: {  // a FIFO return of 1 to the supplier, among the purchases the payments pay
            purchases::PurchaseReturnModel m(data, work, core::session().pdbPath);
            m.answers = yes();
            m.NewReturn();
            m.date = QStringLiteral("2024.03.01");
            m.LeaveSupplier(kSupplier);
            m.SetMode(purchases::ReturnMode::Fifo);
            m.LeaveDepartment(1);
            m.supplierDocument = QStringLiteral("GR%1-%2").arg(station).arg(i);
            const int nr = m.AppendLine();
            m.EnterGoodsCode(nr, kGoods);
            m.SetPrice(nr, 2.00);
            m.SetReturnedQuantity(nr, 1);
            m.ClickConfirm(true);
            saved = m.SaveReturn(yes());
            break;
        }
        case 5:  // an advance of 20.00 on the supplier's prepayment invoices
            saved = paySupplier(data, work, true, QStringLiteral("20"));
            break;
        default: {  // two payments of a bank statement of the buyer
            QList<bank::StagedPayment> rows;
            for (int k = 1; k <= 2; ++k) {
                bank::StagedPayment p;
                p.line = k;
                p.Mnum = QStringLiteral("%1%2%3").arg(station).arg(i, 6, 10, QLatin1Char('0')).arg(k);
                p.MData = QStringLiteral("2024.03.12");
                p.TpKodas = kBuyer;
                p.TPav = QStringLiteral("UAB Pirkėjas");
                p.Suma = 12.00;
                rows << p;
            }
            bank::FormingOptions o;
            o.methodText = QStringLiteral("1");
            o.bankAccount = QStringLiteral("LT001");
            o.confirmAll = true;
            saved = bank::FormReceipts(data, rows, o).status == bank::FormingOutcome::Status::Formed;
            break;
        }
        }
        (saved ? run.saves : run.refused) += 1;
    }
    return run;
}

// The second station: runs in the folders of TARVEL_TRIAL_STATION
// ("<data>|<work>|<pdb>|<seconds>") and says how many saves it made.
TEST(TrialStation, Saves) {
    const QString what = qEnvironmentVariable("TARVEL_TRIAL_STATION");
    if (what.isEmpty()) return;
    const QStringList p = what.split(u'|');
    stationSession(p[0], p[1], p[2]);
    printf("started\n");
    fflush(stdout);
    const StationRun run = runStation(p[0], p[1], 2, p[3].toInt());
    printf("saves %d refused %d\n", run.saves, run.refused);
    fflush(stdout);
}

class TwoStationTrial : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        const QString f = dataFolder();
        auto add = [&](const char *table, const testsupport::FieldValues &v) {
            testsupport::InsertRow(f, QString::fromLatin1(table), v);
        };
        for (const char *a : {"2040", "2441", "4430", "2410", "2710", "4490", "2440", "4492", "5000", "6000", "5800",
                              "6800", "2450", "6900"})
            add("SASK.DB", {{"BSASK", a}, {"SAPAV", QStringLiteral("Sąskaita ") + QString::fromLatin1(a)}, {"SATIP", 1}});
        add("Lentyna.db", {{"Lnr", 3}, {"LPav", "Prekės"}, {"Poz", "S"}, {"PirkSa", "2040"}, {"PardSvk", "6000"},
                           {"NurasMetodas", 1}});
        add("prekes.db", {{"PrKodas", kGoods}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 3}, {"PVMKodas", 1},
                          {"Kaina", 2.00}});
        db::Folder::emptyTable(f, QStringLiteral("pvm.db"));
        add("pvm.db", {{"PVMKod", 1}, {"PVMPr1", 21}, {"PVMPr2", 0}});
        add("Pirktiek.db", {{"Tpkodas", kSupplier}, {"TPav", "UAB Tiekėjas"}, {"Ksask2", "4430"}});
        add("Pirktiek.db", {{"Tpkodas", kBuyer}, {"TPav", "UAB Pirkėjas"}, {"Ksask1", "2410"}, {"Ksask3", "4490"},
                            {"Ksask4", "2440"}});
        if (!hasDepartment()) add("Padal.db", {{"Kodas", 1}, {"Pava", "Sandėlis"}});
        add("mokejim.db", {{"mkod", 1}, {"bsask", "2710"}, {"asask", "LT001"}, {"Vkodas", 0}});
        add("PIRKSASK.DB", {{"Fdata", "2024.01.01"}, {"Faktnr", 14}, {"Knygnr", 0}});
        // The buyer's open invoices the receipts and the bank pay.
        for (int n = 1; n <= 400; ++n)
            add("pard1.db", {{"FaktNr", n}, {"FaktD", "2024.02.15"}, {"OData", "2024.02.15"}, {"TpKodas", kBuyer},
                             {"BSask", "2410"}, {"Suma", 20.0}, {"Vsuma", 20.0}, {"ASuma", 0.0}, {"Vapsuma", 0.0},
                             {"TPoz", "T"}});
        // The supplier's prepayment invoices the advances pay.
        for (int n = 1; n <= 100; ++n)
            add("Pirkuz1.db", {{"Faktnr", n}, {"Faktd", "2024.02.20"}, {"Tpkodas", kSupplier},
                               {"Tfaktnr", QStringLiteral("AV-%1").arg(n)}, {"Suma", 30.0}, {"Vsuma", 30.0},
                               {"Asuma", 0.0}, {"Vapsuma", 0.0}, {"Tpoz", "T"}});
        stationSession(f, work_.path(), pdbPath());
    }
    void TearDown() override {
        core::setLockProbeIntervalMs(500);
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    bool hasDepartment() {
        return testsupport::FindRow(dataFolder(), QStringLiteral("Padal.db"), {1}).has_value();
    }
    QTemporaryDir work_;
};

TEST_F(TwoStationTrial, TheRecalculationsChangeNothingAfterTwoStationsSaved) {
    const int seconds = qEnvironmentVariableIsSet("TARVEL_TRIAL_SECONDS") ? qEnvironmentVariableIntValue("TARVEL_TRIAL_SECONDS")
                                                                          : 15;
    // Each station has a work folder of its own, as each user has.
    const QString otherWork = QDir(work_.path()).filePath(QStringLiteral("stotis2"));
    ASSERT_TRUE(QDir().mkpath(otherWork));
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVEL_TRIAL_STATION"),
               QStringList{dataFolder(), otherWork, pdbPath(), QString::number(seconds)}.join(u'|'));
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TrialStation.*")});
    ASSERT_TRUE(other.waitForStarted(5000));
    QByteArray said;
    while (!said.contains("started") && other.waitForReadyRead(20000)) said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("started")) << said.toStdString();

    const StationRun mine = runStation(dataFolder(), work_.path(), 1, seconds);
    ASSERT_TRUE(other.waitForFinished(seconds * 1000 + 120000));
    said += other.readAllStandardOutput();
    EXPECT_EQ(other.exitCode(), 0) << said.toStdString() << other.readAllStandardError().toStdString();
    EXPECT_THAT(said.toStdString(), testing::HasSubstr("saves "));
    EXPECT_GT(mine.saves, 10);
    printf("this station: saves %d refused %d; the other: %s\n", mine.saves, mine.refused, said.constData());

    EXPECT_THAT(core::CompareTurnoversWithLines(dataFolder()), testing::IsEmpty());
    testsupport::ExpectRecalculationsChangeNothing(dataFolder());
}

}  // namespace
