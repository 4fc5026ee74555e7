// A purchase invoice as stored, for its replacement and its deletion: what
// it added to other records taken back (the advance payments it used, the
// returned purchase's paid amounts, the lots a return took) by the inverse
// rules of the purchase invoice's undo step, and its own rows removed
// (TPirkimas.DeleteInvoiceRows). Everything but the read runs inside the
// caller's write transaction.
#pragma once

#include "ddf/rows/pirkim1.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace purchases {

struct StoredInvoice {
    bool exists = false;
    ddf::rows::pirkim1 header;
    QString termType;  // of its stored payment term
    bool inBook() const { return exists && header.PKnyg.trimmed() == QLatin1String("T"); }
    // Goods texts of its lines (goods, text number).
    QList<QPair<int, int>> texts;
    // The book numbers of its cost suppliers by (supplier, cost code).
    QHash<QPair<int, QString>, int> costBookNumbers;
};

StoredInvoice ReadStoredInvoice(const QString &dataFolder, int invoice);

// Takes back what the stored version added: the used amounts of the advance
// payments (mok1.db Asuma less Suma + KursoPasikeit, AVsuma less SumMokVal of
// each pirkim5.db row of its book number) and, for a return, its amounts off
// the returned purchase's book row, both only when it is in the book; and
// whatever a return's lines took from the returned purchase's lots.
void TakeBackStoredAdditions(const QString &dataFolder, const StoredInvoice &stored);

// Removes the stored invoice's rows: fixed-asset and low-value links, lines
// (with the goods texts not in keepTexts), account lines, advance links,
// cost rows, the header, and its book rows (its own and its cost suppliers',
// with their lines). The lots are the caller's (LotEngine::replaceReceipt).
// A re-save (keepFormedLowValueLink) keeps a low-value link with cards
// formed from it.
void DeleteInvoiceRows(const QString &dataFolder, const StoredInvoice &stored,
                       const QSet<QPair<int, int>> &keepTexts, bool keepFormedLowValueLink = false);

// The first purchase-book row of the supplier's invoice number other than
// `own` (index TpKodas;TFaktNr); 0 when none.
int ReturnedBookRow(const QString &dataFolder, int supplier, const QString &supplierInvoice, int own);

// The payment term's type ("N" when empty or unknown).
QString TermTypeOf(const QString &dataFolder, const QString &term);

}  // namespace purchases
