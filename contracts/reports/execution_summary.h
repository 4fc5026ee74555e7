// The contract execution summary (TPoFSutartVykdAts): per client and
// contract what the contract is worth, what was invoiced under it, what was
// paid, the difference (worth - paid) and the debt (invoiced - paid); the
// sheet "SUV" and the CSV file "SutartVykdSuvest.CSV".
#pragma once

#include "core/forward.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace contracts {

struct ExecutionSummaryParams {
    // The client a code or a range "a-b" ("a:b"), the others one code each;
    // empty: any.
    QString clients, category, person, kind, currency, department, contract;
    int form = 0;  // 0 "Bendros sumos", 1 "Trumpa", 2 "Detali", 3 "Išplėsta"
    int side = 0;  // 0 sales, 1 purchase contracts
    bool withAccounts = false, inCurrency = false, settledToo = false;
};

struct ExecutionSummaryRow {
    // -1 client heading, 0 separator, 1 contract, 2 invoice or purchase
    // payment, 3 receipt or advance, 4 invoice balance, 5 contract summary,
    // 6 client total, 7 grand total, 8 client (form "Bendros sumos").
    int Tipas = -1;
    QString Klientas;  // the row text
    // A value the row does not carry is not there (shown empty).
    std::optional<double> Suma, Israsyta, Apmoketa, Nesumoketa, Skola;
    QString VZenklas;  // the currency's symbol, with amounts in currency
};

struct ExecutionSummary {
    QList<ExecutionSummaryRow> rows;
    bool cutShort = false;
};

ExecutionSummary BuildExecutionSummary(const QString &dataFolder, const ExecutionSummaryParams &params,
                                       core::WorkProgress *progress = nullptr);

// The five amounts' column titles.
QStringList executionSummaryTitles();
void fillExecutionSummarySheet(excel::Sheet &sheet, const ExecutionSummary &summary, const QString &companyTitle,
                               const QString &caption);
// The CSV file's bytes (Windows-1257, CR LF); the currency column only with
// amounts in currency.
QByteArray executionSummaryCsv(const ExecutionSummary &summary, const QString &todayText, const QString &caption,
                               bool inCurrency);

}  // namespace contracts
