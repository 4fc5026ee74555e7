// The approval of service sales invoices from a list (window TfPardTvirt):
// the period's unconfirmed invoices without stocked goods in a work table of
// the instance's own, the user's ticks, and the approval of the ticked ones
// in one write transaction: account rows rebuilt, the header confirmed and
// posted, the operation of type 2 replaced through the one posting path.
// Nothing here needs a window.
#pragma once

#include "core/asks.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QList>
#include <QString>

#include <memory>

namespace sales {

// A row of the work list, its fields named as the table names them.
struct ApprovalListRow {
    int Nr = 0;  // the work table's row number
    int Faktnr = 0;
    QString Faktd;
    int TpKodas = 0;
    QString TPav;
    double Suma = 0;
    bool Tvirtinti = true;
    int Padalinys = 0;
};

struct ApprovalOutcome {
    enum class Status { Approved, Cancelled, Failed };
    Status status = Status::Approved;
    QList<int> approved;  // invoice numbers, in list order
    QList<int> skipped;   // dated before the closing date
    QString closingDate;
    int failedInvoice = 0;  // the invoice whose accounts are missing
    QString error;          // the text shown for a failure
};

class ServiceApproval {
public:
    // Empty folders: the open session's.
    explicit ServiceApproval(const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~ServiceApproval();
    ServiceApproval(const ServiceApproval &) = delete;
    ServiceApproval &operator=(const ServiceApproval &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString workFolder() const;
    QString workListTable() const;

    // ---- period
    QString periodText() const { return period_; }
    void setPeriodText(const QString &text);
    bool periodChanged() const { return periodChanged_; }
    // The period field is left: builds the list when the text changed since
    // the last complete build. True when it built.
    bool leavePeriod(core::WorkProgress *progress = nullptr);
    // Normalises the period and fills the work list with the period's
    // unconfirmed invoices that carry no stocked goods (one joined read). A
    // cancel keeps the rows listed so far and leaves the period changed.
    void BuildList(core::WorkProgress *progress = nullptr);
    QString fromDate() const { return from_; }
    QString toDate() const { return to_; }

    // ---- the list
    // Every row of the work table in list order.
    QList<ApprovalListRow> rows() const;
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    // The mark of the row numbered nr.
    void setTicked(int nr, bool on);

    // ---- approval
    // Approves the ticked invoices in one write transaction. A missing
    // account or any engine error rolls everything back; so does a cancel.
    // Invoices dated before the closing date keep their rows and are named
    // in the outcome. Dictionary entries that are gone are told through
    // answers (message 7) and the run goes on without them.
    ApprovalOutcome ApproveInvoices(const core::Answers &answers, core::WorkProgress *progress = nullptr);

    // The text of a missing account.
    static QString missingAccountText(int invoice);
    // Message 1's gap after an approval that skipped invoices.
    static QString skippedText(const ApprovalOutcome &outcome);

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> table_;
    QString period_, from_, to_;
    bool periodChanged_ = false;
    bool building_ = false;
};

}  // namespace sales
