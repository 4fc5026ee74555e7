// The payroll payments import: the rows of the payroll program's `KFIuzm.db`
// (Paradox) translated through the recoding tables, then one payment a date,
// payroll number and recipient (mok1-mok3), posted as type 5 when confirmed;
// for a payment method in a currency, with the receipts switched on, a
// matching receipt (ipl1-ipl3, type 3). Every row is read and checked first;
// the payments are written in one transaction, each row's `Fik` recorded in
// `KFIuzmImp.db` with them, so a row once imported is never imported again;
// after the commit the imported rows are deleted from `KFIuzm.db`.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

namespace exchange {

struct PayrollPaymentsOptions {
    QStringList ownFolders;
    QChar decimalSeparator = QLatin1Char('.');
    // The receipt settings of the recoding tables' "Kita".
    QString receiptPaymentCode;
    bool formReceipts = false;
    std::function<void()> beforeCommit;
};

struct PayrollPaymentsResult {
    // A run stopped before anything (the source table missing or unreadable):
    // the catalogue code (22) or 0 and the text.
    int stopCode = 0;
    QString stopMessage;
    // The error list of the window; errors counts all but the receipt notice.
    QStringList messages;
    int errors = 0;
    QString error;  // an engine error: everything rolled back
    int payments = 0, receipts = 0;
    int alreadyImported = 0;  // rows whose Fik an earlier run recorded
    int sourceRowsDeleted = 0;
    // Said when the imported rows could not be taken out of KFIuzm.db (its
    // index files, no write right): they stay there, recorded as imported.
    QString sourceNotice;
    bool stopped() const { return stopCode != 0 || !stopMessage.isEmpty(); }
    int finishingCode() const { return errors > 0 ? 36 : 35; }
};

inline constexpr char kReceiptCodeMissing[] = "Nenurodytas įplaukų mokėjimo kodas.";

PayrollPaymentsResult ImportPayrollPayments(const QString &dataFolder, const QString &payrollFolder,
                                            const PayrollPaymentsOptions &options);

}  // namespace exchange
