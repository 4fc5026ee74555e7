// A stored sales invoice keeps a line without goods (a delivery charge, a
// service typed with its amount and account) in no line table: only its
// amounts in the header and its postings in the account rows. Showing the
// invoice again makes such lines again from what its stored account rows
// hold beyond what its goods lines give, so a re-save or a re-confirm keeps
// them, their amounts and their postings.
#pragma once

#include "sales/invoice/invoice_rows.h"
#include "sales/invoice/line_computation.h"

#include <QList>
#include <QString>

#include <functional>

namespace sales {

// One pard3.db row of the stored invoice.
struct StoredAccountRow {
    QString account;
    bool debit = false;
    int department = 0, project = 0, object = 0;
    QString item;
    QString kind;  // Otipas
    double amount = 0;
};

struct LinesWithoutGoodsInput {
    QList<StoredAccountRow> stored;
    QList<LineRow> lines;  // the lines read back (goods lines)
    // The account rows the totals computation gives for the lines.
    std::function<QList<AccountRow>(const QList<LineRow> &)> accountsOf;
    QList<VatRate> vatRates;  // the VAT codes a made line may take
    double documentPerBase = 1;  // invoice-currency units per base unit
    bool reversed = false;       // a return term: the sales rows are debits
};

// The lines without goods that, added after the read lines, bring the
// computed account rows to the stored ones. Each is kept only when it brings
// them closer and leaves no account row further off; rows the goods lines
// give differently (accounts changed since) make none.
QList<LineRow> RestoreLinesWithoutGoods(const LinesWithoutGoodsInput &in);

}  // namespace sales
