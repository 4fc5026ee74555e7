/*
 * Puts a write-off and an internal movement on paper and into Excel sheets. The drawing functions
 * walk the model's lines with a line counter, place texts through TextPage and ask for a new page
 * when the counter nears the page's end. The sheet functions walk the same lines with a row
 * counter and no paging. Both take names and units from a GoodsTexts that lives for one printout.
 * The two ToExcel functions open a workbook, have it filled and hand it over.
 */
#include "stock/stock_printouts.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/lookups/reference_lookups.h"
#include "core/text_helpers.h"
#include "platform/excel/workbook.h"
#include "printforms/canvas.h"
#include "printforms/elements.h"
#include "stock/movement_model.h"
#include "stock/write_off_model.h"

#include <QHash>

#include <cmath>

namespace stock {

namespace {

const QString kUnderline = QString(30, u'_');
const QString kSignLine = QStringLiteral("__________________________________");

QString spCompanyHeading() {
    const core::CompanySettings &cs = core::companySettings();
    return cs.company.IMPAV.trimmed() + QStringLiteral(" - ") + cs.company.Imkod.trimmed();
}

// A text that is no valid date gives an empty string, so the heading is left blank there and the
// printout goes on.
QString spDateWords(const QString &date) {
    const QDate d = core::DateTextToDate(date);
    return d.isValid() ? core::DateToLithuanianText(d) : QString();
}

// Goods names, units and search texts looked up once per printout.
class GoodsTexts {
public:
    explicit GoodsTexts(const QString &folder) : refs_(folder) {}
    // The lookup tables are open only as long as the printout that made this object.
    ~GoodsTexts() { refs_.CloseLookupTables(); }
    // The reference points into the hash, and a later call that adds an entry may move it: use it
    // before asking for the next code. The callers do so by taking one record per line.
    const core::CurrentGoodsRecord &of(int code) {
        auto it = cache_.find(code);
        if (it == cache_.end()) {
            // A code that is not found is cached as a default record. Its line still prints,
            // without a name from the reference, and the search is not repeated.
            core::CurrentGoodsRecord g;
            if (const auto found = refs_.findGoodsItem(code))
                g = *found;
            it = cache_.insert(code, g);
        }
        return *it;
    }

private:
    core::ReferenceLookups refs_;
    QHash<int, core::CurrentGoodsRecord> cache_;
};

// Positioned text in millimetres from a left margin, lines of one height.
class TextPage {
public:
    // Canvas and geometry are kept as references and must outlive the page object.
    TextPage(printforms::Canvas &c, const TextPrintGeometry &g, double marginMm) : c_(c), g_(g), margin_(marginMm) {}
    // The margin is added before scaling, and the sum is rounded once. With a margin of 10 mm and
    // 10 units per mm, 15 mm lands at 250.
    int x(double mm) const { return int(std::lround((margin_ + mm) * g_.unitsPerMm)); }
    int y(int line) const { return line * g_.lineHeight; }
    void text(double mm, int line, const QString &t, bool bold = false, double points = 10) {
        printforms::ElementFont f;
        f.name = g_.fontName;
        f.size = int(points);
        f.style = bold ? printforms::StyleBold : 0;
        // pixelSize belongs to 10 points, the default size, and others are scaled from it: at 40
        // pixels a 12-point text gets 48. The font is set for each text, so bold does not carry
        // over to the next one.
        c_.setFont(f, int(std::lround(g_.pixelSize * points / 10.0)));
        c_.drawText(x(mm), y(line), t);
    }
    void line(double mm1, int line1, double mm2, int line2) {
        c_.drawLine({x(mm1), y(line1)}, {x(mm2), y(line2)}, g_.penWidth);
    }
    void frame(double mm1, int line1, double mm2, int line2) {
        c_.drawFrame({x(mm1), y(line1)}, {x(mm2), y(line2)}, g_.penWidth);
    }

private:
    printforms::Canvas &c_;
    const TextPrintGeometry &g_;
    double margin_;
};

}  // namespace

// The currency comes from the company's settings, while the word for cents is fixed.
QString AmountWordsOf(double amount) {
    return core::AmountInWords(core::companySettings().currencySign, QStringLiteral("ct"), amount);
}

// Up to 99 characters stay on one line. A longer text is cut between words by a limit of 95, and
// the remainder becomes the second line whatever its length. The result never has more than two
// lines, which is the room DrawWriteOffAct leaves for it.
QStringList SplitWordsLine(const QString &words) {
    if (words.size() <= 99)
        return {words};
    // The remainder is found by the length of the first part, so that part must be an unchanged
    // beginning of the words.
    const QString first = core::TruncateAtWord(words, 95);
    return {first, words.mid(first.size())};
}

// ---------------------------------------------------------------- the act

void DrawWriteOffAct(printforms::Canvas &canvas, const TextPrintGeometry &g, WriteOffModel &m,
                     const std::function<void()> &newPage) {
    const core::CompanySettings &cs = core::companySettings();
    const DocFormats f = DocFormats::company();
    TextPage p(canvas, g, 10);
    GoodsTexts goods(m.dataFolder());
    int line = 1, page = 1;
    // Draws the heading of a page and leaves line at its first free row. The lambdas share line
    // and page by reference, so the loop below goes on from wherever the heading ended.
    auto head = [&] {
        line = 1;
        p.text(0, 1, spCompanyHeading());
        p.text(175, 1, QStringLiteral("Lapas ") + QString::number(page));
        p.text(140, 2, QStringLiteral("TVIRTINU:"), true);
        p.text(140, 3, cs.company.Imvad);
        p.text(75, 4, QStringLiteral("Medžiagų nurašymo aktas - ") + m.numberText, true);
        p.text(80, 5, spDateWords(m.date));
        line = 6;
        if (!m.comment.trimmed().isEmpty())
            p.text(0, line++, m.comment);
        if (!m.departmentText.trimmed().isEmpty())
            p.text(0, line++, QStringLiteral("Padalinys: ") + m.departmentText.trimmed() + QStringLiteral("  ") +
                                  m.departmentName);
        p.frame(0, line, 202, line + 3);
        for (double v : {15.0, 115.0, 130.0, 152.0, 172.0})
            p.line(v, line, v, line + 3);
        // The titles stand in the middle of the three lines inside the frame.
        const int t = line + 1;
        p.text(2, t, QStringLiteral("Eil.Nr."));
        p.text(50, t, QStringLiteral("Pavadinimas"));
        p.text(117, t, QStringLiteral("M.vnt."));
        p.text(136, t, QStringLiteral("Kiekis"));
        p.text(157, t, QStringLiteral("Kaina"));
        p.text(182, t, QStringLiteral("Suma"));
        line += 3;
    };
    // The page number must go up before head(), which prints it. newPage may be empty, so it is
    // tested before the call. Without a heading line is left as it was, and the caller has to set
    // it.
    auto nextPage = [&](bool withHead) {
        ++page;
        if (newPage)
            newPage();
        if (withHead)
            head();
    };
    head();
    int running = 0;
    for (const WriteOffLine &l : m.lines()) {
        // Lines with practically no quantity are left off the act. The running number is raised
        // only for printed ones, so it has no gaps.
        if (std::abs(l.Kiekis) <= 0.0000001)
            continue;
        if (line > g.linesPerPage - 5)
            nextPage(true);
        const core::CurrentGoodsRecord &gr = goods.of(l.Kodas);
        // Numbers are padded to a fixed width, so a column's texts all start at the same position
        // and still end about even.
        p.text(0, line, core::PadNumberLeft(QString::number(++running), 4));
        p.text(15, line, QString::number(l.Kodas) + QStringLiteral("   ") + gr.PrPav);
        p.text(122, line, gr.Vienet);
        p.text(132, line, core::PadNumberLeft(f.quantityText(l.Kiekis), 10));
        p.text(154, line, core::PadNumberLeft(f.priceText(l.Kaina), 9));
        p.text(174, line, core::PadNumberLeft(amountText(l.Suma), 13));
        ++line;
    }
    p.text(17, line, QStringLiteral("Iš viso:"));
    // The total is the model's own, not a sum made in the loop above.
    p.text(174, line, core::PadNumberLeft(amountText(m.totalAmount), 13));
    line += 2;
    p.text(0, line, QStringLiteral("Suma žodžiais:"), true);
    const QStringList words = SplitWordsLine(AmountWordsOf(m.totalAmount));
    // The words stand beside their caption. The step of two lines after the loop covers the second
    // one, so what follows does not depend on whether the text was split.
    for (int i = 0; i < words.size(); ++i)
        p.text(30, line + i, words.at(i));
    line += 2;
    // Too near the page's end, the commission starts on a new page. nextPage(false) draws no
    // heading there, so the starting line is set by hand.
    if (line > g.linesPerPage - 7) {
        nextPage(false);
        line = 5;
    }
    p.text(0, line++, QStringLiteral("Komisija:"));
    // The chairman and the first two members get a signature line even without a name, so that one
    // can be written in by hand.
    p.text(0, line, QStringLiteral("Komisijos pirmininkas: ") + m.commissionNames[0] + kUnderline);
    line += 2;
    p.text(0, line, QStringLiteral("Nariai: ") + m.commissionNames[1] + kUnderline);
    line += 2;
    p.text(20, line, m.commissionNames[2] + kUnderline);
    line += 2;
    // The last two members appear only when their commission entry is filled. The test is made on
    // commission, while the printed name comes from commissionNames.
    for (int i = 3; i < 5; ++i) {
        if (m.commission[size_t(i)].trimmed().isEmpty())
            continue;
        p.text(20, line, m.commissionNames[size_t(i)] + kUnderline);
        line += 2;
    }
}

// ---------------------------------------------------------------- the waybill

void DrawMovementWaybill(printforms::Canvas &canvas, const TextPrintGeometry &g, MovementModel &m,
                         const std::function<void()> &newPage) {
    const DocFormats f = DocFormats::company();
    TextPage p(canvas, g, 5);
    GoodsTexts goods(m.dataFolder());
    int line = 1, page = 1;
    auto head = [&] {
        p.text(0, 1, spCompanyHeading());
        p.text(190, 1, QStringLiteral("Lapas ") + QString::number(page));
        p.text(35, 3, QStringLiteral("ATSARGŲ PERKĖLIMO ĮMONĖS VIDUJE VAŽTARAŠTIS Nr.") + m.numberText, true, 12);
        p.text(80, 4, spDateWords(m.date));
        p.text(0, 6, QStringLiteral("Siuntėjas:"), true);
        p.text(25, 6, m.senderText.trimmed() + QStringLiteral("  ") + m.senderName);
        p.text(0, 7, QStringLiteral("Gavėjas:"), true);
        p.text(25, 7, m.receiverText.trimmed() + QStringLiteral("  ") + m.receiverName);
        p.frame(0, 8, 205, 11);
        for (double v : {20.0, 120.0, 133.0, 155.0, 180.0})
            p.line(v, 8, v, 11);
        p.text(4, 9, QStringLiteral("Kodas"));
        p.text(55, 9, QStringLiteral("Pavadinimas"));
        p.text(122, 9, QStringLiteral("Mvnt"));
        p.text(138, 9, QStringLiteral("Kiekis"));
        p.text(162, 9, QStringLiteral("Kaina"));
        p.text(188, 9, QStringLiteral("Suma"));
        line = 11;
    };
    // Repeats the heading on each new page, also when only the totals and signatures are left, and
    // thereby sets line back to 11.
    auto nextPage = [&] {
        ++page;
        if (newPage)
            newPage();
        head();
    };
    head();
    // The totals are added up here from the lines as they are printed. They gather unrounded
    // values and are rounded once, when their text is made.
    double quantity = 0, cost = 0;
    for (const MovementLine &l : m.lines()) {
        if (line > g.linesPerPage - 3)
            nextPage();
        const core::CurrentGoodsRecord &gr = goods.of(l.Kodas);
        p.text(0, line, QString::number(l.Kodas));
        p.text(20, line, gr.PrPav);
        p.text(125, line, gr.Vienet);
        p.text(132, line, core::PadNumberLeft(f.quantityText(l.Kiekis), 11));
        p.text(155, line, core::PadNumberLeft(f.priceText(l.Kaina), 12));
        p.text(180, line, core::PadNumberLeft(amountText(l.Suma), 12));
        ++line;
        // The second line is used only when there is a search text, so the count of lines per item
        // varies and line must be raised here too.
        if (!gr.Paieska.trimmed().isEmpty())
            p.text(22, line++, gr.Paieska);
        quantity += l.Kiekis;
        cost += l.Suma;
    }
    // Keeps the total and the signatures together. With 60 lines to a page and line at 52, the
    // total stands on 53, the signatures on 58 and their captions on 59.
    if (line > g.linesPerPage - 8)
        nextPage();
    ++line;
    p.text(120, line, QStringLiteral("Viso:"));
    p.text(132, line, core::PadNumberLeft(f.quantityText(quantity), 11));
    p.text(180, line, core::PadNumberLeft(amountText(cost), 12));
    line += 5;
    p.text(0, line, QStringLiteral("Atidavė ") + kSignLine);
    p.text(120, line, QStringLiteral("Gavo ") + kSignLine);
    ++line;
    p.text(25, line, QStringLiteral("(parašas, vardas, pavardė)"));
    p.text(145, line, QStringLiteral("(parašas, vardas, pavardė)"));
}

// ---------------------------------------------------------------- workbooks

void FillWriteOffActSheet(excel::Sheet &s, WriteOffModel &m, bool full) {
    const core::CompanySettings &cs = core::companySettings();
    GoodsTexts goods(m.dataFolder());
    // The full act has ten columns, the short one six. This letter ends the title row's ranges, so
    // a further column needs a change here, in the titles and in the row loop.
    const QString last = full ? QStringLiteral("J") : QStringLiteral("F");
    s.setColumnWidth(excel::Range(full ? "A:H" : "A:F"), 10);
    if (full)
        s.setColumnWidth(excel::Range("J:J"), 30);
    // Set after the range above, which includes B: the other way round the name column would end
    // up 10 wide.
    s.setColumnWidth(excel::Range("B:B"), 30);
    s.setText("A1", spCompanyHeading());
    s.setText("E1", QStringLiteral("TVIRTINU"));
    s.setText("E2", cs.company.Imvad);
    s.setText("B3", QStringLiteral("Medžiagų nurašymo aktas - ") + m.numberText);
    s.setText("B4", spDateWords(m.date));
    s.setText("A5", m.comment);
    QStringList titles{QStringLiteral("Kodas"),  QStringLiteral("Pavadinimas"), QStringLiteral("Vnt"),
                       QStringLiteral("Kiekis"), QStringLiteral("Kaina"),       QStringLiteral("Suma")};
    if (full)
        titles << QStringLiteral("Deb.sąsk.") << QStringLiteral("Projektas") << QStringLiteral("Objektas")
               << QStringLiteral("Priežastis");
    // The position in the list gives the column, counted from 1: the fourth title goes to D. The
    // order must match the column numbers used in the loop over the lines.
    for (int c = 0; c < titles.size(); ++c)
        s.setText(6, c + 1, titles.at(c));
    const excel::Range titleRow(QStringLiteral("A6:") + last + QStringLiteral("6"));
    s.setVerticalAlignment(titleRow, excel::VerticalAlignment::Center);
    s.setBorders(titleRow, excel::Outline);
    s.setRowHeight(6, 25);
    // The bold range runs from the company's name down to the titles, so the goods rows below keep
    // the normal weight.
    s.setBold(excel::Range(QStringLiteral("A1:") + last + QStringLiteral("6")));
    int row = 7;
    for (const WriteOffLine &l : m.lines()) {
        const core::CurrentGoodsRecord &g = goods.of(l.Kodas);
        s.setNumber(row, 1, l.Kodas);
        s.setText(row, 2, g.PrPav);
        s.setText(row, 3, g.Vienet);
        // The format only governs how the cell shows the number; the quantity itself goes in
        // unrounded. The same holds for the price and the sum.
        s.setNumberFormat(excel::Range(row, 4), cs.quantityFormat);
        s.setNumber(row, 4, l.Kiekis);
        s.setNumberFormat(excel::Range(row, 5), cs.purchasePriceFormat);
        s.setNumber(row, 5, l.Kaina);
        s.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
        s.setNumber(row, 6, l.Suma);
        if (full) {
            s.setText(row, 7, l.SasD);
            // A 0 means no project, so the cell stays empty instead of showing 0. The object
            // follows the same rule.
            if (l.Projekt != 0)
                s.setNumber(row, 8, l.Projekt);
            if (l.Objekt != 0)
                s.setNumber(row, 9, l.Objekt);
            s.setText(row, 10, l.Turinys);
        }
        ++row;
    }
    // row now points just below the last line, or at 7 when the document has none. The rest is
    // placed relative to it.
    s.setText(row, 2, QStringLiteral("Iš viso:"));
    s.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
    s.setNumber(row, 6, m.totalAmount);
    // The words go into one cell whole; the split into two lines is needed only on paper.
    s.setText(row + 2, 1, QStringLiteral("Suma žodžiais: ") + AmountWordsOf(m.totalAmount));
    s.setText(row + 4, 1, QStringLiteral("Komisija:"));
    s.setText(row + 5, 1, QStringLiteral("Komisijos pirmininkas: ") + m.commissionNames[0] + kUnderline);
    s.setText(row + 7, 1, QStringLiteral("Nariai: ") + m.commissionNames[1] + kUnderline);
    // The sheet ends with the third name, while DrawWriteOffAct also prints the fourth and fifth
    // when they are filled.
    s.setText(row + 9, 1, QStringLiteral("Materialiai atsakingi asmenys: ") + m.commissionNames[2] + kUnderline);
}

void FillMovementSheet(excel::Sheet &s, MovementModel &m) {
    const core::CompanySettings &cs = core::companySettings();
    GoodsTexts goods(m.dataFolder());
    // The page chosen in the model decides which money columns go out: Kaina and Suma on the cost
    // page, PardKaina and PardSuma otherwise. The cell format and the total below follow the same
    // flag, so the three must be changed together. The printed waybill has no such choice and
    // shows cost.
    const bool atCost = m.page == MovementPage::Cost;
    s.setColumnWidth(excel::Range("A:F"), 10);
    s.setColumnWidth(excel::Range("B:B"), 30);
    s.setText("A1", spCompanyHeading());
    s.setText("B2", QStringLiteral("ATSARGŲ PERKĖLIMO ĮMONĖS VIDUJE VAŽTARAŠTIS Nr.") + m.numberText);
    s.setText("B3", spDateWords(m.date));
    s.setText("A4", QStringLiteral("Siuntėjas: ") + m.senderName);
    s.setText("A5", QStringLiteral("Gavėjas:  ") + m.receiverName);
    // Row 6 is kept for the client even when there is none, so the titles stay in row 7 and the
    // goods start in row 8.
    if (!m.clientText.trimmed().isEmpty())
        s.setText("A6", m.clientText.trimmed() + QStringLiteral("  ") + m.clientName);
    const QStringList titles{QStringLiteral("Kodas"),  QStringLiteral("Pavadinimas"), QStringLiteral("Vnt"),
                             QStringLiteral("Kiekis"), QStringLiteral("Kaina"),       QStringLiteral("Suma")};
    for (int c = 0; c < titles.size(); ++c)
        s.setText(7, c + 1, titles.at(c));
    s.setRowHeight(7, 25);
    s.setVerticalAlignment(excel::Range("A7:F7"), excel::VerticalAlignment::Center);
    s.setBorders(excel::Range("A7:F7"), excel::Outline);
    s.setBold(excel::Range("A1:F7"));
    int row = 8;
    for (const MovementLine &l : m.lines()) {
        const core::CurrentGoodsRecord &g = goods.of(l.Kodas);
        s.setNumber(row, 1, l.Kodas);
        s.setText(row, 2, g.PrPav);
        s.setText(row, 3, g.Vienet);
        s.setNumberFormat(excel::Range(row, 4), cs.quantityFormat);
        s.setNumber(row, 4, l.Kiekis);
        s.setNumberFormat(excel::Range(row, 5), atCost ? cs.purchasePriceFormat : cs.salePriceFormat);
        s.setNumber(row, 5, atCost ? l.Kaina : l.PardKaina);
        s.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
        s.setNumber(row, 6, atCost ? l.Suma : l.PardSuma);
        ++row;
    }
    s.setText(row, 2, QStringLiteral("Iš viso:"));
    s.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
    // Rounded before it is written, because the cell format would hide further decimals but leave
    // them in the value.
    s.setNumber(row, 6, round2(atCost ? m.costTotal : m.saleTotal));
    s.setText(row + 2, 1, QStringLiteral("Atidavė ") + kSignLine);
    // Both signatures share a row: the giver's starts in column A, the receiver's in C.
    s.setText(row + 2, 3, QStringLiteral("Gavo ") + kSignLine);
}

QString WriteOffActToExcel(WriteOffModel &model, bool full) {
    // The sheet must be filled between these two calls, since FinishExcel takes the workbook over
    // and returns the text passed on to the caller.
    excel::Workbook wb = core::StartExcel(QStringLiteral("Nurasymas"));
    FillWriteOffActSheet(wb.activeSheet(), model, full);
    return core::FinishExcel(wb, QStringLiteral("NURASYM"));
}

QString MovementToExcel(MovementModel &model) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Vidiniss"));
    // Takes the prices of the page that is current in the model at this moment, so the page has to
    // be chosen before the call.
    FillMovementSheet(wb.activeSheet(), model);
    return core::FinishExcel(wb, QStringLiteral("VIDINIS"));
}

}  // namespace stock
