/*
 * Lays out a prepayment invoice in two forms: drawn pages for a printer or a page record, and a
 * workbook sheet. CollectPrepaymentPrintData first copies the document, the company settings, the
 * partner's record and the .pdb settings into one PrepaymentPrintData, and both forms read only
 * that. For pages, DrawPrepaymentPages measures the font, derives the geometry and runs a
 * PrepaymentDrawer, whose page and line counters carry the position from one drawing step to the
 * next. The order of those steps is therefore the layout itself: title, parties, table pages,
 * totals. The workbook path fills its cells row by row from the same data.
 */
#include "documents/prepayment_layout.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/lookups/reference_lookups.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_sheet.h"
#include "documents/invoice_drawer.h"
#include "documents/prepayment_document.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/ini/ini_file.h"
#include "printforms/line_drawer.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "printforms/printing.h"

#include <QFileInfo>
#include <QHash>
#include <QPoint>

#include <cmath>
#include <memory>

namespace documents {

namespace {

// Blank rows in the table of an invoice without lines; the column rules are lengthened by the same
// number.
constexpr int kEmptyLines = 25;
// Counts the lines on the last table page only: 29 leave the totals under the table, 30 send them
// to a page of their own.
constexpr int kTotalsOnNewPageFrom = 30;

QString ppPadded(const QString &text, int width) { return core::PadNumberLeft(text, width); }
QString ppMoney(double v) { return amountText(v); }

// Keeps references to the geometry and the data, not copies, so both must outlive it;
// DrawPrepayment uses it as a temporary within one call. Horizontal places are given in units of
// the geometry, vertical ones by the current line.
class PrepaymentDrawer : InvoiceDrawer {
public:
    // The last value of the frame is the right edge, the left margin plus the width, not the width
    // itself.
    PrepaymentDrawer(printforms::Canvas &c, const PrepaymentPageGeometry &g, const PrepaymentPrintData &d, const Job &job)
        : InvoiceDrawer(c, Frame{g.leftMargin, g.unit, g.lineHeight, g.leftMargin + g.width}, d.positions, job), g_(g),
          d_(d) {}

    void draw();

private:
    // Prints nothing for zero, so an empty total leaves its place blank instead of showing 0.00.
    // Other amounts are padded to 10 characters.
    void amount(int unit, double v) {
        if (v != 0) text(unit, ppPadded(ppMoney(v), 10));
    }

    void drawParties();
    void drawTableHeader();
    void drawLine(const PrepaymentPrintLine &l);
    void drawSalesTotals();
    void drawPurchaseTotals();

    const PrepaymentPageGeometry &g_;
    const PrepaymentPrintData &d_;
};

// Starts both counters at 1, so the first page must already be open; newPage_ is called only for
// the pages after it.
void PrepaymentDrawer::draw() {
    page_ = 1;
    line_ = 1;
    boldText(40, PrepaymentTitle(d_));
    next();
    text(70, d_.dateText);
    next(2);
    drawParties();
    const int n = int(d_.lines.size());
    // Holds one entry of 0 when there are no lines, so the table header and the blank rows are
    // still drawn once.
    const QList<int> pages = PrepaymentTablePages(n);
    int printed = 0;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // Closes the table at the foot of the full page. The page number has to rise before
            // drawTableHeader runs, because the continuation heading depends on it.
            rule();
            ++page_;
            newPage_();
        }
        const int rows = n == 0 ? kEmptyLines : pages.at(i);
        drawTableHeader();
        // The header is counted as three lines, so the column rules start at its top and run 3 +
        // rows lines: 28 for the empty table, 13 for ten goods lines.
        const int top = line_ - 3;
        if (n == 0) next(kEmptyLines);
        for (int r = 0; r < pages.at(i); ++r) drawLine(d_.lines.at(printed++));
        // The column rules after the texts: a text's blank padding does not
        // cover them.
        const int end = line_;
        // The line goes back to the table's top for the vertical rules and is restored after them,
        // or the totals would be drawn over the table.
        line_ = top;
        for (int xDots : {g_.leftMargin, x(p_[1]), x(p_[2]), x(p_[3]), x(p_[4]), rightEnd()}) vrule(xDots, 3 + rows);
        line_ = end;
    }
    // The table is closed here as between table pages, but the new page gets only a short heading,
    // since no goods columns follow on it.
    if (PrepaymentTotalsOnNewPage(n)) {
        rule();
        ++page_;
        newPage_();
        line_ = 2;
        boldText(40, QStringLiteral("Nr.  ") + d_.number + QStringLiteral(" - tęsinys.       Lapas ") +
                         QString::number(page_));
        next(2);
    }
    if (d_.sales)
        drawSalesTotals();
    else
        drawPurchaseTotals();
}

void PrepaymentDrawer::drawParties() {
    // Two boxes seven lines high: the company's left of position 1, the
    // partner's right of it; six lines of text in each.
    const int top = line_;
    // The boxes leave a gap of one unit on each side of position 1: with the default 95, the left
    // one ends at 94 and the right one begins at 96.
    c_.drawFrame(QPoint(g_.leftMargin, y(top)), QPoint(x(p_[1] - 1), y(top + 7)), pen_);
    c_.drawFrame(QPoint(x(p_[1] + 1), y(top)), QPoint(rightEnd(), y(top + 7)), pen_);
    const int right = p_[1] + 6;
    QString first = d_.partnerName, rest;
    // A name of up to 38 characters stays whole. A longer one is cut at a word within 35, and what
    // remains opens the next line, ahead of the telephone and fax. Taking the remainder by length
    // relies on the cut text being the beginning of the name.
    if (first.size() >= 39) {
        first = core::TruncateAtWord(d_.partnerName, 35);
        rest = d_.partnerName.mid(first.size());
    }
    if (!d_.partnerPhone.trimmed().isEmpty()) rest += QStringLiteral("    Tel.") + d_.partnerPhone;
    if (!d_.partnerFax.trimmed().isEmpty()) rest += QStringLiteral("    Faks.") + d_.partnerFax;
    line_ = top + 1;
    boldText(5, d_.sales ? QStringLiteral("Pardavėjas:") : QStringLiteral("Pirkėjas:"));
    text(25, d_.companyName);
    boldText(right, d_.sales ? QStringLiteral("Pirkėjas:") : QStringLiteral("Tiekėjas:"));
    text(p_[1] + 25, first);
    next();
    text(5, QStringLiteral("PVM mok.kod:  ") + d_.companyVatCode + QStringLiteral("    Įm.kod:  ") + d_.companyCode);
    text(p_[1] + 25, rest.trimmed().isEmpty() ? QString() : rest);
    next();
    text(5, QStringLiteral("Adresas:   ") + d_.companyAddress);
    text(right, QStringLiteral("Įm.kod:  ") + d_.partnerCode + QStringLiteral("  PVM mok.kod:  ") + d_.partnerVatCode);
    next();
    text(5, QStringLiteral("Tel.:   ") + d_.companyPhone + QStringLiteral("     Faksas:  ") + d_.companyFax);
    text(right, QStringLiteral("Adresas:   ") + d_.partnerStreet + QStringLiteral("  ") + d_.partnerAddress);
    next();
    text(5, QStringLiteral("A.s.Nr.    ") + d_.bankAccount + QStringLiteral("  ,Banko kodas  ") + d_.bankCode);
    text(right, QStringLiteral("A.s.Nr.  ") + d_.partnerAccount);
    next();
    text(5, QStringLiteral("Bankas:   ") + d_.bankName);
    text(right, QStringLiteral("Bankas:   ") + d_.partnerBank);
    // Set from the top, not from the last text, so the table starts one line below the boxes
    // whatever was printed in them. A purchase puts the supplier's number there and moves the
    // table two lines further down.
    line_ = top + 8;
    if (!d_.sales) {
        text(0, QStringLiteral("Tiekėjo faktūros Nr.:   ") + d_.supplierInvoice);
        next(2);
    }
}

void PrepaymentDrawer::drawTableHeader() {
    if (page_ >= 2) {
        line_ = 2;
        const QString title = d_.sales ? QStringLiteral("SĄSKAITA IŠANKSTINIAM APMOKĖJIMUI Nr.  ")
                                       : QStringLiteral("PIRKIMO SĄSKAITA IŠANKSTINIAM MOKĖJIMUI Nr.  ");
        boldText(40, title + d_.number + QStringLiteral(" - tęsinys.       Lapas ") + QString::number(page_));
        next(2);
    }
    c_.drawLine(QPoint(g_.leftMargin, y(line_)), QPoint(rightEnd(), y(line_)), pen_);
    next();
    if (d_.foreign)
        goodsTitles(QStringLiteral("Kaina (") + d_.currencySign + QLatin1Char(')'),
                    QStringLiteral("Suma (") + d_.currencySign + QLatin1Char(')'));
    else
        goodsTitles(QStringLiteral("Kaina, ") + d_.baseSign, QStringLiteral("Suma, ") + d_.baseSign);
}

// With price 10, per cent -10, quantity 4 and sum 36 the line shows 36 / 4 = 9. A surcharge is
// treated the same way. A quantity of zero or less keeps the stored price, which also avoids
// dividing by zero.
void PrepaymentDrawer::drawLine(const PrepaymentPrintLine &l) {
    // A discounted line shows the price its sum gives.
    const double price = std::fabs(l.percent) > 0.001 && l.quantity > 0 ? l.sum / l.quantity : l.price;
    goodsLine(l.name, l.unit, l.quantity, price, l.sum, d_.quantityFormat, d_.priceFormat);
}

void PrepaymentDrawer::drawSalesTotals() {
    // For partner kinds 8 and 9 the amount to pay is the net sum. The words and the figure below
    // both come from this value, so they agree.
    const double total = d_.partnerKind == 8 || d_.partnerKind == 9 ? d_.net : d_.total;
    const QString terms = QStringLiteral("Mokėjimo sąlygos:     Apmokėti iki ") + d_.dueDate;
    rule();
    next();
    text(30, QStringLiteral("Papildoma informacija"));
    next();
    // Without the VAT setting the net and VAT rows are left out, and the payment term takes one
    // line instead of two.
    if (d_.vatOn) {
        text(p_[3] + 2, QStringLiteral("Iš viso:"));
        amount(p_[12], d_.net);
        next();
        text(5, terms);
        text(p_[3] + 2, PrepaymentVatCaption(d_.lines));
        amount(p_[12], d_.vat);
    } else {
        text(5, terms);
    }
    next();
    text(5, d_.comment);
    next(2);
    const QString words = AmountWords(d_.words, total);
    QString first = words, rest;
    // Up to 55 characters of words fit on one line; longer text is cut at a word within 52 and the
    // remainder gets a line of its own, pushing the footer down by one.
    if (words.size() >= 56) {
        first = core::TruncateAtWord(words, 52);
        rest = words.mid(first.size()).trimmed();
    }
    text(5, QStringLiteral("Suma žodžiais: ") + first);
    text(p_[3] + 2, QStringLiteral("Mokama suma"));
    amount(p_[12], total);
    next();
    if (!rest.isEmpty()) {
        text(5, rest);
        next();
    }
    rule();
    next();
    // Five footer rows from the settings. value() gives an empty text past the end of a list, so
    // missing settings leave blank rows. In the third row our person and the buyer's contact
    // replace the configured text when they are filled in.
    for (int k = 0; k < 5; ++k) {
        QString left = d_.sellerFooter.value(k), right = d_.buyerFooter.value(k);
        if (k == 2 && !d_.ourPerson.trimmed().isEmpty()) left = d_.ourPerson;
        if (k == 2 && !d_.contact.trimmed().isEmpty()) right = d_.contact;
        text(0, left);
        text(p_[1] + 5, right);
        next();
    }
}

// Unlike the sales totals, the net and VAT rows do not depend on the VAT setting, and there is no
// sum in words; a signature line for the person responsible ends the page.
void PrepaymentDrawer::drawPurchaseTotals() {
    const double total = d_.partnerKind == 8 || d_.partnerKind == 9 ? d_.net : d_.total;
    rule();
    next();
    text(30, QStringLiteral("Papildoma informacija"));
    text(p_[3] + 2, QStringLiteral("Iš viso"));
    amount(p_[12], d_.net);
    next();
    text(5, QStringLiteral("Mokėjimo sąlygos:     Apmokėti iki ") + d_.dueDate);
    text(p_[3] + 2, PrepaymentVatCaption(d_.lines));
    amount(p_[12], d_.vat);
    next();
    text(5, d_.comment);
    text(p_[3] + 2, QStringLiteral("Mokama suma"));
    amount(p_[12], total);
    next(2);
    rule();
    next();
    text(0, QStringLiteral("Atsakingas už pirkimą  ____________________________________________"));
    next();
}

// Reads the whole rate table once, keyed by VAT code, so the goods lines need no search each. A
// missing table gives an empty map, and a code not found then counts as rate 0.
QHash<int, double> ppVatRates(const QString &folder) {
    QHash<int, double> out;
    if (!db::Folder::tableExists(folder, QLatin1String(ddf::pvm::table_))) return out;
    db::Table t(folder, QLatin1String(ddf::pvm::table_));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next())
        out.insert(int(t.field(ddf::pvm::PVMKod).asInteger()), t.field(ddf::pvm::PVMPr1).asFloat());
    return out;
}

}  // namespace

// Index 0 is unused by the drawing here, 1 to 4 are the column rules, 12 is the place of the
// totals' amounts, and 13 and 14 are the left and right margins. All are in 210ths of the page
// width.
PrepaymentPositions DefaultPrepaymentPositions() {
    return PrepaymentPositions{0, 95, 110, 135, 165, 97, 115, 137, 170, 97, 112, 139, 165, 15, 10};
}

// Keys E1 to E12 replace the positions with the same index; the margins at 13 and 14 cannot be
// changed this way. An absent, non-numeric or zero value keeps the default.
void ApplyPrepaymentPositionOverrides(PrepaymentPositions &p, const std::function<QString(const QString &)> &read) {
    for (int k = 1; k <= 12; ++k) {
        bool ok = false;
        const int v = read(QStringLiteral("E%1").arg(k)).trimmed().toInt(&ok);
        if (ok && v != 0) p[k] = v;
    }
}

// Sales and purchases share the one section, so a changed position moves the columns of both.
// Without the file the defaults stand.
PrepaymentPositions ReadPrepaymentPositions(const QString &pdbPath) {
    PrepaymentPositions p = DefaultPrepaymentPositions();
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath)) return p;
    const ini::IniFile f(pdbPath);
    ApplyPrepaymentPositionOverrides(p, [&](const QString &key) {
        return f.readString(QStringLiteral("PARDFAKT"), key, QString());
    });
    return p;
}

// For a page 2362 dots wide with the default margins: the unit is 2362 / 210 = 11, the left margin
// 15 * 11 = 165, the width 2362 - 2362 * 25 / 210 = 2081, and so the right edge is at 2246.
PrepaymentPageGeometry MakePrepaymentGeometry(int pageWidth, int lineHeight, const PrepaymentPositions &p) {
    PrepaymentPageGeometry g;
    g.pageWidth = pageWidth;
    g.lineHeight = qMax(1, lineHeight);
    // Whole-number division drops the fraction; the lower bound of 1 keeps a very narrow page from
    // collapsing all positions onto one point.
    g.unit = qMax(1, pageWidth / 210);
    g.leftMargin = p[13] * g.unit;
    g.width = int(std::lround(pageWidth - pageWidth * double(p[13] + p[14]) / 210.0));
    return g;
}

QList<int> PrepaymentTablePages(int lineCount) {
    QList<int> pages;
    int left = lineCount;
    // The body runs once even for zero lines, giving one page with 0. A count that fills its pages
    // exactly adds no empty page after them.
    do {
        const int onPage = qMin(left, kPrepaymentLinesPerPage);
        pages << onPage;
        left -= onPage;
    } while (left > 0);
    return pages;
}

// An invoice without lines keeps its totals under the blank table.
bool PrepaymentTotalsOnNewPage(int lineCount) {
    return lineCount > 0 && PrepaymentTablePages(lineCount).last() >= kTotalsOnNewPageFrom;
}

// The rate is named only when all lines share it: 21 on each gives "PVM 21.00%", while 21 and 9
// together give plain "PVM", as does an empty list.
QString PrepaymentVatCaption(const QList<PrepaymentPrintLine> &lines) {
    if (lines.isEmpty()) return QStringLiteral("PVM");
    const double rate = lines.first().vatRate;
    for (const PrepaymentPrintLine &l : lines)
        if (std::fabs(l.vatRate - rate) > 0.0001) return QStringLiteral("PVM");
    return QStringLiteral("PVM ") + QString::number(rate, 'f', 2) + QLatin1Char('%');
}

QString PrepaymentTitle(const PrepaymentPrintData &d) {
    return (d.sales ? QStringLiteral("SĄSKAITA IŠANKSTINIAM APMOKĖJIMUI Nr.  ")
                    : QStringLiteral("PIRKIMO SĄSKAITA IŠANKSTINIAM Nr.  ")) +
           d.number;
}

// The totals are copied as the document holds them, not computed again, so they must be up to date
// before this is called. The result keeps no link to the document.
PrepaymentPrintData CollectPrepaymentPrintData(const PrepaymentDocument &doc, const QString &pdbPath) {
    const core::CompanySettings &cs = core::companySettings();
    const core::CompanyRecord &c = cs.company;
    PrepaymentPrintData d;
    d.sales = doc.kind().sales;
    d.number = doc.numberText;
    d.date = doc.date;
    d.dateText = core::DateToLithuanianText(core::DateTextToDate(doc.date));
    d.companyName = c.IMPAV;
    d.companyVatCode = c.Pvmkodas;
    d.companyCode = c.Imkod;
    d.companyAddress = c.ImAdr;
    d.companyPhone = c.Telef;
    d.companyFax = c.Fax;
    // The choice is held within 0 to 4 because it indexes the company's account arrays below.
    // Purchases use the first account.
    d.bank = d.sales ? qBound(0, doc.bank, 4) : 0;
    d.bankAccount = c.Asask[d.bank];
    d.bankCode = c.Bkod[d.bank];
    d.bankName = c.Bpav[d.bank];
    d.partnerName = doc.clientName;
    if (doc.client != 0) {
        core::ReferenceLookups refs(doc.dataFolder());
        if (const auto p = refs.findClient(doc.client)) {
            d.partnerPhone = p->Telef;
            d.partnerFax = p->Fax;
            d.partnerCode = p->Ikodas;
            d.partnerVatCode = p->PVMMokKodas;
            d.partnerStreet = p->Gatve;
            d.partnerAddress = p->Adres;
            d.partnerAccount = p->Sasknr1;
            d.partnerBank = p->Boadr;
            d.partnerKind = p->Poztp;
            // The name in the document wins over the partner's record, so an invoice prints the
            // name it carries.
            if (d.partnerName.isEmpty()) d.partnerName = p->TPav;
        }
        refs.CloseLookupTables();
    }
    d.supplierInvoice = doc.supplierNumber;
    // Currency code 0 means the base currency; its words and sign then serve for both sets of
    // amounts.
    d.foreign = doc.currency != 0;
    d.baseWords = CurrencyWordsOf(doc.dataFolder(), 0);
    d.words = d.foreign ? CurrencyWordsOf(doc.dataFolder(), doc.currency) : d.baseWords;
    d.baseSign = d.baseWords.sign;
    // The document's own sign is preferred, and the one from the currency's words fills in when it
    // is empty.
    d.currencySign = d.foreign ? (doc.currencySign.isEmpty() ? d.words.sign : doc.currencySign) : d.baseSign;
    const QHash<int, double> rates = ppVatRates(doc.dataFolder());
    for (const PrepaymentRow &r : doc.lines()) {
        PrepaymentPrintLine l;
        l.Kodas = r.Kodas;
        l.name = r.Pavadinimas;
        l.unit = r.Vnt;
        l.quantity = r.Kiekis;
        l.price = r.Kaina;
        l.percent = r.Proc;
        l.sum = r.Suma;
        l.KainLt = r.KainLt;
        l.SumLt = r.SumLt;
        l.vatRate = rates.value(r.Pvm);
        d.lines << l;
    }
    const PrepaymentTotals &t = doc.totals;
    d.net = t.net;
    d.vat = t.vat;
    d.total = t.total;
    d.baseNet = t.baseNet;
    d.baseVat = t.baseVat;
    d.baseTotal = t.baseTotal;
    d.vatOn = cs.AVANS_PVM_E1;
    d.dueDate = doc.dueDate;
    d.comment = doc.comment;
    d.ourPerson = doc.ourPerson;
    d.contact = doc.contact;
    d.quantityFormat = cs.quantityFormat;
    d.priceFormat = d.sales ? cs.salePriceFormat : cs.purchasePriceFormat;
    d.positions = ReadPrepaymentPositions(pdbPath);
    // Without the file both footers stay empty. The keys E1 to E5 here are texts in their own
    // sections, unrelated to the position keys of the same names.
    if (!pdbPath.isEmpty() && QFileInfo::exists(pdbPath)) {
        const ini::IniFile f(pdbPath);
        for (int k = 1; k <= 5; ++k) {
            d.sellerFooter << f.readString(QStringLiteral("FAKTURA"), QStringLiteral("E%1").arg(k));
            d.buyerFooter << f.readString(QStringLiteral("FAKTURA1"), QStringLiteral("E%1").arg(k));
        }
    }
    return d;
}

// newPage is called before anything is drawn on each page after the first; the caller opens the
// first page.
void DrawPrepayment(printforms::Canvas &canvas, const PrepaymentPageGeometry &g, const PrepaymentPrintData &d,
                    const QString &fontName, int pixelSize, int penWidth, const std::function<void()> &newPage) {
    PrepaymentDrawer(canvas, g, d, {fontName, pixelSize, penWidth, newPage}).draw();
}

// Draws to the painter while filling the returned page record. The painter may be null, as
// RecordPrepaymentLayout passes it, when only the record is wanted.
core::PageDescription DrawPrepaymentPages(const PrepaymentPrintData &d, QPainter *painter, int pageWidth, int dpi,
                                          const std::function<void()> &deviceNewPage) {
    printforms::ElementFont font;
    font.name = core::companySettings().printFontName;
    font.size = 10;
    // Points to device dots, 72 points to the inch: at 300 dpi, 10 * 300 / 72 gives 42. The 10
    // must stay equal to the font size above, or the measured line height and the drawn text would
    // differ.
    const int pixel = int(std::lround(10.0 * dpi / 72.0));
    // The line height: a sample of the characters 32 to 255 in the font.
    QString sample;
    for (int c = 32; c <= 255; ++c) sample += QChar(c);
    core::PageDescription record;
    const std::unique_ptr<printforms::Canvas> canvas = printforms::MakePainterCanvas(painter, &record, true);
    const PrepaymentPageGeometry g =
        MakePrepaymentGeometry(pageWidth, printforms::TextBoxHeight(font, pixel, sample), d.positions);
    // Opens the record's first page, which draw takes for granted; the function passed below opens
    // the later ones, keeping the record's pages in step with the device's.
    record.beginPage();
    DrawPrepayment(*canvas, g, d, font.name, pixel, 2, [&] {
        if (deviceNewPage) deviceNewPage();
        record.beginPage();
    });
    return record;
}

// At 300 dpi the 200 mm come to 2362 dots. Without a device there is no page function to pass,
// which DrawPrepaymentPages checks before each call.
core::PageDescription RecordPrepaymentLayout(const PrepaymentPrintData &d, int dpi) {
    // A4 less 5 mm on each side, as a printer's printable area.
    return DrawPrepaymentPages(d, nullptr, int(std::lround(200 / 25.4 * dpi)), dpi, {});
}

QString WritePrepaymentWorkbook(const PrepaymentPrintData &d) {
    excel::Workbook book = core::StartExcel(PrepaymentSheetName(d.sales));
    FillPrepaymentSheet(book.activeSheet(), d);
    return core::FinishExcel(book, PrepaymentWorkbookName(d.sales));
}

QString PrepaymentSheetName(bool sales) {
    return sales ? QStringLiteral("IsankstPardavimas") : QStringLiteral("IsankstinisPirkimas");
}

QString PrepaymentWorkbookName(bool sales) {
    return sales ? QStringLiteral("ISANKSTPARDFAKT") : QStringLiteral("ISANKSTPIRKFAKT");
}

// Columns 5 and 6 hold the invoice's currency, 7 and 8 the base currency; both pairs are written
// even when the two are the same.
void FillPrepaymentSheet(excel::Sheet &sheet, const PrepaymentPrintData &d) {
    DocumentSheetHead h;
    h.dateText = d.date;
    h.numberText = d.number;
    h.companyRole = d.sales ? QStringLiteral("Pardavėjas: ") : QStringLiteral("Pirkėjas: ");
    h.partnerRole = d.sales ? QStringLiteral("Pirkėjas: ") : QStringLiteral("Pardavėjas: ");
    h.bank = d.bank;
    h.partnerName = d.partnerName;
    h.partnerCode = d.partnerCode;
    h.partnerStreet = d.partnerStreet;
    h.partnerAddress = d.partnerAddress;
    h.comment = d.comment;
    h.titles = {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Vnt"), QStringLiteral("Kiekis"),
                QStringLiteral("Kaina ") + d.currencySign, QStringLiteral("Suma ") + d.currencySign,
                QStringLiteral("Kaina"), QStringLiteral("Suma")};
    WriteDocumentSheetHead(sheet, h);
    // Moves down one row per line and ends on the first free row, where the totals begin; with no
    // lines they start right at the first line row.
    int row = kSheetFirstLineRow;
    for (const PrepaymentPrintLine &l : d.lines) {
        sheet.setValue(row, 1, QString::number(l.Kodas));
        sheet.setValue(row, 2, l.name);
        sheet.setValue(row, 3, l.unit);
        sheet.setValue(row, 4, SheetNumber(l.quantity, d.quantityFormat));
        // The stored price, not the one recomputed from the sum that drawLine shows for a line
        // with a per cent.
        sheet.setValue(row, 5, SheetNumber(l.price, d.priceFormat));
        sheet.setValue(row, 6, SheetNumber(l.sum, QStringLiteral("0.00")));
        sheet.setValue(row, 7, SheetNumber(l.KainLt, d.priceFormat));
        sheet.setValue(row, 8, SheetNumber(l.SumLt, QStringLiteral("0.00")));
        ++row;
    }
    const QString money = QStringLiteral("0.00");
    // The words share rows with the totals, which use columns 5 to 8. The second text, in the base
    // currency, is added only for a foreign invoice, where it says something different.
    if (d.sales) {
        sheet.setValue(row, 1, QStringLiteral("Suma žodžiais: "));
        sheet.setValue(row, 2, AmountWords(d.words, d.total));
        if (d.foreign) sheet.setValue(row + 1, 2, AmountWords(d.baseWords, d.baseTotal));
    }
    sheet.setValue(row, 5, QStringLiteral("Iš viso:"));
    sheet.setValue(row, 6, SheetNumber(d.net, money));
    sheet.setValue(row, 8, SheetNumber(d.baseNet, money));
    sheet.setValue(row + 1, 5, QStringLiteral("PVM:"));
    sheet.setValue(row + 1, 6, SheetNumber(d.vat, money));
    sheet.setValue(row + 1, 8, SheetNumber(d.baseVat, money));
    sheet.setValue(row + 2, 5, QStringLiteral("Mokama suma:"));
    sheet.setValue(row + 2, 6, SheetNumber(d.total, money));
    sheet.setValue(row + 2, 8, SheetNumber(d.baseTotal, money));
}

}  // namespace documents
