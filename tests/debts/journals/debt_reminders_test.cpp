// The debt reminders of a receipts forecast by client: the lines worked out
// by hand, the letters and the clients without an address, the files of a
// run, the texts kept in the settings file and the hand-over to Kurjos.
#include "debts/debts_fixture.h"

#include "core/mail_handover.h"
#include "debts/journals/debt_reminders.h"
#include "debts/journals/payment_forecast.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "support/query_plan_check.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace debts;

// Checks the path from unpaid invoices to the mail program: a forecast grouped by client is turned
// into a plan of letters, the plan into files, and the folder of files is handed over through an
// ini file and a program start. The tests add sales first and then call forecast, which reads the
// tables anew at each call. Clients 102, 103 and 104 stand for a usable address, none, and one
// that can't be used. The process launcher is replaced by a recording one, so the hand-over test
// starts no real program.
class DebtRemindersTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        // Set after the base SetUp, which resets the company settings and would wipe the sign.
        core::companySettings().currencySign = QStringLiteral("EUR");
        client(102, QStringLiteral("UAB Adresatas"), 1, {{"Epastas", "a@x.lt"}});
        client(103, QStringLiteral("UAB Beadresis"), 1);
        // The address becomes part of a file name, so one with a slash must not get a letter.
        client(104, QStringLiteral("UAB Kreivas"), 1, {{"Epastas", "b@x.lt/../c"}});
    }
    PaymentForecastResult forecast() const {
        PaymentForecastParams p;
        p.dataFolder = dataFolder();
        p.mode = 1;
        // Late enough for the invoices of these tests: the last, of 2024.05.05, falls due on
        // 2024.06.04 with its 30 days.
        p.untilDate = QStringLiteral("2024.06.30");
        p.grouping = QStringLiteral("Klientas");
        p.numberChoice = true;
        return BuildPaymentForecast(p);
    }
    // A file that can't be opened reads as an empty text, so a check for its content fails instead
    // of passing unnoticed.
    static QString fileText(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(DebtRemindersTest, TheLinesAsTheyAreLaidOut) {
    ForecastRow r;
    r.Adata = QStringLiteral("2024.05.31");
    r.Faktnr = QStringLiteral(" AB1 ");
    r.Suma1 = 60;
    r.Pavad = QStringLiteral("UAB Adresatas");
    // The number is trimmed. The date takes 10 characters and 4 spaces follow, so the number
    // starts at column 15; "AB1" and 17 spaces make 20 characters, which puts the sum at column
    // 35.
    EXPECT_EQ(ReminderInvoiceLine(r, "EUR"),
              "2024.05.31    AB1" + QString(17, u' ') + "60.00 EUR" + QString(8, u' ') + "UAB Adresatas");
    EXPECT_EQ(ReminderTotalLine(110, "EUR"), QString(21, u' ') + "Iš viso: 110.00 EUR");
    struct Case {
        const char *address;
        bool usable;
    };
    // The refused addresses differ in what is wrong: empty, a space, angle brackets, a slash, a
    // line break, no @. The address is printed on failure to tell which case it was.
    for (const Case &c : std::vector<Case>{{"a@x.lt", true},
                                           {"", false},
                                           {"a x@x.lt", false},
                                           {"<a@x.lt>", false},
                                           {"a@x.lt/b", false},
                                           {"a@x.lt\nRCPT TO:b@y.lt", false},
                                           {"be.eta", false}})
        EXPECT_EQ(usableReminderAddress(QString::fromUtf8(c.address)), c.usable) << c.address;
}

// Client 102 (a@x.lt) owes 60.00 and 50.00, 103 has no address, 104 one
// that would leave the folder: one letter, two clients listed.
TEST_F(DebtRemindersTest, ALetterPerDebtorWithAnAddress) {
    sale(1, "2024.05.01", 60, "2410", 102, {{"TPav", "UAB Adresatas"}, {"DokumentoNr", "AB1"}});
    sale(2, "2024.05.02", 50, "2410", 102, {{"TPav", "UAB Adresatas"}, {"DokumentoNr", "AB2"}});
    sale(3, "2024.05.03", 70, "2410", 103, {{"TPav", "UAB Beadresis"}, {"DokumentoNr", "AB3"}});
    sale(4, "2024.05.04", 20, "2410", 104, {{"TPav", "UAB Kreivas"}, {"DokumentoNr", "AB4"}});
    const PaymentForecastResult f = forecast();
    // Created after the forecast is built, so the check is about the statements of PlanReminders.
    testsupport::QueryPlanCheck plans(dataFolder());
    const ReminderPlan plan = PlanReminders(f);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // An address that can't be used puts the client on the same list as a missing one.
    EXPECT_EQ(plan.withoutAddress, QStringList({"103 UAB Beadresis", "104 UAB Kreivas"}));
    // An assertion that stops the test, because the first letter is indexed next.
    ASSERT_EQ(plan.letters.size(), 1u);
    const ReminderLetter &l = plan.letters[0];
    EXPECT_EQ(l.client, 102);
    EXPECT_EQ(l.address, "a@x.lt");
    ASSERT_EQ(l.lines.size(), 2);
    // The line shows the due date, not the invoice date: 2024.05.01 plus 30 days.
    EXPECT_TRUE(l.lines[0].startsWith("2024.05.31    ")) << l.lines[0].toStdString();
    EXPECT_TRUE(l.lines[0].contains("60.00 EUR"));
    EXPECT_TRUE(l.lines[1].contains("50.00 EUR"));
    // 60.00 + 50.00; the debts of clients 103 and 104 stay out of this letter.
    EXPECT_EQ(l.total, QString(21, u' ') + "Iš viso: 110.00 EUR");

    ReminderTexts t;
    t.server = QStringLiteral("smtp.x.lt");
    t.from = QStringLiteral("buhalterija@x.lt");
    t.subject = QStringLiteral("Skola");
    t.body[1] = QStringLiteral("Primename apie neapmokėtas sąskaitas:");
    QString error;
    const QString folder = WriteReminderFiles(plan, t, workFolder(), &error);
    ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
    // The name is the address with the client code in brackets. Comparing the whole list also
    // proves that no file was written for 103 or 104.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"a@x.lt(102).htm"}));
    const QString text = fileText(QDir(folder).filePath("a@x.lt(102).htm"));
    EXPECT_TRUE(text.contains("Primename apie neapmokėtas sąskaitas:"));
    EXPECT_TRUE(text.contains(QString::fromLatin1(kReminderHeading)));
    EXPECT_TRUE(text.contains("Iš viso: 110.00 EUR"));

    // A second run writes a folder of its own: no line of the first stays.
    sale(5, "2024.05.05", 10, "2410", 102, {{"TPav", "UAB Adresatas"}, {"DokumentoNr", "AB5"}});
    // The forecast is built again to pick up the new invoice: 60 + 50 + 10 gives the 120.00
    // expected below.
    const QString second = WriteReminderFiles(PlanReminders(forecast()), t, workFolder(), &error);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, folder);
    EXPECT_TRUE(fileText(QDir(second).filePath("a@x.lt(102).htm")).contains("Iš viso: 120.00 EUR"));
}

// Only the grand total: nothing to send.
TEST_F(DebtRemindersTest, AForecastOfNothingSendsNothing) {
    const ReminderPlan plan = PlanReminders(forecast());
    EXPECT_TRUE(plan.letters.empty());
    // Clients 103 and 104 have no usable address, yet they aren't listed, because they owe
    // nothing.
    EXPECT_TRUE(plan.withoutAddress.isEmpty());
}

// The texts live in GINT (a missing key and "klaida" read as empty); the
// hand-over writes kind 3 into html.ini in one update and starts Kurjos once.
TEST_F(DebtRemindersTest, TheTextsAndTheHandOver) {
    {
        ini::IniFile pdb(pdbPath());
        ini::IniFile::Changes c;
        c.writeString("GINT", "SUBJECT", "klaida");
        c.writeString("GINT", "BODY2", "Sveiki,");
        ASSERT_EQ(pdb.update(c), ini::IniFile::UpdateResult::Done);
    }
    ReminderTexts t = LoadReminderTexts(pdbPath());
    EXPECT_TRUE(t.subject.isEmpty());
    EXPECT_EQ(t.body[2], "Sveiki,");
    // The spaces around the server name are there to show that saving trims them.
    t.server = QStringLiteral(" smtp.x.lt ");
    t.from = QStringLiteral("b@x.lt");
    ASSERT_TRUE(SaveReminderTexts(pdbPath(), t));
    const ini::IniFile pdb(pdbPath());
    EXPECT_EQ(pdb.readString("GINT", "SMTP"), "smtp.x.lt");
    // The fallback comes back, so saving the texts left no value under this key.
    EXPECT_EQ(pdb.readString("GINT", "DETAL1", "none"), "none");

    process::RecordingLauncher launcher;
    // The recording launcher is declared first and so outlives the scope object that puts it in
    // place.
    process::ScopedLauncher scoped{&launcher};
    // The test never creates this folder: the hand-over is checked only for passing its path on.
    const QString folder = workFolder() + QStringLiteral("/run");
    ASSERT_TRUE(HandRemindersToSender(folder, t, dataFolder()));
    const ini::IniFile html(dataFolder() + QStringLiteral("/ini/html.ini"));
    EXPECT_EQ(html.readString("Duomenys3", "Katalogas"), folder);
    EXPECT_EQ(html.readString("SMTP3", "SMTPServeris"), "smtp.x.lt");
    EXPECT_EQ(html.readString("SMTP3", "From"), "b@x.lt");
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].path, core::MailSenderProgram());
    // One argument, not two: the kind 3 and the data folder are joined without a separator.
    EXPECT_EQ(launcher.calls[0].arguments, QStringList({"3" + dataFolder()}));
    // A sender that does not start is a failure.
    launcher.startResult = process::StartResult::NotFound;
    // The inputs are those of the successful call, so only the launcher's result can cause the
    // failure.
    EXPECT_FALSE(HandRemindersToSender(folder, t, dataFolder()));
}

}  // namespace
