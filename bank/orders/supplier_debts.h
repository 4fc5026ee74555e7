// What the company owes each supplier on each debt account at a date
// ("Tiekėjų skolų paskaičiavimas"), kept in TiekSkolos.db for the supplier
// payment forming; its workbook list and the user's template filled with it.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

namespace bank {

// The debt table of the data folder.
inline constexpr char kSupplierDebtTable[] = "TiekSkolos.db";

struct SupplierDebt {
    qint64 Tpkodas = 0;
    QString SkolSask;
    double Skola = 0;
    double MokSuma = 0;
    bool Pozymis = false;
    QString name;  // PIRKTIEK's TPav, empty when missing
};

struct DebtQuery {
    QString date;       // yyyy.mm.dd
    QString suppliers;  // "a-b", one code or empty
    QString account;    // one debt account or empty
};

struct DebtCalculation {
    bool cancelled = false;  // nothing changed
    int rows = 0;            // rows stored
};

// Replaces the rows of the account (all rows without one) with the debts of
// the confirmed, unpaid base-currency purchase-book entries due by the date.
// One write transaction: a cancel leaves the table as it was.
DebtCalculation CalculateDebts(const QString &dataFolder, const DebtQuery &query,
                               core::WorkProgress *progress = nullptr);

// The rows in (Tpkodas, SkolSask) order, of one account when one is given,
// with the suppliers' names.
QList<SupplierDebt> ReadSupplierDebts(const QString &dataFolder, const QString &account = QString());

// The list "Tiekeju skolos" on the workbook's active sheet.
void WriteDebtList(excel::Workbook &book, const QString &companyName, const QList<SupplierDebt> &rows);

// The user's template filled with the debts: from the first cell (e.g.
// "D5") down, each row's debt found by its supplier code (column 1) and
// account (column 3), the walk ending after the first row whose code is
// empty or 0; with a second sheet, its A1 the total and A2 the sum to
// distribute. Written as a copy; empty with *message when it cannot be.
QString FillDebtTemplate(const QString &dataFolder, const QString &templatePath, const QString &firstCell,
                         const QString &sumText, const QString &copyPath, QString *message);

}  // namespace bank
