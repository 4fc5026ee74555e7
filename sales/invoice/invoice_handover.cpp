// The invoice model's hand-overs from other windows (purchase invoice,
// receipt, the lot and price choosers), the defaults of a new invoice and the
// edit helpers shared by the header and the grids.
#include "sales/invoice/invoice_model.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <algorithm>

namespace sales {

namespace {

QString hoL(const char *s) { return QString::fromLatin1(s); }

}  // namespace

void InvoiceModel::appendLines(const QList<LineRow> &rows) {
    if (rows.isEmpty()) return;
    QList<LineRow> all = lines();
    int next = 1;
    for (const LineRow &r : all) next = std::max(next, r.Nr + 1);
    for (LineRow r : rows) {
        r.Nr = next++;
        all << r;
    }
    setLines(all);
}

// Marks the invoice as changed even when the text fits. A longer text is reported and the first n
// characters come back, so the caller has to put the result into the edit.
QString InvoiceModel::LimitEditLength(const QString &text, int n) {
    changed = true;
    if (text.size() <= n) return text;
    core::TruncateWithWarning(text, n);
    return text.left(n);
}

void InvoiceModel::RejectAmountText(const QString &text) {
    core::ShowErrorByCode(5, text);
}

bool InvoiceModel::applyChooserValues(int nr, const ChooserValues &v) {
    // A lot cost of 0 means that no lot was chosen. The price has its own flag, so a chosen price
    // of 0 is still taken over.
    if (v.lotCost == 0 && !v.priceChosen) return false;
    QList<LineRow> rows = lines();
    const auto it = std::find_if(rows.begin(), rows.end(), [nr](const LineRow &r) { return r.Nr == nr; });
    // The line may be gone by the time the chooser returns; then neither the lines nor the changed
    // flag are touched.
    if (it == rows.end()) return false;
    LineRow row = *it;
    if (v.lotCost != 0) {
        row.Savikaina = v.lotCost;
        row.Pastaba = v.lotText;
        row.TekstoNr = v.lotTextNumber;
        row.Nur_Kie = core::RoundToDecimals(core::companySettings().company.Pr_Kiek, v.lotQuantity);
    }
    if (v.priceChosen) row.Kaina = v.price;
    updateLine(row);
    changed = true;
    return true;
}

// Settings that are blank, not a number or 0 leave the header as it is. Both client settings write
// TpKodas, so with a hidden header the second one wins when it is filled in.
void InvoiceModel::applyNewInvoiceDefaults(bool hiddenHeader) {
    const core::CompanySettings &cs = core::companySettings();
    if (cs.Pard != 0 && header.PKodas == 0) header.PKodas = cs.Pard;
    bool ok = false;
    const int supplier = cs.PirkimoTiekejas.trimmed().toInt(&ok);
    if (ok && supplier != 0) header.TpKodas = supplier;
    if (!hiddenHeader) return;
    const int buyer = cs.PardavimuPirkejas.trimmed().toInt(&ok);
    if (ok && buyer != 0) header.TpKodas = buyer;
    if (!cs.PardavimuMokTerm.trimmed().isEmpty()) {
        header.MTerm = cs.PardavimuMokTerm.trimmed();
        // The due date follows from the term, so it is set after MTerm.
        SetDueDate();
    }
}

int PurchaseRecordHandOver::buyer() const { return r_.buyer; }
QString PurchaseRecordHandOver::buyerName() const { return r_.buyerName; }
int PurchaseRecordHandOver::contract() const { return r_.contract; }
QString PurchaseRecordHandOver::date() const { return r_.date; }
int PurchaseRecordHandOver::department() const { return r_.department; }
QString PurchaseRecordHandOver::paymentTerm() const { return r_.paymentTerm; }
QString PurchaseRecordHandOver::comment() const { return r_.comment; }
double PurchaseRecordHandOver::quantity() const { return r_.quantity; }

// Returns true when an open invoice was taken over and false when a new one was started; either
// way the result is left unsaved with the changed flag set.
bool InvoiceModel::NewFromPurchase(const PurchaseHandOver &p) {
    // An open invoice of the same buyer, contract and department takes the
    // purchase's quantity instead of a new invoice.
    int open = 0;
    {
        using namespace ddf::pard1;
        db::Table t(dataFolder_, hoL(table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(hoL(TpKodas));
        t.setRange({p.buyer()}, {p.buyer()});
        t.setFilter(db::Condition::all({db::Condition::eq(hoL(Sutartis), p.contract()),
                                        db::Condition::eq(hoL(PKodas), p.department()),
                                        db::Condition::ne(hoL(TPoz), QStringLiteral("T"))}));
        t.first();
        // When several invoices match, the first in the order of the index is taken.
        if (!t.eof()) open = int(t.field(hoL(FaktNr)).asInteger());
    }
    if (open != 0) {
        header.FaktNr = open;
        copy = false;
        // ShowInvoice goes by header.FaktNr, so the number is set before it; the purchase's
        // comment and dates come after it so that they are not overwritten.
        ShowInvoice();
        header.Tekstas = p.comment();
        header.FaktD = p.date();
        header.OData = p.date();
        QList<LineRow> rows = lines();
        if (!rows.isEmpty()) {
            // The quantity replaces the first line's old one and is not added to it: 3 at a price
            // of 2.50 makes Suma 7.50.
            rows[0].Kiekis = p.quantity();
            rows[0].Suma = core::RoundToDecimals(2, rows[0].Kaina * p.quantity());
            updateLine(rows[0]);
        }
        changed = true;
        return true;
    }
    NewInvoice(false);
    header.TpKodas = p.buyer();
    header.TPav = p.buyerName();
    header.Sutartis = p.contract();
    header.FaktD = p.date();
    header.OData = p.date();
    header.PKodas = p.department();
    header.MTerm = p.paymentTerm();
    header.Tekstas = p.comment();
    // Called after the date and the term are in the header, as the due date depends on them.
    SetDueDate();
    LineRow line;
    line.Kiekis = p.quantity();
    line.Pkodas = p.department();
    appendLine(line);
    changed = true;
    return false;
}

QString ReceiptRecordHandOver::date() const { return r_.date; }
int ReceiptRecordHandOver::buyer() const { return r_.buyer; }
QString ReceiptRecordHandOver::buyerName() const { return r_.buyerName; }
int ReceiptRecordHandOver::goods() const { return r_.goods; }
double ReceiptRecordHandOver::amount() const { return r_.amount; }

void InvoiceModel::NewFromReceipt(const ReceiptHandOver &r) {
    const core::CompanySettings &cs = core::companySettings();
    NewInvoice(false);
    // A receipt is due on its own day, so the due date is set directly and no payment term is
    // applied.
    header.FaktD = header.OData = dueDate = r.date();
    header.TpKodas = r.buyer();
    header.TPav = r.buyerName();
    header.PKodas = 0;
    header.Tekstas.clear();
    LineRow line;
    line.Kodas = r.goods();
    core::ReferenceLookups look(dataFolder_);
    // An unknown goods code still gives a line with the code, quantity and amount; the name, unit
    // and accounts then stay at their defaults.
    if (const auto g = look.findGoodsItem(r.goods())) {
        line.Pavadinimas = g->PrPav;
        line.Vnt = g->Vienet;
        line.NurMetodas = g->NurasMetodas;
        line.Grupe = g->LNr;
        line.Pvm = g->PVMKodas;
        line.SasP = g->PardSa;
        line.SasD = g->PardSvk;
        line.SasK = g->PirkSa;
    }
    look.CloseLookupTables();
    line.Kiekis = 1;
    // With quantity 1 the price is the whole amount, but the two are rounded differently: with 4
    // price decimals, 12.3456 stays as the price and becomes 12.35 as the sum.
    line.Kaina = core::RoundToDecimals(cs.company.Pard_Kain, r.amount());
    line.Suma = core::RoundToDecimals(2, r.amount());
    appendLine(line);
    changed = true;
    // Runs after the line is appended, so that the totals include it.
    RecalcTotals();
}

}  // namespace sales
