/*
 * Renders a calculated StockLotBalanceReport as grid cells, delimited or fixed-width bytes, a
 * worksheet and a printed document; the balance itself is not worked out here. The grid model
 * passes on the report's rows as they stand and caches their count, so it needs reload() after
 * they change, while the writers walk the same rows and skip those for which shown() is false. The
 * print container takes its data either from this report or from a CostBalanceSource, and sums
 * quantity and weights over rows marked as counted only. registerBalanceDocumentsContainer() ties
 * that container to its type number and offers its slot numbers in the menus.
 */
#include "stock/reports/lot_balance_outputs.h"

#include "core/amount_words.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace stock {

namespace {

// The values index the titles array in columnTitles() and are what columns_ holds, so a new field
// needs its title at the same position.
enum LotField { LfKodas, LfPavadinimas, LfMvnt, LfKiekis, LfKaina, LfSuma, LfData, LfPaieska, LfGaliojaIki };

// An absent number gives an empty cell, not a zero, so headings and separator rows stay blank in
// the grid.
QString lfNumber(const std::optional<double> &v, int decimals) { return v ? fixedText(*v, decimals) : QString(); }

// The price decimals a row's price is shown with.
int lfPriceDecimals(const StockLotBalanceReport &r) {
    // Price kinds 2 and 3 fill a row with a sale price, lower kinds with a cost price, and the two
    // have their own decimals.
    return r.params().priceKind >= 2 ? r.params().decimals.salePrice : r.params().decimals.purchasePrice;
}

QString lfT(const char *name) { return QString::fromLatin1(name); }

}  // namespace

// ---------------------------------------------------------------- model

LotBalanceModel::LotBalanceModel(const StockLotBalanceReport &report, QObject *parent)
    : QAbstractTableModel(parent), report_(report) {
    // The column set is settled once, here. reload() refreshes only the row count, so a report
    // with another answer from showsDate() needs a new model.
    columns_ = {LfKodas, LfPavadinimas, LfMvnt, LfKiekis, LfKaina, LfSuma};
    if (report.showsDate())
        columns_ << LfData;
    columns_ << LfPaieska << LfGaliojaIki;
    rows_ = int(report.rows().size());
}

// Must follow a recalculation of the report. data() checks a row against the cached rows_ and then
// indexes report_.rows() directly, so a stale count would reach past the end of a shorter result.
void LotBalanceModel::reload() {
    beginResetModel();
    rows_ = int(report_.rows().size());
    endResetModel();
}

// A valid parent has no children, as Qt expects of a flat table.
int LotBalanceModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }
int LotBalanceModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

// Also supplies the worksheet's heading row. Titles come in the order of columns_: nine with the
// date column, eight without it.
QStringList LotBalanceModel::columnTitles() const {
    static const char *const titles[] = {"Kodas", "Pavadinimas", "M.vnt.", "Kiekis", "Kaina",
                                         "Suma",  "Data",        "Paieška", "Galioja iki"};
    QStringList out;
    for (int c : columns_)
        out << QString::fromUtf8(titles[c]);
    return out;
}

QVariant LotBalanceModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_.size())
        return {};
    const AtasklikRow &r = report_.rows()[size_t(index.row())];
    // Answered before the column is looked at, so the row's kind can be read through any of its
    // cells.
    if (role == KindRole)
        return int(r.kind);
    // A grid column is not a field number. Without dates, column 6 holds field 7 (LfPaieska),
    // because LfData was left out of columns_.
    const int field = columns_[index.column()];
    if (role == Qt::TextAlignmentRole)
        return field == LfKiekis || field == LfKaina || field == LfSuma || field == LfKodas
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const ReportDecimals &d = report_.params().decimals;
    switch (field) {
    case LfKodas: return r.Kodas ? QString::number(*r.Kodas) : QString();
    case LfPavadinimas: return r.Pavadinimas;
    case LfMvnt: return r.Mvnt;
    case LfKiekis: return lfNumber(r.Kiekis, d.quantity);
    case LfKaina: return lfNumber(r.Kaina, lfPriceDecimals(report_));
    case LfSuma: return lfNumber(r.Suma, 2);
    case LfData: return r.Data;
    case LfPaieska: return r.Paieska;
    case LfGaliojaIki: return r.GaliojaIki;
    }
    return {};
}

QVariant LotBalanceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return {};
    return columnTitles().at(section);
}

// ---------------------------------------------------------------- files

QByteArray lotBalanceCsv(const StockLotBalanceReport &report) {
    // No title record is written. Absent numbers come out as zero here, unlike in the grid, so a
    // record keeps its five values even for a heading row; the price has the sale price decimals
    // whatever the price kind.
    const ReportDecimals &d = report.params().decimals;
    delimited::Writer w;
    for (size_t i = 0; i < report.rows().size(); ++i) {
        if (!report.shown(i))
            continue;
        const AtasklikRow &r = report.rows()[i];
        w.record({r.Kodas ? QString::number(*r.Kodas) : QString(), r.Pavadinimas, fixedText(r.Kiekis.value_or(0), d.quantity),
                  fixedText(r.Kaina.value_or(0), d.salePrice), fixedText(r.Suma.value_or(0), 2)});
    }
    return w.bytes();
}

QByteArray lotBalanceCollectorFile(const StockLotBalanceReport &report, bool byArticle) {
    const ReportDecimals &d = report.params().decimals;
    // Pieces of fixed width, a ',' after each.
    delimited::Layout layout;
    // With the separator after each piece, a record whose pieces fit their widths is 13 + 30 + 14
    // + 14 + 4 = 75 characters before its line end.
    layout.separator = QStringLiteral(",");
    delimited::Writer w(layout);
    constexpr auto right = delimited::Align::Right;
    for (size_t i = 0; i < report.rows().size(); ++i) {
        if (!report.shown(i))
            continue;
        const AtasklikRow &r = report.rows()[i];
        // Rows without a goods code, such as totals, get a blank code piece, which keeps the later
        // pieces at their positions.
        const QString code = byArticle ? r.Artikulas : (r.Kodas ? QString::number(*r.Kodas) : QString());
        w.padded(code, 13, right).padded(r.Pavadinimas, 30);
        w.padded(fixedText(r.Kiekis.value_or(0), d.quantity), 14, right);
        w.padded(fixedText(r.Kaina.value_or(0), d.salePrice), 14, right);
        w.endRecord();
    }
    return w.bytes();
}

QString collectorFileFolder(const QString &KaupiklisASPA, const QString &chosenFolder) {
    // lastIndexOf gives -1 for a separator that does not occur, so the larger result is the last
    // separator of either sort, or -1 when there is none. The separator stays in the result:
    // "C:\a/b.txt" gives "C:\a/", ready for a file name to be appended.
    const qsizetype slash = qMax(KaupiklisASPA.lastIndexOf(u'\\'), KaupiklisASPA.lastIndexOf(u'/'));
    if (slash >= 0)
        return KaupiklisASPA.left(slash + 1);
    QString folder = chosenFolder;
    // An empty folder stays empty. Adding a '/' to it would turn a relative file name into one at
    // the root.
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder;
}

// ---------------------------------------------------------------- workbook

void writeLotBalanceSheet(excel::Sheet &s, const StockLotBalanceReport &report, bool byArticle) {
    const ReportDecimals &d = report.params().decimals;
    s.setText(QStringLiteral("A1"), report.headingLabel());
    s.setText(QStringLiteral("B2"), report.caption());
    s.setText(QStringLiteral("D1"), report.departmentLabel());
    s.setText(QStringLiteral("E1"), report.groupLabel());
    // The model is built only for its titles, so that the sheet's headings follow the grid's
    // columns.
    const LotBalanceModel model(report);
    const QStringList titles = model.columnTitles();
    for (int c = 0; c < titles.size(); ++c)
        s.setText(3, c + 1, titles[c]);
    s.setVerticalAlignment(QStringLiteral("A3:G3"), excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders(QStringLiteral("A3:G3"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A3:G3"));
    // Three decimals give the format "0.000"; none gives "0", without a dangling decimal point.
    const QString qf = d.quantity > 0 ? QStringLiteral("0.") + QString(d.quantity, u'0') : QStringLiteral("0");
    const QString pf = d.purchasePrice > 0 ? QStringLiteral("0.") + QString(d.purchasePrice, u'0') : QStringLiteral("0");
    // Opened under the same condition under which findKey() is called in the loop below; the two
    // tests must change together.
    db::Table goods(report.params().dataFolder, lfT(ddf::prekes::table_));
    if (!byArticle && report.showsDate())
        goods.open(db::OpenMode::ReadOnly);
    // Titles are in row 3 and row 4 stays empty. The counter moves on for written rows only, so
    // rows that are not shown leave no gaps.
    int row = 5;
    for (size_t i = 0; i < report.rows().size(); ++i) {
        if (!report.shown(i))
            continue;
        const AtasklikRow &r = report.rows()[i];
        // In Excel a leading apostrophe marks a cell as text, which is how an article such as
        // 00123 keeps its zeros; a goods code goes in as a number.
        if (byArticle)
            s.setValue(row, 1, QStringLiteral("'") + r.Artikulas);
        else if (r.Kodas)
            s.setNumber(row, 1, double(*r.Kodas));
        s.setText(row, 2, r.Pavadinimas);
        s.setText(row, 3, r.Mvnt);
        // Headings without a quantity get neither value nor format. A total row has a quantity but
        // no price, so its price cell is formatted and left empty.
        if (r.Kiekis) {
            s.setNumber(row, 4, *r.Kiekis);
            s.setNumberFormat(excel::Range(row, 4), qf);
            if (r.Kaina)
                s.setNumber(row, 5, *r.Kaina);
            s.setNumberFormat(excel::Range(row, 5), pf);
        }
        if (r.Suma) {
            s.setNumber(row, 6, *r.Suma);
            s.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
        }
        if (byArticle) {
            s.setValue(row, 7, QStringLiteral("'") + r.Paieska);
        } else if (report.showsDate()) {
            s.setText(row, 7, r.Data);
            // The goods item's LNr goes into column 8, for rows by code with dates only. Rows
            // without a code or with an unknown one leave it empty.
            if (r.Kodas && goods.findKey({*r.Kodas}))
                s.setNumber(row, 8, goods.field(lfT(ddf::prekes::LNr)).asFloat());
        }
        ++row;
    }
    // The total directly follows the last written row. It is the report's own total text, not a
    // sum of the rows written here, and its padding blanks are removed so that the cell gets the
    // bare number.
    s.setText(row, 5, QStringLiteral("Iš viso :"));
    s.setValue(row, 6, core::RemoveBlanks(report.totalText()));
    s.setColumnWidth(QStringLiteral("A:A"), byArticle ? 15 : 8);
    s.setColumnWidth(QStringLiteral("B:B"), 40);
    s.setColumnWidth(QStringLiteral("C:C"), 6);
    s.setColumnWidth(QStringLiteral("D:G"), 10);
}

QString ExportLotBalanceToExcel(const StockLotBalanceReport &report, bool byArticle) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsargų likučiai"));
    writeLotBalanceSheet(book.activeSheet(), report, byArticle);
    return core::FinishExcel(book, QStringLiteral("STR"));
}

// ---------------------------------------------------------------- type 8

TLikContainer::TLikContainer() : Container(Kind::Detail) {}

// Fills the rows first and the totals' slots last, since quantity and weights are only known after
// the loop. A null source or one of another type fails both casts and leaves after the company
// variables.
void TLikContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *balance = dynamic_cast<const StockLotBalanceReport *>(source);
    const auto *cost = dynamic_cast<const CostBalanceSource *>(source);
    if (!balance && !cost)
        return;
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = balance ? balance->params().dataFolder : cost->dataFolder();
    printforms::VariableFillers fill(folder);
    // Opened once for the whole row loop and closed after it. The early return stands before this
    // point, so it leaves no table open.
    fill.OpenDepartmentVariablesTables();
    fill.OpenGoodsVariablesTables();
    db::Table goods(folder, lfT(ddf::prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    const int qd = cs.company.Pr_Kiek, wd = cs.company.Svoris_Decm;
    double quantity = 0, netto = 0, brutto = 0, total = 0;
    double lastNetto = 0, lastBrutto = 0;
    QString lastUnit;
    // The weights of the goods item looked up last, kept for rows without a code.
    const auto weigh = [&](qint64 code) {
        if (goods.findKey({code})) {
            lastNetto = goods.field(lfT(ddf::prekes::Svoris)).asFloat();
            lastBrutto = goods.field(lfT(ddf::prekes::SvorisBrutto)).asFloat();
            lastUnit = goods.field(lfT(ddf::prekes::SvorioVienet)).asString();
        }
    };
    // Every row shows its weights; only rows counted once add to the totals,
    // so a total row does not weigh its goods a second time.
    const auto weights = [&](printforms::TEilute &row, double q, bool counted) {
        // With a net weight of 0.5 and a quantity of 4 the row shows 2 in slot 58, and a counted
        // row also adds 2 to the net total.
        row.AddValue(58, fixedText(lastNetto * q, wd));
        row.AddValue(59, fixedText(lastBrutto * q, wd));
        row.AddValue(57, lastUnit);
        if (!counted)
            return;
        quantity += q;
        netto += lastNetto * q;
        brutto += lastBrutto * q;
    };
    if (balance) {
        setSlot(1, core::systemDateText(core::today()));
        setSlot(15, balance->departmentLabel());
        setSlot(19, core::RemoveBlanks(balance->totalText()));
        setSlot(104, balance->caption());
        setSlot(105, balance->responsiblePerson());
        // Used for the amount in words. A report without a total, as after a cancelled
        // calculation, prints zero.
        total = balance->grandTotal().value_or(0);
        const ReportDecimals &d = balance->params().decimals;
        for (size_t i = 0; i < balance->rows().size(); ++i) {
            if (!balance->shown(i))
                continue;
            const AtasklikRow &r = balance->rows()[i];
            printforms::TEilute &row = rows().AddRow();
            // In a report by lots the goods heading carries the code and the lot rows below it do
            // not. Looking up the weights here, before the quantity test, is what gives those lot
            // rows their weights.
            if (r.Kodas) {
                fill.AddGoodsValues(row, int(*r.Kodas));
                weigh(*r.Kodas);
            }
            // The printed row has already been added, so headings and separators still take up a
            // line in the document, with no quantity or amount.
            if (!r.Kiekis)
                continue;
            row.AddValue(41, r.Pavadinimas);
            row.AddValue(86, fixedText(*r.Kiekis, d.quantity));
            row.AddValue(87, fixedText(r.Kaina.value_or(0), d.purchasePrice));
            row.AddValue(92, fixedText(r.Suma.value_or(0), 2));
            weights(row, *r.Kiekis, r.counted);
            row.AddValue(106, r.Data);
            row.AddValue(107, r.GaliojaIki);
        }
    } else {
        setSlot(1, cost->reportDate());
        // Drops the label's first ten characters, the length of a prefix such as "Padalinys:".
        setSlot(15, cost->departmentLabel().mid(10));
        fill.SetDepartmentVariables(*this, cost->singleDepartment());
        setSlot(19, core::RemoveBlanks(cost->totalText()));
        setSlot(104, cost->caption());
        setSlot(105, cost->responsiblePerson());
        total = cost->grandTotal();
        const QList<QStringList> grid = cost->gridRows();
        const std::vector<bool> counted = cost->countedRows();
        for (qsizetype i = 0; i < grid.size(); ++i) {
            // The cells are read by position: 0 code, 3 price, 4 quantity, 5 amount. value() gives
            // an empty text for a position that does not exist, so a short row prints blanks.
            const QStringList &cells = grid[i];
            printforms::TEilute &row = rows().AddRow();
            bool ok = false;
            const qint64 code = cells.value(0).trimmed().toLongLong(&ok);
            fill.AddGoodsValues(row, ok ? int(code) : 0);
            if (ok)
                weigh(code);
            // The sums need a number, so text that is not one counts as zero, while slot 86 keeps
            // the text of the grid.
            const double q = core::StrToFloatDef(core::RemoveBlanks(cells.value(4)), 0);
            row.AddValue(86, core::RemoveBlanks(cells.value(4)));
            row.AddValue(87, core::RemoveBlanks(cells.value(3)));
            row.AddValue(92, core::RemoveBlanks(cells.value(5)));
            // A row beyond the end of the counted list is printed but not added to the totals.
            weights(row, q, size_t(i) < counted.size() && counted[size_t(i)]);
        }
    }
    fill.CloseGoodsVariablesTables();
    fill.CloseDepartmentVariablesTables();
    setSlot(18, fixedText(quantity, qd));
    setSlot(100, core::AmountInWords(QStringLiteral("."), QString(), quantity));
    setSlot(101, core::AmountInWords(cs.currencySign, QStringLiteral("ct"), total));
    setSlot(102, fixedText(netto, wd));
    setSlot(103, fixedText(brutto, wd));
}

// The slot numbers offered here must be those that Kopijuoti() fills: the header's through
// setSlot() and the rows' through AddValue().
void registerBalanceDocumentsContainer() {
    printforms::RegisterContainer(kBalanceDocumentsType, [] { return std::make_unique<TLikContainer>(); });
    const auto v = [](const char *caption, int slot) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, c, slot};
    };
    printforms::VariablesMenus menus;
    menus.header = {v("Data", 1),
                    v("Bendras kiekis", 18),
                    v("Bendras kiekis žodžiais", 100),
                    v("Bendra suma", 19),
                    v("Bendra suma žodžiais", 101),
                    v("Padalinys", 15),
                    v("Iš viso svoris netto", 102),
                    v("Iš viso svoris brutto", 103),
                    v("Ataskaitos pavadinimas", 104),
                    v("Mat.atsakingas asmuo", 105)};
    // The positions depend on the order of these calls: the company group goes to the front, then
    // the department group behind it at 1, ahead of the plain items.
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    printforms::InsertSharedGroup(menus.header, 1, printforms::SharedGroup::Department);
    menus.rows = {v("Kiekis", 86), v("Kaina", 87), v("Suma", 92), v("Pajamavimo data", 106), v("Galioja iki", 107)};
    printforms::InsertSharedGroup(menus.rows, 0, printforms::SharedGroup::Goods);
    printforms::RegisterVariablesMenus(kBalanceDocumentsType, menus);
}

}  // namespace stock
