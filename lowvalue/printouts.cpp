/*
 * Draws a write-off or an internal transfer as a paged table on a canvas. Each of the two Draw
 * functions fills a Head with the document's texts, lets poAssetLines turn its lines into rows of
 * text with a total, and hands both to poDraw. There a Sheet converts millimetres to dots, while a
 * single y position in dots runs down the page and is set back by each page header. newPage is
 * called between sheets and not before the first, so the caller must have the first page ready.
 */
#include "lowvalue/printouts.h"

#include "core/company_settings.h"
#include "lowvalue/transfer_document.h"
#include "lowvalue/write_off_document.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"

#include <cmath>

namespace lowvalue {

namespace {

// A printout's columns: their left edges and widths in millimetres, the
// figures right-aligned.
struct PoColumn {
    QString title;
    double left, width;
    bool figure;
};

class Sheet {
public:
    // The font is set before the line height is read, because the height depends on it. The floor
    // of 1 keeps y moving down even if the canvas reports 0.
    Sheet(printforms::Canvas &c, const PrintoutPage &p) : c_(c), p_(p) {
        printforms::ElementFont f;
        f.name = p.fontName;
        c_.setFont(f, p.fontPixels);
        line_ = std::max(1, c_.lineHeight());
    }
    // Used for heights as well as widths. With 4 dots per millimetre, bottom() gives 287 * 4 =
    // 1148 dots, which leaves 10 mm of an A4 sheet free.
    int x(double mm) const { return int(std::lround(mm * p_.dotsPerMm)); }
    int lineHeight() const { return line_; }
    int bottom() const { return x(287); }
    void text(double mm, int y, const QString &t) { c_.drawText(x(mm), y, t); }
    // The text ends 1 mm inside the column's right edge: a column at 142 mm with width 25 has its
    // figures end at 166 mm, clear of the next column's text.
    void right(double mm, double width, int y, const QString &t) { c_.drawText(x(mm + width) - c_.textWidth(t) - x(1), y, t); }
    void frame(double fromMm, int top, double toMm, int bottom) {
        c_.drawFrame(QPoint(x(fromMm), top), QPoint(x(toMm), bottom), std::max(1, x(0.3)));
    }

private:
    printforms::Canvas &c_;
    PrintoutPage p_;
    int line_ = 1;
};

struct Head {
    QString title, number, date;
    QStringList holders;  // each line of the holders' part
};

// The rows and the total of one printout; the page header repeats.
void poDraw(printforms::Canvas &canvas, const PrintoutPage &page, const Head &head, const QList<PoColumn> &cols,
            const QList<QStringList> &rows, const QStringList &summary, const std::function<void()> &newPage) {
    Sheet s(canvas, page);
    const int lh = s.lineHeight();
    int sheet = 0;
    int y = 0;
    // Leaves y at the first free row below the column titles, so the row loop can go on from there
    // after every page change.
    auto header = [&] {
        ++sheet;
        y = s.x(10);
        s.text(15, y, core::companySettings().companyTitle);
        s.text(170, y, QStringLiteral("Lapas"));
        s.text(185, y, QString::number(sheet));
        y += lh * 2;
        s.text(15, y, head.title);
        s.text(90, y, QStringLiteral("Dok.Nr ") + head.number);
        s.text(140, y, QStringLiteral("Data ") + head.date);
        y += lh * 2;
        for (const QString &h : head.holders) {
            s.text(15, y, h);
            y += lh;
        }
        y += lh / 2;
        const int top = y;
        for (const PoColumn &c : cols) {
            if (c.figure)
                s.right(c.left, c.width, y + lh / 4, c.title);
            else
                s.text(c.left + 1, y + lh / 4, c.title);
        }
        // The title band is one and a half lines high. With a line of 20 dots the titles sit 5
        // dots below the top and the frame closes at 30.
        y += lh + lh / 2;
        s.frame(15, top, 195, y);
        y += lh / 2;
    };
    header();
    for (const QStringList &r : rows) {
        // Tested before drawing, so a row is either whole on this sheet or whole on the next.
        if (y + lh > s.bottom()) {
            newPage();
            header();
        }
        for (int i = 0; i < cols.size() && i < r.size(); ++i) {
            if (cols[i].figure)
                s.right(cols[i].left, cols[i].width, y, r[i]);
            else
                s.text(cols[i].left + 1, y, r[i]);
        }
        y += lh;
    }
    // The summary is kept together: its lines plus one for the gap must fit. A write-off's three
    // lines need four line heights, otherwise they move to a new sheet under a repeated header.
    if (y + lh * (summary.size() + 1) > s.bottom()) {
        newPage();
        header();
    }
    y += lh / 2;
    for (const QString &t : summary) {
        s.text(15, y, t);
        y += lh;
    }
}

QString poCode(const QString &code, const QString &name) { return code.trimmed() + u' ' + name; }

// The card's name with its article and its unit; empty for an unknown card.
struct PoCard {
    QString name, unit;
};
PoCard poCard(CodeNames &names, const QString &card) {
    // A card that is not found still gets its row, with its number and figures but a blank name
    // and unit.
    const std::optional<CardRow> c = names.card(card);
    if (!c) return {};
    return {c->Pavad + u' ' + c->Artikulas, c->Matvnt};
}

// The card lines of a write-off or transfer: columns, rows and their total.
struct PoLines {
    QList<PoColumn> cols;
    QList<QStringList> rows;
    double total = 0;
};

// Works for either document class, as long as it offers formats(), names() and lines().
template <class Document>
PoLines poAssetLines(Document &d) {
    PoLines out;
    // Each column begins where the one before ends, from 15 up to 167 + 28 = 195 mm, the same
    // edges as the frame in poDraw. Changing one width means moving the columns after it.
    out.cols = {{QStringLiteral("Kort.Nr"), 15, 22, false}, {QStringLiteral("Pavadinimas"), 37, 68, false},
                {QStringLiteral("Mat.vnt"), 105, 15, false}, {QStringLiteral("Kiekis"), 120, 22, true},
                {QStringLiteral("Kaina"), 142, 25, true},    {QStringLiteral("Suma"), 167, 28, true}};
    const Formats &f = d.formats();
    for (const AssetLine &l : d.lines()) {
        const PoCard c = poCard(d.names(), l.KortNr);
        out.rows << QStringList{l.KortNr, c.name, c.unit, f.quantityText(l.Kiekis), f.priceText(l.Kaina),
                                Formats::amountText(l.Suma)};
        out.total += l.Suma;
    }
    return out;
}

}  // namespace

void DrawWriteOffPrintout(printforms::Canvas &canvas, const PrintoutPage &page, WriteOffDocument &d,
                          const std::function<void()> &newPage) {
    Head head{QStringLiteral("TT.Nurašymas"), d.faktNrText, d.date,
              {QStringLiteral("Padalinys ") + poCode(d.departmentText, d.departmentName),
               QStringLiteral("Asmuo ") + poCode(d.personText, d.personName)}};
    const PoLines lines = poAssetLines(d);
    // Three entries even when the comment is empty; the blank one still takes a line.
    const QStringList summary{QStringLiteral("Iš viso : ") + Formats::amountText(lines.total),
                              QStringLiteral("Priežastis : ") + poCode(d.reasonText, d.reasonName), d.comment};
    poDraw(canvas, page, head, lines.cols, lines.rows, summary, newPage);
}

void DrawTransferPrintout(printforms::Canvas &canvas, const PrintoutPage &page, TransferDocument &d,
                          const std::function<void()> &newPage) {
    Head head{QStringLiteral("TT.Vidinis perdavimas"), d.faktNrText, d.date,
              {QStringLiteral("Perdavė : Padalinys ") + poCode(d.departmentText, d.departmentName) +
                   QStringLiteral("   Asmuo ") + poCode(d.personText, d.personName),
               QStringLiteral("Priemė    : Padalinys ") + poCode(d.receivingDepartmentText, d.receivingDepartmentName) +
                   QStringLiteral("   Asmuo ") + poCode(d.receivingPersonText, d.receivingPersonName)}};
    const PoLines lines = poAssetLines(d);
    poDraw(canvas, page, head, lines.cols, lines.rows, {QStringLiteral("Iš viso : ") + Formats::amountText(lines.total)},
           newPage);
}

}  // namespace lowvalue
