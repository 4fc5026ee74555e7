/*
 * Prepares product recipes for printing and builds two layouts from them: a sheet for one product
 * and a list over a range of products. Sheet data comes either from the stored tables or from the
 * recipe open in the editor, and both sources fill the same structure, so one builder serves both.
 * Materials and costs share one line type, told apart by Poz: 0 for a material, 1 for a cost. The
 * layouts group neighbouring lines, so the lines must arrive in order; for the list, the prepare
 * function has to run before the builder.
 */
#include "production/recipe_printouts.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "production/printout_parts.h"
#include "production/production_helpers.h"
#include "production/recipes.h"

#include <QDate>

#include <algorithm>
#include <memory>

namespace production {

namespace {

// The recipe lines of the products from ... to, with the goods' or the
// accounts' names and the products' names: materials, then costs.
std::vector<RecipePrintLine> recipeLines(const QString &folder, int from, int to) {
    // Materials of all the products come first and the costs of all of them after, so with
    // products 5 and 7 the order is 5, 7, then 5, 7 again. That suits a single product as it is; a
    // range has to be sorted before it is grouped.
    std::vector<RecipePrintLine> out;
    {
        db::Query q(folder);
        const db::SqlTable r(folder, printLatin(ddf::Gamrecpt::table_), QStringLiteral("r"));
        // The goods table is joined under two aliases, g for the material's name and p for the
        // product's. The left joins keep a recipe line whose code is not among the goods, with an
        // empty name.
        const db::SqlTable g(folder, printLatin(ddf::prekes::table_), QStringLiteral("g"));
        const db::SqlTable p(folder, printLatin(ddf::prekes::table_), QStringLiteral("p"));
        // The columns are read by position in the loop below. The first arg call fills %1 to %9,
        // the second %10 to %15 in the same sequence.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 LEFT JOIN %9 ON %10 LEFT JOIN %11 ON %12 "
                                 "WHERE %13 ORDER BY %14, %15")
                      .arg(r.field(printLatin(ddf::Gamrecpt::GamPrKod)), r.field(printLatin(ddf::Gamrecpt::MedzKod)),
                           r.field(printLatin(ddf::Gamrecpt::MedzKiek)), r.field(printLatin(ddf::Gamrecpt::MedzVnt)),
                           r.field(printLatin(ddf::Gamrecpt::Kiekis)), g.field(printLatin(ddf::prekes::PrPav)),
                           p.field(printLatin(ddf::prekes::PrPav)), r.from(), g.from())
                      .arg(g.where(printLatin(ddf::prekes::PrKodas), QStringLiteral("="), r.field(printLatin(ddf::Gamrecpt::MedzKod))),
                           p.from(),
                           p.where(printLatin(ddf::prekes::PrKodas), QStringLiteral("="), r.field(printLatin(ddf::Gamrecpt::GamPrKod))),
                           r.between(printLatin(ddf::Gamrecpt::GamPrKod), QStringLiteral(":f"), QStringLiteral(":t")),
                           r.key(printLatin(ddf::Gamrecpt::GamPrKod)), r.key(printLatin(ddf::Gamrecpt::MedzKod))));
        q.bind(QStringLiteral("f"), from);
        q.bind(QStringLiteral("t"), to);
        for (q.exec(); !q.eof(); q.next()) {
            RecipePrintLine l;
            l.GamPrKod = q.value(0).toInt();
            l.MedzKod = q.value(1).toInt();
            l.MedzKiek = q.value(2).toDouble();
            l.MedzVnt = q.value(3).toString().trimmed();
            l.Kiekis = q.value(4).toDouble();
            // Each material line carries the batch quantity of its recipe in Kiekis, and this flag
            // tells that it was read. Cost lines have none, which is how a product with costs only
            // is recognised.
            l.hasBatch = true;
            l.MedzPavad = TrimBlanks(q.value(5).toString());
            l.productName = TrimBlanks(q.value(6).toString());
            out.push_back(l);
        }
    }
    db::Query q(folder);
    const db::SqlTable r(folder, printLatin(ddf::RecpSask::table_), QStringLiteral("r"));
    const db::SqlTable s(folder, printLatin(ddf::SASK::table_), QStringLiteral("s"));
    const db::SqlTable p(folder, printLatin(ddf::prekes::table_), QStringLiteral("p"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 LEFT JOIN %7 ON %8 LEFT JOIN %9 ON %10 WHERE %11 "
                             "ORDER BY %12, %13")
                  .arg(r.field(printLatin(ddf::RecpSask::GamPrKod)), r.field(printLatin(ddf::RecpSask::Sask)),
                       r.field(printLatin(ddf::RecpSask::Suma)), s.field(printLatin(ddf::SASK::SAPAV)), p.field(printLatin(ddf::prekes::PrPav)),
                       r.from(), s.from(), s.where(printLatin(ddf::SASK::BSASK), QStringLiteral("="), r.field(printLatin(ddf::RecpSask::Sask))),
                       p.from())
                  .arg(p.where(printLatin(ddf::prekes::PrKodas), QStringLiteral("="), r.field(printLatin(ddf::RecpSask::GamPrKod))),
                       r.between(printLatin(ddf::RecpSask::GamPrKod), QStringLiteral(":f"), QStringLiteral(":t")),
                       r.key(printLatin(ddf::RecpSask::GamPrKod)), r.key(printLatin(ddf::RecpSask::Sask))));
    q.bind(QStringLiteral("f"), from);
    q.bind(QStringLiteral("t"), to);
    for (q.exec(); !q.eof(); q.next()) {
        RecipePrintLine l;
        l.GamPrKod = q.value(0).toInt();
        // Marks a cost: the line then shows the account Sask in place of a goods code, and
        // MedzKiek holds the cost's amount, not a quantity.
        l.Poz = 1;
        l.Sask = q.value(1).toString().trimmed();
        l.MedzKiek = q.value(2).toDouble();
        l.MedzPavad = TrimBlanks(q.value(3).toString());
        l.productName = TrimBlanks(q.value(4).toString());
        out.push_back(l);
    }
    return out;
}

// The column positions are repeated in lineBand and in the headings of both printouts, so a width
// changed here must be changed there too.
ReportBand listTitles() {
    return columnTitles({{"Kodas", 0, 90, false}, {"Pavadinimas", 94, 400, false}, {"Mat.vnt", 498, 80, false},
                         {"Kiekis/Suma", 582, 136, true}});
}

// One detail band for both kinds of line. The labels are created empty and filled by name for each
// row, so the names given here and in beforePrint have to agree. The function keeps the rows alive
// through the shared pointer.
ReportBand lineBand(const std::shared_ptr<std::vector<RecipePrintLine>> &rows) {
    ReportBand b;
    addLabel(b, 0, 0, 90, QString(), ReportLabel::Left, false, 8, QStringLiteral("code"));
    addLabel(b, 94, 0, 400, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
    addLabel(b, 498, 0, 80, QString(), ReportLabel::Left, false, 8, QStringLiteral("unit"));
    addLabel(b, 582, 0, 136, QString(), ReportLabel::Right, false, 8, QStringLiteral("quantity"));
    b.height = kPrintLine;
    b.beforePrint = [rows](ReportBand &band, ReportRun &run) {
        const RecipePrintLine &l = (*rows)[size_t(run.row)];
        // Poz decides which code is printed: the goods code of a material or the account of a
        // cost.
        band.setText(QStringLiteral("code"), l.Poz == 0 ? QString::number(l.MedzKod) : l.Sask);
        band.setText(QStringLiteral("name"), l.MedzPavad);
        band.setText(QStringLiteral("unit"), l.MedzVnt);
        band.setText(QStringLiteral("quantity"), printedQuantity(l.MedzKiek));
    };
    return b;
}

}  // namespace

// Combines the recipe lines with the heading data of the product. A product with costs only still
// gets its name, from its first line, but no date, unit or batch, since these come from material
// rows.
RecipePrint StoredRecipePrint(const QString &dataFolder, int product) {
    RecipePrint p;
    p.product = product;
    p.lines = recipeLines(dataFolder, product, product);
    if (!p.lines.empty()) p.name = p.lines.front().productName;
    // Takes the batch of the first material line; the lines after it are not compared with it.
    for (const RecipePrintLine &l : p.lines)
        if (l.hasBatch) {
            p.batch = l.Kiekis;
            break;
        }
    {
        db::Query q(dataFolder);
        const db::SqlTable r(dataFolder, printLatin(ddf::Gamrecpt::table_), QStringLiteral("r"));
        const db::SqlTable g(dataFolder, printLatin(ddf::prekes::table_), QStringLiteral("g"));
        // Reads a single row, the material with the lowest code, for the date and for the
        // product's name and unit. If there is none, the name set from the lines above stays.
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 LEFT JOIN %5 ON %6 WHERE %7 ORDER BY %8 LIMIT 1")
                      .arg(r.field(printLatin(ddf::Gamrecpt::GamData)), g.field(printLatin(ddf::prekes::PrPav)),
                           g.field(printLatin(ddf::prekes::Vienet)), r.from(), g.from(),
                           g.where(printLatin(ddf::prekes::PrKodas), QStringLiteral("="), r.field(printLatin(ddf::Gamrecpt::GamPrKod))),
                           r.where(printLatin(ddf::Gamrecpt::GamPrKod), QStringLiteral("="), QStringLiteral(":p")),
                           r.key(printLatin(ddf::Gamrecpt::MedzKod))));
        q.bind(QStringLiteral("p"), product);
        q.exec();
        if (!q.eof()) {
            p.date = q.value(0).toString();
            p.name = TrimBlanks(q.value(1).toString());
            p.unit = q.value(2).toString().trimmed();
        }
    }
    return p;
}

// Takes the recipe as it stands in the editor's model, without reading the database. The date is
// not filled, so the sheet's title prints without one. The lines carry neither the product's name
// nor the batch, which the sheet takes from the recipe itself; the list layout, which reads them
// from the lines, would leave both blank.
RecipePrint EditorRecipePrint(const RecipeModel &model) {
    RecipePrint p;
    p.product = model.productCode();
    p.name = model.productName();
    p.unit = model.productUnit();
    // A quantity text that cannot be parsed prints as a batch of 0.
    p.batch = ParseQuantity(model.quantityText()).value_or(0);
    for (const RecipeMaterial &m : model.materials()) {
        // Rows without a goods code are left out of the print, as are costs without an account
        // further down.
        if (m.MedzKod == 0) continue;
        RecipePrintLine l;
        l.GamPrKod = p.product;
        l.MedzKod = m.MedzKod;
        l.MedzPavad = m.MedzPavad;
        l.MedzKiek = m.MedzKiek;
        l.MedzVnt = m.MedzVnt;
        p.lines.push_back(l);
    }
    // Costs are added after all the materials, so that the sheet's grouping by Poz gives one block
    // of each.
    for (const RecipeCost &c : model.costs()) {
        if (c.Sask.isEmpty()) continue;
        RecipePrintLine l;
        l.GamPrKod = p.product;
        l.Poz = 1;
        l.Sask = c.Sask;
        l.MedzPavad = c.Pavad;
        l.MedzKiek = c.Suma;
        p.lines.push_back(l);
    }
    return p;
}

// Lays out one recipe: the product's line in the page header, then the materials and the costs
// under their captions. It does not sort, so the lines must come with the materials first, as both
// functions that fill a recipe deliver them.
BandedReport BuildRecipeSheetPrintout(const RecipePrint &recipe) {
    // A copy shared with the bands' functions, which are called after this function has returned.
    auto rows = std::make_shared<std::vector<RecipePrintLine>>(recipe.lines);
    BandedReport r;
    ReportBand &h = r.pageHeader;
    addLabel(h, 0, 0, 460, core::companySettings().companyTitle, ReportLabel::Left, true);
    addLabel(h, kPrintWidth - 160, 0, 160, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    showPageNumber(h);
    addLabel(h, 0, 2 * kPrintLine, 300, QStringLiteral("Receptūra ") + recipe.date, ReportLabel::Left, true, 11);
    // The product's code, name, unit and batch use the positions of the four columns, so they
    // stand directly above the lines' own values.
    addLabel(h, 0, 3 * kPrintLine + 6, 90, QString::number(recipe.product), ReportLabel::Left, true);
    addLabel(h, 94, 3 * kPrintLine + 6, 400, recipe.name, ReportLabel::Left, true);
    addLabel(h, 498, 3 * kPrintLine + 6, 80, recipe.unit, ReportLabel::Left, true);
    addLabel(h, 582, 3 * kPrintLine + 6, 136, printedQuantity(recipe.batch), ReportLabel::Right, true);
    h.height = 4 * kPrintLine + 10;
    r.columnHeader = listTitles();
    r.columnHeader.labels[0].text = QString();  // the code column has no title here
    r.rowCount = int(rows->size());
    r.detail = lineBand(rows);
    // "Medžiagos" above the first line, "Sąskaitos" above the first cost line.
    ReportGroup g;
    // At most two groups arise, 0 and 1. A recipe without costs has just the first, and one
    // without materials just the second.
    g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].Poz); };
    addLabel(g.header, 0, 2, 200, QString(), ReportLabel::Left, true, 8, QStringLiteral("caption"));
    g.header.height = kPrintLine + 4;
    // At a group's header run.row is the group's first line, and its Poz chooses the caption.
    g.header.beforePrint = [rows](ReportBand &band, ReportRun &run) {
        band.setText(QStringLiteral("caption"), (*rows)[size_t(run.row)].Poz == 0 ? QStringLiteral("Medžiagos")
                                                                                  : QStringLiteral("Sąskaitos"));
    };
    // Quantities of different materials and amounts of costs share one column, so the groups have
    // no total.
    g.footer.enabled = false;
    r.groups = {g};
    return r;
}

// Gives the lines in the order the list printout needs. Sorting by product and then Poz turns
// materials of 5, materials of 7, costs of 5, costs of 7 into materials and costs of 5, then those
// of 7.
std::vector<RecipePrintLine> PrepareRecipeListPrint(const QString &dataFolder, int from, int to) {
    std::vector<RecipePrintLine> lines = recipeLines(dataFolder, from, to);
    // A product's materials before its costs, each in the order read.
    std::stable_sort(lines.begin(), lines.end(), [](const RecipePrintLine &a, const RecipePrintLine &b) {
        return std::pair(a.GamPrKod, a.Poz) < std::pair(b.GamPrKod, b.Poz);
    });
    return lines;
}

// Expects the lines as PrepareRecipeListPrint returns them. If a product's lines were not
// together, its heading would appear more than once.
BandedReport BuildRecipeListPrintout(const std::vector<RecipePrintLine> &lines) {
    auto rows = std::make_shared<std::vector<RecipePrintLine>>(lines);
    BandedReport r;
    ReportBand &h = r.pageHeader;
    addLabel(h, 0, 0, 460, core::companySettings().companyTitle, ReportLabel::Left, true);
    addLabel(h, kPrintWidth - 160, 0, 160, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    showPageNumber(h);
    addLabel(h, 0, 2 * kPrintLine, 300, QStringLiteral("Receptūra."), ReportLabel::Left, true, 11);
    // The day of printing, not the date of a recipe.
    addLabel(h, kPrintWidth - 160, 2 * kPrintLine, 160, core::today().toString(QStringLiteral("yyyy.MM.dd")), ReportLabel::Right);
    h.height = 3 * kPrintLine + 8;
    r.columnHeader = listTitles();
    r.rowCount = int(rows->size());
    r.detail = lineBand(rows);
    // The product's band above its first line: code, name, batch (empty
    // for a product with costs only).
    ReportGroup g;
    // Grouped by product alone, so materials and costs follow one another under one heading
    // without captions of their own.
    g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].GamPrKod); };
    addLabel(g.header, 0, 2, 90, QString(), ReportLabel::Left, true, 8, QStringLiteral("code"));
    addLabel(g.header, 94, 2, 400, QString(), ReportLabel::Left, true, 8, QStringLiteral("name"));
    addLabel(g.header, 582, 2, 136, QString(), ReportLabel::Right, true, 8, QStringLiteral("batch"));
    g.header.height = kPrintLine + 4;
    g.header.beforePrint = [rows](ReportBand &band, ReportRun &run) {
        const RecipePrintLine &first = (*rows)[size_t(run.row)];
        band.setText(QStringLiteral("code"), QString::number(first.GamPrKod));
        band.setText(QStringLiteral("name"), first.productName);
        // Read from the group's first line, which works because the sort puts a material first
        // whenever the product has one. If a cost came first, the batch would be blank although
        // the product has materials.
        band.setText(QStringLiteral("batch"), first.hasBatch ? printedQuantity(first.Kiekis) : QString());
    };
    g.footer.enabled = false;
    r.groups = {g};
    return r;
}

}  // namespace production
