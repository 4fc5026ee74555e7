// What a receipt or payment adds to the documents it pays, and how it is
// taken off again. One set of rules serves the save (adding), the reversal
// of the stored version before a re-save or a delete, and the undo of a
// deleted ledger operation: which document a paid line names, its amount in
// the base currency (receipts take the rate difference off, payments add it)
// and in the document's currency, and the paid-in-full mark. Everything runs
// inside the caller's write transaction.
#pragma once

#include "ddf/rows/ipl2.h"

#include <QString>

#include <memory>
#include <optional>

namespace payments {

enum class PaidSide { Receipt, Payment };

// The stored header values the rules read (ipl1.db or mok1.db).
struct PaidDocument {
    PaidSide side = PaidSide::Receipt;
    qint64 number = 0;
    int kind = 0;  // Avans: 0 ordinary, 1 advance, 2 refund (settles the other side's advance)
    qint64 client = 0;
    qint64 currency = 0;
    // A settlement document a currency revaluation made: its lines name the
    // paid document by its shown number.
    bool revaluation = false;
};

// A paid line as stored; ipl2.db and mok2.db spell their fields alike.
using PaidLine = ddf::rows::ipl2;

// The paid amount at the paid document's rate.
double paidBase(PaidSide side, const PaidLine &line);

// Whether the line pays a document at all: not a line typed by code, and
// the document has a client.
bool linePays(const PaidDocument &doc, const PaidLine &line);

// The document an ordinary line names is missing or not confirmed.
struct PaidDocumentMissing {
    qint64 number = 0;
};

// Adds the line's paid amounts to the document it pays. An ordinary line
// whose document is missing or not confirmed throws PaidDocumentMissing; an
// advance or refund line whose document is missing (or an advance's
// prepayment invoice not confirmed) adds nothing. A purchase return entry not
// yet paid (term of type "G", Asuma 0, a positive Suma) first takes
// Asuma = 2 x Suma, so that it is open by -Suma, as the listing shows it.
void addPaid(const QString &folder, const PaidDocument &doc, const PaidLine &line);

// What a purchase-book entry has open of `sum` with `paid` paid (both in the
// base currency or both in the entry's). A return (a term of type "G") is a
// credit, never a debt: open by -|sum| while no payment has marked it
// (`marked`: its Asuma is not 0), then by sum - paid, and never above 0.
double bookEntryOpen(double sum, double paid, bool isReturn, bool marked);

// What a sales invoice has open of `sum` with `paid` paid: a return (a term
// of type "G") is a credit, open by -(sum + paid), its set-offs adding
// negative amounts to paid; any other by sum - paid.
double salesDocumentOpen(double sum, double paid, bool isReturn);

// addPaid and openNow for the many lines of one write transaction: the
// paid tables stay open from line to line (a cursor opened per line costs a
// lock-file round and fresh statements each time), and the payment terms'
// types are read once.
class PaidAmounts {
public:
    explicit PaidAmounts(const QString &folder);
    ~PaidAmounts();
    PaidAmounts(const PaidAmounts &) = delete;
    PaidAmounts &operator=(const PaidAmounts &) = delete;
    void add(const PaidDocument &doc, const PaidLine &line);
    // What is open now (base currency) of the sales invoice (by
    // salesDocumentOpen) or confirmed purchase-book entry (by bookEntryOpen)
    // an ordinary line pays, or of the client's confirmed prepayment invoice
    // an advance line pays (Suma - Asuma); nothing for a refund or code line,
    // or a document not found.
    std::optional<double> openNow(const PaidDocument &doc, const PaidLine &line);

private:
    struct Tables;
    QString folder_;
    std::unique_ptr<Tables> tables_;
};


// Takes the line's paid amounts off the document it pays and sets its paid
// mark by what is left paid; a missing document is skipped. revaluedRate: the rate a
// revalued document keeps (a revaluation's document only).
void takeOffPaid(const QString &folder, const PaidDocument &doc, const PaidLine &line,
                 std::optional<double> revaluedRate = std::nullopt);

// The stored header of a receipt or payment; nullopt when none is stored.
struct StoredPaidDocument {
    PaidDocument doc;
    bool confirmed = false;
};
std::optional<StoredPaidDocument> readStoredPaidDocument(const QString &folder, PaidSide side, qint64 number);

// Takes off what the stored version of a confirmed document added (its
// confirmed lines); an unconfirmed or missing one added nothing.
void reverseStoredPaid(const QString &folder, PaidSide side, qint64 number);

}  // namespace payments
