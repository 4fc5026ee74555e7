#include "production/needs_printouts.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "production/printout_parts.h"

#include <QDateTime>

#include <algorithm>
#include <memory>

namespace production {

namespace {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportGroup;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::addLabel;


// The title with the date, the department (all but the recipe), the print
// date and time and the page.
ReportBand needsHeading(const NeedsPrintHeading &h, const QString &title, bool department) {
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

const QString kTitle = QStringLiteral("Gamyba.Žaliavų poreikų kalkuliacija.");

}  // namespace

BandedReport BuildNeedsProductsPrintout(const NeedsPrintHeading &h, const std::vector<NeedsProduct> &products) {
    auto rows = std::make_shared<std::vector<NeedsProduct>>(products);
    std::stable_sort(rows->begin(), rows->end(),
                     [](const NeedsProduct &a, const NeedsProduct &b) { return a.PrKodas < b.PrKodas; });
    BandedReport r;
    r.pageHeader = needsHeading(h, kTitle + QStringLiteral("Gaminys."), true);
    r.columnHeader = columnTitles({{"Gaminio kodas ir pavadinimas", 0, 460, false}, {"Kiekis", 464, 140, true},
                                   {"Mat.vnt", 620, 98, false}});
    r.rowCount = int(rows->size());
    addLabel(r.detail, 0, 0, 80, QString(), ReportLabel::Left, false, 8, QStringLiteral("code"));
    addLabel(r.detail, 84, 0, 376, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
    addLabel(r.detail, 464, 0, 140, QString(), ReportLabel::Right, false, 8, QStringLiteral("quantity"));
    addLabel(r.detail, 620, 0, 98, QString(), ReportLabel::Left, false, 8, QStringLiteral("unit"));
    r.detail.height = kPrintLine;
    r.detail.beforePrint = [rows](ReportBand &band, ReportRun &run) {
        const NeedsProduct &p = (*rows)[size_t(run.row)];
        band.setText(QStringLiteral("code"), QString::number(p.PrKodas));
        band.setText(QStringLiteral("name"), p.PrPavad);
        band.setText(QStringLiteral("quantity"), printedQuantity(p.PrKiekis));
        band.setText(QStringLiteral("unit"), p.PrVnt);
    };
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
    addLabel(r.columnHeader, 344, kPrintLine + 6, 120, QStringLiteral("kiekis"), ReportLabel::Right, true);
    r.columnHeader.shapes.last().y = 2 * kPrintLine + 9;
    r.columnHeader.height = 2 * kPrintLine + 12;
    r.rowCount = int(rows->size());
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
    std::stable_sort(rows->begin(), rows->end(),
                     [](const NeedRow &a, const NeedRow &b) { return a.GamPrKod < b.GamPrKod; });
    std::set<int> codes;
    for (const NeedRow &n : *rows) codes.insert(n.GamPrKod);
    const QHash<int, QString> names = productNamesWithArticle(dataFolder, codes);
    QHash<int, double> listed;
    for (const NeedsProduct &p : products) listed[p.PrKodas] += p.PrKiekis;
    BandedReport r;
    r.pageHeader = needsHeading(h, kTitle + QStringLiteral("Žaliavos."), true);
    r.columnHeader = columnTitles({{"Medžiagų kodas ir pavadinimas", 0, 460, false}, {"Kiekis", 464, 140, true}});
    r.rowCount = int(rows->size());
    addLabel(r.detail, 20, 0, 80, QString(), ReportLabel::Left, false, 8, QStringLiteral("code"));
    addLabel(r.detail, 104, 0, 356, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
    addLabel(r.detail, 464, 0, 140, QString(), ReportLabel::Right, false, 8, QStringLiteral("quantity"));
    r.detail.height = kPrintLine;
    r.detail.beforePrint = [rows](ReportBand &band, ReportRun &run) {
        const NeedRow &n = (*rows)[size_t(run.row)];
        band.setText(QStringLiteral("code"), QString::number(n.PrKodas));
        band.setText(QStringLiteral("name"), n.PrPavad);
        band.setText(QStringLiteral("quantity"), printedQuantity(n.PrKiekis));
    };
    ReportGroup g;
    g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].GamPrKod); };
    addLabel(g.header, 0, 2, 80, QString(), ReportLabel::Left, true, 8, QStringLiteral("code"));
    addLabel(g.header, 84, 2, 376, QString(), ReportLabel::Left, true, 8, QStringLiteral("name"));
    addLabel(g.header, 464, 2, 140, QString(), ReportLabel::Right, true, 8, QStringLiteral("listed"));
    g.header.height = kPrintLine + 4;
    g.header.beforePrint = [rows, names, listed](ReportBand &band, ReportRun &run) {
        const int product = (*rows)[size_t(run.row)].GamPrKod;
        band.setText(QStringLiteral("code"), QString::number(product));
        band.setText(QStringLiteral("name"), names.value(product));
        band.setText(QStringLiteral("listed"), printedQuantity(listed.value(product)));
    };
    g.footer.enabled = false;
    r.groups = {g};
    return r;
}

BandedReport BuildNeedsRecipePrintout(const QString &dataFolder, const NeedsPrintHeading &h, int product,
                                      const NeedsRecipe &recipe) {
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
    addLabel(head, 84, 2, 376, productNamesWithArticle(dataFolder, {product}).value(product), ReportLabel::Left, true);
    addLabel(head, 464, 2, 140, printedQuantity(recipe.Kiekis), ReportLabel::Right, true);
    head.height = kPrintLine + 4;
    r.details = {head};
    r.rowCount = int(rows->size());
    addLabel(r.detail, 0, 0, 80, QString(), ReportLabel::Left, false, 8, QStringLiteral("code"));
    addLabel(r.detail, 84, 0, 376, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
    addLabel(r.detail, 464, 0, 140, QString(), ReportLabel::Right, false, 8, QStringLiteral("quantity"));
    addLabel(r.detail, 620, 0, 98, QString(), ReportLabel::Left, false, 8, QStringLiteral("unit"));
    r.detail.height = kPrintLine;
    r.detail.beforePrint = [rows](ReportBand &band, ReportRun &run) {
        const NeedsRecipeLine &l = (*rows)[size_t(run.row)];
        band.setText(QStringLiteral("code"), QString::number(l.MedzKod));
        band.setText(QStringLiteral("name"), l.name);
        band.setText(QStringLiteral("quantity"), printedQuantity(l.MedzKiek));
        band.setText(QStringLiteral("unit"), l.MedzVnt);
    };
    return r;
}

}  // namespace production
