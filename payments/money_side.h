// The two sides of the money document as data: a receipt's and a payment's
// tables, numbering, the side of the paid amounts and the rules in which the
// two differ. Read by the kernel's sources only.
#pragma once

#include "payments/paid_amounts.h"
#include "payments/paid_document_delete.h"
#include "payments/paid_document_parts.h"
#include "payments/payment_buffers.h"
#include "payments/payment_numbers.h"

namespace payments {

struct MoneySide {
    BufferKind buffer;
    NumberedKind numbered;
    PaidSide paid;
    detail::PaidDocumentTables tables;  // ipl1/ipl2/ipl3, mok1/mok2/mok3
    const char *documentsTable;         // what the lines pay: pard1, pirknyg1
    const char *advanceDocumentsTable;  // an advance's: parduz1, Pirkuz1
    const char *journalSettings;        // from when the side posts: PARDSASK, PIRKSASK
    int operation;                      // the ledger's operation type: 3, 5
    detail::DepartmentInKey departmentInKey;
    int codeKind;  // the standing codes' kind in pastmok: 2 receipts, 1 payments
    // The base amount of a line: Suma - KursoPasikeit (receipts) or + (payments).
    int rateDifferenceSign;
    // A payment's code row takes its account and date (Imoka) from the code,
    // and a stored code line makes the shown payment one by code.
    bool codeRowsFromDictionary;
    // A payment's stored lines of one share add up in its row; a receipt's
    // last line stands.
    bool storedLinesAdd;
    // A receipt's stored line shown again keeps its own rate; a payment's
    // takes the document's.
    bool storedRowOwnRate;
    // Among rows of the same document, a receipt's stored line joins the
    // first, a payment's the last.
    bool joinsFirstRow;
    // A receipt relists a shown unconfirmed document without a client too.
    bool relistsWithoutClient;
    // A payment reads the units of its own currency's rows too.
    bool unitsOfOwnCurrency;
    // A receipt's distribution moves the grid to the first row.
    bool distributionToFirstRow;
    // A receipt without an operation date takes the rate of its payment date.
    bool rateOnPaymentDate;
    // The save's checks: the mark of a date outside the working window
    // (receipts leave the document unconfirmed), and whether the posting
    // date is checked for the ticked box (payments) or only for a document
    // the header checks left confirmed (receipts).
    int dateMark;
    bool journalCheckedForTickedBox;
    // The saved lines: the number of the first (Pnum 0 receipts, 1
    // payments), a code line's date kept (receipts), the department kept in
    // Rpoz too (receipts), and whether a base amount of exactly 0.009 is
    // taken as none (payments).
    int firstLineNumber;
    bool codeLinesDated;
    bool departmentInRpoz;
    bool baseUpToCentIsNone;
    const char *missingAccountName;  // nameAccounts' text for an account not in the chart
    // Why a shown document keeps its boxes: posted (read-only until its
    // operation is deleted in the ledger), confirmed ("Patvirtinti" stays).
    const char *postedReason;
    const char *confirmedReason;
    // The typed amount's walk over the listed rows stops once less than this
    // is left (payments 0.09; receipts 0: every row).
    double distributionStop;
};

extern const MoneySide kReceiptMoneySide;
extern const MoneySide kPaymentMoneySide;

}  // namespace payments
