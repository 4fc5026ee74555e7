/*
 * Turns a purchase invoice into print data and draws it, with or without its cash expense order,
 * on a canvas measured in text lines and millimetres. CollectPurchasePrintData gathers the values
 * and column positions, MakePurchaseGeometry converts the page size to dots and lines, and
 * DrawPurchaseInvoice hands both to a drawer that lives for one job. The drawing steps share
 * line_, the current line, and page_, the sheet number, so each step starts where the one before
 * it stopped. The geometry and the column positions must therefore be ready before drawing starts.
 */
#include "purchases/invoice/invoice_layout.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/text_helpers.h"
#include "documents/amounts.h"
#include "documents/currency_words.h"
#include "documents/invoice_drawer.h"
#include "platform/ini/ini_file.h"
#include "printforms/line_drawer.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "purchases/invoice/invoice_model.h"

#include <QFileInfo>

#include <cmath>

namespace purchases {

namespace {

// Goods rows that fit on one sheet; 100 rows split into 45, 45 and 10.
constexpr int kLinesPerPage = 45;
constexpr int kEmptyInvoiceLines = 25;
// With this many rows or more on the last sheet, the totals move to a sheet of their own.
constexpr int kTotalsOnNewPageFrom = 30;

QString plPadded(const QString &text, int width) { return core::PadNumberLeft(text, width); }

// Holds references to the geometry and print data, so both must outlive the drawer. The base class
// gets the left margin and the right end, leftMargin + width, as its frame.
class PurchaseDrawer : documents::InvoiceDrawer {
public:
    PurchaseDrawer(printforms::Canvas &c, const PurchasePageGeometry &g, const PurchasePrintData &d, const Job &job)
        : InvoiceDrawer(c, Frame{g.leftMargin, g.mm, g.lineHeight, g.leftMargin + g.width}, d.positions, job), g_(g),
          d_(d) {}

    // Draws the parts selected by choice. The order is placed by where line_ stands after the
    // invoice, so the invoice has to be drawn first.
    void draw() {
        line_ = 1;
        bool invoicePrinted = false;
        if (d_.choice != 1) {
            drawInvoice();
            invoicePrinted = true;
        }
        if (d_.choice == 1 || d_.choice == 2) {
            if (d_.choice == 2 && line_ < g_.halfPage) {
                line_ = g_.halfPage + 2;
            } else {
                // An order printed alone uses the sheet already open; a page break here would
                // leave a blank one in front.
                if (invoicePrinted)
                    newPage_();
                line_ = 1;
            }
            drawCashExpenseOrder();
        }
    }

private:
    // Draws a horizontal rule two dots below the top of the current line, between two millimetre
    // positions, without moving line_.
    void ruleMm(int fromMm, int toMm) {
        c_.drawLine(QPoint(x(fromMm), y(line_) + 2), QPoint(x(toMm), y(line_) + 2), pen_);
    }

    QString title() const { return PurchaseTitle(d_.number); }
    void continuationTitle() {
        boldText(35, title() + QStringLiteral(" - tęsinys.       Lapas ") + QString::number(page_));
        next(2);
    }

    void drawInvoice();
    void drawLinesHeader(int rows);
    void drawGoodsLine(const PurchasePrintLine &l);
    void drawTotals();
    void drawCashExpenseOrder();

    const PurchasePageGeometry &g_;
    const PurchasePrintData &d_;
};

// Prints the heading, then the goods rows sheet by sheet, then the totals. The row count of a
// sheet is settled before its header is drawn, because the header draws the vertical rules down to
// the last row.
void PurchaseDrawer::drawInvoice() {
    page_ = 1;
    line_ = 1;
    boldText(50, title());
    line_ = 2;
    text(70, d_.dateText);
    next(2);
    boldText(0, QStringLiteral("Pirkėjas:"));
    text(30, d_.companyHeading);
    next();
    boldText(0, QStringLiteral("Tiekėjas:"));
    text(30, d_.supplierName.left(35));
    next();
    text(0, QStringLiteral("Tiekėjo faktūros Nr.:   ") + d_.supplierInvoice);
    next(2);

    const int n = int(d_.lines.size());
    if (n == 0) {
        // The empty frame: 3 + 25 lines; the totals follow below it.
        drawLinesHeader(kEmptyInvoiceLines);
        next(kEmptyInvoiceLines);
        drawTotals();
        return;
    }
    int onPage = qMin(n, kLinesPerPage);
    int printedOnPage = 0;
    drawLinesHeader(onPage);
    for (int i = 0; i < n; ++i) {
        // The sheet is full and at least one row is left, since this is tested before a row is
        // drawn. The rule closes the old frame, and page_ must grow before drawLinesHeader, which
        // prints the continuation title only from page 2 on. With 100 rows, i = 90 gives onPage =
        // min(10, 45) = 10.
        if (printedOnPage == onPage) {
            rule();
            ++page_;
            onPage = qMin(n - i, kLinesPerPage);
            printedOnPage = 0;
            newPage_();
            drawLinesHeader(onPage);
        }
        drawGoodsLine(d_.lines.at(i));
        ++printedOnPage;
    }
    // Looks only at the last sheet: 45 rows in all give 45 here and the totals go to sheet 2,
    // while 50 rows leave 5 on sheet 2 and the totals follow directly below them.
    if (printedOnPage >= kTotalsOnNewPageFrom) {
        rule();
        ++page_;
        newPage_();
        line_ = 10;
        continuationTitle();
    }
    drawTotals();
}

// Opens the goods frame for the given number of rows. The vertical rules run 3 + rows lines, the 3
// being the header's own height, so a wrong count would leave them short of or past the closing
// rule.
void PurchaseDrawer::drawLinesHeader(int rows) {
    if (page_ >= 2) {
        line_ = 2;
        continuationTitle();
    }
    // The frame's top rule lies on the line itself.
    c_.drawLine(QPoint(g_.leftMargin, y(line_)), QPoint(rightEnd(), y(line_)), pen_);
    for (int xDots : {g_.leftMargin, x(p_[1]), x(p_[2]), x(p_[3]), x(p_[4]), rightEnd()})
        vrule(xDots, 3 + rows);
    next();
    goodsTitles(QStringLiteral("Kaina (") + d_.currencySign + QStringLiteral(")"),
                QStringLiteral("Suma (") + d_.currencySign + QStringLiteral(")"));
}

void PurchaseDrawer::drawGoodsLine(const PurchasePrintLine &l) {
    goodsLine(l.name, l.unit, l.quantity, l.unitCost, l.sum, d_.quantityFormat, d_.priceFormat);
}

// Draws the totals block from the current line, its first rule also closing the goods frame. The
// steps down to the closing rule, 1 + 1 + 1 + 2, add up to the 5 lines of the vertical rules;
// change them together. Zero amounts are left blank, and a zero VAT drops its label too.
void PurchaseDrawer::drawTotals() {
    rule();
    for (int xDots : {g_.leftMargin, x(p_[3]), x(p_[4]), rightEnd()})
        vrule(xDots, 5);
    next();
    text(30, QStringLiteral("Papildoma informacija"));
    text(132, QStringLiteral("Iš viso"));
    if (d_.net != 0)
        text(165, plPadded(documents::amountText(d_.net), 10));
    next();
    text(5, QStringLiteral("Mokėjimo sąlygos:     ") + d_.paymentText);
    if (d_.vat != 0) {
        text(p_[11], QStringLiteral("PVM"));
        text(p_[12], plPadded(documents::amountText(d_.vat), 10));
    }
    next();
    text(p_[11], QStringLiteral("Mokama suma"));
    if (d_.net + d_.vat != 0)
        text(p_[12], plPadded(documents::amountText(d_.net + d_.vat), 10));
    next(2);
    rule();
    next();
    text(0, QStringLiteral("Atsakingas už pirkimą  ____________________________________________"));
    next();
}

// Draws the order as a form on fixed offsets from the starting line. Each at() sets line_ from L
// and not from the previous step, so the code can draw the frame down to L+11 and then go back to
// L+5 for the texts.
void PurchaseDrawer::drawCashExpenseOrder() {
    const int L = line_;
    auto at = [&](int offset) { line_ = L + offset; };
    at(0);
    text(0, d_.companyHeading);
    at(1);
    boldText(50, QStringLiteral("KASOS IŠLAIDŲ ORDERIS Nr.") + QString::number(d_.orderNumber));
    at(2);
    text(60, d_.dateText);
    // The frame from 0 to 160 between lines L+4 and L+11.
    at(4);
    ruleMm(0, 160);
    for (int mm : {0, 40, 80, 120, 160})
        vrule(x(mm), 7);
    at(11);
    ruleMm(0, 160);
    at(5);
    text(5, QStringLiteral("Koresponduojanti"));
    text(45, QStringLiteral("Analitinės"));
    text(90, QStringLiteral("Suma"));
    text(130, QStringLiteral("Tikslinės"));
    at(6);
    text(10, QStringLiteral("sąskaita,"));
    text(45, QStringLiteral("apskaitos"));
    text(130, QStringLiteral("paskirties"));
    // Splits the sum column: this rule at L+6 and the short vertical one at 105 mm part the
    // currency sign from the cents name, down to the full-width rule at L+8.
    ruleMm(80, 120);
    vrule(x(105), 2);
    at(7);
    text(10, QStringLiteral("subsąskaita"));
    text(45, QStringLiteral("šifras"));
    text(90, d_.baseSign);
    text(107, d_.baseCents);
    text(135, QStringLiteral("šifras"));
    at(8);
    ruleMm(0, 160);
    at(9);
    text(90, QStringLiteral("        ") + documents::amountText(d_.orderAmount));
    at(12);
    // The supplier's name is printed whole here, while the invoice heading cuts it to 35
    // characters.
    text(0, QStringLiteral("Išduoti          ") + d_.supplierName);
    at(13);
    ruleMm(15, 160);
    text(60, QStringLiteral("(vardas, pavardė)"));
    at(15);
    text(0, QStringLiteral("Pagrindas     Sąskaita - faktūra Nr.  ") + d_.supplierInvoice + QStringLiteral("    ") +
                d_.invoiceDate);
    at(16);
    ruleMm(20, 160);
    at(17);
    text(5, core::AmountInWords(d_.baseWord, d_.baseCents, d_.orderAmount));
    at(18);
    ruleMm(0, 160);
    text(60, QStringLiteral("(suma žodžiais)"));
    at(19);
    text(0, QStringLiteral("Priedėlis  "));
    at(20);
    ruleMm(20, 160);
    at(21);
    text(0, QStringLiteral("Įmonės vadovas _________________ Vyriausiasis (vyresnysis) finansininkas "
                           "__________________"));
    at(23);
    text(0, QStringLiteral("Gavau  ____________________________________________________________________ ") +
                d_.baseSign + QStringLiteral(" ____ ") + d_.baseCents);
    at(24);
    text(60, QStringLiteral("(suma žodžiais)"));
    at(25);
    text(0, QStringLiteral("______ m. _________________ mėn. ______ d.                  Gavėjo parašas "
                           "__________________"));
    at(27);
    text(0, QStringLiteral("Pagal         "));
    at(28);
    ruleMm(15, 160);
    text(15, QStringLiteral("(gavėjo asmenį liudijančio dokumento pavadinimas, Nr., išdavimo data ir vieta)"));
    at(30);
    text(0, QStringLiteral("Išdavė kasininkas _________________________"));
    // Leaves line_ below the form, 31 lines after its start.
    at(31);
}

}  // namespace

// Element 0 is a filler so that the index equals the key number: p[13] is E13. Elements 1 to 4 are
// the inner column rules, 11 and 12 the label and amount in the totals, 13 and 14 the left and
// right margins.
PurchasePositions DefaultPurchasePositions() {
    return PurchasePositions{0, 95, 110, 135, 165, 97, 115, 137, 170, 97, 112, 139, 165, 15, 10};
}

// Takes whole numbers only: " 100 " is trimmed and used, while "12.5" fails toInt and keeps the
// default. Each key is judged alone, so one bad value does not affect the others.
void ApplyPurchasePositionOverrides(PurchasePositions &p, const std::function<QString(const QString &)> &read) {
    for (int k = 1; k <= 14; ++k) {
        const QString text = read(QStringLiteral("E%1").arg(k)).trimmed();
        if (text.isEmpty() || text == QLatin1String("ERROR"))
            continue;
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok && v != 0)
            p[k] = v;
    }
}

PurchasePositions ReadPurchasePositions(const QString &pdbPath) {
    PurchasePositions p = DefaultPurchasePositions();
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath))
        return p;
    const ini::IniFile f(pdbPath);
    ApplyPurchasePositionOverrides(p, [&](const QString &key) {
        // "ERROR" is the fallback for an absent key, and the loop above skips exactly that text;
        // the two must stay the same.
        return f.readString(QStringLiteral("PARDFAKT"), key, QStringLiteral("ERROR"));
    });
    return p;
}

// Converts the page to dots. A page 4960 dots wide gives mm = 23 (23.6 cut down), and with margins
// 15 and 10 a left margin of 345 and a width of 4370. The width is computed from the full page
// width, so the rounding loss in mm does not build up in it. The margins come from p but the
// columns from PurchasePrintData::positions, so both should be the same set.
PurchasePageGeometry MakePurchaseGeometry(int pageWidth, int pageHeight, int lineHeight,
                                          const PurchasePositions &p) {
    PurchasePageGeometry g;
    g.pageWidth = pageWidth;
    g.pageHeight = pageHeight;
    // At least 1, because halfPage divides by it.
    g.lineHeight = qMax(1, lineHeight);
    g.mm = qMax(1, pageWidth / 210);
    g.leftMargin = p[13] * g.mm;
    g.width = int(std::lround(pageWidth - pageWidth * double(p[13] + p[14]) / 210.0));
    g.halfPage = (pageHeight / g.lineHeight) / 2;
    return g;
}

QString PurchaseTitle(const QString &number) {
    return QStringLiteral("PIRKIMO SĄSKAITA - FAKTŪRA Nr.  ") + number;
}

// The cash term is tested first, so it wins over the advance flag; dueDate is used only when
// neither applies.
QString PurchasePaymentText(const QString &termType, bool advanceFlag, const QString &dueDate) {
    if (termType == QLatin1String(kTermCash))
        return QStringLiteral("Apmokėta grynais per kasą.");
    if (advanceFlag)
        return QStringLiteral("Apmokėta avansu.");
    return QStringLiteral("Apmokėti iki ") + dueDate;
}

void ReadBaseCurrencyWords(const QString &dataFolder, PurchasePrintData &d) {
    const documents::CurrencyWords words = documents::CurrencyWordsOf(dataFolder, 0);
    d.baseSign = words.sign;
    d.baseCents = words.cents;
    d.baseWord = words.word;
}

// Copies the values out of the model and the settings. choice and orderNumber are not set here and
// stay 0, which means the invoice alone; the caller fills them in when an order is wanted.
PurchasePrintData CollectPurchasePrintData(PurchaseInvoiceModel &model, const QString &pdbPath) {
    const core::CompanySettings &cs = core::companySettings();
    const PurchaseHeader &h = model.header;
    PurchasePrintData d;
    d.number = model.numberText;
    d.invoiceDate = h.FaktD;
    d.dateText = core::DateToLithuanianText(core::DateTextToDate(h.FaktD));
    d.companyHeading = cs.companyTitle;
    d.supplierName = model.supplierName;
    d.supplierInvoice = h.TFaktNr;
    d.paymentText = PurchasePaymentText(model.termType, model.advanceFlag, model.dueDate);
    // Currency code 0 is the base currency and takes the company's sign, as does an invoice
    // currency without a sign.
    d.currencySign = h.VKodas == 0 || model.currencySign.isEmpty() ? cs.currencySign : model.currencySign;
    for (const LineRow &l : model.lines()) {
        PurchasePrintLine p;
        p.name = l.Pavadinimas;
        p.unit = l.Vnt;
        p.quantity = l.Kiekis;
        p.unitCost = model.unitCost(l);
        p.sum = l.Suma;
        d.lines << p;
    }
    d.net = model.totals.net;
    d.vat = model.totals.vat;
    d.quantityFormat = cs.quantityFormat;
    d.priceFormat = cs.purchasePriceFormat;
    // The order is paid in the base currency, so it uses the base totals and not net + vat, which
    // are in the invoice currency.
    d.orderAmount = model.totals.baseNet + model.totals.baseVat;
    ReadBaseCurrencyWords(model.dataFolder(), d);
    d.positions = ReadPurchasePositions(pdbPath);
    return d;
}

// Draws the whole job before returning, so g and d need to live only for this call. newPage is
// called between sheets and not for the first one, which must already be open.
void DrawPurchaseInvoice(printforms::Canvas &canvas, const PurchasePageGeometry &g, const PurchasePrintData &d,
                         const QString &fontName, int pixelSize, int penWidth, const std::function<void()> &newPage) {
    PurchaseDrawer(canvas, g, d, {fontName, pixelSize, penWidth, newPage}).draw();
}

}  // namespace purchases
