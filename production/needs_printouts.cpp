/*
 * Lays out four printouts of the needs calculation as banded reports: the listed products, the
 * needs by material, the needs by product, and one product's recipe. Each builder copies its rows
 * into a shared vector, and the callbacks that fill the bands hold that vector, so the report can
 * run after the builder has returned and the caller's data has changed. The rows are fetched by
 * index up to rowCount, so the vector must not change once the report is built. A common page
 * heading and shared column positions keep the pages alike.
 */
#include "production/needs_printouts.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "production/printout_parts.h"

#include <QDateTime>

#include <algorithm>
#include <memory>

namespace production {

namespace {

// The title with the date, the department (all but the recipe), the print
// date and time and the page.
ReportBand needsHeading(const NeedsPrintHeading &h, const QString &title, bool department) {
    // The height follows the last line used: without the department the band is one kPrintLine
    // shorter, 3 lines plus 10 instead of 4 lines plus 10. The label named "page" is left without
    // text here, and showPageNumber is called once the band is laid out.
    ReportBand b;
    addLabel(b, 0, 0, 460, core::companySettings().companyTitle, ReportLabel::Left, true);
    addLabel(b, kPrintWidth - 160, 0, 160, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    addLabel(b, kPrintWidth - 160, kPrintLine, 160, core::now().toString(QStringLiteral("yyyy.MM.dd HH:mm")), ReportLabel::Right);
    addLabel(b, 0, 2 * kPrintLine, 560, title + QStringLiteral("  ") + h.date, ReportLabel::Left, true, 10);
    int y = 3 * kPrintLine + 6;
    if (department) {
        addLabel(b, 0, y, 560, QStringLiteral("Padalinys  ") + h.department);
        y += kPrintLine;
    }
    b.height = y + 4;
    showPageNumber(b);
    return b;
}

// Ends in a full stop, so each builder appends its own section word directly.
const QString kTitle = QStringLiteral("Gamyba.Žaliavų poreikų kalkuliacija.");

// A product's or material's line: code, name, quantity and unit.
const QList<PrintColumn> kLineColumns{{"", 0, 80, false}, {"", 84, 376, false}, {"", 464, 140, true}, {"", 620, 98, false}};

}  // namespace

BandedReport BuildNeedsProductsPrintout(const NeedsPrintHeading &h, const std::vector<NeedsProduct> &products) {
    auto rows = std::make_shared<std::vector<NeedsProduct>>(products);
    // Only the copy is sorted, so the caller's list keeps its order. Rows still without a code
    // have 0 and come before the positive codes.
    std::stable_sort(rows->begin(), rows->end(),
                     [](const NeedsProduct &a, const NeedsProduct &b) { return a.PrKodas < b.PrKodas; });
    BandedReport r;
    r.pageHeader = needsHeading(h, kTitle + QStringLiteral("Gaminys."), true);
    r.columnHeader = columnTitles({{"Gaminio kodas ir pavadinimas", 0, 460, false}, {"Kiekis", 464, 140, true},
                                   {"Mat.vnt", 620, 98, false}});
    r.rowCount = int(rows->size());
    r.detail = rowBand(kLineColumns, [rows](int i) {
        const NeedsProduct &p = (*rows)[size_t(i)];
        // Four texts for the four columns of kLineColumns, in the same order.
        return QStringList{QString::number(p.PrKodas), p.PrPavad, printedQuantity(p.PrKiekis), p.PrVnt};
    });
    return r;
}

BandedReport BuildNeedsByMaterialPrintout(const NeedsPrintHeading &h, const std::vector<NeedRow> &needs) {
    auto rows = std::make_shared<std::vector<NeedRow>>(needs);
    std::stable_sort(rows->begin(), rows->end(), [](const NeedRow &a, const NeedRow &b) { return a.PrKodas < b.PrKodas; });
    BandedReport r;
    r.pageHeader = needsHeading(h, kTitle + QStringLiteral("Žaliavos."), true);
    r.columnHeader = columnTitles({{"Medžiagų kodas ir pavadinimas", 0, 340, false},
                                   {"Reikalingas", 344, 120, true},
                                   {"Likutis", 468, 120, true},
                                   {"Skirtumas", 592, 126, true}});
    // The title "Reikalingas kiekis" takes two lines, so its second word goes one line lower. The
    // band's last shape is then moved below it, and the height is set to leave 3 units under that
    // shape. The band must already hold a shape at this point, because last() needs a list that
    // isn't empty.
    addLabel(r.columnHeader, 344, kPrintLine + 6, 120, QStringLiteral("kiekis"), ReportLabel::Right, true);
    r.columnHeader.shapes.last().y = 2 * kPrintLine + 9;
    r.columnHeader.height = 2 * kPrintLine + 12;
    r.rowCount = int(rows->size());
    // These names tie the labels to the setText calls below, so a name changed here has to change
    // there too. The three arrays run in parallel. The code and name columns share the first
    // title's width: 84 + 256 = 340.
    const char *names[] = {"code", "name", "need", "balance", "difference"};
    const int xs[] = {0, 84, 344, 468, 592}, ws[] = {80, 256, 120, 120, 126};
    for (int i = 0; i < 5; ++i)
        addLabel(r.detail, xs[i], 0, ws[i], QString(), i >= 2 ? ReportLabel::Right : ReportLabel::Left, false, 8,
                 QString::fromLatin1(names[i]));
    r.detail.height = kPrintLine;
    r.detail.beforePrint = [rows](ReportBand &band, ReportRun &run) {
        const NeedRow &n = (*rows)[size_t(run.row)];
        band.setText(QStringLiteral("code"), QString::number(n.PrKodas));
        band.setText(QStringLiteral("name"), n.PrPavad);
        band.setText(QStringLiteral("need"), printedQuantity(n.PrKiekis));
        band.setText(QStringLiteral("balance"), printedQuantity(n.Pardsum));
        band.setText(QStringLiteral("difference"), printedQuantity(n.Skirtumas));
        // A material short in the department stands out.
        for (ReportLabel &l : band.labels) l.bold = n.Skirtumas < 0;
    };
    return r;
}

BandedReport BuildNeedsByProductPrintout(const QString &dataFolder, const NeedsPrintHeading &h,
                                         const std::vector<NeedRow> &needs, const std::vector<NeedsProduct> &products) {
    auto rows = std::make_shared<std::vector<NeedRow>>(needs);
    // Brings the lines of one product together for the grouping below. Only the product code is
    // compared, so the stable sort keeps the materials in the order received. The rows should come
    // from a calculation by product, since rows by material all have product 0 and would fall into
    // one group.
    std::stable_sort(rows->begin(), rows->end(),
                     [](const NeedRow &a, const NeedRow &b) { return a.GamPrKod < b.GamPrKod; });
    // A set, so a product with many materials is looked up once.
    std::set<int> codes;
    for (const NeedRow &n : *rows) codes.insert(n.GamPrKod);
    const QHash<int, QString> names = productNamesWithArticle(dataFolder, codes);
    QHash<int, double> listed;
    // Adds up the quantities in case a product code occurs more than once in the list passed in.
    for (const NeedsProduct &p : products) listed[p.PrKodas] += p.PrKiekis;
    BandedReport r;
    r.pageHeader = needsHeading(h, kTitle + QStringLiteral("Žaliavos."), true);
    r.columnHeader = columnTitles({{"Medžiagų kodas ir pavadinimas", 0, 460, false}, {"Kiekis", 464, 140, true}});
    r.rowCount = int(rows->size());
    // The code is indented by 20 under its product, and the name is narrowed to match: 104 + 356
    // ends at 460, just as 84 + 376 does in the group heading.
    r.detail = rowBand({{"", 20, 80, false}, {"", 104, 356, false}, {"", 464, 140, true}}, [rows](int i) {
        const NeedRow &n = (*rows)[size_t(i)];
        return QStringList{QString::number(n.PrKodas), n.PrPavad, printedQuantity(n.PrKiekis)};
    });
    ReportGroup g;
    g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].GamPrKod); };
    // Any row of the group gives the same product, so the index passed in is enough. The first
    // three columns leave out the unit. A product missing from names or listed prints an empty
    // name or a quantity of 0.
    g.header = groupHeading(kLineColumns.mid(0, 3), [rows, names, listed](int i) {
        const int product = (*rows)[size_t(i)].GamPrKod;
        return QStringList{QString::number(product), names.value(product), printedQuantity(listed.value(product))};
    });
    g.footer.enabled = false;
    r.groups = {g};
    return r;
}

BandedReport BuildNeedsRecipePrintout(const QString &dataFolder, const NeedsPrintHeading &h, int product,
                                      const NeedsRecipe &recipe) {
    // The lines are printed in the order received, which recipeOf has already set by material
    // code.
    auto rows = std::make_shared<std::vector<NeedsRecipeLine>>(recipe.lines);
    BandedReport r;
    r.pageHeader = needsHeading(h, kTitle + QStringLiteral("Receptūra."), false);
    r.columnHeader = columnTitles({{"Kodas", 0, 80, false},
                                   {"Pavadinimas", 84, 376, false},
                                   {"Kiekis", 464, 140, true},
                                   {"Mat.vnt", 620, 98, false}});
    // The product above its lines.
    ReportBand head;
    addLabel(head, 0, 2, 80, QString::number(product), ReportLabel::Left, true);
    // The name is looked up again because recipe.heading joins it to the code and has no
    // Artikulas.
    addLabel(head, 84, 2, 376, productNamesWithArticle(dataFolder, {product}).value(product), ReportLabel::Left, true);
    // The batch that the quantities below refer to: a batch of 10 with a line of 3 means 3 of that
    // material for 10 pieces.
    addLabel(head, 464, 2, 140, printedQuantity(recipe.Kiekis), ReportLabel::Right, true);
    head.height = kPrintLine + 4;
    r.details = {head};
    r.rowCount = int(rows->size());
    r.detail = rowBand(kLineColumns, [rows](int i) {
        const NeedsRecipeLine &l = (*rows)[size_t(i)];
        return QStringList{QString::number(l.MedzKod), l.name, printedQuantity(l.MedzKiek), l.MedzVnt};
    });
    return r;
}

}  // namespace production
