/*
 * Drives whole e-mail runs: RunEmailFiles takes the settings and the listed rows, reads the stored
 * invoices, writes page or XML files and the index into a temporary folder, and returns a result.
 * FinishEmailRun then turns that result into messages and the offer to start the mail sender. The
 * renderer is a fake that records its calls, the launcher is replaced where a start is checked,
 * and the messages are read from the fixture's prompter. Rows and stored invoices are set up
 * separately, so a test can list an invoice that is not stored.
 */
#include "sales/email/email_run.h"

#include "../invoice_fixture.h"
#include "platform/process/launcher.h"
#include "xml_dump.h"

#include <QDir>
#include <QFile>

using namespace sales::email;

namespace {

// Pages that say which invoice they show; every call is recorded.
class FakeRenderer : public PageRenderer {
public:
    // The first page carries the invoice number, so a test can tell from a file's content which
    // invoice it was written for. Two pages are returned to make the page numbering visible.
    QList<QByteArray> render(const UblRequest &request, const PreparedInvoice &invoice, FileFormat) override {
        calls << request.invoiceNumber;
        cutOffs << invoice.cutOffDate;
        return {QByteArray("page1 of ") + QByteArray::number(request.invoiceNumber), QByteArray("page2")};
    }
    QList<int> calls;
    QStringList cutOffs;
};

class EmailRun : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // Invoices 1 and 2 go to client 5 and 3 to 5 to client 6, with sums from 10 to 50. With
        // TPoz set to T and nothing paid, these five are the debts the tests expect in an index;
        // invoice 6 has no TPoz and is not among them.
        for (int n : {1, 2, 3, 4, 5})
            addRow("pard1.db", {{"FaktNr", n}, {"FaktD", "2024.03.01"}, {"TpKodas", n < 3 ? 5 : 6},
                                {"Suma", 10.0 * n}, {"TPoz", "T"}, {"Tekstas", "K & <" + QString::number(n)}});
        // Dated after today (2024.03.05).
        addRow("pard1.db", {{"FaktNr", 6}, {"FaktD", "2024.04.01"}, {"TpKodas", 5}, {"Suma", 1.0}});
        // Format and mode keep their defaults here, and the tests that need others set them before
        // the run. The file names expected below rely on Htm as the default format.
        settings.dataFolder = dataFolder();
        settings.folder = mail.path();
        settings.password = QStringLiteral("pw");
    }
    // Nothing is looked up: client, address and sum are whatever the call gives or derives from n,
    // even where the stored invoice says otherwise. Only the date follows the stored one, with
    // invoice 6 as the later case.
    EmailRunRow row(int n, int client, const QString &email, bool marked = true) {
        EmailRunRow r;
        r.invoiceNumber = n;
        r.date = n == 6 ? QStringLiteral("2024.04.01") : QStringLiteral("2024.03.01");
        r.client = client;
        r.clientName = QStringLiteral("Tom & Jerry <%1>").arg(client);
        r.companyCode = QString::number(client * 100);
        r.email = email;
        r.sum = 10.0 * n;
        r.marked = marked;
        return r;
    }
    // An index that cannot be opened reads as empty, so a missing one shows up as failed
    // comparisons of the texts taken from it.
    QByteArray index() const {
        QFile f(QDir(mail.path()).filePath(kIndexFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Separate from the data folder, and new for each test because the fixture object is, so no
    // files carry over between tests.
    QTemporaryDir mail;
    EmailRunSettings settings;
    FakeRenderer renderer;
};

}  // namespace

TEST_F(EmailRun, FilesPerAddressGroupsAndTheIndex) {
    const QList<EmailRunRow> rows = {
        row(1, 5, "a@x.lt;b@y.lt"), row(2, 5, "a@x.lt;b@y.lt"),  // one group, two addresses
        row(3, 6, "c@z.lt"),         row(4, 6, "c@z.lt", false),  // unmarked: no file
        row(6, 5, "a@x.lt;b@y.lt"),                               // the first client again
        row(5, 7, "../etc@x.lt"),                                 // refused
    };
    const EmailRunResult r = RunEmailFiles(settings, rows, &renderer);
    ASSERT_EQ(r.status, EmailRunResult::Done);
    // Five of the six rows are marked. The row with the refused address counts too, although it
    // gets no file.
    EXPECT_EQ(r.marked, 5);
    EXPECT_EQ(r.refusedAddresses, QStringList{"../etc@x.lt"});
    // An invoice is rendered once even when it goes to two addresses; the same pages are then
    // written under each. Invoice 4 is unmarked and invoice 5 refused, so neither reaches the
    // renderer.
    EXPECT_EQ(renderer.calls, (QList<int>{1, 2, 3, 6}));
    EXPECT_EQ(renderer.cutOffs.last(), QStringLiteral("2024.03.05"));  // today, not the later date
    const QDir dir(mail.path());
    for (const char *name : {"a@x.lt(1)0001.htm", "a@x.lt(1)0002.htm", "b@y.lt(1)0001.htm", "b@y.lt(2)0002.htm",
                             "c@z.lt(3)0001.htm", "a@x.lt(6)0001.htm"})
        EXPECT_TRUE(dir.exists(name)) << name;
    EXPECT_FALSE(dir.exists("c@z.lt(4)0001.htm"));
    QFile page(dir.filePath("b@y.lt(2)0001.htm"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("page1 of 2"));

    const QByteArray bytes = index();
    EXPECT_FALSE(bytes.contains('\r'));
    // Client 5 comes back after client 6 and gets a second entry instead of joining the first,
    // because only consecutive rows are grouped. The refused client has no entry.
    EXPECT_EQ(emailtest::textsOf(bytes, "email"), (QStringList{"a@x.lt;b@y.lt", "c@z.lt", "a@x.lt;b@y.lt"}));
    EXPECT_EQ(emailtest::textsOf(bytes, "imones_pavadinimas").first(), QStringLiteral("Tom & Jerry <5>"));
    EXPECT_EQ(emailtest::textsOf(bytes, "komentaras").first(), QStringLiteral("K & <1"));
    // Documents come before debts. Invoices 4 and 5 were not sent, yet they are listed as debts,
    // since debts are taken from the stored invoices and not from the marked rows.
    EXPECT_EQ(emailtest::textsOf(bytes, "numeris"),
              (QStringList{"1", "2", "3", "6", /* debts */ "1", "2", "3", "4", "5"}));
    // The one-address client's entry names a file that exists.
    EXPECT_TRUE(dir.exists(emailtest::textsOf(bytes, "failo_vardas").at(2)));
    // The mask 0x0077 picks the rights of group and others, none of which may be set.
    EXPECT_EQ(QFile(dir.filePath(kIndexFileName)).permissions() & 0x0077, 0);
}

TEST_F(EmailRun, AnInvoiceNoLongerStoredWritesNothing) {
    // Both formats are run because Htm pages come from the renderer and XML files do not, and a
    // missing invoice has to be skipped either way without ending the run.
    for (const FileFormat f : {FileFormat::Htm, FileFormat::Xml}) {
        settings.format = f;
        const EmailRunResult r = RunEmailFiles(settings, {row(1, 5, "a@x.lt"), row(42, 5, "a@x.lt")}, &renderer);
        ASSERT_EQ(r.status, EmailRunResult::Done);
        EXPECT_EQ(r.missing, QList<int>{42});
        EXPECT_EQ(emailtest::textsOf(index(), "dokumentas").size(), 1 + 5);  // one invoice, five debts
        EXPECT_FALSE(r.written.join(u'|').contains("42"));
    }
    // With the only row missing, the run still finishes, and the missing number is the first thing
    // the user is told.
    FinishEmailRun(RunEmailFiles(settings, {row(42, 5, "a@x.lt")}, &renderer), settings);
    EXPECT_EQ(prompter_.texts().first(), QStringLiteral("Nėra faktūros : 42"));
}

TEST_F(EmailRun, XmlWritesUblFilesAndNoPages) {
    settings.format = FileFormat::Xml;
    settings.mode = EmailMode::Sales;
    const EmailRunResult r = RunEmailFiles(settings, {row(1, 5, "a@x.lt"), row(3, 6, "c@z.lt")}, &renderer);
    ASSERT_EQ(r.status, EmailRunResult::Done);
    EXPECT_TRUE(renderer.calls.isEmpty());
    // XML names carry no address, so there is one file per invoice. The index is listed as written
    // too, after the files it refers to.
    EXPECT_EQ(r.written, (QStringList{"INVOICE1.XML", "INVOICE3.XML", "KVD_INFO.XML"}));
    // Two names although the index also holds debts: a debt has no file name of its own.
    EXPECT_EQ(emailtest::textsOf(index(), "failo_vardas"), (QStringList{"INVOICE1.XML", "INVOICE3.XML"}));
    QFile ubl(QDir(mail.path()).filePath("INVOICE3.XML"));
    ASSERT_TRUE(ubl.open(QIODevice::ReadOnly));
    EXPECT_EQ(emailtest::textsOf(ubl.readAll(), "PayableAmount"), QStringList{"30.00"});
}

TEST_F(EmailRun, PrepaymentModeStillListsTheSalesDebts) {
    // The prepayment invoice is stored in its own table, under the same number 1 as a sales
    // invoice. Its sum of 7 must not turn up among the debts, which remain the 10 to 50 of the
    // sales invoices.
    addRow("parduz1.db", {{"Faktnr", 1}, {"Faktd", "2024.03.01"}, {"Tpkodas", 5}, {"Suma", 7.0}});
    settings.mode = EmailMode::Prepayment;
    ASSERT_EQ(RunEmailFiles(settings, {row(1, 5, "a@x.lt")}, &renderer).status, EmailRunResult::Done);
    const QByteArray bytes = index();
    EXPECT_EQ(emailtest::textsOf(bytes, "tipas").first(), QStringLiteral("Sąskaita išankstiniam apmokėjimui"));
    EXPECT_EQ(emailtest::textsOf(bytes, "skola_valiuta"), (QStringList{"10.00", "20.00", "30.00", "40.00", "50.00"}));
}

TEST_F(EmailRun, FolderFormatAndLockedFileOutcomes) {
    settings.folder.clear();
    EXPECT_EQ(RunEmailFiles(settings, {row(1, 5, "a@x.lt")}, &renderer).status, EmailRunResult::BadFolder);
    // A folder that is set but does not exist gives the same result as one that is not set.
    settings.folder = mail.path() + "/nera";
    EXPECT_EQ(RunEmailFiles(settings, {row(1, 5, "a@x.lt")}, &renderer).status, EmailRunResult::BadFolder);
    settings.folder = mail.path();
    settings.format = FileFormat::Wmf;
    EXPECT_EQ(RunEmailFiles(settings, {row(1, 5, "a@x.lt")}, &renderer).status, EmailRunResult::Unsupported);
    settings.format = FileFormat::Htm;
    // A folder with content under the index's name cannot be replaced by a file, so the run ends
    // as Locked. The failed file is reported with its path here, and the message repeats it in
    // full.
    QDir().mkpath(QDir(mail.path()).filePath("KVD_INFO.XML/x"));
    const EmailRunResult r = RunEmailFiles(settings, {row(1, 5, "a@x.lt")}, &renderer);
    EXPECT_EQ(r.status, EmailRunResult::Locked);
    EXPECT_TRUE(r.failedFile.endsWith("/KVD_INFO.XML"));
    FinishEmailRun(r, settings);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Byla jau atidaryta !!!\n") + r.failedFile);
    // Only the status is given; the other members keep their defaults, and the message for a bad
    // folder needs none of them.
    FinishEmailRun({EmailRunResult::BadFolder}, settings);
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Klaidingas failų katalogas"));
}

TEST_F(EmailRun, TheMailSenderIsOfferedAndItsFailedStartShown) {
    process::RecordingLauncher launcher;
    process::ScopedLauncher scoped(&launcher);
    // A default result counts as a finished run, so the offer to send is made. The refused address
    // is reported before that question.
    EmailRunResult done;
    done.refusedAddresses = {"a/b@x.lt"};
    FinishEmailRun(done, settings);  // answered no
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(prompter_.texts(), (QStringList{"Netinkamas el. pašto adresas: a/b@x.lt",
                                              "Failai siuntimui elektroniniu paštu paruošti. Siųsti dabar?"}));
    prompter_.answers = {core::Answer::Yes};
    launcher.startResult = process::StartResult::NotFound;
    settings.mode = EmailMode::Prepayment;
    FinishEmailRun(EmailRunResult(), settings);
    ASSERT_EQ(launcher.calls.size(), 1u);
    // The sender is given the data folder, not the folder the files were written to, behind the
    // digit of the prepayment mode.
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{"2" + dataFolder()});
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nepavyko išsiųsti."));
}
