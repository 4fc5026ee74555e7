// The walk of a buyer's open sales invoices and unused advance receipts
// under one rule, and the debt summed from it that the printed invoice, the
// invoice's "Skola" button and the e-mail files show. The settlement act's
// collectors of sales and advance receipts take their rows from the same
// walk with thresholds of their own. Window-free; dates are "yyyy.mm.dd"
// texts and compare as texts.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace debts {

// One confirmed sales invoice of the client that is no return document
// (Tipas "G"). Open = Suma - ASuma; on a return payment term (type "G")
// -(Suma + ASuma), and the currency amount likewise.
struct OpenSale {
    qint64 FaktNr = 0;
    QString FaktD;
    QString DokumentoNr;
    QString BSask;
    int PKodas = 0;
    int VKodas = 0;
    double Vkursas = 0;
    int Sutartis = 0;
    QString APoz;
    QString MTerm;
    // The term's type; empty when the invoice has no term, null when its
    // term is missing from the term table (it then counts as "N").
    std::optional<QString> termType;
    double open = 0;
    double openCurrency = 0;
    bool returnTerm() const { return termType && *termType == QLatin1String("G"); }
};

// One confirmed advance receipt (Avans 1) of the client: Suma - ASuma
// unused, Vsuma - AVSuma in its currency.
struct UnusedReceipt {
    qint64 MNum = 0;
    QString MData;
    int VKodas = 0;
    double Vkursas = 0;
    QString Sutartis;
    double unused = 0;
    double unusedCurrency = 0;
};

struct ClientDebtWalk {
    QString dataFolder;
    qint64 client = 0;
    // Invoices: fully paid ones ("A") left out; one number left out (0 none);
    // only those dated before the text (empty: all).
    bool unpaidOnly = false;
    qint64 skipInvoice = 0;
    QString invoicesBefore;
    // Receipts: only those dated up to (or before) the limit; empty: all.
    QString receiptsUpTo;
    QString receiptsBefore;
};

// Each in the order of the client's index, one statement on key columns.
void WalkOpenSales(const ClientDebtWalk &walk, const std::function<void(const OpenSale &)> &row);
void WalkUnusedReceipts(const ClientDebtWalk &walk, const std::function<void(const UnusedReceipt &)> &row);

struct ClientDebtQuery {
    QString dataFolder;
    int client = 0;
    // The invoice being printed, left out of the walk; 0 none.
    int skipInvoice = 0;
    // Invoices dated before it count for debtToDate; empty: none.
    QString debtDate;
    // Only invoices dated before it count at all; empty: every invoice.
    QString invoicesBefore;
    // Which advance receipts lower the debt.
    enum class Receipts {
        All,           // every confirmed unused advance
        UpToLimit,     // dated on or before receiptLimit
        BeforeLimit,   // dated before receiptLimit
        None,          // the invoices alone
    };
    Receipts receipts = Receipts::All;
    QString receiptLimit;
};

struct ClientDebt {
    double debt = 0;
    double debtToDate = 0;  // of the invoices and receipts before debtDate
};

// The walk's invoices that are not fully paid, less the unused parts of the
// receipts over 0.009.
ClientDebt ComputeClientDebt(const ClientDebtQuery &query);

// The debt date of an invoice: its date, or today when it is later.
QString DebtDate(const QString &invoiceDate);

}  // namespace debts
