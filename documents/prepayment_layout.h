// The prepayment invoices printed with the program's own layout:
// the sales one (TPardUzsa) and the purchase one (TPirkUzsa) drawn on a
// printforms::Canvas (the printer, a PDF, or a page recorder in tests), and
// the sheet "Faktūrą į EXCEL" writes. Window-free: the values are collected
// from the document and the settings; the printer job gives the page size
// and the font's line height.
#pragma once

#include "core/page_description.h"
#include "documents/currency_words.h"
#include "platform/forward.h"
#include "printforms/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QPainter;

namespace documents {

class PrepaymentDocument;

// Positions 1..14 in units (a millimetre on A4); element 0 unused.
using PrepaymentPositions = std::array<int, 15>;

PrepaymentPositions DefaultPrepaymentPositions();
// Positions 1 to 12 from the key texts ("E1".."E12" -> text) holding a
// non-zero whole number; anything else keeps the default.
void ApplyPrepaymentPositionOverrides(PrepaymentPositions &p,
                                      const std::function<QString(const QString &key)> &read);
// The defaults and the [PARDFAKT] keys of the .pdb at pdbPath.
PrepaymentPositions ReadPrepaymentPositions(const QString &pdbPath);

struct PrepaymentPageGeometry {
    int pageWidth = 0;
    int lineHeight = 1;  // the characters 32 to 255 of the print font
    int unit = 1;        // pageWidth / 210
    int leftMargin = 0;  // position 13 units
    int width = 0;       // pageWidth less positions 13 and 14
};
PrepaymentPageGeometry MakePrepaymentGeometry(int pageWidth, int lineHeight, const PrepaymentPositions &p);

struct PrepaymentPrintLine {
    int Kodas = 0;
    QString name, unit;
    double quantity = 0, price = 0, percent = 0, sum = 0;  // the invoice's currency
    double KainLt = 0, SumLt = 0;                          // the base currency
    double vatRate = 0;                                    // Pvmpr1 of the line's code
};

struct PrepaymentPrintData {
    bool sales = true;
    QString number;    // the number edit
    QString date;      // the date edit
    QString dateText;  // the date in words
    // The company and its bank (the entry chosen on "Kita", the first by default).
    QString companyName, companyVatCode, companyCode, companyAddress, companyPhone, companyFax;
    QString bankAccount, bankCode, bankName;
    int bank = 0;
    // The buyer or the supplier.
    QString partnerName, partnerPhone, partnerFax, partnerCode, partnerVatCode;
    QString partnerStreet, partnerAddress, partnerAccount, partnerBank;
    int partnerKind = 0;
    QString supplierInvoice;  // purchases
    bool foreign = false;
    QString currencySign, baseSign;
    CurrencyWords words, baseWords;
    QList<PrepaymentPrintLine> lines;
    double net = 0, vat = 0, total = 0;
    double baseNet = 0, baseVat = 0, baseTotal = 0;
    bool vatOn = false;  // .pdb AVANS_PVM E1
    QString dueDate, comment, ourPerson, contact;
    QStringList sellerFooter, buyerFooter;  // [FAKTURA] and [FAKTURA1] E1..E5
    QString quantityFormat = QStringLiteral("0.00");
    QString priceFormat = QStringLiteral("0.00");
    PrepaymentPositions positions{};
};

PrepaymentPrintData CollectPrepaymentPrintData(const PrepaymentDocument &doc, const QString &pdbPath);

// Goods rows per table page: up to 45 a page (one page of none for an empty
// invoice); the totals go on a page of their own when the last holds more
// than 29.
inline constexpr int kPrepaymentLinesPerPage = 45;
QList<int> PrepaymentTablePages(int lineCount);
bool PrepaymentTotalsOnNewPage(int lineCount);

// "PVM " + the rate as "0.00" + "%" when every line has the same rate,
// otherwise (and with no lines) "PVM".
QString PrepaymentVatCaption(const QList<PrepaymentPrintLine> &lines);

// "SĄSKAITA IŠANKSTINIAM APMOKĖJIMUI Nr.  " or "PIRKIMO SĄSKAITA
// IŠANKSTINIAM Nr.  " + number.
QString PrepaymentTitle(const PrepaymentPrintData &d);

// Draws the invoice; newPage starts a new sheet.
void DrawPrepayment(printforms::Canvas &canvas, const PrepaymentPageGeometry &g, const PrepaymentPrintData &d,
                    const QString &fontName, int pixelSize, int penWidth, const std::function<void()> &newPage);

// The drawing on a device's painter (null: recorded only) in the print font
// (size 10, the pen twice its width), recorded as a page description.
core::PageDescription DrawPrepaymentPages(const PrepaymentPrintData &d, QPainter *painter, int pageWidth, int dpi,
                                          const std::function<void()> &deviceNewPage);
// The drawing recorded on an A4 page at the resolution (no device).
core::PageDescription RecordPrepaymentLayout(const PrepaymentPrintData &d, int dpi);

// The sheet "IsankstPardavimas" / "IsankstinisPirkimas".
void FillPrepaymentSheet(excel::Sheet &sheet, const PrepaymentPrintData &d);
QString PrepaymentSheetName(bool sales);
QString PrepaymentWorkbookName(bool sales);
// StartExcel, the sheet, FinishExcel; the file written (empty when none was).
QString WritePrepaymentWorkbook(const PrepaymentPrintData &d);

}  // namespace documents
