/*
 * Turns the ticked invoices into two XML requests and writes them to the export folder.
 * FormSanitexRequests drives the work: it checks the send date and the folder, reads the ticked
 * invoices once, and hands the same data to both text builders, so the orders and the totals per
 * goods item cover the same invoices. Both builders pass over unticked rows and rows whose invoice
 * is absent from the data; only the driver counts the absent ones. The picking request is written
 * before the receive request is built, so the second can fail with the first already in place.
 */
#include "exchange/exports/sanitex_export.h"

#include "exchange/exports/xml_lines.h"
#include "exchange/outside_folder.h"
#include "platform/text/cp1257.h"
#include "tax/forms/invoice_form_xml.h"

#include <QDate>
#include <QDir>
#include <QMap>

namespace exchange {

namespace {

QString S(const char *latin1) { return QString::fromLatin1(latin1); }
void add(xmltext::Lines &x, const char *name, const QString &value) { x.element(S(name), value); }

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"windows-1257\" standalone=\"yes\"?>";

// Leaves the root element open: each caller adds its own content and must close the same root name
// at the end.
void head(xmltext::Lines &x, const char *root, const SanitexSettings &s) {
    x.raw(S(kDeclaration));
    x.open(S(root));
    add(x, "Company", s.sender);
    // The sample goes through the same settings as the amounts, so the header shows the form in
    // which this file writes them.
    add(x, "NumberExample", s.numbers.amount(0.01));
}

}  // namespace

QList<SanitexReceiveLine> SanitexReceiveLines(const QList<PartnerInvoiceRow> &rows,
                                              const QHash<qint64, PartnerInvoiceData> &data) {
    // QMap keeps its keys sorted, so values() at the end gives the lines in code order without a
    // separate sort.
    QMap<qint64, SanitexReceiveLine> byCode;
    for (const PartnerInvoiceRow &r : rows) {
        if (!r.Formuoti) continue;
        const auto it = data.constFind(r.FNr);
        if (it == data.constEnd()) continue;
        for (const PartnerLine &l : it->lines) {
            // The first use of a code creates an entry with quantity 0; later lines of that code,
            // from whichever invoice, land in the same entry. Quantities 5, 3 and -2 of one code
            // leave 6.
            SanitexReceiveLine &line = byCode[l.PrKodas];
            // Article and name come from the first line met with the code; a later line that
            // spells them differently only adds its quantity. An entry for code 0 counts as
            // unfilled for as long as its name is empty.
            if (line.code == 0 && line.name.isEmpty()) {
                line.code = l.PrKodas;
                line.article = l.Artikulas;
                line.name = l.PrPav;
            }
            line.quantity += l.PrKiekis;
        }
    }
    return byCode.values();
}

QByteArray PickingRequestXml(const SanitexSettings &s, const QList<PartnerInvoiceRow> &rows,
                             const QHash<qint64, PartnerInvoiceData> &data) {
    const PartnerNumbers &n = s.numbers;
    xmltext::Lines x;
    head(x, "PickingRequest", s);
    for (const PartnerInvoiceRow &r : rows) {
        if (!r.Formuoti) continue;
        const auto it = data.constFind(r.FNr);
        if (it == data.constEnd()) continue;
        x.open(S("Order"), {{"No", r.Faktnr}});
        add(x, "OrderDate", r.Faktd);
        x.raw(S("<OrderType>Shipping</OrderType>"));
        if (s.shipInvoice) {
            // This is the internal number FNr, while the order's "No" attribute carries the
            // document number Faktnr.
            add(x, "CustomerOrderNo", QString::number(r.FNr));
            x.raw(S("<DocType>ShipInvoice</DocType>"));
            x.raw(S("<TextOnInvoice></TextOnInvoice>"));
        } else {
            x.raw(S("<DocType>Invoice</DocType>"));
        }
        add(x, "ShipDate", r.Faktd);
        x.raw(S("<ShipTo>"));
        // Client code and department are joined with no separator: client 120 with department "3"
        // becomes "1203", and a client without a department keeps the bare code.
        add(x, "ShipToCode", QString::number(r.TpKodas) + r.TpPadalinys);
        add(x, "ShipToRegCode", r.IKodas);
        add(x, "VATCode", r.PVMKodas);
        add(x, "ShipToName", r.TPav);
        // Goods for a department go to the department's own address; the registration code, VAT
        // code and name remain the client's.
        add(x, "ShipToAddress", r.hasDepartment() ? r.Adresas2 : r.Adresas);
        if (s.shipInvoice) add(x, "SupplierCode", r.TpPadalinys);
        x.raw(S("</ShipTo>"));
        // The invoice-level discount is written as zero for each order; discounts appear per line
        // below.
        x.element(S("InvoiceDiscount"), n.amount(0));
        x.raw(S("<Lines>"));
        // Declared inside the order loop, so line numbers start again from 1 in each order.
        int number = 0;
        for (const PartnerLine &l : it->lines) {
            x.open(S("Line"), {{"No", QString::number(++number)}});
            add(x, "Barcode", l.Artikulas);
            add(x, "ProductCode", QString::number(l.PrKodas));
            add(x, "ProductDescription", l.PrPav);
            add(x, "ProductQuantity", n.quantity(l.PrKiekis));
            add(x, "QuantityInUnits", n.quantity(l.PrKiekis));
            add(x, "UnitOfMeasure", l.Vienet);
            x.raw(S("<ExtraInf>"));
            add(x, "PriceInList", n.price(l.Kaina));
            add(x, "Discount", n.price(l.Proc));
            // The unit price is worked out from the line at the settings' price decimals,
            // separately from the list price Kaina written above.
            add(x, "Price", n.price(PartnerUnitPrice(l, n.priceDecimals)));
            add(x, "CodeAtClient", QString::number(l.PrKodas));
            x.raw(S("</ExtraInf>"));
            x.close(S("Line"));
        }
        x.raw(S("</Lines>"));
        x.close(S("Order"));
    }
    x.close(S("PickingRequest"));
    // The conversion must stay in step with the encoding named in the declaration that head()
    // wrote, or the reader will decode the Lithuanian letters wrongly.
    return text::toCp1257(x.text());
}

QByteArray ReceiveRequestXml(const SanitexSettings &s, const QList<SanitexReceiveLine> &lines) {
    xmltext::Lines x;
    head(x, "ReceiveRequest", s);
    add(x, "Branch", s.branch);
    add(x, "DocumentNo", s.number);
    add(x, "DocumentDate", s.today);
    add(x, "DocumentTime", s.time);
    add(x, "ShipFromName", s.company.name);
    add(x, "ShipFromAddress", s.company.address);
    x.raw(S("<Lines>"));
    int number = 0;
    for (const SanitexReceiveLine &l : lines) {
        x.open(S("Line"), {{"No", QString::number(++number)}});
        add(x, "Barcode", l.article);
        add(x, "ProductCode", QString::number(l.code));
        add(x, "ProductDescription", l.name);
        add(x, "ProductQuantity", s.numbers.quantity(l.quantity));
        x.close(S("Line"));
    }
    x.raw(S("</Lines>"));
    x.close(S("ReceiveRequest"));
    return text::toCp1257(x.text());
}

QString SanitexFileName(bool picking, const QString &sendDate) {
    // Cuts year, month and day by fixed position, so the date must already be in the form
    // yyyy.mm.dd: "2024.03.15" with picking set gives "S20240315.XML". FormSanitexRequests checks
    // this before it asks for a name.
    return (picking ? S("S") : S("V")) + sendDate.mid(0, 4) + sendDate.mid(5, 2) + sendDate.mid(8, 2) + S(".XML");
}

SanitexFormingResult FormSanitexRequests(const QString &dataFolder, const QString &folder,
                                         const QList<PartnerInvoiceRow> &rows, const SanitexSettings &s) {
    SanitexFormingResult out;
    // The send date names the files: a date, nothing else.
    if (!QDate::fromString(s.sendDate, QStringLiteral("yyyy.MM.dd")).isValid()) {
        out.message = QStringLiteral("Klaidinga data: ") + s.sendDate;
        return out;
    }
    // An empty result means the folder was refused; it has to be tested before QDir, because a
    // QDir made from an empty path means the current directory.
    const QString target = exportFolder(folder, dataFolder);
    if (target.isEmpty()) {
        out.message = QStringLiteral("Klaidingas failų katalogas");
        return out;
    }
    QList<qint64> numbers;
    for (const PartnerInvoiceRow &r : rows)
        if (r.Formuoti) numbers << r.FNr;
    const QHash<qint64, PartnerInvoiceData> data = ReadPartnerInvoices(dataFolder, numbers);
    // A ticked number that the read did not return no longer has an invoice; it is counted for the
    // closing message and does not stop the run.
    for (qint64 n : numbers) out.skipped += data.contains(n) ? 0 : 1;
    const QDir dir(target);
    const tax::TaxFormFiles picking =
        tax::WriteTaxFormFiles(dir.filePath(SanitexFileName(true, s.sendDate)), PickingRequestXml(s, rows, data), false);
    if (picking.status != tax::TaxFormFiles::Status::Written) {
        out.message = picking.message;
        return out;
    }
    // Listed before the second file is attempted, so a caller who gets a failure for the receive
    // request still learns that this one exists.
    out.files << picking.target;
    const tax::TaxFormFiles receive = tax::WriteTaxFormFiles(dir.filePath(SanitexFileName(false, s.sendDate)),
                                                             ReceiveRequestXml(s, SanitexReceiveLines(rows, data)), false);
    if (receive.status != tax::TaxFormFiles::Status::Written) {
        out.message = receive.message;
        return out;
    }
    out.files << receive.target;
    out.written = true;
    out.message = QStringLiteral("Duomenys siuntimui suformuoti !");
    if (out.skipped > 0)
        out.message += QStringLiteral("\r\nNerasta (ištrinta po atrinkimo) faktūrų: %1").arg(out.skipped);
    return out;
}

}  // namespace exchange
