// The VAT declaration (TfPVMdekla): every line of the user's definition in
// pvmdekla.db filled for a period with a taxable amount and a VAT amount from
// the ledger, the sales and purchase invoices and the returns, or summed from
// earlier lines. The amounts of a completed computation are written back to
// pvmdekla.db in one transaction; a cancel or a VAT code missing from pvm.db
// writes nothing. Window-free: the declaration window, its grid and the print
// container of type 1 read the result.
#pragma once

#include "core/work_progress.h"
#include "printforms/container.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tax {

inline constexpr char kDeclarationTable[] = "pvmdekla.db";

// The line types of the definition.
enum DeclarationLineType {
    ByAccount = 1,
    SalesByVatCode = 2,
    PurchasesByVatCode = 3,
    PurchaseReturns = 4,
    SalesReturns = 5,
    SumLine = 6,
};

struct DeclarationLine {
    int EilNr = 0;
    QString Tekstas;
    QString Formule1;
    QString Formule2;
    int Tipas = 0;
    // Whole units; none when the amount is at most 0.009 (shown empty).
    std::optional<double> Suma1, Suma2;
};

// The amounts of lines 1 to 50 as the sum lines read them (signed, rounded);
// slot 0 unused.
using DeclarationSlots = std::array<double, 51>;

// A sum line's formula over the lineAmounts, read strictly from left to right:
// '+', '-', '*', '/' take the line numbered by the operand, '%' the operand as
// a percentage. None for an empty formula or one without an operator. An
// operand outside 1-50 (or no number) is a line of 0; a division by 0 gives 0.
std::optional<double> EvaluateSumFormula(const QString &formula, const DeclarationSlots &lineAmounts);

// A range of account or VAT codes as the definition writes them: split at the
// first '-', else at the first ':'.
struct CodeBounds {
    QString from, to;
};
CodeBounds SplitDeclarationRange(const QString &formula);

struct DeclarationPeriod {
    QString periodText;  // as shown
    QString start, end;  // yyyy.mm.dd
};

struct DeclarationResult : printforms::PrintSource {
    DeclarationPeriod period;
    QString caption = QStringLiteral("PVM deklaracija");
    std::vector<DeclarationLine> lines;
    bool cancelled = false;
    // A VAT code of a sales or purchase group that pvm.db lacks (message 7).
    QString missingVatCode;
    // The amounts reached pvm.db's rows.
    bool written = false;
};

// Computes every line in EilNr order and, when it completes, writes Suma1 and
// Suma2 of every row of pvmdekla.db in one transaction.
DeclarationResult ComputeDeclaration(const DeclarationPeriod &period, core::WorkProgress *progress = nullptr);

// A hand correction of one line's amounts (the grid's editable columns).
void SaveDeclarationAmounts(int eilNr, std::optional<double> suma1, std::optional<double> suma2);

}  // namespace tax
