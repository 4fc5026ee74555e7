// The purchase invoice and its cash expense order printed with the program's
// own fixed layout: the column positions E1..E14 (.pdb PARDFAKT), the page
// geometry, the lines per page, and the drawing of one job on a
// printforms::Canvas (the printer, a PDF, or a page recorder in tests).
// Window-free: the window collects PurchasePrintData, the job gives the page
// size and the font's line height.
#pragma once

#include "printforms/forward.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace purchases {

class PurchaseInvoiceModel;

// Positions E1..E14 in millimetres; element 0 unused.
using PurchasePositions = std::array<int, 15>;

PurchasePositions DefaultPurchasePositions();
// Applies the key texts ("E1".."E14" -> text): missing, "ERROR", not a
// number or 0 keeps the default.
void ApplyPurchasePositionOverrides(PurchasePositions &p, const std::function<QString(const QString &key)> &read);
// The defaults and the PARDFAKT keys of the .pdb at pdbPath (none when empty).
PurchasePositions ReadPurchasePositions(const QString &pdbPath);

// The page in device dots.
struct PurchasePageGeometry {
    int pageWidth = 0, pageHeight = 0;
    int lineHeight = 1;  // the characters 32 to 255 of the print font
    int mm = 1;          // pageWidth / 210
    int leftMargin = 0;  // E13 mm
    int width = 0;       // pageWidth less the margins E13 and E14
    int halfPage = 0;    // lines of half a page
};
PurchasePageGeometry MakePurchaseGeometry(int pageWidth, int pageHeight, int lineHeight, const PurchasePositions &p);

struct PurchasePrintLine {
    QString name, unit;
    double quantity = 0;
    double unitCost = 0;  // Savikaina, invoice currency
    double sum = 0;
};

struct PurchasePrintData {
    QString number;          // the invoice number edit
    QString dateText;        // the invoice date in words
    QString invoiceDate;     // "yyyy.mm.dd" as typed
    QString companyHeading;  // name - code
    QString supplierName;
    QString supplierInvoice;
    QString paymentText;     // "Apmokėti iki ...", "Apmokėta avansu.", "Apmokėta grynais per kasą."
    QString currencySign;    // of the invoice (the base one for the base currency)
    QList<PurchasePrintLine> lines;
    double net = 0, vat = 0;  // invoice currency
    QString quantityFormat = QStringLiteral("0.00");
    QString priceFormat = QStringLiteral("0.00");  // purchase prices
    // The cash expense order.
    int choice = 0;  // 0 the invoice, 1 the order, 2 both
    int orderNumber = 0;
    double orderAmount = 0;  // net + VAT in the base currency
    QString baseSign;        // the base currency's sign (the "Lt" column and line)
    QString baseCents = QStringLiteral("ct");
    QString baseWord;        // the base currency's name, for the words
    PurchasePositions positions{};
};

// "PIRKIMO SĄSKAITA - FAKTŪRA Nr.  " + number.
QString PurchaseTitle(const QString &number);
// The payment text of the printout: a cash term, the advance flag, else the due date.
QString PurchasePaymentText(const QString &termType, bool advanceFlag, const QString &dueDate);
// The base currency's sign, name and cents name from valiuta.db record 0
// (the company's sign and "ct" when it is missing).
void ReadBaseCurrencyWords(const QString &dataFolder, PurchasePrintData &d);

// The values of the printout from the model and the settings.
PurchasePrintData CollectPurchasePrintData(PurchaseInvoiceModel &model, const QString &pdbPath);

// Draws the invoice and/or the order; newPage starts a new sheet.
void DrawPurchaseInvoice(printforms::Canvas &canvas, const PurchasePageGeometry &g, const PurchasePrintData &d,
                         const QString &fontName, int pixelSize, int penWidth, const std::function<void()> &newPage);

}  // namespace purchases
