// The UBL 2.0 invoice document of the e-mail run: one file per invoice for
// the delivery service. Window-free: the caller hands every value in, read
// once per invoice; the writer only lays them out.
#pragma once

#include "documents/vat_totals.h"
#include "sales/email/email_mode.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace sales::email {

// A VAT rate of pvm.db as a line uses it.
struct UblVatRate {
    bool found = false;
    double first = 0;   // Pvmpr1
    double second = 0;  // Pvmpr2
    QString name;       // Koment
};

struct UblLine {
    int vatCode = 0;
    UblVatRate rate;
    double PrSuma = 0, PVMsuma = 0, VSuma = 0;
    double Prkiekis = 0, Kaina = 0, PrKaina = 0, VKaina = 0;
    double Proc = 0;  // discount or surcharge percent of the price
    QString Prkodas, Sutartis;
    QString goodsText;  // the additional text of TekstoNr; empty when none
    // The goods item.
    QString name, unit, article, searchCode;
};

struct UblParty {
    QString name, address, companyCode, vatCode, phone, fax, register_;
    QString bankCode, bankName, account;
};

struct UblBuyer {
    bool found = false;
    QString Adres, Gatve, Salis, PVMmokKodas, Rejestras, Tpav, Kontakt, Ikodas;
    QString Telef, Fax;  // shown by the report forms
};

struct UblDepartment {
    QString address1, address2, companyCode, name;
};


struct UblInvoice {
    EmailMode mode = EmailMode::Sales;
    QString date;  // the work list's Faktd, "yyyy.mm.dd"
    QString series, number;
    QString comment;
    double sumToPay = 0;
    double invoiceSum = 0;  // in the invoice's currency
    int currencyCode = 0;   // 0: base currency
    QString currencySign;
    QString sumInWords;
    int termDays = 0;
    // The debt note: written when showDebt.
    bool showDebt = false;
    QString cutOffDate;
    double debt = 0;
    // The payment bar code note: written when barcodeOption; empty unless
    // the row is marked for a bar code.
    bool barcodeOption = false;
    bool barcodeRow = false;
    QString barcodeService;  // FAKTURA_NUO BarKodoPaslauga
    std::array<QString, 5> endNotes;
    UblParty company;
    UblBuyer buyer;
    UblDepartment department;
    QString priceMask, quantityMask;  // the company's display masks
    QList<UblLine> lines;             // in FaktNr index order
};

// One VAT subtotal: a code with its rate, VAT and taxable sum.
using UblVatSlot = documents::VatGroup;

struct UblVatSummary {
    QList<UblVatSlot> subtotals;  // one per code, in the order of first use
    double total = 0;
};

// The line's rate and whether it is a second rate (Pvmpr1 0).
double UblLineRate(const UblLine &line, bool *second = nullptr);
// The VAT subtotals and total of the invoice's lines.
UblVatSummary SumUblVat(const UblInvoice &invoice);
// The amount and price written for a line.
double UblLineAmount(const UblInvoice &invoice, const UblLine &line);
double UblLinePrice(const UblInvoice &invoice, const UblLine &line);

// "P4" + service code (2) + series and number (8, blank-padded, last 8 kept)
// + sum without its decimal separator (6, zero-padded) + "A".
// The namespace of a schema module of the invoice format ("Invoice-2",
// "CommonAggregateComponents-2", ...).
QString UblSchemaNamespace(const char *module);

QString BuildPaymentBarcodeText(const QString &serviceCode, const QString &series,
                                const QString &number, double sum);

// The document as ISO-8859-13 bytes; characters the set lacks are written
// as numeric character references.
QByteArray WriteUblInvoice(const UblInvoice &invoice);

// "INVOICE" + number + ".XML": the name the index and the service use.
QString UblFileName(int invoiceNumber);

}  // namespace sales::email
