// The invoice payments by expense items (TfFakturosMok without its window):
// the purchase invoices of a period by supplier, each invoice's amount of an
// expense item followed by the payments and advances that covered that item
// and what remains unpaid, with supplier and report totals. Each source is
// read once; rows held as values. Qt Core only.
#pragma once

#include "printforms/container.h"
#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace debts {

struct InvoicePaymentsParams {
    QString dataFolder;
    QString periodText, dateFrom, dateTo;  // yyyy.mm.dd
    QString client, expenseItem;           // value lists as typed
};

// A row of the report table FaktMok: an invoice row (FaktNr the purchase
// book number), a payment or advance row (FaktNr the payment's number), a
// supplier's first row, its total row or an empty row.
struct InvoicePaymentsRow {
    std::optional<int> FaktNr, Tpkodas;
    QString Istraipsnis, Data, Pavadin, TFaktNr;
    std::optional<double> FakturuSuma, MokejimSuma, Likutis;
};

// The finished report: also the source of the printed form of type 93.
struct InvoicePaymentsResult : printforms::PrintSource {
    QString dataFolder;
    QString periodText;   // Label6
    QString clientText;   // Label5: the client list or "Visi;"
    QString itemText;     // Label3: the expense items or "Visi;"
    std::vector<InvoicePaymentsRow> rows;
    double invoices = 0, paid = 0, remainder = 0;
    bool cancelled = false;
    // The three totals as Edit1 shows them.
    QString totalsText() const;
};

inline constexpr char kInvoicePaymentsCaption[] = "Faktūrų apmokėjimai pagal išlaidų straipsnius";

class InvoicePaymentsByItems {
public:
    explicit InvoicePaymentsByItems(InvoicePaymentsParams params);
    // Fills the rows; false when cancelled (the rows so far kept).
    bool FillReport(core::WorkProgress *progress = nullptr);
    const InvoicePaymentsResult &result() const { return r_; }
    // The statements (tests check their plans).
    QStringList statements() const;

private:
    InvoicePaymentsParams p_;
    InvoicePaymentsResult r_;
};

}  // namespace debts
