// The column texts of a user report's account lines and the line's
// rounding codes: what a column reads (a literal, ledger accounts, payments
// by expense item, payment method or debt account; a balance at the start,
// one side only; totals or itemised rows) and how its amounts are kept and
// shown. Pure functions of the texts.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

namespace tax::userreports {

enum class SourceKind { Ledger, PaymentMethod, DebtAccount };
enum class AccountShape { Single, List, Range };

struct ColumnText {
    bool literal = false;  // "~" and a number
    double literalValue = 0;
    SourceKind source = SourceKind::Ledger;  // "[mbud]", "[skolsask]"
    bool balance = false;                    // "[lik]"
    bool debit = true, credit = true;        // "[deb]" or "[kre]" turn the other side off
    bool sumForm = false;                    // "suma(...)": totals only
    double sign = 1;                         // "-suma(...)"
    AccountShape shape = AccountShape::Single;
    QString from, to;   // a single account (both) or a range, in text order
    QStringList list;   // the accounts of a list
    // "[lik]": the one account whose balance is taken, as the text leaves it
    // (a range or a list in the sum form names none).
    QString balanceAccount;
};

// Prefixes only at the very start and only as written in lower case: the
// source ("[mbud]", then "[skolsask]"), then one of "[lik]", "[deb]",
// "[kre]"; then "-suma(" or "suma(" and the closing bracket; then a list
// (';'), a range ('-', else ':') or one account. An empty text is one
// account with an empty code.
ColumnText ParseColumnText(const QString &text);

// The amount kept in the line sums: "2" (also empty and any other code) two
// decimals, "1" one, "0" a whole number with halves to the even neighbour,
// "S" the whole part, "T" thousands to one decimal, times 1000.
double RoundLineValue(const QString &apval, double value);
// The amount shown: "0.00", "0.0", the whole number ("0", "S") or the
// thousands "0.0" ("T"); empty when it lies within 0.001 of 0 after the
// code's change.
QString FormatLineValue(const QString &apval, double value);

// The five column amounts a line keeps for the sum lines, by its number.
using ColumnAmounts = std::array<double, 5>;
using ColumnSums = QHash<int, ColumnAmounts>;

// A "Suma" or "Sumų suma" line's formula: the parts between '+' read as
// whole line numbers (a part that is none, such as "x" or "5-3", names line
// 0), each line's kept amounts added; a line without amounts adds nothing.
ColumnAmounts SumLineParts(const QString &formula, const ColumnSums &sums);

}  // namespace tax::userreports
