// The payroll import into the ledger: the payroll program's month table
// ("Uzm" + month + ".db", Paradox) translated through the recoding tables,
// equal rows summed, each sum one operation of type 15; a row charged to an
// outside client becomes that client's purchase invoice with its own type-4
// operation. Every row is translated before anything is written; then the
// month's earlier type-15 operations are replaced in one transaction. A
// rejected row replaces nothing.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace exchange {

inline constexpr int kPayrollLedgerType = 15;

struct PayrollMonthOptions {
    QString year;   // as typed: "2024"
    QString month;  // as typed: "5" or "05"
    // The company's own folders, never taken as the payroll folder.
    QStringList ownFolders;
    // Runs inside the transaction just before its commit (tests fail it).
    std::function<void()> beforeCommit;
};

struct PayrollMonthResult {
    // A run stopped before anything: the catalogue code (22 for a missing
    // month table, else 0) and the text; nothing written, no protocol.
    int stopCode = 0;
    QString stopMessage;
    // The lines of the protocol "UzmImportoKlaidos.TXT" of the payroll folder.
    QStringList protocol;
    int rejected = 0;  // rows refused: nothing replaced
    // An engine error while writing: everything rolled back.
    QString error;
    int removed = 0;     // earlier operations of the month taken out
    int operations = 0;  // type-15 operations written
    int purchases = 0;   // client purchase invoices written
    int purchasesPresent = 0;
    bool stopped() const { return stopCode != 0 || !stopMessage.isEmpty(); }
    // The finishing message: 43 when a row was refused (nothing replaced), else 35.
    int finishingCode() const { return rejected > 0 ? 43 : 35; }
};

// The month table's file name: "Uzm" + the month of two digits + ".db".
QString payrollMonthTableName(const QString &month);

PayrollMonthResult ImportPayroll(const QString &dataFolder, const QString &payrollFolder,
                                 const PayrollMonthOptions &options);

}  // namespace exchange
