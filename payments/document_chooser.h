// The chooser of open documents in other currencies (TfPasDok, "Pasirinkti
// dokumentą"): the client's confirmed documents not yet settled, in another
// currency than the receipt's or payment's, and the choice of one, which
// goes to the document that opened the chooser through its target
// interface, checked again at the choice (the same client and currency), as
// one row of its buffer with the debt converted into its currency.
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace payments {

class PaidRowsBuffer;

enum class ChooserKind {
    SalesInvoices = 1,       // pard1.db
    SalesPrepayments = 2,    // Parduz1.db
    PurchaseBook = 3,        // pirknyg1.db
    PurchasePrepayments = 4  // Pirkuz1.db
};

// The receipt or payment the chooser writes into.
class DocumentChooserTarget {
public:
    virtual ~DocumentChooserTarget() = default;
    virtual PaidRowsBuffer &chooserBuffer() = 0;
    // The caller's rate for one unit of its currency (0 allowed).
    virtual double chooserRate() const = 0;
    // Whether the caller still is the document the listing was made for.
    virtual bool acceptsChoice(int client, int currency) const = 0;
    // The running total grows by the converted debt (only the difference
    // when the document was already in the buffer).
    virtual void addToChooserTotal(double amount) = 0;
};

// A window whose document takes the chooser's choice (the chooser finds it
// through the request's PickTarget).
class DocumentChooserHost {
public:
    virtual ~DocumentChooserHost() = default;
    virtual DocumentChooserTarget &documentChooserTarget() = 0;
    // The window shows the target's new state after a choice.
    virtual void documentChosen() = 0;
};

// One row of the list: " Faktūros Nr.", "  Data", "Valiuta", " SumaVal", "  Suma".
struct ChooserRow {
    int FaktNr = 0;      // kept with the row: the choice takes this document
    QString number;      // FaktNr for sales documents, the supplier's number for purchases
    QString date;
    QString sign;
    double inCurrency = 0;
    double base = 0;
};

class OpenDocumentChooser {
public:
    // Empty: the open database.
    explicit OpenDocumentChooser(const QString &dataFolder = QString());

    // TfPasDok.ShowOpenDocuments: the list of the client's documents of the kind.
    const QList<ChooserRow> &ShowOpenDocuments(int client, ChooserKind kind, int currency, const QString &date);
    const QList<ChooserRow> &rows() const { return rows_; }

    // TfPasDok.TakeChosenDocument: the row goes to the target. False when the
    // target is no longer the document of the listing or the document is gone.
    bool TakeChosenDocument(int row, DocumentChooserTarget &target);

    // Asks for a missing rate (the rate dialog); none: the rate stays 1.
    std::function<bool(int currency, const QString &date)> askRate;

private:
    QString folder_;
    int client_ = 0;
    ChooserKind kind_ = ChooserKind::SalesInvoices;
    int currency_ = 0;
    QString date_;
    QList<ChooserRow> rows_;
};

}  // namespace payments
