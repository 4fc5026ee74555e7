// The distribution of the money paid to an accountable person by expense
// items: the money received per item, project and object (payment lines to
// the person, less the money returned) matched against the documents the
// person paid (purchase lines, approved advance-report lines, payments to
// suppliers); what stays unmatched may be pushed onto the person's payment
// lines in mok2.db, each touched payment posted again (operation 5), all in
// one transaction. Qt Core only.
#pragma once

#include "core/asks.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace budget {

struct DistributionParams {
    QString dataFolder;
    qint64 person = 0;
    QString account;  // the advance account
    QString dateTo;   // the report's end date, yyyy.mm.dd
};

// The key money and documents are matched on; a blank project or object is 0.
struct DistributionKey {
    QString item;  // expense item (an account code), trimmed
    int project = 0;
    int object = 0;
};

// Money received for a key from one payment line (or taken back by a
// receipt).
struct DistributionMoney {
    qint64 payment = 0;  // mok1.Mnum; a receipt's number for a receipt row
    DistributionKey key;
    double money = 0;      // paid less returned
    double documents = 0;  // matched, as a negative running amount
    bool receipt = false;  // made for a receipt: never distributed
    double balance() const { return money + documents; }
};

// Documents of a key not covered by money, and what the user distributes to it.
struct DistributionRow {
    DistributionKey key;
    double documents = 0;  // "Dok.suma"
    double amount = 0;     // "Mok.suma"
};

struct PaymentDistribution {
    std::vector<DistributionMoney> money;  // in key order
    std::vector<DistributionRow> rows;     // in key order
    // The positive balances of the money without an item.
    double undistributed = 0;
    // The "Mok.suma" of the rows.
    double toDistribute() const;
};

PaymentDistribution BuildDistribution(const DistributionParams &p);

// "Sulyginti": each row's amount its documents as far as the undistributed
// money goes, in key order.
void EqualizeDistribution(PaymentDistribution *d);

// "Nepaskirstyta suma:" and "Skirstoma suma:" as the window shows them.
QString distributionAmountText(double v, int width);

inline constexpr char kDistributeTooMuch[] = "Negalima skirstyti daugiau negu yra nepaskirstytą!";
inline constexpr char kDistributeQuestion[] =
    "Mokėjimų paskirstymą nebus galima atšaukti automatiškai! Jei suklydote,reikės koreguoti mokėjimus "
    "rankiniu būdu. Tęsti?! ";

struct DistributeOutcome {
    bool written = false;
    std::optional<core::Ask> refused;  // why nothing was written
    QList<qint64> payments;            // the payments rewritten and posted again
};

// Writes the rows' amounts onto the person's payment lines: a line without
// an item takes the row's key (its amount added to a line of that key where
// the payment has one; a whole line keeps its number and client, its
// document number 0), a line larger than what is left is split and its rest
// stays without an item. Each touched payment that is in the ledger is
// posted again from its lines, as its own save posts it, its stored account
// lines with it; one dated before the ledger's closing date refuses the
// whole distribution. One transaction: a failure writes nothing and throws
// the engine's error.
DistributeOutcome DistributePayments(const QString &dataFolder, const PaymentDistribution &d);

// The statements that read the money and the documents (tests check their plans).
QList<QString> distributionStatements(const QString &dataFolder);

}  // namespace budget
