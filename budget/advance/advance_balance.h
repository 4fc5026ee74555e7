// Where an accountable person stands with the advance account of an advance
// report: the approved earlier reports, the purchases the person paid, the
// sales the person collected, the payments to and by the person and the
// money returned, up to the report's end date; what lies before its start
// date is the opening balance, the rest is listed as received or spent.
// Each source is one statement bound by person, account and end date.
// Qt Core only.
#pragma once

#include <QString>

#include <array>
#include <vector>

namespace budget {

struct AdvanceBalanceParams {
    QString dataFolder;
    qint64 person = 0;   // an empty code counts as 0
    QString account;     // the advance account
    QString dateFrom, dateTo;  // yyyy.mm.dd
};

// A row of a tab's grid as the grid shows it: six cells, amounts "0.00"
// padded on the left to 12.
using AdvanceBalanceRow = std::array<QString, 6>;

struct AdvanceBalance {
    double opening = 0, received = 0, spent = 0;
    // Without the report's own lines (the document subtracts them).
    double closing() const { return opening + received - spent; }
    // "Pirkimai": purchases, sales and the person's payments to suppliers or
    // collections from buyers, each followed by its account lines.
    std::vector<AdvanceBalanceRow> purchases;
    // "Mokėjimai": money paid to the person and returned by the person.
    std::vector<AdvanceBalanceRow> payments;
};

AdvanceBalance ComputeAdvanceBalance(const AdvanceBalanceParams &p);

// The statements it runs (tests check their plans).
std::vector<QString> advanceBalanceStatements(const QString &dataFolder);

// The grids' title rows; sign is the base currency's.
AdvanceBalanceRow advancePurchaseTitles(const QString &sign);
AdvanceBalanceRow advancePaymentTitles(const QString &sign);

}  // namespace budget
