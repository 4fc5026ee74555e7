// Tuition payments: the sales invoice a payment pays, found among the open
// invoices of the payer's first sales contract or made from that contract's
// first goods line for exactly the amount paid and posted at once (type 2).
// Runs inside the receipt forming's write transaction.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace core {
class LedgerPosting;
}

namespace bank {

struct StagedPayment;

struct ContractInvoice {
    enum class Outcome {
        Found,           // an open invoice of the contract
        Created,         // a new invoice written and posted
        Refused,         // nothing written; `reason` says why (the row is listed)
        MissingAccount,  // an account and its fallback are not in the chart
    };
    Outcome outcome = Outcome::Refused;
    int FaktNr = -1;
    QString FaktD;
    QString Bsask;
    QString reason;
};

class ContractInvoices {
public:
    using AccountExists = std::function<bool(const QString &account)>;
    ContractInvoices(const QString &folder, core::LedgerPosting &posting, AccountExists accountExists);
    ~ContractInvoices();
    ContractInvoices(const ContractInvoices &) = delete;
    ContractInvoices &operator=(const ContractInvoices &) = delete;

    // The invoice the row's payment goes on (the client's first sales
    // contract in its version valid at the payment date).
    ContractInvoice FindOrCreateContractInvoice(const StagedPayment &row);
    // The highest invoice number written by the run (0: none), for the counter.
    int lastCreated() const { return lastCreated_; }

private:
    struct Contract;
    bool findContract(qint64 client, const QString &date, Contract *out);
    ContractInvoice CreateContractInvoice(const StagedPayment &row, const Contract &contract);

    QString folder_;
    core::LedgerPosting &posting_;
    AccountExists accountExists_;
    int lastCreated_ = 0;
};

}  // namespace bank
