/*
 * Works out the figures and sentences a printed sales invoice shows. PaymentInputOf gathers the
 * model's terms, totals and advances into a plain input, and MakePaymentTexts turns that into
 * Lithuanian sentences without touching the model. InvoiceVatSlots reads the VAT codes from the
 * data folder and passes them with the lines to CollectVatSlots, which groups base-currency sums
 * by code. StoredBaseTotals stands apart and only hands on totals that came from a stored header.
 */
#include "sales/invoice/invoice_print_values.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/line_computation.h"

#include <cmath>

namespace sales {

namespace {
QString pvName(const char *name) { return QString::fromLatin1(name); }
}  // namespace

PrintVatCodes LoadPrintVatCodes(const QString &dataFolder) {
    PrintVatCodes out;
    // Without the table the result is empty, and CollectVatSlots then treats every code as
    // unknown.
    if (!db::Folder::tableExists(dataFolder, pvName(ddf::pvm::table_)))
        return out;
    db::Table t(dataFolder, pvName(ddf::pvm::table_));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        PrintVatCode c;
        c.code = int(t.field(pvName(ddf::pvm::PVMKod)).asInteger());
        c.comment = t.field(pvName(ddf::pvm::Koment)).asString();
        c.Pvmpr1 = t.field(pvName(ddf::pvm::PVMPr1)).asFloat();
        c.Pvmpr2 = t.field(pvName(ddf::pvm::PVMPr2)).asFloat();
        // Keyed by code: should a code occur twice, the later row replaces the earlier one.
        out.insert(c.code, c);
    }
    return out;
}

double LineSumBase(const LineRow &line, const InvoiceHeader &header) {
    return LineBaseAmounts(line, header.VKodas, header.Vkursas, header.Vkiekis,
                           core::companySettings().company.Pard_Kain)
        .SumLt;
}

QList<VatSlot> CollectVatSlots(const QList<LineRow> &lines, const InvoiceHeader &header,
                               const PrintVatCodes &codes) {
    documents::VatTotals totals;
    for (const LineRow &line : lines) {
        double a = LineSumBase(line, header);
        double v = 0;
        documents::VatRate rate;
        const auto it = codes.constFind(line.Pvm);
        if (it != codes.constEnd()) {
            rate = {line.Pvm, it->comment, it->Pvmpr1, it->Pvmpr2};
            // The added rate takes precedence; the contained one is read only when it is 0. Added
            // VAT leaves the net sum alone, while contained VAT comes out of it: a sum of 121
            // holding 21 of VAT gives 100 and 21.
            if (it->Pvmpr1 != 0) {
                v = documents::addedVat(a, it->Pvmpr1);
            } else {
                v = documents::containedVat(a, it->Pvmpr2);
                a -= v;
            }
        }
        VatSlot &slot = totals.group(line.Pvm, it != codes.constEnd() ? &rate : nullptr);
        // Rounded after every line, so each slot stays at two decimals and floating-point residue
        // does not build up over many lines.
        slot.taxable = documents::round2(slot.taxable + a);
        slot.vat = documents::round2(slot.vat + v);
    }
    return totals.groups();
}

QString FormatAmount2(double value) { return documents::amountText(value); }

// The cases are tried in order: cash wins over a prepaid invoice, and that over terms and partial
// advances. An empty term with no advance leaves just the heading.
PaymentTexts MakePaymentTexts(const PaymentTextInput &in) {
    PaymentTexts t;
    t.payment = QStringLiteral("Mokėjimo sąlygos:     ");
    if (in.termType == QLatin1String("K")) {
        t.payment += QStringLiteral("Apmokėta grynaisiais per kasą.");
    } else if (in.paidInAdvance) {
        t.advanceDate = in.advanceDate;
        // Replaces the heading instead of following it, as the advance sentence below does too.
        t.payment = QStringLiteral("Apmokėta avansu.") + t.advanceDate;
    } else {
        if (!in.termText.trimmed().isEmpty()) {
            if (in.termType == QLatin1String("G"))
                t.payment += QStringLiteral("Grąžinimas");
            else
                t.payment += QStringLiteral("Apmokėti iki ") + in.dueDateText;
        }
        // Tested on the base-currency amount whichever currency is printed; up to 0.001 counts as
        // floating-point residue, not as an advance.
        if (std::fabs(in.covered) > 0.001) {
            t.advanceDate = in.advanceDate;
            const double covered = in.baseCurrency ? in.covered : in.coveredDocument;
            const QString symbol = in.baseCurrency ? in.baseSymbol : in.invoiceSymbol;
            t.payment = QStringLiteral("Atskaitant iš sumokėto avanso,mokama suma mažinama ") +
                        FormatAmount2(covered) + QLatin1Char(' ') + symbol;
            // Gross and covered must be in the same currency here: 121 less 21 leaves "100.00" to
            // pay.
            t.remainder = QStringLiteral("Liko sumokėti pagal šią faktūrą: ") + FormatAmount2(in.gross - covered) +
                          QLatin1Char(' ') + symbol;
        }
    }
    // Only the payment text is cut; the remainder keeps its full length.
    t.payment.truncate(255);
    return t;
}

QString QuotedAdvanceDate(const QList<AdvanceRow> &advances) {
    // The absolute value lets a negative advance count as well.
    for (const AdvanceRow &a : advances)
        if (std::fabs(a.MokSuma) > 0.001)
            return a.Data;
    return advances.isEmpty() ? QString() : advances.first().Data;
}

PaymentTextInput PaymentInputOf(const InvoiceModel &model) {
    const core::CompanySettings &cs = core::companySettings();
    PaymentTextInput in;
    in.termType = model.termType;
    in.termText = model.header.MTerm;
    in.dueDateText = model.dueDate;
    in.paidInAdvance = model.paidInAdvance;
    in.covered = model.totals.advancesCovered;
    const QList<AdvanceRow> advances = model.advances();
    // Summed over all the rows, since the model's total of covered advances is in base currency
    // only.
    for (const AdvanceRow &a : advances)
        in.coveredDocument += a.SumDokVal;
    in.gross = model.totals.gross;
    // Currency code 0 is the base currency; it decides which covered sum and which symbol the
    // texts use.
    in.baseCurrency = model.header.VKodas == 0;
    in.baseSymbol = cs.currencySign;
    in.invoiceSymbol = model.currencySign.isEmpty() ? cs.currencySign : model.currencySign;
    in.advanceDate = QuotedAdvanceDate(advances);
    return in;
}

std::optional<BaseTotals> StoredBaseTotals(const InvoiceModel &model) {
    const ShownTotals &t = model.totals;
    if (model.header.VKodas == 0 || !t.fromStoredHeader) return std::nullopt;
    // Filled by position, so the order must follow the fields of BaseTotals: net, VAT, gross.
    return BaseTotals{t.baseNet, t.baseVat, t.grandTotal};
}

// Reads the VAT table again at each call, so changed rates show in the next printout.
QList<VatSlot> InvoiceVatSlots(const InvoiceModel &model) {
    return CollectVatSlots(model.lines(), model.header, LoadPrintVatCodes(model.dataFolder()));
}

}  // namespace sales
