// Covering of overpaid documents (TfPermokPadeng without its window): a
// client's overpaid documents are paired with its unpaid ones on the same
// account, and one settlement document per client (a receipt on the sales
// side, a payment on the purchase side) of total 0 moves each overpayment
// onto the debts: a line of minus the amount on the overpaid document, one
// of the amount on the unpaid one. The write is one transaction.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

#include <functional>

namespace payments {

// The side a settlement tool works on; the menu entry's kind carries it.
enum class SettlementSide { Sales = 1, Purchases = 2 };

// A row of dengdokum.
struct OverpaidProposal {
    int Nr = 0;
    int Tpkodas = 0;
    int FaktNr1 = 0;  // the overpaid document
    int FaktNr2 = 0;  // the unpaid document
    QString TFaktNr1;
    QString TFaktNr2;
    double Suma = 0;
    QString Data1;
    QString Data2;
    QString account;  // the documents' account (Bsask)
};

// What the write did.
struct OverpaidWriteResult {
    QList<qint64> documents;   // the settlement documents written, one per client
    QList<int> skipped;        // proposals (Nr) whose documents changed meanwhile
};

class OverpaidCovering {
public:
    OverpaidCovering(const QString &dataFolder, SettlementSide side);

    SettlementSide side() const { return side_; }
    QString caption() const;

    // Company type 1: the date up to which overpaid documents count and the
    // date of the settlements (the date edit), and the number of
    // client-and-account groups after which the search stops.
    bool companyType1 = false;
    QString dateLimit;   // yyyy.mm.dd
    QString countLimit;  // text of the count edit; not a number: 150

    // "Atrinti permokėtus dokumentus": recalculates the side's paid amounts
    // first (not for company type 1) through `recalculate` when given.
    // Cancelling keeps the proposals made so far; false then.
    bool FindOverpaid(core::WorkProgress *progress = nullptr,
                      const std::function<void(const QString &side)> &recalculate = {});

    const QList<OverpaidProposal> &proposals() const { return proposals_; }
    // "Pašalinti eilutę".
    void removeProposal(int row);

    // "Užrašyti": every proposal in one write transaction; each pair is read
    // again inside it and skipped when either document is gone or no longer
    // has the overpayment or debt it was proposed with. A throw rolls all of
    // it back and keeps the proposals.
    OverpaidWriteResult Uzrasyti(const std::function<void()> &beforeCommit = {});

private:
    QString folder_;
    SettlementSide side_;
    QList<OverpaidProposal> proposals_;
};

}  // namespace payments
