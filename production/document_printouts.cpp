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

#include <QDate>
#include <QHash>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

namespace production {

namespace {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportGroup;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::addLabel;
using printforms::addRule;

constexpr int kLine = 16;
constexpr int kWidth = 718;

QString L1(const char *s) { return QString::fromLatin1(s); }
QString moneyText(double v) { return QString::number(v, 'f', 2); }
QString quantityText(double v) {
    return core::FormatNumberText(QString::number(v, 'g', 17), productionQuantityFormat());
}
QString priceText(double v) { return core::FormatNumberText(QString::number(v, 'g', 17), productionPriceFormat()); }

// A department's or employee's code, three blanks and its name; the code
// alone when it is not found, nothing for none.
QString codeName(const QString &folder, const char *table, int code) {
    if (code == 0) return QString();
    db::Table t(folder, L1(table));
    t.open(db::OpenMode::ReadOnly);
    return TrimBlanks(AppendCodeName(t, code));
}

QString personLine(const QString &folder, const QString &caption, int department, int person) {
    return caption + codeName(folder, ddf::Padal::table_, department) + QStringLiteral("     ") +
           codeName(folder, ddf::asmenys::table_, person);
}

// The products' "name article" of the goods table, read once per product.
QHash<int, QString> productNames(const QString &folder, const std::set<int> &codes) {
    QHash<int, QString> out;
    db::Table g(folder, L1(ddf::prekes::table_));
    g.open(db::OpenMode::ReadOnly);
    for (int code : codes)
        if (g.findKey({code}))
            out.insert(code, TrimBlanks(TrimBlanks(g.field(ddf::prekes::PrPav).asString()) + u' ' +
                                        TrimBlanks(g.field(ddf::prekes::Artikulas).asString())));
    return out;
}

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
        addLabel(b, kWidth - 220, y, 220, QStringLiteral("T V I R T I N U"), ReportLabel::Right, true);
        addLabel(b, kWidth - 220, y + kLine, 220, core::companySettings().company.Imvad.trimmed(), ReportLabel::Right);
    }
    if (h.company) addLabel(b, 0, y, 460, core::companySettings().companyTitle, ReportLabel::Left, h.companyBold);
    y += h.approval || h.company ? 2 * kLine + 4 : 0;
    addLabel(b, 0, y, 220, QStringLiteral("Dokumento Nr. ") + v.number);
    addLabel(b, 230, y, 200, QStringLiteral("Data ") + v.date);
    addLabel(b, kWidth - 160, y, 160, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    y += kLine;
    addLabel(b, 0, y, kWidth, h.title, ReportLabel::Center, true, 11);
    addLabel(b, kWidth - 160, y, 160, core::today().toString(QStringLiteral("yyyy.MM.dd")), ReportLabel::Right);
    y += kLine + 8;
    for (const QString &line : h.lines) {
        addLabel(b, 0, y, kWidth, line);
        y += kLine;
    }
    if (h.confirmedLine) {
        if (v.confirmed) addLabel(b, 0, y, 100, QStringLiteral("Patvirtintas"), ReportLabel::Left, h.confirmedBold);
        addLabel(b, 104, y, 300, h.numbers);
        y += kLine;
    }
    b.height = y + 4;
    b.beforePrint = [](ReportBand &band, ReportRun &run) {
        band.setText(QStringLiteral("page"), QStringLiteral("Lapas ") + QString::number(run.page));
    };
    return b;
}

struct Column {
    const char *title;
    int x, w;
    bool number;
};

ReportBand columnTitles(const QList<Column> &columns) {
    ReportBand b;
    for (const Column &c : columns)
        addLabel(b, c.x, 2, c.w, QString::fromUtf8(c.title), c.number ? ReportLabel::Right : ReportLabel::Left, true);
    addRule(b, 0, 0, kWidth);
    addRule(b, 0, kLine + 3, kWidth);
    b.height = kLine + 6;
    return b;
}

// A detail band of the columns whose texts (and the sum it adds) come from
// the data row.
ReportBand rowBand(const QList<Column> &columns, std::function<QStringList(int row)> texts,
                   std::function<double(int row)> sum = {}) {
    ReportBand b;
    for (int i = 0; i < columns.size(); ++i)
        addLabel(b, columns[i].x, 0, columns[i].w, QString(),
                 columns[i].number ? ReportLabel::Right : ReportLabel::Left, false, 8, QStringLiteral("c%1").arg(i));
    b.height = kLine;
    b.beforePrint = [texts, sum](ReportBand &band, ReportRun &run) {
        const QStringList t = texts(run.row);
        for (int i = 0; i < t.size(); ++i) band.setText(QStringLiteral("c%1").arg(i), t[i]);
        if (sum) band.sums = {sum(run.row)};
    };
    return b;
}

// "caption" and the running total at the sum's column, bold.
ReportBand totalBand(const QString &caption, int x, int w) {
    ReportBand b;
    addRule(b, 0, 0, kWidth);
    addLabel(b, 0, 3, 300, caption, ReportLabel::Left, true);
    addLabel(b, x, 3, w, QString(), ReportLabel::Right, true, 8, QStringLiteral("total"));
    b.height = kLine + 6;
    b.beforePrint = [](ReportBand &band, ReportRun &run) {
        band.setText(QStringLiteral("total"), moneyText(run.total(0)));
    };
    return b;
}

}  // namespace

BandedReport BuildProductsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                   const std::vector<ProductionLine> &lines) {
    auto rows = std::make_shared<std::vector<ProductionLine>>(lines);
    std::stable_sort(rows->begin(), rows->end(),
                     [](const ProductionLine &a, const ProductionLine &b) { return a.PrKodas < b.PrKodas; });
    BandedReport r;
    Heading h;
    h.title = QStringLiteral("Pagaminta produkcija");
    h.confirmedBold = true;
    h.lines = {personLine(dataFolder, QStringLiteral("Perdavė:  "), v.issuingDepartment, v.issuingPerson),
               personLine(dataFolder, QStringLiteral("Priėmė:  "), v.receivingDepartment, v.receivingPerson)};
    h.numbers = v.purchaseNumber;
    r.pageHeader = pageHeading(v, h);
    const QList<Column> columns{{"Kodas", 0, 60, false},   {"Pavadinimas", 64, 290, false}, {"mat.vnt", 358, 56, false},
                                {"Kaina", 418, 90, true}, {"Kiekis", 512, 90, true},       {"Suma", 606, 112, true}};
    r.columnHeader = columnTitles(columns);
    r.rowCount = int(rows->size());
    r.detail = rowBand(
        columns,
        [rows](int i) {
            const ProductionLine &l = (*rows)[size_t(i)];
            return QStringList{QString::number(l.PrKodas), l.Pavadinimas, l.Vnt, priceText(l.Kaina), quantityText(l.Kiekis),
                               moneyText(l.Suma)};
        },
        [rows](int i) { return (*rows)[size_t(i)].Suma; });
    r.summary = totalBand(QStringLiteral("Iš viso"), 606, 112);
    addLabel(r.summary, 0, kLine * 3, 200, QStringLiteral("Gavo: "));
    addLabel(r.summary, 360, kLine * 3, 200, QStringLiteral("Perdavė"));
    r.summary.height = kLine * 4;
    return r;
}

BandedReport BuildMaterialsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                    const std::vector<PlanTake> &takes, const std::vector<ProductionLine> &lines,
                                    bool byProduct) {
    auto rows = std::make_shared<std::vector<PlanTake>>(takes);
    if (byProduct)
        std::stable_sort(rows->begin(), rows->end(), [](const PlanTake &a, const PlanTake &b) {
            return std::tuple(a.GamPrKod, a.PrKodas) < std::tuple(b.GamPrKod, b.PrKodas);
        });
    else
        std::stable_sort(rows->begin(), rows->end(), [](const PlanTake &a, const PlanTake &b) {
            return std::tuple(a.PrKodas, a.PrKaina, a.GamPrKod) < std::tuple(b.PrKodas, b.PrKaina, b.GamPrKod);
        });
    BandedReport r;
    Heading h;
    h.title = QStringLiteral("Sunauduotų medžiagų sąrašas");
    h.companyBold = true;
    h.confirmedBold = true;
    h.lines = {personLine(dataFolder, QStringLiteral("Pagamino:  "), v.issuingDepartment, v.issuingPerson)};
    h.numbers = v.writeOffNumber;
    r.pageHeader = pageHeading(v, h);
    const QList<Column> columns{{"Kodas", 0, 60, false},    {"Pavadinimas", 64, 290, false}, {"Pag.prod.", 358, 56, false},
                                {"Kaina", 418, 90, true}, {"Kiekis", 512, 90, true},       {"Suma", 606, 112, true}};
    r.columnHeader = columnTitles(columns);
    r.rowCount = int(rows->size());
    r.detail = rowBand(
        columns,
        [rows](int i) {
            const PlanTake &t = (*rows)[size_t(i)];
            return QStringList{QString::number(t.PrKodas), t.PrPavad, QString::number(t.GamPrKod), priceText(t.PrKaina),
                               quantityText(t.PrKiekis), moneyText(t.PrSuma)};
        },
        [rows](int i) { return (*rows)[size_t(i)].PrSuma; });
    if (byProduct) {
        std::set<int> products;
        for (const PlanTake &t : *rows) products.insert(t.GamPrKod);
        const QHash<int, QString> names = productNames(dataFolder, products);
        QHash<int, QString> made;
        for (const ProductionLine &l : lines) made.insert(l.PrKodas, quantityText(l.Kiekis));
        ReportGroup g;
        g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].GamPrKod); };
        addLabel(g.header, 0, 2, 60, QString(), ReportLabel::Left, true, 8, QStringLiteral("code"));
        addLabel(g.header, 64, 2, 440, QString(), ReportLabel::Left, true, 8, QStringLiteral("name"));
        addLabel(g.header, 512, 2, 90, QString(), ReportLabel::Right, true, 8, QStringLiteral("made"));
        g.header.height = kLine + 4;
        g.header.beforePrint = [rows, names, made](ReportBand &band, ReportRun &run) {
            const int product = (*rows)[size_t(run.row)].GamPrKod;
            band.setText(QStringLiteral("code"), QString::number(product));
            band.setText(QStringLiteral("name"), names.value(product));
            band.setText(QStringLiteral("made"), made.value(product));
        };
        addLabel(g.footer, 0, 0, 300, QStringLiteral("Iš viso pagal gaminį: "), ReportLabel::Left, true);
        addLabel(g.footer, 606, 0, 112, QString(), ReportLabel::Right, true, 8, QStringLiteral("sum"));
        g.footer.height = kLine + 2;
        g.footer.beforePrint = [](ReportBand &band, ReportRun &run) {
            band.setText(QStringLiteral("sum"), moneyText(run.groupSum(0, 0)));
        };
        r.groups = {g};
    }
    r.summary = totalBand(QStringLiteral("Iš viso: "), 606, 112);
    return r;
}

BandedReport BuildAccountsPrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                   const std::vector<PlanAccountLine> &lines) {
    auto rows = std::make_shared<std::vector<PlanAccountLine>>(lines);
    BandedReport r;
    Heading h;
    h.title = QStringLiteral("Sąskaitos");
    h.lines = {personLine(dataFolder, QStringLiteral("Perdavė:  "), v.issuingDepartment, v.issuingPerson),
               personLine(dataFolder, QStringLiteral("Priėmė:  "), v.receivingDepartment, v.receivingPerson)};
    h.numbers = v.purchaseNumber + QStringLiteral("   ") + v.writeOffNumber;
    r.pageHeader = pageHeading(v, h);
    const QList<Column> columns{
        {"Kodas", 0, 90, false}, {"Pavadinimas", 94, 380, false}, {"Debetas", 478, 116, true}, {"Kreditas", 600, 118, true}};
    r.columnHeader = columnTitles(columns);
    r.rowCount = int(rows->size());
    r.detail = rowBand(columns, [rows](int i) {
        const PlanAccountLine &a = (*rows)[size_t(i)];
        return QStringList{a.GSask, a.SasPav, moneyText(a.SumaD), moneyText(a.SumaK)};
    });
    return r;
}

BandedReport BuildRecipePrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                 const std::vector<PlanRecipeLine> &recipe) {
    auto rows = std::make_shared<std::vector<PlanRecipeLine>>(recipe);
    std::stable_sort(rows->begin(), rows->end(),
                     [](const PlanRecipeLine &a, const PlanRecipeLine &b) { return a.GamPrKod < b.GamPrKod; });
    BandedReport r;
    Heading h;
    h.title = QStringLiteral("Receptūra");
    h.companyBold = true;
    h.approval = false;
    h.lines = {personLine(dataFolder, QStringLiteral("Pagamino:  "), v.issuingDepartment, v.issuingPerson)};
    h.numbers = v.purchaseNumber;
    r.pageHeader = pageHeading(v, h);
    const QList<Column> columns{
        {"Kodas", 0, 90, false}, {"Pavadinimas", 94, 380, false}, {"Mat.vnt", 478, 80, false}, {"Kiekis", 600, 118, true}};
    r.columnHeader = columnTitles(columns);
    r.rowCount = int(rows->size());
    r.detail = rowBand(columns, [rows](int i) {
        const PlanRecipeLine &l = (*rows)[size_t(i)];
        return QStringList{l.Poz == 0 ? QString::number(l.MedzKod) : l.Sask, l.Pavadinimas, l.Mat, quantityText(l.Kiekis)};
    });
    std::set<int> products;
    for (const PlanRecipeLine &l : *rows) products.insert(l.GamPrKod);
    const QHash<int, QString> names = productNames(dataFolder, products);
    ReportGroup g;
    g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].GamPrKod); };
    addLabel(g.header, 0, 2, 90, QString(), ReportLabel::Left, true, 8, QStringLiteral("code"));
    addLabel(g.header, 94, 2, 380, QString(), ReportLabel::Left, true, 8, QStringLiteral("name"));
    addLabel(g.header, 600, 2, 118, QString(), ReportLabel::Right, true, 8, QStringLiteral("batch"));
    g.header.height = kLine + 4;
    g.header.beforePrint = [rows, names](ReportBand &band, ReportRun &run) {
        const PlanRecipeLine &first = (*rows)[size_t(run.row)];
        band.setText(QStringLiteral("code"), QString::number(first.GamPrKod));
        band.setText(QStringLiteral("name"), names.value(first.GamPrKod));
        band.setText(QStringLiteral("batch"), quantityText(first.Kiekis1));
    };
    r.groups = {g};
    return r;
}

BandedReport BuildShortagePrintout(const QString &dataFolder, const ProductionPrintValues &v,
                                   const std::vector<PlanShortage> &shortages, bool byProduct) {
    auto rows = std::make_shared<std::vector<PlanShortage>>(shortages);
    std::stable_sort(rows->begin(), rows->end(), [byProduct](const PlanShortage &a, const PlanShortage &b) {
        return byProduct ? a.product < b.product : a.material < b.material;
    });
    BandedReport r;
    Heading h;
    h.title = QStringLiteral("Medžiagų trūkumai");
    h.company = false;
    h.approval = false;
    h.confirmedLine = false;
    h.lines = {personLine(dataFolder, QStringLiteral("Pagamino:  "), v.issuingDepartment, v.issuingPerson)};
    r.pageHeader = pageHeading(v, h);
    const QList<Column> columns{
        {"Kodas", 0, 90, false}, {"Pavadinimas", 94, 380, false}, {"Pag.prod.", 478, 80, false}, {"Kiekis", 600, 118, true}};
    r.columnHeader = columnTitles(columns);
    r.rowCount = int(rows->size());
    const auto missing = [rows](int i) { return (*rows)[size_t(i)].quantity.trimmed().replace(u',', u'.').toDouble(); };
    r.detail = rowBand(
        columns,
        [rows](int i) {
            const PlanShortage &s = (*rows)[size_t(i)];
            return QStringList{QString::number(s.material), s.name, QString::number(s.product), s.quantity};
        },
        missing);
    ReportGroup g;
    if (byProduct) {
        std::set<int> products;
        for (const PlanShortage &s : *rows) products.insert(s.product);
        const QHash<int, QString> names = productNames(dataFolder, products);
        g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].product); };
        addLabel(g.header, 0, 2, 90, QString(), ReportLabel::Left, true, 8, QStringLiteral("code"));
        addLabel(g.header, 94, 2, 480, QString(), ReportLabel::Left, true, 8, QStringLiteral("name"));
        g.header.height = kLine + 4;
        g.header.beforePrint = [rows, names](ReportBand &band, ReportRun &run) {
            const int product = (*rows)[size_t(run.row)].product;
            band.setText(QStringLiteral("code"), QString::number(product));
            band.setText(QStringLiteral("name"), names.value(product));
        };
        g.footer.enabled = false;
    } else {
        // A material short for two or more products gets its sum.
        g.key = [rows](int i) { return QString::number((*rows)[size_t(i)].material); };
        g.header.height = 0;
        auto label = &addLabel(g.footer, 0, 0, 400, QString(), ReportLabel::Left, false, 8, QStringLiteral("caption"));
        label->italic = true;
        addLabel(g.footer, 600, 0, 118, QString(), ReportLabel::Right, false, 8, QStringLiteral("sum")).italic = true;
        g.footer.height = kLine + 2;
        g.footer.beforePrint = [rows](ReportBand &band, ReportRun &run) {
            const int material = (*rows)[size_t(run.row)].material;
            const auto count = std::count_if(rows->begin(), rows->end(),
                                             [material](const PlanShortage &s) { return s.material == material; });
            if (count < 2) {
                band.enabled = false;
                return;
            }
            band.setText(QStringLiteral("caption"), QStringLiteral("Iš viso pagal kodą ") + QString::number(material));
            band.setText(QStringLiteral("sum"), quantityText(run.groupSum(0, 0)));
        };
    }
    r.groups = {g};
    return r;
}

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
    int row = 6;
    double total = 0;
    for (const ProductionLine &l : rows) {
        ++row;
        const QString texts[] = {QString::number(l.PrKodas), l.Pavadinimas, l.Vnt, quantityText(l.Kiekis),
                                 priceText(l.Kaina), moneyText(l.Suma)};
        sheet.setNumberFormat(excel::Range(row, 4), quantityFormat);
        sheet.setNumberFormat(excel::Range(row, 5), priceFormat);
        sheet.setNumberFormat(excel::Range(row, 6), sumFormat);
        for (int c = 0; c < 6; ++c) {
            sheet.setValue(row, c + 1, texts[c]);
            widths[c] = std::max(widths[c], int(texts[c].size()) + 1);
        }
        total += l.Suma;
    }
    row += 3;
    sheet.setText(row, 1, QStringLiteral("Iš viso"));
    sheet.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
    sheet.setNumber(row, 6, core::RoundToDecimals(2, total));
    sheet.setBold(excel::Range(QStringLiteral("A%1:F%1").arg(row)));
    for (int c = 3; c < 6; ++c) sheet.setColumnWidth(c + 1, widths[c]);
    sheet.setColumnWidth(1, 10);
    sheet.setColumnWidth(2, 50);
    sheet.setColumnWidth(3, 7);
    sheet.select(excel::Range("A1"));
    return row;
}

}  // namespace production
