// What a receipt or payment adds to the documents it pays, and how it is
// taken off again. One set of rules serves the save (adding), the reversal
// of the stored version before a re-save or a delete, and the undo of a
// deleted ledger operation: which document a paid line names, its amount in
// the base currency (receipts take the rate difference off, payments add it)
// and in the document's currency, and the paid-in-full mark. Everything runs
// inside the caller's write transaction.
#pragma once

#include "ddf/rows/ipl2.h"
#include "documents/spending.h"

#include <QList>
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

// What a purchase-book entry and a sales invoice have open: one rule for
// every reader and writer (documents/spending.h).
using documents::bookEntryOpen;
using documents::salesDocumentOpen;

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
    // The document a line pays as add finds it, with what it has open now
    // (base currency): the sales invoice (by salesDocumentOpen) or confirmed
    // purchase-book entry (by bookEntryOpen) of an ordinary line, the
    // client's confirmed prepayment invoice of an advance line, the other
    // side's advance a refund line gives back (both Suma - Asuma); nothing
    // for a code line or a document not found.
    struct Found {
        QString key;  // its table and number
        double open = 0;
    };
    std::optional<Found> openNow(const PaidDocument &doc, const PaidLine &line);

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

// What the stored version of a receipt or payment added to the paid amounts:
// its confirmed lines, the document confirmed; nullopt when it added nothing
// (unconfirmed or missing).
struct StoredPaidLines {
    PaidDocument doc;
    QList<PaidLine> lines;
};
std::optional<StoredPaidLines> storedConfirmedPaid(const QString &folder, PaidSide side, qint64 number);

// Takes off what the stored version of a confirmed document added (its
// confirmed lines); an unconfirmed or missing one added nothing.
void reverseStoredPaid(const QString &folder, PaidSide side, qint64 number);

}  // namespace payments
