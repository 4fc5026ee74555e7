/*
 * Builds the printable report of a stocktaking act in two forms, a portrait list and a wider
 * landscape sheet with shortage and surplus columns. The labels of each band are placed once at
 * build time; beforePrint callbacks then fill the named ones while the engine runs. The row
 * callback hands eight sums per goods row to the engine, and the page footer and summary read them
 * back by position. The summary also leaves its "found" text in a shared state for the closing
 * page, so it has to print first. Callbacks hold copies or shared pointers, so the finished report
 * needs neither the act nor the texts.
 */
#include "stock/stocktaking_printouts.h"

#include "core/amount_words.h"
#include "stock/reports/stock_report_common.h"
#include "stock/stocktaking_act.h"

#include <cmath>
#include <memory>

namespace stock {

namespace {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::ReportShape;
using printforms::addLabel;
using printforms::addRule;

// Height of one text line; vertical positions below are mostly multiples of it.
constexpr int kLine = 17;

void spBox(ReportBand &b, int x, int y, int w, int h) { b.shapes << ReportShape{ReportShape::Frame, x, y, w, h, 1}; }

// One column of the rows: its place and width.
struct SpColumn {
    int x, w;
};

// Both forms share one set of columns; the last four lie outside the list's page and are used for
// the sheet alone.
struct SpLayout {
    int width;
    SpColumn nr, name, unit, price, countedQ, countedA, bookQ, bookA, note;
    SpColumn shortQ, shortA, surplusQ, surplusA;
};

// Columns run left to right with a gap of 2 between neighbours: name covers 30 to 244 and unit
// starts at 246. In the list the note column ends at 610 + 108 = 718, exactly the page width. The
// shortage and surplus columns are filled in for the list as well, but start at 722, so code
// drawing them must check the form first.
SpLayout spLayout(StocktakingForm form) {
    SpLayout l{};
    l.width = form == StocktakingForm::Sheet ? 1047 : 718;
    l.nr = {0, 28};
    l.name = {30, 214};
    l.unit = {246, 40};
    l.price = {288, 60};
    l.countedQ = {350, 60};
    l.countedA = {412, 66};
    l.bookQ = {480, 60};
    l.bookA = {542, 66};
    l.note = {610, 108};
    l.shortQ = {722, 70};
    l.shortA = {794, 78};
    l.surplusQ = {874, 70};
    l.surplusA = {946, 78};
    return l;
}

// The state a preparation keeps beside the engine's sums.
struct SpState {
    // Written by the summary and read by the closing page.
    QString found;
};

QString spPersonLine(const QString &label) { return label + QStringLiteral("    _____________________________"); }

// The committee block: chairman, members, each followed by a line of two blanks.
QStringList spCommittee(const ActPrintTexts &t) {
    // The chairman and the first member get a signature line even when their names are empty, so
    // the block has at least four lines. The first member is at index 2, which is why the callers
    // place the "Nariai" caption two lines below the chairman's.
    QStringList lines{spPersonLine(t.chairman), QStringLiteral("  "), spPersonLine(t.members[0]), QStringLiteral("  ")};
    // Further members appear when their label is not blank, so the block grows by two lines for
    // each and callers must advance by the number of lines returned.
    for (int i = 1; i < 3; ++i)
        if (!t.members[size_t(i)].trimmed().isEmpty())
            lines << spPersonLine(t.members[size_t(i)]) << QStringLiteral("  ");
    // The last member closes the block, so no spacer line follows.
    if (!t.members[3].trimmed().isEmpty())
        lines << spPersonLine(t.members[3]);
    return lines;
}

}  // namespace

// Empty currency and cent names leave the number in words without a unit.
QString countInWords(double value) { return core::AmountInWords(QString(), QString(), value); }

BandedReport BuildStocktakingReport(const StocktakingAct &act, const ActPrintTexts &texts, StocktakingForm form) {
    const bool sheet = form == StocktakingForm::Sheet;
    const SpLayout c = spLayout(form);
    const ReportDecimals d = act.handover().decimals;
    // The row callback runs after this function has returned, so the rows are copied into shared
    // storage that the callback keeps alive.
    const auto rows = std::make_shared<std::vector<ActRow>>(act.shownRows());
    // Without a counted total the counted columns of the rows stay blank rather than showing
    // figures.
    const bool countedShown = act.countedTotal().has_value();
    const auto state = std::make_shared<SpState>();
    const QString number = texts.actNumber;
    const QString title = sheet ? QStringLiteral("ATSARGŲ  INVENTORIZACIJOS  APRAŠAS / SUTIKRINIMO ŽINIARAŠTIS")
                                : QStringLiteral("ATSARGŲ  INVENTORIZACIJOS  APRAŠAS");

    BandedReport r;
    r.landscape = sheet;
    r.rowCount = int(rows->size());
    r.printsWhenEmpty = false;
    r.titleOwnPage = true;
    r.pageHeaderOnFirstPage = false;
    // The state outlives a single run, so text left from an earlier run is dropped before the next
    // one starts.
    r.beforePrint = [state](ReportRun &) { state->found.clear(); };

    // ---- title page
    {
        ReportBand &b = r.title;
        b.height = 1;  // sized to the page
        // y is the running top of the next label; blocks of variable length below move it on by
        // what they used.
        int y = 0;
        addLabel(b, 0, y, c.width - 120, texts.companyHeading, ReportLabel::Left, true, 9);
        addLabel(b, c.width - 120, y, 120, QStringLiteral("Titulinis lapas"), ReportLabel::Right);
        y += 2 * kLine;
        // The approval block belongs to the list alone. The step after it is the same whether it
        // is printed or not, so the title keeps its place.
        if (!sheet && texts.approved) {
            addLabel(b, c.width - 260, y, 260, QStringLiteral("Tvirtinu"));
            addLabel(b, c.width - 260, y + kLine, 260, texts.approval);
        }
        y += 3 * kLine;
        addLabel(b, 0, y, c.width, title + QStringLiteral(" Nr.") + number, ReportLabel::Center, true, 11);
        y += 2 * kLine;
        addLabel(b, 100, y, c.width - 200, texts.departmentName, ReportLabel::Center);
        addRule(b, 100, y + 15, c.width - 200);
        addLabel(b, 100, y + kLine, c.width - 200, QStringLiteral("(turto buvimo vieta)"), ReportLabel::Center, false, 7);
        y += 3 * kLine;
        addLabel(b, 0, y, 160, QStringLiteral("Komisijos pirmininkas : "));
        // Stands level with the first member, the third line of the committee block.
        addLabel(b, 0, y + 2 * kLine, 160, QStringLiteral("Nariai :"));
        for (const QString &line : spCommittee(texts)) {
            addLabel(b, 170, y, c.width - 170, line);
            y += kLine;
        }
        y += kLine;
        addLabel(b, 0, y, c.width, QStringLiteral("Komisijos sudarymo pagrindas (įsakymo data, Nr.) ") + texts.basis);
        y += kLine;
        addLabel(b, 0, y, c.width,
                QStringLiteral("Inventorizacija atlikta pagal (data)  ") + texts.date + QStringLiteral("  apskaitos duomenis"));
        y += 2 * kLine;
        // Prints the caption and the persons from position at and returns the position below the
        // last one. The first person gets a signature line even when blank, the other two when
        // filled. With one person the block takes 2 lines (34), with three it takes 4 (68), so the
        // caller must go on from the returned value.
        const auto responsible = [&](int at) {
            addLabel(b, 0, at, c.width, QStringLiteral("Materialiai atsakingas asmuo (vardas, pavardė, pareigos)"));
            at += kLine;
            addLabel(b, 170, at, c.width - 170, spPersonLine(texts.responsible[0]));
            for (int i = 1; i < 3; ++i)
                if (!texts.responsible[size_t(i)].trimmed().isEmpty()) {
                    at += kLine;
                    addLabel(b, 170, at, c.width - 170, spPersonLine(texts.responsible[size_t(i)]));
                }
            return at + kLine;
        };
        y = responsible(y) + kLine;
        addLabel(b, 0, y, c.width, QStringLiteral("P A T V I R T I N I M A S"), ReportLabel::Center, true);
        y += kLine;
        ReportLabel &statement = addLabel(
            b, 0, y, c.width,
            QStringLiteral("Iki inventorizacijos pradžios visi vertybių užpajamavimo ir nurašymo dokumentai pateikti "
                           "buhalterijai, visos materialinės vertybės perduotos mano (mūsų) materialinėn atsakomybėn, "
                           "užpajamuotos, o išduotosios - nurašytos."));
        // The statement is too long for one line; wrapping uses the three lines that the next step
        // of y reserves.
        statement.wrap = true;
        y += 3 * kLine;
        addLabel(b, 0, y, c.width,
                QStringLiteral("Paskutiniojo perduoto į buhalteriją pajamų dokumento Nr. ") + texts.receiptDocument);
        y += kLine;
        addLabel(b, 0, y, c.width,
                QStringLiteral("Paskutiniojo perduoto į buhalteriją išlaidų dokumento Nr. ") + texts.issueDocument);
        // The responsible persons sign a second time, below the statement and the last document
        // numbers.
        y = responsible(y + 2 * kLine) + kLine;
        addLabel(b, 0, y, c.width, QStringLiteral("Inventorizacija pradėta: ") + texts.started);
        y += kLine;
        addLabel(b, 0, y, c.width, QStringLiteral("Inventorizacija baigta:   ") + texts.finished);
        y += 2 * kLine;
        addLabel(b, 0, y, 260, QStringLiteral("Inventorizacijos aprašas surašytas"));
        // An empty frame to be filled in by hand; it starts 2 above the caption so that the text
        // line sits inside its height of 20.
        spBox(b, 270, y - 2, 200, 20);
        y += 2 * kLine;
        addLabel(b, 0, y, 260, QStringLiteral("Šį inventorizacijos aprašą sudaro"));
        spBox(b, 270, y - 2, 200, 20);
    }

    // ---- page header
    {
        ReportBand &b = r.pageHeader;
        // The height is 7 * 17 + 38 = 157. The heading frame below starts at 5 * 17 = 85 and is 2
        // * 17 + 38 - 4 = 68 high, so it ends at 153 and stays inside the band. Change these three
        // values together.
        b.height = 7 * kLine + 38;
        addLabel(b, 0, 0, c.width - 330, texts.companyHeading);
        addLabel(b, 0, kLine, c.width - 330, texts.departmentName);
        addLabel(b, 0, 2 * kLine, c.width - 330, QStringLiteral("(turto buvimo vieta)"), ReportLabel::Left, false, 7);
        // Without an act number a gap is left in the text where it can be written in.
        const QString insert = number.isEmpty()
                                   ? QStringLiteral(" Inventorizacijos aprašo Nr.          intarpas")
                                   : QStringLiteral("Inventorizacijos aprašo Nr.  ") + number + QStringLiteral("  intarpas");
        addLabel(b, c.width - 320, 0, 320, insert, ReportLabel::Right);
        // The label is empty but named, because the page number is known only while the report
        // runs; the callback below fills it.
        addLabel(b, c.width - 120, kLine, 120, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
        addLabel(b, 0, 3 * kLine, c.width, title, ReportLabel::Center, true, 10);
        const int t = 5 * kLine;
        const int h = 2 * kLine + 38 - 4;
        // The frame ends with the last column of the form: at 946 + 78 = 1024 on the sheet and at
        // 718 on the list.
        spBox(b, 0, t, sheet ? c.surplusA.x + c.surplusA.w : c.note.x + c.note.w, h);
        // Centres a heading of one or two lines over a column; the second line sits 14 lower and
        // is left out when empty.
        const auto head = [&](const SpColumn &col, const QString &a, const QString &b2 = QString()) {
            addLabel(b, col.x, t + 4, col.w, a, ReportLabel::Center, false, 7);
            if (!b2.isEmpty())
                addLabel(b, col.x, t + 4 + 14, col.w, b2, ReportLabel::Center, false, 7);
        };
        head(c.nr, QStringLiteral("Eil."));
        head(c.name, QStringLiteral("Pavadinimas,rūšis"), QStringLiteral("Kodas"));
        head(c.unit, QStringLiteral("Matavimo"), QStringLiteral("rodiklis"));
        head(c.price, QStringLiteral("Įsigijimo"), QStringLiteral("vertė"));
        // The group caption spans both counted columns, with their own captions 18 below it.
        addLabel(b, c.countedQ.x, t + 4, c.countedQ.w + c.countedA.w, QStringLiteral("Faktinis likutis"),
                ReportLabel::Center, false, 7);
        addLabel(b, c.countedQ.x, t + 22, c.countedQ.w, QStringLiteral("kiekis"), ReportLabel::Center, false, 7);
        addLabel(b, c.countedA.x, t + 22, c.countedA.w, QStringLiteral("Suma"), ReportLabel::Center, false, 7);
        addLabel(b, c.bookQ.x, t + 4, c.bookQ.w + c.bookA.w, QStringLiteral("Pagal buh.duomenis"), ReportLabel::Center,
                false, 7);
        addLabel(b, c.bookQ.x, t + 22, c.bookQ.w, QStringLiteral("kiekis"), ReportLabel::Center, false, 7);
        addLabel(b, c.bookA.x, t + 22, c.bookA.w, QStringLiteral("Suma"), ReportLabel::Center, false, 7);
        head(c.note, QStringLiteral("Pastabos"));
        if (sheet) {
            // The results have three heading levels, at 2, 16 and 30 below the frame's top, so
            // they are set closer than the two levels of the other groups. The top one spans all
            // four columns: 946 + 78 - 722 = 302.
            addLabel(b, c.shortQ.x, t + 2, c.surplusA.x + c.surplusA.w - c.shortQ.x,
                    QStringLiteral("Inventorizavimo rezultatai"), ReportLabel::Center, false, 7);
            addLabel(b, c.shortQ.x, t + 16, c.shortQ.w + c.shortA.w, QStringLiteral("trūkumas"), ReportLabel::Center,
                    false, 7);
            addLabel(b, c.surplusQ.x, t + 16, c.surplusQ.w + c.surplusA.w, QStringLiteral("perteklius"),
                    ReportLabel::Center, false, 7);
            for (const SpColumn &col : {c.shortQ, c.surplusQ})
                addLabel(b, col.x, t + 30, col.w, QStringLiteral("Kiekis"), ReportLabel::Center, false, 7);
            for (const SpColumn &col : {c.shortA, c.surplusA})
                addLabel(b, col.x, t + 30, col.w, QStringLiteral("Suma"), ReportLabel::Center, false, 7);
        }
        b.beforePrint = [](ReportBand &band, ReportRun &run) {
            band.setText(QStringLiteral("page"), QStringLiteral("Lapas ") + QString::number(run.page));
        };
    }

    // ---- rows
    {
        ReportBand &b = r.detail;
        b.height = 34;
        // names and cols are matched by index, and the loop below also picks alignment and height
        // by index. A new entry must go into both lists at the same place and the index tests must
        // be adjusted.
        const QStringList names{QStringLiteral("nr"),  QStringLiteral("name"),  QStringLiteral("code"),
                                QStringLiteral("unit"), QStringLiteral("price"), QStringLiteral("cq"),
                                QStringLiteral("ca"),  QStringLiteral("bq"),    QStringLiteral("ba"),
                                QStringLiteral("note"), QStringLiteral("sq"),   QStringLiteral("sa"),
                                QStringLiteral("pq"),  QStringLiteral("pa")};
        const SpColumn cols[] = {c.nr,    c.name,   c.name,   c.unit,   c.price,  c.countedQ, c.countedA,
                                 c.bookQ, c.bookA,  c.name,   c.shortQ, c.shortA, c.surplusQ, c.surplusA};
        for (int i = 0; i < names.size(); ++i) {
            // Entries from index 10 on are the shortage and surplus columns, which the list does
            // not have.
            if (!sheet && i >= 10)
                break;
            const bool number = (i >= 4 && i <= 8) || i >= 10;
            // A row is stacked in three levels: most cells at 2, the code under the name at 16 and
            // the note at 32. The note starts at the name column and runs to the page edge, in the
            // list 718 - 30 = 688 wide.
            const int y = i == 2 ? 16 : i == 9 ? 32 : 2;
            addLabel(b, cols[i].x, y, i == 9 ? c.width - cols[i].x : cols[i].w, QString(),
                    number || i == 0 ? ReportLabel::Right : ReportLabel::Left, false, 8, names[i]);
        }
        // Runs for every row on the same band object, so whatever one row sets must be set again
        // or reset by the next.
        b.beforePrint = [rows, d, countedShown, sheet, c](ReportBand &band, ReportRun &run) {
            const ActRow &row = (*rows)[size_t(run.row)];
            // The note level at 32 needs 16 more than the plain height of 34; rows without a note
            // stay short.
            band.height = row.Pastaba.isEmpty() ? 34 : 50;
            // The shapes are replaced, not appended, or the rules of earlier rows would pile up.
            // The new rule sits on the bottom edge, at 33 or 49 depending on the height.
            band.shapes = {ReportShape{ReportShape::Line, 0, band.height - 1, (sheet ? c.surplusA.x + c.surplusA.w
                                                                                      : c.note.x + c.note.w),
                                       0, 1}};
            const auto text = [&](const char *name, const QString &t) { band.setText(QLatin1String(name), t); };
            const auto num = [&](const std::optional<double> &v, int decimals) {
                return v ? fixedText(*v, decimals) : QString();
            };
            // rowsPrinted does not yet include this row, hence the + 1. Rows without a code are
            // numbered as well.
            text("nr", QString::number(run.rowsPrinted + 1));
            text("name", row.Pavadinimas);
            text("code", row.Kodas ? QString::number(*row.Kodas) : QString());
            text("unit", row.Mvnt);
            text("price", num(row.Kaina, d.purchasePrice));
            text("cq", countedShown ? num(row.FaktKiekis, d.quantity) : QString());
            text("ca", countedShown ? num(row.FaktSuma, 2) : QString());
            text("bq", num(row.Kiekis, d.quantity));
            text("ba", num(row.Suma, 2));
            text("note", row.Pastaba);
            // A missing quantity counts as 0. With 7 counted for 70.00 and 10 on the books for
            // 100.00, diff is -3, so the shortage is 3 and its amount 100 - 70 = 30. The quantity
            // alone picks the side, so with equal quantities both amounts stay 0.
            const double diff = row.FaktKiekis.value_or(0) - row.Kiekis.value_or(0);
            double sq = 0, sa = 0, pq = 0, pa = 0;
            // The tolerance keeps binary rounding from showing as a surplus or shortage, as with
            // 0.1 + 0.2 against 0.3.
            if (diff > 1e-9) {
                pq = diff;
                pa = row.FaktSuma.value_or(0) - row.Suma.value_or(0);
            } else if (diff < -1e-9) {
                sq = -diff;
                sa = row.Suma.value_or(0) - row.FaktSuma.value_or(0);
            }
            if (sheet) {
                // A dash marks the side that does not apply. The amounts are tested by their
                // quantity, so an amount of 0 beside a real difference is still printed as a
                // number.
                const QString none = QStringLiteral("-");
                text("sq", sq > 0 ? fixedText(sq, d.quantity) : none);
                text("sa", sq > 0 ? fixedText(sa, 2) : none);
                text("pq", pq > 0 ? fixedText(pq, d.quantity) : none);
                text("pa", pq > 0 ? fixedText(pa, 2) : none);
            }
            // Rows without a code (totals and texts) add to no sum.
            if (row.isGoods())
                band.sums = {row.FaktKiekis.value_or(0), row.Kiekis.value_or(0), row.FaktSuma.value_or(0),
                             row.Suma.value_or(0), sq, sa, pq, pa};
            else
                band.sums.clear();
            // At the last row taken over from the report the summary must fit
            // below it, else a new page starts once; no page footer from here.
            if (row.Poz) {
                // This is the height of the summary band, 3 * 17 + 16 = 67, and must change
                // together with it.
                band.keepWithNext = 3 * kLine + 16;
                band.endsPageFooters = true;
            } else {
                // Both settings would otherwise carry over from an earlier row, since the band is
                // reused.
                band.keepWithNext = 0;
                band.endsPageFooters = false;
            }
        };
    }

    // ---- page footer
    {
        ReportBand &b = r.pageFooter;
        b.height = 2 * kLine + 6;
        addLabel(b, 0, 4, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("last"));
        addLabel(b, 0, 4 + kLine, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("sum"));
        b.beforePrint = [d](ReportBand &band, ReportRun &run) {
            // The count now includes the last row on the page, so it equals that row's number in
            // the first column.
            const int n = run.rowsPrinted;
            band.setText(QStringLiteral("last"), QStringLiteral("Paskutinis lape esančio įrašo eilės numeris: ") +
                                                     QString::number(n) + QStringLiteral(" (") + countInWords(n) +
                                                     u')');
            // Index 0 is the counted quantity, the first entry of the sums set by the row
            // callback; rows without a code add nothing to it.
            const double q = run.pageSum(0);
            QString t = QStringLiteral("Visų lape įrašytų turto objektų kiekių suma : ");
            // A sum that is practically zero leaves the line open after the colon. The absolute
            // value lets a negative sum print too.
            if (std::fabs(q) > 0.009)
                t += fixedText(q, d.quantity) + QStringLiteral(" (") + countInWords(q) + u')';
            band.setText(QStringLiteral("sum"), t);
        };
    }

    // ---- summary
    {
        ReportBand &b = r.summary;
        // The row callback reserves this same height below the last taken-over row.
        b.height = 3 * kLine + 16;
        addLabel(b, 0, 4, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("last"));
        addLabel(b, c.name.x, 4 + kLine, 200, QStringLiteral("IŠ  VISO:"), ReportLabel::Left, true);
        // The first four totals appear in both forms, the last four on the sheet alone; the loop
        // stops at index 4 for the list, so the order matters.
        const QList<QPair<QString, SpColumn>> totals{{QStringLiteral("cq"), c.countedQ}, {QStringLiteral("ca"), c.countedA},
                                                     {QStringLiteral("bq"), c.bookQ},    {QStringLiteral("ba"), c.bookA},
                                                     {QStringLiteral("sq"), c.shortQ},   {QStringLiteral("sa"), c.shortA},
                                                     {QStringLiteral("pq"), c.surplusQ}, {QStringLiteral("pa"), c.surplusA}};
        for (int i = 0; i < totals.size(); ++i) {
            if (!sheet && i >= 4)
                break;
            addLabel(b, totals[i].second.x, 4 + kLine, totals[i].second.w, QString(), ReportLabel::Right, true, 8,
                    totals[i].first);
        }
        addLabel(b, 0, 4 + 2 * kLine, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("found")).wrap = true;
        // Copied so that the callback does not depend on texts, which may be gone when the report
        // runs.
        const QString sign = texts.currencySign;
        b.beforePrint = [d, sheet, state, sign](ReportBand &band, ReportRun &run) {
            // Page footers have ended by now, so the summary gives the last row number in their
            // place.
            const int n = run.rowsPrinted;
            band.setText(QStringLiteral("last"), QStringLiteral("Paskutinis lape esančio įrašo eilės numeris: ") +
                                                     QString::number(n) + QStringLiteral(" (") + countInWords(n) +
                                                     u')');
            // Totals are read by their place in the row sums: 0 and 1 are the counted and book
            // quantities, 2 and 3 their amounts, 4 to 7 the shortage and surplus pairs.
            const double q = run.total(0), b2 = run.total(1);
            // The quantity decides for both cells, so a zero quantity leaves its amount blank as
            // well.
            if (std::fabs(q) > 0.009) {
                band.setText(QStringLiteral("cq"), fixedText(q, d.quantity));
                band.setText(QStringLiteral("ca"), fixedText(run.total(2), 2));
            }
            if (std::fabs(b2) > 0.009) {
                band.setText(QStringLiteral("bq"), fixedText(b2, d.quantity));
                band.setText(QStringLiteral("ba"), fixedText(run.total(3), 2));
            }
            // Unlike the counted and book totals, these are printed even when zero.
            if (sheet) {
                band.setText(QStringLiteral("sq"), fixedText(run.total(4), d.quantity));
                band.setText(QStringLiteral("sa"), fixedText(run.total(5), 2));
                band.setText(QStringLiteral("pq"), fixedText(run.total(6), d.quantity));
                band.setText(QStringLiteral("pa"), fixedText(run.total(7), 2));
            }
            QString found;
            if (std::fabs(q) > 0.009) {
                const double s = run.total(2);
                // The quantity is spelled out without a unit, the amount with the currency sign
                // and "ct".
                found = QStringLiteral(" KIEKIS : ") + fixedText(q, d.quantity) + QStringLiteral(" (") + countInWords(q) +
                        QStringLiteral(")  SUMA : ") + fixedText(s, 2) + QStringLiteral(" (") +
                        core::AmountInWords(sign, QStringLiteral("ct"), s) + u')';
                // Caps the text at 255 characters; when long words exceed that, the end is lost,
                // closing bracket included.
                found = found.left(255);
            }
            // Stored even when empty; the closing page repeats it after its own caption.
            state->found = found;
            band.setText(QStringLiteral("found"),
                         QStringLiteral("Faktiškai rasto turto ir įrašyta į aprašo lapus: ") + found);
        };
    }

    // ---- closing page
    {
        ReportBand &b = r.closing;
        int y = 0;
        addLabel(b, 0, y, c.width, QStringLiteral("Baigiamasis lapas"), ReportLabel::Center, true, 10);
        y += 2 * kLine;
        ReportLabel &statement = addLabel(
            b, 0, y, c.width,
            QStringLiteral("     Visą šiame inventorizacijos apraše išvardytą turtą komisija,man dalyvaujant, patikrino "
                           "natūra ir įrašė  į aprašą, todėl inventorizacijos komisijai pretenzijų neturiu. Už "
                           "išvardyto turto išsaugojimą atsakau."));
        statement.wrap = true;
        y += 3 * kLine;
        // With no first responsible person just the caption remains, without a signature line,
        // unlike on the title page.
        addLabel(b, 0, y, c.width,
                QStringLiteral("Materialiai atsakingas asmuo :          ") +
                    (texts.responsible[0].trimmed().isEmpty() ? QString() : spPersonLine(texts.responsible[0])))
            .wrap = true;
        y += kLine;
        for (int i = 1; i < 3; ++i)
            if (!texts.responsible[size_t(i)].trimmed().isEmpty()) {
                // The first of these persons lands two lines below the caption, which leaves room
                // for the caption's line to wrap once.
                y += kLine;
                addLabel(b, 250, y, c.width - 250, spPersonLine(texts.responsible[size_t(i)]));
            }
        y += 2 * kLine;
        // Counts every row of the report, those without a code included, in step with the
        // numbering of the rows.
        addLabel(b, 0, y, c.width,
                QStringLiteral("Inventorizacijos aprašo Nr.  ") + number + QStringLiteral("  paskutiniojo įrašo Nr.  ") +
                    QString::number(rows->size()));
        y += kLine;
        // Filled by the callback below. The text may run over several lines, so it wraps and the
        // next step of y reserves three.
        addLabel(b, 0, y, c.width, QString(), ReportLabel::Left, false, 8, QStringLiteral("found")).wrap = true;
        y += 3 * kLine;
        addLabel(b, 0, y, 160, QStringLiteral("Komisijos pirmininkas : "));
        addLabel(b, 0, y + 2 * kLine, 160, QStringLiteral("Nariai : "));
        for (const QString &line : spCommittee(texts)) {
            addLabel(b, 170, y, c.width - 170, line);
            y += kLine;
        }
        y += kLine;
        addLabel(b, 0, y, c.width,
                QStringLiteral("Inventorizacijos aprašą Nr.") + number +
                    QStringLiteral("  su buhalterinės apskaitos duomenimis sutikrino"));
        y += 2 * kLine;
        addLabel(b, 0, y, 160, QStringLiteral("Sutikrinimo data"));
        spBox(b, 170, y - 2, 200, 20);
        y += 2 * kLine;
        addLabel(b, 0, y, 160, QStringLiteral("Priedai"));
        spBox(b, 170, y - 2, 200, 20);
        // The committee and the responsible persons take a varying number of lines, so the height
        // can be set only after the last label is placed.
        b.height = y + 2 * kLine;
        // The state is read when the page prints, not when the report is built, as the summary has
        // not filled it before then.
        b.beforePrint = [state](ReportBand &band, ReportRun &) {
            band.setText(QStringLiteral("found"),
                         QStringLiteral("Faktiškai rasta turto ir įrašyta į inventorizacijos aprašo lapus : ") +
                             state->found);
        };
    }
    return r;
}

}  // namespace stock
