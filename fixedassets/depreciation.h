// The depreciation of one card for one period: whether the card qualifies,
// its amount and accumulated depreciation (the ELEMENT.DB row) and the two
// account totals it adds to (ITSASKBH.DB). A pure function of the card, what
// its rows say and the run's context; the run (depreciation_run.h) reads the
// rows and writes the results.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace fixedassets {

// The card fields the calculation reads (AMORT.DB).
struct DepreciationCard {
    QString InvNr;
    double PradVerte = 0;
    double PradNusdv = 0;
    QString PaktData;
    double AmNorma = 0;
    bool Likutis = false;
    QString KortData;   // dates as "yyyy.mm.dd", empty for none
    QString EksplData;
    QString LikvData;
    double LikvVerte = 0;
    int Padal = 0;
    QString Klase;
    int SkaicMetodas = 1;
};

// What the card's rows tell for the period.
struct DepreciationRows {
    bool hasPeriodRow = false;  // an ELEMENT.DB row for the period
    // AmIsViso of the card's latest ELEMENT.DB row other than the period's
    // (monthly mode) and of its row for December of the year before (yearly).
    std::optional<double> latestAccumulated;
    std::optional<double> previousYearAccumulated;
    // The sum of the card's value changes dated before the period's first day.
    double valueChangesBefore = 0;
    double km = 0;  // ITRida.db for the period
};

// The accounts of the card's class (KLASES.DB).
struct ClassAccounts {
    QString NusdSask;  // accumulated depreciation
    QString SandSask;  // depreciation expense
    // Depreciation is posted to both: a class without either posts nothing.
    bool complete() const { return !NusdSask.trimmed().isEmpty() && !SandSask.trimmed().isEmpty(); }
};

// "Klasė 2 neturi sąskaitų": a class whose depreciation cannot be posted.
QString classWithoutAccountsText(const QString &klase);
// "Klasė 2 neturi sąskaitų: kortelės 3, 4": the class and the cards that
// cannot be posted for want of its accounts.
QString classWithoutAccountsLine(const QString &klase, const QStringList &cards);

struct DepreciationContext {
    QString period;      // P, "yyyy.mm" (yearly: "yyyy.12")
    QString ledgerDate;  // D, "yyyy.mm.dd"
    QString openingBalanceDate;  // "yyyy.mm.dd" or kNoOpeningBalance
    bool useDepartments = false;
    bool yearly = false;         // BUDGET
    bool normInYears = false;    // CALCMODE "M"
    double mileageCoefficient = 0.3;  // RIDAKOEF, 4 decimals
    bool roundToWhole = false;   // APVALINIMAS
};

// A total of ITSASKBH.DB: credit rows name the expense account in KorespSask.
struct TotalKey {
    QString SaskID;
    QString KorespSask;
    QString Data;
    int Padal = 0;
    bool operator<(const TotalKey &o) const;
    bool operator==(const TotalKey &o) const = default;
};

struct CardDepreciation {
    bool computed = false;  // the card qualified: a row and totals
    double AmSuma = 0;      // both rounded to 2 decimals
    double AmIsViso = 0;
    TotalKey credit;        // NusdSask, SandSask, D, department
    TotalKey debit;         // SandSask, "", D, department
};

// The carried-in accumulated depreciation: the latest row (monthly) or the
// year before's December row (yearly), else PradNusdv; 2 decimals.
double CarriedInDepreciation(const DepreciationCard &card, const DepreciationRows &rows, bool yearly);

// Whether the card is depreciated for the period (the qualifying test).
bool CardQualifies(const DepreciationCard &card, const DepreciationRows &rows, const DepreciationContext &context);

CardDepreciation CalculateCardDepreciation(const DepreciationCard &card, const DepreciationRows &rows,
                                           const ClassAccounts &accounts, const DepreciationContext &context);

}  // namespace fixedassets
