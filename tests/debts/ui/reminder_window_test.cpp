// The debt-reminder mailing as a person uses it: the forecast's button only
// for a receipts forecast of invoices by client in the short form, the texts
// typed with real keys, "&Siųsti" clicked, the questions answered.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "debts/ui/forecast_windows.h"
#include "debts/ui/reminder_window.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace debts;

// Checks the reminder mailing that starts from a payment forecast. SetUp stores two debtors, one
// with an e-mail address and one without, and params gives the one kind of forecast that offers
// the mailing. The tests build the forecast report, pass its result to the mailing window and look
// at the lists, the letter files, the stored settings and the recorded launcher calls. The
// prompter's answers must be filled in before each click that asks a question.
class ReminderWindowTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        core::companySettings().currencySign = QStringLiteral("EUR");
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        // Client 102 has an address and two invoices, client 103 one invoice and no address. A run
        // should therefore give one letter for 102 and list 103 as a client that cannot be
        // reached.
        client(102, QStringLiteral("UAB Adresatas"), 1, {{"Epastas", "a@x.lt"}});
        client(103, QStringLiteral("UAB Beadresis"), 1);
        sale(1, "2024.05.01", 60, "2410", 102, {{"TPav", "UAB Adresatas"}});
        sale(2, "2024.05.02", 50, "2410", 102, {{"TPav", "UAB Adresatas"}});
        sale(3, "2024.05.03", 70, "2410", 103, {{"TPav", "UAB Beadresis"}});
    }
    void TearDown() override {
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // The fields not set here keep their defaults, which count as invoices in the short form. The
    // date lies after all three sales.
    static PaymentForecastParams params() {
        PaymentForecastParams p;
        p.dataFolder = core::session().dataFolder;
        p.mode = 1;
        p.untilDate = QStringLiteral("2024.06.30");
        p.grouping = QStringLiteral("Klientas");
        p.numberChoice = true;
        return p;
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
};

TEST_F(ReminderWindowTest, TheButtonOnlyForTheDebtorsForecast) {
    struct Case {
        const char *what;
        std::function<void(PaymentForecastParams &)> change;
        bool shown;
    };
    // Each case changes one thing in a fresh copy of the parameters, so a button shown by mistake
    // points to the single condition that was not checked.
    const std::vector<Case> cases{
        {"receipts, invoices, by client, short, by document number", [](PaymentForecastParams &) {}, true},
        {"without the document number", [](PaymentForecastParams &p) { p.numberChoice = false; }, false},
        {"payments", [](PaymentForecastParams &p) { p.mode = 2; }, false},
        {"prepayment invoices", [](PaymentForecastParams &p) { p.kind = 1; }, false},
        {"totals only", [](PaymentForecastParams &p) { p.form = 1; }, false},
        {"by category", [](PaymentForecastParams &p) { p.grouping = QStringLiteral("Kliento kategorija"); }, false},
    };
    for (const Case &c : cases) {
        PaymentForecastParams p = params();
        c.change(p);
        TfMokPrognozAtask report(p);
        // The report is never shown, so isVisible would be false in every case. isHidden tells
        // whether the button itself was hidden, whatever the state of its window.
        EXPECT_EQ(!report.SpeedButton2->isHidden(), c.shown) << c.what;
    }
}

TEST_F(ReminderWindowTest, SendingByKeysAndTheMouse) {
    // Records the calls instead of starting a program. It is declared before the scope object that
    // installs it, and so outlives it.
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped{&launcher};
    TfMokPrognozAtask report(params());
    // The window works on the forecast's result, so the report is declared first and is destroyed
    // after it.
    TSkolosPastas1 w(report.result());
    w.show();
    EXPECT_EQ(w.windowTitle(), "Skolos");
    // Server and sender are required.
    QTest::mouseClick(w.ButtonSiusti, Qt::LeftButton);
    // Exactly one text: with the fields empty the click stops at the message and does not reach
    // the question about sending.
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(prompter.texts().last(), "Pašto serverio bei jusu pašto adreso laukeliai turi būti užpildyti.");
    const auto type = [](QLineEdit *e, const QString &text) {
        e->setFocus();
        QTest::keyClicks(e, text);
    };
    type(w.EditSMTP, QStringLiteral("smtp.x.lt"));
    type(w.EditFrom, QStringLiteral("b@x.lt"));
    type(w.EditSubject, QStringLiteral("Skola"));
    type(w.Edit1, QStringLiteral("Primename apie skola"));
    // "Ar vykdyti siuntimą?" and the clients without an address: yes, yes.
    prompter.answers = {core::Answer::Yes, core::Answer::Yes};
    QTest::mouseClick(w.ButtonSiusti, Qt::LeftButton);
    ASSERT_EQ(w.ListBeAdreso->count(), 1);
    EXPECT_EQ(w.ListBeAdreso->item(0)->text(), "103 UAB Beadresis");
    ASSERT_EQ(w.ListIssiusta->count(), 1);
    EXPECT_EQ(w.ListIssiusta->item(0)->text(), "102 UAB Adresatas");
    // The two invoices of client 102 (60.00 and 50.00) are answered by one call, not two.
    ASSERT_EQ(launcher.calls.size(), 1u);
    const ini::IniFile html(dataFolder() + QStringLiteral("/ini/html.ini"));
    const QString folder = html.readString("Duomenys3", "Katalogas");
    // The letter is named by address and client code. Comparing the whole folder also shows that
    // no file was made for client 103.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"a@x.lt(102).htm"}));
    const ini::IniFile pdb(pdbPath());
    // The subject and the text are kept in the settings file after sending.
    EXPECT_EQ(pdb.readString("GINT", "SUBJECT"), "Skola");
    EXPECT_EQ(pdb.readString("GINT", "BODY1"), "Primename apie skola");
    w.grab().save(workFolder() + QStringLiteral("/reminders.png"));
    if (qEnvironmentVariableIsSet("TARVEL_KEEP_GRABS"))
        w.grab().save(qEnvironmentVariable("TARVEL_KEEP_GRABS") + QStringLiteral("/reminders.png"));

    // A sender that does not start: "Nepavyko išsiųsti." and nobody listed.
    launcher.startResult = process::StartResult::Failed;
    prompter.answers = {core::Answer::Yes, core::Answer::Yes};
    // Emptied because the name from the first run is still in it; otherwise the count of 0 below
    // could not show that the failed run added nobody.
    w.ListIssiusta->clear();
    QTest::mouseClick(w.ButtonSiusti, Qt::LeftButton);
    EXPECT_EQ(prompter.texts().last(), "Nepavyko išsiųsti.");
    EXPECT_EQ(w.ListIssiusta->count(), 0);
    // "Ne" to the first question sends nothing.
    prompter.answers = {core::Answer::No};
    // The count is taken beforehand because the recorder still holds the calls of the earlier
    // runs. Only the difference matters.
    const size_t calls = launcher.calls.size();
    EXPECT_FALSE(w.SiustiClick());
    EXPECT_EQ(launcher.calls.size(), calls);
}

TEST_F(ReminderWindowTest, NoSettingsFileNoWindow) {
    TfMokPrognozAtask report(params());
    // Switched after the forecast is built, so that only the opening of the mailing window meets
    // the missing file.
    core::session().pdbPath = workFolder() + QStringLiteral("/nera.pdb");
    // A missing settings file ends in a message and false, before there is a window to fill in.
    EXPECT_FALSE(TSkolosPastas1::Open(report.result(), nullptr));
    EXPECT_EQ(prompter.texts().last(), "Nėra \"" + workFolder() + "/nera.pdb\" failo.");
}

}  // namespace
