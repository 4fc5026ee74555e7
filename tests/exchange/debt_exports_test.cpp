// The buyers' debts: the DAISELA file per unpaid invoice against a golden
// file (100.00 with 40.00 paid is 60.00, due 30 days after 2024.03.01 on
// 2024-03-31, a buyer without a company code by its client code, kind 10,
// "G" terms, paid, advance, unconfirmed and settled invoices left out), the
// folder rules; the CRM run against the recording simulator (one clearing
// call, one update per debtor with its company code, a buyer without a code
// logged, one whose invoices cancel out not sent, no service ends the run);
// the password kept in the user's own settings, never in the .pdb.
#include "exchange/exports/crm_debt_sink.h"
#include "exchange/exports/debt_exports.h"

#include "core/program_settings.h"
#include "platform/db/folder.h"
#include "platform/text/cp1257.h"
#include "support/company_fixture.h"
#include "support/company_session.h"
#include "support/golden.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks two exports of unpaid invoices, plus the storing of the CRM password, on a small company
// whose rows are built anew for each test, so expected lines and sums can be worked out by hand
// from SetUp. The session must be started before the rows go in and an export runs. The file
// export is judged by its bytes on disk, the CRM run by its result and by the journal of a
// simulator that stands in for the service. Both read the same invoices but pick differently, so a
// changed row can move the expectations of several tests.
class DebtExportsTest : public testsupport::CompanyFixture {
protected:
    // The base fixture goes first because the data folder comes from it. The four tables are then
    // emptied, so rows the fixture may have brought cannot add to the counts and sums.
    void SetUp() override {
        CompanyFixture::SetUp();
        // The work folder given here is also where an export with no folder of its own ends up,
        // which DaiselaFolderRules relies on.
        testsupport::StartSession(dataFolder(), work_.path());
        // Pins the default locale, so number formatting that follows it does not vary with the
        // machine's settings.
        QLocale::setDefault(QLocale::c());
        for (const char *t : {"pard1.db", "Pirktiek.db", "Mter.db", "valiuta.db"})
            db::Folder::emptyTable(dataFolder(), QString::fromLatin1(t));
        add("Mter.db", {{"Kodas", "30"}, {"Pavad", "30 dienų"}, {"Dienos", 30}, {"Tipas", "K"}});
        add("Mter.db", {{"Kodas", "G"}, {"Pavad", "Grynais"}, {"Tipas", "G"}});
        // Zero is a real number of days here, unlike the "G" row, which sets no Dienos at all.
        // Invoice 12 uses this term and must still count as a debt.
        add("Mter.db", {{"Kodas", "0D"}, {"Pavad", "Tą pačią dieną"}, {"Dienos", 0}, {"Tipas", "K"}});
        add("valiuta.db", {{"Kodas", 1}, {"Pavadinimas", "Euras"}, {"Zenklas", "EUR"}});
        add("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", QStringLiteral("UAB Ąžuolas & Co")}, {"Ikodas", "111"}});
        add("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "Be kodo"}});
        // Kind 10 tells the two exports apart: invoice 4 of this buyer gives no DAISELA line, yet
        // its 30.00 goes to the CRM.
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "Rusis 10"}, {"Ikodas", "333"}, {"Poztp", 10}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "Lygus"}, {"Ikodas", "444"}});
        // An empty term, tpoz or apoz and a zero avans stand for a field without a value; the loop
        // below turns them into a null QVariant.
        struct Invoice {
            int n, client;
            const char *date, *term, *tpoz, *apoz;
            double sum, paid;
            int avans;
        };
        // Invoices 1, 3, 8, 9, 10 and 12 make the six DAISELA lines. The overpaid invoice 8 is
        // among them with 10.00 - 25.00 = -15.00, and so is invoice 10, whose client has no row. A
        // row added here changes that count, the golden file and perhaps the CRM totals.
        const Invoice invoices[] = {
            {1, 5, "2024.03.01", "30", "T", "", 100.00, 40.00, 0},
            {2, 5, "2024.03.02", "G", "T", "", 50.00, 0, 0},     // a "G" term
            {3, 6, "2024.03.03", "", "T", "", 20.00, 0, 0},      // no company code
            {4, 7, "2024.03.04", "", "T", "", 30.00, 0, 0},      // buyer of kind 10: not to DAISELA
            {5, 5, "2024.03.05", "", "T", "", 10.00, 10.00, 0},  // settled
            {6, 5, "2024.03.06", "", "T", "T", 10.00, 0, 0},     // marked paid
            {7, 5, "2024.03.07", "", "", "", 10.00, 0, 0},       // not confirmed
            {8, 8, "2024.03.08", "", "T", "", 10.00, 25.00, 0},  // overpaid ...
            {9, 8, "2024.03.09", "", "T", "", 15.00, 0, 0},      // ... and owing as much
            {10, 99, "2024.03.10", "", "T", "", 5.00, 0, 0},     // a client that is gone
            {11, 5, "2024.03.11", "", "T", "", 9.00, 0, 1},      // an advance invoice
            {12, 5, "2024.03.12", "0D", "T", "", 12.50, 0, 0},   // a term of 0 days
        };
        // The test on the first character keeps an unset mark or term null instead of an empty
        // text, which a query may treat differently.
        for (const Invoice &i : invoices)
            add("pard1.db", {{"FaktNr", i.n}, {"DokumentoNr", QStringLiteral("SF%1").arg(i.n)}, {"FaktD", i.date},
                             {"TpKodas", i.client}, {"MTerm", *i.term ? QVariant(i.term) : QVariant()},
                             {"TPoz", *i.tpoz ? QVariant(i.tpoz) : QVariant()}, {"APoz", *i.apoz ? QVariant(i.apoz) : QVariant()},
                             {"Suma", i.sum}, {"ASuma", i.paid}, {"VKodas", 1},
                             {"Avans", i.avans ? QVariant(i.avans) : QVariant()}});
        login_ = {QStringLiteral("https://crm.test/vtigerservice.php?service=dovalt"), QStringLiteral("buhalterė"),
                  QStringLiteral("Slapta-Žodis")};
    }
    // Undoes SetUp in reverse: the session ends before the base fixture takes down what it runs
    // on.
    void TearDown() override {
        testsupport::EndSession();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    // Holds the session's own files and the simulator's journal; out_ is kept apart so that a file
    // found there came from an explicit folder argument.
    QTemporaryDir work_;
    QTemporaryDir out_;
    exchange::CrmLogin login_;
};

TEST_F(DebtExportsTest, DaiselaLinePerUnpaidInvoice) {
    // The unpaid invoices are found through their marks' index, not by
    // reading every invoice.
    testsupport::QueryPlanCheck plan(dataFolder(), {"Mter"});
    // The last argument dates the file name: 2 April 2024 gives XATS20240402.csv.
    const auto r = exchange::ExportDaiselaDebts(dataFolder(), out_.path(), QStringLiteral("300111222"), QDate(2024, 4, 2));
    ASSERT_EQ(r.status, exchange::DaiselaExportResult::Status::Written) << r.message.toStdString();
    // One statement serves all twelve invoices; a lookup per invoice or per buyer would raise this
    // count.
    EXPECT_EQ(plan.statements(), 1);
    EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    EXPECT_EQ(r.file, QDir(out_.path()).filePath(QStringLiteral("XATS20240402.csv")));
    EXPECT_EQ(r.lines, 6);
    // Opened without the Text flag, so line ends arrive as written. Equal counts of CR LF and of
    // LF alone then prove that no bare LF slipped in.
    QFile f(r.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 6);
    EXPECT_EQ(bytes.count('\n'), 6);
    // The bytes are decoded from code page 1257 and their line ends reduced to LF, since the
    // golden text is compared in that form.
    testsupport::expectMatchesGolden(text::fromCp1257(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                     QStringLiteral("exchange/daisela.csv"));
}

TEST_F(DebtExportsTest, DaiselaFolderRules) {
    using S = exchange::DaiselaExportResult::Status;
    // Two refusals with the same message: a subfolder that was not created, and the company's data
    // folder, which does exist.
    for (const QString &folder : {out_.filePath(QStringLiteral("nera")), dataFolder()}) {
        const auto r = exchange::ExportDaiselaDebts(dataFolder(), folder, QString(), QDate(2024, 4, 2));
        EXPECT_EQ(r.status, S::BadFolder);
        EXPECT_EQ(r.message, QStringLiteral("Klaidingas failų katalogas"));
    }
    // The status alone would not show that the data folder was left without a file.
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("XATS20240402.csv"))));
    const auto r = exchange::ExportDaiselaDebts(dataFolder(), QString(), QString(), QDate(2024, 4, 2));
    EXPECT_EQ(r.status, S::Written);
    EXPECT_EQ(r.file, QDir(work_.path()).filePath(QStringLiteral("XATS20240402.csv")));
}

TEST_F(DebtExportsTest, CrmCallPerDebtor) {
    exchange::CrmDebtSimulator sim(work_.path());
    // Declared outside the block so the result outlives the plan check, which covers just the
    // export.
    exchange::CrmDebtRunResult r;
    {
        testsupport::QueryPlanCheck plan(dataFolder(), {"Mter"});
        r = exchange::ExportCrmDebts(dataFolder(), sim, login_, exchange::CrmSettings());
        EXPECT_EQ(plan.statements(), 1);
        EXPECT_TRUE(plan.violations().isEmpty()) << plan.violations().join(u'\n').toStdString();
    }
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(r.error.isEmpty());
    // The clearing call is not counted as an update, though it has its own "OK" at the head of the
    // log.
    EXPECT_EQ(r.updates, 2);
    // Client 5: 60.00 + 12.50; client 6 has no company code; client 7 is
    // sent though of kind 10; client 8's invoices cancel out; 99 is gone.
    EXPECT_EQ(r.log, (QStringList{"OK", "OK  111", QStringLiteral("Nenurodytas įmonės kodas:  6"), "OK  333"}));
    const QString head = login_.address + u';' + login_.user + u';';
    // Order matters: clearing after the updates would wipe the sums just sent. The field names
    // come from the default CrmSettings, and the head carries address and user but no password.
    EXPECT_EQ(sim.journal(), (QStringList{QStringLiteral("NullAccountCustomFieldValues;") + head + QStringLiteral("skola"),
                                          QStringLiteral("UpdateAccountCustomField;") + head + QStringLiteral("įmones kodas;111;skola;72.50"),
                                          QStringLiteral("UpdateAccountCustomField;") + head + QStringLiteral("įmones kodas;333;skola;30.00")}));
    // Reads the raw file as well, because a password written there would stay on disk.
    QFile journal(sim.journalPath());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(journal.readAll()).contains(login_.password));
}

TEST_F(DebtExportsTest, CrmAnswersAsTold) {
    {
        exchange::CrmDebtSimulator sim(work_.path());
        // A refused call does not stop the run: the answer's text takes the place of "OK" in the
        // log, and the next debtor is still tried.
        sim.answer(exchange::CrmDebtSimulator::Mode::Failure, QStringLiteral("Neteisingas vartotojas"));
        const auto r = exchange::ExportCrmDebts(dataFolder(), sim, login_, {QStringLiteral("kodas"), QStringLiteral("debt")});
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.log.first(), QStringLiteral("Neteisingas vartotojas"));
        EXPECT_EQ(r.log.at(1), QStringLiteral("Neteisingas vartotojas  111"));
        // Entry 0 is the clearing call, so entry 1 is the first update. It also shows the two
        // settings in order: the company code field, then the debt field.
        EXPECT_TRUE(sim.journal().at(1).endsWith(QStringLiteral(";kodas;111;debt;72.50")));
        // The simulators below share this folder and expect an empty journal, so these calls must
        // not remain.
        QFile::remove(sim.journalPath());
    }
    {
        // No service: the failure, nothing more called.
        exchange::CrmDebtSimulator sim(work_.path());
        sim.answer(exchange::CrmDebtSimulator::Mode::NoService, QStringLiteral("neprieinamas"));
        const auto r = exchange::ExportCrmDebts(dataFolder(), sim, login_, exchange::CrmSettings());
        EXPECT_FALSE(r.finished);
        EXPECT_EQ(r.error, QStringLiteral("vtiger_ws.dll library can not be loaded or not found. neprieinamas"));
        EXPECT_TRUE(r.log.isEmpty());
        EXPECT_TRUE(sim.journal().isEmpty());
    }
    {
        exchange::CrmDebtSimulator sim(work_.path());
        // Blanks count as no user, and the run stops before any call. The change stays in this
        // test, as each test gets its own fixture object.
        login_.user = QStringLiteral("  ");
        const auto r = exchange::ExportCrmDebts(dataFolder(), sim, login_, exchange::CrmSettings());
        EXPECT_EQ(r.error, QStringLiteral("Nenurodytas vartotojas"));
        EXPECT_TRUE(sim.journal().isEmpty());
    }
}

TEST_F(DebtExportsTest, PasswordInTheUsersOwnSettings) {
    const QString password = QStringLiteral("Ąžuolas-7 š");
    ASSERT_TRUE(core::writeCrmPassword(password));
    EXPECT_EQ(core::readCrmPassword(), password);
    QFile ini(core::programIniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    EXPECT_FALSE(stored.contains(password.toUtf8()));
    // "uolas" is the plain ASCII run inside the password. It would reveal the text stored in a
    // single-byte encoding, which the UTF-8 search above would miss.
    EXPECT_FALSE(stored.contains("uolas"));
    // These are Qt's hexadecimal flags, not octal modes. The mask drops the owner bits and keeps
    // user, group and other; 0x0600 is read and write for the user, with nothing for the other
    // two.
    EXPECT_EQ(int(QFile::permissions(core::programIniPath()) & 0x0777), 0x0600);
}

}  // namespace
