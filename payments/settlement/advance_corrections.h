// Advance payment corrections (TfMokAvansKoreg without its window): a
// supplier's unused single-line advance payments made on or after a purchase
// invoice's date become payments of its purchase-book entry, item by item,
// up to what each expense item still owes. A whole advance turns into the
// payment; a larger one is split into a smaller advance and a new payment.
// The write is one transaction.
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace payments {

// A row of AvansMokejim.
struct AdvanceCorrection {
    int Mnum = 0;
    QString Data;
    QString Istraipsnis;
    double Suma = 0;
};

struct AdvanceCorrectionResult {
    QList<qint64> newPayments;  // the payments the splits made
    QList<int> skipped;         // advances (Mnum) gone or changed meanwhile
};

class AdvanceCorrections {
public:
    // supplier and book number -999 when the invoice gave none.
    AdvanceCorrections(const QString &dataFolder, int supplier, int bookNumber, const QString &invoiceDate);

    static QString caption();

    void BuildProposals();
    const QList<AdvanceCorrection> &proposals() const { return proposals_; }
    // "Pašalinti eilutę".
    void removeProposal(int row);

    // "Užrašyti": every proposal in one write transaction; each advance is
    // read again inside it and skipped when it is gone, used or smaller than
    // its proposal. A throw rolls all of it back and keeps the proposals.
    AdvanceCorrectionResult Uzrasyti(const std::function<void()> &beforeCommit = {});

private:
    QString folder_;
    int supplier_;
    int book_;
    QString invoiceDate_;
    QList<AdvanceCorrection> proposals_;
};

}  // namespace payments
