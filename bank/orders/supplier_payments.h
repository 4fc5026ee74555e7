// The supplier payments formed from the debt table ("Mokėjimo pavedimų
// formavimas"): one payment (mok1-mok3) per supplier paying its open
// purchase-book entries of each row's debt account oldest first; a confirmed
// one raises their paid amounts and posts its operation (type 5). One run is
// one write transaction; a formed row's amount to pay becomes 0 in it.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

// The .pdb section EkstraPavedimai.
struct EkstraSettings {
    QString date;  // "Data", today when missing
    QString method;
    QString comment;
    bool invoiceNumbers = false;   // FakturosNr
    bool excelExport = false;      // ExcelEksport
    bool debtAccountName = false;  // KlientKort
};
EkstraSettings ReadEkstraSettings(const QString &pdbPath);
// The section erased and its six keys written in one locked update.
bool SaveEkstraSettings(const QString &pdbPath, const EkstraSettings &s);

struct SupplierPaymentOutcome {
    enum class Status {
        Formed,     // committed (possibly nothing to form)
        Stopped,    // the method, its account or the date is wrong: nothing written
        Cancelled,  // "Nutraukti": nothing written
        Failed,     // an engine error: nothing written
    };
    Status status = Status::Formed;
    QString message;
    QList<qint64> payments;  // mok1 numbers, in the order formed
    int formedRows = 0;
    QStringList refused;     // rows not formed and why
};

// Forms the rows of the debt table (of one account when one is given) whose
// amount to pay is above 0.009.
SupplierPaymentOutcome FormSupplierPayments(const QString &dataFolder, const QString &account, const QString &methodText,
                                            const QString &dateText, core::WorkProgress *progress = nullptr);

// The payment method's name (mokejim Koment) for its code as typed; empty
// when there is no such method.
QString PaymentMethodName(const QString &dataFolder, const QString &code);

// Every row's amount to pay set to its debt (of one account when given).
void CopyDebtsToPayAmounts(const QString &dataFolder, const QString &account);
// One row's amount to pay and confirm tick.
void SetPayAmount(const QString &dataFolder, qint64 supplier, const QString &account, double amount);
void SetConfirm(const QString &dataFolder, qint64 supplier, const QString &account, bool confirm);
// Every shown row ticked or cleared.
void SetAllConfirm(const QString &dataFolder, const QString &account, bool confirm);

// Amounts to pay from the workbook list (row 5 on: code, -, account, -,
// amount), up to the first row whose code is empty or 0. A row whose amount
// is no number refuses the file (nothing set) and the message names it.
struct PayAmountsImport {
    int set = 0;
    QString message;
    bool ok = true;
};
PayAmountsImport ReadPayAmountsFromWorkbook(const QString &dataFolder, const QString &path);

}  // namespace bank
