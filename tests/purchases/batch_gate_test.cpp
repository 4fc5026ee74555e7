// The command-line batch gate with the purchases module's export job.
#include "journal_fixture.h"

#include "core/app_module.h"
#include "core/batch.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/lock_wait.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "support/table_rows.h"
#include "purchases/purchases_module.h"
#include "support/company_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// The arguments are decoded as UTF-8, and L({}) gives an empty list, the case of a program started
// without any arguments at all.
QStringList L(std::initializer_list<const char *> items) {
    QStringList l;
    for (const char *i : items) l << QString::fromUtf8(i);
    return l;
}

// Argument 0 is the place of the .pdb file, so a command standing there is not found. The command
// needs its dash and must match as a whole, in any letter case: "PI_FAKTURU_EKSP" and
// "-PI_FAKTURU_EKSP2" both give nothing. With two commands present the earlier one wins, as the
// payment import does at position 1.
TEST(BatchCommandSearch, FirstArgumentNeverCountsThenTheFirstCommandDecides) {
    using core::BatchCommand;
    const struct {
        QStringList arguments;
        std::optional<BatchCommand> command;
        // Index of the command in the argument list; its own arguments follow from the next index.
        // It is not compared where no command is expected.
        int position;
    } cases[] = {
        {L({}), std::nullopt, 0},
        {L({"a.pdb"}), std::nullopt, 0},
        {L({"-PI_FAKTURU_EKSP"}), std::nullopt, 0},
        {L({"a.pdb", "-MULTIINSTANCE"}), std::nullopt, 0},
        {L({"a.pdb", "-PI_FAKTURU_EKSP", "2024.01.01", "2024.01.31", "f.txt"}), BatchCommand::PurchaseJournalExport, 1},
        {L({"a.pdb", "-pi_fakturu_eksp"}), BatchCommand::PurchaseJournalExport, 1},
        {L({"a.pdb", "-MULTIINSTANCE", "-Pi_Fakturu_Eksp"}), BatchCommand::PurchaseJournalExport, 2},
        {L({"a.pdb", "-pi_mokejimu_imp", "-PI_FAKTURU_EKSP"}), BatchCommand::PaymentImport, 1},
        {L({"a.pdb", "PI_FAKTURU_EKSP", "-PI_FAKTURU_EKSP2"}), std::nullopt, 0},
    };
    for (const auto &c : cases) {
        const auto found = core::findBatchCommand(c.arguments);
        // A fatal check, because the lines below dereference both optionals; a mismatch ends the
        // test with the arguments in the message.
        ASSERT_EQ(found.has_value(), c.command.has_value()) << c.arguments.join(' ').toStdString();
        if (!found) continue;
        EXPECT_EQ(found->command, *c.command) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(found->position, c.position) << c.arguments.join(' ').toStdString();
    }
}

// Runs the gate in-process on a company with known invoices and a batch user. Session, settings,
// modules, jobs and the default locale are shared by the whole process, so they are cleared both
// before and after each test. Tests get the exit code from run() and read the messages from
// prompter_ afterwards.
class BatchGateTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        // Both registries are emptied before the purchases module is added, and the jobs are
        // registered after the module. A module or job left by another test could otherwise answer
        // in its place.
        core::clearModules();
        core::batchJobs().clear();
        core::registerModule(std::make_unique<purchases::PurchasesModule>());
        core::registerBatchJobs();
        // The default locale is saved before it is changed and before the first check that can
        // stop SetUp; TearDown runs even then and needs a valid value to put back.
        previousLocale_ = QLocale();
        // The export is compared byte for byte with the Lithuanian golden file, so the result must
        // not depend on the locale of the machine running the tests.
        QLocale::setDefault(QLocale(QLocale::Lithuanian, QLocale::Lithuania));
        ASSERT_TRUE(out_.isValid());
        journaltest::addGoldenInvoices(dataFolder());
        // Takes both the data folder and the .pdb: the user has to exist in the database and be
        // named in the file's [SYSTEM] BATCHUSER, and the failing cases below break each of these
        // in turn.
        journaltest::addBatchUser(dataFolder(), pdbPath());
    }
    void TearDown() override {
        QLocale::setDefault(previousLocale_);
        core::clearModules();
        core::batchJobs().clear();
        core::resetSession();
        core::resetCompanySettings();
        // Drops the busy handler so that one set during a test does not outlive it.
        db::setBusyQuestion({});
        CompanyFixture::TearDown();
    }
    QString outFile() const { return out_.filePath(QStringLiteral("zurnalas.txt")); }
    // The order is fixed and tests change arguments by index: 0 is the .pdb, 1 the command, 2 the
    // date from, 3 the date to, 4 the output file.
    QStringList exportArguments(const QString &pdb) const {
        return {pdb, QStringLiteral("-PI_FAKTURU_EKSP"), QString::fromLatin1(journaltest::kFrom),
                QString::fromLatin1(journaltest::kTo), outFile()};
    }
    int run(const QStringList &arguments) {
        // The scripted prompter is in place just for this call, while the texts it collected stay
        // in prompter_ for the test to read.
        core::ScopedPrompter scope(&prompter_);
        return core::RunBatchCommand(arguments);
    }
    // Hidden files are listed too, so a half-written or helper file left beside the output would
    // also break the "no file" checks.
    QStringList outFiles() const { return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden); }

    // Collects texts over several runs in one test; clear `asked` between runs, or the next
    // comparison also sees the earlier messages.
    core::ScriptedPrompter prompter_;
    QTemporaryDir out_;
    QLocale previousLocale_;
};

TEST_F(BatchGateTest, ExportRunsAsTheBatchUserAndSucceeds) {
    EXPECT_EQ(run(exportArguments(pdbPath())), core::kBatchSucceeded);
    // A successful export is silent: a batch run has nobody to close a message. If there were one,
    // its text goes into the failure output.
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join(" | ").toStdString();
    EXPECT_EQ(journaltest::readBytes(outFile()), journaltest::golden("purchase_journal_lt.txt"));
    // The gate leaves the session opened for the batch user and this data folder, which shows that
    // the user came from the .pdb and not from a login.
    EXPECT_EQ(core::session().userId, journaltest::kBatchUserId);
    EXPECT_EQ(core::session().dataFolder, dataFolder());
}

TEST_F(BatchGateTest, AnotherArgumentBeforeTheCommandIsIgnored) {
    QStringList arguments = exportArguments(pdbPath());
    // After the insert the command stands at index 2, which is the one lower-cased next. The dates
    // and file name move along with it, so they must be read relative to the command's position.
    arguments.insert(1, QStringLiteral("-MULTIINSTANCE"));
    arguments[2] = arguments[2].toLower();
    EXPECT_EQ(run(arguments), core::kBatchSucceeded);
    EXPECT_EQ(journaltest::readBytes(outFile()), journaltest::golden("purchase_journal_lt.txt"));
}

TEST_F(BatchGateTest, FromAfterToWarnsAndWritesAnEmptyFile) {
    QStringList arguments = exportArguments(pdbPath());
    // Swaps the two dates, giving 2024.03.31 to 2024.03.01. Each is valid by itself, so this is a
    // warning and not a failure: the exit code stays that of success.
    std::swap(arguments[2], arguments[3]);
    EXPECT_EQ(run(arguments), core::kBatchSucceeded);
    EXPECT_EQ(prompter_.texts(),
              QStringList{QStringLiteral("Data nuo 2024.03.31 vėlesnė už datą iki 2024.03.01: failas bus tuščias.")});
    // Checked apart from the size because QFileInfo gives 0 for a missing file as well.
    EXPECT_TRUE(QFileInfo::exists(outFile()));
    EXPECT_EQ(QFileInfo(outFile()).size(), 0);
}

// Each bad input: exit code 1, one clear message, no file.
TEST_F(BatchGateTest, BadInputFailsWithAMessageAndNoFile) {
    // Holds three .pdb files and no database. It is kept apart from out_, so these files do not
    // disturb the check that no output was written.
    QTemporaryDir empty;
    const QString emptyPdb = empty.filePath(QStringLiteral("tuscia.pdb"));
    const QString noAddressPdb = empty.filePath(QStringLiteral("be_adreso.pdb"));
    const QString wrongFolderPdb = empty.filePath(QStringLiteral("kitas.pdb"));
    {
        // Each file stops the gate at a different step: the first points to an existing folder
        // without a database, the second has no Adresas, the third names a folder that is not
        // there.
        ini::IniFile(emptyPdb).writeString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"), empty.path());
        ini::IniFile(noAddressPdb).writeString(QStringLiteral("SYSTEM"), QStringLiteral("AL"), QStringLiteral("1"));
        ini::IniFile(wrongFolderPdb)
            .writeString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"), empty.filePath(QStringLiteral("nera")));
    }
    const QString pdb = pdbPath();
    // Builds an argument list from short literals: "OUT" becomes the path of the output file, and
    // without a second parameter the fixture's sound .pdb comes first.
    const auto args = [&](std::initializer_list<const char *> tail, const QString &pdbFile = QString()) {
        QStringList a{pdbFile.isEmpty() ? pdb : pdbFile};
        for (const char *t : tail) a << (QString::fromUtf8(t) == QLatin1String("OUT") ? outFile() : QString::fromUtf8(t));
        return a;
    };
    // The number filled in counts everything after the command. A trailing -MULTIINSTANCE is
    // therefore not skipped as it is before the command, and makes 4 arguments out of 3.
    const QString threeArguments =
        QStringLiteral("Komandai -PI_FAKTURU_EKSP reikia trijų argumentų: data nuo, data iki (yyyy.mm.dd) ir "
                       "failo vardas. Nurodyta argumentų: %1.");
    const struct {
        const char *name;
        QStringList arguments;
        // Spoils the database or the .pdb just before the run. It is left empty where the
        // arguments alone are enough to fail.
        std::function<void()> prepare;
        // An empty text marks the last case, whose file name and message both contain a path that
        // the loop puts together.
        QString message;
    } cases[] = {
        {"no file name", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31"}), {}, threeArguments.arg(2)},
        {"nothing after the command", args({"-PI_FAKTURU_EKSP"}), {}, threeArguments.arg(0)},
        {"an extra argument", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", "OUT", "-MULTIINSTANCE"}), {},
         threeArguments.arg(4)},
        {"an empty file name", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", " "}), {},
         QStringLiteral("Komandai -PI_FAKTURU_EKSP nenurodytas failo vardas.")},
        {"dashes in a date", args({"-PI_FAKTURU_EKSP", "2015-06-15", "2024.03.31", "OUT"}), {},
         QStringLiteral("Neteisinga data \"2015-06-15\": data rašoma yyyy.mm.dd.")},
        {"month 13", args({"-PI_FAKTURU_EKSP", "2015.01.01", "2015.13.01", "OUT"}), {},
         QStringLiteral("Neteisinga data \"2015.13.01\": data rašoma yyyy.mm.dd.")},
        {"no .pdb", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", "OUT"}, empty.filePath("nera.pdb")), {},
         QStringLiteral("Nerandu duomenų bazės failo \"%1\".").arg(empty.filePath("nera.pdb"))},
        {"no Adresas", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", "OUT"}, noAddressPdb), {},
         QStringLiteral("Pasirinkote ne šios versijos duomenų bazę!. Faile be_adreso.pdb nėra nuorodos į "
                        "duomenų katalogą.")},
        {"Adresas of no folder", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", "OUT"}, wrongFolderPdb), {},
         QStringLiteral("Faile kitas.pdb nurodytas katalogas %1 neegzistuoja!").arg(empty.filePath("nera"))},
        {"a folder without a database", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", "OUT"}, emptyPdb), {},
         QStringLiteral("Kataloge %1 nėra duomenų bazės.").arg(empty.path())},
        {"an older database", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", "OUT"}),
         [&] {
             // Sets the database to 4.47.009, below the 4.48.037 the program expects. The gate
             // must refuse and ask for an update through the program, not update the data itself.
             db::Query q(dataFolder());
             q.exec(QStringLiteral("UPDATE %1 SET Versija = '4.47.009'")
                        .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::IMONE::table_))));
         },
         QStringLiteral("Duomenų bazės versija (4.47.009) senesnė už programos duomenų struktūrą (4.48.037). "
                        "Pirmiausia atnaujinkite duomenų bazę: atidarykite ją programoje.")},
        {"no batch user named", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", "OUT"}),
         [&] { ini::IniFile(pdb).deleteKey(QStringLiteral("SYSTEM"), QStringLiteral("BATCHUSER")); },
         QStringLiteral("Faile Imone.pdb nenurodytas paketinio darbo naudotojas ([SYSTEM] BATCHUSER).")},
        {"a batch user not in Secure.db", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", "OUT"}),
         [&] { ini::IniFile(pdb).writeString(QStringLiteral("SYSTEM"), QStringLiteral("BATCHUSER"), QStringLiteral("EKSPORTAS")); },
         QStringLiteral("Paketinio darbo naudotojo \"EKSPORTAS\" nėra duomenų bazės naudotojų sąraše.")},
        {"a batch user without purchases", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31", "OUT"}),
         [&] {
             // Changes the rights in the database and not in the .pdb: the user is still found,
             // but the gate then refuses him the purchases module.
             db::Query q(dataFolder());
             q.exec(QStringLiteral("UPDATE %1 SET AccessLevel = 125")
                        .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::Secure::table_))));
         },
         QStringLiteral("Paketinio darbo naudotojui \"eksportas\" neleista dirbti modulyje \"Pirkimai\".")},
        {"payment import not built", args({"-PI_MOKEJIMU_IMP", "OUT"}), {},
         QStringLiteral("Mokėjimų importas šioje programos versijoje dar negalimas.")},
        {"payment import without its file", args({"-PI_MOKEJIMU_IMP"}), {},
         QStringLiteral("Komandai -PI_MOKEJIMU_IMP reikia vieno argumento: failo vardo. Nurodyta argumentų: 0.")},
        {"an unwritable output", args({"-PI_FAKTURU_EKSP", "2024.03.01", "2024.03.31"}), {}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the cases are const and the last one still gets its file name appended.
        QStringList arguments = c.arguments;
        QString message = c.message;
        if (message.isEmpty()) {
            // The folder "nera" does not exist under out_, so the file cannot be created there,
            // whatever the user's rights on the disk.
            const QString unwritable = out_.filePath(QStringLiteral("nera/zurnalas.txt"));
            arguments << unwritable;
            message = QStringLiteral("Negaliu sukurti failo \"%1\".").arg(unwritable);
        }
        if (c.prepare) c.prepare();
        // Without this the exact comparison below would also see the messages of the cases before.
        prompter_.asked.clear();
        EXPECT_EQ(run(arguments), core::kBatchFailed);
        // Compares the whole list, so a second message after the first failure is an error too:
        // the gate has to stop at the first thing it finds.
        EXPECT_EQ(prompter_.texts(), QStringList{message});
        EXPECT_TRUE(outFiles().isEmpty());
        // Back to a sound database and .pdb for the next case.
        ini::IniFile(pdb).writeString(QStringLiteral("SYSTEM"), QStringLiteral("BATCHUSER"),
                                      QString::fromLatin1(journaltest::kBatchUser));
        // User, access level and version are restored after every case, whichever of them was
        // changed, so the cases do not depend on their order.
        db::Query q(dataFolder());
        q.exec(QStringLiteral("UPDATE %1 SET AccessLevel = 2")
                   .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::Secure::table_))));
        // This version must agree with the one in the message of the "an older database" case;
        // when the program's data structure moves on, both have to change, or the later cases fail
        // on the version first.
        q.exec(QStringLiteral("UPDATE %1 SET Versija = '4.48.037'")
                   .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::IMONE::table_))));
    }
    // The folder without a database got no catalog (the .pdb files' own
    // write locks lie beside them).
    EXPECT_EQ(QDir(empty.path()).entryList(QStringList{QStringLiteral("*.pdb"), QStringLiteral("tarvel*")},
                                           QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("be_adreso.pdb"), QStringLiteral("kitas.pdb"), QStringLiteral("tuscia.pdb")}));
}

TEST_F(BatchGateTest, ALockedTableAnswersNeAndFailsCleanly) {
    // No pause between lock attempts, so the test does not wait for a table that stays locked
    // throughout the run.
    core::setLockProbeIntervalMs(0);
    // An exclusive hold on the invoice header table keeps the export from reading it. The hold
    // starts before the run and ends after it, so repeating could not help.
    testsupport::HeldTable other(dataFolder(), QString::fromLatin1(ddf::pirkim1::table_),
                                 testsupport::HeldTable::Mode::Exclusive);
    EXPECT_EQ(run(exportArguments(pdbPath())), core::kBatchFailed);
    other.release();
    // Restored before the text checks. The check of the exit code is not a fatal one, so this line
    // is reached even when that fails.
    core::setLockProbeIntervalMs(500);
    // Two texts are expected: the question whether to repeat, which gets a "no", and then the
    // reason for the failure. Asked again after each attempt, the question would appear more than
    // once.
    EXPECT_EQ(prompter_.texts(),
              (QStringList{QStringLiteral("Lentelė pirkim1.db yra užrakinta, ar norite pakartoti?"),
                           QStringLiteral("Lentelė pirkim1.db užrakinta kito naudotojo: pirkimų žurnalas "
                                          "neeksportuotas.")}));
    EXPECT_TRUE(outFiles().isEmpty());
}

// The payment import's registration point: the gate hands the job the data
// folder, the file and today's date.
TEST_F(BatchGateTest, ARegisteredPaymentImportGetsFolderFileAndToday) {
    // Stays empty if the job is not called, which tells a job that was skipped from one called
    // with empty fields.
    std::optional<core::BatchJobRequest> got;
    // Registers a job under the payment import's name with purchases rights, which the batch user
    // has. The lambda keeps a copy of the request because the reference is valid just during the
    // call.
    core::batchJobs().add(QString::fromLatin1(core::kPaymentImportJob), core::RightsPurchases,
                          [&](const core::BatchJobRequest &r) { got = r; });
    core::setClock(QDateTime(QDate(2024, 6, 3), QTime(9, 30)));
    // The result is held in a variable so that the clock is put back before the first check; the
    // fatal one further down would leave the test early. No mokejimai.txt is created here: the
    // gate hands the name over as given and leaves opening it to the job.
    const int rc = run({pdbPath(), QStringLiteral("-PI_MOKEJIMU_IMP"), QStringLiteral("mokejimai.txt")});
    core::setClock(QDateTime());
    EXPECT_EQ(rc, core::kBatchSucceeded);
    // Fatal, since the lines below read through the optional.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->dataFolder, dataFolder());
    EXPECT_EQ(got->fileName, QStringLiteral("mokejimai.txt"));
    // The date comes from the clock set above, without its time of 9:30.
    EXPECT_EQ(got->today, QDate(2024, 6, 3));
}

// A job's failure ends the run with code 1 and its text.
TEST_F(BatchGateTest, AFailingJobGivesItsMessage) {
    // Registered first with ledger rights, which the batch user lacks. The gate checks rights
    // before calling the job, so the message is the refusal and "Blogas failas." does not appear.
    core::batchJobs().add(QString::fromLatin1(core::kPaymentImportJob), core::RightsLedger,
                          [](const core::BatchJobRequest &) { throw core::BatchError(QStringLiteral("Blogas failas.")); });
    EXPECT_EQ(run({pdbPath(), QStringLiteral("-PI_MOKEJIMU_IMP"), QStringLiteral("f.txt")}), core::kBatchFailed);
    // The batch user has purchases only.
    EXPECT_EQ(prompter_.texts(),
              QStringList{QStringLiteral(
                  "Paketinio darbo naudotojui \"eksportas\" neleista dirbti modulyje \"Didžioji knyga\".")});
    prompter_.asked.clear();
    // The same name is added again, now with purchases rights. The new entry has to take the place
    // of the first; otherwise the refusal would come back instead of the job's own text.
    core::batchJobs().add(QString::fromLatin1(core::kPaymentImportJob), core::RightsPurchases,
                          [](const core::BatchJobRequest &) { throw core::BatchError(QStringLiteral("Blogas failas.")); });
    EXPECT_EQ(run({pdbPath(), QStringLiteral("-PI_MOKEJIMU_IMP"), QStringLiteral("f.txt")}), core::kBatchFailed);
    // The text of the BatchError is shown as it is, with nothing added before or after, and the
    // exit code is the same as for a refusal by the gate.
    EXPECT_EQ(prompter_.texts(), QStringList{QStringLiteral("Blogas failas.")});
}

}  // namespace
