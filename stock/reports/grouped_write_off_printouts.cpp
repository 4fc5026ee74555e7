/*
 * Builds three banded printouts from a grouped write-off report and carries the act's lines on to
 * a database table, a print form and a workbook. Each Build function takes a GwShared snapshot,
 * lays out bands of named labels and attaches callbacks that fill those labels by name during the
 * run. Detail callbacks set b.sums as amount first and quantity second, and footers and summaries
 * read them back by those indexes. The act's callbacks also append WriteOffActRow entries, so that
 * printout has to be prepared before CreateActTable has rows to store. FillActRows and
 * writeWriteOffActSheet then read the stored table through rows().
 */
#include "stock/reports/grouped_write_off_printouts.h"

#include "core/excel_handover.h"
#include "core/rounding.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "platform/db/query.h"
#include "stock/reports/grouped_write_off.h"

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportGroup;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::ReportShape;

// Height of one text line in report units. gwLabel gives it to its labels and band heights are
// built from it, as in 4 * 15 + 10 = 70 for the page header.
constexpr int kGwRow = 15;

// Millimetres of the short printout's column rule to report units.
int gwMm(double mm) { return int(std::lround(mm * 794.0 / 210.0)); }

// Appends a one-line label and returns a reference to the copy stored in the band, so changes made
// through it reach the printout. The reference may dangle once another label is added to the same
// band. Text that changes during the run needs a name here, because the callbacks find the label
// again with setText and that name.
ReportLabel &gwLabel(ReportBand &b, int x, int y, int w, const QString &text, const QString &name = {},
                     ReportLabel::Align align = ReportLabel::Left, bool bold = false, bool italic = false) {
    ReportLabel l;
    l.x = x;
    l.y = y;
    l.width = w;
    l.height = kGwRow;
    l.text = text;
    l.pointSize = 8;
    l.bold = bold;
    l.italic = italic;
    l.align = align;
    l.name = name;
    b.labels << l;
    return b.labels.last();
}

// Sets position and width and leaves the shape's kind at its default, unlike the caption frame,
// which asks for Frame. Callers place it at kGwRow + 2 = 17, inside footers made 4 units taller to
// hold it.
void gwRule(ReportBand &b, int x, int y, int w) {
    ReportShape s;
    s.x = x;
    s.y = y;
    s.width = w;
    b.shapes << s;
}

// Data the callbacks need when the printout runs, after the Build function has returned. They
// capture it by shared pointer, so it lives as long as the last callback and does not depend on
// the report object.
struct GwShared {
    std::vector<GroupedWriteOffRow> rows;
    std::unique_ptr<LevelNames> names;
    int qd = 2, pd = 2;
    QString q(double v) const { return fixedText(v, qd); }
    QString p(double v) const { return fixedText(v, pd); }
    // Amounts have two decimals regardless of the report's masks, which is why this one needs no
    // instance.
    static QString a(double v) { return fixedText(v, 2); }
};

// Copies the rows, so later changes in the report do not reach a printout already built. The two
// decimal counts come from the report's own masks and replace the default of 2.
std::shared_ptr<GwShared> gwShared(const GroupedWriteOffReport &r) {
    auto s = std::make_shared<GwShared>();
    s->rows = r.rows();
    s->names = std::make_unique<LevelNames>(r.params().dataFolder);
    s->qd = maskDecimals(r.params().decimals.quantity);
    s->pd = maskDecimals(r.params().decimals.purchasePrice);
    return s;
}

// The page header every printout has: the heading, the title, the page
// number, the subtitle and the framed captions.
void gwPageHeader(BandedReport &r, const GroupedWriteOffReport &rep, const QString &title, int captionsWidth,
                  const QList<std::pair<int, QString>> &captions, const QList<int> &rightAligned) {
    // Both margins come off, since label positions are counted from the left margin.
    const int width = r.width() - 2 * r.margin;
    ReportBand &h = r.pageHeader;
    h.height = 4 * kGwRow + 10;
    gwLabel(h, 0, 0, width / 2, rep.params().heading);
    gwLabel(h, 0, 0, width, title, {}, ReportLabel::Center, true);
    ReportLabel &page = gwLabel(h, width - 120, 0, 120, QString(), QStringLiteral("page"), ReportLabel::Right);
    Q_UNUSED(page);
    // The page number is known only while printing, so the label is created empty and filled for
    // each page from run.page.
    h.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("page"), QStringLiteral("Lapas ") + QString::number(run.page));
    };
    gwLabel(h, 0, kGwRow + 2, width, rep.subtitle);
    // The frame starts at 38 and is 19 high, ending at 57 of the band's 70 units; the rest is
    // space above the first line.
    const int y = 2 * kGwRow + 8;
    ReportShape frame;
    frame.kind = ReportShape::Frame;
    frame.y = y;
    frame.width = captionsWidth;
    frame.height = kGwRow + 4;
    h.shapes << frame;
    // Captions must come in ascending x, because each one runs up to the next and the last up to
    // captionsWidth. With Kaina at 430 and Kiekis at 526 the label starts at 432 and is 526 - 430
    // - 4 = 92 wide. The rightAligned list holds caption indexes, not positions.
    for (int i = 0; i < captions.size(); ++i) {
        const int x = captions[i].first;
        const int next = i + 1 < captions.size() ? captions[i + 1].first : captionsWidth;
        gwLabel(h, x + 2, y + 2, next - x - 4, captions[i].second, {},
                rightAligned.contains(i) ? ReportLabel::Right : ReportLabel::Left);
    }
}

// The group levels in the level table's order: entries with a group field.
QList<SortLevel> gwGroupLevels(const GroupedWriteOffReport &r) {
    QList<SortLevel> out;
    // Levels without a field have nothing to group by, and those without a group sort the rows
    // without getting a heading or total. The order is kept, because the position in this list
    // becomes the group number passed to groupSum.
    for (const SortLevel &e : r.levels())
        if (!e.field.isEmpty() && !e.group.isEmpty())
            out << e;
    return out;
}

}  // namespace

// ---------------------------------------------------------------- detailed

BandedReport BuildWriteOffDetailPrintout(const GroupedWriteOffReport &rep) {
    const auto s = gwShared(rep);
    BandedReport r;
    const int width = r.width() - 2 * r.margin;
    // Left edges of the columns. A column's width is the distance to the next edge less a gap of
    // 4, and headings, lines and totals use the same edges so that figures line up.
    const int xNr = 0, xDate = 64, xGoods = 140, xPrice = 430, xQty = 526, xSum = 622;
    gwPageHeader(r, rep, QStringLiteral("Atsargų nurašymas (detali)."), width,
                 {{xNr, QStringLiteral("Dok.Nr")},
                  {xDate, QStringLiteral("Data")},
                  {xGoods, QStringLiteral("Prekės kodas ir pavadinimas")},
                  {xPrice, QStringLiteral("Kaina")},
                  {xQty, QStringLiteral("Kiekis")},
                  {xSum, QStringLiteral("Suma")}},
                 {3, 4, 5});

    const QList<SortLevel> levels = gwGroupLevels(rep);
    // At most ten levels become groups. Each pass appends one group, so n equals the group's index
    // in r.groups and the footer can use it for groupSum.
    for (int n = 0; n < levels.size() && n < 10; ++n) {
        const QString f = levels[n].field;
        const bool goods = levels[n].code == QLatin1String("1");
        ReportGroup g;
        // The goods level breaks on the code and the price.
        g.key = [s, f, goods](int row) {
            const GroupedWriteOffRow &x = s->rows[size_t(row)];
            // The price enters the key as printed text, not as a number: with two decimals 1.501
            // and 1.504 both give 1.50 and stay in one group. The bar keeps code and price apart,
            // so that different pairs do not run together into one key.
            return goods ? x.text(f) + u'|' + s->p(x.PrKaina) : x.text(f);
        };
        if (goods) {
            // The goods level prints no heading; its lines already show the code, and its footer
            // gives the total.
            g.header.height = 0;
        } else {
            g.header.height = kGwRow;
            gwLabel(g.header, 0, 0, width, QString(), QStringLiteral("value"), ReportLabel::Left, true, true)
                .bold = true;
            // The heading takes its value from the row at run.row and looks the name up at print
            // time, through the LevelNames object kept in the snapshot.
            g.header.beforePrint = [s, f](ReportBand &b, ReportRun &run) {
                const QString v = s->rows[size_t(run.row)].text(f);
                b.setText(QStringLiteral("value"), v + u' ' + s->names->name(f, v));
            };
        }
        ReportBand &ft = g.footer;
        // Only the outermost level gets the 4 extra units, which hold the rule drawn under its
        // total.
        ft.height = kGwRow + (n == 0 ? 4 : 0);
        const bool bold = n == 0, italic = n != 0;
        gwLabel(ft, 0, 0, 90, QStringLiteral("Iš viso pagal :"), {}, ReportLabel::Left, bold, italic);
        gwLabel(ft, 92, 0, xPrice - 94, QString(), QStringLiteral("value"), ReportLabel::Left, bold, italic);
        gwLabel(ft, xPrice, 0, xQty - xPrice - 4, QString(), QStringLiteral("price"), ReportLabel::Right, bold, italic);
        gwLabel(ft, xQty, 0, xSum - xQty - 4, QString(), QStringLiteral("qty"), ReportLabel::Right, bold, italic);
        gwLabel(ft, xSum, 0, width - xSum, QString(), QStringLiteral("sum"), ReportLabel::Right, bold, italic);
        if (n == 0)
            gwRule(ft, 0, kGwRow + 2, width);
        // Relies on run.row pointing at a row of the group being closed, since value and price are
        // read from it. In groupSum the first argument is the group index and the second the
        // position in b.sums: 1 for quantity, 0 for amount.
        ft.beforePrint = [s, f, goods, n](ReportBand &b, ReportRun &run) {
            const GroupedWriteOffRow &x = s->rows[size_t(run.row)];
            const QString v = x.text(f);
            b.setText(QStringLiteral("value"), v + u' ' + s->names->name(f, v));
            // A price makes sense only where the key includes it; other levels may mix prices, so
            // their label is cleared.
            b.setText(QStringLiteral("price"), goods ? s->p(x.PrKaina) : QString());
            b.setText(QStringLiteral("qty"), s->q(run.groupSum(n, 1)));
            b.setText(QStringLiteral("sum"), GwShared::a(run.groupSum(n, 0)));
        };
        r.groups << g;
    }

    // Has to equal the size of the snapshot, because keys and callbacks index s->rows by row
    // number without a range check.
    r.rowCount = int(s->rows.size());
    ReportBand &d = r.detail;
    d.height = kGwRow;
    gwLabel(d, xNr, 0, xDate - 4, QString(), QStringLiteral("NR"));
    gwLabel(d, xDate, 0, xGoods - xDate - 4, QString(), QStringLiteral("Data"));
    gwLabel(d, xGoods, 0, xPrice - xGoods - 4, QString(), QStringLiteral("PrKodas"));
    gwLabel(d, xPrice, 0, xQty - xPrice - 4, QString(), QStringLiteral("PrKaina"), ReportLabel::Right);
    gwLabel(d, xQty, 0, xSum - xQty - 4, QString(), QStringLiteral("PrKiekis"), ReportLabel::Right);
    gwLabel(d, xSum, 0, width - xSum, QString(), QStringLiteral("PrSuma"), ReportLabel::Right);
    d.beforePrint = [s](ReportBand &b, ReportRun &run) {
        const GroupedWriteOffRow &x = s->rows[size_t(run.row)];
        b.setText(QStringLiteral("NR"), x.text(QStringLiteral("Nr")));
        b.setText(QStringLiteral("Data"), x.text(QStringLiteral("Data")));
        b.setText(QStringLiteral("PrKodas"), x.text(QStringLiteral("PrKodas")));
        b.setText(QStringLiteral("PrKaina"), s->p(x.PrKaina));
        b.setText(QStringLiteral("PrKiekis"), s->q(x.PrKiekis));
        b.setText(QStringLiteral("PrSuma"), GwShared::a(x.PrSuma));
        // Sets what this line adds to the totals. The order is fixed for the whole printout:
        // swapping the two would put quantities under the amount heading in every footer and in
        // the summary. The values are unrounded, so a total can differ in its last digit from the
        // sum of the printed lines.
        b.sums = {x.PrSuma, x.PrKiekis};
    };

    ReportBand &sum = r.summary;
    sum.height = kGwRow + 4;
    gwLabel(sum, 0, 4, 90, QStringLiteral("Iš viso:"), {}, ReportLabel::Left, true);
    gwLabel(sum, xQty, 4, xSum - xQty - 4, QString(), QStringLiteral("qty"), ReportLabel::Right, true);
    gwLabel(sum, xSum, 4, width - xSum, QString(), QStringLiteral("sum"), ReportLabel::Right, true);
    sum.beforePrint = [s](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("qty"), s->q(run.total(1)));
        b.setText(QStringLiteral("sum"), GwShared::a(run.total(0)));
    };
    return r;
}

// ---------------------------------------------------------------- short

BandedReport BuildWriteOffShortPrintout(const GroupedWriteOffReport &rep) {
    const auto s = gwShared(rep);
    BandedReport r;
    static const char *const kCaptions[] = {"Pr.kodas", "Padalinys", "Projektas", "Objektas",
                                            "Sąskaita", "Priežast.", "Data",      "Dok.Nr."};
    // One column of the short printout. At most one of the three flags is set, and it picks the
    // figure and its format; with none set, the cell shows the row's text for the field.
    struct Column {
        QString field, caption;
        int x;  // millimetres from the left margin
        bool price = false, quantity = false, amount = false;
    };
    QList<Column> columns;
    QList<SortLevel> groupLevels;
    QList<int> groupColumn;
    // Columns are laid out unscaled first, 68 mm apart from 5 mm on: 5, 73, 141, 209. The scale
    // can be worked out only once the last position is known.
    double pos = 5;
    bool goods = false;
    for (const SortLevel &e : rep.levels()) {
        // Entries without a field get no column, and level columns stop at ten. The price,
        // quantity and amount columns come on top of that limit.
        if (e.field.isEmpty() || columns.size() >= 10)
            continue;
        const int code = e.code.toInt();
        // The code picks the caption, clamped to 1 to 8 so the array index stays in range. Text
        // that is not a number gives 0 and so takes the first caption, while 9 takes the last.
        columns << Column{e.field, QString::fromUtf8(kCaptions[qBound(1, code, 8) - 1]), int(pos)};
        // The fourth level column, at 5 + 3 * 68 = 209, is the first to turn the page. The figure
        // columns added later do not; the scale makes room for them.
        if (pos > 190)
            r.landscape = true;
        if (!e.group.isEmpty()) {
            groupLevels << e;
            // Remembers where this level's column stands, so its heading can be printed under the
            // same caption. This list and groupLevels grow together and share their index.
            groupColumn << int(pos);
        }
        pos += 68;
        if (code == 1)
            goods = true;
    }
    // Price and quantity columns exist only when goods are among the levels; -1 stands for no
    // quantity column.
    int xQty = -1;
    if (goods) {
        columns << Column{QStringLiteral("PrKaina"), QStringLiteral("Kaina"), int(pos), true};
        pos += 68;
        xQty = int(pos);
        columns << Column{QStringLiteral("PrKiekis"), QStringLiteral("Kiekis"), int(pos), false, true};
        pos += 68;
    }
    const int xSum = int(pos);
    columns << Column{QStringLiteral("PrSuma"), QStringLiteral("Suma"), xSum, false, false, true};
    // The columns as placed, drawn narrower when they would run off the
    // page, so that every figure prints.
    const double usable = r.landscape ? 277.0 : 190.0;
    // Shrinks but never enlarges. Goods and one other level put the amount at 277, so 277 + 65 =
    // 342 mm must fit in 190 and the scale is 0.556; a 62 mm column then becomes 34.4 mm, or 130
    // units. The orientation has to be settled before this point.
    const double scale = std::min(1.0, usable / (xSum + 65));
    // Positions and widths below go through this one conversion, so headings, lines and totals
    // shrink together and stay aligned.
    const auto mm = [scale](double x) { return gwMm(x * scale); };

    QList<std::pair<int, QString>> captions;
    QList<int> right;
    for (int i = 0; i < columns.size(); ++i) {
        captions << std::make_pair(mm(columns[i].x), columns[i].caption);
        // Collects indexes of the figure columns, the form in which gwPageHeader expects its
        // right-aligned captions.
        if (columns[i].price || columns[i].quantity || columns[i].amount)
            right << i;
    }
    gwPageHeader(r, rep, QStringLiteral("Atsargų nurašymas (trumpa)"), mm(xSum + 65), captions, right);

    for (int n = 0; n < groupLevels.size() && n < 10; ++n) {
        const QString f = groupLevels[n].field;
        const bool goodsLevel = groupLevels[n].code == QLatin1String("1");
        const int x = mm(groupColumn[n]);
        ReportGroup g;
        // Goods break on the code alone here, without the price that the detailed printout adds.
        g.key = [s, f](int row) { return s->rows[size_t(row)].text(f); };
        const bool strong = n == 0 || n == 9;
        g.header.height = kGwRow;
        gwLabel(g.header, x, 0, mm(62), QString(), QStringLiteral("code"), ReportLabel::Right, strong, true);
        const int pageWidth = r.width() - 2 * r.margin;
        // The name starts one column step to the right of the code and takes the rest of the page,
        // but is at least as wide as a normal column when little is left.
        gwLabel(g.header, x + mm(68), 0, std::max(mm(62), pageWidth - x - mm(68)), QString(), QStringLiteral("name"),
                ReportLabel::Left, strong, true);
        g.header.beforePrint = [s, f](ReportBand &b, ReportRun &run) {
            const QString v = s->rows[size_t(run.row)].text(f);
            b.setText(QStringLiteral("code"), v);
            b.setText(QStringLiteral("name"), s->names->name(f, v, true));
        };
        ReportBand &ft = g.footer;
        ft.height = kGwRow;
        const bool bold = n == 0;
        gwLabel(ft, 0, 0, mm(xSum) - 4, QString(), QStringLiteral("text"), ReportLabel::Left, bold, true);
        gwLabel(ft, mm(xSum), 0, mm(62), QString(), QStringLiteral("sum"), ReportLabel::Right, bold, true);
        // Quantity is totalled at the goods level only, where the units are those of one code. The
        // callback below sets this label under the same goodsLevel condition.
        if (goodsLevel && xQty >= 0)
            gwLabel(ft, mm(xQty), 0, mm(62), QString(), QStringLiteral("qty"), ReportLabel::Right, bold, true);
        ft.beforePrint = [s, f, n, goodsLevel](ReportBand &b, ReportRun &run) {
            b.setText(QStringLiteral("text"), QStringLiteral("Iš viso: ") + s->rows[size_t(run.row)].text(f));
            b.setText(QStringLiteral("sum"), QStringLiteral("   ") + GwShared::a(run.groupSum(n, 0)));
            if (goodsLevel)
                b.setText(QStringLiteral("qty"), QStringLiteral("   ") + s->q(run.groupSum(n, 1)));
        };
        r.groups << g;
    }

    r.rowCount = int(s->rows.size());
    ReportBand &d = r.detail;
    d.height = kGwRow;
    for (const Column &c : columns)
        gwLabel(d, mm(c.x), 0, mm(62), QString(), c.field,
                c.price || c.quantity || c.amount ? ReportLabel::Right : ReportLabel::Left);
    // Captures its own copy of the columns, because the local list is gone when the printout runs.
    // Each label was named after its column's field, which is how the text finds its cell.
    d.beforePrint = [s, columns, goods](ReportBand &b, ReportRun &run) {
        const GroupedWriteOffRow &x = s->rows[size_t(run.row)];
        for (const Column &c : columns) {
            QString t;
            if (c.price) t = s->p(x.PrKaina);
            else if (c.quantity) t = s->q(x.PrKiekis);
            else if (c.amount) t = GwShared::a(x.PrSuma);
            else t = x.text(c.field);
            b.setText(c.field, t);
        }
        // Without goods the second entry is zero, not left out, so index 1 keeps its meaning.
        b.sums = {x.PrSuma, goods ? x.PrKiekis : 0.0};
    };

    ReportBand &sum = r.summary;
    sum.height = kGwRow + 4;
    gwLabel(sum, 0, 4, 90, QStringLiteral("Iš viso:"), {}, ReportLabel::Left, true);
    gwLabel(sum, mm(xSum), 4, mm(62), QString(), QStringLiteral("sum"), ReportLabel::Right, true);
    // The grand total shows the amount alone; quantities summed over different goods are not
    // printed.
    sum.beforePrint = [s](ReportBand &b, ReportRun &run) { b.setText(QStringLiteral("sum"), GwShared::a(run.total(0))); };
    return r;
}

// ---------------------------------------------------------------- act

BandedReport BuildWriteOffActPrintout(const GroupedWriteOffReport &rep, const WriteOffActOptions &o,
                                      std::shared_ptr<std::vector<WriteOffActRow>> act) {
    const auto s = gwShared(rep);
    BandedReport r;
    const int width = r.width() - 2 * r.margin;
    const int xCode = 0, xName = 76, xUnit = 380, xQty = 440, xPrice = 530, xSum = 622;
    gwPageHeader(r, rep, QStringLiteral("Atsargų nurašymas"), width,
                 {{xCode, QStringLiteral("Kodas")},
                  {xName, QStringLiteral("Pavadinimas")},
                  {xUnit, QStringLiteral("Mat.vnt")},
                  {xQty, QStringLiteral("Kiekis")},
                  {xPrice, QStringLiteral("Kaina")},
                  {xSum, QStringLiteral("Suma")}},
                 {3, 4, 5});
    // AppendActRow: nothing when act rows are not written.
    const auto append = [act](WriteOffActRow row) {
        if (act)
            act->push_back(std::move(row));
    };
    // The bands only append, so the list is emptied at the start of a run. Otherwise a second
    // preparation would leave the first one's rows in front of its own.
    r.beforePrint = [act](ReportRun &) {
        if (act)
            act->clear();
    };

    const QList<SortLevel> levels = gwGroupLevels(rep);
    for (int n = 0; n < levels.size() && n < 10; ++n) {
        const QString f = levels[n].field;
        const bool strong = n == 0 || n == 9;
        ReportGroup g;
        g.key = [s, f](int row) { return s->rows[size_t(row)].text(f); };
        // The heading's and the total line's texts from the group's value.
        const auto name = [s, f](int row) {
            const QString v = s->rows[size_t(row)].text(f);
            return std::make_pair(v, s->names->name(f, v, true));
        };
        g.header.height = kGwRow;
        gwLabel(g.header, xCode, 0, xName - 4, QString(), QStringLiteral("code"), ReportLabel::Right, strong, true);
        gwLabel(g.header, xName, 0, width - xName, QString(), QStringLiteral("name"), ReportLabel::Left, strong, true);
        // Printing the heading also records it, so the order of the act rows is the order in which
        // the bands are prepared. Quantity, price and amount stay unset and end up as nulls in the
        // table.
        g.header.beforePrint = [name, o, append](ReportBand &b, ReportRun &run) {
            const auto [value, text] = name(run.row);
            b.setText(QStringLiteral("code"), value);
            b.setText(QStringLiteral("name"), text);
            WriteOffActRow a;
            a.Poz = 1;
            // With the group code on, value 12 and name Tools give 12, four spaces and Tools; with
            // it off, six spaces and Tools, which keeps the name indented.
            a.Pavadinimas = o.groupCode ? value + QStringLiteral("    ") + text : QStringLiteral("      ") + text;
            append(std::move(a));
        };
        ReportBand &ft = g.footer;
        ft.height = kGwRow + (n == 0 ? 4 : 0);
        gwLabel(ft, xCode, 0, xName - 4, QStringLiteral("Iš viso:"), {}, ReportLabel::Left, n == 0, true);
        gwLabel(ft, xName, 0, xQty - xName - 4, QString(), QStringLiteral("text"), ReportLabel::Left, n == 0, true);
        gwLabel(ft, xQty, 0, xPrice - xQty - 4, QString(), QStringLiteral("qty"), ReportLabel::Right, n == 0, true);
        gwLabel(ft, xSum, 0, width - xSum, QString(), QStringLiteral("sum"), ReportLabel::Right, n == 0, true);
        if (n == 0)
            gwRule(ft, 0, kGwRow + 2, width);
        // Works out the sums once and uses them twice: formatted for the paper and unrounded for
        // the act row.
        ft.beforePrint = [s, name, o, append, n](ReportBand &b, ReportRun &run) {
            const auto [value, text] = name(run.row);
            const double q = run.groupSum(n, 1), a = run.groupSum(n, 0);
            b.setText(QStringLiteral("qty"), QStringLiteral("   ") + s->q(q));
            b.setText(QStringLiteral("sum"), QStringLiteral("   ") + GwShared::a(a));
            const QString line =
                o.groupCode ? value + QStringLiteral("   ") + text : QStringLiteral("    ") + text;
            b.setText(QStringLiteral("text"), line);
            WriteOffActRow row;
            row.Poz = 2;
            row.PrKodas = QStringLiteral("Iš viso :");
            // The totalText option affects the act row only; the printed footer shows the line
            // either way.
            row.Pavadinimas = o.totalText ? line : QString();
            row.PrKiekis = q;
            row.PrSuma = a;
            append(std::move(row));
        };
        r.groups << g;
    }

    r.rowCount = int(s->rows.size());
    ReportBand &d = r.detail;
    d.height = kGwRow;
    gwLabel(d, xCode, 0, xName - 4, QString(), QStringLiteral("PrKodas"));
    gwLabel(d, xName, 0, xUnit - xName - 4, QString(), QStringLiteral("name"));
    gwLabel(d, xUnit, 0, xQty - xUnit - 4, QString(), QStringLiteral("unit"));
    gwLabel(d, xQty, 0, xPrice - xQty - 4, QString(), QStringLiteral("PrKiekis"), ReportLabel::Right);
    gwLabel(d, xPrice, 0, xSum - xPrice - 4, QString(), QStringLiteral("PrKaina"), ReportLabel::Right);
    gwLabel(d, xSum, 0, width - xSum, QString(), QStringLiteral("PrSuma"), ReportLabel::Right);
    // Name and unit are looked up per line from the goods code. The act row gets the raw figures,
    // since rounding is left to CreateActTable.
    d.beforePrint = [s, append](ReportBand &b, ReportRun &run) {
        const GroupedWriteOffRow &x = s->rows[size_t(run.row)];
        const QString code = x.text(QStringLiteral("PrKodas"));
        QString name, unit;
        s->names->goods(code, &name, &unit);
        b.setText(QStringLiteral("PrKodas"), code);
        b.setText(QStringLiteral("name"), name);
        b.setText(QStringLiteral("unit"), unit);
        b.setText(QStringLiteral("PrKiekis"), s->q(x.PrKiekis));
        b.setText(QStringLiteral("PrKaina"), s->p(x.PrKaina));
        b.setText(QStringLiteral("PrSuma"), GwShared::a(x.PrSuma));
        b.sums = {x.PrSuma, x.PrKiekis};
        WriteOffActRow a;
        a.Poz = 0;
        a.PrKodas = code;
        a.Pavadinimas = name;
        a.Vienet = unit;
        a.PrKiekis = x.PrKiekis;
        a.PrKaina = x.PrKaina;
        a.PrSuma = x.PrSuma;
        append(std::move(a));
    };

    ReportBand &sum = r.summary;
    sum.height = kGwRow + 4;
    gwLabel(sum, 0, 4, 90, QStringLiteral("Iš viso:"), {}, ReportLabel::Left, true);
    gwLabel(sum, xQty, 4, xPrice - xQty - 4, QString(), QStringLiteral("qty"), ReportLabel::Right, true);
    gwLabel(sum, xSum, 4, width - xSum, QString(), QStringLiteral("sum"), ReportLabel::Right, true);
    // Runs after the last group total, so the Poz 3 row closes the list. It has no name and no
    // price.
    sum.beforePrint = [s, append](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("qty"), s->q(run.total(1)));
        b.setText(QStringLiteral("sum"), GwShared::a(run.total(0)));
        WriteOffActRow a;
        a.Poz = 3;
        a.PrKodas = QStringLiteral("Iš viso :");
        a.PrKiekis = run.total(1);
        a.PrSuma = run.total(0);
        append(std::move(a));
    };
    return r;
}

// ---------------------------------------------------------------- act table

WriteOffActTable::WriteOffActTable(QString workFolder) : folder_(std::move(workFolder)) {}
// Defined here because destroying the unique_ptr needs the complete ReportWorkTable, which the
// header only declares.
WriteOffActTable::~WriteOffActTable() = default;

// Empty until CreateActTable has run for the first time.
QString WriteOffActTable::name() const { return table_ ? table_->name() : QString(); }

// Stores the rows in the order given and numbers them from 1 in Fiktiv, the key that rows() sorts
// by. An empty list still creates the table, so exists() then returns true while rows() returns
// nothing.
void WriteOffActTable::CreateActTable(const std::vector<WriteOffActRow> &rows, int quantityDecimals, int priceDecimals) {
    db::TableDef def;
    def.fields = {{QStringLiteral("Fiktiv"), db::FieldType::AutoInc},
                  {QStringLiteral("PrKodas"), db::FieldType::Alpha, 20},
                  {QStringLiteral("Pavadinimas"), db::FieldType::Alpha, 250},
                  {QStringLiteral("Vienet"), db::FieldType::Alpha, 20},
                  {QStringLiteral("PrKiekis"), db::FieldType::Number},
                  {QStringLiteral("PrKaina"), db::FieldType::Number},
                  {QStringLiteral("PrSuma"), db::FieldType::Number},
                  {QStringLiteral("Poz"), db::FieldType::Integer}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Fiktiv");
    primary.fields = {primary.name};
    primary.primary = true;
    def.indexes = {primary};
    // Lets go of the old table before the new one is made under the same base name. Assignment
    // alone would build the new table while the old one was still held.
    table_.reset();
    table_ = std::make_unique<ReportWorkTable>(folder_, QStringLiteral("AtsNurV"), def);
    const int qd = maskDecimals(quantityDecimals), pd = maskDecimals(priceDecimals);
    // An unset figure becomes a null rather than zero, so headings stay blank later. Each figure
    // is rounded by itself: two lines of 1.004 are stored as 1.00 each, while their total of 2.008
    // is stored as 2.01.
    const auto rounded = [](const std::optional<double> &v, int decimals) {
        return v ? QVariant(core::RoundToDecimals(decimals, *v)) : QVariant();
    };
    // The values have to follow the order of def.fields, since they are appended without names.
    table_->replaceRows(qint64(rows.size()), [&](qint64 i, QVariantList &v) {
        const WriteOffActRow &a = rows[size_t(i)];
        v << QVariant(i + 1) << a.PrKodas << a.Pavadinimas << a.Vienet << rounded(a.PrKiekis, qd)
          << rounded(a.PrKaina, pd) << rounded(a.PrSuma, 2) << a.Poz;
    });
}

std::vector<WriteOffActRow> WriteOffActTable::rows() const {
    std::vector<WriteOffActRow> out;
    if (!table_)
        return out;
    db::Query q(folder_);
    q.exec(QStringLiteral("SELECT PrKodas, Pavadinimas, Vienet, PrKiekis, PrKaina, PrSuma, Poz FROM %1 ORDER BY Fiktiv")
               .arg(table_->sqlName()));
    // Turns nulls back into unset values, so a missing figure is not mistaken for zero. The
    // indexes are positions in the SELECT list, which has to change together with them.
    const auto number = [&q](int c) { return q.value(c).isNull() ? std::optional<double>() : q.real(c); };
    for (; !q.eof(); q.next()) {
        WriteOffActRow a;
        a.PrKodas = q.value(0).toString();
        a.Pavadinimas = q.value(1).toString();
        a.Vienet = q.value(2).toString();
        a.PrKiekis = number(3);
        a.PrKaina = number(4);
        a.PrSuma = number(5);
        a.Poz = int(q.integer(6));
        out.push_back(std::move(a));
    }
    return out;
}

// ---------------------------------------------------------------- type 82

TAtsNurVartContainer::TAtsNurVartContainer() : Container(Kind::Detail) {}

// The company slots are filled whatever the source is. A null source or one of another type fails
// the cast and adds no rows.
void TAtsNurVartContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    if (const auto *act = dynamic_cast<const WriteOffActTable *>(source))
        FillActRows(*act);
}

void TAtsNurVartContainer::FillActRows(const WriteOffActTable &act) {
    setSlot(101, act.periodText);
    // Decimals come from the company settings here, not from the arguments with which the table
    // was written, so they can format the stored figures differently.
    const ReportDecimals d = ReportDecimals::company();
    const int qd = maskDecimals(d.quantity), pd = maskDecimals(d.purchasePrice);
    const auto text = [](const std::optional<double> &v, int decimals) {
        return v ? fixedText(*v, decimals) : QString();
    };
    // Counts goods lines only. Rows with Poz 1, 0, 0, 2, 0 are numbered blank, 1, 2, blank, 3.
    int number = 1;
    for (const WriteOffActRow &a : act.rows()) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(123, a.Pavadinimas);
        if (a.Poz == 0) {
            row.AddValue(126, text(a.PrKaina, pd));
            row.AddValue(124, a.Vienet);
            row.AddValue(121, QString::number(number++));
        }
        // Headings have the name alone. Goods lines and both kinds of total also get code,
        // quantity and amount, and for totals the code slot carries the total caption.
        if (a.Poz != 1) {
            row.AddValue(122, a.PrKodas);
            row.AddValue(125, text(a.PrKiekis, qd));
            row.AddValue(127, text(a.PrSuma, 2));
        }
    }
}

// Ties the type number to a factory and to the menus of variables offered for its forms. The slot
// numbers listed here have to match those set in FillActRows, or a chosen variable would stay
// empty.
void registerWriteOffActContainer() {
    printforms::RegisterContainer(kWriteOffActType, [] { return std::make_unique<TAtsNurVartContainer>(); });
    // Builds a menu entry whose second text carries the submenu in front, so Kodas under Prekė
    // becomes "Prekė: Kodas"; without a submenu both texts are the same.
    const auto v = [](const char *caption, int slot, const char *submenu = nullptr) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, submenu ? QString::fromUtf8(submenu) + QStringLiteral(": ") + c : c, slot};
    };
    printforms::VariablesMenus menus;
    menus.header = {v("Ataskaitinis laikotarpis", 101)};
    // Inserted at position 0, so the company variables come before the reporting period.
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    menus.rows = {v("* Eil. Nr.", 121),         v("Kodas", 122, "Prekė"), v("Pavadinimas", 123, "Prekė"),
                  v("Mat.vnt", 124, "Prekė"),   v("Kiekis", 125),         v("Kaina", 126),
                  v("Suma", 127)};
    printforms::RegisterVariablesMenus(kWriteOffActType, menus);
}

// ---------------------------------------------------------------- workbook

void writeWriteOffActSheet(excel::Sheet &s, const WriteOffActTable &act, const QString &heading,
                           int quantityDecimals, int priceDecimals) {
    const int qd = maskDecimals(quantityDecimals), pd = maskDecimals(priceDecimals);
    // Builds the number format from the decimal count: 3 gives #0.000, and 0 gives #0 without a
    // trailing point.
    const auto mask = [](int decimals) {
        return decimals > 0 ? QStringLiteral("#0.") + QString(decimals, u'0') : QStringLiteral("#0");
    };
    s.setText(QStringLiteral("C3"), act.periodText);
    s.setText(QStringLiteral("C2"), QStringLiteral("Medžiagų nurašymo aktas"));
    const char *const titles[] = {"Eil. Nr.", "Kodas", "Pavadinimas", "Mat.vnt", "Kiekis", "Kaina", "Suma"};
    for (int c = 0; c < 7; ++c)
        s.setText(4, c + 1, QString::fromUtf8(titles[c]));
    s.setBold(QStringLiteral("A1:G4"));
    int row = 5, number = 1;
    // Reads row by reference, so it writes to the line the loop has reached. An unset figure
    // leaves its cell without number or format, which keeps it blank instead of 0.
    const auto figure = [&](int column, const std::optional<double> &v, const QString &format) {
        if (!v)
            return;
        s.setNumber(row, column, *v);
        s.setNumberFormat(excel::Range(row, column), format);
    };
    for (const WriteOffActRow &a : act.rows()) {
        s.setText(row, 3, a.Pavadinimas);
        // Group headings, group totals and the grand total stand out in bold across all seven
        // columns.
        if (a.Poz != 0)
            s.setBold(excel::Range(row, 1, row, 7));
        if (a.Poz == 0) {
            figure(6, a.PrKaina, mask(pd));
            s.setText(row, 4, a.Vienet);
            s.setNumber(row, 1, number++);
        }
        // Same split by Poz as in FillActRows: number, unit and price for goods lines only; code,
        // quantity and amount for everything but headings.
        if (a.Poz != 1) {
            if (a.Poz == 0)
                s.setValue(row, 2, a.PrKodas);
            else
                s.setText(row, 2, a.PrKodas);
            figure(5, a.PrKiekis, mask(qd));
            figure(7, a.PrSuma, QStringLiteral("#0.00"));
        }
        // Advances for every act row, including headings, so sheet lines follow the table order
        // without gaps.
        ++row;
    }
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 10);
    s.setColumnWidth(QStringLiteral("C:C"), 40);
    s.setColumnWidth(QStringLiteral("D:D"), 8);
    s.setColumnWidth(QStringLiteral("E:G"), 12);
    s.setText(QStringLiteral("A1"), heading);
}

// The sheet has to be filled between starting and finishing the workbook, as the result of
// FinishExcel is what the caller gets back.
QString ExportActToExcel(const WriteOffActTable &act, const QString &heading, int quantityDecimals,
                         int priceDecimals) {
    excel::Workbook book = core::StartExcel(QStringLiteral("AA"));
    writeWriteOffActSheet(book.activeSheet(), act, heading, quantityDecimals, priceDecimals);
    return core::FinishExcel(book, QStringLiteral("AA"));
}

}  // namespace stock
