/*
 * Writes an invoice as a UBL 2.0 XML document and computes the amounts that go into it.
 * WriteUblInvoice builds the whole text in one string through Doc, a thin layer over the XML
 * stream, and encodes it at the end. For each line it asks UblLineAmount and UblLinePrice, and for
 * the tax block SumUblVat; these rest on UblLineRate to tell a line's first rate from its second.
 * They all look at the currency before the mode, so a foreign invoice is treated alike in both
 * modes. The order of the write calls is the order and nesting of the elements.
 */
#include "sales/email/ubl_invoice.h"

#include "sales/container/fill_common.h"
#include "sales/email/ubl_namespaces.h"
#include "sales/email/xml_text.h"

#include <QDate>

#include <cmath>

namespace sales::email {

// The root is a macro that must expand to a string literal, as QStringLiteral accepts nothing
// else.
QString UblSchemaNamespace(const char *module) {
    return QStringLiteral(TARVEL_UBL_SCHEMA_ROOT) + QString::fromLatin1(module);
}

namespace {

// Elements are written by these URIs, and WriteUblInvoice binds the last two to the prefixes cac
// and cbc. Both sides must use the same constants, since a prefix is found by its URI.
const QString kInvoiceNs = UblSchemaNamespace("Invoice-2");
const QString kCac = UblSchemaNamespace("CommonAggregateComponents-2");
const QString kCbc = UblSchemaNamespace("CommonBasicComponents-2");

bool foreignCurrency(const UblInvoice &inv) {
    // Currency code 0 stands for the base currency.
    return inv.currencyCode != 0;
}

// The writer with the invoice's namespaces and currency.
class Doc {
public:
    // Keeps writing into the caller's string, which therefore has to outlive the Doc.
    explicit Doc(QString *out, const QString &currency) : w(out), currency(currency) {}
    void open(const QString &ns, const QString &name) { w.writeStartElement(ns, name); }
    // Ends the innermost open element. Each open() or cac() needs exactly one close(); text(),
    // empty(), emptyCac() and amount() need none.
    void close() { w.writeEndElement(); }
    void cac(const QString &name) { open(kCac, name); }
    void text(const QString &name, const QString &value) { w.writeTextElement(kCbc, name, value); }
    void empty(const QString &name) { w.writeEmptyElement(kCbc, name); }
    void emptyCac(const QString &name) { w.writeEmptyElement(kCac, name); }
    // The attribute has to come between the start of the element and its characters.
    void amount(const QString &name, const QString &value) {
        w.writeStartElement(kCbc, name);
        w.writeAttribute(QStringLiteral("currencyID"), currency);
        w.writeCharacters(value);
        w.writeEndElement();
    }
    xmltext::Stream w;
    QString currency;
};

// An address of empty city, postal zone and country; the street line is
// written only withLine.
void plainAddress(Doc &d, const QString &element, bool withLine, const QString &line = QString()) {
    d.cac(element);
    d.text(QStringLiteral("CityName"), QString());
    d.text(QStringLiteral("PostalZone"), QString());
    // With withLine set and no text given, the address line is still written, with an empty Line.
    if (withLine) {
        d.cac(QStringLiteral("AddressLine"));
        d.text(QStringLiteral("Line"), line);
        d.close();
    }
    d.cac(QStringLiteral("Country"));
    d.text(QStringLiteral("Name"), QString());
    d.close();
    d.close();
}

QString dueDate(const QString &date, int days) {
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy.MM.dd"));
    return d.isValid() ? d.addDays(days).toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

// Up to 12 significant digits without trailing zeros: 21 gives "21", 5.5 gives "5.5".
QString rateText(double rate) {
    return QString::number(rate, 'g', 12);
}

}  // namespace

// The first rate counts unless it is 0; then the second one does. First 0 and second 21 return 21
// and set *second to true. A rate that was not found returns 0 and sets *second to false. The
// pointer may be null.
double UblLineRate(const UblLine &line, bool *second) {
    const bool isSecond = line.rate.found && line.rate.first == 0;
    if (second)
        *second = isSecond;
    if (!line.rate.found)
        return 0;
    return isSecond ? line.rate.second : line.rate.first;
}

// Adds each line's VAT to the group of its VAT code and to the overall total, so the total equals
// the sum of the subtotals before rounding.
UblVatSummary SumUblVat(const UblInvoice &inv) {
    UblVatSummary s;
    documents::VatTotals totals;
    for (const UblLine &line : inv.lines) {
        bool second = false;
        const double rate = UblLineRate(line, &second);
        const documents::VatRate named{line.vatCode, line.rate.name, rate, 0};
        UblVatSlot *slot = &totals.group(line.vatCode, &named);
        double vat = 0;
        // A foreign invoice computes the VAT from the amount in its own currency: VSuma 200 at 21
        // % gives 42. A line with a second rate adds none.
        if (foreignCurrency(inv)) {
            if (!second)
                vat = line.VSuma * rate * 0.01;
            slot->taxable += line.PrSuma;
        } else if (inv.mode == EmailMode::Prepayment) {
            // In a prepayment a line with a second rate adds neither VAT nor a taxable amount.
            if (!second) {
                vat = line.PrSuma * rate * 0.01;
                slot->taxable += line.PrSuma;
            }
        } else {
            // The stored VAT wins when there is any, so a stored 20.99 is kept although 21 % of
            // 100 would be 21. Below a cent it is computed from the rate.
            vat = std::fabs(line.PVMsuma) > 0.009 ? line.PVMsuma : line.PrSuma * rate * 0.01;
        }
        slot->vat += vat;
        s.total += vat;
    }
    s.subtotals = totals.groups();
    return s;
}

// The line amount without VAT for a sales invoice in the base currency; other cases pass the
// stored amount through.
double UblLineAmount(const UblInvoice &inv, const UblLine &line) {
    if (foreignCurrency(inv))
        return line.VSuma;
    bool second = false;
    UblLineRate(line, &second);
    // With a second rate PrSuma includes the VAT, so it is taken off: 121 - 21 = 100.
    if (second && inv.mode == EmailMode::Sales)
        return line.PrSuma - line.PVMsuma;
    return line.PrSuma;
}

// Follows the same choice of cases as UblLineAmount; the two must stay in step, or price and
// amount of one line would be on different bases.
double UblLinePrice(const UblInvoice &inv, const UblLine &line) {
    if (foreignCurrency(inv))
        return line.VKaina;
    if (inv.mode == EmailMode::Prepayment)
        return line.PrKaina;
    bool second = false;
    const double rate = UblLineRate(line, &second);
    // A price under a second rate includes the VAT and is divided down: at 21 %, 121 / 1.21 = 100.
    return second ? line.Kaina / ((rate + 100) * 0.01) : line.Kaina;
}

// Joins "P4", two characters of service code, eight of document number, the sum in cents and "A".
// That makes 19 characters for a two-character service code and a sum up to 9999.99.
QString BuildPaymentBarcodeText(const QString &serviceCode, const QString &series,
                                const QString &number, double sum) {
    QString doc = series + number;
    // Keeps the end of the number, which tells invoices apart: "AB1234567" becomes "B1234567". A
    // shorter one is filled up with spaces on the left further down.
    if (doc.size() > 8)
        doc = doc.right(8);
    QString amount = fill::money(sum);
    // Finds the decimal separator whether it is a dot or a comma. Dropping it turns 12.50 into
    // 1250, which is then padded to 001250; a longer sum is not cut.
    const qsizetype sep = std::max(amount.lastIndexOf(u'.'), amount.lastIndexOf(u','));
    if (sep >= 0)
        amount.remove(sep, 1);
    return QStringLiteral("P4") + serviceCode.left(2) + doc.rightJustified(8, u' ') +
           amount.rightJustified(6, u'0') + QStringLiteral("A");
}

QString UblFileName(int invoiceNumber) {
    return QStringLiteral("INVOICE%1.XML").arg(invoiceNumber);
}

QByteArray WriteUblInvoice(const UblInvoice &inv) {
    QString xml = XmlDeclaration();
    Doc d(&xml, inv.currencySign);
    // The same stream that Doc uses, so direct calls and Doc calls can be mixed and land in order.
    xmltext::Stream &w = d.w;
    const auto money = [](double v) { return fill::money(v); };

    w.writeStartElement(QStringLiteral("Invoice"));
    // The namespaces must be declared right after the root's start and before its first child, so
    // that the children can use the prefixes.
    w.writeDefaultNamespace(kInvoiceNs);
    w.writeNamespace(kCac, QStringLiteral("cac"));
    w.writeNamespace(kCbc, QStringLiteral("cbc"));
    w.writeNamespace(QStringLiteral("urn:un:unece:uncefact:documentation:2"), QStringLiteral("ccts"));
    w.writeNamespace(UblSchemaNamespace("CommonExtensionComponents-2"), QStringLiteral("ext"));
    w.writeNamespace(UblSchemaNamespace("QualifiedDatatypes-2"), QStringLiteral("qdt"));
    w.writeNamespace(QStringLiteral(TARVEL_UNCEFACT_DATA_ROOT "UnqualifiedDataTypesSchemaModule:2"),
                     QStringLiteral("udt"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));

    d.text(QStringLiteral("UBLVersionID"), QStringLiteral("2.0"));
    d.text(QStringLiteral("ID"), inv.series + inv.number);
    d.text(QStringLiteral("IssueDate"), inv.date);
    // With the option on but no barcode for this invoice, an empty Note is written, which keeps
    // the position of the notes after it.
    if (inv.barcodeOption)
        d.text(QStringLiteral("Note"), inv.barcodeRow ? BuildPaymentBarcodeText(inv.barcodeService, inv.series,
                                                                                inv.number, inv.invoiceSum)
                                                      : QString());
    d.text(QStringLiteral("Note"), inv.comment);
    // Written without a check for empty text, so the notes that follow keep their places too.
    for (const QString &note : inv.endNotes)
        d.text(QStringLiteral("Note"), note);
    d.text(QStringLiteral("Note"), inv.sumInWords);
    d.text(QStringLiteral("Note"), money(inv.sumToPay));
    // A positive figure is a debt, a negative one an overpayment, as the wording says.
    if (inv.showDebt)
        d.text(QStringLiteral("Note"), QStringLiteral("Skola /permoka (-) iki ") + inv.cutOffDate +
                                           QStringLiteral(" yra ") + money(inv.debt));
    d.text(QStringLiteral("TaxPointDate"), inv.date);
    d.text(QStringLiteral("DocumentCurrencyCode"), inv.currencySign);

    // The order reference and the signature carry no values; their elements are written empty.
    d.cac(QStringLiteral("OrderReference"));
    d.empty(QStringLiteral("ID"));
    d.text(QStringLiteral("SalesOrderID"), QString());
    d.text(QStringLiteral("IssueDate"), QString());
    d.close();

    d.cac(QStringLiteral("Signature"));
    d.empty(QStringLiteral("ID"));
    d.cac(QStringLiteral("SignatoryParty"));
    d.cac(QStringLiteral("PartyName"));
    d.text(QStringLiteral("Name"), QString());
    d.close();
    d.close();
    d.close();

    // The seller.
    const UblParty &co = inv.company;
    d.cac(QStringLiteral("AccountingSupplierParty"));
    d.cac(QStringLiteral("Party"));
    plainAddress(d, QStringLiteral("PostalAddress"), true, co.address);
    d.cac(QStringLiteral("PartyTaxScheme"));
    d.text(QStringLiteral("CompanyID"), co.vatCode);
    d.emptyCac(QStringLiteral("TaxScheme"));
    d.close();
    d.cac(QStringLiteral("PartyLegalEntity"));
    d.text(QStringLiteral("RegistrationName"), co.name);
    d.text(QStringLiteral("CompanyID"), co.companyCode);
    d.close();
    d.cac(QStringLiteral("Contact"));
    d.text(QStringLiteral("Telephone"), co.phone);
    d.text(QStringLiteral("Telefax"), co.fax);
    d.text(QStringLiteral("Note"), co.register_);
    d.close();
    d.close();  // Party
    d.close();  // AccountingSupplierParty

    // The buyer.
    const UblBuyer &b = inv.buyer;
    const UblDepartment &dep = inv.department;
    // A buyer that was not found leaves out the whole block, the contact included.
    if (b.found) {
        d.cac(QStringLiteral("AccountingCustomerParty"));
        d.cac(QStringLiteral("Party"));
        d.cac(QStringLiteral("PostalAddress"));
        d.text(QStringLiteral("CityName"), b.Adres);
        // The department's values follow the buyer's own as a second element of the same name,
        // here and for the street line, the name and the company code. They are told apart only by
        // order.
        if (!dep.address2.isEmpty())
            d.text(QStringLiteral("CityName"), dep.address2);
        d.text(QStringLiteral("PostalZone"), QString());
        d.cac(QStringLiteral("AddressLine"));
        d.text(QStringLiteral("Line"), b.Gatve);
        if (!dep.address1.isEmpty())
            d.text(QStringLiteral("Line"), dep.address1);
        d.close();
        d.cac(QStringLiteral("Country"));
        d.text(QStringLiteral("Name"), b.Salis);
        d.close();
        d.close();  // PostalAddress
        d.cac(QStringLiteral("PartyTaxScheme"));
        d.text(QStringLiteral("CompanyID"), b.PVMmokKodas);
        d.emptyCac(QStringLiteral("TaxScheme"));
        d.close();
        d.cac(QStringLiteral("PartyLegalEntity"));
        // A Rejestras starting with "#" replaces the buyer's name with up to 99 characters of what
        // follows the sign: "#Full name" gives "Full name".
        const QString registration =
            b.Rejestras.startsWith(u'#') ? b.Rejestras.mid(1, 99) : b.Tpav;
        d.text(QStringLiteral("RegistrationName"), registration);
        if (!dep.name.isEmpty())
            d.text(QStringLiteral("RegistrationName"), dep.name);
        d.text(QStringLiteral("CompanyID"), b.Ikodas);
        if (!dep.companyCode.isEmpty())
            d.text(QStringLiteral("CompanyID"), dep.companyCode);
        d.close();
        d.close();  // Party
        d.close();  // AccountingCustomerParty
        if (!b.Kontakt.isEmpty()) {
            d.cac(QStringLiteral("BuyerCustomerParty"));
            d.cac(QStringLiteral("BuyerContact"));
            d.text(QStringLiteral("Name"), b.Kontakt);
            d.close();
            d.close();
        }
    }

    // Payment means.
    d.cac(QStringLiteral("PaymentMeans"));
    d.empty(QStringLiteral("PaymentMeansCode"));
    d.cac(QStringLiteral("PayerFinancialAccount"));
    d.cac(QStringLiteral("FinancialInstitutionBranch"));
    d.text(QStringLiteral("Name"), QString());
    d.cac(QStringLiteral("FinancialInstitution"));
    plainAddress(d, QStringLiteral("Address"), false);
    d.close();  // FinancialInstitution
    d.close();  // FinancialInstitutionBranch
    d.close();  // PayerFinancialAccount
    d.cac(QStringLiteral("PayeeFinancialAccount"));
    d.text(QStringLiteral("ID"), co.account);
    d.text(QStringLiteral("Name"), QString());
    d.cac(QStringLiteral("FinancialInstitutionBranch"));
    d.text(QStringLiteral("ID"), co.bankCode);
    d.cac(QStringLiteral("FinancialInstitution"));
    d.text(QStringLiteral("Name"), co.bankName);
    plainAddress(d, QStringLiteral("Address"), true);
    d.close();  // FinancialInstitution
    d.close();  // FinancialInstitutionBranch
    d.close();  // PayeeFinancialAccount
    d.close();  // PaymentMeans

    d.cac(QStringLiteral("PaymentTerms"));
    d.text(QStringLiteral("Note"), QStringLiteral("Apmokėti iki"));
    d.cac(QStringLiteral("SettlementPeriod"));
    // Invoice date plus the term in days; empty if the date cannot be read.
    d.text(QStringLiteral("Description"), dueDate(inv.date, inv.termDays));
    d.close();
    d.close();

    // The lines.
    for (const UblLine &line : inv.lines) {
        d.cac(QStringLiteral("InvoiceLine"));
        d.empty(QStringLiteral("ID"));
        d.text(QStringLiteral("InvoicedQuantity"), fill::fmt(line.Prkiekis, inv.quantityMask));
        d.amount(QStringLiteral("LineExtensionAmount"), money(UblLineAmount(inv, line)));
        d.text(QStringLiteral("FreeOfChargeIndicator"), QStringLiteral("false"));
        d.cac(QStringLiteral("OrderLineReference"));
        d.text(QStringLiteral("LineID"), QString());
        // A prepayment leaves this element out, whereas the Description further down stays and is
        // only emptied.
        if (inv.mode == EmailMode::Sales)
            d.text(QStringLiteral("SalesOrderLineID"), line.Sutartis);
        d.close();
        // The delivery carries its namespace as the default one.
        w.writeStartElement(QStringLiteral("Delivery"));
        w.writeDefaultNamespace(kCac);
        // Still gets the cbc prefix bound at the root; only the default namespace changes inside
        // the delivery.
        d.text(QStringLiteral("ActualDeliveryDate"), inv.date);
        w.writeEndElement();
        d.cac(QStringLiteral("Item"));
        d.text(QStringLiteral("Description"), inv.mode == EmailMode::Sales ? line.goodsText : QString());
        d.text(QStringLiteral("Name"), line.name);
        d.cac(QStringLiteral("SellersItemIdentification"));
        // Two elements named ID, the article first and the search code second. Nothing but their
        // order distinguishes them.
        d.text(QStringLiteral("ID"), line.article);
        d.text(QStringLiteral("ID"), line.searchCode);
        d.close();
        d.cac(QStringLiteral("StandardItemIdentification"));
        d.empty(QStringLiteral("ID"));
        d.cac(QStringLiteral("MeasurementDimension"));
        d.text(QStringLiteral("AttributeID"), line.unit);
        d.close();
        d.close();
        d.cac(QStringLiteral("CommodityClassification"));
        d.text(QStringLiteral("CommodityCode"), line.Prkodas);
        d.close();
        d.close();  // Item
        d.cac(QStringLiteral("Price"));
        d.amount(QStringLiteral("PriceAmount"), fill::fmt(UblLinePrice(inv, line), inv.priceMask));
        d.close();
        d.close();  // InvoiceLine
    }

    // Computed once, so the tax block and the net total below use the same figure.
    const UblVatSummary vat = SumUblVat(inv);
    d.cac(QStringLiteral("TaxTotal"));
    d.amount(QStringLiteral("TaxAmount"), money(vat.total));
    d.amount(QStringLiteral("RoundingAmount"), QStringLiteral("0"));
    for (const UblVatSlot &slot : vat.subtotals) {
        d.cac(QStringLiteral("TaxSubtotal"));
        d.amount(QStringLiteral("TaxAmount"), money(slot.vat));
        d.amount(QStringLiteral("PerUnitAmount"), QStringLiteral("1"));
        d.cac(QStringLiteral("TaxCategory"));
        d.text(QStringLiteral("Name"), slot.name);
        d.text(QStringLiteral("Percent"), rateText(slot.rate));
        d.text(QStringLiteral("TierRatePercent"), QStringLiteral("0"));
        d.emptyCac(QStringLiteral("TaxScheme"));
        d.close();
        d.close();
    }
    d.close();  // TaxTotal
    d.cac(QStringLiteral("LegalMonetaryTotal"));
    // Derived from the invoice's own sum rather than by adding up the lines: 121 with a VAT of 21
    // gives 100.
    d.amount(QStringLiteral("TaxExclusiveAmount"), money(inv.invoiceSum - vat.total));
    d.amount(QStringLiteral("PayableAmount"), money(inv.invoiceSum));
    d.close();
    w.writeEndElement();  // Invoice
    xml.append(u'\n');
    // The conversion to bytes comes last and covers the declaration as well, so any further text
    // must be appended before it.
    return EncodeLatin7(xml);
}

}  // namespace sales::email
