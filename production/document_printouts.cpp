/*
 * Builds the printouts of production and receipt documents as banded reports, and fills a workbook
 * sheet with the products. Each report builder copies its lines into a shared vector, sorts the
 * copy where an order is needed, and hands columnReport() functions that give a row's texts, and
 * where wanted its sum, by index. These functions run later and share ownership of the rows, so
 * the caller's lines may be gone by then. Groups and totals are added to the returned report. Sort
 * order and group key belong together: rows of one key must be neighbours.
 */
#include "production/document_printouts.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "production/production_helpers.h"
#include "production/production_parameters.h"
#include "production/printout_parts.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

namespace production {

namespace {

// A department's or employee's code, three blanks and its name; the code
// alone when it is not found, nothing for none.
QString codeName(const QString &folder, const char *table, int code) {
    if (code == 0) return QString();
    db::Table t(folder, printLatin(table));
    t.open(db::OpenMode::ReadOnly);
    return TrimBlanks(AppendCodeName(t, code));
}

// Five blanks stand between department and person even when one of them has code 0 and adds
// nothing; with neither, the line is the caption and the blanks.
QString personLine(const QString &folder, const QString &caption, int department, int person) {
    return caption + codeName(folder, ddf::Padal::table_, department) + QStringLiteral("     ") +
           codeName(folder, ddf::asmenys::table_, person);
}

// "Perdavė" and "Priėmė": the issuing and the receiving side.
QStringList handOverLines(const QString &folder, const ProductionPrintValues &v) {
    return {personLine(folder, QStringLiteral("Perdavė:  "), v.issuingDepartment, v.issuingPerson),
            personLine(folder, QStringLiteral("Priėmė:  "), v.receivingDepartment, v.receivingPerson)};
}

QStringList makerLines(const QString &folder, const ProductionPrintValues &v) {
    return {personLine(folder, QStringLiteral("Pagamino:  "), v.issuingDepartment, v.issuingPerson)};
}

// What differs between the headings. The defaults give the approval block, the company and the
// confirmation row, so a builder sets only its departures from them.
struct Heading {
    QString title;
    bool company = true;
    bool companyBold = false;
    bool approval = true;
    bool confirmedLine = true;
    bool confirmedBold = false;
    QStringList lines;
    QString numbers;  // beside "Patvirtintas"
};

// The page heading: the approval block and the company at the top, the
// number and date, the title, the page and the printing date, the heading
// lines, and "Patvirtintas" for a confirmed document only (the numbers
// beside it either way).
ReportBand pageHeading(const ProductionPrintValues &v, const Heading &h) {
    ReportBand b;
    int y = 0;
    if (h.approval) {
        addLabel(b, kPrintWidth - 220, y, 220, QStringLiteral("T V I R T I N U"), ReportLabel::Right, true);
        addLabel(b, kPrintWidth - 220, y + kPrintLine, 220, core::companySettings().company.Imvad.trimmed(), ReportLabel::Right);
    }
    if (h.company) addLabel(b, 0, y, 460, core::companySettings().companyTitle, ReportLabel::Left, h.companyBold);
    // Both blocks share the same two lines, so the space is taken once when either is shown and
    // not at all when both are off; the number line then starts at the top.
    y += h.approval || h.company ? 2 * kPrintLine + 4 : 0;
    addLabel(b, 0, y, 220, QStringLiteral("Dokumento Nr. ") + v.number);
    addLabel(b, 230, y, 200, QStringLiteral("Data ") + v.date);
    addLabel(b, kPrintWidth - 160, y, 160, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    y += kPrintLine;
    addLabel(b, 0, y, kPrintWidth, h.title, ReportLabel::Center, true, 11);
    addLabel(b, kPrintWidth - 160, y, 160, core::today().toString(QStringLiteral("yyyy.MM.dd")), ReportLabel::Right);
    y += kPrintLine + 8;
    for (const QString &line : h.lines) {
        addLabel(b, 0, y, kPrintWidth, line);
        y += kPrintLine;
    }
    if (h.confirmedLine) {
        if (v.confirmed) addLabel(b, 0, y, 100, QStringLiteral("Patvirtintas"), ReportLabel::Left, h.confirmedBold);
        // The numbers keep their place at 104 with or without the word before them.
        addLabel(b, 104, y, 300, h.numbers);
        y += kPrintLine;
    }
    // The height follows the number of heading lines. With the approval block, two lines and the
    // confirmation row it is seven kPrintLine plus 16: 4 after the top block, 8 after the title
    // and 4 here.
    b.height = y + 4;
    showPageNumber(b);
    return b;
}

using Column = PrintColumn;

// "caption" and the running total at the sum's column, bold.
ReportBand totalBand(const QString &caption, int x, int w) {
    ReportBand b;
    addRule(b, 0, 0, kPrintWidth);
    addLabel(b, 0, 3, 300, caption, ReportLabel::Left, true);
    addLabel(b, x, 3, w, QString(), ReportLabel::Right, true, 8, QStringLiteral("total"));
    b.height = kPrintLine + 6;
    // The label is made empty under the name "total" and filled when the band prints, since
    // run.total(0) is complete only after the rows have passed. setText() finds the label by that
    // name, so both must match.
    b.beforePrint = [](ReportBand &band, ReportRun &run) {
        band.setText(QStringLiteral("total"), printedMoney(run.total(0)));
    };
    return b;
}

// A document printout: the page heading, the columns' titles and a row a line.
BandedReport columnReport(const ProductionPrintValues &v, const Heading &h, const QList<Column> &columns, size_t rows,
                          std::function<QStringList(int row)> texts, std::function<double(int row)> sum = {}) {
    BandedReport r;
    r.pageHeader = pageHeading(v, h);
    r.columnHeader = columnTitles(columns);
    r.rowCount = int(rows);
    // Without a sum function the rows add nothing up; the accounts and recipe printouts leave it
    // out and have no total.
    r.detail = rowBand(columns, std::move(texts), std::move(sum));
    return r;
}

}  // namespace

BandedReport BuildProductsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                   const std::vector<ProductionLine> &lines) {
    auto rows = std::make_shared<std::vector<ProductionLine>>(lines);
    // Sorting the copy leaves the caller's order alone; lines with the same product code keep the
    // order they were given in.
    std::stable_sort(rows->begin(), rows->end(),
                     [](const ProductionLine &a, const ProductionLine &b) { return a.PrKodas < b.PrKodas; });
    Heading h;
    h.title = QStringLiteral("Pagaminta produkcija");
    h.confirmedBold = true;
    h.lines = handOverLines(dataFolder, v);
    h.numbers = v.purchaseNumber;
    const QList<Column> columns{{"Kodas", 0, 60, false},   {"Pavadinimas", 64, 290, false}, {"mat.vnt", 358, 56, false},
                                {"Kaina", 418, 90, true}, {"Kiekis", 512, 90, true},       {"Suma", 606, 112, true}};
    BandedReport r = columnReport(
        v, h, columns, rows->size(),
        [rows](int i) {
            const ProductionLine &l = (*rows)[size_t(i)];
            return QStringList{QString::number(l.PrKodas), l.Pavadinimas, l.Vnt, printedPrice(l.Kaina), printedQuantity(l.Kiekis),
                               printedMoney(l.Suma)};
        },
        [rows](int i) { return (*rows)[size_t(i)].Suma; });
    // 606 and 112 repeat the place and width of the Suma column, so the total stands right under
    // it; a change to one needs the other.
    r.summary = totalBand(QStringLiteral("Iš viso"), 606, 112);
    addLabel(r.summary, 0, kPrintLine * 3, 200, QStringLiteral("Gavo: "));
    addLabel(r.summary, 360, kPrintLine * 3, 200, QStringLiteral("Perdavė"));
    // totalBand() made the band just high enough for the total; the signatures on the fourth line
    // need it raised.
    r.summary.height = kPrintLine * 4;
    return r;
}

// Lists the materials used, either grouped under the product they went into, with a heading and a
// sum for each, or as one list by material.
BandedReport BuildMaterialsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                    const std::vector<PlanTake> &takes, const std::vector<ProductionLine> &lines,
                                    bool byProduct) {
    auto rows = std::make_shared<std::vector<PlanTake>>(takes);
    if (byProduct)
        std::stable_sort(rows->begin(), rows->end(), [](const PlanTake &a, const PlanTake &b) {
            // The product comes first because it is the group key. Product and material pairs 2/5,
            // 1/9 and 2/3 become 1/9, 2/3 and 2/5, so product 2 forms one group instead of two.
            return std::tuple(a.GamPrKod, a.PrKodas) < std::tuple(b.GamPrKod, b.PrKodas);
        });
    else
        std::stable_sort(rows->begin(), rows->end(), [](const PlanTake &a, const PlanTake &b) {
            // Without groups the rows follow the material, then its price, then the product, so
            // rows of one material at one price stand together.
            return std::tuple(a.PrKodas, a.PrKaina, a.GamPrKod) < std::tuple(b.PrKodas, b.PrKaina, b.GamPrKod);
        });
    Heading h;
    h.title = QStringLiteral("Sunauduotų medžiagų sąrašas");
    h.companyBold = true;
    h.confirmedBold = true;
    h.lines = makerLines(dataFolder, v);
    h.numbers = v.writeOffNumber;
    const QList<Column> columns{{"Kodas", 0, 60, false},    {"Pavadinimas", 64, 290, false}, {"Pag.prod.", 358, 56, false},
                                {"Kaina", 418, 90, true}, {"Kiekis", 512, 90, true},       {"Suma", 606, 112, true}};
    BandedReport r = columnReport(
        v, h, columns, rows->size(),
        [rows](int i) {
            const PlanTake &t = (*rows)[size_t(i)];
            return QStringList{QString::number(t.PrKodas), t.PrPavad, QString::number(t.GamPrKod), printedPrice(t.PrKaina),
                               printedQuantity(t.PrKiekis), printedMoney(t.PrSuma)};
        },
        [rows](int i) { return (*rows)[size_t(i)].PrSuma; });
    if (byProduct) {
        std::set<int> products;
        for (const PlanTake &t : *rows) products.insert(t.GamPrKod);
        const QHash<int, QString> names = productNamesWithArticle(dataFolder, products);
        QHash<int, QString> made;
        // The quantities made come from the document's product lines, not from the materials; a
        // product without such a line gets an empty text from value().
        for (const ProductionLine &l : lines) made.insert(l.PrKodas, printedQuantity(l.Kiekis));
        ReportGroup g;
        g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].GamPrKod); };
        g.header = groupHeading({{"", 0, 60, false}, {"", 64, 440, false}, {"", 512, 90, true}}, [rows, names, made](int i) {
            const int product = (*rows)[size_t(i)].GamPrKod;
            return QStringList{QString::number(product), names.value(product), made.value(product)};
        });
        addLabel(g.footer, 0, 0, 300, QStringLiteral("Iš viso pagal gaminį: "), ReportLabel::Left, true);
        addLabel(g.footer, 606, 0, 112, QString(), ReportLabel::Right, true, 8, QStringLiteral("sum"));
        g.footer.height = kPrintLine + 2;
        g.footer.beforePrint = [](ReportBand &band, ReportRun &run) {
            band.setText(QStringLiteral("sum"), printedMoney(run.groupSum(0, 0)));
        };
        r.groups = {g};
    }
    r.summary = totalBand(QStringLiteral("Iš viso: "), 606, 112);
    return r;
}

// The account lines keep the order they come in, and debit and credit are printed without a total.
BandedReport BuildAccountsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                   const std::vector<PlanAccountLine> &lines) {
    auto rows = std::make_shared<std::vector<PlanAccountLine>>(lines);
    Heading h;
    h.title = QStringLiteral("Sąskaitos");
    h.lines = handOverLines(dataFolder, v);
    // Both document numbers share the one place beside the confirmation, three blanks apart.
    h.numbers = v.purchaseNumber + QStringLiteral("   ") + v.writeOffNumber;
    const QList<Column> columns{
        {"Kodas", 0, 90, false}, {"Pavadinimas", 94, 380, false}, {"Debetas", 478, 116, true}, {"Kreditas", 600, 118, true}};
    return columnReport(v, h, columns, rows->size(), [rows](int i) {
        const PlanAccountLine &a = (*rows)[size_t(i)];
        return QStringList{a.GSask, a.SasPav, printedMoney(a.SumaD), printedMoney(a.SumaK)};
    });
}

BandedReport BuildRecipePrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                 const std::vector<PlanRecipeLine> &recipe) {
    auto rows = std::make_shared<std::vector<PlanRecipeLine>>(recipe);
    // Only the product is compared, so within a product the recipe's own order of lines is kept.
    std::stable_sort(rows->begin(), rows->end(),
                     [](const PlanRecipeLine &a, const PlanRecipeLine &b) { return a.GamPrKod < b.GamPrKod; });
    Heading h;
    h.title = QStringLiteral("Receptūra");
    h.companyBold = true;
    h.approval = false;
    h.lines = makerLines(dataFolder, v);
    h.numbers = v.purchaseNumber;
    const QList<Column> columns{
        {"Kodas", 0, 90, false}, {"Pavadinimas", 94, 380, false}, {"Mat.vnt", 478, 80, false}, {"Kiekis", 600, 118, true}};
    BandedReport r = columnReport(v, h, columns, rows->size(), [rows](int i) {
        const PlanRecipeLine &l = (*rows)[size_t(i)];
        // A line with Poz 0 shows its material code, any other its Sask text: MedzKod 125 prints
        // as 125 at Poz 0 and is not shown at Poz 1.
        return QStringList{l.Poz == 0 ? QString::number(l.MedzKod) : l.Sask, l.Pavadinimas, l.Mat, printedQuantity(l.Kiekis)};
    });
    std::set<int> products;
    for (const PlanRecipeLine &l : *rows) products.insert(l.GamPrKod);
    const QHash<int, QString> names = productNamesWithArticle(dataFolder, products);
    ReportGroup g;
    g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].GamPrKod); };
    // Kiekis1 is read from the one row the heading is given, so it is taken to be the same on all
    // rows of a product; Kiekis in the rows is the line's own quantity.
    g.header = groupHeading({{"", 0, 90, false}, {"", 94, 380, false}, {"", 600, 118, true}}, [rows, names](int i) {
        const PlanRecipeLine &first = (*rows)[size_t(i)];
        return QStringList{QString::number(first.GamPrKod), names.value(first.GamPrKod), printedQuantity(first.Kiekis1)};
    });
    r.groups = {g};
    return r;
}

// Works from either side: by product, with a heading for each product and no sums, or by material,
// with no heading and a sum where several rows share the material.
BandedReport BuildShortagePrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                   const std::vector<PlanShortage> &shortages, bool byProduct) {
    auto rows = std::make_shared<std::vector<PlanShortage>>(shortages);
    // The comparison uses the same field as the group key below, so each key forms one unbroken
    // run; rows with equal keys keep their given order.
    std::stable_sort(rows->begin(), rows->end(), [byProduct](const PlanShortage &a, const PlanShortage &b) {
        return byProduct ? a.product < b.product : a.material < b.material;
    });
    Heading h;
    h.title = QStringLiteral("Medžiagų trūkumai");
    h.company = false;
    h.approval = false;
    h.confirmedLine = false;
    h.lines = makerLines(dataFolder, v);
    const QList<Column> columns{
        {"Kodas", 0, 90, false}, {"Pavadinimas", 94, 380, false}, {"Pag.prod.", 478, 80, false}, {"Kiekis", 600, 118, true}};
    const auto missing = [rows](int i) { return (*rows)[size_t(i)].quantity.trimmed().replace(u',', u'.').toDouble(); };
    BandedReport r = columnReport(
        v, h, columns, rows->size(),
        [rows](int i) {
            const PlanShortage &s = (*rows)[size_t(i)];
            return QStringList{QString::number(s.material), s.name, QString::number(s.product), s.quantity};
        },
        missing);
    ReportGroup g;
    if (byProduct) {
        std::set<int> products;
        for (const PlanShortage &s : *rows) products.insert(s.product);
        const QHash<int, QString> names = productNamesWithArticle(dataFolder, products);
        g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].product); };
        g.header = groupHeading({{"", 0, 90, false}, {"", 94, 480, false}}, [rows, names](int i) {
            const int product = (*rows)[size_t(i)].product;
            return QStringList{QString::number(product), names.value(product)};
        });
        // The rows under one product can be different materials, whose quantities do not add up to
        // anything useful.
        g.footer.enabled = false;
    } else {
        // A material short for two or more products gets its sum.
        g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].material); };
        g.header.height = 0;
        auto label = &addLabel(g.footer, 0, 0, 400, QString(), ReportLabel::Left, false, 8, QStringLiteral("caption"));
        label->italic = true;
        addLabel(g.footer, 600, 0, 118, QString(), ReportLabel::Right, false, 8, QStringLiteral("sum")).italic = true;
        g.footer.height = kPrintLine + 2;
        g.footer.beforePrint = [rows](ReportBand &band, ReportRun &run) {
            const int material = (*rows)[size_t(run.row)].material;
            const auto count = std::count_if(rows->begin(), rows->end(),
                                             [material](const PlanShortage &s) { return s.material == material; });
            // Material 40 with two rows of 1.5 and 2 gets a line of 3.5; material 41 with one row
            // gets none, as it would only repeat the row above.
            if (count < 2) {
                band.enabled = false;
                return;
            }
            band.setText(QStringLiteral("caption"), QStringLiteral("Iš viso pagal kodą ") + QString::number(material));
            band.setText(QStringLiteral("sum"), printedQuantity(run.groupSum(0, 0)));
        };
    }
    r.groups = {g};
    return r;
}

// Writes the products from row 7 on and returns the row of the total. Departments and persons
// appear as bare codes here, without the names the printouts look up, so no data folder is needed.
int FillProductionSheet(excel::Sheet &sheet, const ProductionPrintValues &v, const std::vector<ProductionLine> &lines) {
    std::vector<ProductionLine> rows = lines;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProductionLine &a, const ProductionLine &b) { return a.PrKodas < b.PrKodas; });
    sheet.setText("A1", core::companySettings().companyTitle);
    sheet.setText("A2", QStringLiteral("Dokumento Nr ") + v.number);
    sheet.setText("C2", QStringLiteral("Data ") + v.date);
    sheet.setText("A3", QStringLiteral("Perdavė:  ") + QString::number(v.issuingDepartment));
    sheet.setText("C3", QString::number(v.issuingPerson));
    sheet.setText("A4", QStringLiteral("Priėmė :  ") + QString::number(v.receivingDepartment));
    sheet.setText("C4", QString::number(v.receivingPerson));
    const char *titles[] = {"Kodas", "Pavadinimas", "Mat.vnt", "Kiekis", "Kaina", "Suma"};
    for (int c = 0; c < 6; ++c) sheet.setText(6, c + 1, QString::fromLatin1(titles[c]));
    sheet.setBold(excel::Range("A1:F6"));
    const QString quantityFormat = QStringLiteral("#") + productionQuantityFormat();
    const QString priceFormat = QStringLiteral("#") + productionPriceFormat();
    const QString sumFormat = QStringLiteral("#0.00");
    // The columns fitted to their texts, then A, B and C as given.
    int widths[6] = {5, 11, 7, 6, 5, 4};
    // Row 6 holds the titles; the number is raised before each line is written, so the first
    // product goes to row 7.
    int row = 6;
    double total = 0;
    for (const ProductionLine &l : rows) {
        ++row;
        // Quantity comes before price here, the other way round than in the printout; the texts,
        // the formats for columns 4 to 6 and the titles must keep the same order.
        const QString texts[] = {QString::number(l.PrKodas), l.Pavadinimas, l.Vnt, printedQuantity(l.Kiekis),
                                 printedPrice(l.Kaina), printedMoney(l.Suma)};
        sheet.setNumberFormat(excel::Range(row, 4), quantityFormat);
        sheet.setNumberFormat(excel::Range(row, 5), priceFormat);
        sheet.setNumberFormat(excel::Range(row, 6), sumFormat);
        for (int c = 0; c < 6; ++c) {
            sheet.setValue(row, c + 1, texts[c]);
            // A text of 7 characters asks for a width of 8. The starting values are the lengths of
            // the six titles, which makes the title the lower limit.
            widths[c] = std::max(widths[c], int(texts[c].size()) + 1);
        }
        total += l.Suma;
    }
    // Two empty rows stay before the total: after two products in rows 7 and 8 it goes to row 11,
    // and with no products to row 9.
    row += 3;
    sheet.setText(row, 1, QStringLiteral("Iš viso"));
    sheet.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
    // Rounded once after adding, so the roundings of single lines do not pile up.
    sheet.setNumber(row, 6, core::RoundToDecimals(2, total));
    sheet.setBold(excel::Range(QStringLiteral("A%1:F%1").arg(row)));
    for (int c = 3; c < 6; ++c) sheet.setColumnWidth(c + 1, widths[c]);
    sheet.setColumnWidth(1, 10);
    sheet.setColumnWidth(2, 50);
    sheet.setColumnWidth(3, 7);
    sheet.select(excel::Range("A1"));
    return row;
}

BandedReport BuildReceiptProductsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                          const std::vector<ReceiptLine> &lines) {
    auto rows = std::make_shared<std::vector<ReceiptLine>>(lines);
    std::stable_sort(rows->begin(), rows->end(),
                     [](const ReceiptLine &a, const ReceiptLine &b) { return a.PrKodas < b.PrKodas; });
    Heading h;
    h.title = QStringLiteral("Pagaminta produkcija");
    h.approval = false;
    h.companyBold = true;
    h.lines = handOverLines(dataFolder, v);
    // The purchase number is a heading line of its own, shown for a confirmed document only;
    // h.numbers stays empty, so nothing stands beside the confirmation.
    if (v.confirmed) h.lines << QStringLiteral("Pirkimo faktūros Nr. ") + v.purchaseNumber;
    const QString sumFormat = productionSettings().sumFormat;
    // Plain decimals with six places avoid the exponent that QString::number() would by default
    // use for large sums: 1234567.8 goes on as 1234567.800000, not 1.23457e+06. The format from
    // the settings is then applied to that text.
    const auto sumText = [sumFormat](double x) { return core::FormatNumberText(QString::number(x, 'f', 6), sumFormat); };
    const QList<Column> columns{{"Kodas", 0, 60, false},   {"Pavadinimas", 64, 290, false}, {"Mat. vnt", 358, 56, false},
                                {"Kaina", 418, 90, true}, {"Kiekis", 512, 90, true},       {"Suma", 606, 112, true}};
    BandedReport r = columnReport(
        v, h, columns, rows->size(),
        [rows, sumText](int i) {
            const ReceiptLine &l = (*rows)[size_t(i)];
            return QStringList{QString::number(l.PrKodas), l.PrPavad,          l.PrVnt,
                               printedPrice(l.Kaina),      printedQuantity(l.PrKiekis), sumText(l.Suma)};
        },
        [rows](int i) { return (*rows)[size_t(i)].Suma; });
    r.summary = totalBand(QStringLiteral("Iš viso"), 606, 112);
    // Replaces the function totalBand() set, so the total has the same format as the rows.
    r.summary.beforePrint = [sumText](ReportBand &band, ReportRun &run) {
        band.setText(QStringLiteral("total"), sumText(run.total(0)));
    };
    addLabel(r.summary, 0, kPrintLine * 3, 200, QStringLiteral("Gavo: ____________________"));
    addLabel(r.summary, 360, kPrintLine * 3, 300, QStringLiteral("Atidavė: ____________________"));
    r.summary.height = kPrintLine * 4;
    return r;
}

// The rows are grouped in both orders, by product or by material. Product groups alone have a
// heading, with the quantity made taken from the receipt lines.
BandedReport BuildReceiptMaterialsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                           const std::vector<PlannedMaterial> &planned,
                                           const std::vector<ReceiptLine> &lines, bool byProduct) {
    auto rows = std::make_shared<std::vector<PlannedMaterial>>(planned);
    if (byProduct)
        std::stable_sort(rows->begin(), rows->end(), [](const PlannedMaterial &a, const PlannedMaterial &b) {
            return std::tuple(a.GamPrKod, a.PrKodas) < std::tuple(b.GamPrKod, b.PrKodas);
        });
    else
        std::stable_sort(rows->begin(), rows->end(), [](const PlannedMaterial &a, const PlannedMaterial &b) {
            return std::tuple(a.PrKodas, a.PrKaina, a.GamPrKod) < std::tuple(b.PrKodas, b.PrKaina, b.GamPrKod);
        });
    Heading h;
    h.title = QStringLiteral("Gamyba.Medžiagos");
    h.approval = false;
    h.lines = {QStringLiteral("Pirkimo dokumento Nr ") + v.purchaseNumber,
               QStringLiteral("Padalinys: ") + codeName(dataFolder, ddf::Padal::table_, v.issuingDepartment) +
                   QStringLiteral("     Mat.atsakingas: ") + codeName(dataFolder, ddf::asmenys::table_, v.issuingPerson)};
    // Grouped by product, the product stands in the group heading, so its column loses title and
    // text but keeps its place, and the other columns do not move.
    const QList<Column> columns{{"Medžiagų kodas ir pavadinimas", 0, 300, false},
                                {byProduct ? "" : "Gaminys", 304, 60, false},
                                {"MAT.VNT", 368, 56, false},
                                {"Plan. KAINA", 428, 90, true},
                                {"KIEKIS", 522, 90, true},
                                {"SUMA", 616, 102, true}};
    BandedReport r = columnReport(
        v, h, columns, rows->size(),
        [rows, byProduct](int i) {
            const PlannedMaterial &m = (*rows)[size_t(i)];
            return QStringList{QString::number(m.PrKodas) + QStringLiteral("  ") + m.PrPavad,
                               byProduct ? QString() : QString::number(m.GamPrKod),
                               m.Mat,
                               printedPrice(m.PrKaina),
                               printedQuantity(m.PrKiekis),
                               printedMoney(m.PrSuma)};
        },
        [rows](int i) { return (*rows)[size_t(i)].PrSuma; });
    // One function serves the group key and the footer's count, and it has to name the first field
    // of the sort above; otherwise a key could come up in several separate groups.
    const auto keyOf = [rows, byProduct](int i) {
        const PlannedMaterial &m = (*rows)[size_t(i)];
        return byProduct ? m.GamPrKod : m.PrKodas;
    };
    ReportGroup g;
    g.key = [keyOf](int i) { return QString::number(keyOf(i)); };
    if (byProduct) {
        std::set<int> products;
        for (const PlannedMaterial &m : *rows) products.insert(m.GamPrKod);
        const QHash<int, QString> names = productNamesWithArticle(dataFolder, products);
        QHash<int, QString> made;
        for (const ReceiptLine &l : lines) made.insert(l.PrKodas, printedQuantity(l.PrKiekis));
        g.header = groupHeading({{"", 0, 60, false}, {"", 64, 440, false}, {"", 522, 90, true}}, [rows, names, made](int i) {
            const int product = (*rows)[size_t(i)].GamPrKod;
            return QStringList{QString::number(product), names.value(product), made.value(product)};
        });
    } else {
        g.header.height = 0;
    }
    // A group of two rows or more gets its sum.
    addLabel(g.footer, 0, 0, 400, QString(), ReportLabel::Left, false, 8, QStringLiteral("caption")).italic = true;
    addLabel(g.footer, 616, 0, 102, QString(), ReportLabel::Right, false, 8, QStringLiteral("sum")).italic = true;
    g.footer.height = kPrintLine + 2;
    g.footer.beforePrint = [rows, keyOf](ReportBand &band, ReportRun &run) {
        const int key = keyOf(run.row);
        int count = 0;
        // Each footer walks through all the rows. Key 12 with sums of 10 and 5.5 counts 2 and
        // prints 15.5; a key with one row hides its footer.
        for (int i = 0; i < int(rows->size()); ++i) count += keyOf(i) == key ? 1 : 0;
        if (count < 2) {
            band.enabled = false;
            return;
        }
        band.setText(QStringLiteral("caption"), QStringLiteral("Iš viso pagal kodą ") + QString::number(key));
        band.setText(QStringLiteral("sum"), printedMoney(run.groupSum(0, 0)));
    };
    r.groups = {g};
    // 616 and 102 are the place and width of the SUMA column, which starts 10 further right and is
    // 10 narrower than in the product printouts.
    r.summary = totalBand(QStringLiteral("Iš viso pagal dokumentą :"), 616, 102);
    return r;
}

// The recipe of a single product, which the heading line describes, so no groups, names or data
// folder are needed.
BandedReport BuildReceiptRecipePrintout(const ProductionPrintValues &v, const ReceiptLine &line,
                                        const std::vector<ReceiptRecipeRow> &recipe) {
    auto rows = std::make_shared<std::vector<ReceiptRecipeRow>>(recipe);
    Heading h;
    h.title = QStringLiteral("Receptūra");
    h.approval = false;
    h.company = false;
    // The quantity comes from the first recipe row; an empty recipe gives an empty text here,
    // since front() needs at least one row.
    h.lines = {QString::number(line.PrKodas) + QStringLiteral("  ") + line.PrPavad + QStringLiteral("   ") + line.PrVnt +
               QStringLiteral("   ") + (rows->empty() ? QString() : QString::number(rows->front().Kiekis1))};
    const QList<Column> columns{
        {"Kodas", 0, 90, false}, {"Pavadinimas", 94, 380, false}, {"Mat.vnt", 478, 80, false}, {"Kiekis", 600, 118, true}};
    return columnReport(v, h, columns, rows->size(), [rows](int i) {
        const ReceiptRecipeRow &l = (*rows)[size_t(i)];
        return QStringList{l.Kodas, l.Pavadinimas, l.Mat, printedQuantity(l.Kiekis)};
    });
}

}  // namespace production
