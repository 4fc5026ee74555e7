// Taking lines over into the open sales invoice (the invoice window's
// Ctrl+Insert): a source is read whole first, then each source line becomes
// an invoice line as AddInvoiceLine builds it, recomputed where the source
// asks for it, and the lines go into the invoice's buffer in one write; the
// totals are computed once. A file that cannot be read or holds a value that
// is no number leaves the invoice as it was. Nothing is stored here: the
// invoice's save writes the lines.
#pragma once

#include "core/lookups/lookup_records.h"
#include "sales/invoice/invoice_rows.h"
#include "sales/invoice/line_computation.h"
#include "sales/takeover/line_sources.h"
#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sales {

class InvoiceModel;

namespace takeover {

// What the take-over reads from and sets on the invoice window's header:
// the window runs its own exit checks; a host over the model alone writes
// the header fields.
class InvoiceHost {
public:
    virtual ~InvoiceHost() = default;
    virtual QString priceListText() const = 0;  // "Kainoraštis"
    virtual QString buyerText() const = 0;
    virtual void setBuyerDepartment(int department) = 0;
    virtual void setInvoiceDate(const QString &typed) = 0;
    virtual void setBuyer(int client) = 0;
};

class ModelHost : public InvoiceHost {
public:
    explicit ModelHost(InvoiceModel &m, int priceList = 0) : m_(m), priceList_(priceList) {}
    QString priceListText() const override;
    QString buyerText() const override;
    void setBuyerDepartment(int department) override;
    void setInvoiceDate(const QString &typed) override;
    void setBuyer(int client) override;

private:
    InvoiceModel &m_;
    int priceList_;
};

// The invoice's values a line is built with.
struct LineValues {
    QList<VatRate> vatRates;  // pvm.db in key order
    bool pricesWithVat = false;  // "Pardavimo kaina su PVM"
    double clientDiscount = 0;
    int department = 0;  // the invoice's
    int priceDecimals = 2;
    int quantityDecimals = 2;
    bool costFromCard = false;  // write-off method "2"
};

// The VAT code of a line priced with VAT: the first code whose contained
// rate equals the goods code's rate (Pvmpr2, else Pvmpr1), else the code.
int VatCodeWithVatInPrice(int code, const QList<VatRate> &rates);

// One invoice line from a source line's values and the goods item (none:
// the name "Nerasta").
LineRow AddInvoiceLine(int code, const std::optional<core::CurrentGoodsRecord> &item, double quantity, double price,
                       double sum, const LineValues &v);

struct Outcome {
    int appended = 0;
    QStringList unknown;  // "Klaidingi prekių kodai :"
    bool missingFile = false;  // message 22
    QString error;  // the file was refused or a value is no number
    bool close = false;  // the dialog hides itself
    bool completed = false;  // the source ran to its end (folders remembered)
};

// Runs a file source over the open invoice.
Outcome TakeOverFile(InvoiceModel &m, InvoiceHost &host, Source source, const QString &path,
                     core::WorkProgress *progress = nullptr);

// ---- production documents (TGaDok)
struct ProductionDocument {
    int FaktNr = 0;
    QString FaktD;
    int PKodas = 0;
    QString Matats;
    double Suma = 0;
};
// Confirmed production documents (Tpoz "T", Gpoz "G") by number.
QList<ProductionDocument> ProductionDocuments(const QString &dataFolder);
// The lines of the document into the invoice, priced at the goods' sale
// price; the number appended.
int TakeOverProduction(InvoiceModel &m, int document);

}  // namespace takeover
}  // namespace sales
