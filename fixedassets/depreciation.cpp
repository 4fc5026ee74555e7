/*
 * Works out one card's depreciation for one period without touching the database.
 * CalculateCardDepreciation first asks CardQualifies, then takes the accumulated amount from
 * CarriedInDepreciation, adds the period's amount and names the two totals it belongs to. Months
 * are compared as "yyyy.mm" text.
 */
#include "fixedassets/depreciation.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "fixedassets/routines.h"

#include <cmath>
#include <tuple>

namespace fixedassets {

namespace {

QString monthOf(const QString &date) { return date.left(7); }
int yearOf(const QString &text) { return text.left(4).toInt(); }

}  // namespace

QString classWithoutAccountsText(const QString &klase) {
    return QStringLiteral("Klasė %1 neturi sąskaitų").arg(klase.trimmed());
}

QString classWithoutAccountsLine(const QString &klase, const QStringList &cards) {
    return classWithoutAccountsText(klase) + QStringLiteral(": kortelės ") + core::ListedItems(cards);
}

// Compares the four fields that equality does, so a std::map merges cards under one total exactly
// when all four agree.
bool TotalKey::operator<(const TotalKey &o) const {
    return std::tie(SaskID, KorespSask, Data, Padal) < std::tie(o.SaskID, o.KorespSask, o.Data, o.Padal);
}

double CarriedInDepreciation(const DepreciationCard &card, const DepreciationRows &rows, bool yearly) {
    const std::optional<double> &row = yearly ? rows.previousYearAccumulated : rows.latestAccumulated;
    return roundAmount(row ? *row : card.PradNusdv);
}

// The order of the tests counts: the last ones can only clear the flag, so an existing period row
// or a period before the opening balance excludes the card whatever came earlier.
bool CardQualifies(const DepreciationCard &card, const DepreciationRows &rows, const DepreciationContext &c) {
    const QString &P = c.period;
    bool flag = true;
    // Liquidated in a month before the period.
    if (!card.LikvData.isEmpty() && monthOf(card.LikvData) < P) flag = false;
    if (!card.Likutis) {
        // Depreciation starts after the month of the start of use.
        if (!card.EksplData.isEmpty() && monthOf(card.EksplData) >= P) flag = false;
        // Yearly: a card in use in the period's year counts for the year.
        if (c.yearly && (card.EksplData.isEmpty() || yearOf(card.EksplData) <= yearOf(P))) flag = true;
    } else if (monthOf(card.KortData) == P) {
        flag = true;  // an opening-balance card of the period's month
    }
    if (c.openingBalanceDate != QString::fromUtf8(kNoOpeningBalance) && P < monthOf(c.openingBalanceDate))
        flag = false;
    if (rows.hasPeriodRow) flag = false;
    return flag && card.PaktData.isEmpty();
}

CardDepreciation CalculateCardDepreciation(const DepreciationCard &card, const DepreciationRows &rows,
                                           const ClassAccounts &accounts, const DepreciationContext &c) {
    CardDepreciation r;
    if (!CardQualifies(card, rows, c)) return r;
    r.computed = true;
    double A = CarriedInDepreciation(card, rows, c.yearly);
    const double V = card.PradVerte + rows.valueChangesBefore;
    double m = 0;
    // With nothing left to depreciate the amount stays 0, but the card still counts as computed
    // and carries A forward.
    if (std::fabs(V - A - card.LikvVerte) >= 0.01) {
        const double B = V - card.LikvVerte;
        double n = card.AmNorma;
        // A life of 5 years becomes 20 percent a year.
        if (c.normInYears && card.AmNorma > 0) n = 100.0 / card.AmNorma;
        switch (card.SkaicMetodas) {
        case MethodStraightLine:
            // For B = 1200 and n = 20 this gives 240 a year or 20 a month.
            m = c.yearly ? B * n * 0.01 : B * n / 1200.0;
            break;
        case MethodMileage: {
            // With k = 0.3, 2,000 km and B = 10000 the amount is 60.
            const double k = n < 0.001 ? c.mileageCoefficient : n;  // percent per 1,000 km
            m = k * rows.km * 0.00001 * B;
            break;
        }
        default:
            m = 0;
        }
        m = roundAmount(m);
        if (c.roundToWhole) m = RoundHalfEven(m);
        // Never below the liquidation value; a card depreciated past it comes back.
        const double R = V - m - A;
        // V = 1000, A = 980, liquidation value 10 and m = 20 give R = 0, so m is cut to 10. With A
        // = 1010 and liquidation value 0, R = -30 and m becomes -10.
        if (R <= card.LikvVerte) m = m + R - card.LikvVerte;
        A += m;
    }
    r.AmSuma = roundAmount(m);
    r.AmIsViso = roundAmount(A);
    // Department 0 for every card lets their totals merge when departments are not used.
    const int department = c.useDepartments ? card.Padal : 0;
    r.credit = {accounts.NusdSask, accounts.SandSask, c.ledgerDate, department};
    r.debit = {accounts.SandSask, QString(), c.ledgerDate, department};
    return r;
}

}  // namespace fixedassets
