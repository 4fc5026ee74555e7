/*
 * Lays out the printed list of an inventory of low-value assets as a BandedReport, in two forms:
 * the description, and the landscape statement with the shortage and surplus of each row. One
 * column table per form drives the headings, rows, subtotals and totals, so they stay in line.
 * Fixed texts are placed while the report is built; labels whose text depends on the row or page
 * are named, left empty and filled by the bands' beforePrint callbacks. Each row hands the run
 * eight sums in a fixed order, and the sheet footer, totals and closing sheet read them back by
 * index, so that order is shared by the whole code.
 */
#include "lowvalue/reports/inventory_printouts.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "fixedassets/inventory_printouts.h"
#include "lowvalue/batches.h"
#include "lowvalue/code_names.h"
#include "lowvalue/reports/inventory_record.h"

#include <QHash>

#include <cmath>
#include <memory>

namespace lowvalue {

namespace {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportGroup;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::ReportShape;
using printforms::addLabel;
using printforms::addRule;

// The height of one text line. Row heights, the figures line of the description and the totals
// band are multiples of it, while the column headings, in smaller type, step by 14.
constexpr int kLine = 16;

// The left edge and width of a column. A width of 0 means the form does not have the column, and
// the loops that add labels test for that.
struct Col {
    int x = 0, w = 0;
};

// Where the columns stand: the description puts the name on a line of its
// own, the statement keeps each row on one line with the results after it.
struct IpLayout {
    // The right edge of the sheet's content; rules and full-width labels run from 0 to it.
    int width = 0;
    Col nr, card, name, date, unit, price, fq, fv, bq, bv, sq, sv, pq, pv;
    int figuresY = 0;  // the line of the figures within a row
};

// The description leaves sq, sv, pq and pv at their zero defaults, which is how the result columns
// drop out of it. Its name column runs to the edge of the sheet (94 + 624 = 718), so the figures
// have to go one line lower. In the statement figuresY stays 0 and the name shares the line with
// the figures.
IpLayout ipLayout(InventoryForm form) {
    IpLayout l;
    if (form == InventoryForm::Description) {
        l.width = 718;
        l.nr = {0, 26};
        l.card = {34, 58};
        l.name = {94, 624};
        l.date = {94, 72};
        l.unit = {168, 54};
        l.price = {224, 76};
        l.fq = {302, 76};
        l.fv = {380, 84};
        l.bq = {466, 76};
        l.bv = {544, 84};
        l.figuresY = kLine;
    } else {
        l.width = 1047;
        l.nr = {0, 26};
        l.card = {34, 50};
        l.name = {86, 220};
        l.date = {308, 64};
        l.unit = {374, 44};
        l.price = {420, 62};
        l.fq = {484, 60};
        l.fv = {546, 70};
        l.bq = {618, 60};
        l.bv = {680, 70};
        l.sq = {752, 66};
        l.sv = {820, 72};
        l.pq = {894, 66};
        l.pv = {962, 72};
    }
    return l;
}

// The written forms: a number as "n (words)", a quantity as "q ( words",
// a value as "v ( words with the currency )".
// Whole numbers are written without the "00" of the cents.
QString ipWords(double v) { return fixedassets::InventoryNumberWords(v); }
QString ipNumber(int n) { return QString::number(n) + QStringLiteral(" (") + ipWords(n) + u')'; }
// The bracket is left open on purpose of the callers: each one appends its own closing bracket,
// with the spacing its sentence needs. ipValue closes its bracket itself.
QString ipQuantity(double q, const Formats &fm) { return fm.quantityText(q) + QStringLiteral(" ( ") + ipWords(q); }
QString ipValue(double v) {
    return Formats::amountText(v) + QStringLiteral(" ( ") +
           core::AmountInWords(core::companySettings().currencySign, QStringLiteral("ct"), v) + QStringLiteral(" )");
}

// " KIEKIS : ... )" and " SUMA : ...": the counted totals in words.
QString ipCountedSentence(double qty, double value, const Formats &fm) {
    return QStringLiteral(" KIEKIS : ") + ipQuantity(qty, fm) + QStringLiteral(" )") + QStringLiteral(".  ") +
           QStringLiteral(" SUMA : ") + ipValue(value);
}

// Chairman, two empty lines, then each member and an empty line.
QStringList ipCommission(const InventoryPrintTexts &t) {
    // Blank member entries are skipped together with their empty line, so they leave no gap. With
    // one named member the result is five lines: the chairman, two empty ones, the member and an
    // empty one.
    QStringList lines{t.chairman, QString(), QString()};
    for (const QString &m : t.members)
        if (!m.trimmed().isEmpty()) lines << m << QString();
    return lines;
}

// Returns the y below the block. The number of members decides its height, so callers must place
// what follows from the returned value and not from a fixed offset.
int ipCommissionBlock(ReportBand &b, int y, int width, const InventoryPrintTexts &t, const QString &membersCaption) {
    return fixedassets::InventoryCommissionBlock(b, y, width, ipCommission(t), membersCaption);
}

// The totals a row adds: counted quantity and value, book quantity and
// value, shortage and surplus in quantity and value.
QList<double> ipSums(const InventoryLine &l) {
    // The order is a contract: the columns of the subtotals and totals, pageSum(0), pageSum(1) and
    // total(i) all rely on it. Even positions are quantities and the odd one after each is its
    // value. A row with 12 booked at 24.00 and 10 counted at 20.00 gives 10, 20, 12, 24, 2, 4, 0,
    // 0. A counted value without a counted quantity adds 0.
    const InventoryResult r = inventoryResult(l);
    return {l.FaktKiekis.value_or(0), l.FaktKiekis ? l.FaktVerte.value_or(0) : 0.0, l.BuhKiekis, l.BuhVerte,
            r.shortQty, r.shortValue, r.surplusQty, r.surplusValue};
}

}  // namespace

// The rounded quantities alone decide between shortage and surplus; the value is then the
// difference taken in the same direction. At most one of the two pairs is filled. A row without a
// counted quantity is taken as 0 found, so 5 booked units give a shortage of 5.
InventoryResult inventoryResult(const InventoryLine &line) {
    InventoryResult r;
    // Whole units only, halves to the even number.
    const double diff = std::nearbyint(line.FaktKiekis.value_or(0)) - std::nearbyint(line.BuhKiekis);
    // Each side is rounded before the subtraction: 2.5 counted against 3 booked becomes 2 - 3, a
    // surplus of -1 and so a shortage of 1. When the rounded quantities are equal, neither branch
    // runs and a difference in value alone is not reported.
    if (diff > 0) {
        r.surplusQty = diff;
        r.surplusValue = Formats::amount(line.FaktVerte.value_or(0) - line.BuhVerte);
    } else if (diff < 0) {
        r.shortQty = -diff;
        r.shortValue = Formats::amount(line.BuhVerte - line.FaktVerte.value_or(0));
    }
    return r;
}

// Builds the report without printing it. The callbacks run later, so they hold copies or shared
// pointers and no references to the arguments; the caller may drop its lists and texts once this
// returns. The rows are printed in the order given, and an empty dataFolder leaves the department
// names out.
BandedReport BuildInventoryPrintout(const QList<InventoryLine> &lines, const InventoryPrintTexts &texts,
                                    InventoryForm form, bool byDepartment, double countedValueTotal,
                                    const QString &dataFolder) {
    const bool statement = form == InventoryForm::Statement;
    // Decides for the whole list whether the rows and totals show counted figures. With a total of
    // 0 they stay blank even in rows that have a counted quantity, while the book figures are
    // still printed.
    const bool counted = countedValueTotal > 0;
    const Formats fm = Formats::company();
    const IpLayout c = ipLayout(form);
    // One copy of the rows, shared by the callbacks of the group and the detail band, which
    // outlive this call.
    const auto rows = std::make_shared<QList<InventoryLine>>(lines);
    const QString title = QStringLiteral("TRUMPALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS");
    const QString numberLine = QStringLiteral(" Inventorizacijos aprašo Nr.") + u' ' + texts.number;
    const QString departmentLine = texts.department + u' ' + texts.departmentName;
    const QString responsible = texts.responsibleCode + QStringLiteral("  ") + texts.responsibleName;

    BandedReport r;
    r.landscape = statement;
    r.rowCount = int(rows->size());
    // The title sheet takes a page to itself and carries its own heading, so the sheet header is
    // held back on the first page.
    r.titleOwnPage = true;
    r.pageHeaderOnFirstPage = false;

    // ---- title sheet, filling the first page
    {
        ReportBand &b = r.title;
        b.height = 1;
        int y = 0;
        addLabel(b, c.width - 160, y, 160, QStringLiteral("Titulinis lapas"), ReportLabel::Right);
        y += kLine;
        addLabel(b, 0, y, c.width, texts.companyHeading, ReportLabel::Left, true, 9);
        y += 3 * kLine;
        addLabel(b, 0, y, c.width, title + QStringLiteral(" Nr. ") + texts.number, ReportLabel::Center, true, 11);
        y += 2 * kLine;
        addLabel(b, 100, y, c.width - 200, departmentLine, ReportLabel::Center);
        addRule(b, 100, y + 15, c.width - 200);
        addLabel(b, 100, y + kLine, c.width - 200, QStringLiteral("(turto buvimo vieta)"), ReportLabel::Center, false, 7);
        y += 3 * kLine;
        // The commission block grows with the members, so from here down every position follows
        // from the y it returns.
        y = ipCommissionBlock(b, y, c.width, texts, QStringLiteral("Nariai :")) + kLine;
        addLabel(b, 0, y, c.width, QStringLiteral("Komisijos sudarymo pagrindas (įsakymo data, Nr.)") + u' ' + texts.basis);
        y += kLine;
        addLabel(b, 0, y, c.width,
                QStringLiteral("Inventorizacija atlikta pagal (data)  ") + texts.booksDate +
                    QStringLiteral("  apskaitos duomenis"));
        y += 2 * kLine;
        // Kept in a variable because it is printed twice, above the confirmation and again below
        // the document numbers as the place where the responsible person answers for it.
        const QString responsibleLine =
            QStringLiteral("Materialiai atsakingas asmuo (vardas, pavardė, pareigos)") + QStringLiteral("   ") + responsible;
        addLabel(b, 0, y, c.width, responsibleLine);
        y += 2 * kLine;
        addLabel(b, 0, y, c.width, QStringLiteral("P A T V I R T I N I M A S"), ReportLabel::Center, true);
        y += kLine;
        // Too long for one line, so it wraps; the step of three lines after it is the room
        // reserved for the wrapped text.
        addLabel(b, 0, y, c.width,
                QStringLiteral("Iki inventorizacijos pradžios visi vertybių užpajamavimo ir nurašymo dokumentai "
                               "pateikti buhalterijai, visos materialinės vertybės perduotos mano (mūsų) materialinėn "
                               "atsakomybėn, užpajamuotos, o išduotosios - nurašytos."))
            .wrap = true;
        y += 3 * kLine;
        addLabel(b, 0, y, c.width,
                QStringLiteral("Paskutiniojo perduoto į buhalteriją pajamų dokumento Nr.") + QStringLiteral("  ") +
                    texts.receiptDocument);
        y += kLine;
        addLabel(b, 0, y, c.width,
                QStringLiteral("Paskutiniojo perduoto į buhalteriją išlaidų dokumento Nr.") + QStringLiteral("  ") +
                    texts.issueDocument);
        y += 2 * kLine;
        addLabel(b, 0, y, c.width, responsibleLine);
        y += 2 * kLine;
        addLabel(b, 0, y, c.width, QStringLiteral("Inventorizacija pradėta: ") + QStringLiteral("  ") + texts.started);
        y += kLine;
        addLabel(b, 0, y, c.width, QStringLiteral("Inventorizacija baigta:   ") + QStringLiteral("  ") + texts.finished);
        y += 2 * kLine;
        addLabel(b, 0, y, 260, QStringLiteral("Inventorizacijos aprašas surašytas"));
        addRule(b, 270, y + 14, 260);
        y += 2 * kLine;
        addLabel(b, 0, y, 260, QStringLiteral("Šį inventorizacijos aprašą sudaro"));
        addRule(b, 270, y + 14, 260);
    }

    // ---- sheet header with the column headings
    {
        ReportBand &b = r.pageHeader;
        addLabel(b, 0, 0, c.width - 200, texts.companyHeading);
        // Named and empty because the page number is known only while printing; the callback at
        // the end of this block fills it.
        addLabel(b, c.width - 200, 0, 200, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
        addLabel(b, c.width - 200, kLine, 200, QStringLiteral("intarpas"), ReportLabel::Right);
        addLabel(b, 0, 2 * kLine, c.width, title, ReportLabel::Center, true, 10);
        addLabel(b, 0, 3 * kLine, c.width, numberLine, ReportLabel::Center);
        // The description leaves this line empty, but the rule and the caption under it are drawn
        // in both forms.
        addLabel(b, 100, 4 * kLine, c.width - 200, statement ? departmentLine : QString(), ReportLabel::Center);
        addRule(b, 100, 4 * kLine + 15, c.width - 200);
        addLabel(b, 100, 5 * kLine, c.width - 200, QStringLiteral("(turto buvimo vieta)"), ReportLabel::Center, false, 7);
        // The top of the column headings: 6 * 16 + 4 = 100, just below the caption of the
        // department line. The headings and the closing rule are measured from it.
        const int t = 6 * kLine + 4;
        addRule(b, 0, t, c.width);
        // Writes a heading of one or two lines, 14 apart, centred on its column. An empty second
        // line adds no label. It captures by reference, which is fine as it is called only within
        // this block.
        const auto head = [&](const Col &col, const QString &a, const QString &b2 = QString(), int dy = 0) {
            addLabel(b, col.x, t + 4 + dy, col.w, a, ReportLabel::Center, false, 7);
            if (!b2.isEmpty()) addLabel(b, col.x, t + 18 + dy, col.w, b2, ReportLabel::Center, false, 7);
        };
        const int dy = statement ? 0 : 0;
        head(c.nr, QStringLiteral("Eil."));
        head(c.card, QStringLiteral("Kort.Nr"));
        addLabel(b, c.name.x, t + 4, statement ? c.name.w : 300, QStringLiteral("Trumpalaikio turto pavadinimas"),
                ReportLabel::Left, false, 7);
        // In the description the figures stand below the name, so their headings are moved down
        // two heading lines, 28, to leave the name's heading above them.
        const int figures = statement ? 0 : 2 * 14;
        head(c.date, QStringLiteral("Pirkimo"), QStringLiteral("data"), figures + dy);
        head(c.unit, QStringLiteral("Matavimo"), QStringLiteral("rodiklis"), figures);
        head(c.price, QStringLiteral("Kaina, ") + core::companySettings().currencySign, QString(), figures);
        const QString valueHeading = statement ? QStringLiteral("vertė") : QStringLiteral("Suma");
        addLabel(b, c.fq.x, t + 4 + figures, c.fq.w + c.fv.w, QStringLiteral("Faktiškai rasta"), ReportLabel::Center,
                false, 7);
        // The empty first line leaves room for the heading just added, which spans the quantity
        // and value columns together.
        head(Col{c.fq.x, c.fq.w}, QString(), QStringLiteral("kiekis"), figures);
        head(Col{c.fv.x, c.fv.w}, QString(), valueHeading, figures);
        addLabel(b, c.bq.x, t + 4 + figures, c.bq.w + c.bv.w, QStringLiteral("Pagal buh.duomenis"), ReportLabel::Center,
                false, 7);
        head(Col{c.bq.x, c.bq.w}, QString(), QStringLiteral("kiekis"), figures);
        head(Col{c.bv.x, c.bv.w}, QString(), valueHeading, figures);
        if (statement) {
            // Spans all four result columns, from the left edge of the shortage quantity to the
            // right edge of the surplus value: 962 + 72 - 752 = 282. The two group headings and
            // the Kiekis and Suma captions follow in steps of 14 below it.
            addLabel(b, c.sq.x, t + 2, c.pv.x + c.pv.w - c.sq.x, QStringLiteral("Inventorizavimo rezultatai"),
                    ReportLabel::Center, false, 7);
            addLabel(b, c.sq.x, t + 16, c.sq.w + c.sv.w, QStringLiteral("trūkumas"), ReportLabel::Center, false, 7);
            addLabel(b, c.pq.x, t + 16, c.pq.w + c.pv.w, QStringLiteral("perteklius"), ReportLabel::Center, false, 7);
            for (const Col &col : {c.sq, c.pq}) addLabel(b, col.x, t + 30, col.w, QStringLiteral("Kiekis"), ReportLabel::Center, false, 7);
            for (const Col &col : {c.sv, c.pv}) addLabel(b, col.x, t + 30, col.w, QStringLiteral("Suma"), ReportLabel::Center, false, 7);
        } else {
            addLabel(b, c.name.x, t + 4 + 4 * 14, 200, QStringLiteral("Pastabos"), ReportLabel::Left, false, 7);
        }
        // Three heading lines in the statement and five in the description, where the notes
        // heading takes the last. The band height comes to 100 + 50 + 2 = 152 or 100 + 78 + 2 =
        // 180.
        const int h = statement ? 3 * 14 + 8 : 5 * 14 + 8;
        addRule(b, 0, t + h, c.width);
        b.height = t + h + 2;
        b.beforePrint = [](ReportBand &band, ReportRun &run) {
            band.setText(QStringLiteral("page"), QStringLiteral("Lapas ") + QString::number(run.page));
        };
    }

    // ---- department header (with the statement's subtotals)
    if (byDepartment) {
        struct Sub {
            // Eight zeros from the start, so sums can be added by index at once, and a lookup of
            // an unknown code still gives a list that can be indexed.
            QList<double> v = QList<double>(8, 0.0);
        };
        // The subtotals print in the header, ahead of the department's rows, so they cannot come
        // from sums collected during printing and are worked out here. They are added up by code
        // over the whole list, not by runs of neighbouring rows.
        auto subs = std::make_shared<QHash<int, Sub>>();
        for (const InventoryLine &l : *rows) {
            const QList<double> s = ipSums(l);
            Sub &sub = (*subs)[l.Pkodas];
            for (int i = 0; i < 8; ++i) sub.v[i] += s[i];
        }
        // Each department is looked up once, before printing. A code without a name gets an empty
        // string; without a data folder the map stays empty and the header shows the code alone.
        auto names = std::make_shared<QHash<int, QString>>();
        if (!dataFolder.isEmpty()) {
            CodeNames cn(dataFolder);
            for (auto it = subs->cbegin(); it != subs->cend(); ++it)
                names->insert(it.key(), cn.department(it.key()).value_or(QString()));
        }
        ReportGroup g;
        // The group is keyed by the code, the same one the subtotals are stored under, and not by
        // the name, which may be empty or shared by two departments.
        g.key = [rows](int row) { return QString::number(rows->at(row).Pkodas); };
        ReportBand &h = g.header;
        h.height = kLine + 4;
        // In the statement the label stops 4 short of the counted quantity column, 484 - 4 = 480,
        // so that a long name keeps clear of the subtotals. The description has no subtotals here
        // and gives it the full width.
        addLabel(h, 0, 2, statement ? c.fq.x - 4 : c.width, QString(), ReportLabel::Left, true, 8,
                QStringLiteral("department"));
        // Must list the columns in the order of ipSums, since the callback pairs cols[i] with the
        // i-th sum.
        const QList<QPair<QString, Col>> cols{{QStringLiteral("fq"), c.fq}, {QStringLiteral("fv"), c.fv},
                                              {QStringLiteral("bq"), c.bq}, {QStringLiteral("bv"), c.bv},
                                              {QStringLiteral("sq"), c.sq}, {QStringLiteral("sv"), c.sv},
                                              {QStringLiteral("pq"), c.pq}, {QStringLiteral("pv"), c.pv}};
        if (statement)
            for (const auto &[name, col] : cols) addLabel(h, col.x, 2, col.w, QString(), ReportLabel::Right, true, 8, name);
        h.beforePrint = [rows, subs, names, statement, fm, cols](ReportBand &b, ReportRun &run) {
            const int code = rows->at(run.row).Pkodas;
            b.setText(QStringLiteral("department"), QString::number(code) + u' ' + names->value(code));
            if (!statement) return;
            const Sub s = subs->value(code);
            // i - i % 2 is the index of the quantity in a pair: for the shortage value, i = 5, it
            // is 4. So a value is replaced by the dash together with its quantity, whatever the
            // value is. The first four columns always print their number.
            for (int i = 0; i < 8; ++i) {
                const bool quantity = i % 2 == 0;
                QString text = quantity ? fm.quantityText(s.v[i]) : Formats::amountText(s.v[i]);
                // A result pair whose quantity is 0 prints "-".
                if (i >= 4 && s.v[i - i % 2] == 0) text = QStringLiteral("-");
                b.setText(cols[i].first, text);
            }
        };
        r.groups << g;
    }

    // ---- list rows
    {
        ReportBand &b = r.detail;
        const int y = c.figuresY;
        addLabel(b, c.nr.x, 2, c.nr.w, QString(), ReportLabel::Right, false, 8, QStringLiteral("nr"));
        addLabel(b, c.card.x, 2, c.card.w, QString(), ReportLabel::Left, false, 8, QStringLiteral("card"));
        addLabel(b, c.name.x, 2, c.name.w, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
        addLabel(b, c.date.x, y + 2, c.date.w, QString(), ReportLabel::Center, false, 8, QStringLiteral("date"));
        addLabel(b, c.unit.x, y + 2, c.unit.w, QString(), ReportLabel::Center, false, 8, QStringLiteral("unit"));
        const QList<QPair<QString, Col>> figures{{QStringLiteral("price"), c.price}, {QStringLiteral("fq"), c.fq},
                                                 {QStringLiteral("fv"), c.fv},       {QStringLiteral("bq"), c.bq},
                                                 {QStringLiteral("bv"), c.bv},       {QStringLiteral("sq"), c.sq},
                                                 {QStringLiteral("sv"), c.sv},       {QStringLiteral("pq"), c.pq},
                                                 {QStringLiteral("pv"), c.pv}};
        // Skips the result columns in the description, where their width is 0.
        for (const auto &[name, col] : figures)
            if (col.w > 0) addLabel(b, col.x, y + 2, col.w, QString(), ReportLabel::Right, false, 8, name);
        if (!statement)
            addLabel(b, c.name.x, 2 * kLine + 2, c.name.w, QString(), ReportLabel::Left, false, 8, QStringLiteral("note"));
        // The same expression as the height of the totals band below; the two must be changed
        // together, or the last row would reserve the wrong room for the totals.
        const int summaryHeight = 4 * kLine + 8;
        b.beforePrint = [rows, fm, counted, statement, c](ReportBand &band, ReportRun &run) {
            const InventoryLine &l = rows->at(run.row);
            // The description's row is lower without notes.
            band.height = statement ? kLine + 2 : (l.Pastabos.isEmpty() ? 2 * kLine + 2 : 3 * kLine + 4);
            // The list is replaced, not added to, because the same band serves every row. The rule
            // sits on the last pixel line of the height just set: at 17 in the statement, and at
            // 33 or 51 in the description without or with notes.
            band.shapes = {ReportShape{ReportShape::Line, 0, band.height - 1, c.width, 0, 1}};
            const auto text = [&band](const char *name, const QString &t) { band.setText(QLatin1String(name), t); };
            // The current row is not yet counted in rowsPrinted here, hence the + 1. The footers,
            // which print after their rows, use rowsPrinted as it is for the last number.
            text("nr", QString::number(run.rowsPrinted + 1));
            text("card", l.KortNr);
            text("name", l.PavChar);
            text("date", l.PirkData);
            text("unit", l.MatVnt);
            text("price", fm.priceText(l.kaina));
            // Blank means that the row has no count, which differs from a counted 0; the optional
            // is tested before it is read.
            text("fq", counted && l.FaktKiekis ? fm.quantityText(*l.FaktKiekis) : QString());
            text("fv", counted && l.FaktVerte ? Formats::amountText(*l.FaktVerte) : QString());
            text("bq", fm.quantityText(l.BuhKiekis));
            text("bv", Formats::amountText(l.BuhVerte));
            text("note", l.Pastabos);
            if (statement) {
                const InventoryResult res = inventoryResult(l);
                // In a counted list a dash says there is no difference; in an uncounted one the
                // result cells stay blank, because every row would otherwise read as a full
                // shortage.
                const QString none = counted ? QStringLiteral("-") : QString();
                // The value cell tests the quantity too, so both cells of a pair show figures or
                // both show the dash.
                text("sq", counted && res.shortQty > 0 ? fm.quantityText(res.shortQty) : none);
                text("sv", counted && res.shortQty > 0 ? Formats::amountText(res.shortValue) : none);
                text("pq", counted && res.surplusQty > 0 ? fm.quantityText(res.surplusQty) : none);
                text("pv", counted && res.surplusQty > 0 ? Formats::amountText(res.surplusValue) : none);
            }
            // Hands the row to the page sums and the grand totals. It is done even when the
            // counted cells are blank, since the book totals need it.
            band.sums = ipSums(l);
            // The last row shares its sheet with the totals, which has no footer.
            band.keepWithNext = l.Poz ? summaryHeight : 0;
            // Poz comes with the row and is not checked here against its position; the list has to
            // arrive with it set on the last row and on no other.
            band.endsPageFooters = l.Poz;
        };
    }

    // ---- sheet footer
    {
        ReportBand &b = r.pageFooter;
        b.height = 3 * kLine + 6;
        addRule(b, 0, 1, c.width);
        addLabel(b, 0, 4, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("last"));
        addLabel(b, 0, 4 + kLine, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("quantity"));
        addLabel(b, 0, 4 + 2 * kLine, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("value"));
        // pageSum covers the rows of the current sheet, unlike total in the bands below. The
        // captions are printed in both cases and the figures only for a counted list; the line
        // with the value exists only in the statement, so the description clears it.
        b.beforePrint = [fm, counted, statement](ReportBand &band, ReportRun &run) {
            band.setText(QStringLiteral("last"),
                         QStringLiteral("Paskutinis lape esančio įrašo eilės numeris:") + u' ' + ipNumber(run.rowsPrinted));
            QString q = QStringLiteral("Visų lape įrašytų turto objektų kiekių suma : ");
            // Closes the bracket that ipQuantity leaves open.
            if (counted) q += ipQuantity(run.pageSum(0), fm) + QStringLiteral("  )");
            band.setText(QStringLiteral("quantity"), q);
            QString v;
            if (statement) {
                v = QStringLiteral("Visų lape įrašytų turto objektų suma : ");
                if (counted) v += ipValue(run.pageSum(1));
            }
            band.setText(QStringLiteral("value"), v);
        };
    }

    // ---- totals
    {
        ReportBand &b = r.summary;
        b.height = 4 * kLine + 8;
        addRule(b, 0, 1, c.width);
        addLabel(b, 0, 4, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("last"));
        addLabel(b, c.name.x, 4 + kLine, 160, QStringLiteral("IŠ  VISO:"), ReportLabel::Left, true);
        // The order has to match ipSums, as the index i below picks both the column and the total.
        const QList<QPair<QString, Col>> cols{{QStringLiteral("fq"), c.fq}, {QStringLiteral("fv"), c.fv},
                                              {QStringLiteral("bq"), c.bq}, {QStringLiteral("bv"), c.bv},
                                              {QStringLiteral("sq"), c.sq}, {QStringLiteral("sv"), c.sv},
                                              {QStringLiteral("pq"), c.pq}, {QStringLiteral("pv"), c.pv}};
        for (const auto &[name, col] : cols)
            if (col.w > 0) addLabel(b, col.x, 4 + kLine, col.w, QString(), ReportLabel::Right, true, 8, name);
        addLabel(b, 0, 4 + 2 * kLine, c.width, QStringLiteral("Faktiškai rasto turto ir įrašyta į aprašo lapus:"));
        addLabel(b, 0, 4 + 3 * kLine, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("found"));
        b.beforePrint = [fm, counted, statement, cols](ReportBand &band, ReportRun &run) {
            band.setText(QStringLiteral("last"),
                         QStringLiteral("Paskutinis lape esančio įrašo eilės numeris:") + u' ' + ipNumber(run.rowsPrinted));
            for (int i = 0; i < 8; ++i) {
                // Without a count the first two cells stay empty, but the loop goes on to the book
                // totals at 2 and 3. From 4 on the columns belong to the statement, so the
                // description can stop there.
                if (i < 2 && !counted) continue;
                if (i >= 4 && !statement) break;
                band.setText(cols[i].first, i % 2 == 0 ? fm.quantityText(run.total(i)) : Formats::amountText(run.total(i)));
            }
            band.setText(QStringLiteral("found"), counted ? ipCountedSentence(run.total(0), run.total(1), fm) : QString());
        };
    }

    // ---- closing sheet
    {
        ReportBand &b = r.closing;
        int y = 0;
        addLabel(b, c.width - 160, y, 160, QStringLiteral("Baigiamasis lapas"), ReportLabel::Right);
        y += kLine;
        addLabel(b, 0, y, c.width, texts.companyHeading, ReportLabel::Left, true, 9);
        y += 2 * kLine;
        // Wraps like the confirmation on the title sheet, with three lines reserved by the step
        // after it.
        addLabel(b, 0, y, c.width,
                QStringLiteral("  Visą šiame inventorizacijos apraše išvardytą turtą komisija,man dalyvaujant,patikrino "
                               "natūra ir įrašė  į aprašą, todėl inventorizacijos komisijai pretenzijų neturiu.Už "
                               "išvardyto turto išsaugojimą atsakau."))
            .wrap = true;
        y += 3 * kLine;
        addLabel(b, 0, y, c.width,
                QStringLiteral("Materialiai atsakingas asmuo :          ") + QStringLiteral("  ") + responsible);
        addRule(b, 420, y + 14, 220);
        addLabel(b, 420, y + kLine, 220, QStringLiteral("(parašas,data)"), ReportLabel::Center, false, 7);
        y += 3 * kLine;
        addLabel(b, 0, y, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("number"));
        y += 2 * kLine;
        // The statement writes the caption and the counted totals as one label, so the callback
        // puts the caption in front of the sentence. The description has the caption as a fixed
        // line with the sentence below it and needs one line more.
        if (statement) {
            addLabel(b, 0, y, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("found"));
            y += 2 * kLine;
        } else {
            addLabel(b, 0, y, c.width, QStringLiteral("Faktiškai rasta turto ir įrašyta į inventorizacijos aprašo lapus :"));
            addLabel(b, 0, y + kLine, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("found"));
            y += 3 * kLine;
        }
        y = ipCommissionBlock(b, y, c.width, texts, QStringLiteral("Nariai : ")) + kLine;
        addLabel(b, 0, y, c.width,
                QStringLiteral("Inventorizacijos aprašą Nr.") + texts.number +
                    QStringLiteral("  su buhalterinės apskaitos duomenimis sutikrino"));
        y += 2 * kLine;
        addLabel(b, 0, y, 160, QStringLiteral("Sutikrinimo data"));
        addRule(b, 170, y + 14, 200);
        y += 2 * kLine;
        addLabel(b, 0, y, 160, QStringLiteral("Priedai"));
        addRule(b, 170, y + 14, 400);
        // Set last, as y depends on the form and on the length of the commission block.
        b.height = y + 2 * kLine;
        // A copy for the callback: texts is a reference to the caller's object and may be gone by
        // the time the sheet is printed.
        const QString number = texts.number;
        b.beforePrint = [fm, counted, statement, number](ReportBand &band, ReportRun &run) {
            band.setText(QStringLiteral("number"), QStringLiteral("Inventorizacijos aprašo Nr.  ") + number +
                                                       QStringLiteral("  paskutiniojo įrašo Nr.  ") +
                                                       ipNumber(run.rowsPrinted));
            // Here total(0) and total(1) are the counted quantity and value of the whole list, so
            // the sentence agrees with the one in the totals band. Without a count the caption is
            // left with nothing after it.
            const QString sentence = counted ? ipCountedSentence(run.total(0), run.total(1), fm) : QString();
            band.setText(QStringLiteral("found"),
                         statement ? QStringLiteral("Faktiškai rasta turto ir įrašyta į inventorizacijos aprašo lapus  ") +
                                         sentence
                                   : sentence);
        };
    }
    return r;
}

}  // namespace lowvalue
