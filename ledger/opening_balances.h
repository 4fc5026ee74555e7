// Opening balances of the ledger accounts (DKLIK.DB: account, department,
// date, debit and credit in the base currency and in a currency) and the
// window's work copy in the work folder, one table per window. The save
// replaces every balance by the rows under one date, in one transaction.
#pragma once

#include "core/dictionary/list_print_layout.h"
#include "ledger/work_copy.h"
#include "core/forward.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace ledger {

struct BalanceRow {
    QString account;
    int department = 0;
    double debit = 0;
    double credit = 0;
    double currencyDebit = 0;
    double currencyCredit = 0;
};

struct BalanceTotals {
    double debit = 0;
    double credit = 0;
    // The two sides agree within 0.009.
    bool balanced() const;
};

BalanceTotals balanceTotals(const QList<BalanceRow> &rows);

// The date the window starts with: the date of the first stored balance,
// else the date-check "from" date when set, else today.
QString openingBalanceDate(const QString &dataFolder, const QString &dateCheckFrom);

// The stored balances in key order (account, date, department).
QList<BalanceRow> readBalances(const QString &dataFolder);

// Error 11 when the totals differ by more than 0.009 (nothing written);
// otherwise every balance is replaced, in one transaction, by the rows with
// an account, all under the date given; rows of one account and department
// are summed into one balance. An engine error is shown and rolled back.
// False when refused.
bool saveBalances(const QString &dataFolder, const QString &dateText, const QList<BalanceRow> &rows);

// Removes the one balance of the account, date and department at once;
// false when there was none.
bool deleteBalance(const QString &dataFolder, const QString &account, const QString &dateText, int department);

// The row the search lands on: the first whose account is not less than the
// text, else the last; -1 for no rows.
int findBalanceRow(const QStringList &accounts, const QString &text);

// The row the cursor returns to after the totals are summed: searching back
// from the last row, the last one of the account last worked on; else the
// first row; -1 for no rows.
int totalsCursorRow(const QStringList &accounts, const QString &remembered);

// The printout: caption + " - " + date as the title, the framed titles and
// one line per row; amounts of at most 0.009 are left blank. The last row
// given is the totals line ("Iš viso:").
core::TextListLayout balanceListLayout(const QString &caption, const QString &dateText);
QStringList balancePrintRow(const QString &account, const QString &name, int department, double debit, double credit);
QStringList balanceTotalsRow(const BalanceTotals &totals);

// The window's work table "Paglik" + time tag in the work folder: Nr (row
// order), Saskaita, Pkodas, Pavadinimas, Debetas, Kreditas, VDebetas,
// VKreditas. Filled from DKLIK.DB with the account names ("Klaida" for an
// account missing from the chart), one empty row when there is none;
// dropped with the object.
class BalanceWorkCopy : public WorkCopy {
public:
    BalanceWorkCopy(const QString &dataFolder, const QString &workFolder);

    void reload();

private:
    QString dataFolder_;
};

// The chart's name of an account, "Klaida" when it is missing.
QString balanceAccountName(const QString &dataFolder, const QString &account);

// The window "TLikForma" without its window: the date, the grid over the
// work copy, the totals, the search, the save, the deletion of a row and
// the question before closing.
class BalanceEditor {
public:
    enum Column { AccountColumn, DepartmentColumn, NameColumn, DebitColumn, CreditColumn, CurrencyDebitColumn,
                  CurrencyCreditColumn };

    BalanceEditor(const QString &dataFolder, const QString &workFolder, const QString &dateCheckFrom);
    ~BalanceEditor();

    core::GridEditModel &grid() { return *grid_; }
    QString dateText() const { return date_; }
    // The typed date, made full; a change counts as an edit.
    void setDateText(const QString &typed);
    QList<BalanceRow> rows() const;
    BalanceTotals totals() const { return balanceTotals(rows()); }
    // "Iš viso": both totals "0.00", each padded to 15.
    QString totalsText() const;
    bool isModified() const;

    // Leaving any column remembers the row's account; leaving "Saskaita"
    // looks the account's name up.
    void columnExit(int row, int column);
    // Where the cursor goes after the totals (totalsCursorRow).
    int totalsRow() const;
    // Error 11 or the write refused: false, and every edit stays.
    bool save();
    // Question 7; on "Taip" the stored balance of the row's account, the
    // date and the row's department goes at once, and the row leaves the grid.
    bool deleteRow(int row);
    // Question 6 when modified: "Taip" saves and closes only when the save
    // succeeded; "Ne" closes; "Atsisakyti" stays.
    bool confirmClose();
    // The row "&Rasti" lands on; -1 without rows.
    int search(const QString &text) const;
    // The printed lines: one per row with an account, then the totals.
    QList<QStringList> printLines() const;

private:
    // The rows' accounts, trimmed.
    QStringList accounts() const;

    QString dataFolder_;
    BalanceWorkCopy copy_;
    std::unique_ptr<core::GridEditModel> grid_;
    std::shared_ptr<QHash<QString, QString>> names_;
    QString date_;
    QString storedDate_;
    QString rememberedAccount_;
};

}  // namespace ledger
