// Two invoices from the batch window's e-mail run to the mail sender: the
// run writes the HTM pages and the index and starts the sender with one
// argument; the sender's model, started with that argument, mails both pages
// to the loopback sink.
#include "sales/invoice_fixture.h"

#include "mailer/mailer_model.h"
#include "mailer/messenger.h"
#include "mailer/startup.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "sales/batch/invoice_batch.h"
#include "sales/email/ui/batch_email.h"
#include "support/smtp_sink.h"
#include "support/printing_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// Sets up two clients with one invoice each and a mail folder for the batch run to fill. The
// launcher keeps the call that would start the sender, and each test feeds its arguments to
// resolveStartup and runs the model in the test's own process, against the same folders and the
// sink.
class InvoiceMail : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // Installed before a test builds its batch, because runEmail works through hooks held
        // outside the batch object; TearDown empties them again.
        sales::email::InstallBatchEmailHooks();
        // The client code ties invoice to client: invoice 1 carries TpKodas 5 and invoice 2
        // carries 6, so the first page is named after the first Epastas and the second after the
        // other.
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Epastas", "a@x.lt"}});
        addRow("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "UAB Kitas"}, {"Epastas", "b@y.lt"}});
        for (int n = 1; n <= 2; ++n) {
            // The amounts agree with the single line added below: PrSuma 10 plus PVMsuma 2.1 gives
            // Suma 12.1.
            addInvoice(n, {{"TpKodas", n == 1 ? 5 : 6}, {"TPav", "Pirkėjas"}, {"TPoz", "T"}, {"Suma", 12.1},
                           {"PVMSu", 2.1}, {"DokumentoNr", QStringLiteral("AB%1").arg(n)}});
            addRow("pard2.db", {{"FaktNr", n}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 1}, {"Kaina", 10},
                                {"PrSuma", 10}, {"PVM", 1}, {"PVMsuma", 2.1}});
        }
        // A folder with a blank, as users name them.
        mailFolder = QDir(tmp.path()).filePath("el pastas");
        ASSERT_TRUE(QDir().mkpath(mailFolder));
    }
    // The hooks are reached through static functions and outlive the fixture, so they are emptied
    // here; otherwise a later test in the same program would still find them installed.
    void TearDown() override {
        sales::InvoiceBatch::emailRunHook() = {};
        sales::InvoiceBatch::emailPreviewHook() = {};
        InvoiceFixture::TearDown();
    }
    // A file that cannot be opened gives the same empty array as an empty file, so the tests first
    // assert that the content is not empty and only then compare it.
    QByteArray mailFile(const QString &name) const {
        QFile f(QDir(mailFolder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir tmp;
    QString mailFolder;
    process::RecordingLauncher launcher;
    // Declared after the launcher it points to, so it is destroyed first and never holds a pointer
    // to a dead object.
    process::ScopedLauncher scoped{&launcher};
    testsupport::SmtpSink sink;
};

// Follows one run from the invoice rows to the received mails. The page bytes are read before the
// send, because the sender deletes a page once it is mailed; the saved bytes are then compared
// with what arrived.
TEST_F(InvoiceMail, TheRunsFilesReachTheSinkThroughTheMailSender) {
    sales::InvoiceBatch batch(1, dataFolder(), work_.path(), pdbPath());
    batch.setPeriodText(QStringLiteral("2024.03.01-2024.03.31"));
    // The period has to be set before this call; the row count after it shows that both invoices
    // were taken in.
    ASSERT_TRUE(batch.leavePeriod());
    ASSERT_EQ(batch.rowCount(), 2);
    batch.settings.Adresas = mailFolder;
    batch.settings.Formatas = 0;  // HTM
    // Queued before runEmail, which asks its question while it runs.
    prompter_.answers = {core::Answer::Yes};
    batch.runEmail();
    ASSERT_EQ(launcher.calls.size(), 1u);
    // A page is named by the client's address, the invoice number in brackets and 0001. The sender
    // has nothing but this name to tell it the recipient and the id of a page.
    const QByteArray pageA = mailFile("a@x.lt(1)0001.htm"), pageB = mailFile("b@y.lt(2)0001.htm");
    ASSERT_FALSE(pageA.isEmpty());
    ASSERT_FALSE(pageB.isEmpty());

    // The sender as its program starts it: the argument it was given.
    const mailer::Startup startup =
        mailer::resolveStartup(mailer::joinArguments(launcher.calls[0].arguments), tmp.filePath("config"));
    // The suffix selects the numbered sections, so the settings below go into Duomenys1 and SMTP1.
    EXPECT_EQ(startup.suffix, "1");
    // Both sides are made canonical, so a link or another spelling of the same folder does not
    // fail the comparison.
    EXPECT_EQ(QDir(startup.dataFolder).canonicalPath(), QDir(dataFolder()).canonicalPath());
    {
        // The block ends the ini object's life before the model is built and reads the same file.
        ini::IniFile ini(startup.settingsPath);
        ini.writeString("Duomenys1", "Katalogas", mailFolder);
        ini.writeString("SMTP1", "SMTPServeris", sink.address());
        ini.writeString("SMTP1", "From", "saskaitos@imone.lt");
        ini.writeString("SMTP1", "Subject", "Sąskaita faktūra");
    }
    mailer::RecordingMessenger messages;
    mailer::MailerModel model(startup, messages, tmp.filePath("siuntimas"));
    model.setTimeouts({5, 30, 30});
    model.activate();
    model.send();

    const QList<testsupport::SinkMail> mails = sink.mails();
    ASSERT_EQ(mails.size(), 2);
    // Keyed by the first recipient, so the checks do not depend on the order in which the mails
    // arrived.
    QMap<QString, testsupport::SinkMail> byRecipient;
    for (const testsupport::SinkMail &m : mails)
        byRecipient.insert(m.rcpt.value(0), m);
    ASSERT_TRUE(byRecipient.contains("a@x.lt"));
    ASSERT_TRUE(byRecipient.contains("b@y.lt"));
    EXPECT_EQ(byRecipient["a@x.lt"].attachmentNames(), QStringList{"a@x.lt(1)0001.htm"});
    EXPECT_EQ(byRecipient["b@y.lt"].attachmentNames(), QStringList{"b@y.lt(2)0001.htm"});
    // Part 0 is the letter text and part 1 the first attachment. With no such part, value(1) gives
    // an empty one and the check fails instead of reading past the list.
    EXPECT_EQ(byRecipient["a@x.lt"].parts().value(1).content, pageA);
    EXPECT_EQ(byRecipient["b@y.lt"].parts().value(1).content, pageB);
    // Sent pages are gone; the index, which names no recipient, stays.
    const QStringList left = QDir(mailFolder).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"KVD_INFO.XML"});
}

// The sender's own folder setting points elsewhere (an older folder): the
// folder the run hands over wins. The run writes UBL files, which name no
// recipient; the index does, and the same server takes them.
TEST_F(InvoiceMail, TheUblFilesOfTheRunReachTheSinkWhateverTheSendersFolderWas) {
    const QString other = tmp.filePath("senas aplankas");
    ASSERT_TRUE(QDir().mkpath(other));
    // The settings exist before the run here, so resolveStartup must pick this file in the data
    // folder; the canonical paths are compared further down.
    const QString iniPath = QDir(dataFolder()).filePath("ini/html.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(iniPath).absolutePath()));
    {
        ini::IniFile ini(iniPath);
        // A folder that exists but holds no invoices: if the sender kept to it, the file list
        // below would come out empty.
        ini.writeString("Duomenys1", "Katalogas", other);
        ini.writeString("SMTP1", "SMTPServeris", sink.address());
        ini.writeString("SMTP1", "From", "saskaitos@imone.lt");
        ini.writeString("SMTP1", "Subject", "Sąskaita faktūra");
    }
    sales::InvoiceBatch batch(1, dataFolder(), work_.path(), pdbPath());
    batch.setPeriodText(QStringLiteral("2024.03.01-2024.03.31"));
    ASSERT_TRUE(batch.leavePeriod());
    batch.settings.Adresas = mailFolder;
    batch.settings.Formatas = 7;  // XML
    prompter_.answers = {core::Answer::Yes};
    batch.runEmail();
    ASSERT_EQ(launcher.calls.size(), 1u);
    // Kept before the send for the same reason as the pages: a mailed file is deleted.
    const QByteArray ubl = mailFile("INVOICE1.XML");
    ASSERT_FALSE(ubl.isEmpty());

    const mailer::Startup startup =
        mailer::resolveStartup(mailer::joinArguments(launcher.calls[0].arguments), tmp.filePath("config"));
    EXPECT_EQ(QFileInfo(startup.settingsPath).canonicalFilePath(), QFileInfo(iniPath).canonicalFilePath());
    mailer::RecordingMessenger messages;
    mailer::MailerModel model(startup, messages, tmp.filePath("siuntimas"));
    model.setTimeouts({5, 30, 30});
    model.activate();
    // The index lies in the same folder but is not listed, as it is not a file to be mailed here.
    EXPECT_EQ(model.files(), QStringList({"INVOICE1.XML", "INVOICE2.XML"}));
    ASSERT_TRUE(model.send());
    EXPECT_EQ(messages.texts, QStringList{"Visi failai išsiųsti iš jūsų kompiuterio."});
    QMap<QString, testsupport::SinkMail> byRecipient;
    for (const testsupport::SinkMail &m : sink.mails())
        byRecipient.insert(m.rcpt.value(0), m);
    // Equal recipients would overwrite one another in the map, so a size of 2 also shows that the
    // two addresses differ.
    ASSERT_EQ(byRecipient.size(), 2);
    EXPECT_EQ(byRecipient["a@x.lt"].attachmentNames(), QStringList{"INVOICE1.XML"});
    EXPECT_EQ(byRecipient["a@x.lt"].parts().value(1).content, ubl);
    EXPECT_EQ(byRecipient["b@y.lt"].attachmentNames(), QStringList{"INVOICE2.XML"});
    EXPECT_EQ(QDir(mailFolder).entryList(QDir::Files), QStringList{"KVD_INFO.XML"});
}

// A kind the sender has not begun takes its server from the unsuffixed
// sections: the handed folder goes there too, so both arrive.
TEST_F(InvoiceMail, AKindNotBegunGetsTheFolderWithTheUnsuffixedSettings) {
    // Only the section SMTP is written, neither SMTP1 nor Duomenys1, so the sender finds nothing
    // of its own for suffix 1.
    const QString iniPath = QDir(dataFolder()).filePath("ini/html.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(iniPath).absolutePath()));
    {
        ini::IniFile ini(iniPath);
        ini.writeString("SMTP", "SMTPServeris", sink.address());
        ini.writeString("SMTP", "From", "saskaitos@imone.lt");
    }
    sales::InvoiceBatch batch(1, dataFolder(), work_.path(), pdbPath());
    batch.setPeriodText(QStringLiteral("2024.03.01-2024.03.31"));
    ASSERT_TRUE(batch.leavePeriod());
    batch.settings.Adresas = mailFolder;
    batch.settings.Formatas = 0;
    prompter_.answers = {core::Answer::Yes};
    batch.runEmail();
    ASSERT_EQ(launcher.calls.size(), 1u);
    const mailer::Startup startup =
        mailer::resolveStartup(mailer::joinArguments(launcher.calls[0].arguments), tmp.filePath("config"));
    mailer::RecordingMessenger messages;
    mailer::MailerModel model(startup, messages, tmp.filePath("siuntimas"));
    // Activation alone loads the settings and lists the files; this test needs no send.
    model.activate();
    // The test wrote no Katalogas to the ini file, so this value comes from the folder the run
    // handed over, while the server address comes from the unsuffixed section.
    EXPECT_EQ(model.settings().edit(mailer::Edit::Katalogas), mailFolder);
    EXPECT_EQ(model.settings().edit(mailer::Edit::SMTPServeris), sink.address());
    EXPECT_EQ(model.files(), QStringList({"a@x.lt(1)0001.htm", "b@y.lt(2)0001.htm"}));
}

}  // namespace
