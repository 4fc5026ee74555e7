/*
 * Runs one unattended command from the argument list and turns its outcome into an exit code.
 * RunBatchCommand checks the arguments, looks up the registered job, then checks the .pdb file,
 * the data folder, the database version and the batch user, and only then calls the job. Each
 * check throws a BatchError with the user's text, which is caught in one place and shown through
 * the prompter. The session and the current user are program-wide state that is set on the way, so
 * the order of the steps matters.
 */
#include "core/batch.h"

#include "core/app_module.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/database_open.h"
#include "core/error_messages.h"
#include "core/lock_wait.h"
#include "core/users.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace core {
namespace {

const QString kBatchCaption = QStringLiteral("Dėmesio");

// One row ties a command to its spelling, the exact number of arguments that must follow it, and
// the id under which a module registers its job.
struct BatchCommandInfo {
    BatchCommand command;
    const char *name;
    int argumentCount;
    const char *jobId;
};

const BatchCommandInfo kCommands[] = {
    {BatchCommand::PurchaseJournalExport, "-PI_FAKTURU_EKSP", 3, kPurchaseJournalExportJob},
    {BatchCommand::PaymentImport, "-PI_MOKEJIMU_IMP", 1, kPaymentImportJob},
};

const BatchCommandInfo &commandInfo(BatchCommand command) {
    for (const BatchCommandInfo &s : kCommands)
        if (s.command == command) return s;
    // Both commands have a row, so this line only gives the function something to return. A new
    // command needs its own row, or it would be treated as the first one.
    return kCommands[0];
}

QString argumentsText(const BatchCommandInfo &info) {
    // The text continues the words "Komandai %1 reikia" in checkedRequest, hence the genitive. It
    // has to agree with argumentCount in the table.
    if (info.command == BatchCommand::PurchaseJournalExport)
        return QStringLiteral("trijų argumentų: data nuo, data iki (yyyy.mm.dd) ir failo vardas");
    return QStringLiteral("vieno argumento: failo vardo");
}

// Only yyyy.mm.dd with a real day: "2015-06-15" and "2015.13.01" are refused.
QDate batchDate(const QString &text) {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
    // Either failure leaves an invalid date, so one test below covers both: "2015.02.30" has the
    // right shape, but fromString finds no such day.
    const QDate d = shape.match(text).hasMatch()
                        ? QDate::fromString(text, QStringLiteral("yyyy.MM.dd"))
                        : QDate();
    if (!d.isValid())
        throw BatchError(QStringLiteral("Neteisinga data \"%1\": data rašoma yyyy.mm.dd.").arg(text));
    return d;
}

// The arguments after the command, checked before anything is opened.
BatchJobRequest checkedRequest(const QStringList &arguments, const FoundBatchCommand &found) {
    const BatchCommandInfo &info = commandInfo(found.command);
    // For "firm.pdb -PI_FAKTURU_EKSP 2015.01.01 2015.01.31 out.txt" the command is at position 1,
    // and the three arguments from index 2 on are left. Too many are refused just as too few are.
    const QStringList after = arguments.mid(found.position + 1);
    if (after.size() != info.argumentCount) {
        throw BatchError(QStringLiteral("Komandai %1 reikia %2. Nurodyta argumentų: %3.")
                             .arg(QString::fromLatin1(info.name), argumentsText(info))
                             .arg(after.size()));
    }
    BatchJobRequest request;
    if (found.command == BatchCommand::PurchaseJournalExport) {
        request.from = batchDate(after[0]);
        request.to = batchDate(after[1]);
        // A reversed period is only warned about and the run goes on; equal dates are a period of
        // one day.
        if (request.from > request.to) {
            prompter().message(MessageKind::Warning, kBatchCaption,
                               QStringLiteral("Data nuo %1 vėlesnė už datą iki %2: failas bus tuščias.")
                                   .arg(after[0], after[1]));
        }
    }
    // The file name comes last in both commands: after[2] for the export, after[0] for the import.
    // The import leaves from and to as invalid dates.
    request.fileName = after.last();
    // Blanks are trimmed for this test only; the job gets the name as it was typed.
    if (request.fileName.trimmed().isEmpty())
        throw BatchError(QStringLiteral("Komandai %1 nenurodytas failo vardas.")
                             .arg(QString::fromLatin1(info.name)));
    return request;
}

QString batchPdbFileName(const QString &pdbPath) { return QFileInfo(pdbPath).fileName(); }

// DBAZE/Adresas of the .pdb file, which must name a folder holding a
// database; the batch run never creates a catalog.
QString checkedDataFolder(const ini::IniFile &pdb, const QString &pdbPath) {
    // The default "ERROR" tells a missing key from an empty one: a missing key is reported as a
    // wrong database file, an empty value as a folder that does not exist.
    const QString folder =
        pdb.readString(QStringLiteral("DBAZE"), QStringLiteral("Adresas"), QStringLiteral("ERROR"));
    if (folder == QLatin1String("ERROR")) {
        throw BatchError(QStringLiteral("Pasirinkote ne šios versijos duomenų bazę!. Faile ") +
                         batchPdbFileName(pdbPath) +
                         QStringLiteral(" nėra nuorodos į duomenų katalogą."));
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        throw BatchError(QStringLiteral("Faile ") + batchPdbFileName(pdbPath) +
                         QStringLiteral(" nurodytas katalogas ") + folder +
                         QStringLiteral(" neegzistuoja!"));
    }
    // Asks the catalog without creating it.
    if (!db::Folder::tableExists(folder, ddf::IMONE::table_))
        throw BatchError(QStringLiteral("Kataloge %1 nėra duomenų bazės.").arg(folder));
    return folder;
}

// A database older than the structure definition is refused: the batch run
// does not update it.
void checkDatabaseVersion() {
    const QString ddfPath = programFile(QStringLiteral("update32.ddf"));
    // With no definition file beside the program there is nothing to compare the database with, so
    // the version check is passed over.
    if (!QFileInfo::exists(ddfPath)) return;
    QString ddfVersion;
    {
        // The version is trimmed and put in upper case before the comparison; when the key is
        // missing, "NERA" is compared in its place.
        const ini::IniFile ddf(ddfPath);
        ddfVersion = ddf.readString(QStringLiteral("DDF_VERSION"), QStringLiteral("DDFVERSION"),
                                    QStringLiteral("NERA"))
                         .trimmed()
                         .toUpper();
    }
    // Must come before companySettings() is read, since the database's version is taken from the
    // company data loaded here.
    loadCompanyData();
    const QString dbVersion = companySettings().company.Versija;
    if (databaseUpdateNeeded(ddfVersion, dbVersion)) {
        throw BatchError(
            QStringLiteral("Duomenų bazės versija (%1) senesnė už programos duomenų struktūrą (%2). "
                           "Pirmiausia atnaujinkite duomenų bazę: atidarykite ją programoje.")
                .arg(dbVersion, ddfVersion));
    }
}

// The batch user named in the .pdb file, found in Secure.db as the log-on
// finds a name (exactly, rows with a name and a level), with the job's module
// allowed. Becomes the current user, so that what the job writes carries its
// number.
void takeBatchUser(const ini::IniFile &pdb, const QString &pdbPath, const QString &dataFolder,
                   RightsModule module) {
    // Trimmed first, so a name made of blanks counts as not given.
    const QString name = pdb.readString(QStringLiteral("SYSTEM"), QStringLiteral("BATCHUSER")).trimmed();
    if (name.isEmpty()) {
        throw BatchError(QStringLiteral("Faile %1 nenurodytas paketinio darbo naudotojas "
                                        "([SYSTEM] BATCHUSER).")
                             .arg(batchPdbFileName(pdbPath)));
    }
    CurrentUserRecord user;
    bool found = false;
    {
        db::Table t(dataFolder, ddf::Secure::table_);
        t.open(db::OpenMode::ReadOnly);
        t.setFilter(db::Condition::eq(ddf::Secure::UserName, name));
        for (t.first(); !t.eof() && !found; t.next()) {
            // The filter narrows the rows, and the name is compared again here so that only an
            // exact match counts. A row without a level is passed over.
            if (t.field(ddf::Secure::UserName).asString() != name ||
                t.field(ddf::Secure::UserMode).isNull())
                continue;
            user.UserID = int(t.field(ddf::Secure::UserID).asInteger());
            user.UserName = name;
            user.UserMode = int(t.field(ddf::Secure::UserMode).asInteger());
            user.AccessLevel = int(t.field(ddf::Secure::AccessLevel).asInteger());
            const char *const rights[] = {ddf::Secure::M1, ddf::Secure::M2, ddf::Secure::M3,
                                          ddf::Secure::M4, ddf::Secure::M5, ddf::Secure::M6,
                                          ddf::Secure::M7};
            // The rights are copied by position, so the array above must keep the order of the
            // modules and hold at least kUserModules names.
            for (int m = 0; m < kUserModules; ++m) user.M[m] = t.field(rights[m]).asString();
            user.Confirmed = true;
            // Only levels 0 and 1 are accepted. A row with another level leaves found false, and
            // the search goes on; a later match overwrites the values copied from it.
            found = user.UserMode == 0 || user.UserMode == 1;
        }
        t.close();
    }
    if (!found) {
        throw BatchError(
            QStringLiteral("Paketinio darbo naudotojo \"%1\" nėra duomenų bazės naudotojų sąraše.")
                .arg(name));
    }
    // RightsModule counts from 0 while moduleAllowed is given numbers from 1: the module with
    // value 2 is asked for as 3, but its caption is taken at index 2.
    if (!moduleAllowed(user.AccessLevel, int(module) + 1)) {
        throw BatchError(QStringLiteral("Paketinio darbo naudotojui \"%1\" neleista dirbti modulyje "
                                        "\"%2\".")
                             .arg(name, userModuleCaptions().value(int(module))));
    }
    // Set only after all the checks have passed, so a refused user never becomes the current one.
    setCurrentUser(user);
}

void showBatchFailure(const QString &text) {
    prompter().message(MessageKind::Error, kBatchCaption, text);
}

void writeToStandardError(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    // The bytes are written as UTF-8 whatever the locale, and flushed at once so that the text is
    // out before the job goes on.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

// ---------------------------------------------------------------- registry

void BatchJobRegistry::add(const QString &id, RightsModule module, BatchJob job) {
    for (Entry &e : entries_) {
        // The module is replaced together with the job, so asking the modules for their jobs a
        // second time adds no duplicates.
        if (e.id == id) {
            e.module = module;
            e.job = std::move(job);
            return;
        }
    }
    entries_.push_back({id, module, std::move(job)});
}

const BatchJobRegistry::Entry *BatchJobRegistry::find(const QString &id) const {
    // An entry with an empty function counts as missing, so the gate refuses the command instead
    // of calling nothing. The pointer returned goes into the vector and holds only until the next
    // add or clear.
    for (const Entry &e : entries_)
        if (e.id == id && e.job) return &e;
    return nullptr;
}

void BatchJobRegistry::clear() { entries_.clear(); }

BatchJobRegistry &batchJobs() {
    static BatchJobRegistry registry;
    return registry;
}

void registerBatchJobs() {
    forEachModule([](AppModule &m) { m.registerBatchJobs(batchJobs()); });
}

// The base class gets the text in UTF-8 for what(); text_ keeps the QString, so the gate can show
// it without converting it back.
BatchError::BatchError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}

// ---------------------------------------------------------------- gate

std::optional<FoundBatchCommand> findBatchCommand(const QStringList &arguments) {
    for (int i = 1; i < arguments.size(); ++i) {
        // The arguments are the outer loop, so the earliest argument that names a command wins,
        // whatever the order of the table.
        for (const BatchCommandInfo &s : kCommands) {
            if (arguments[i].compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
                return FoundBatchCommand{s.command, i};
        }
    }
    return std::nullopt;
}

int RunBatchCommand(const QStringList &arguments) {
    const std::optional<FoundBatchCommand> found = findBatchCommand(arguments);
    if (!found) return kBatchFailed;
    const BatchCommandInfo &info = commandInfo(found->command);
    try {
        BatchJobRequest request = checkedRequest(arguments, *found);
        // Looked up before the .pdb file is touched, so a command without a job is refused without
        // opening anything.
        const BatchJobRegistry::Entry *job = batchJobs().find(QString::fromLatin1(info.jobId));
        if (!job) {
            if (found->command == BatchCommand::PaymentImport)
                throw BatchError(
                    QStringLiteral("Mokėjimų importas šioje programos versijoje dar negalimas."));
            throw BatchError(QStringLiteral("Komanda %1 šioje programos versijoje dar negalima.")
                                 .arg(QString::fromLatin1(info.name)));
        }

        const QString pdbPath = arguments.first();
        if (!QFileInfo(pdbPath).isFile())
            throw BatchError(QStringLiteral("Nerandu duomenų bazės failo \"%1\".").arg(pdbPath));
        const ini::IniFile pdb(pdbPath);
        const QString dataFolder = checkedDataFolder(pdb, pdbPath);

        // A long wait for another user's lock asks, and the batch answers "Ne":
        // from the first read on, so that no step waits out the engine's limit.
        installBusyQuestion();
        // The session is filled before the version check, because loadCompanyData is given no
        // folder of its own.
        SessionState &s = session();
        s.pdbPath = pdbPath;
        s.dataFolder = dataFolder;
        s.databaseName = databaseNameOf(dataFolder);
        checkDatabaseVersion();
        takeBatchUser(pdb, pdbPath, dataFolder, job->module);
        request.dataFolder = dataFolder;
        request.today = today();
        // The job reports nothing back: returning means success, and an exception leads to one of
        // the handlers below and the failure code. BatchError must be caught first, as it is
        // itself a std::exception.
        job->job(request);
        return kBatchSucceeded;
    } catch (const BatchError &e) {
        showBatchFailure(e.text());
    } catch (const std::exception &e) {
        ShowTranslatedException(e);
    }
    return kBatchFailed;
}

// ---------------------------------------------------------------- prompter

void BatchPrompter::message(MessageKind, const QString &caption, const QString &text) {
    // The kind is not written, so warnings and errors look alike in the stream.
    writeToStandardError(caption + QStringLiteral(": ") + text + QLatin1Char('\n'));
}

Answer BatchPrompter::ask(const QString &caption, const QString &text, bool) {
    // The " Ne" after the question records the answer returned below; the two must stay the same.
    writeToStandardError(caption + QStringLiteral(": ") + text + QStringLiteral(" Ne\n"));
    return Answer::No;
}

bool BatchPrompter::input(const QString &caption, const QString &label, QString *) {
    writeToStandardError(caption + QStringLiteral(": ") + label + QLatin1Char('\n'));
    // The caller's value is left untouched, and false tells it that the input was cancelled.
    return false;
}

}  // namespace core
