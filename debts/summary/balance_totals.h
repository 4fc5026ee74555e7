// The client balance totals (TfKlientoSkola2 without its window): per
// client the opening balance at the period start, the debit and credit
// turnover of the period with one line per document, and the closing
// balance; in the base currency, or per document currency with a row per
// currency. Each source is read once in client order. Qt Core only.
#pragma once

#include "debts/summary/debt_summary.h"
#include "core/forward.h"

#include <QString>

#include <optional>
#include <vector>

namespace debts {

// A row of the report table (KlientaiPagalAtask); an amount never set is empty.
struct BalanceTotalsRow {
    std::optional<qint64> Klientas;
    QString Pavadinimas;
    std::optional<double> PradDebetas, Debetas, Kreditas, PabDebetas;
    QString Valiuta;
};

class ClientBalanceTotals {
public:
    explicit ClientBalanceTotals(DebtSummaryParams params);

    // Fills the rows; false when cancelled (the rows so far kept, without
    // the report totals).
    bool FillReport(core::WorkProgress *progress = nullptr);

    const DebtSummaryParams &params() const { return p_; }
    const std::vector<BalanceTotalsRow> &rows() const { return rows_; }

    // The window's caption, Label2 and Label3.
    QString caption() const;
    QString periodLabel() const;
    QString selectionLabel() const;

    // The statements of a side (tests check their plans): invoices, their
    // rate changes, settling documents, refunds, acts.
    QStringList statements(bool buyers) const;

private:
    DebtSummaryParams p_;
    std::vector<BalanceTotalsRow> rows_;
};

}  // namespace debts
