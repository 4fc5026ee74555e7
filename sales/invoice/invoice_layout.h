// The six built-in printouts of a sales invoice: positions, page geometry,
// the line budget and pagination as pure functions, and the drawing of one
// job on a printforms::Canvas (the printer, a PDF, or a page recorder).
// Window-free: the window collects InvoicePrintData, the printer job gives
// the page size and the font's line height.
#pragma once

#include "sales/invoice/invoice_print_values.h"
#include "printforms/forward.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace sales {

class InvoiceModel;

// Index of the built-in layout as the print dialog reports it.
enum InvoiceLayout {
    LayoutVatInvoice = 0,
    LayoutInvoice = 1,
    LayoutWaybill = 2,
    LayoutShop = 3,
    LayoutVatCurrency = 4,
    LayoutCurrency = 5,
};

// Positions 1..15 in print units; element 0 unused.
using LayoutPositions = std::array<int, 16>;

// The defaults of the layout's group (0-2 or 3-5).
LayoutPositions DefaultPositions(int layout);
// Section of the .pdb whose keys E1..E15 override the layout's positions.
QString PositionSection(int layout);
// Applies the override texts (key "E1".."E15" -> text): a number kept in one
// byte; 0, missing or not a number keeps the default.
void ApplyPositionOverrides(LayoutPositions &p, const std::function<QString(const QString &key)> &read);
// Defaults and the overrides of the .pdb at pdbPath (none when empty).
LayoutPositions ReadPositions(int layout, const QString &pdbPath);

// Geometry of the page in device dots.
struct PageGeometry {
    int pageWidth = 0;   // printable width in dots
    int lineHeight = 1;  // height of the report font's characters 32 to 255
    int unit = 1;        // pageWidth / 210
    int leftMargin = 0;
    int printedWidth = 0;
    int rightEdge() const { return leftMargin + printedWidth; }
};
PageGeometry MakeGeometry(int pageWidth, int lineHeight, const LayoutPositions &p);

// Line budget and the slot count that shows a VAT block: several vatSlots, or
// one slot of rate 0; one slot of another rate shows its rate in the totals.
struct LineBudget {
    int budget = 0;
    int shownSlots = 0;
};
LineBudget ComputeLineBudget(int lineCount, const QList<VatSlot> &vatSlots);

// Table pages: rows T each page reserves and goods rows printed on it.
struct TablePage {
    int reserved = 0;
    int rows = 0;
};
struct TablePlan {
    QList<TablePage> pages;
    bool totalsOnNewPage = false;  // the last page holds 30 rows or more
};
TablePlan PlanTable(int lineCount, int budget);

// One goods line as printed (name and unit already in the print language).
struct InvoicePrintLine {
    int Kodas = 0;
    QString name;
    QString unit;
    double Kiekis = 0;
    double Kaina = 0;
    double Proc = 0;
    double Suma = 0;
    double SumLt = 0;
    int Pvm = 0;
};

// Everything one printout shows.
struct InvoicePrintData {
    int layout = 0;
    int copies = 1;
    int startLine = 2;
    bool fullBlank = true;   // FAKTURA_NUO/BlankP not "Trumpa"
    bool printCodes = false; // FAKTURA_NUO/Kodas
    bool zeroVatRow = false; // PVM/NulPVM
    LayoutPositions positions{};

    QString titleNumber;   // document number, or the invoice number edit
    QString numberText;    // the invoice number edit
    int invoiceNumber = 0;
    QString dateText;

    QString companyName, companyAddress, companyPhone, companyFax, companyCode, companyVatCode, companyRegister;
    QString bankAccount, bankCode, bankName;
    QString buyerName, buyerStreet, buyerAddress, buyerCode, buyerVatCode, buyerAccount, buyerBank;
    int buyerType = 0;  // Poztp

    QString carrier, car, driver, loading, unloading, cargo1, cargo2;

    QList<InvoicePrintLine> lines;
    PrintVatCodes vatCodes;
    QList<VatSlot> vatSlots;
    QString quantityFormat = QStringLiteral("0.00");
    QString priceFormat = QStringLiteral("0.00");

    bool baseCurrency = true;
    QString baseSymbol;
    QString invoiceSymbol;
    QString centsName = QStringLiteral("ct");
    double rate = 1;  // invoice currency's rate; 0 counts as 1
    int rateUnits = 1;

    double gross = 0, vat = 0;  // invoice currency
    double baseNet = 0, baseVat = 0, grandTotal = 0;

    PaymentTexts payment;
    QString comment;
    QString ourPerson;  // "Mūsų asmuo"
    QString contact;    // "Kontaktas"
    QStringList sellerFooter;  // FAKTURA E1..E5
    QStringList buyerFooter;   // FAKTURA1 E1..E5
};

// What the window's edits hold that the printout reads besides the model.
struct InvoicePrintWindowValues {
    bool confirmed = false;   // "P&atvirtinti"
    QString documentNumber;   // DokumEdit
    QString copiesText;       // SpinEdit1
    int bankIndex = 0;        // CBox1 item index
    QString termText;         // the payment-term edit
    QString dueDateText;      // the settlement-date edit
    QString comment, ourPerson, contact;
    QString carrier, car, driver, loading, unloading, cargo1, cargo2;
    QString languageText;     // print language code, 1 to 29; anything else: none
    bool onlyConfirmed = false;  // SYSTEM/SpausdintiTikPatvirtinta
    int startLine = 2;           // FAKTURA_NUO/E1
};

// The print language of the language edit: 1 to 29, else 0 (none).
int PrintLanguageOf(const QString &text);

// The values of the printout from the model, the window and the settings.
InvoicePrintData CollectInvoicePrintData(const InvoiceModel &model, const InvoicePrintWindowValues &w, int layout,
                                         const QString &pdbPath);

// The title prefix of the layout.
QString LayoutTitle(int layout);

// The two halves of the buyer name: up to 38 characters on one line.
QPair<QString, QString> SplitBuyerName(const QString &name);

// Draws every copy of the invoice; newPage starts a new sheet (between pages
// and copies). pixelSize is the report font's 10 points in device dots.
void DrawInvoice(printforms::Canvas &canvas, const PageGeometry &g, const InvoicePrintData &d,
                 const QString &fontName, int pixelSize, int penWidth, const std::function<void()> &newPage);

}  // namespace sales
