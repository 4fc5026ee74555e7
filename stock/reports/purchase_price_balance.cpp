/*
 * Works out one department's stock at a date by goods group, item and unit price, and hands the
 * result to an Excel sheet and a print container. CalculateBalances reads the goods of the ranges,
 * then for each item adds purchases, movements, sales and write-offs into a small price list and
 * keeps the rows above a threshold. Those go to the work table, and from the same vector the
 * grouped rows, their texts and the grand total are built for the result table. The sheet and the
 * container read the stored rows and labels and calculate no balances, so CalculateBalances has to
 * run before they have rows to show.
 */
#include "stock/reports/purchase_price_balance.h"

#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "stock/reports/cost_balance_purchases.h"
#include "stock/reports/sale_links.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stock {

namespace {

QString ppT(const char *name) { return QString::fromLatin1(name); }

// One item from the joined goods query, copied out so that the query is closed before the document
// readers start. The group is kept here because the document lines are looked up by goods code
// alone.
struct PpGoods {
    int code = 0, group = 0;
    QString name, unit;
};

}  // namespace

// Just under one unit of the last decimal shown, so a remainder of one such unit stays: with 2
// decimals the limit is 0.0099 and 0.01 is kept, with 0 decimals it is 0.99 and 1 is kept.
double purchasePriceThreshold(int quantityDecimals) { return 0.99 * std::pow(10.0, -quantityDecimals); }

// The price is part of the key and is compared as an exact double, so two prices that differ only
// in a far decimal make two rows. A later addition to an existing row changes its quantity and
// leaves its name and unit alone.
void PriceBalances::add(int group, int goods, double price, double quantity, const QString &name, const QString &unit) {
    // try_emplace makes a row with quantity 0 when the key is new and touches nothing when it
    // exists, so the += below serves both cases.
    auto [it, inserted] = rows_.try_emplace({group, goods, price});
    if (inserted) {
        it->second.name = name;
        it->second.unit = unit;
    }
    it->second.quantity += quantity;
}

void PriceBalances::dropSmall(int quantityDecimals) {
    const double limit = purchasePriceThreshold(quantityDecimals);
    // The loop has no step of its own: erase already returns the next element, and advancing after
    // it as well would skip a row.
    for (auto it = rows_.begin(); it != rows_.end();) {
        // A quantity a little under its decimal value (binary noise) is not small.
        if (it->second.quantity < limit * (1 - 1e-9))
            it = rows_.erase(it);
        else
            ++it;
    }
}

// The order of the fields matters: CalculateBalances writes the rows by position (group, code,
// price, quantity, name, unit), so a field moved or added here has to be moved or added there too.
db::TableDef at6001Def() {
    db::TableDef def;
    using T = db::FieldType;
    def.fields = {{QStringLiteral("PrGrupe"), T::Integer}, {QStringLiteral("PrKodas"), T::Integer},
                  {QStringLiteral("PrKaina"), T::Number},  {QStringLiteral("PrKiekis"), T::Number},
                  {QStringLiteral("Pavadinimas"), T::Alpha, 60}, {QStringLiteral("MVnt"), T::Alpha, 6}};
    db::IndexDef primary;
    primary.name = QStringLiteral("PrGrupe;PrKodas;PrKaina");
    // The index is named by its own field list, so splitting the name gives the fields and the two
    // can't drift apart.
    primary.fields = primary.name.split(u';');
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

db::TableDef at600aDef() {
    db::TableDef def;
    using T = db::FieldType;
    def.fields = {{QStringLiteral("PrGrupe"), T::Integer},       {QStringLiteral("PrKodas"), T::Integer},
                  {QStringLiteral("EilNr"), T::Integer},         {QStringLiteral("Kaina"), T::Number},
                  {QStringLiteral("Pavadinimas"), T::Alpha, 60}, {QStringLiteral("Vnt"), T::Alpha, 5},
                  {QStringLiteral("Kiekis"), T::Number},         {QStringLiteral("Suma"), T::Number},
                  {QStringLiteral("PrKodasTxt"), T::Alpha, 15},  {QStringLiteral("PrKainaTxt"), T::Alpha, 15},
                  {QStringLiteral("PrKiekisTxt"), T::Alpha, 15}};
    db::IndexDef primary;
    primary.name = QStringLiteral("PrGrupe;PrKodas;EilNr;Kaina");
    primary.fields = primary.name.split(u';');
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

PurchasePriceBalance::PurchasePriceBalance(PurchasePriceParams params) : p_(std::move(params)) {
    // Everything from here on reads p_, because params has already been moved from.
    db::Table padal(p_.dataFolder, ppT(ddf::Padal::table_));
    padal.open(db::OpenMode::ReadOnly);
    // A department not found in the table gives an empty name, so the label for 7 is then
    // "Padalinys: 7: ".
    const QString name = padal.findKey({p_.department}) ? padal.field(ppT(ddf::Padal::Pava)).asString() : QString();
    departmentLabel_ = QStringLiteral("Padalinys: ") + QString::number(p_.department) + QStringLiteral(": ") + name;
    work_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("At6001"), at6001Def());
    result_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("At600a"), at600aDef());
}

PurchasePriceBalance::~PurchasePriceBalance() = default;

QString PurchasePriceBalance::caption() const {
    return QStringLiteral("Atsargų likučiai (detaliomis kainomis) ") + p_.date + QStringLiteral(" dienai.");
}

// The range counts as all goods when both ends equal the defaults in PurchasePriceParams;
// otherwise the ends are printed, for example "10 - 20". CalculateBalances makes the same test for
// the range it reads, so a changed default has to be changed in all three places.
QString PurchasePriceBalance::goodsLabel() const {
    const bool all = p_.goods.from == -1 && p_.goods.to == 2147483647;
    return QStringLiteral("Prekių intervalas: ") +
           (all ? QStringLiteral("Visos prekės.")
                : QString::number(p_.goods.from) + QStringLiteral(" - ") + QString::number(p_.goods.to));
}

// Works as goodsLabel does, with the group defaults -1 and 32600 from PurchasePriceParams. A range
// from -1 to 500 is printed as numbers, since both ends must match.
QString PurchasePriceBalance::groupLabel() const {
    const bool all = p_.groups.from == -1 && p_.groups.to == 32600;
    return QStringLiteral("Prekių grupė: ") +
           (all ? QStringLiteral("Visos grupės.")
                : QString::number(p_.groups.from) + QStringLiteral(" - ") + QString::number(p_.groups.to));
}

QString PurchasePriceBalance::workTableName() const { return work_->name(); }
QString PurchasePriceBalance::resultTableName() const { return result_->name(); }

QString PurchasePriceBalance::totalText() const {
    return total_ ? core::PadNumberLeft(fixedText(*total_, 2), 12) : QString();
}

// The rows, the total and the result table are emptied first and the total is set in the last
// statement, so the early return on a cancel leaves nothing half done for the sheet or the
// printout to show. Neither table receives new rows before the loop over the goods has ended.
void PurchasePriceBalance::CalculateBalances(core::WorkProgress *progress) {
    rows_.clear();
    total_.reset();
    result_->replaceRows(0, {});
    const QString f = p_.dataFolder;
    core::WorkProgressScope scope(progress);

    // The stocked goods of the ranges, each with its group.
    std::vector<PpGoods> goods;
    QHash<int, QString> groupNames;
    {
        const db::SqlTable g(f, ppT(ddf::prekes::table_), QStringLiteral("g"));
        const db::SqlTable l(f, ppT(ddf::Lentyna::table_), QStringLiteral("l"));
        db::Query q(f);
        // One arg call takes at most nine texts, so the tenth placeholder is filled by a second
        // call. The rising code order asked for here is relied on later: the sort into groups
        // expects each item's rows together and in price order.
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 JOIN %7 ON %8 WHERE %1 >= ? AND %1 <= ? "
                                 "AND %2 >= ? AND %2 <= ? AND trim(%9) = 'S' ORDER BY %10")
                      .arg(g.field(ppT(ddf::prekes::PrKodas)), l.field(ppT(ddf::Lentyna::Lnr)),
                           g.field(ppT(ddf::prekes::PrPav)), g.field(ppT(ddf::prekes::Vienet)),
                           l.field(ppT(ddf::Lentyna::LPav)), g.from(), l.from(),
                           l.where(ppT(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(ppT(ddf::prekes::LNr))),
                           l.field(ppT(ddf::Lentyna::Poz)))
                      .arg(g.key(ppT(ddf::prekes::PrKodas))));
        // Parameters are numbered from 1, while the columns read below are numbered from 0.
        q.bind(1, p_.goods.from);
        q.bind(2, p_.goods.to);
        q.bind(3, p_.groups.from);
        q.bind(4, p_.groups.to);
        q.exec();
        for (; !q.eof(); q.next()) {
            goods.push_back({int(q.integer(0)), int(q.integer(1)), q.value(2).toString(), q.value(3).toString()});
            // The same group comes with each of its goods, and inserting it again just replaces
            // the name with the same one. The names are used for the group header rows.
            groupNames.insert(int(q.integer(1)), q.value(4).toString());
        }
    }
    CodeRange range = p_.goods;
    // Any narrowing at either end makes the range a given one, even -1 to 500; this is the test
    // goodsLabel uses.
    range.given = !(p_.goods.from == -1 && p_.goods.to == 2147483647);
    const int d = p_.department;
    // Only the sales the balance counts: the department's stocked lines
    // under a marked header; their lots' purchase lines come with the
    // purchases' read below.
    SaleLotFilter counted;
    counted.marked = true;
    counted.department = d;
    // Has to be built before purchases and outlive it, because purchases is handed its address.
    SaleLotSums sales(f, range, p_.date, p_.decimals.purchasePrice, true, std::numeric_limits<int>::max(), counted,
                      true);
    // Only the purchase lines the balance counts: the department's under a marked header.
    PurchaseLinesKept purchases(
        f, range, p_.date, [d](const DocLine &l) { return l.headMark != MarkBlank && l.department() == d; }, &sales);
    // Neither this reader nor the one for write-offs is told the department, so the loop below
    // tests it line by line. For a movement the department may stand on either side.
    DocLineReader movements(f, DocFamily::Movements, range, p_.date, false);
    DocLineReader writeOffs(f, DocFamily::WriteOffs, range, p_.date, false);

    // The balances as PriceBalances holds them, (group, code, price) in
    // order: the goods come in rising code order, so each item's prices are
    // summed on their own (in the order added, as there) and the items put
    // in group order at the end.
    using Balance = std::pair<std::tuple<int, int, double>, PriceBalances::Row>;
    std::vector<Balance> work;
    // Reused for every item: clearing it keeps the memory, so a long goods list doesn't allocate
    // anew for each code.
    std::vector<std::pair<double, double>> prices;  // an item's price and quantity, by price
    const double limit = purchasePriceThreshold(p_.decimals.quantity);
    // Progress is counted in goods rather than in document lines, so a cancel is noticed between
    // two items.
    scope.progress().start(QStringLiteral("Skaičiuojame pirkimus..."), qint64(goods.size()));
    qint64 done = 0;
    for (const PpGoods &g : goods) {
        if (scope.stepAndCancelled(++done))
            return;
        prices.clear();
        // Keeps the list sorted by price while adding. lower_bound finds the first price not below
        // the new one; if that is higher, or there is none, a new entry goes in before it. With
        // 1.5 and 2.0 in the list, 1.8 is put between them and a second 2.0 is added to the
        // existing entry.
        const auto add = [&](double price, double q) {
            auto it = std::lower_bound(prices.begin(), prices.end(), price,
                                       [](const std::pair<double, double> &e, double p) { return e.first < p; });
            if (it == prices.end() || price < it->first)
                it = prices.insert(it, {price, 0.0});
            it->second += q;
        };
        // The conditions are those of the filter given to purchases, tested again on what linesOf
        // returns, since purchases was also given the sales to serve.
        for (const DocLine &l : purchases.linesOf(g.code)) {
            if (l.headMark == MarkBlank || l.department() != d)
                continue;
            // A line under a return term takes goods out, so 4 returned at 2.50 lowers the 2.50
            // row by 4.
            add(l.price, l.returnTerm ? -l.quantity : l.quantity);
        }
        // The effect depends on the side the department stands on: for department 3, five units
        // sent from 3 to 4 take 5 off the price's row, and five sent from 4 to 3 add 5.
        for (const DocLine &l : movements.linesOf(g.code)) {
            if (l.headMark == MarkBlank)
                continue;
            // A movement within the department adds nothing.
            if (l.sender == d && l.receiver != d)
                add(l.price, -l.quantity);
            else if (l.receiver == d && l.sender != d)
                add(l.price, l.quantity);
        }
        for (const SaleLotSum &l : sales.sumsOf(g.code)) {
            if (l.headMark == MarkBlank || l.notStocked || l.saleDepartment != d)
                continue;
            // The quantity leaves at the price of the lot it was sold from, so it meets the
            // purchase row of that price. Without a lot price it is booked at price 0; if nothing
            // came in at 0, that row is negative and falls under the limit below. A returned sale
            // adds its quantity back.
            add(l.lotPrice.value_or(0), l.returnTerm ? l.quantity : -l.quantity);
        }
        for (const DocLine &l : writeOffs.linesOf(g.code)) {
            // For write-offs the department is taken from the document's header and not from the
            // line.
            if (l.headMark == MarkBlank || l.headDepartment != d)
                continue;
            add(l.price, -l.quantity);
        }
        // The small rows go as PriceBalances::dropSmall drops them.
        for (const auto &[price, quantity] : prices)
            if (!(quantity < limit * (1 - 1e-9)))
                work.push_back({{g.group, g.code, price}, {quantity, g.name, g.unit}});
    }
    // Compares the group and the code only. The sort has to be stable: the prices of an item were
    // pushed in rising order and must stay so, because the rows are written out in this order.
    std::stable_sort(work.begin(), work.end(), [](const Balance &a, const Balance &b) {
        return std::tie(std::get<0>(a.first), std::get<1>(a.first)) <
               std::tie(std::get<0>(b.first), std::get<1>(b.first));
    });

    // At6001 as the passes leave it, then the result by groups.
    work_->writeRows(qint64(work.size()), [&](qint64 i, WorkTableRow &v) {
        const auto &[key, row] = work[size_t(i)];
        // The calls follow the field order of at6001Def.
        v.integer(std::get<0>(key));
        v.integer(std::get<1>(key));
        v.real(std::get<2>(key));
        v.real(row.quantity);
        v.text(row.name);
        v.text(row.unit);
    });
    double grand = 0;
    // Each turn handles one whole group, and i is moved on by the inner loop over its rows. With
    // groups 3, 3, 7 the first turn runs from 0 to 2 and the second from 2 to 3. This needs the
    // rows of a group to stand together, which the sort above gives.
    for (size_t i = 0; i < work.size();) {
        const int group = std::get<0>(work[i].first);
        double value = 0;
        size_t end = i;
        // The group is walked once just for its value, because the header row that shows the value
        // comes before the goods rows.
        for (; end < work.size() && std::get<0>(work[end].first) == group; ++end)
            value += std::get<2>(work[end].first) * work[end].second.quantity;
        grand += value;
        // The code and line number stay 0, which is what separator() tests; every reader of the
        // rows knows the blank line by that.
        At600aRow separator;
        separator.PrGrupe = group;
        rows_.push_back(separator);
        At600aRow header;
        header.PrGrupe = group;
        // Line number 1 with code 0 is what tells the header from the separator.
        header.EilNr = 1;
        header.Pavadinimas = core::UpperCaseLt(groupNames.value(group));
        header.Suma = value;
        header.PrKodasTxt = QStringLiteral("GR: ") + QString::number(group);
        rows_.push_back(header);
        for (; i < end; ++i) {
            const auto &[key, row] = work[i];
            At600aRow r;
            r.PrGrupe = group;
            r.PrKodas = std::get<1>(key);
            r.EilNr = 1;
            r.Kaina = std::get<2>(key);
            r.Pavadinimas = row.name;
            // Vnt in At600a is five characters wide, one less than MVnt in At6001.
            r.Vnt = row.unit.left(5);
            r.Kiekis = row.quantity;
            r.Suma = r.Kaina * r.Kiekis;
            r.PrKodasTxt = QString::number(r.PrKodas);
            // The texts are made once here, with the decimals of the parameters, and the sheet and
            // the printout both take them from the row.
            r.PrKainaTxt = core::PadNumberLeft(fixedText(r.Kaina, p_.decimals.purchasePrice), 9);
            r.PrKiekisTxt = core::PadNumberLeft(fixedText(r.Kiekis, p_.decimals.quantity), 9);
            rows_.push_back(r);
        }
    }
    result_->writeRows(qint64(rows_.size()), [&](qint64 i, WorkTableRow &v) {
        const At600aRow &r = rows_[size_t(i)];
        v.integer(r.PrGrupe);
        // A separator has just its three key numbers; the eight nulls fill the remaining fields,
        // so that all eleven positions are written. The header row takes the full path below, with
        // zero price and quantity and empty texts for them.
        if (r.separator()) {
            v.integer(0);
            v.integer(0);
            for (int c = 0; c < 8; ++c)
                v.null();
            return;
        }
        v.integer(r.PrKodas);
        v.integer(r.EilNr);
        v.real(r.Kaina);
        v.textOrNull(r.Pavadinimas);
        v.textOrNull(r.Vnt);
        v.real(r.Kiekis);
        v.real(r.Suma);
        v.textOrNull(r.PrKodasTxt);
        v.textOrNull(r.PrKainaTxt);
        v.textOrNull(r.PrKiekisTxt);
    });
    // Set even when no row was kept, so an empty balance has the total 0.00, while a cancelled one
    // has none.
    total_ = grand;
}

}  // namespace stock

#include "core/excel_handover.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace stock {

// Uses fixed cells: the heading and labels in rows 2 to 4, the column titles in row 5, and the
// stored rows from row 7 with row 6 left empty. The texts come from the report, so its decimals
// must be those used for the number formats here.
void writePurchasePriceSheet(excel::Sheet &s, const PurchasePriceBalance &report) {
    const ReportDecimals &d = report.params().decimals;
    s.setText(2, 1, report.params().heading);
    s.setText(2, 4, report.goodsLabel());
    s.setText(3, 4, report.groupLabel());
    s.setText(4, 4, report.departmentLabel());
    const QStringList titles{QStringLiteral("Prekės kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Mat. vnt."),
                             QStringLiteral("Kiekis"),       QStringLiteral("Kaina"),       QStringLiteral("Suma")};
    for (int c = 0; c < titles.size(); ++c)
        s.setText(5, c + 1, titles[c]);
    s.setBold(excel::Range(2, 1));
    s.setBold(excel::Range(2, 4));
    s.setBold(excel::Range(3, 4));
    s.setBold(excel::Range(5, 1, 5, 6));
    // Builds the cell format from the number of decimals: 3 gives "0.000", and 0 gives "0" without
    // a point.
    const auto mask = [](int decimals) {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    };
    int row = 7;
    for (const At600aRow &r : report.rows()) {
        s.setValue(row, 1, r.PrKodasTxt);
        s.setText(row, 2, r.Pavadinimas);
        s.setText(row, 3, r.Vnt);
        s.setValue(row, 4, r.PrKiekisTxt);
        s.setValue(row, 5, r.PrKainaTxt);
        // The separator gets no amount and stays a blank line; the group header does get one, the
        // value of its group.
        if (!r.separator())
            s.setNumber(row, 6, r.Suma);
        s.setNumberFormat(excel::Range(row, 4), mask(d.quantity));
        s.setNumberFormat(excel::Range(row, 5), mask(d.purchasePrice));
        s.setNumberFormat(excel::Range(row, 6), QStringLiteral("0.00"));
        ++row;
    }
    // Leaves one row empty above the total. Three rows fill 7 to 9, the loop ends with 10, and the
    // total goes to row 11.
    row += 1;
    s.setText(row, 5, QStringLiteral("LIKUTIS"));
    s.setValue(row, 6, report.totalText());
    s.setBold(excel::Range(row, 5, row, 6));
}

QString ExportPurchasePriceToExcel(const PurchasePriceBalance &report) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsargų likutis"));
    writePurchasePriceSheet(book.activeSheet(), report);
    return core::FinishExcel(book, QStringLiteral("AD"));
}

TAtsargosLDKContainer::TAtsargosLDKContainer() : Container(Kind::Detail) {}

// The company slots are filled before the source is looked at, so they are there even when the
// form is opened without a report. Everything after that is copied from the rows and labels as
// calculated, nothing is worked out again.
void TAtsargosLDKContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    // Gives null both for no source and for a source of another report, and either way the
    // function stops after the company slots.
    const auto *report = dynamic_cast<const PurchasePriceBalance *>(source);
    if (!report)
        return;
    printforms::VariableFillers fill(report->params().dataFolder);
    // The goods tables are opened once around the loop over the rows and closed after it, instead
    // of once for every row.
    fill.OpenGoodsVariablesTables();
    setSlot(101, report->params().date);
    setSlot(102, report->goodsLabel());
    setSlot(103, report->groupLabel());
    setSlot(104, report->departmentLabel());
    setSlot(105, report->totalText());
    for (const At600aRow &r : report->rows()) {
        printforms::TEilute &row = rows().AddRow();
        // Separators and group headers have code 0 and no goods behind them, so they get the
        // report's own values below but none of the goods variables.
        if (r.PrKodas != 0)
            fill.AddGoodsValues(row, r.PrKodas);
        row.AddValue(121, r.PrKodasTxt);
        row.AddValue(122, r.Pavadinimas);
        row.AddValue(123, r.Vnt);
        row.AddValue(124, r.PrKiekisTxt);
        row.AddValue(125, r.PrKainaTxt);
        // Amounts under a cent are left blank as well as the separator's: 0.004 prints nothing,
        // 0.01 prints "0.01".
        row.AddValue(126, r.separator() || std::fabs(r.Suma) < 0.01 ? QString() : fixedText(r.Suma, 2));
    }
    fill.CloseGoodsVariablesTables();
}

// The slot numbers in the two menus must be the ones Kopijuoti fills (101 to 105 for the head, 121
// to 126 for a row); a number changed on one side alone would offer a variable that stays empty.
void registerPurchasePriceContainer() {
    printforms::RegisterContainer(kPurchasePriceBalanceType, [] { return std::make_unique<TAtsargosLDKContainer>(); });
    // The same caption serves for both texts of the menu item. It is read as UTF-8 because the
    // captions contain Lithuanian letters.
    const auto v = [](const char *caption, int slot) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, c, slot};
    };
    printforms::VariablesMenus menus;
    menus.header = {v("Ataskaitos data", 101), v("Prekių intervalas", 102), v("Prekių grupių intervalas", 103),
                    v("Padalinys", 104), v("LIKUTIS", 105)};
    // Position 0 puts the shared group ahead of the report's own variables; the rows menu does the
    // same with the goods group.
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    menus.rows = {v("Kodas", 121),  v("Pavadinimas", 122), v("Mat. vnt.", 123),
                  v("Kiekis", 124), v("Kaina, Lt", 125),   v("Suma, Lt", 126)};
    printforms::InsertSharedGroup(menus.rows, 0, printforms::SharedGroup::Goods);
    printforms::RegisterVariablesMenus(kPurchasePriceBalanceType, menus);
}

}  // namespace stock
