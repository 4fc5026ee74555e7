// The buyer debts by services (TVideo1a without its window): each buyer's
// single-line invoices grouped by the service sold, with the receipts that
// paid them, an opening balance, debit, credit and balance per service, per
// buyer and for the report. Invoices and advances of several lines are left
// out and said so. Each source is read once in buyer order. Qt Core only.
#pragma once

#include "debts/summary/debt_summary.h"
#include "core/forward.h"

#include <QString>

#include <optional>
#include <vector>

namespace debts {

// A row of the grid below its titles, as AddGridRow writes it: the code and
// name columns, the four amounts (empty when not written) and the mark
// ("..." a buyer heading, ".." a service heading). Amounts of a step-2 row
// are padded to 11, of a step-1 row to 13; an empty row has no texts.
struct ServicesDebtRow {
    QString Kodas, Pavadinimas;
    std::optional<double> PradLikutis, Debetas, Kreditas, Likutis;
    QString mark;
    int step = 1;
    bool isTotal() const { return Pavadinimas.contains(QStringLiteral("VISO")); }
};

class DebtsByServices {
public:
    explicit DebtsByServices(DebtSummaryParams params);

    // Fills the rows; false when cancelled (the blocks so far kept, without
    // the report total).
    bool FillReport(core::WorkProgress *progress = nullptr);

    const DebtSummaryParams &params() const { return p_; }
    const std::vector<ServicesDebtRow> &rows() const { return rows_; }
    // An invoice or advance of several lines was left out (message 20).
    bool severalLines() const { return severalLines_; }

    static QString caption() { return QStringLiteral("Pirkėjo skolų suvestinė pagal paslaugas"); }
    QString periodLabel() const;
    QString selectionLabel() const;

    // The invoices' and the receipts' statements (tests check their plans).
    QStringList statements() const;

private:
    DebtSummaryParams p_;
    std::vector<ServicesDebtRow> rows_;
    bool severalLines_ = false;
};

}  // namespace debts
