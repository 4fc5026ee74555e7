/*
 * Runs the e-mail actions of the invoice batch from the stored rows to the files in a mail folder,
 * the index and the start of the mail sender. The batch reaches this code through hooks that
 * SetUp() installs and TearDown() clears. Questions and messages go to the fixture's prompter, and
 * program starts to a recording launcher, so a test gives its answers first and then reads what
 * was asked and started.
 */
#include "sales/email/ui/batch_email.h"

#include "../../invoice_fixture.h"
#include "../xml_dump.h"
#include "support/table_rows.h"
#include "platform/ini/ini_file.h"
#include "platform/process/launcher.h"
#include "printforms/ui/report_preview_window.h"
#include "sales/batch/invoice_batch.h"
#include "support/printing_windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace sales::email;
using sales::InvoiceBatch;

namespace {

class BatchEmail : public salestest::InvoiceFixture {
protected:
    void SetUp() override {
        InvoiceFixture::SetUp();
        // The batch calls the run and the preview through static hooks, so they have to be in
        // place before a test uses either.
        InstallBatchEmailHooks();
        // Buyer 5 has two addresses in one field, separated by a semicolon, and buyer 6 has one.
        // Invoices 1 and 3 go to buyer 5, invoice 2 to buyer 6.
        addRow("Pirktiek.db", {{"Tpkodas", 5}, {"TPav", "UAB Pirkėjas"}, {"Epastas", "a@x.lt;b@y.lt"}});
        addRow("Pirktiek.db", {{"Tpkodas", 6}, {"TPav", "UAB Kitas"}, {"Epastas", "c@z.lt"}});
        for (int n = 1; n <= 3; ++n) {
            addInvoice(n, {{"TpKodas", n == 2 ? 6 : 5}, {"TPav", "Pirkėjas"}, {"TPoz", "T"}, {"Suma", 12.1},
                           {"PVMSu", 2.1}, {"DokumentoNr", QStringLiteral("AB%1").arg(n)}});
            addRow("pard2.db", {{"FaktNr", n}, {"EilNr", 1}, {"PrKodas", 1}, {"PrKiekis", 1}, {"Kaina", 10},
                                {"PrSuma", 10}, {"PVM", 1}, {"PVMsuma", 2.1}});
        }
        addRow("parduz1.db", {{"Faktnr", 21}, {"Faktd", "2024.03.02"}, {"Tpkodas", 6}, {"Tpav", "Avansas"},
                              {"Suma", 5.0}, {"Tpoz", "T"}});
        writePdb("PardavimaiEmail", "Slaptazodis", "slapt1");
    }
    void TearDown() override {
        // The hooks are static and would otherwise stay set for tests that run later in the same
        // process.
        InvoiceBatch::emailRunHook() = {};
        InvoiceBatch::emailPreviewHook() = {};
        // A preview window stays open after its test; left alone, the search for such a window
        // could find an old one.
        for (QWidget *w : QApplication::topLevelWidgets()) delete w;
        InvoiceFixture::TearDown();
    }
    void writePdb(const char *section, const char *key, const QString &value) {
        ini::IniFile pdb(pdbPath());
        ini::IniFile::Changes c;
        c.writeString(section, key, value);
        ASSERT_EQ(pdb.update(c), ini::IniFile::UpdateResult::Done);
    }
    // Mode 1 loads the sales invoices and mode 2 the prepayments. The rows arrive when the period
    // is left, so the period has to be set before that. The destination becomes the temporary mail
    // folder.
    std::unique_ptr<InvoiceBatch> loaded(int mode) {
        auto b = std::make_unique<InvoiceBatch>(mode, dataFolder(), work_.path(), pdbPath());
        b->setPeriodText(QStringLiteral("2024.03.01-2024.03.31"));
        EXPECT_TRUE(b->leavePeriod());
        b->settings.Adresas = mail.path();
        return b;
    }
    QStringList mailFiles() const { return QDir(mail.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir mail;
    process::RecordingLauncher launcher;
    // Declared after launcher, whose address it takes, so it is destroyed before the object it
    // points to.
    process::ScopedLauncher scoped{&launcher};
};

TEST_F(BatchEmail, TheRunWritesTheMarkedRowsAndStartsTheMailSender) {
    auto b = loaded(1);
    ASSERT_EQ(b->rowCount(), 3);
    // Invoice 3 loses its mark, so neither its files nor its entry may show up below.
    for (int i = 0; i < b->rowCount(); ++i)
        if (b->rows().at(i).Faktnr == 3) b->setMarked(i, false);
    prompter_.answers = {core::Answer::Yes};
    b->runEmail();
    // A separate file is written for each address: two for invoice 1, one for invoice 2, and the
    // index beside them.
    EXPECT_EQ(mailFiles(), (QStringList{"KVD_INFO.XML", "a@x.lt(1)0001.htm", "b@y.lt(1)0001.htm",
                                        "c@z.lt(2)0001.htm"}));
    QFile index(QDir(mail.path()).filePath("KVD_INFO.XML"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray bytes = index.readAll();
    // The password comes from the .pdb, the names from the work list.
    EXPECT_EQ(emailtest::textsOf(bytes, "slaptazodis"), QStringList{"slapt1"});
    // The index keeps the buyer's address field whole, although the files were split by address.
    EXPECT_EQ(emailtest::textsOf(bytes, "email"), (QStringList{"a@x.lt;b@y.lt", "c@z.lt"}));
    EXPECT_EQ(prompter_.texts(), QStringList{"Failai siuntimui elektroniniu paštu paruošti. Siųsti dabar?"});
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].path, MailSenderProgram());
    // Mode and data folder are joined into one argument with nothing between them.
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{"1" + dataFolder()});
}

TEST_F(BatchEmail, ThePrepaymentModeAndTheWindowsFormat) {
    auto b = loaded(2);
    ASSERT_EQ(b->rowCount(), 1);
    b->settings.Formatas = int(FileFormat::Xml);
    prompter_.answers = {core::Answer::Yes};
    b->runEmail();
    // In the XML format the file is named after the invoice number and not after the address.
    EXPECT_EQ(mailFiles(), (QStringList{"INVOICE21.XML", "KVD_INFO.XML"}));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{"2" + dataFolder()});
}

TEST_F(BatchEmail, OutcomesGoThroughTheCatalogue) {
    auto b = loaded(1);
    // No is no start; the files stay for later.
    b->runEmail();
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(mailFiles().size(), 6);  // three invoices, two of them to two addresses, and the index
    // A failed start says so.
    launcher.startResult = process::StartResult::NotFound;
    // The prompter gathers texts across runs, so they are cleared to leave only those of the next
    // one.
    prompter_.asked.clear();
    prompter_.answers = {core::Answer::Yes};
    b->runEmail();
    EXPECT_EQ(prompter_.texts().last(), QStringLiteral("Nepavyko išsiųsti."));
    // A folder that is not there, and a format not written.
    prompter_.asked.clear();
    b->settings.Adresas = mail.path() + "/nera";
    b->runEmail();
    b->settings.Adresas = mail.path();
    b->settings.Formatas = int(FileFormat::Emf);
    b->runEmail();
    // Exactly one message from each of the two runs: both stop before the question about sending.
    EXPECT_EQ(prompter_.texts(), (QStringList{"Klaidingas failų katalogas", "Šis formatas nepalaikomas"}));
    // An index that cannot be replaced stops the run.
    prompter_.asked.clear();
    b->settings.Formatas = 0;
    ASSERT_TRUE(QDir(mail.path()).remove("KVD_INFO.XML"));
    // A folder with something in it takes the index file's name, so the file can be neither opened
    // for writing nor moved into place.
    ASSERT_TRUE(QDir().mkpath(QDir(mail.path()).filePath("KVD_INFO.XML/x")));
    b->runEmail();
    EXPECT_EQ(prompter_.texts().last(),
              QStringLiteral("Byla jau atidaryta !!!\n") + QDir(mail.path()).filePath("KVD_INFO.XML"));
}

TEST_F(BatchEmail, ARefusedAddressIsNamed) {
    auto b = loaded(1);
    {
        // The address becomes part of a file name, and ../ in it would lead out of the mail
        // folder.
        ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), "Pirktiek.db", {6}, {{"Epastas", "../c@z.lt"}}));
    }
    // Loaded again after the change, so the batch works with the new address.
    b = loaded(1);
    b->runEmail();
    EXPECT_EQ(prompter_.texts().first(), QStringLiteral("Netinkamas el. pašto adresas: ../c@z.lt"));
    EXPECT_FALSE(mailFiles().join(u'|').contains("c@z.lt"));
}

TEST_F(BatchEmail, ThePreviewShowsTheCurrentRowsForm) {
    auto b = loaded(1);
    // The search has no end check; it relies on invoice 2, stored by SetUp(), being among the
    // loaded rows.
    int row = 0;
    while (b->rows().at(row).Faktnr != 2) ++row;
    BandedReport first, second;
    ASSERT_TRUE(BatchPreviewReport(*b, row, &first));
    // Only this option differs between the two reports, so a different dump shows that the preview
    // follows the batch settings.
    b->settings.Gervalda = true;
    ASSERT_TRUE(BatchPreviewReport(*b, row, &second));
    EXPECT_NE(DescribeReport(first).dump(), DescribeReport(second).dump());
    // The batch holds three rows, so 7 is past the end and gives false.
    EXPECT_FALSE(BatchPreviewReport(*b, 7, &first));

    b->previewEmail(row);
    printforms::ReportPreviewWindow *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = dynamic_cast<printforms::ReportPreviewWindow *>(w)) shown = p;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_GE(shown->pageCount(), 1);
    EXPECT_TRUE(prompter_.texts().isEmpty());
    EXPECT_TRUE(mailFiles().isEmpty());  // a preview writes nothing

    // An invoice removed since the load.
    {
        // The batch still lists the row after this, so the preview has to notice at the time of
        // opening that the invoice is gone, and it names the number.
        ASSERT_EQ(testsupport::RemoveRows(dataFolder(), "pard1.db", {2}), 1);
    }
    b->previewEmail(row);
    EXPECT_EQ(prompter_.texts(), QStringList{"Nėra faktūros : 2"});
}

}  // namespace
