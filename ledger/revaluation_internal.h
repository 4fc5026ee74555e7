// Shared by the computation and the confirmation of a revaluation: the
// tables of each side and the accounts of the rate differences.
#pragma once

#include <QString>
#include <QVariant>

namespace ledger::reval {

struct SideTables {
    const char *invoices;      // the debts
    const char *debtHeader;    // settlements of debts: header, paid documents, account lines
    const char *debtLines;
    const char *debtAccounts;
    const char *advHeader;     // settlements of advances
    const char *advLines;
    const char *advAccounts;
    const char *shares;        // advance shares used by invoices
    const char *settings;      // the side's settings record
    int debtType;              // ledger document type of debt settlements
    int advType;
};

const SideTables &tablesOf(int side);
double money(double x);
// A rate kept as text or number; 0 when blank.
double numberText(const QVariant &v);
QString gainAccount(int side);
QString lossAccount(int side);
QString sqlTable(const QString &folder, const char *table);
// The purchase statements run once per supplier (`:klientas`): the VAT of
// its purchase-book invoices, and its returns, by dimensions. Joins and the
// supplier go through the tables' indexes.
QString purchaseVatSql(const QString &folder);
QString purchaseReturnsSql(const QString &folder);
// The side's open currency invoices and advances up to the date (`:d`) in
// date and number order, found through the index on their date.
QString openInvoicesSql(const QString &folder, const SideTables &t, bool suppliers);
QString openAdvancesSql(const QString &folder, const SideTables &t);

}  // namespace ledger::reval
