/*
 * Lays an inventory description out as printed reports, fills the numbered slots of form documents
 * from it and writes it to a spreadsheet. Each report builder copies the rows into a shared list
 * and hands the bands beforePrint functions, which set texts, heights and sums while the report
 * runs. The sums a detail band stores by position feed the footer, the summary and, where there is
 * one, the closing sheet, so a change of their order must be carried through all of these. Slot
 * numbers appear both in the container's copy and in the menus registered for it, and the two must
 * stay in step.
 */
#include "fixedassets/inventory_printouts.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "ddf/names.h"
#include "fixedassets/card_print.h"
#include "fixedassets/inventory_description.h"
#include "fixedassets/sql_names.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

#include <cmath>
#include <memory>

namespace fixedassets {

namespace {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportGroup;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::ReportShape;
using printforms::addLabel;
using printforms::addRule;

// The line pitch of the printed sheets: vertical positions and most band heights are multiples of
// it, so changing it moves texts and rules together. The 12-unit steps of the column headings do
// not follow it.
constexpr int kInvLine = 16;

// A whole number as text, halves rounded away from zero: 2.5 gives "3".
QString InvN0(double v) { return QString::number(std::round(v), 'f', 0); }
// Two decimals, never a negative zero. For -0.004 the rounding yields -0.0, which would print as
// "-0.00"; the comparison with 0 holds for -0.0 too, so plain 0.0 is printed in its place.
QString InvN2(double v) {
    const double r = std::round(v * 100) / 100;
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}
// The currency sign is read from the company settings at each call, so the words follow the
// setting in force when the report is run, not when it was built.
QString InvValueWords(double v) {
    return core::AmountInWords(core::companySettings().currencySign, QStringLiteral("ct"), v);
}
// "n (words)" of the material forms; "words ( n  )" of the others.
QString InvLastRowShort(int n) { return InventoryNumberWords(n) + QStringLiteral(" (") + QString::number(n) + u')'; }
QString InvLastRowWide(int n) { return InventoryNumberWords(n) + QStringLiteral(" ( ") + QString::number(n) + QStringLiteral("  )"); }
// Callers pass run total 0 as the quantity and run total 2 as the value, which is why the detail
// bands of every form keep those two positions for them.
QString InvQuantityAndSum(double q, double v) {
    return QStringLiteral(" KIEKIS : ") + InventoryNumberWords(q) + QStringLiteral(" ( ") + InvN0(q) + QStringLiteral(" )") +
           QStringLiteral(".  ") + QStringLiteral(" SUMA : ") + InvValueWords(v) + QStringLiteral(" ( ") + InvN2(v) +
           QStringLiteral(" )");
}

// Left edge and width of a column. A default one, of width 0, marks a column the form does not
// have; the loops that create labels test for it.
struct InvCol {
    int x = 0, w = 0;
};

// The shortage and surplus of a tangible row.
struct InvResult {
    // Shortage quantity and sum (sq, ss), then surplus quantity and sum (pq, ps). At most one of
    // the two pairs is filled for a row.
    double sq = 0, ss = 0, pq = 0, ps = 0;
};
// The quantities alone decide whether there is a shortage or a surplus; with equal quantities all
// four figures stay 0 even if the values differ. A row with no fact quantity counts as 0 found, so
// with book quantity 1 it is a shortage of 1. Found 3 against book 1, worth 300 and 100, gives a
// surplus of 2 worth 200.
InvResult InvRowResult(const MaterialRow &r) {
    InvResult out;
    const int d = r.faktKiekis.value_or(0) - r.buhKiekis;
    if (d < 0) out.sq = -d, out.ss = r.buhVerte - r.faktVerte;
    if (d > 0) out.pq = d, out.ps = r.faktVerte - r.buhVerte;
    return out;
}

// Ten lines: the chairman, two blanks, then four members with a blank between neighbours. The
// first member must stay at index 3, because InventoryCommissionBlock sets the members' caption
// three lines below the chairman.
QStringList InvCommissionLines(const InventoryHeading &h) {
    QStringList lines{h.chairman, QString(), QString()};
    for (int i = 0; i < 4; ++i) {
        lines << h.members[size_t(i)];
        if (i < 3) lines << QString();
    }
    return lines;
}


// The sheet is built downwards with y as the running position: "y +=" inside a call moves to the
// new line first, and a rule drawn after the call uses the moved y. Inserting a line therefore
// shifts everything below it, and the band height at the end follows.
void InvTitleSheet(ReportBand &b, int width, const QString &heading, const InventoryHeading &h) {
    int y = 0;
    addLabel(b, width - 160, y, 160, QStringLiteral("Titulinis lapas"), ReportLabel::Right);
    addLabel(b, 0, y += kInvLine, width, h.company, ReportLabel::Left, true, 9);
    addLabel(b, 0, y += 3 * kInvLine, width, heading + QStringLiteral(" Nr. ") + h.number, ReportLabel::Center, true, 10)
        .wrap = true;
    // This reaches the title through last(), so no other label may be added between the two
    // statements. The title may wrap to two lines, and the three-line step after it leaves one
    // line free.
    b.labels.last().height = 2 * kInvLine;
    y += 3 * kInvLine;
    addLabel(b, 100, y, width - 200, h.department + u' ' + h.departmentName, ReportLabel::Center);
    addRule(b, 100, y + 15, width - 200);
    addLabel(b, 100, y + kInvLine, width - 200, QStringLiteral("(turto buvimo vieta)"), ReportLabel::Center, false, 7);
    // The block returns the y under its last line; one more line is left before the text that
    // follows.
    y = InventoryCommissionBlock(b, y + 3 * kInvLine, width, InvCommissionLines(h), QStringLiteral("Nariai :")) + kInvLine;
    addLabel(b, 0, y, width, QStringLiteral("Komisijos sudarymo pagrindas (įsakymo data, Nr.)") + u' ' + h.basis);
    addLabel(b, 0, y += kInvLine, width,
             QStringLiteral("Inventorizacija atlikta pagal (data)  ") + h.booksDate + QStringLiteral("  apskaitos duomenis"));
    // Printed twice, above and below the confirmation, so the text is put together once.
    const QString responsible =
        QStringLiteral("Materialiai atsakingas asmuo (vardas, pavardė, pareigos)") + QStringLiteral("   ") + h.responsible;
    addLabel(b, 0, y += 2 * kInvLine, width, responsible);
    addLabel(b, 0, y += 2 * kInvLine, width, QStringLiteral("P A T V I R T I N I M A S"), ReportLabel::Center, true);
    // The reference points into the band's label list, so wrap and height are set before another
    // label is added, as a growing list can move its elements.
    ReportLabel &confirm = addLabel(
        b, 0, y += kInvLine, width,
        QStringLiteral("Iki inventorizacijos pradžios visi vertybių užpajamavimo ir nurašymo dokumentai pateikti "
                       "buhalterijai, visos materialinės vertybės perduotos mano (mūsų) materialinėn atsakomybėn, "
                       "užpajamuotos, o išduotosios - nurašytos."));
    confirm.wrap = true;
    // Three lines of height match the three-line step to the next label; a longer text needs both
    // changed, or it runs into the document numbers.
    confirm.height = 3 * kInvLine;
    addLabel(b, 0, y += 3 * kInvLine, width,
             QStringLiteral("Paskutiniojo perduoto į buhalteriją pajamų dokumento Nr.") + QStringLiteral("  ") + h.receiptDocument);
    addLabel(b, 0, y += kInvLine, width,
             QStringLiteral("Paskutiniojo perduoto į buhalteriją išlaidų dokumento Nr.") + QStringLiteral("  ") + h.issueDocument);
    addLabel(b, 0, y += 2 * kInvLine, width, responsible);
    addLabel(b, 0, y += 2 * kInvLine, width, QStringLiteral("Inventorizacija pradėta: ") + QStringLiteral("  ") + h.started);
    addLabel(b, 0, y += kInvLine, width, QStringLiteral("Inventorizacija baigta:   ") + QStringLiteral("  ") + h.finished);
    addLabel(b, 0, y += 2 * kInvLine, 260, QStringLiteral("Inventorizacijos aprašas surašytas"));
    addRule(b, 270, y + 14, 260);
    addLabel(b, 0, y += 2 * kInvLine, 260, QStringLiteral("Šį inventorizacijos aprašą sudaro"));
    addRule(b, 270, y + 14, 260);
    b.height = y + kInvLine;
}

// The final sheet; its "number" and "found" labels are filled from the run.
void InvFinalSheet(ReportBand &b, int width, const InventoryHeading &h) {
    // Same running position as on the title sheet. The labels given a name at the end of the call
    // are left empty here and get their text in InvClosing, since it depends on the finished run.
    int y = 0;
    addLabel(b, width - 160, y, 160, QStringLiteral("Baigiamasis lapas"), ReportLabel::Right);
    addLabel(b, 0, y += kInvLine, width, h.company, ReportLabel::Left, true, 9);
    ReportLabel &s = addLabel(
        b, 0, y += 2 * kInvLine, width,
        QStringLiteral("  Visą šiame inventorizacijos apraše išvardytą turtą komisija,man dalyvaujant,patikrino natūra "
                       "ir įrašė  į aprašą, todėl inventorizacijos komisijai pretenzijų neturiu.Už išvardyto turto "
                       "išsaugojimą atsakau."));
    s.wrap = true;
    s.height = 3 * kInvLine;
    addLabel(b, 0, y += 3 * kInvLine, width,
             QStringLiteral("Materialiai atsakingas asmuo :          ") + QStringLiteral("  ") + h.responsible);
    // The signature rule and its caption are placed from y without moving it; the three-line step
    // of the next label then clears both.
    addRule(b, width - 240, y + 2 * kInvLine, 220);
    addLabel(b, width - 240, y + 2 * kInvLine + 2, 220, QStringLiteral("(parašas,data)"), ReportLabel::Center, false, 7);
    addLabel(b, 0, y += 3 * kInvLine, width, QString(), ReportLabel::Left, false, 8, QStringLiteral("number"));
    addLabel(b, 0, y += 2 * kInvLine, width, QStringLiteral("Faktiškai rasta turto ir įrašyta į inventorizacijos aprašo lapus :"));
    addLabel(b, 0, y += kInvLine, width, QString(), ReportLabel::Left, false, 8, QStringLiteral("found"));
    // The same ten lines as on the title sheet, so both sheets show the commission in one
    // arrangement.
    y = InventoryCommissionBlock(b, y + 2 * kInvLine, width, InvCommissionLines(h), QStringLiteral("Nariai : ")) + kInvLine;
    addLabel(b, 0, y, width,
             QStringLiteral("Inventorizacijos aprašą Nr.") + h.number + QStringLiteral("  su buhalterinės apskaitos duomenimis sutikrino"));
    addRule(b, 0, y + 2 * kInvLine, width / 2);
    addLabel(b, 0, y += 3 * kInvLine, 160, QStringLiteral("Sutikrinimo data"));
    addRule(b, 170, y + 14, 200);
    addLabel(b, 0, y += 2 * kInvLine, 160, QStringLiteral("Priedai"));
    addRule(b, 170, y + 14, 400);
    b.height = y + 2 * kInvLine;
}

// A centred column heading of one or two lines, the second 12 units lower. Headings spanning
// several columns are added directly, as their width is not that of a single column.
void InvHeading(ReportBand &b, const InvCol &c, int y, const QString &a, const QString &second = QString()) {
    addLabel(b, c.x, y, c.w, a, ReportLabel::Center, false, 7);
    if (!second.isEmpty()) addLabel(b, c.x, y + 12, c.w, second, ReportLabel::Center, false, 7);
}

// The top of every description's page header: company, sheet number, title,
// description number and the place over its caption; returns the y of the
// rule that opens the column headings.
int InvPageHeaderTop(ReportBand &b, int width, const QString &company, const QString &title, const QString &number,
                     const QString &place) {
    addLabel(b, 0, 0, width - 200, company);
    // Left empty under the name "page": the page header's beforePrint fills it, as the number is
    // known only while printing.
    addLabel(b, width - 200, 0, 200, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    addLabel(b, 0, 2 * kInvLine, width, title, ReportLabel::Center, true, 10);
    addLabel(b, 0, 3 * kInvLine, width, number, ReportLabel::Center);
    addLabel(b, 100, 4 * kInvLine, width - 200, place, ReportLabel::Center);
    addRule(b, 100, 4 * kInvLine + 15, width - 200);
    addLabel(b, 100, 5 * kInvLine, width - 200, QStringLiteral("(turto buvimo vieta)"), ReportLabel::Center, false, 7);
    // 6 * 16 + 4 = 100. Callers place their headings and the closing rule relative to this value,
    // so lines added above move the column headings along with it.
    const int t = 6 * kInvLine + 4;
    addRule(b, 0, t, width);
    return t;
}

// The summary: the last row's line, the bold totals under their columns and
// the found quantity and sum.
void InvSummaryBand(ReportBand &b, int width, int height, int totalX, const QList<QPair<QString, InvCol>> &cols,
                    int fontSize) {
    // The height has to be the same figure that the detail band gives to InvKeepLastWithSummary,
    // otherwise too little or too much room is reserved below the last row. The callers use 4 * 16
    // + 8 = 72, and the fourth line starts at 4 + 48 = 52.
    b.height = height;
    b.endsPageFooters = true;
    addRule(b, 0, 1, width);
    addLabel(b, 0, 4, width, QString(), ReportLabel::Left, false, 8, QStringLiteral("last"));
    addLabel(b, totalX, 4 + kInvLine, 160, QStringLiteral("IŠ  VISO:"), ReportLabel::Left, true);
    // Each total gets the label name under which the caller's beforePrint later sets it. Columns
    // of width 0, such as the shortage and surplus outside the statements, get no label.
    for (const auto &[n, c] : cols)
        if (c.w > 0) addLabel(b, c.x, 4 + kInvLine, c.w, QString(), ReportLabel::Right, true, fontSize, n);
    addLabel(b, 0, 4 + 2 * kInvLine, width, QStringLiteral("Faktiškai rasto turto ir įrašyta į aprašo lapus:"));
    addLabel(b, 0, 4 + 3 * kInvLine, width, QString(), ReportLabel::Left, false, 8, QStringLiteral("found"));
}

// The final sheet with its texts filled from the run: the last row's
// number as the form writes it and, once counted, what was found.
void InvClosing(ReportBand &b, int width, const InventoryHeading &h, bool counted,
                const std::function<QString(const ReportRun &)> &lastRow) {
    // Only the fixed part is laid out here. The function set below runs after the builder has
    // returned, so it holds its own copies of the number, the flag and the last-row function and
    // not a reference to the heading.
    InvFinalSheet(b, width, h);
    b.beforePrint = [counted, lastRow, number = h.number](ReportBand &band, ReportRun &run) {
        band.setText(QStringLiteral("number"), QStringLiteral("Inventorizacijos aprašo Nr.  ") + number +
                                                   QStringLiteral("  paskutiniojo įrašo Nr.  ") + lastRow(run));
        // Without counted facts the line stays empty instead of stating that nothing was found.
        band.setText(QStringLiteral("found"), counted ? InvQuantityAndSum(run.total(0), run.total(2)) : QString());
    };
}

// Takes over the band's beforePrint, so a page header with texts of its own to fill has to set the
// page number itself, as the securities form does.
void InvPageNumbers(ReportBand &b) {
    b.beforePrint = [](ReportBand &band, ReportRun &run) {
        band.setText(QStringLiteral("page"), QStringLiteral("Lapas ") + QString::number(run.page));
    };
}

// The last row goes with the summary, whose page has no footer.
void InvKeepLastWithSummary(ReportBand &band, const ReportRun &run, int count, int summaryHeight) {
    // The same band serves row after row, so both settings are written for every row and not just
    // for the last; a value left over from an earlier row would otherwise carry on.
    const bool lastRow = run.row == count - 1;
    band.keepWithNext = lastRow ? summaryHeight : 0;
    band.endsPageFooters = lastRow;
}

// Needs a label named "last" in the band; the page footers and the summaries both create one.
void InvSetLastRow(ReportBand &band, const QString &number) {
    band.setText(QStringLiteral("last"), QStringLiteral("Paskutinis lape esančio įrašo eilės numeris:") + u' ' + number);
}

// The EilNr of the last row printed so far.
template <class Row>
std::function<int(const ReportRun &)> InvLastEilNr(const std::shared_ptr<QList<Row>> &rows) {
    // rowsPrinted counts the rows already out, so the latest is at rowsPrinted - 1, and 0 is
    // returned before the first. The index is valid only while the list is in print order. Holding
    // the shared pointer keeps the rows alive for as long as the bands that use the function.
    return [rows](const ReportRun &run) { return run.rowsPrinted > 0 ? rows->at(run.rowsPrinted - 1).eilNr : 0; };
}

// The sheet footer of the forms numbered by EilNr: the last row's number
// and the sheet's quantity, both "words ( n  )".
void InvNumberedFooter(ReportBand &b, int width, const std::function<int(const ReportRun &)> &lastNr) {
    b.height = 2 * kInvLine + 6;
    addRule(b, 0, 1, width);
    addLabel(b, 0, 4, width, QString(), ReportLabel::Left, false, 8, QStringLiteral("last"));
    addLabel(b, 0, 4 + kInvLine, width, QString(), ReportLabel::Left, false, 8, QStringLiteral("quantity"));
    // Sum 0 of the detail band is the quantity, added up for the current page only. For the
    // intangible form, where a row adds 1, it is the number of rows on the page.
    b.beforePrint = [lastNr](ReportBand &band, ReportRun &run) {
        InvSetLastRow(band, InvLastRowWide(lastNr(run)));
        band.setText(QStringLiteral("quantity"), QStringLiteral("Visų lape įrašytų turto objektų kiekių suma : ") +
                                                     InvLastRowWide(int(run.pageSum(0))));
    };
}

// ---- the four forms of the tangible and short-term rows

BandedReport InvMaterialPrintout(InventoryPrintout form, const InventoryDescription &d, const InventoryHeading &h,
                              const QHash<int, QString> &locationNames) {
    // Three independent choices drive the four forms: the wording for short-term assets, the
    // result columns of a statement, and the layout with a single line per row. The last applies
    // to the short-term statement only, so oneLine implies the other two.
    const bool shortTerm = form == InventoryPrintout::ShortTerm || form == InventoryPrintout::ShortTermStatement;
    const bool statement = form == InventoryPrintout::TangibleStatement || form == InventoryPrintout::ShortTermStatement;
    const bool oneLine = form == InventoryPrintout::ShortTermStatement;
    // When the fact total is zero, the fact cells of the rows, the result cells, the fact totals
    // and the found text are left blank, while the book side prints as usual.
    const bool counted = d.materialFactTotal() > 0;
    // The bands read the rows after this function has returned, so they share ownership of a copy.
    // It also lets the rows be sorted below without changing the order in the description.
    const auto rows = std::make_shared<QList<MaterialRow>>(d.material());
    const bool byLocation = d.locationGrouping;
    // The location header appears when the key changes from one row to the next, so rows of a
    // location must be adjacent. Unsorted, a location would get several headers, each with the
    // subtotals of the whole location.
    if (byLocation)
        std::stable_sort(rows->begin(), rows->end(), [](const MaterialRow &a, const MaterialRow &b) {
            // Within a location the rows follow eilNr; rows equal in both keep their order, as the
            // sort is stable.
            return a.itVieta != b.itVieta ? a.itVieta < b.itVieta : a.eilNr < b.eilNr;
        });

    BandedReport r;
    // Set before the width is asked for below: the result columns need the wide page, and rules
    // and spanning labels are sized from that width.
    r.landscape = statement;
    r.rowCount = int(rows->size());
    r.titleOwnPage = true;
    // The title sheet fills a page of its own, so the column headings start on the page after it.
    r.pageHeaderOnFirstPage = false;
    r.printsWhenEmpty = false;
    const int width = r.width() - 2 * r.margin;

    QString title = shortTerm ? QStringLiteral("TRUMPALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS")
                              : QStringLiteral("ILGALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS ");
    // Only the tangible statement has a title of its own; the short-term statement keeps the
    // short-term title chosen above.
    if (form == InventoryPrintout::TangibleStatement)
        title = QStringLiteral("ILGALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS / SUTIKRINIMO ŽINIARAŠTIS");
    const QString nameHeading = shortTerm ? QStringLiteral("Trumpalaikio turto pavadinimas")
                                          : QStringLiteral("Ilgalaikio turto pavadinimas, trumpa techninė charakteristika, paskirtis");

    // Columns: the description puts the name on a line of its own; the
    // short-term statement keeps each row on one line.
    InvCol nr{0, 30}, inv{38, 54}, name{94, width - 94}, year{94, 44}, service{140, 66}, unit{208, 44}, price{254, 66},
        fq{322, 50}, fv{374, 72}, bq{448, 50}, bv{500, 72}, sq, ss, pq, ps, last;
    // The two-line statement adds the results to the right of the book value, which ends at 500 +
    // 72 = 572, and a last column for a year.
    if (statement) sq = {574, 50}, ss = {626, 72}, pq = {700, 50}, ps = {752, 72}, last = {826, 60};
    if (oneLine) {
        name = {94, 250};
        service = {346, 66};  // the purchase date
        // With the name on the same line as the figures everything from the unit on moves right,
        // the fact quantity for example from 322 to 528. The surplus sum ends at 958 + 72 = 1030,
        // and the last column is dropped.
        unit = {414, 44}, price = {460, 66}, fq = {528, 50}, fv = {580, 72}, bq = {654, 50}, bv = {706, 72};
        sq = {780, 50}, ss = {832, 72}, pq = {906, 50}, ps = {958, 72}, last = {};
    }
    // The figures sit under the name in the two-line layout and beside it in the one-line layout;
    // the row labels add this offset.
    const int figuresY = oneLine ? 0 : kInvLine;

    InvTitleSheet(r.title, width, title, h);

    // ---- page header with the column headings
    {
        ReportBand &b = r.pageHeader;
        const QString place = statement ? h.department + u' ' + h.departmentName + QStringLiteral("   ") + h.locationCaption
                                        : h.locationCaption;
        const int t = InvPageHeaderTop(b, width, h.company, title,
                                       QStringLiteral(" Inventorizacijos aprašo Nr.") + u' ' + h.number, place);
        InvHeading(b, nr, t + 4, QStringLiteral("Eil."));
        InvHeading(b, inv, t + 4, QStringLiteral("Inv.Nr"));
        addLabel(b, name.x, t + 4, oneLine ? name.w : width - name.x, nameHeading, ReportLabel::Left, false, 7);
        // The first line of the figures' headings. In the two-line layout it lies 24 units lower,
        // leaving room for the name heading that runs across the page above it.
        const int f = t + 4 + (oneLine ? 0 : 2 * 12);
        if (oneLine) {
            InvHeading(b, service, f, QStringLiteral("Pirkimo"), QStringLiteral("data"));
        } else {
            InvHeading(b, year, f, QStringLiteral("Išl.(pagam.)"), QStringLiteral("metai"));
            InvHeading(b, service, f, QStringLiteral("Naudojimo"), QStringLiteral("įm. pradžia"));
        }
        InvHeading(b, unit, f, QStringLiteral("Matavimo"), QStringLiteral("rodiklis"));
        InvHeading(b, price, f, oneLine ? QStringLiteral("Kaina, ") + core::companySettings().currencySign : QStringLiteral("Kaina"));
        // Spans the quantity and value columns, whose own headings stand 12 units lower.
        addLabel(b, fq.x, f, fq.w + fv.w, QStringLiteral("Faktiškai rasta"), ReportLabel::Center, false, 7);
        InvHeading(b, fq, f + 12, QStringLiteral("kiekis"));
        InvHeading(b, fv, f + 12, QStringLiteral("vertė"));
        addLabel(b, bq.x, f, bq.w + bv.w, QStringLiteral("Pagal buh.duomenis"), ReportLabel::Center, false, 7);
        InvHeading(b, bq, f + 12, QStringLiteral("kiekis"));
        InvHeading(b, bv, f + 12, QStringLiteral("vertė"));
        if (statement) {
            // Runs from the left edge of the shortage quantity to the right edge of the surplus
            // sum: 752 + 72 - 574 = 250 in the two-line statement.
            addLabel(b, sq.x, f - 12, ps.x + ps.w - sq.x, QStringLiteral("Inventorizavimo rezultatai"), ReportLabel::Center,
                     false, 7);
            addLabel(b, sq.x, f, sq.w + ss.w, QStringLiteral("trūkumas"), ReportLabel::Center, false, 7);
            addLabel(b, pq.x, f, pq.w + ps.w, QStringLiteral("perteklius"), ReportLabel::Center, false, 7);
            for (const InvCol &c : {sq, pq}) InvHeading(b, c, f + 12, QStringLiteral("Kiekis"));
            for (const InvCol &c : {ss, ps}) InvHeading(b, c, f + 12, QStringLiteral("Suma"));
            if (last.w) {
                InvHeading(b, last, f - 12, QStringLiteral("Paskut."), QStringLiteral("nusid.pask."));
                InvHeading(b, last, f + 12, QStringLiteral("metai"));
            }
        }
        if (!oneLine) addLabel(b, name.x, f + 3 * 12, 200, QStringLiteral("Pastabos"), ReportLabel::Left, false, 7);
        // Room for six heading lines of 12 units or for three, plus 8: 80 or 44. A heading line
        // added above needs this raised, or the closing rule cuts through it.
        const int height = (oneLine ? 3 : 6) * 12 + 8;
        addRule(b, 0, t + height, width);
        b.height = t + height + 2;
        InvPageNumbers(b);
    }

    // ---- the location's header, with the statement's subtotals
    if (byLocation) {
        // The header prints ahead of its rows, when the run has not summed them yet, so the
        // subtotals of each location are worked out beforehand. Only the one-line form shows them.
        auto subs = std::make_shared<QHash<int, QList<double>>>();
        for (const MaterialRow &row : *rows) {
            const InvResult x = InvRowResult(row);
            QList<double> &s = (*subs)[row.itVieta];
            // A location met for the first time gets an empty list, which this fills with eight
            // zeros; for later rows the size is already right and nothing changes.
            s.resize(8);
            // Quantity and value alternate here: fact, fact, book, book, then shortage and
            // surplus. This is the order of the header's columns below and not that of the detail
            // band's sums, which hold both quantities before both values.
            const double v[] = {double(row.faktKiekis.value_or(0)), row.faktVerte, double(row.buhKiekis), row.buhVerte,
                                x.sq, x.ss, x.pq, x.ps};
            for (int i = 0; i < 8; ++i) s[i] += v[i];
        }
        ReportGroup g;
        // The location code is the key, not its name, so two locations with the same name keep
        // separate headers.
        g.key = [rows](int row) { return QString::number(rows->at(row).itVieta); };
        ReportBand &b = g.header;
        b.height = kInvLine + 6;
        b.shapes = {ReportShape{ReportShape::Line, 0, 0, width, 0, 1}, ReportShape{ReportShape::Line, 0, kInvLine + 4, width, 0, 1}};
        // In the one-line form the caption stops 4 units before the fact quantity, at 524, because
        // the subtotals stand on the same line.
        ReportLabel &l = addLabel(b, 0, 3, oneLine ? fq.x - 4 : width, QString(), ReportLabel::Left, true, 8,
                                  QStringLiteral("location"));
        l.italic = true;
        // Must stay in the order of the subtotal array, as text i below is taken from figure i.
        const QList<QPair<QString, InvCol>> cols{{QStringLiteral("fq"), fq}, {QStringLiteral("fv"), fv}, {QStringLiteral("bq"), bq},
                                              {QStringLiteral("bv"), bv}, {QStringLiteral("sq"), sq}, {QStringLiteral("ss"), ss},
                                              {QStringLiteral("pq"), pq}, {QStringLiteral("ps"), ps}};
        if (oneLine)
            for (const auto &[n, c] : cols) addLabel(b, c.x, 3, c.w, QString(), ReportLabel::Right, true, 8, n);
        const auto names = std::make_shared<QHash<int, QString>>(locationNames);
        // run.row is read as a row of the group that begins here, which gives the location code. A
        // code missing from the names prints alone, since value() returns an empty text for it.
        b.beforePrint = [rows, subs, names, cols, oneLine](ReportBand &band, ReportRun &run) {
            const int code = rows->at(run.row).itVieta;
            band.setText(QStringLiteral("location"), QString::number(code) + u' ' + names->value(code));
            if (!oneLine) return;
            const QList<double> s = subs->value(code);
            // The index i - i % 2 finds the quantity of a pair: for i = 5 it is 4, for i = 7 it is
            // 6. A shortage or surplus with zero quantity thus shows a dash in both cells, while
            // the fact and book figures always print as numbers.
            for (int i = 0; i < 8; ++i)
                band.setText(cols[i].first, i >= 4 && s[i - i % 2] == 0 ? QStringLiteral("-") : InvN2(s[i]));
        };
        r.groups << g;
    }

    // ---- rows
    const int summaryHeight = 4 * kInvLine + 8;
    {
        ReportBand &b = r.detail;
        addLabel(b, nr.x, figuresY + 2, nr.w, QString(), ReportLabel::Right, false, 8, QStringLiteral("nr"));
        addLabel(b, inv.x, figuresY + 2, inv.w, QString(), ReportLabel::Left, false, 8, QStringLiteral("inv"));
        addLabel(b, name.x, 2, name.w, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
        // The names here are those that beforePrint sets texts by. The year column is replaced by
        // an empty one in the one-line form, where the space belongs to the name.
        const QList<QPair<QString, InvCol>> cells{
            {QStringLiteral("year"), oneLine ? InvCol{} : year}, {QStringLiteral("service"), service},
            {QStringLiteral("unit"), unit}, {QStringLiteral("price"), price}, {QStringLiteral("fq"), fq},
            {QStringLiteral("fv"), fv}, {QStringLiteral("bq"), bq}, {QStringLiteral("bv"), bv},
            {QStringLiteral("sq"), sq}, {QStringLiteral("ss"), ss}, {QStringLiteral("pq"), pq},
            {QStringLiteral("ps"), ps}, {QStringLiteral("last"), last}};
        for (const auto &[n, c] : cells)
            if (c.w > 0) addLabel(b, c.x, figuresY + 2, c.w, QString(), ReportLabel::Right, false, 8, n);
        if (!oneLine) addLabel(b, name.x, 2 * kInvLine + 2, name.w, QString(), ReportLabel::Left, false, 8, QStringLiteral("note")).italic = true;
        const int count = int(rows->size());
        // Runs before each row and prepares the one detail band for it: height, rule, texts, sums
        // and page behaviour. Whatever depends on the row must be assigned anew here.
        b.beforePrint = [rows, counted, statement, oneLine, width, count](ReportBand &band, ReportRun &run) {
            const MaterialRow &row = rows->at(run.row);
            // One line takes 19 units; name and figures take 34, and a remark adds a third line
            // for 50. The rule is placed from this height, so the height has to be set first.
            band.height = oneLine ? 19 : row.pastabos.isEmpty() ? 34 : 50;
            band.shapes = {ReportShape{ReportShape::Line, 0, band.height - 1, width, 0, 1}};
            const auto text = [&band](const char *n, const QString &t) { band.setText(QLatin1String(n), t); };
            // The running number in print order, not the row's eilNr, which would jump about when
            // rows are grouped by location. The footer, the summary and the closing sheet name
            // rowsPrinted as the last number to agree with it.
            text("nr", QString::number(run.rowsPrinted + 1));
            text("inv", row.invNr);
            text("name", row.pavChar);
            text("year", row.islMetai ? QString::number(*row.islMetai) : QString());
            text("service", oneLine ? row.pirkData : row.eksplData);
            text("unit", row.mVnt);
            text("price", InvN2(row.pradVerte));
            // A row without a fact quantity stays blank here even when others are counted; its
            // fact value is still printed, as "0.00" if zero.
            text("fq", counted && row.faktKiekis ? QString::number(*row.faktKiekis) : QString());
            text("fv", counted ? InvN2(row.faktVerte) : QString());
            text("bq", QString::number(row.buhKiekis));
            text("bv", InvN2(row.buhVerte));
            text("note", row.pastabos);
            // The first four characters of a date written with the year in front: "2020.05.31"
            // gives "2020".
            text("last", row.paskNaudData.left(4));
            const InvResult x = InvRowResult(row);
            if (statement) {
                // Once facts are counted, a cell without a result shows a dash; before that it is
                // blank.
                const QString none = counted ? QStringLiteral("-") : QString();
                const auto q = [oneLine](double v) { return oneLine ? InvN2(v) : InvN0(v); };
                text("sq", counted && x.sq > 0 ? q(x.sq) : none);
                // The sum cell depends on the quantity, not on the sum, so a shortage worth
                // nothing still prints "0.00" beside its quantity.
                text("ss", counted && x.sq > 0 ? InvN2(x.ss) : none);
                text("pq", counted && x.pq > 0 ? q(x.pq) : none);
                text("ps", counted && x.pq > 0 ? InvN2(x.ps) : none);
            }
            // These positions are what pageSum and total are asked for: 0 fact quantity, 1 book
            // quantity, 2 fact value, 3 book value, 4 to 7 the results. They are stored whether or
            // not facts are counted; the bands that print them decide what is shown.
            band.sums = {double(row.faktKiekis.value_or(0)), double(row.buhKiekis), row.faktVerte, row.buhVerte,
                         x.sq, x.ss, x.pq, x.ps};
            InvKeepLastWithSummary(band, run, count, summaryHeight);
        };
    }

    // ---- page footer
    {
        ReportBand &b = r.pageFooter;
        // Room for three lines: 3 * 16 + 6 = 54. The third, the value in words, is filled only in
        // the one-line form, but the height is the same for all four.
        b.height = 3 * kInvLine + 6;
        addRule(b, 0, 1, width);
        addLabel(b, 0, 4, width, QString(), ReportLabel::Left, false, 8, QStringLiteral("last"));
        addLabel(b, 0, 4 + kInvLine, width, QString(), ReportLabel::Left, false, 8, QStringLiteral("quantity"));
        addLabel(b, 0, 4 + 2 * kInvLine, width, QString(), ReportLabel::Left, false, 8, QStringLiteral("value"));
        b.beforePrint = [counted, oneLine](ReportBand &band, ReportRun &run) {
            InvSetLastRow(band, InvLastRowShort(run.rowsPrinted));
            QString q = QStringLiteral("Visų lape įrašytų turto objektų kiekių suma : ");
            // Before anything is counted the caption stands alone, without a figure after it.
            if (counted) q += InventoryNumberWords(run.pageSum(0)) + QStringLiteral(" ( ") + InvN0(run.pageSum(0)) + QStringLiteral("  )");
            band.setText(QStringLiteral("quantity"), q);
            if (oneLine)
                band.setText(QStringLiteral("value"), QStringLiteral("Visų lape įrašytų turto objektų suma : ") +
                                                          InvValueWords(run.pageSum(2)) + QStringLiteral(" ( ") +
                                                          InvN2(run.pageSum(2)) + QStringLiteral(" )"));
        };
    }

    // ---- summary
    {
        ReportBand &b = r.summary;
        // The totals' caption starts under the name in the one-line form and under the inventory
        // number otherwise. It is 160 units wide and so ends before the fact quantity in both: at
        // 254 against 528, and at 198 against 322.
        InvSummaryBand(b, width, summaryHeight, oneLine ? name.x : inv.x,
                       {{QStringLiteral("fq"), fq}, {QStringLiteral("bq"), bq}, {QStringLiteral("fv"), fv}, {QStringLiteral("bv"), bv},
                        {QStringLiteral("sq"), sq}, {QStringLiteral("ss"), ss}, {QStringLiteral("pq"), pq}, {QStringLiteral("ps"), ps}},
                       8);
        b.beforePrint = [counted, statement, oneLine](ReportBand &band, ReportRun &run) {
            InvSetLastRow(band, InvLastRowShort(run.rowsPrinted));
            if (counted) {
                band.setText(QStringLiteral("fq"), InvN0(run.total(0)));
                band.setText(QStringLiteral("fv"), InvN2(run.total(2)));
                band.setText(QStringLiteral("found"), InvQuantityAndSum(run.total(0), run.total(2)));
            }
            // The book totals do not depend on counted facts and are set in every case.
            band.setText(QStringLiteral("bq"), InvN0(run.total(1)));
            band.setText(QStringLiteral("bv"), InvN2(run.total(3)));
            // Totals 4 to 7 go to the four result columns in turn. Even positions are quantities
            // and print whole, except in the one-line form, where its rows also show quantities
            // with two decimals; odd positions are sums.
            if (statement && counted)
                for (int i = 4; i < 8; ++i)
                    band.setText(i == 4 ? QStringLiteral("sq") : i == 5 ? QStringLiteral("ss") : i == 6 ? QStringLiteral("pq") : QStringLiteral("ps"),
                                 i % 2 == 0 && !oneLine ? InvN0(run.total(i)) : InvN2(run.total(i)));
        };
    }

    InvClosing(r.closing, width, h, counted, [](const ReportRun &run) { return InvLastRowShort(run.rowsPrinted); });
    return r;
}

// ---- intangible and securities descriptions

BandedReport InvIntangiblePrintout(const InventoryDescription &d, const InventoryHeading &h,
                                const std::function<int(const QString &)> &measure) {
    // The value by acquisition documents plays the part of the fact side in this form; with a zero
    // total its column and the found text stay blank.
    const bool counted = d.intangibleDocumentTotal() > 0;
    const auto rows = std::make_shared<QList<IntangibleRow>>(d.intangible());
    BandedReport r;
    r.landscape = true;
    r.rowCount = int(rows->size());
    r.titleOwnPage = true;
    r.pageHeaderOnFirstPage = false;
    r.printsWhenEmpty = false;
    const int width = r.width() - 2 * r.margin;
    const QString title = QStringLiteral("ILGALAIKIO  NEMATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS");
    // The name column is 400 units wide, the same figure at which beforePrint splits a long name;
    // the two have to change together.
    const InvCol nr{0, 36}, name{38, 400}, unit{440, 50}, docName{492, 120}, docDate{614, 66}, docNr{682, 90},
        registered{774, 66}, byDoc{842, 90}, byBooks{934, 90};
    InvTitleSheet(r.title, width, title, h);
    {
        ReportBand &b = r.pageHeader;
        const int t = InvPageHeaderTop(b, width, h.company, title,
                                       QStringLiteral(" Inventorizacijos aprašo Nr.") + u' ' + h.number,
                                       h.department + u' ' + h.departmentName);
        InvHeading(b, nr, t + 4, QStringLiteral("Eil. Nr."));
        InvHeading(b, name, t + 4, QStringLiteral("Nematerialiojo ilgalaikio"), QStringLiteral("turto pavadinimas"));
        InvHeading(b, unit, t + 4, QStringLiteral("Matavimo"), QStringLiteral("rodiklis"));
        // Covers the three document columns below it: 682 + 90 - 492 = 280 units.
        addLabel(b, docName.x, t + 4, docNr.x + docNr.w - docName.x, QStringLiteral("Įsigijimo dokumentas"), ReportLabel::Center, false, 7);
        InvHeading(b, docName, t + 16, QStringLiteral("Pavadinimas"));
        InvHeading(b, docDate, t + 16, QStringLiteral("Data"));
        InvHeading(b, docNr, t + 16, QStringLiteral("Nr"));
        InvHeading(b, registered, t + 4, QStringLiteral("Užregistr."), QStringLiteral("apskaitoje"));
        addLabel(b, byDoc.x, t + 4, byDoc.w + byBooks.w, QStringLiteral("Vertė"), ReportLabel::Center, false, 7);
        InvHeading(b, byDoc, t + 16, QStringLiteral("pirm.dokum"));
        InvHeading(b, byBooks, t + 16, QStringLiteral("buh.duomenis"));
        addRule(b, 0, t + 34, width);
        b.height = t + 36;
        InvPageNumbers(b);
    }
    const int summaryHeight = 4 * kInvLine + 8;
    {
        ReportBand &b = r.detail;
        addLabel(b, nr.x, 2, nr.w, QString(), ReportLabel::Right, false, 8, QStringLiteral("nr"));
        addLabel(b, name.x, 2, name.w, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
        addLabel(b, name.x, 2 + kInvLine, name.w, QString(), ReportLabel::Left, false, 8, QStringLiteral("name2"));
        const QList<QPair<QString, InvCol>> cells{{QStringLiteral("unit"), unit},       {QStringLiteral("docName"), docName},
                                               {QStringLiteral("docDate"), docDate}, {QStringLiteral("docNr"), docNr},
                                               {QStringLiteral("registered"), registered}, {QStringLiteral("byDoc"), byDoc},
                                               {QStringLiteral("byBooks"), byBooks}};
        // The value columns are recognised by names that begin with "by" and are right-aligned; a
        // new money column needs such a name to line up like them.
        for (const auto &[n, c] : cells)
            addLabel(b, c.x, 2, c.w, QString(), n.startsWith(QLatin1String("by")) ? ReportLabel::Right : ReportLabel::Left,
                     false, 8, n);
        // The remark shares the second line with the rest of a split name. They do not collide,
        // since the name column ends at 438 and the remark starts at 492.
        addLabel(b, docName.x, 2 + kInvLine, width - docName.x, QString(), ReportLabel::Left, false, 8, QStringLiteral("note")).italic = true;
        // Without a measuring function a character is taken as 7 units wide, so 57 characters
        // (399) still fit and 58 (406) are split.
        const auto width400 = measure ? measure : [](const QString &t) { return 7 * int(t.size()); };
        const int count = int(rows->size());
        b.beforePrint = [rows, counted, width, width400, count](ReportBand &band, ReportRun &run) {
            const IntangibleRow &row = rows->at(run.row);
            // A name wider than 400 pixels goes on at a blank on a second line.
            QString first = row.pavadinimas, second;
            // The text is shortened one character at a time until it fits, then cut back to the
            // last blank. The search starts at the cut itself, so a word that ends exactly there
            // stays whole. With the 7-unit estimate, a name of 70 characters whose last blank
            // before the limit is at index 50 is first cut to 57, then to 50.
            if (width400(first) > 400) {
                int cut = int(first.size());
                while (cut > 0 && width400(first.left(cut)) > 400) --cut;
                const int blank = first.lastIndexOf(u' ', cut);
                // With no blank, or only one at the very start, the cut inside the word stays;
                // accepting index 0 would leave the first line empty.
                if (blank > 0) cut = blank;
                // Trimming drops the blank at which the name was split, so the second line starts
                // flush with the first.
                second = first.mid(cut).trimmed();
                first = first.left(cut);
            }
            // Either a remark or a second part of the name calls for the second line; having both
            // takes no more room.
            band.height = !row.pastabos.isEmpty() || !second.isEmpty() ? 36 : 19;
            band.shapes = {ReportShape{ReportShape::Line, 0, band.height - 1, width, 0, 1}};
            const auto text = [&band](const char *n, const QString &t) { band.setText(QLatin1String(n), t); };
            // This form prints the row's own eilNr, so its footer, summary and closing sheet look
            // the last number up through InvLastEilNr instead of using the count of rows.
            text("nr", QString::number(row.eilNr));
            text("name", first);
            text("name2", second);
            text("unit", row.mVnt);
            text("docName", row.dokPavadinimas);
            text("docDate", row.dokData);
            text("docNr", row.dokNr);
            text("registered", row.eksplData);
            text("byDoc", counted ? InvN2(row.verteDok) : QString());
            text("byBooks", InvN2(row.verteBuh));
            text("note", row.pastabos);
            // Each row counts as one object on both sides, so total 0 is the number of rows;
            // positions 2 and 3 hold the document and the book value, matching the other forms.
            band.sums = {1, 1, row.verteDok, row.verteBuh, double(row.eilNr)};
            InvKeepLastWithSummary(band, run, count, summaryHeight);
        };
    }
    // One function serves the footer, the summary and the closing sheet, so all three name the
    // same last number.
    const auto lastNr = InvLastEilNr(rows);
    InvNumberedFooter(r.pageFooter, width, lastNr);
    {
        ReportBand &b = r.summary;
        InvSummaryBand(b, width, summaryHeight, name.x, {{QStringLiteral("byDoc"), byDoc}, {QStringLiteral("byBooks"), byBooks}}, 8);
        b.beforePrint = [counted, lastNr](ReportBand &band, ReportRun &run) {
            InvSetLastRow(band, InvLastRowWide(lastNr(run)));
            if (counted) {
                band.setText(QStringLiteral("byDoc"), InvN2(run.total(2)));
                band.setText(QStringLiteral("found"), InvQuantityAndSum(run.total(0), run.total(2)));
            }
            band.setText(QStringLiteral("byBooks"), InvN2(run.total(3)));
        };
    }
    InvClosing(r.closing, width, h, counted, [lastNr](const ReportRun &run) { return InvLastRowWide(lastNr(run)); });
    return r;
}

// The shortest of the forms: it starts directly with the column headings, without a title sheet or
// a closing sheet, and every row takes at least two lines.
BandedReport InvSecuritiesPrintout(const InventoryDescription &d, const InventoryHeading &h) {
    const bool counted = d.financialAcquisitionTotal() > 0;
    const auto rows = std::make_shared<QList<FinancialRow>>(d.financial());
    BandedReport r;
    r.rowCount = int(rows->size());
    r.printsWhenEmpty = false;
    const int width = r.width() - 2 * r.margin;
    // The last column takes whatever is left up to the right edge, so the columns fill the page
    // width exactly.
    const InvCol nr{0, 22}, docName{24, 80}, docDate{106, 56}, docNr{164, 56}, registered{222, 56}, iq{280, 30}, in{312, 66},
        ia{380, 66}, iv{448, 66}, aq{516, 30}, an{548, 56}, aa{606, 56}, av{664, width - 664};
    {
        ReportBand &b = r.pageHeader;
        // The description's number is left as blank space here, unlike in the other forms, which
        // print it from the heading.
        const int t = InvPageHeaderTop(b, width, h.company, QStringLiteral("VERTYBINIŲ  POPIERIŲ  INVENTORIZACIJOS  APRAŠAS"),
                                       QStringLiteral(" Inventorizacijos aprašo Nr.          "), h.locationCaption);
        const auto head = [&b](const InvCol &c, int y, const QString &a, const QString &s = QString()) {
            addLabel(b, c.x, y, c.w, a, ReportLabel::Center, false, 6);
            if (!s.isEmpty()) addLabel(b, c.x, y + 10, c.w, s, ReportLabel::Center, false, 6);
        };
        head(nr, t + 4, QStringLiteral("Eil."));
        addLabel(b, docName.x, t + 4, docNr.x + docNr.w - docName.x, QStringLiteral("Pavadinimas"), ReportLabel::Left, false, 6);
        head(docName, t + 16, QStringLiteral("Įsigijimo dokumeno"));
        head(docDate, t + 16, QStringLiteral("data"));
        head(docNr, t + 16, QStringLiteral("Nr"));
        head(registered, t + 16, QStringLiteral("Užregistr."), QStringLiteral("data"));
        addLabel(b, iq.x, t + 4, av.x + av.w - iq.x, QStringLiteral("V E R T Ė   (LT)"), ReportLabel::Center, false, 6);
        addLabel(b, iq.x, t + 14, iv.x + iv.w - iq.x, QStringLiteral("Pagal įsig.dokumentus"), ReportLabel::Center, false, 6);
        addLabel(b, aq.x, t + 14, av.x + av.w - aq.x, QStringLiteral("Pagal buh.duomenis"), ReportLabel::Center, false, 6);
        // The acquisition side and the book side have the same four columns, so one pass writes
        // the headings for both.
        for (const auto &[q, n, a, v] : {std::array<InvCol, 4>{iq, in, ia, iv}, std::array<InvCol, 4>{aq, an, aa, av}}) {
            head(q, t + 26, QStringLiteral("kiekis"), QStringLiteral("vnt."));
            head(n, t + 26, QStringLiteral("nominal."), QStringLiteral(" vieneto vertė"));
            head(a, t + 26, QStringLiteral("įsigijimo"), QStringLiteral(" vieneto vertė"));
            head(v, t + 26, QStringLiteral("visa"), QStringLiteral("vertė"));
        }
        addLabel(b, docName.x, t + 40, 200, QStringLiteral("Pastabos"), ReportLabel::Left, false, 6);
        addRule(b, 0, t + 52, width);
        b.height = t + 54;
        // When the heading asks for numbering from the title, the number is one higher: the first
        // page of this report reads 2. The flag is copied, because the function runs after the
        // heading may be gone.
        b.beforePrint = [fromTitle = h.numberedFromTitle](ReportBand &band, ReportRun &run) {
            band.setText(QStringLiteral("page"), QStringLiteral("Lapo Nr ") + QString::number(run.page + (fromTitle ? 1 : 0)));
        };
    }
    const int summaryHeight = 4 * kInvLine + 8;
    {
        ReportBand &b = r.detail;
        addLabel(b, nr.x, 2 + kInvLine, nr.w, QString(), ReportLabel::Right, false, 6, QStringLiteral("nr"));
        addLabel(b, docName.x, 2, width - docName.x, QString(), ReportLabel::Left, false, 6, QStringLiteral("name"));
        const QList<QPair<QString, InvCol>> cells{
            {QStringLiteral("docName"), docName}, {QStringLiteral("docDate"), docDate}, {QStringLiteral("docNr"), docNr},
            {QStringLiteral("registered"), registered}, {QStringLiteral("iq"), iq}, {QStringLiteral("in"), in},
            {QStringLiteral("ia"), ia}, {QStringLiteral("iv"), iv}, {QStringLiteral("aq"), aq}, {QStringLiteral("an"), an},
            {QStringLiteral("aa"), aa}, {QStringLiteral("av"), av}};
        // Figures are told from texts by the length of the name: the two-letter ones are
        // right-aligned, the longer ones left-aligned. A new column needs a name that fits this.
        for (const auto &[n, c] : cells) addLabel(b, c.x, 2 + kInvLine, c.w, QString(), n.size() == 2 ? ReportLabel::Right : ReportLabel::Left, false, 6, n);
        addLabel(b, docName.x, 2 + 2 * kInvLine, width - docName.x, QString(), ReportLabel::Left, false, 6, QStringLiteral("note")).italic = true;
        const int count = int(rows->size());
        b.beforePrint = [rows, counted, width, count](ReportBand &band, ReportRun &run) {
            const FinancialRow &row = rows->at(run.row);
            band.height = row.pastabos.isEmpty() ? 34 : 50;
            band.shapes = {ReportShape{ReportShape::Line, 0, band.height - 1, width, 0, 1}};
            const auto text = [&band](const char *n, const QString &t) { band.setText(QLatin1String(n), t); };
            text("nr", QString::number(row.eilNr));
            text("name", row.pavadinimas);
            text("docName", row.dokPavadinimas);
            text("docDate", row.dokData);
            text("docNr", row.dokNr);
            text("registered", row.eksplData);
            // The acquisition quantity and unit values may each be missing; a missing one stays
            // blank even in a counted description, whereas the full value prints as "0.00".
            text("iq", counted && row.iKiekis ? QString::number(*row.iKiekis) : QString());
            text("in", counted && row.iNominalas ? InvN2(*row.iNominalas) : QString());
            text("ia", counted && row.iIsigijimo ? InvN2(*row.iIsigijimo) : QString());
            text("iv", counted ? InvN2(row.iVisaVerte) : QString());
            text("aq", QString::number(row.aKiekis));
            text("an", InvN2(row.aNominalas));
            text("aa", InvN2(row.aIsigijimo));
            text("av", InvN2(row.aVisaVerte));
            text("note", row.pastabos);
            // The same positions as in the other forms: acquisition quantity, book quantity,
            // acquisition value, book value. Unit values are not summed.
            band.sums = {double(row.iKiekis.value_or(0)), double(row.aKiekis), row.iVisaVerte, row.aVisaVerte};
            InvKeepLastWithSummary(band, run, count, summaryHeight);
        };
    }
    const auto lastNr = InvLastEilNr(rows);
    InvNumberedFooter(r.pageFooter, width, lastNr);
    {
        ReportBand &b = r.summary;
        InvSummaryBand(b, width, summaryHeight, docName.x,
                       {{QStringLiteral("iq"), iq}, {QStringLiteral("iv"), iv}, {QStringLiteral("aq"), aq}, {QStringLiteral("av"), av}}, 6);
        b.beforePrint = [counted, lastNr](ReportBand &band, ReportRun &run) {
            InvSetLastRow(band, InvLastRowWide(lastNr(run)));
            if (counted) {
                // Only quantities and full values get totals; adding up unit values would mean
                // nothing.
                band.setText(QStringLiteral("iq"), InvN0(run.total(0)));
                band.setText(QStringLiteral("iv"), InvN2(run.total(2)));
                band.setText(QStringLiteral("found"), InvQuantityAndSum(run.total(0), run.total(2)));
            }
            band.setText(QStringLiteral("aq"), InvN0(run.total(1)));
            band.setText(QStringLiteral("av"), InvN2(run.total(3)));
        };
    }
    return r;
}

// The number that ties the container and the variables menus together; both registrations below
// have to use the same one.
constexpr int kInventoryDocumentType = 19;

// A value as the container writes it: "0.00", or empty for zero where the
// form leaves zeros blank (a zero is its "0.00" text, either separator).
QString InvSlotMoney(double v, bool emptyZero) {
    // The test is made on the finished text, so an amount that only rounds to zero, such as 0.004,
    // is blanked as well.
    const QString t = InvN2(v);
    return emptyZero && (t == QLatin1String("0.00") || t == QLatin1String("0,00")) ? QString() : t;
}
// A missing count and a count of zero both give an empty text.
QString InvSlotCount(std::optional<int> n) { return n && *n != 0 ? QString::number(*n) : QString(); }

}  // namespace

// Copies a description into the numbered slots that a form document refers to. The company
// variables go in first and are there for any source; the rest needs a source that can hand over
// an inventory description.
void TITApyrasContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *inventory = dynamic_cast<const InventoryPrintSource *>(source);
    // Reached for a null source as well as for one of another kind, since the cast gives null in
    // both cases.
    if (!inventory) return;
    const QHash<int, QString> header = inventory->printedHeader();
    // The source delivers its header texts already keyed by slot number; they should be the
    // numbers that the header menu below offers.
    for (auto it = header.cbegin(); it != header.cend(); ++it) setSlot(it.key(), it.value());
    const InventoryDescription &d = inventory->printedDescription();
    // A row's values go to consecutive slots from the first.
    const auto addRow = [this](int first, const QStringList &values) {
        // The position in the list decides the slot: with first = 121 the third value goes to 123.
        // A value inserted in the middle moves all later ones, so the menu's captions must be
        // moved the same way.
        printforms::TEilute &row = rows().AddRow();
        for (int k = 0; k < values.size(); ++k) row.AddValue(first + k, values.at(k));
    };
    switch (d.kind()) {
    case InventoryKind::Intangible:
        for (const IntangibleRow &r : d.intangible()) {
            // Ten values, slots 141 to 150. A zero document value is left blank, a zero book value
            // is written as "0.00".
            addRow(141, {QString::number(r.eilNr), r.pavadinimas, r.mVnt, r.dokPavadinimas,
                         r.dokData, r.dokNr, r.eksplData, InvSlotMoney(r.verteDok, true),
                         InvSlotMoney(r.verteBuh, false), r.pastabos});
        }
        break;
    case InventoryKind::Financial:
        for (const FinancialRow &r : d.financial()) {
            // Fifteen values, slots 151 to 165: six describing the security, four by acquisition,
            // four by the books and the remark. Zeros and missing figures come out blank on both
            // sides.
            addRow(151, {QString::number(r.eilNr), r.pavadinimas, r.dokPavadinimas, r.dokData,
                         r.dokNr, r.eksplData, InvSlotCount(r.iKiekis),
                         InvSlotMoney(r.iNominalas.value_or(0), true),
                         InvSlotMoney(r.iIsigijimo.value_or(0), true),
                         InvSlotMoney(r.iVisaVerte, true), InvSlotCount(r.aKiekis),
                         InvSlotMoney(r.aNominalas, true), InvSlotMoney(r.aIsigijimo, true),
                         InvSlotMoney(r.aVisaVerte, true), r.pastabos});
        }
        break;
    // Tangible and low-value descriptions hold the same kind of rows and share these slots.
    default:
        for (const MaterialRow &r : d.material()) {
            // Twelve values, slots 121 to 132. The fact quantity is blank only when it is missing;
            // a counted 0 is written as "0", which keeps "none found" apart from "not counted".
            addRow(121, {QString::number(r.eilNr), r.pavChar, r.invNr,
                         r.islMetai ? QString::number(*r.islMetai) : QString(), r.eksplData,
                         r.mVnt, InvSlotMoney(r.pradVerte, false),
                         r.faktKiekis ? QString::number(*r.faktKiekis) : QString(),
                         InvSlotMoney(r.faktVerte, true), QString::number(r.buhKiekis),
                         InvSlotMoney(r.buhVerte, false), r.pastabos});
        }
        break;
    }
}

// Makes the inventory document known to the form printing: how to create its container, and which
// variables, under which captions and slot numbers, a form can use.
void registerInventoryPrinting() {
    printforms::RegisterContainer(kInventoryDocumentType, [] { return std::make_unique<TITApyrasContainer>(); });
    constexpr const char *kTitle = "TITULINIS LAPAS", *kFinal = "BAIGIAMASIS LAPAS", *kSums = "SUMOS";
    printforms::VariablesMenus m;
    // Captions, slots and the submenu each belongs to. The order is that of the menu and not of
    // the numbers: the fourth member has slot 117, away from the others at 105 to 107.
    m.header = {printVariable("Inventorizacijos aprašas <...> datai", 118, kTitle),
                printVariable("Inv. apyrašo Nr.", 101, kTitle),
                printVariable("Turto pavadinimas", 102, kTitle),
                printVariable("Turto buvimo vieta", 103, kTitle),
                printVariable("Komisijos sudarymo pagrindas", 108, kTitle),
                printVariable("Inventorizacija atlikta pagal", 109, kTitle),
                printVariable("Materialiai atsakingas asmuo", 110, kTitle),
                printVariable("Pajamų Dok. Nr.", 111, kTitle),
                printVariable("Išlaidų Dok. Nr.", 112, kTitle),
                printVariable("Inventorizacija pradėta", 113, kTitle),
                printVariable("Inventorizacija baigta", 114, kTitle),
                printVariable("Inv. aprašas surašytas", 115, kTitle),
                printVariable("Pirmininkas", 104, kFinal),
                printVariable("1-asis narys", 105, kFinal),
                printVariable("2-asis narys", 106, kFinal),
                printVariable("3-asis narys", 107, kFinal),
                printVariable("4-asis narys", 117, kFinal),
                printVariable("Inv. aprašą sutikrino", 116, kFinal)};
    // One entry for each of the four lists, in the order of the row menus below: captions for
    // quantity and value, and the first slot of each pair. The value takes the slot after its
    // quantity, so a book slot of 173 means 173 and 174. The pairs do not follow one pattern; the
    // last entry has its book side at 187 and its fact side at 177.
    const struct {
        const char *book[2], *fact[2];
        int bookSlot, factSlot;
    } sums[] = {{{"Buh. kiekis", "Buh. vertė, Lt"}, {"Fakt. kiekis", "Fakt. vertė, Lt"}, 171, 181},
                {{"Buh. kiekis", "Buh. vertė, Lt"}, {"Dok. kiekis", "Dok. vertė, Lt"}, 173, 183},
                {{"Apsk. kiekis", "Apsk. v. vertė, Lt"}, {"Įsig. kiekis", "Įsig. v. vertė, Lt"}, 175, 185},
                {{"Buh. kiekis, vnt.", "Buh. vertė, Lt"}, {"Fakt. kiekis, vnt", "Fakt. vertė, Lt"}, 187, 177}};
    for (const auto &s : sums)
        for (int i = 0; i < 2; ++i)
            m.header << printVariable(s.book[i], s.bookSlot + i, kSums) << printVariable(s.fact[i], s.factSlot + i, kSums);
    // Position 0 puts the company's variables ahead of the inventory's own.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    // The captions follow the order in which Kopijuoti adds the values of a row; the loops below
    // turn the index into the slot, and their counts must equal the lengths of these arrays.
    const char *material[] = {"Eil. Nr.", "IT pavadinimas, charakteristika ...", "Inv. Nr.", "Išl. metai",
                              "Ekspl. data", "M. vnt.", "Kaina, Lt", "Fakt. kiekis", "Fakt. vertė, Lt",
                              "Buh. kiekis", "Buh. vertė, Lt", "Pastabos"};
    const char *intangible[] = {"Eil. Nr.", "Pavadinimas", "Mat. rodiklis", "Pavadinimas", "Data", "Nr.",
                                "Užregistruota apskaitoje", "Pagal pirminius dokumentus",
                                "Pagal buhalterijos duomenis", "Pastabos"};
    const char *financial[] = {"Eil. Nr.", "Pavadinimas", "Pavadinimas", "Data", "Nr.", "Užregistruota apskaitoje",
                               "Kiekis", "Vieneto vertė (minimalioji)", "Vieneto vertė (įsigijimo)", "Visa vertė",
                               "Kiekis", "Vieneto vertė (minimalioji)", "Vieneto vertė (įsigijimo)", "Visa vertė",
                               "Pastabos"};
    for (int i = 0; i < 12; ++i) m.rows << printVariable(material[i], 121 + i, "MATERIALUSIS TURTAS");
    for (int i = 0; i < 10; ++i) m.rows << printVariable(intangible[i], 141 + i, "NEMATERIALUSIS TURTAS");
    for (int i = 0; i < 15; ++i) m.rows << printVariable(financial[i], 151 + i, "FINANSINIS TURTAS");
    // The low-value list fills the tangible slots.
    for (int i = 0; i < 12; ++i) m.rows << printVariable(material[i], 121 + i, "MAŽAVERTIS/KITAS TURTAS");
    // The variables of the asset card are offered after those of the description's rows.
    m.rows << cardVariableItems();
    printforms::RegisterVariablesMenus(kInventoryDocumentType, m);
}

// The amount-in-words routine is called with empty unit names, which may leave blanks at the ends,
// hence the trimming. A number with a fraction keeps its two digits of hundredths.
QString InventoryNumberWords(double n) {
    QString w = core::AmountInWords(QString(), QString(), n).trimmed();
    // A whole number is written without the cents' "00".
    if (n == std::floor(n) && w.endsWith(QLatin1String(" 00"))) w = w.chopped(3).trimmed();
    return w;
}

// Prints the lines one below the other beside two captions and returns the y under the last one,
// so ten lines move the position by 160. The members' caption is fixed three lines down, which
// requires the first member to be the fourth line.
int InventoryCommissionBlock(ReportBand &b, int y, int width, const QStringList &lines, const QString &membersCaption) {
    addLabel(b, 0, y, 170, QStringLiteral("Komisijos pirmininkas : "));
    addLabel(b, 0, y + 3 * kInvLine, 170, membersCaption);
    for (const QString &line : lines) {
        addLabel(b, 180, y, width - 180, line);
        y += kInvLine;
    }
    return y;
}

BandedReport BuildInventoryPrintout(InventoryPrintout form, const InventoryDescription &d, const InventoryHeading &h,
                                    const QHash<int, QString> &locationNames,
                                    const std::function<int(const QString &)> &measure) {
    // The four tangible and short-term forms share one builder through the default branch.
    // Location names matter only there, and the measuring function only for the intangible form.
    switch (form) {
    case InventoryPrintout::Intangible: return InvIntangiblePrintout(d, h, measure);
    case InventoryPrintout::Securities: return InvSecuritiesPrintout(d, h);
    default: return InvMaterialPrintout(form, d, h, locationNames);
    }
}

// Writes the material rows to one sheet in one of two layouts. In the wide one the name has a
// column of its own and the columns after it move right by one; in the narrow one the name stands
// on a row above the figures.
void WriteInventorySheet(excel::Sheet &sheet, const InventoryDescription &d, bool wide, bool shortTerm,
                         const QString &company) {
    const int w = wide ? 1 : 0;
    sheet.setName(QStringLiteral("inventIT"));
    QList<int> widths(11 + w, 0);
    // Writes a text and remembers the longest one of its column for the widths set at the end.
    // Columns count from 1, the list from 0. The company and the title are written with setText
    // directly, so their length does not stretch a column.
    const auto value = [&](int row, int column, const QString &text) {
        sheet.setValue(row, column, text);
        widths[column - 1] = qMax(widths[column - 1], int(text.size()));
    };
    sheet.setText(1, 1, company);
    sheet.setText(2, 2, shortTerm ? QStringLiteral("TRUMPALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS")
                                  : QStringLiteral("ILGALAIKIO  MATERIALIOJO  TURTO  INVENTORIZACIJOS  APRAŠAS"));
    value(3, 1, QStringLiteral("Eil.Nr "));
    value(3, 2, QStringLiteral("Inv.Nr"));
    value(3, w + 3, QStringLiteral("Pagam.d"));
    value(3, w + 4, QStringLiteral("Naud.pr"));
    value(3, w + 5, QStringLiteral("Mat.vnt"));
    value(3, w + 6, QStringLiteral("Kaina"));
    value(3, w + 7, QStringLiteral("faktiškai rasta"));
    value(3, w + 9, QStringLiteral("Buh.duomenimis"));
    value(4, w + 7, QStringLiteral("kiekis"));
    value(4, w + 8, QStringLiteral("vertė"));
    value(4, w + 9, QStringLiteral("kiekis"));
    value(4, w + 10, QStringLiteral("vertė"));
    // Rows 3 and 4 hold the headings and row 5 stays empty.
    int row = 6;
    double sums[4] = {};
    for (const MaterialRow &r : d.material()) {
        if (wide) {
            value(row, 3, r.pavChar);
        } else {
            value(row, 2, r.pavChar);
            // The narrow layout uses two rows for a card: the name first, then the figures on the
            // row below it.
            ++row;
        }
        sheet.setNumber(row, 1, r.eilNr);
        // An inventory number stays text ("00123" keeps its zeros).
        sheet.setText(row, 2, r.invNr);
        widths[1] = qMax(widths[1], int(r.invNr.size()));
        value(row, w + 3, r.islMetai ? QString::number(*r.islMetai) : QString());
        value(row, w + 4, r.eksplData);
        value(row, w + 5, r.mVnt);
        value(row, w + 6, QString::number(r.pradVerte, 'f', 2));
        value(row, w + 7, r.faktKiekis ? QString::number(*r.faktKiekis) : QString());
        value(row, w + 8, QString::number(r.faktVerte, 'f', 2));
        value(row, w + 9, QString::number(r.buhKiekis));
        value(row, w + 10, QString::number(r.buhVerte, 'f', 2));
        sums[0] += r.faktKiekis.value_or(0);
        sums[1] += r.faktVerte;
        sums[2] += r.buhKiekis;
        sums[3] += r.buhVerte;
        ++row;
    }
    // The counter already stands on the row after the last card, so two empty rows precede the
    // totals. With no cards the totals land on row 8, all zero.
    row += 2;
    sheet.setText(row, 1, QStringLiteral("Iš viso"));
    // The sums were gathered in column order, fact quantity, fact value, book quantity, book
    // value, and fill the four columns from w + 7 on.
    for (int i = 0; i < 4; ++i) value(row, w + 7 + i, InvN2(sums[i]));
    sheet.setBold(excel::Range(row, 1, row, w + 10));
    sheet.setBold(excel::Range(1, 1, 5, w + 10));
    sheet.setNumberFormat(excel::Range(1, 1, row, 1), QStringLiteral("#0"));
    // Covers the price, the quantities and the values, the totals row included.
    sheet.setNumberFormat(excel::Range(1, w + 6, row, w + 10), QStringLiteral("#0.00"));
    // The longest text plus 2, with at least 4 characters assumed: a column whose longest text has
    // 7 gets 9, a nearly empty one 6. The fixed widths below come afterwards, as this loop would
    // overwrite them.
    for (int c = 1; c <= w + 10; ++c) sheet.setColumnWidth(c, qMax(widths[c - 1], 4) + 2);
    sheet.setColumnWidth(1, 6);
    sheet.setHorizontalAlignment(excel::Range(1, 1, row, 1), excel::HorizontalAlignment::Center);
    sheet.setColumnWidth(2, 10);
    sheet.setHorizontalAlignment(excel::Range(1, 2, row, 2), excel::HorizontalAlignment::Left);
    sheet.setColumnWidth(w + 3, 7);
    sheet.setHorizontalAlignment(excel::Range(1, w + 3, row, w + 5), excel::HorizontalAlignment::Center);
    // Has to follow the centring of the first column, which also took in the company name in this
    // cell.
    sheet.setHorizontalAlignment(excel::Range(1, 1), excel::HorizontalAlignment::Left);
    sheet.select(excel::Range(1, 1));
}

QHash<int, QString> ReadLocationNames(const QString &folder) {
    namespace I = ddf::itvietos;
    // From location code to name, the form in which BuildInventoryPrintout takes location names.
    // An empty table gives an empty result, and the headers then show codes only.
    QHash<int, QString> out;
    db::Query q(folder);
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(L(I::id), L(I::pavadinimas), Sql{folder}.table(I::table_)));
    // Should a code occur twice, the name read last replaces the earlier one.
    for (; !q.eof(); q.next()) out.insert(q.value(0).toInt(), q.value(1).toString());
    return out;
}

}  // namespace fixedassets
