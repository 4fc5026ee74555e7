// Entry aids of the operation card, as functions on its line buffer:
// templates typed in the account column, the balancing and percentage aids
// run when the credit column is left, the "=" mark, and the closing lines of
// income and expense accounts. Nothing here writes the ledger.
#pragma once

#include "ledger/operation_card_lines.h"

#include <QList>
#include <QString>

namespace ledger {

// One line of an operation template (BUHOP2.DB).
struct TemplateLine {
    QString Bsask;
    int Sapoz = 1;
    QString Form;  // the amount text
};

struct OperationTemplate {
    bool headerFound = false;
    QString Koment;
    QList<TemplateLine> lines;  // in line order
};

// The template code an account text stands for: its whole number up to
// 32000 (0 for a text that is not a whole number). False above 32000: the
// text is an account.
bool templateCodeOf(const QString &accountText, int *code);

// The template's header and lines, read by key (empty when missing). An
// empty folder follows the open database.
OperationTemplate readOperationTemplate(int code, const QString &dataFolder = QString());

// Fills the line at row from the first template line and inserts one line
// after it for each further template line. Amount texts: "n%" a percentage
// (a "%" without a number before it gives none), "x" the side's entry mark,
// a number other than 0 the amount on the line's side; anything else no
// amount. Returns the number of lines filled (0: nothing changed).
int applyTemplate(LineBuffer &lines, int row, const QList<TemplateLine> &tpl);

// The remainder debit total - credit total put on the line: >= 0 as credit,
// otherwise as debit.
void putRemainder(BufferLine &line, const LineTotals &totals);

// Percentage lines: the base is the first line's debit, else its credit, else
// 0; every following line with a percentage gets its share on its side, and
// its percentage is used up.
void applyPercentages(LineBuffer &lines);

// Leaving the credit column of row: a line with an account and no amounts
// takes the remainder of the totals as last computed, then the percentage
// lines are filled. Returns the row to stand on: the last line with the
// account the exit started from.
int leaveCreditColumn(LineBuffer &lines, int row, const LineTotals &lastTotals);

// A line marked "=" takes the remainder and loses the mark; false when the
// line carries no mark.
bool applyBalanceMark(LineBuffer &lines, int row, const LineTotals &lastTotals);

// Account type of the closing aids: 3 income (Ctrl+P), 4 expense (Ctrl+S).
enum ClosingAccounts { IncomeAccounts = 3, ExpenseAccounts = 4 };

// The lines that close the accounts of the type at the date (yyyy.mm.dd).
// byDimensions false: per account from the entry lines and opening balances,
// only of the department when one is given, each line carrying that
// department; true: per account, department, project and object from the
// entry lines only. Balances within 0.009 of zero give no line.
LineBuffer closingLines(int accountType, const QString &date, const QString &department, bool byDimensions,
                        const QString &dataFolder = QString());

}  // namespace ledger
