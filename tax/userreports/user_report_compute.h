// A user report computed for one period (TfAtVart's computation): one result
// row per definition line (an itemised column adds a row per entry, payment
// and opening balance, and three summary rows after column 5), the account
// lines' five columns from the ledger
// (turnovers of chart accounts, balances at the start) or from payments and
// receipts, literals, then the "Suma" and "Sumų suma" lines over the amounts
// kept by line number. The ledger, opening balances and payments are read in
// a few grouped statements once per report and walked in memory.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace tax {
struct DefinitionLine;
struct PeriodParameters;
}  // namespace tax

namespace tax::userreports {

struct UserReportRow {
    int Nr = 0;
    bool hasNr = false;  // the definition line's own row
    QString EiNr;        // the printed line number, 3 characters
    QString Kodas;
    QString Pavadinimas;
    std::array<QString, 5> Suma;  // formatted by the line's rounding code; empty for zero
    QString SpPoz;
};

struct UserReportSettings {
    bool payments = true;  // VartAtask/Mokejimai: column 4 from payments and receipts
    int verNr = 0;         // VerNr/E1: 1 keeps the sum form's balances for the summary rows
    // The payment methods left out (the definition's "_MokBudai" E1..E5): their
    // payments and receipts by item, and the sum form's ledger lines of
    // payments (type 5) made by them.
    QList<int> excludedMethods;
};

// The excluded payment methods of a definition's line table, as its payment
// methods' window keeps them in the database settings (section line table +
// "_MokBudai", keys E1 to E5): empty keys skipped, a text that is no whole
// number read as 0.
QList<int> ReadExcludedPaymentMethods(const QString &pdbPath, const QString &lineTable);

// The window's labels and the single project's and object's code and name
// kept for the printout.
struct UserReportLabels {
    QString companyHeading;  // Label1
    QString periodLabel;     // Label2: "Ataskaitinis laikotarpis :  " + the period
    QString departmentLabel; // Label3: one department that exists, else empty
    QString projectLabel;    // Label4: " " without a project text
    QString objectLabel;     // Label5: " " without an object text
    QString projectCode, projectName, objectCode, objectName;  // a single one that exists
};

// One key look-up in each dictionary named by a single code.
UserReportLabels ReadUserReportLabels(const QString &folder, const PeriodParameters &p);

// The rows in the order written. The period parameters give both periods
// and the cash-expense mode (skipClosingOperations: column 1 from Saskait3
// when Saskaita is empty, column 2 from the payments of Saskait4's items
// over the second period when Saskait2 is empty).
// "Nutraukti" is read before each definition line (each group when grouped):
// a cancel keeps the rows of the lines before it (no sum lines computed),
// a grouped one keeps no row; *cancelled tells which.
QList<UserReportRow> ComputeUserReport(const QString &folder, const PeriodParameters &p,
                                       const std::vector<DefinitionLine> &lines, const UserReportSettings &settings,
                                       core::WorkProgress *progress = nullptr, bool *cancelled = nullptr);

}  // namespace tax::userreports
