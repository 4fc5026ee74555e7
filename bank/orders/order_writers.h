// The bank payment-order files: pure functions from the window's rows (only
// those marked Formuoti are written, in the rows' order) and the company
// values to the file's bytes, Windows-1257 text with CR LF line ends. The
// separated and fixed-width layouts are written through the delimited writer
// (platform/text/delimited.h).
#pragma once

#include "bank/orders/order_rows.h"

#include <QByteArray>

namespace bank {

// The international layouts' extra values: the SEB international tab's
// "Komisinių mokesčių s." and "Komisinių valiut.kodas" (the tagged layout
// has an edit of its own for the account).
struct ChargesValues {
    QString account;
    QString currency;
};

// Tagged fields, one block a payment ending with "-" (Vereinsbank).
QByteArray WriteTaggedDomestic(const QList<OrderRow> &rows, const OrderCompany &company);
QByteArray WriteTaggedInternational(const QList<OrderRow> &rows, const OrderCompany &company,
                                    const BankDirectory &banks, const QString &chargesAccount);

// Comma-separated lines. kbl: the beneficiary name and the purpose in the
// old DOS code table (SEB's "Kovertuoti tekstą į KBL", also the DNB tab).
QByteArray WriteSebDomestic(const QList<OrderRow> &rows, const OrderCompany &company, bool kbl);
QByteArray WriteOtherBanks(const QList<OrderRow> &rows, const OrderCompany &company);
QByteArray WriteSebInternational(const QList<OrderRow> &rows, const OrderCompany &company,
                                 const BankDirectory &banks, const ChargesValues &charges);

// Fixed-width lines (Swedbank): 383 characters, 421 with 20-character
// accounts (asask20), and 840 for international orders.
QByteArray WriteSwedbankDomestic(const QList<OrderRow> &rows, const OrderCompany &company, bool asask20);
QByteArray WriteSwedbankInternational(const QList<OrderRow> &rows, const OrderCompany &company,
                                      const BankDirectory &banks);

// LITAS-ESIS: a tab after every field. withoutClosingField: the SEB tab's
// "NordeaBank" (the line ends with the purpose's tab).
QByteArray WriteLitasEsis(const QList<OrderRow> &rows, const OrderCompany &company, bool withoutClosingField);
QByteArray WriteLitasEsisInternational(const QList<OrderRow> &rows, const OrderCompany &company,
                                       const BankDirectory &banks, const ChargesValues &charges);

// ---- the field forms, shared with the lists
// "1250," for 1250.00, "1250,50" for 1250.5.
QString TaggedAmount(double amount);
// Two decimals with the point removed: 1250.00 gives "125000", 0.05 "005".
QString AmountToCents(double amount);
}  // namespace bank
