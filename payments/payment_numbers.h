// The numbers of receipts and payments: the document number (the settings'
// last number + 1, the following nine tried, else the highest + 1) and the
// payment document number kept per payment method in mokejim.db. Proposals
// read only; the save takes the numbers again inside its transaction.
#pragma once

#include <QString>

namespace core {
struct CurrentPaymentMethodRecord;
}

namespace payments {

enum class NumberedKind { Receipt, Payment };

// The last number of the settings (PARDSASK.DB or PIRKSASK.DB Moknr).
qint64 lastSettingsNumber(const QString &folder, NumberedKind kind);
// The settings' last number + 1, probed.
qint64 proposeDocumentNumber(const QString &folder, NumberedKind kind);
bool documentNumberTaken(const QString &folder, NumberedKind kind, qint64 number);
// A taken number: the first free among the nine following, else the highest + 1.
qint64 freeNumberAfter(const QString &folder, NumberedKind kind, qint64 taken);
// Inside the save: the number when free, else as freeNumberAfter; the
// settings' Moknr raised to it.
qint64 takeDocumentNumber(const QString &folder, NumberedKind kind, qint64 wanted);

// A number typed into the number edit of a new document.
struct TypedNumber {
    qint64 number = 0;
    int error = 0;  // 3 not a whole number (the previous number stays), 4 taken (probed on)
};
TypedNumber checkTypedNumber(const QString &folder, NumberedKind kind, const QString &text, qint64 previous);
// The typed number as the number edit leaves: message 3 (false, the number
// stays) or 4 (the next free number is taken) shown.
bool acceptTypedNumber(const QString &folder, NumberedKind kind, const QString &text, qint64 &number);

// The next payment document number of a receipt's method: IplNumeris + 1,
// zero-padded to the method's length after its series; empty when the method
// has no last number.
QString nextReceiptDocumentNumber(const core::CurrentPaymentMethodRecord &method);
// The number part of a receipt's payment document number (its last `width`
// characters), -1 when it reads as none.
qint64 receiptDocumentNumberPart(const QString &pnum, int width);
// Whether another receipt than `except` has the method and number (index
// Mbud;Pnum).
bool receiptDocumentNumberTaken(const QString &folder, int method, const QString &pnum, qint64 except);
// The method's highest number + 1 in its series and width.
QString freeReceiptDocumentNumber(const QString &folder, int method, int width);

}  // namespace payments
