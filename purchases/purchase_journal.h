// The purchase journal export: the lines of the purchase-book invoices whose
// entry date lies in a period, as the text file another program takes in.
// Window-free; the command-line batch gate runs it.
#pragma once

#include <QDate>
#include <QString>

#include <stdexcept>

namespace purchases {

// A failure the export names in Lithuanian (what() holds the same text in UTF-8).
class PurchaseJournalError : public std::runtime_error {
public:
    explicit PurchaseJournalError(const QString &text);
    QString text() const { return text_; }

private:
    QString text_;
};

// Writes one line per purchase-invoice line of the data folder's invoices in
// the purchase book (pirkim1.Pknyg "T") whose entry date Odata lies from..to,
// both days included, ordered by invoice and line. Windows-1257, CR LF, every
// field followed by '|': supplier's invoice number, invoice date, supplier
// code, expense item, goods name, amount, entry date. The amount is PrSuma +
// Pisuma + PVMsuma (blanks count as 0) rounded to cents, written "0.00" with
// the default locale's decimal separator, negative when the invoice's payment
// term is of type "G". A from after to writes an empty file.
//
// The file is written under a temporary name and takes its name only when
// complete; on a failure no file is left. The invoice tables are held open
// (shared) while they are read; a table another user holds locked is waited
// for with the lock wait, and given up on it fails. Returns the lines written.
qint64 ExportPurchaseJournal(const QString &dataFolder, const QString &fileName, const QDate &from,
                             const QDate &to);

// The export's statement: one row per line, :from and :to the period's ends
// as texts. Its joins and the period are served by the tables' indexes.
QString purchaseJournalSql(const QString &dataFolder);

}  // namespace purchases
