// What a save spends of what documents have left, by one rule for every
// writer that pays a debt or sets off a credit it listed (payments and
// receipts, the invoices' advances, the settlement act, the settlement
// tools). Each writer reads, inside its own write, what the document has
// left now and gives it here with what it listed and what it takes, as
// amounts of the document's own side (a credit's left and taken are above 0):
// - a credit (an advance, a return, an overpaid document, an advance a refund
//   gives back) is never set off beyond what it has left: refused, saying
//   whether another station spent it meanwhile (it has less than it had when
//   listed) or the save takes more than it had;
// - a debt that has less left than the save pays, while it had another
//   amount when listed, was paid meanwhile: asked, "Ne" the default. Paying
//   beyond what a debt had when listed and still has (the rest of a payment
//   on its last document) asks nothing.
#pragma once

#include "core/asks.h"

#include <QHash>
#include <QString>

#include <optional>

namespace documents {

struct Spending {
    QString key;    // the document: its table and number
    QString shown;  // its number as the messages name it
    bool credit = false;
    double listed = 0;  // what it had left when listed
    double taking = 0;  // what the save takes of it
};

// Nothing when the save may take it; else the refusal or the question.
std::optional<core::Ask> spendingAsk(const Spending &s, double leftNow);

// The answers one save gives the rule: its walk asks before the write
// transaction, and again inside the write, where a question answered "Taip"
// about a document that still has what it had then is not asked twice: a
// change between the two asks again or refuses. A refusal is shown.
class SpendingAnswers {
public:
    explicit SpendingAnswers(const core::Answers &answers) : answers_(answers) {}
    // False: the save stops (refused, or not answered "Taip").
    bool accept(const Spending &s, double leftNow);

private:
    const core::Answers &answers_;
    QHash<QString, double> agreed_;  // key -> what it had left when "Taip" was said
};

// What a sales invoice has open of `sum` with `paid` paid: a return (a term
// of type "G") is a credit, open by -(sum + paid), its set-offs adding
// negative amounts to paid; any other by sum - paid.
double salesDocumentOpen(double sum, double paid, bool isReturn);

// What a purchase-book entry has open of `sum` with `paid` paid (both in the
// base currency or both in the entry's). A return (a term of type "G") is a
// credit, never a debt: open by -|sum| while no payment has marked it
// (`marked`: its Asuma is not 0), then by sum - paid, and never above 0.
double bookEntryOpen(double sum, double paid, bool isReturn, bool marked);

}  // namespace documents
