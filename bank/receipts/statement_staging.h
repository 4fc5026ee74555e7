// The bank-statement receipt window without its window: the payments of a
// statement file staged in a work table of the window (PavedimIPL), each
// with its client recognised from the payer's reference, code or account
// and the client's debt; records that cannot be placed become error lines.
#pragma once

#include "bank/receipts/receipt_forming.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

enum class StatementKind { ClientPayments = 0, Tuition = 1, Vouchers = 2 };

struct StagingRequest {
    QString filePath;
    StatementKind kind = StatementKind::ClientPayments;
    QString defaultClientText;  // "Nerastiems klientams suformuoti įplaukas su kliento kodu"
    QString bankCode;           // the "B/k" label (vouchers' methods belong to it)
    QString codeSign;           // SYSTEM ZenklasUzMoksla
    QString voucherSeparator = QStringLiteral("#");  // SYSTEM MokKvituZenklas
};

struct StagingResult {
    QString message;        // the file could not be read (nothing staged); empty otherwise
    QStringList errorLines; // "Klaidingi įrašai"
    int staged = 0;
};

// The staging table of one window (PavedimIPL of the statement window,
// PavedimLK of the receipt import): created with it, dropped with it.
class StatementTable {
public:
    explicit StatementTable(const QString &workFolder, const QString &baseName = QStringLiteral("PavedimIPL"));
    ~StatementTable();
    StatementTable(const StatementTable &) = delete;
    StatementTable &operator=(const StatementTable &) = delete;

    QString folder() const { return folder_; }
    QString table() const { return table_; }
    void clear();
    // Appended; its line is set to the row's number in the table.
    void append(StagedPayment &row);
    void append(QList<StagedPayment> &rows);
    QList<StagedPayment> rows() const;
    // The editable values of the row of that line (Formuoti, Tvirtinti,
    // Pkodas, MokKodas, MokBudas, Istraipsnis).
    bool update(const StagedPayment &row);
    // The rows of those lines marked formed (and unticked).
    void markFormed(const QList<int> &lines);

private:
    QString folder_;
    QString table_;
};

// "Atrinkti": reads the file into the emptied table.
StagingResult StageStatement(const QString &dataFolder, StatementTable &table, const StagingRequest &request);

// "Suformuoti įplaukas": forms the rows not formed before and marks those formed.
FormingOutcome FormStagedReceipts(const QString &dataFolder, StatementTable &table, const FormingOptions &options,
                                  core::WorkProgress *progress = nullptr);

}  // namespace bank
