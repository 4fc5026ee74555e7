// The two report forms of an invoice for the e-mail files and their preview:
// the general form and the second (one customer's) form, laid out as a
// banded report. Window-free: the values come in, the bands go out.
#pragma once

#include "printforms/banded_report.h"
#include "sales/email/email_mode.h"
#include "sales/email/ubl_invoice.h"

#include <array>

namespace sales::email {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportLabel;

struct InvoiceReportLine {
    QString name, unit;
    double Prkiekis = 0, VKaina = 0, Proc = 0, Vsuma = 0, PVMsuma = 0;
    int vatCode = 0;
    UblVatRate rate;
};

struct InvoiceReportInput {
    EmailMode mode = EmailMode::Sales;
    bool secondForm = false;
    int invoiceNumber = 0;
    QString series, number;
    QString dateWords;  // the invoice date in words
    UblParty company;
    QString account2, bankCode2, bankName2;  // the second bank
    QString buyerName, buyerStreet, buyerCity, buyerCode, buyerVatCode, buyerPhone, buyerFax;
    QString departmentName;
    QString currencySign, currencyCents;
    int currencyCode = 0;
    double currencyRate = 1;
    QString comment, termsText;
    QString APirk;
    std::array<QString, 5> endNotes;
    QString issuedBy;  // the batch window's "Sąskaita išrašė:" edit (second form)
    bool showDebt = false;
    double previousDebt = 0;
    double Suma = 0;
    bool showEuro = false;
    double euroRate = 3.4528;
    QString baseSign = QStringLiteral("LTL");
    bool avansPvm = false;  // AVANS_PVM E1 "1"
    QString priceMask = QStringLiteral("0.00");
    QList<InvoiceReportLine> lines;
};

struct InvoiceReportSlot {
    int code = 0;
    double rate = 0, taxable = 0, vat = 0;
};

struct InvoiceReportTotals {
    double net = 0, vat = 0;
    std::array<InvoiceReportSlot, 5> vatSlots;
    int used = 0;
    QList<double> lineVat;     // per line
    QList<QString> lineRate;   // per line: the rate shown, empty when not found
};

InvoiceReportTotals ComputeInvoiceReport(const InvoiceReportInput &input);
// The three VAT lines of the first form: amount and rate; vatSlots 4 and 5 go
// into the third line under slot 3's rate.
std::array<std::pair<QString, QString>, 3> FirstFormVatLines(const InvoiceReportTotals &totals);

BandedReport BuildInvoiceReport(const InvoiceReportInput &input);

}  // namespace sales::email
