/*
 * Lays out the printed sales invoice and draws it on a canvas. CollectInvoicePrintData gathers the
 * model, the settings, the client, the window's texts and the ini file into one InvoicePrintData,
 * and DrawInvoice then draws from that data without reading tables. Column positions come from
 * defaults with overrides from the ini file, and MakeGeometry turns them into dots.
 * ComputeLineBudget and PlanTable decide how the goods rows are split over pages before drawing
 * starts. The drawer's methods share a current row and page number, so their order is the order on
 * paper.
 */
#include "sales/invoice/invoice_layout.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "printforms/line_drawer.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "sales/invoice/invoice_model.h"

#include <QFileInfo>
#include <QHash>
#include <QPair>

#include <cmath>

namespace sales {

// Positions are horizontal units of about 1/210 of the page width. 1 to 4 are column borders, 5 to
// 12 the starts of headings and values, 13 and 14 the left and right margins. 15 is an extra
// amount column, and 0 there means the layout has none. Index 0 is not filled.
LayoutPositions DefaultPositions(int layout) {
    LayoutPositions p{};
    p[1] = 95;
    p[2] = 108;
    p[5] = 97;
    p[9] = 97;
    p[10] = 110;
    p[13] = 15;
    p[14] = 10;
    if (layout <= LayoutWaybill) {
        p[3] = 135, p[4] = 165, p[6] = 115, p[7] = 137, p[8] = 170, p[11] = 139, p[12] = 167, p[15] = 0;
    } else {
        p[3] = 125, p[4] = 175, p[6] = 110, p[7] = 132, p[8] = 177, p[10] = 105, p[11] = 132, p[12] = 177;
        // The extra column takes up the right margin: 14 drops to 0, which widens the printed
        // area.
        p[14] = 0, p[15] = 152;
    }
    return p;
}

QString PositionSection(int layout) {
    return layout <= LayoutWaybill ? QStringLiteral("PARDFAKT") : QStringLiteral("PARDFAKT2");
}

// Reads the keys E1 to E15 and keeps the low byte of a number: 300 becomes 44. A result of 0 keeps
// the default, which covers missing keys, texts that are not numbers and 256 alike. So an override
// cannot set a position to 0.
void ApplyPositionOverrides(LayoutPositions &p, const std::function<QString(const QString &)> &read) {
    for (int k = 1; k <= 15; ++k) {
        bool ok = false;
        const int v = read(QStringLiteral("E%1").arg(k)).trimmed().toInt(&ok);
        const int byte = ok ? (v & 0xFF) : 0;
        if (byte != 0)
            p[k] = byte;
    }
}

LayoutPositions ReadPositions(int layout, const QString &pdbPath) {
    LayoutPositions p = DefaultPositions(layout);
    // Without an ini file the defaults are used as they are.
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath))
        return p;
    const ini::IniFile f(pdbPath);
    const QString section = PositionSection(layout);
    ApplyPositionOverrides(p, [&](const QString &key) { return f.readString(section, key); });
    return p;
}

// The unit is a whole number of dots, while the printed width is computed from the exact fraction.
// A page 2480 dots wide with margins 15 and 10 gives unit 11, left margin 165 and printed width
// 2480 - 295 = 2185. The lower limit of 1 keeps very small canvases from getting a unit or line
// height of 0.
PageGeometry MakeGeometry(int pageWidth, int lineHeight, const LayoutPositions &p) {
    PageGeometry g;
    g.pageWidth = pageWidth;
    g.lineHeight = qMax(1, lineHeight);
    g.unit = qMax(1, pageWidth / 210);
    g.leftMargin = p[13] * g.unit;
    g.printedWidth = pageWidth - int(std::lround(pageWidth * double(p[13] + p[14]) / 210.0));
    return g;
}

// Counts the table rows to reserve, including the VAT block under the goods. A slot takes two
// rows, taxable sum and VAT, and the rule above the block takes one: 10 lines with 2 slots need 10
// + 4 + 1 = 15. A single slot with a rate other than 0 gets no block, because drawTotals then
// shows the rate in its caption.
LineBudget ComputeLineBudget(int lineCount, const QList<VatSlot> &vatSlots) {
    LineBudget b;
    b.budget = lineCount;
    if (vatSlots.size() > 1) {
        b.budget = lineCount + 2 * int(vatSlots.size()) + 1;
        b.shownSlots = int(vatSlots.size());
    } else if (vatSlots.size() == 1 && vatSlots.first().rate == 0) {
        b.budget = lineCount + 3;
        b.shownSlots = 1;
    }
    return b;
}

// Splits the goods rows into pages of at most 45. With 60 lines and a budget of 60, the first page
// reserves 45 rows and the second 60 - 45 = 15. The budget must not be below lineCount, or a later
// page would reserve too few rows; ComputeLineBudget keeps to this.
TablePlan PlanTable(int lineCount, int budget) {
    TablePlan plan;
    // A budget of 0 means an invoice without lines, which still gets an empty table of 25 rows.
    int reserved = budget == 0 ? 25 : qMin(budget, 45);
    plan.pages.append({reserved, 0});
    int printed = 0;
    for (int i = 0; i < lineCount; ++i) {
        if (plan.pages.last().rows >= reserved) {
            reserved = qMin(budget - printed, 45);
            plan.pages.append({reserved, 0});
        }
        ++plan.pages.last().rows;
        ++printed;
    }
    // From 30 goods rows on, the last page is taken to have no room for the totals: 45 lines on
    // one page send them to the next, 15 rows on a second page do not.
    plan.totalsOnNewPage = plan.pages.last().rows >= 30;
    return plan;
}

QString LayoutTitle(int layout) {
    return layout == LayoutInvoice || layout == LayoutCurrency ? QStringLiteral("SĄSKAITA - FAKTŪRA Serija  ")
                                                                : QStringLiteral("PVM SĄSKAITA - FAKTŪRA Serija  ");
}

// A name of up to 38 characters stays on one line. A longer one is cut at a word within 35, and
// the rest is taken from where the first part ends, so no characters are lost between the two
// lines.
QPair<QString, QString> SplitBuyerName(const QString &name) {
    if (name.size() <= 38)
        return {name, QString()};
    const QString first = core::TruncateAtWord(name, 35);
    return {first, name.mid(first.size())};
}

namespace {

QString layName(const char *n) { return QString::fromLatin1(n); }

// Falls back to "ct" for the base currency, a missing currency table, an unknown code and a blank
// name.
QString layCents(const QString &dataFolder, int currency) {
    if (currency == 0 || !db::Folder::tableExists(dataFolder, layName(ddf::valiuta::table_)))
        return QStringLiteral("ct");
    db::Table t(dataFolder, layName(ddf::valiuta::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({currency}))
        return QStringLiteral("ct");
    const QString c = t.field(layName(ddf::valiuta::Centai)).asString().trimmed();
    return c.isEmpty() ? QStringLiteral("ct") : c;
}

// The rate applies to a number of currency units: 200 at a rate of 2.5 per 10 units is 50.00 in
// base currency. A rate or unit count of 0 is read as 1, which also avoids a division by zero.
double layToBase(double v, const InvoiceHeader &h) {
    if (h.VKodas == 0)
        return v;
    const double rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    const int units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    return core::RoundToDecimals(2, v * rate / units);
}

struct LayForeignName {
    QString name, unit;
};

// Names and units of the goods in the language, one read of the table.
QHash<int, LayForeignName> layForeignNames(const QString &dataFolder, int language) {
    QHash<int, LayForeignName> out;
    // Without the table the result is empty, and the lines keep their own names.
    if (!db::Folder::tableExists(dataFolder, layName(ddf::PrekesPavad::table_)))
        return out;
    db::Query q(dataFolder);
    // Table and column names cannot be bound as parameters, so they are put into the text; the
    // language is bound as a value.
    q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :k")
                  .arg(layName(ddf::PrekesPavad::Preke), layName(ddf::PrekesPavad::Pavadinimas),
                       layName(ddf::PrekesPavad::Mvienetai),
                       db::Folder::sqlName(dataFolder, layName(ddf::PrekesPavad::table_)),
                       layName(ddf::PrekesPavad::Kalba)));
    q.bind(QStringLiteral("k"), language);
    // If a goods item has several rows in the language, the last one read wins.
    for (q.exec(); !q.eof(); q.next())
        out.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
    return out;
}

QString layAmount(double v, int width) { return core::PadNumberLeft(FormatAmount2(v), width); }

// Formats through the user's mask and falls back to two decimals when the mask yields no text, so
// a number is not lost from the print.
QString layMask(double v, const QString &mask) {
    const QString t = core::FormatNumberText(QString::number(v, 'f', 6), mask);
    return t.isEmpty() ? FormatAmount2(v) : t;
}

// Draws the whole invoice row by row on top of LineDrawer. It keeps references to the geometry and
// the print data, so both must outlive it.
class InvoiceDrawer : printforms::LineDrawer {
public:
    InvoiceDrawer(printforms::Canvas &c, const PageGeometry &g, const InvoicePrintData &d, const QString &font,
                  int pixel, int pen, const std::function<void()> &newPage)
        : LineDrawer(c, Frame{g.leftMargin, g.unit, g.lineHeight, g.rightEdge()}, font, pixel, pen, newPage),
          g_(g), d_(d), p_(d.positions) {
        line_ = 0;
        budget_ = ComputeLineBudget(int(d.lines.size()), d.vatSlots);
        // These two layouts print amounts twice, in invoice and in base currency, and use column
        // 15 for the first.
        foreignTwin_ = d.layout == LayoutVatCurrency || d.layout == LayoutCurrency;
        // drawVatBlock divides by the rate, so 0 is replaced by 1 here.
        rate_ = d.rate == 0 ? 1 : d.rate;
        units_ = d.rateUnits == 0 ? 1 : d.rateUnits;
        setBold(false);
    }

    // A new page is started between copies but not before the first, which goes on the page the
    // caller has ready. A copy count below 1 draws nothing.
    void drawAll() {
        for (int copy = 1; copy <= d_.copies; ++copy) {
            if (copy > 1)
                newPage_();
            line_ = d_.startLine;
            drawCopy();
        }
    }

private:
    void vline(int xDots, int y1, int y2) { c_.drawLine(QPoint(xDots, y1), QPoint(xDots, y2), pen_); }
    void hline(int yDots) { c_.drawLine(QPoint(g_.leftMargin, yDots), QPoint(g_.rightEdge(), yDots), pen_); }

    void drawCopy();
    void drawParties();
    void drawWaybill();
    void drawTable();
    void drawTableHeader(int page, int reserved, int unitRows);
    void drawLine(const InvoicePrintLine &l);
    void drawVatBlock();
    void drawTotals();
    void drawFooter();
    // An amount of the invoice currency in the two columns of layouts 4 and 5
    // (invoice currency at 15, base at 12), else at 12.
    void amountPair(double invoiceValue, double baseValue, int width = 10, int twinWidth = 11) {
        if (foreignTwin_) {
            text(p_[15], layAmount(invoiceValue, twinWidth));
            text(p_[12], layAmount(baseValue, width));
        } else {
            text(p_[12], layAmount(invoiceValue, width));
        }
    }

    const PageGeometry &g_;
    const InvoicePrintData &d_;
    const LayoutPositions &p_;
    LineBudget budget_;
    bool foreignTwin_ = false;
    double rate_ = 1;
    int units_ = 1;
    bool totalsOnNewPage_ = false;
};

void InvoiceDrawer::drawCopy() {
    page_ = 1;
    boldText(50, LayoutTitle(d_.layout) + d_.titleNumber);
    next();
    text(d_.fullBlank ? 75 : 15, d_.dateText);
    next();
    text(0, QStringLiteral("ID Nr. ") + QString::number(d_.invoiceNumber));
    next();
    if (d_.fullBlank) {
        // The frames have to enclose what drawParties writes afterwards: two rows more when the
        // company register text is present.
        const int h = d_.companyRegister.isEmpty() ? 7 : 9;
        const int bottom = (line_ + h) * g_.lineHeight + 9;
        c_.drawFrame(QPoint(g_.leftMargin, y(line_)), QPoint(x(p_[1] + 2), bottom), pen_);
        // The buyer's frame starts two units to the right of the seller's, leaving a gap around
        // the column border p_[1].
        c_.drawFrame(QPoint(x(p_[1] + 4), y(line_)), QPoint(g_.rightEdge(), bottom), pen_);
        next();
    }
    drawParties();
    next(d_.fullBlank ? 2 : 1);
    if (d_.layout == LayoutWaybill)
        drawWaybill();
    drawTable();
    // The flag is set by drawTable, so this test has to come after it. The rule closes the table
    // on the old page, and the totals go on under a heading of their own at row 10.
    if (totalsOnNewPage_) {
        rule();
        next();
        newPage_();
        line_ = 10;
        ++page_;
        boldText(50, QStringLiteral("PVM SĄSKAITA - FAKTŪRA Serija  ") + d_.titleNumber +
                         QStringLiteral(" - tęsinys.       Lapas ") + QString::number(page_));
        next(2);
    }
    // Must follow the table directly, because its rows are already counted in the height of the
    // table's borders.
    if (budget_.shownSlots > 0)
        drawVatBlock();
    drawTotals();
    drawFooter();
}

// Seller and buyer share the rows: the left and right texts are written before next() moves both
// down. A change in the number of rows must be matched by the frame height in drawCopy.
void InvoiceDrawer::drawParties() {
    const auto name = SplitBuyerName(d_.buyerName);
    boldText(2, QStringLiteral("Pardavėjas:"));
    text(25, d_.companyName);
    boldText(p_[1] + 6, QStringLiteral("Pirkėjas:"));
    text(p_[1] + 25, name.first);
    next();
    text(2, QStringLiteral("Adresas:   ") + d_.companyAddress);
    text(p_[1] + 25, name.second);
    next();
    text(2, QStringLiteral("Tel.:  ") + d_.companyPhone + QStringLiteral("     Faksas:  ") + d_.companyFax);
    text(p_[1] + 6, QStringLiteral("Adresas:   ") + d_.buyerStreet + QStringLiteral("  ") + d_.buyerAddress);
    next();
    text(2, QStringLiteral("Įm.kod:  ") + d_.companyCode + QStringLiteral("   PVM mok.kod:  ") + d_.companyVatCode);
    text(p_[1] + 6, QStringLiteral("Įm.kod:  ") + d_.buyerCode + QStringLiteral("  PVM mok.kod:  ") + d_.buyerVatCode);
    next();
    text(2, QStringLiteral("A.s.Nr.    ") + d_.bankAccount + QStringLiteral("  ,Banko kodas  ") + d_.bankCode);
    text(p_[1] + 6, QStringLiteral("A.s.Nr.  ") + d_.buyerAccount);
    next();
    text(2, d_.bankName);
    text(p_[1] + 6, QStringLiteral("Bankas:   ") + d_.buyerBank);
    // The register text takes two rows, the second holding what did not fit into 50 characters;
    // these are the two rows by which drawCopy enlarges the frames.
    if (!d_.companyRegister.isEmpty()) {
        const QString first = core::TruncateAtWord(d_.companyRegister, 50);
        next();
        text(2, first);
        next();
        text(2, d_.companyRegister.mid(first.size()).trimmed());
    }
}

void InvoiceDrawer::drawWaybill() {
    hline(y(line_));
    // The side lines are 7 rows high and the method steps down exactly 7 rows, so it ends at their
    // foot, where the top line of the goods table closes the box.
    vline(g_.leftMargin, y(line_), y(line_ + 7));
    vline(g_.rightEdge(), y(line_), y(line_ + 7));
    next();
    boldText(5, QStringLiteral("Vežėjas:  "));
    text(25, d_.carrier);
    next();
    text(5, QStringLiteral("Transporto priemonė:  ") + d_.car + QStringLiteral("        Vairuotojas:  ") + d_.driver);
    next();
    text(5, QStringLiteral("Pakrovimo vieta, data, laikas:  ") + d_.loading);
    next();
    text(5, QStringLiteral("Iškrovimo  vieta, data, laikas:  ") + d_.unloading);
    next();
    text(5, QStringLiteral("Žinios apie krovinį:  ") + d_.cargo1);
    next();
    text(5, d_.cargo2);
    next();
}

// Follows the page plan and prints the goods in order; the printed counter runs on across pages.
void InvoiceDrawer::drawTable() {
    const int count = int(d_.lines.size());
    const TablePlan plan = PlanTable(count, budget_.budget);
    int printed = 0;
    for (int i = 0; i < plan.pages.size(); ++i) {
        const TablePage &page = plan.pages.at(i);
        // Closes the table on the page just filled. The page number is raised first because the
        // heading of the continuation shows it.
        if (i > 0) {
            rule();
            next();
            ++page_;
            newPage_();
        }
        // Unit-column borders end at this page's last goods row.
        drawTableHeader(page_, page.reserved, qMin(page.reserved, count - printed));
        // Steps over the 25 empty rows that PlanTable reserves for a budget of 0, so the totals
        // land below the blank table.
        if (count == 0)
            next(25);
        for (int r = 0; r < page.rows; ++r) {
            drawLine(d_.lines.at(printed++));
            next();
        }
    }
    // Kept for drawCopy, which decides after the table where the totals go.
    totalsOnNewPage_ = plan.totalsOnNewPage;
}

// Draws the borders for the full height of the page's table before the rows are written, then the
// column headings. It leaves the current row on the first goods row.
void InvoiceDrawer::drawTableHeader(int page, int reserved, int unitRows) {
    if (page > 1) {
        line_ = 2;
        boldText(50, QStringLiteral("SĄSKAITA - FAKTŪRA Nr.  ") + d_.numberText +
                         QStringLiteral(" - tęsinys.       Lapas ") + QString::number(page));
        next(2);
    }
    const int top = y(line_);
    hline(top);
    // The heading takes 3 rows, matching the three next() calls below, and the reserved rows
    // follow. These include the VAT block, so the sum columns run on through it.
    const int bottom = (line_ + 3 + reserved) * g_.lineHeight + 2;
    vline(g_.leftMargin, top, bottom);
    vline(x(p_[3]), top, bottom);
    if (p_[15] != 0)
        vline(x(p_[15]), top, bottom);
    vline(x(p_[4]), top, bottom);
    vline(g_.rightEdge(), top, bottom);
    // The borders around the unit column stop at the goods, since the VAT texts are written across
    // that place: with 10 goods rows and 15 reserved they end 5 rows earlier.
    const int unitBottom = (line_ + 3 + unitRows) * g_.lineHeight + 2;
    vline(x(p_[1]), top, unitBottom);
    vline(x(p_[2]), top, unitBottom);
    next();
    text(2, QStringLiteral("Pavadinimas (prekės, paslaugos)"));
    text(p_[5], QStringLiteral("Vnt."));
    text(p_[6], QStringLiteral("Kiekis"));
    // A foreign-currency invoice names its currency in the headings. In base currency, LayoutShop
    // uses column 15 for the price without VAT instead.
    if (!d_.baseCurrency) {
        text(p_[7], QStringLiteral("Kaina (") + d_.invoiceSymbol + QLatin1Char(')'));
        if (foreignTwin_) {
            text(p_[15] + 2, QStringLiteral("Suma (") + d_.invoiceSymbol + QLatin1Char(')'));
            text(p_[8], QStringLiteral("Suma,") + d_.baseSymbol);
        } else {
            text(p_[8], QStringLiteral("Suma (") + d_.invoiceSymbol + QLatin1Char(')'));
        }
    } else {
        if (d_.layout == LayoutShop) {
            text(p_[7], QStringLiteral("K.su PVM"));
            text(p_[15] + 2, QStringLiteral("K.be PVM"));
        } else {
            text(p_[7], QStringLiteral("Kaina, ") + d_.baseSymbol);
        }
        text(p_[8], QStringLiteral("Suma,") + d_.baseSymbol);
    }
    next();
    rule();
    next();
}

// Prints one goods row. Sum and price start from the stored values and are changed only where the
// layout shows prices with and without VAT side by side.
void InvoiceDrawer::drawLine(const InvoicePrintLine &l) {
    if (d_.printCodes) {
        text(1, QString::number(l.Kodas));
        text(20, l.name);
    } else {
        text(2, l.name);
    }
    text(p_[9], l.unit);
    const int w = d_.layout == LayoutShop ? 8 : 10;
    const double q = l.Kiekis;
    double s = l.Suma;
    double price = l.Kaina;
    // With a percentage on the line the price is worked back from the sum: 36 for 4 pieces gives
    // 9, even if Kaina is 10. A quantity of 0 or less keeps Kaina.
    const double effective = std::fabs(l.Proc) > 0.001 && q > 0 ? s / q : l.Kaina;
    double without = 0;
    // Column 15 holds prices without VAT here, unless the layout already uses it for sums in
    // invoice currency.
    const bool pair = p_[15] != 0 && !foreignTwin_;
    // A row with quantity 0 shows neither quantity nor price, which also keeps the divisions by q
    // below valid.
    if (q != 0) {
        text(p_[10], core::PadNumberLeft(layMask(q, d_.quantityFormat), w));
        if (pair) {
            const auto it = d_.vatCodes.constFind(l.Pvm);
            if (it == d_.vatCodes.constEnd()) {
                // An unknown VAT code gives nothing to compute with, so both price columns show
                // the same value.
                price = effective;
                without = effective;
            } else if (it->Pvmpr1 == 0 || d_.buyerType == 8 || d_.buyerType == 9) {
                // The VAT is contained in the sum: 121 at 21 percent holds 121 * 21 / 121 = 21.
                // For 2 pieces the prices are 60.50 with VAT and 50 without, and the sum column
                // then shows 100, because s is reduced.
                const double v = s * it->Pvmpr2 / (it->Pvmpr2 + 100);
                price = effective;
                s -= v;
                without = s / q;
            } else {
                // VAT added to the price: the price with VAT under "K.su PVM",
                // without it under "K.be PVM", as for VAT-contained lines.
                const double v = it->Pvmpr1 * s * 0.01;
                // The VAT comes on top: a sum of 100 for 2 pieces at 21 percent gives 121 / 2 =
                // 60.50 with VAT. Here s stays 100.
                price = (s + v) / q;
                without = effective;
            }
        }
        text(p_[11], core::PadNumberLeft(layMask(price, d_.priceFormat), w + 1));
        if (pair)
            text(p_[15] + 2, core::PadNumberLeft(layMask(without, d_.priceFormat), w + 1));
    }
    // The two-currency layouts print both sums even when they are 0; the others leave a sum of up
    // to 0.009 blank, as for a pure text row.
    if (foreignTwin_) {
        text(p_[15], layAmount(s, 11));
        text(p_[12], layAmount(l.SumLt, 10));
    } else if (std::fabs(s) > 0.009) {
        text(p_[12], layAmount(s, 10));
    }
}

void InvoiceDrawer::drawVatBlock() {
    rule();
    next();
    for (const VatSlot &s : d_.vatSlots) {
        // Slots without a taxable sum are left out, so the block can be shorter than the rows
        // reserved for it.
        if (std::fabs(s.taxable) <= 0.001)
            continue;
        // A slot without a name of its own gets a standard text with its rate.
        text(2, s.name.isEmpty() ? QStringLiteral("Prekių, paslaugų suma,apmokestinama ") + FormatAmount2(s.rate) +
                                          QStringLiteral("% PVM tarifu ")
                                    : s.name);
        if (foreignTwin_) {
            // The slot amounts are turned back into invoice currency, the reverse of layToBase: 50
            // at a rate of 2.5 per 10 units gives 50 / 2.5 * 10 = 200.
            text(p_[15], layAmount(s.taxable / rate_ * units_, 10));
            text(p_[12], layAmount(s.taxable, 11));
        } else {
            text(p_[12], layAmount(s.taxable, 10));
        }
        next();
        text(30, QStringLiteral("PVM suma "));
        if (foreignTwin_) {
            text(p_[15], layAmount(s.vat / rate_ * units_, 10));
            text(p_[12], layAmount(s.vat, 11));
        } else {
            text(p_[12], layAmount(s.vat, 10));
        }
        next();
    }
}

// Writes the additional information on the left and net, VAT and gross on the right, all on shared
// rows. The borders span 7 rows, which matches the seven next() calls before the closing rule; an
// added row needs a change in both places.
void InvoiceDrawer::drawTotals() {
    const double net = d_.gross - d_.vat;
    hline(y(line_) + 2);
    for (int xd : {g_.leftMargin, x(p_[3]), x(p_[4]), g_.rightEdge()})
        vline(xd, y(line_), y(line_ + 7) + 2);
    next();
    text(30, QStringLiteral("Papildoma informacija"));
    text(p_[3] + 2, QStringLiteral("Iš viso"));
    // Amounts of 0 are left blank here and in the gross row, while their captions are still
    // printed.
    if (net != 0)
        amountPair(net, d_.baseNet, 10, 11);
    next();
    text(2, d_.payment.payment);
    // A VAT of 0 gets its row only when the setting asks for it.
    if (d_.vat != 0 || d_.zeroVatRow) {
        QString caption;
        // With a VAT block above, the rates are already listed there and the caption names none.
        // Otherwise the rate of the single slot is shown, or 21 when there is no slot.
        if (budget_.shownSlots > 0)
            caption = QStringLiteral("PVM ");
        else {
            const double r = d_.vatSlots.isEmpty() ? 0 : d_.vatSlots.first().rate;
            caption = QStringLiteral("PVM (") + FormatAmount2(r != 0 ? r : 21) + QStringLiteral("%)");
        }
        text(p_[3] + 2, caption);
        amountPair(d_.vat, d_.baseVat, 10, 11);
    }
    next();
    if (!d_.payment.remainder.isEmpty())
        boldText(2, d_.payment.remainder);
    next();
    text(2, d_.comment);
    next();
    QString first, second;
    if (d_.gross != 0) {
        // The base currency always uses "ct" for the cents; a foreign one uses the name looked up
        // by layCents.
        const QString words = d_.baseCurrency ? core::AmountInWords(d_.baseSymbol, QStringLiteral("ct"), d_.gross)
                                              : core::AmountInWords(d_.invoiceSymbol, d_.centsName, d_.gross);
        // Words longer than 55 characters are cut at a word within 52, and the rest goes on the
        // row below the payable sum.
        if (words.size() > 55) {
            first = core::TruncateAtWord(words, 52);
            second = words.mid(first.size());
        } else {
            first = words;
        }
    }
    text(2, QStringLiteral("Suma žodžiais: ") + first);
    text(p_[3] + 2, QStringLiteral("Mokama suma"));
    if (d_.gross != 0)
        amountPair(d_.gross, d_.grandTotal, 10, 11);
    next();
    text(5, second);
    next();
    rule();
    next();
}

void InvoiceDrawer::drawFooter() {
    // Prints five rows side by side. Lists shorter than five are fine, because value() gives an
    // empty text past the end.
    for (int k = 0; k < 5; ++k) {
        QString seller = d_.sellerFooter.value(k);
        QString buyer = d_.buyerFooter.value(k);
        // The third row is the place for the names: a person given for the print replaces the text
        // from the ini file.
        if (k == 2 && !d_.ourPerson.isEmpty())
            seller = d_.ourPerson;
        if (k == 2 && !d_.contact.isEmpty())
            buyer = d_.contact;
        text(0, seller);
        text(p_[1] + 5, buyer);
        next();
    }
}

}  // namespace

// Returns 0, meaning the goods keep their own names, for a text that is not a number or lies
// outside 1 to 29, so "30" gives 0.
int PrintLanguageOf(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 29 ? n : 0;
}

// Copies what the print needs from the model, the settings and the window, so that the drawing
// works on a fixed set of values. The model is read and not changed.
InvoicePrintData CollectInvoicePrintData(const InvoiceModel &model, const InvoicePrintWindowValues &w, int layout,
                                         const QString &pdbPath) {
    const core::CompanySettings &cs = core::companySettings();
    const InvoiceHeader &h = model.header;
    InvoicePrintData d;
    d.layout = layout;
    bool ok = false;
    const int copies = w.copiesText.trimmed().toInt(&ok);
    // A copies text that is not a number means one copy; a typed 0 stays 0.
    d.copies = ok ? copies : 1;
    d.startLine = w.startLine;
    d.fullBlank = cs.BlankP;
    d.printCodes = cs.Kodas;
    d.zeroVatRow = cs.NulPVM;
    d.positions = ReadPositions(layout, pdbPath);
    d.numberText = model.numberText;
    // The document number from the window goes into the title when there is one. The headings of
    // the table's further pages use numberText in either case.
    d.titleNumber = w.documentNumber.isEmpty() ? model.numberText : w.documentNumber;
    d.invoiceNumber = h.FaktNr;
    d.dateText = core::DateToLithuanianText(core::DateTextToDate(h.FaktD));

    const core::CompanyRecord &c = cs.company;
    d.companyName = c.IMPAV;
    d.companyAddress = c.ImAdr;
    d.companyPhone = c.Telef;
    d.companyFax = c.Fax;
    d.companyCode = c.Imkod;
    d.companyVatCode = c.Pvmkodas;
    d.companyRegister = c.RejestroNr.trimmed();
    // Keeps the index within the five stored accounts: -1, as when nothing is chosen, gives the
    // first, and 7 gives the last.
    const int bank = qBound(1, w.bankIndex + 1, 5) - 1;
    d.bankAccount = c.Asask[bank];
    d.bankCode = c.Bkod[bank];
    d.bankName = c.Bpav[bank];

    d.buyerName = h.TPav;
    if (h.TpKodas != 0) {
        // If the client is not found, the address and account texts stay empty, but the name from
        // the header is still printed.
        if (const auto client = core::referenceLookups().findClient(h.TpKodas)) {
            d.buyerStreet = client->Gatve;
            d.buyerAddress = client->Adres;
            d.buyerCode = client->Ikodas;
            d.buyerVatCode = client->PVMMokKodas;
            d.buyerAccount = client->Sasknr1;
            d.buyerBank = client->Boadr;
            d.buyerType = client->Poztp;
        }
    }
    d.carrier = w.carrier;
    d.car = w.car;
    d.driver = w.driver;
    d.loading = w.loading;
    d.unloading = w.unloading;
    d.cargo1 = w.cargo1;
    d.cargo2 = w.cargo2;

    const QList<LineRow> lines = model.lines();
    d.vatCodes = LoadPrintVatCodes(model.dataFolder());
    d.vatSlots = CollectVatSlots(lines, h, d.vatCodes);
    const int language = PrintLanguageOf(w.languageText);
    // The names are read once for the whole invoice, and not at all when no language is chosen.
    const QHash<int, LayForeignName> foreign =
        language == 0 ? QHash<int, LayForeignName>() : layForeignNames(model.dataFolder(), language);
    for (const LineRow &l : lines) {
        InvoicePrintLine p;
        p.Kodas = l.Kodas;
        p.name = l.Pavadinimas;
        p.unit = l.Vnt;
        // A goods item without a name in the language keeps its own.
        const auto it = foreign.constFind(l.Kodas);
        if (it != foreign.constEnd()) {
            p.name = it->name;
            p.unit = it->unit;
        }
        p.Kiekis = l.Kiekis;
        p.Kaina = l.Kaina;
        p.Proc = l.Proc;
        p.Suma = l.Suma;
        // The base-currency sum is needed by the two-currency layouts, where drawLine prints it
        // next to Suma.
        p.SumLt = LineSumBase(l, h);
        p.Pvm = l.Pvm;
        d.lines << p;
    }
    d.quantityFormat = cs.quantityFormat;
    d.priceFormat = cs.salePriceFormat;

    d.baseCurrency = h.VKodas == 0;
    d.baseSymbol = cs.currencySign;
    d.invoiceSymbol = model.currencySign.isEmpty() ? cs.currencySign : model.currencySign;
    d.centsName = layCents(model.dataFolder(), h.VKodas);
    d.rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    d.rateUnits = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    d.gross = model.totals.gross;
    d.vat = model.totals.vat;
    // Stored base totals take precedence. Without them net, VAT and gross are converted and
    // rounded one by one, so net plus VAT can differ from gross by a cent.
    if (const std::optional<BaseTotals> stored = StoredBaseTotals(model)) {
        d.baseNet = stored->net;
        d.baseVat = stored->vat;
        d.grandTotal = stored->gross;
    } else {
        d.baseNet = layToBase(d.gross - d.vat, h);
        d.baseVat = layToBase(d.vat, h);
        d.grandTotal = layToBase(d.gross, h);
    }

    PaymentTextInput pay = PaymentInputOf(model);
    // The term and due date are taken as the window shows them, and must be set before the texts
    // are made.
    pay.termText = w.termText;
    pay.dueDateText = w.dueDateText;
    d.payment = MakePaymentTexts(pay);
    d.comment = w.comment;
    d.ourPerson = w.ourPerson;
    d.contact = w.contact;
    if (!pdbPath.isEmpty() && QFileInfo::exists(pdbPath)) {
        const ini::IniFile f(pdbPath);
        // The seller's and buyer's footers come from two sections with the same keys, E1 to E5.
        // Without the file both lists stay empty and drawFooter prints blank rows, apart from the
        // names.
        for (int k = 1; k <= 5; ++k) {
            d.sellerFooter << f.readString(QStringLiteral("FAKTURA"), QStringLiteral("E%1").arg(k));
            d.buyerFooter << f.readString(QStringLiteral("FAKTURA1"), QStringLiteral("E%1").arg(k));
        }
    }
    return d;
}

// The drawer is a temporary that lives until drawAll returns, so the references it holds to g and
// d are needed no longer than this call. The caller supplies newPage, which is called between
// copies and at page breaks.
void DrawInvoice(printforms::Canvas &canvas, const PageGeometry &g, const InvoicePrintData &d,
                 const QString &fontName, int pixelSize, int penWidth, const std::function<void()> &newPage) {
    InvoiceDrawer(canvas, g, d, fontName, pixelSize, penWidth, newPage).drawAll();
}

}  // namespace sales
