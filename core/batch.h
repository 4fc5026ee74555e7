// The command-line batch gate: one unattended job that another program starts
// as "Tarvel <company>.pdb ... <command> <arguments>", run before any window
// or display exists, ending the process with exit code 0 on success and 1 on
// any failure.
//
// The gate knows the commands and their arguments; the modules provide the
// jobs (AppModule::registerBatchJobs) under the ids below. A job runs as the
// batch user the supervisor names in the company's .pdb file (SYSTEM/
// BATCHUSER): that user must exist in Secure.db with the job's module allowed.
#pragma once

#include "core/prompter.h"
#include "core/session_state.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace core {

// Ids of the jobs the gate's commands run.
inline constexpr char kPurchaseJournalExportJob[] = "purchaseJournalExport";
inline constexpr char kPaymentImportJob[] = "paymentImport";

// What the gate hands a job.
struct BatchJobRequest {
    QString dataFolder;
    QString fileName;
    QDate from;   // the export's period, both days included
    QDate to;
    QDate today;  // the import's date
};

// A job returns when it is done; a failure is thrown (its text is shown).
using BatchJob = std::function<void(const BatchJobRequest &)>;

class BatchJobRegistry {
public:
    struct Entry {
        QString id;
        RightsModule module;  // the module the batch user needs
        BatchJob job;
    };
    // Replaces a job of the same id.
    void add(const QString &id, RightsModule module, BatchJob job);
    const Entry *find(const QString &id) const;
    void clear();

private:
    std::vector<Entry> entries_;
};

// The program's batch jobs.
BatchJobRegistry &batchJobs();
// Asks every registered module for its jobs.
void registerBatchJobs();

// A failure of a batch job or of the gate's checks, with the user's text.
class BatchError : public std::runtime_error {
public:
    explicit BatchError(const QString &text);
    QString text() const { return text_; }

private:
    QString text_;
};

// The commands, found as the gate finds them.
enum class BatchCommand { PurchaseJournalExport, PaymentImport };

struct FoundBatchCommand {
    BatchCommand command;
    int position;  // in the arguments
};

// arguments: the command line without the program name. The first one is
// the .pdb path and never counts; from the second on the first argument that
// equals a command, without regard to case, decides.
std::optional<FoundBatchCommand> findBatchCommand(const QStringList &arguments);

// Exit codes of a batch run.
constexpr int kBatchSucceeded = 0;
constexpr int kBatchFailed = 1;

// Runs the batch command of the arguments (findBatchCommand must have found
// one): the arguments are checked first, then the .pdb, the database (its
// catalog and version) and the batch user, then the job. Every failure is
// shown through the prompter. Returns the exit code.
int RunBatchCommand(const QStringList &arguments);

// The prompter of a batch run: every message goes to the standard error
// stream; a question is written there and answered "Ne", an input is
// cancelled.
class BatchPrompter : public Prompter {
public:
    void message(MessageKind kind, const QString &caption, const QString &text) override;
    Answer ask(const QString &caption, const QString &text, bool withCancel) override;
    bool input(const QString &caption, const QString &label, QString *value) override;
};

}  // namespace core
