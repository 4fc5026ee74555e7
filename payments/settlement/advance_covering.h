// Automatic advance covering (TfAvansPadeng without its window): a client's
// advance receipts (sales) or advance payments (purchases) are spent on its
// later unpaid invoices, oldest first; the write raises the invoices' and
// the advances' paid amounts, joins them by an advance link and, where the
// two sit on different accounts, moves the amount from the advance account
// to the invoice account in the invoice's account lines and, when asked, its
// ledger operation. The write is one transaction.
#pragma once

#include "payments/settlement/overpaid_covering.h"
#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace payments {

// A row of dengavansai.
struct AdvanceProposal {
    int Nr = 0;
    int Tpkodas = 0;
    int FaktNr = 0;  // the invoice (purchases: the purchase-book entry)
    int MokNr = 0;   // the advance receipt or payment
    QString FaktSask;
    QString MokSask;
    double Suma = 0;
};

struct AdvanceWriteResult {
    int written = 0;
    QList<int> skipped;  // proposals (Nr) whose invoice or advance changed meanwhile
};

class AdvanceCovering {
public:
    AdvanceCovering(const QString &dataFolder, SettlementSide side);

    SettlementSide side() const { return side_; }
    static QString caption();

    // AvansuSask/Sask of the company's settings: when set, only advances and
    // invoices on that account take part.
    QString advanceAccount;
    // "Rašyti į didžiąją knygą".
    bool writeToLedger = false;

    // Cancelling keeps the proposals made so far; false then.
    bool BuildProposals(core::WorkProgress *progress = nullptr);
    const QList<AdvanceProposal> &proposals() const { return proposals_; }
    // "Pašalinti eilutę".
    void removeProposal(int row);

    // "Užrašyti": all proposals in one write transaction, in the order
    // client, invoice, advance. Each invoice and advance is read again inside
    // it; a proposal whose invoice or advance is gone, or no longer has the
    // amount open, is skipped. A throw rolls all of it back and keeps the
    // proposals.
    AdvanceWriteResult Uzrasyti(const std::function<void()> &beforeCommit = {});

    // The printed list's rows: the six columns as printed.
    QList<QStringList> printRows() const;

private:
    QString folder_;
    SettlementSide side_;
    QList<AdvanceProposal> proposals_;
};

}  // namespace payments
