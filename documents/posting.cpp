/*
 * Turns a document's debit and credit sums into the lines of one ledger operation. The constructor
 * fixes the type and number, setHeader fills in the dates and texts, and add collects the checked
 * lines in memory. Nothing reaches the ledger until post or remove is called with the caller's
 * LedgerPosting, so setHeader has to come before post.
 */
#include "documents/posting.h"

#include "documents/amounts.h"
#include "documents/document_error.h"

#include <cmath>

namespace documents {

namespace {

QString codeText(int code) { return code != 0 ? QString::number(code) : QString(); }

}  // namespace

// Two-sided lines give a positive amount: debit 30 and credit 100 become Credit 70, and equal
// sides Credit 0. One-sided lines keep their sign, so debit -20 alone stays Debit -20.
SideAmount sideOf(double debit, double credit) {
    SideAmount r;
    if (std::fabs(debit) > 0.001 && std::fabs(credit) > 0.001) {
        const double difference = debit - credit;
        r.side = difference > 0 ? Side::Debit : Side::Credit;
        r.amount = std::fabs(difference);
    } else if (std::fabs(debit) > 0.009) {
        r.amount = debit;
    } else {
        r.side = Side::Credit;
        r.amount = credit;
    }
    r.amount = round2(r.amount);
    return r;
}

PostingBuilder::PostingBuilder(int documentType, int number) {
    // Type and number are the key by which post replaces and remove finds the operation, so a
    // builder without them is never made.
    if (documentType < 1 || number < 1)
        throw DocumentError(DocumentError::Reason::BadNumber,
                            QStringLiteral("Klaidinga operacija: tipas %1, numeris %2").arg(documentType).arg(number));
    header_.Dtip = documentType;
    header_.Dnum = number;
}

void PostingBuilder::setHeader(const QString &date, const QString &operationDate, const QString &comment,
                               const QString &reference) {
    header_.Odata = date;
    header_.Rdata = operationDate;
    header_.Koment = comment;
    header_.Dokumentas = reference;
}

void PostingBuilder::add(const PostingLine &line) {
    if (line.account.trimmed().isEmpty())
        throw DocumentError(DocumentError::Reason::NoAccount,
                            QStringLiteral("Operacijos eilutė be sąskaitos (suma %1)").arg(line.amount));
    // Stops NaN and infinity before they reach the ledger sums.
    if (!std::isfinite(line.amount))
        throw DocumentError(DocumentError::Reason::BadAmount,
                            QStringLiteral("Klaidinga sąskaitos %1 suma").arg(line.account));
    lines_.append(line);
}

void PostingBuilder::addDebitCredit(const QString &account, double debit, double credit, int department,
                                    int project, int object, const QString &text) {
    const SideAmount s = sideOf(debit, credit);
    add(PostingLine{account, s.side, s.amount, department, project, object, text, QString()});
}

QList<core::OperationLine> PostingBuilder::operationLines() const {
    QList<core::OperationLine> out;
    out.reserve(lines_.size());
    for (const PostingLine &l : lines_) {
        core::OperationLine o;
        o.Bsask = l.account;
        o.Tekstas = l.text;
        // Code 0 means none and is written as empty text, not as "0".
        o.Pkodas = codeText(l.department);
        o.Sapoz = int(l.side);
        o.Suma = l.amount;
        o.Projekt = codeText(l.project);
        o.Objekt = codeText(l.object);
        // A line without its own date takes the operation date as it stands now, not as it was
        // when the line was added.
        o.Rdata = l.date.isEmpty() ? header_.Rdata : l.date;
        out << o;
    }
    return out;
}

void PostingBuilder::post(core::LedgerPosting &posting, bool flagHeader) const {
    posting.ReplaceOperation(header_, operationLines(), core::HeaderFields::Posting);
    if (flagHeader)
        posting.FlagOperationHeader(header_.Dtip, header_.Dnum);
}

void PostingBuilder::remove(core::LedgerPosting &posting) const { posting.RemoveOperation(header_.Dtip, header_.Dnum); }

}  // namespace documents
