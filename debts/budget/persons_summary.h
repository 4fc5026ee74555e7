// The accountable persons summary (TfAtsakAsmAtask without its window): per
// accountable person the debt between the person and the company over a
// period, from the purchases the person paid, the sales the person
// collected, the approved advance reports, the payments and the receipts;
// the opening balance, the turnovers (a line per document or per account
// line), the closing balance, the report totals, the correspondent accounts
// and the advance expenses by item. Each source is one statement read once
// in person order on its person-and-date index. The budget general ledger
// calls it with the hand-off set. Qt Core only.
#pragma once

#include "core/forward.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace debts {

struct PersonsSummaryParams {
    QString dataFolder;
    // The period as typed after normalising, and its two ends (yyyy.mm.dd).
    QString periodText;
    QString periodFrom, periodTo;
    // The ranges as typed: "a-b" or one code; empty: all.
    QString personRange, accountRange, projectRange, objectRange, departmentRange, itemRange;
    bool byName = false;          // "Rūšiavimas": "Pavardė"; false: "Kodas"
    int layout = 0;               // 0 by accounts, 1 by documents, 2 totals only
    bool currency = false;        // "Sumos valiuta"
    bool byExpenses = false;      // "Sumos pagal išlaidas"
    bool subDepartments = false;  // "Pridėti pagr.padalinio poskyrius"
    bool splitBalances = false;   // "Debeto ir kredito likutis atskirai"
    // The budget general ledger's run: with splitBalances (base currency)
    // the start and end balances of the account go to DKSkoluSask.db.
    bool ledgerHandOff = false;
};

// A grid row; an amount never written is empty.
struct PersonsSummaryRow {
    QString code;     // column 0
    QString text;     // column 1
    QString account;  // column 2 (the account or the currency)
    std::optional<double> opening, debit, credit, closing;
    bool empty() const {
        return code.isEmpty() && text.isEmpty() && account.isEmpty() && !opening && !debit && !credit && !closing;
    }
};

class AccountablePersonsSummary {
public:
    explicit AccountablePersonsSummary(PersonsSummaryParams params);
    ~AccountablePersonsSummary();

    // Fills the rows; false when cancelled (the rows so far kept, without
    // the totals and lists).
    bool FillReport(core::WorkProgress *progress = nullptr);

    const PersonsSummaryParams &params() const { return p_; }
    const std::vector<PersonsSummaryRow> &rows() const { return rows_; }

    // 0 in layout 0 or in the document currency, else 1 (no account column).
    int columnShift() const;
    int columnCount() const { return 7 - columnShift(); }
    // Row 0 of the grid.
    QStringList titles() const;
    // A row's grid column as the grid shows it (codes and amounts padded).
    QString cell(const PersonsSummaryRow &r, int column) const;
    // The amount columns of a row in grid order (opening, debit, credit, closing).
    static std::optional<double> amount(const PersonsSummaryRow &r, int i);

    // LabelLaikotarpis, LabelAsmuo, LabelSaskaita and the filter line Label1.
    QString periodLabel() const;
    QString personLabel() const;
    QString accountLabel() const;
    QString filterLabel() const;

    // The report totals (base currency): opening, debit, credit and the
    // debtors' and creditors' opening and closing sums.
    struct Totals {
        double opening = 0, debit = 0, credit = 0;
        double debtorsOpening = 0, creditorsOpening = 0, debtorsClosing = 0, creditorsClosing = 0;
    };
    const Totals &totals() const { return totals_; }

    // The five statements (tests check their plans): payments, purchases,
    // advance reports, sales, receipts, and the line statements.
    QStringList statements() const;

private:
    struct Impl;
    PersonsSummaryParams p_;
    std::vector<PersonsSummaryRow> rows_;
    Totals totals_;
    QString departmentName_;
};

}  // namespace debts
