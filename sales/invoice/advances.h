// The buyer's advances on a sales invoice: the unused advances offered
// (PagAvans rows), the advances a stored invoice uses (pard5.db), writing
// them at the save onto the advance receipts (ipl1.db), giving them back
// before a re-save or a delete, and the receipts of a payment at the sale.
// The writes run inside the caller's db::Transaction.
#pragma once

#include "sales/invoice/invoice_rows.h"

#include <QList>
#include <QString>

namespace sales {

struct AdvanceQuery {
    QString dataFolder;
    int invoice = 0;        // the open invoice: its own pard5.db rows do not reduce an advance
    int buyer = 0;
    QString invoiceDate;    // yyyy.mm.dd: later receipts are not offered
    QString contract;       // the contract edit
    bool byContract = false;  // Pirkimai/AvansaiPagalSutartis
    bool confirmed = false;   // a confirmed invoice is offered nothing
};

// The buyer's confirmed advance receipts with something unused, one row per
// receipt (per receipt line and analytics for a foreign currency), in
// receipt order. *totalOffered, when given, gets the unused base amounts.
QList<AdvanceRow> LoadClientAdvances(const AdvanceQuery &query, double *totalOffered = nullptr);

// Puts the advances the stored invoice uses into rows: a row of the same
// receipt and analytics takes them, others get a row of their own. Returns
// the advances used in the invoice currency (sum of SumDokVal).
double ShowUsedAdvances(const QString &dataFolder, int invoice, bool confirmed, QList<AdvanceRow> &rows);

// The save's advances: each row applying more than 0.001 adds to the
// invoice's pard5.db row of its receipt and analytics; a confirmed invoice
// also charges the receipt (ASuma, AVsuma). A receipt that no longer exists
// stops the save with SaveAbort(missingReceiptText(number)); a record still
// locked after the wait raises EZemiauSavik "Įrašas užblokuotas".
void WriteAdvances(const QString &dataFolder, int invoice, bool confirmed, const QList<AdvanceRow> &rows);

// Lowers the rows, the last first, so that the sale they cover (MokSuma2)
// is at most `total`: each row's amounts in proportion, to cents. True when
// a row was lowered. An invoice saved lower than the advances it used keeps
// only its total of them; the rest stays unused on the receipts.
bool CapAdvancesAtTotal(QList<AdvanceRow> &rows, double total);

// Gives back what the stored invoice charged to the receipts when it was
// confirmed (ASuma less Suma + KursoPasikeit, AVsuma less SumMokVal of each
// pard5.db row), then deletes its pard5.db rows.
void GiveBackAdvances(const QString &dataFolder, int invoice);

// Both give-backs of a stored invoice (stock, then advances): what every
// re-save and delete runs first.
void GiveBackStoredInvoice(const QString &dataFolder, int invoice, int quantityDecimals);

QString missingReceiptText(int receipt);  // "Avanso įplaukos Nr. " + n + " nėra!"

// A payment taken at the sale: a new, unconfirmed receipt after the last
// one and its paid-document line. Nothing (0) for method 0; else the new
// receipt number.
int PayAtSale(const QString &dataFolder, const InvoiceHeader &header, int method, double amount);

}  // namespace sales
