// The stock issue of a confirmed sales invoice: each stocked line takes its
// quantity through the lot engine (stock/lot_engine.h) from the lots of its
// department (oldest first, or the lots of the card's cost), and pard4.db
// links the line to every lot it touched. The give-back returns what a
// stored invoice issued to the lots its links name. Everything here runs
// inside the caller's db::Transaction (the save or the delete), so a failure
// rolls all of it back.
#pragma once

#include "core/asks.h"
#include "documents/save_abort.h"
#include "sales/invoice/invoice_rows.h"
#include "stock/lot_read.h"

#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

namespace sales {

// The exceptions that end a save; text() is what the user reads.
using SaveAbort = documents::SaveAbort;

// The lots cannot cover a line.
class ENeraLikucio : public SaveAbort {
public:
    ENeraLikucio(int goods, int department);
};

// A record stayed locked, or the user refused a sale below cost.
class EZemiauSavik : public SaveAbort {
public:
    explicit EZemiauSavik(const QString &text) : SaveAbort(text) {}
};

QString recordLockedText();     // "Įrašas užblokuotas"
QString saveInterruptedText();  // "Dokumento užrašymas nutraukiamas"

struct StockIssueOptions {
    QString dataFolder;
    int invoice = 0;          // FaktNr the links are written under
    QString operationDate;    // yyyy.mm.dd
    int quantityDecimals = 2;
    int purchasePriceDecimals = 2;
    int salePriceDecimals = 2;
    bool askBelowCost = true;  // off with FAKTURA_NUO NeperspetiApieSavik
    // The invoice currency: a line's base price is Kaina x rate / units.
    int currency = 0;
    double rate = 1;
    int rateUnits = 1;
    // Answers the below-cost question the issue asks; none: its default "Ne".
    core::AskFn ask;

    // The company's formats and question setting with the given invoice values.
    static StockIssueOptions forInvoice(const QString &dataFolder, const InvoiceHeader &header);
};

struct LineIssueResult {
    bool processed = true;          // false: a lot record stayed locked
    bool shortage = false;          // the lots did not cover the line
    bool belowCostRefused = false;  // "Ne" to the below-cost question
    double issued = 0;              // cost taken from the lots
    double unitCost = 0;
};

// Whether the save issues the line from lots: a goods line whose method is
// neither 0 (service) nor 3 (periodic FIFO), on a term other than a return.
bool LineIssuesFromLots(const LineRow &line, const QString &paymentTermType);

// A line's base-currency unit price (KainLt) under the options' currency.
double BasePrice(const LineRow &line, const StockIssueOptions &options);

// One save's issue. Opens the lots and the links; both stay open until it
// is destroyed. Must be made inside a write transaction.
class StockIssue {
public:
    explicit StockIssue(const StockIssueOptions &options);
    ~StockIssue();
    StockIssue(const StockIssue &) = delete;
    StockIssue &operator=(const StockIssue &) = delete;

    // Issues one line (its Savikaina unless method 4, and SvkSuma, are
    // written back). lineCounter is the EilNr of its pard2.db row.
    // acceptedCost: the unit cost the user already agreed to sell below
    // (asked before the transaction); a negative value means not asked.
    LineIssueResult IssueFromLots(LineRow &line, int lineCounter, double acceptedCost = -1);

    // Writes or adds to one pard4.db row and counts the cost.
    void WriteLotLink(int lotDocument, int lotLine, int goods, double quantity, double cost, int lotKind,
                      int lineCounter, int department, bool packaging);

    double costIssued() const { return costIssued_; }
    double packagingCost() const { return packagingCost_; }

    // Issues every line that takes stock, counting lines as the save does
    // (lines without goods are not counted), and raises what the save
    // raises: EZemiauSavik "Įrašas užblokuotas" for a locked lot,
    // ENeraLikucio for a shortage, EZemiauSavik "Dokumento užrašymas
    // nutraukiamas" for a refused sale below cost. acceptedCosts, when given,
    // holds per line the cost already agreed to (negative: not asked).
    void IssueLines(QList<LineRow> &lines, const QString &paymentTermType,
                    const QList<double> &acceptedCosts = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    double costIssued_ = 0;
    double packagingCost_ = 0;
};

// Whether the below-cost question is due: the unit cost is above the base
// price by more than 0.0001 and the question is on.
bool SaleBelowCost(const LineRow &line, double unitCost, const StockIssueOptions &options);
// Question 11 for the line's goods.
core::Ask BelowCostQuestion(const LineRow &line);
// Asks the below-cost question through options.ask when it is due. True
// when the sale may go on.
bool ConfirmSaleBelowCost(const LineRow &line, double unitCost, const StockIssueOptions &options);

// What the stored invoice took from each lot: its pard4.db rows.
QList<stock::TakenFromLot> StockLinksOf(const QString &dataFolder, int invoice);

// Gives back what the stored invoice issued: each pard4.db row of the invoice
// goes back to its lot (issued quantity and cost less the row's, the used-up
// flag cleared when something remains), then the rows are deleted. A lot
// still held after the record lock wait raises EZemiauSavik "Įrašas
// užblokuotas". Inside a write transaction.
void GiveBackStock(const QString &dataFolder, int invoice, int quantityDecimals);

// Deletes the invoice's pard4.db rows without touching the lots. Inside a
// write transaction.
void DropStockLinks(const QString &dataFolder, int invoice);

}  // namespace sales
