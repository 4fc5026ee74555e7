// A bank statement posted straight into the general ledger ("Mokėjimų
// importas į d.knygą iš banko išrašo"): every "010" line a manual operation
// (type 1) debiting the account named after the counterparty (a new chart
// account numbered on from the 8… range when there is none) and crediting
// the payment method's account. The file is checked whole first; the
// postings are one write transaction; a line whose operation exists
// (document and date) is refused.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

struct LedgerStatementLine {
    int line = 0;
    QString date;
    double amount = 0;  // field 5 in cents
    QString document;   // field 10
    QString comment;    // field 14
    QString counterparty;  // field 19
};

// False without an error for a line that is no "010" line; false with
// *error when its date, amount or counterparty does not read.
bool ParseLedgerStatementLine(const QString &text, int line, LedgerStatementLine *out, QString *error);

struct StatementLedgerOutcome {
    enum class Status { Posted, Stopped, Cancelled, Failed };
    Status status = Status::Posted;
    QString message;
    QList<int> operations;    // type-1 numbers written
    QStringList newAccounts;  // "8001 UAB Gavėjas"
    QStringList refused;      // lines not posted and why
};

StatementLedgerOutcome ImportStatementToLedger(const QString &dataFolder, const QString &path,
                                               const QString &methodText, core::WorkProgress *progress = nullptr);

}  // namespace bank
