/*
 * Calculates the stock balance from one ordered SQL statement over the lots. The constructor
 * parses the filters and composes the labels; Calculate() then reads the statement, gathers
 * neighbouring records of one goods item into a run and hands each run to Build::processRun(),
 * which filters the lots, writes rows and keeps the running sums. Build::close() writes the totals
 * still open at the end. Runs, groups and code prefixes are recognised only by a change from the
 * record before, so the ORDER BY in lotStatement() and the comparisons in sameRun and groupValue()
 * must agree. The finished rows are also stored in a work table.
 */
#include "stock/reports/lot_balance_report.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/collation.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "stock/lot.h"
#include "stock/reports/lot_origins.h"

#include <array>
#include <cmath>

namespace stock {

namespace {

QString lbT(const char *name) { return QString::fromLatin1(name); }

// The columns of the lot statement.
enum LotColumn {
    // These are positions in the SELECT list of lotStatement(). A column that a report does not
    // need is selected there as NULL, so the numbers hold for each combination of parameters.
    LkGoods, LkDate, LkDepartment, LkKind, LkNumber, LkPrice, LkQuantity, LkAmount, LkIssued, LkIssuedAmount,
    LkTextNo, LkLine, LkSalePriceOfLot,
    LkFound, LkName, LkUnit, LkArticle, LkSearch, LkGroup, LkSalePrice, LkSalePriceVat,
    LkSupplier, LkListPrice, LkListPriceVat, LkText,
};

// One lot with what the statement joined to it. A false found means that the goods item is not in
// the dictionary, and supplier is -1 when the statement gave none.
struct LotRecord {
    int goods = 0;
    QString date;
    int department = 0;
    int kind = 0;
    qint64 number = 0, line = 0;
    double price = 0, quantity = 0, amount = 0, issued = 0, issuedAmount = 0, lotSalePrice = 0;
    bool found = false;
    QString name, unit, article, search;
    int group = 0;
    double salePrice = 0, salePriceVat = 0;
    int supplier = -1;
    double listPrice = 0, listPriceVat = 0;
    QString text;
};

double roundTo(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    const double s = v * f;
    return std::trunc(s + (s >= 0 ? 0.5 : -0.5) + (s >= 0 ? 1e-9 : -1e-9)) / f;
}

// A whole number of an end, else the default: the department range of the
// labels reads a list as "all".
qint64 lenientEnd(const QString &text, qint64 fallback) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

}  // namespace

// The position of a caption is its LotGrouping value, because lotGroupingOf() casts the index;
// reordering the list changes the meaning of a choice.
QStringList lotGroupingCaptions() {
    return {QString(),
            QStringLiteral("Pavadinimas"),
            QStringLiteral("Padalinys"),
            QStringLiteral("Grupė"),
            QStringLiteral("Tiekėjas"),
            QStringLiteral("Data"),
            QStringLiteral("Pirkimo sąskaita-faktūra"),
            QStringLiteral("Artikulas")};
}

// An unknown caption gives index -1 and the empty one 0; both mean no grouping.
LotGrouping lotGroupingOf(const QString &caption) {
    const int i = int(lotGroupingCaptions().indexOf(caption));
    return i <= 0 ? LotGrouping::None : LotGrouping(i);
}

// The field order is the order in which Calculate() writes a row's values, so a field added here
// needs its value at the same place there.
db::TableDef atasklikDef() {
    db::TableDef def;
    using T = db::FieldType;
    def.fields = {{QStringLiteral("Einr"), T::AutoInc},       {QStringLiteral("Kodas"), T::Integer},
                  {QStringLiteral("Pavadinimas"), T::Alpha, 80}, {QStringLiteral("M.vnt."), T::Alpha, 5},
                  {QStringLiteral("Kiekis"), T::Number},      {QStringLiteral("Kaina"), T::Number},
                  {QStringLiteral("Suma"), T::Number},        {QStringLiteral("Tekstas"), T::Alpha, 50},
                  {QStringLiteral("Data"), T::Alpha, 10},     {QStringLiteral("Artikulas"), T::Alpha, 20},
                  {QStringLiteral("Paieska"), T::Alpha, 30},  {QStringLiteral("GaliojaIki"), T::Alpha, 10}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Einr");
    primary.fields = {QStringLiteral("Einr")};
    primary.primary = true;
    db::IndexDef byName;
    byName.name = QStringLiteral("Pavadinimas");
    byName.fields = {QStringLiteral("Pavadinimas")};
    byName.caseInsensitive = true;
    def.indexes = {primary, byName};
    return def;
}

// ---------------------------------------------------------------- the build

struct StockLotBalanceReport::Build {
    // The references lead into the report, so rows are written straight into its rows_. A Build
    // serves one calculation and starts from an empty list.
    StockLotBalanceReport &r;
    const LotBalanceParams &p;
    std::vector<AtasklikRow> &rows;
    // These three are created only when the parameters call for them, and elsewhere a null pointer
    // is taken as "not needed".
    std::unique_ptr<MovementOrigins> origins;
    std::unique_ptr<PurchaseHeads> heads;
    std::unique_ptr<PurchaseValidity> validity;
    DepartmentNames departments;
    QHash<int, QString> groupNames, supplierNames;
    int qd, pd, sd;

    // Running values.
    bool first = true;
    QString currentGroup;
    // True only while the run that starts a new group is handled, so that a group gets a single
    // heading.
    bool groupOpen = false;
    int headingRow = -1;  // form 2: the row a closing group writes into
    double groupQuantity = 0, groupAmount = 0;
    // A subtotal over goods codes that share their leading characters. The sums belong to the
    // current value and are cleared when its total row is written.
    struct Prefix {
        int length;
        bool used;
        QString value;
        double quantity = 0, amount = 0;
    };
    // The order matters: totals are written from the longest prefix to the shortest, so a finer
    // total stands above the coarser one that includes it.
    std::array<Prefix, 3> prefixes;  // 4, 3, 2 characters
    double grand = 0;

    Build(StockLotBalanceReport &report)
        : r(report), p(report.p_), rows(report.rows_), departments(report.p_.dataFolder),
          qd(report.p_.decimals.quantity), pd(report.p_.decimals.purchasePrice), sd(report.p_.decimals.salePrice) {
        // Prefix totals are switched off for these groupings. By name they could not stay in
        // place, since the finished rows of form 0 are sorted by name afterwards.
        const bool noPrefixes = p.grouping == LotGrouping::Department || p.grouping == LotGrouping::Supplier ||
                                p.grouping == LotGrouping::Name;
        prefixes = {Prefix{4, p.prefix4 && !noPrefixes, {}}, Prefix{3, p.prefix3 && !noPrefixes, {}},
                    Prefix{2, p.prefix2 && !noPrefixes, {}}};
        // Tracing a lot back to its purchase is needed for the supplier and validity filters, for
        // the validity shown by form 1 and for the receipt dates of grouping by date.
        const bool needsOrigin = !p.supplier.trimmed().isEmpty() || !p.validFrom.isEmpty() ||
                                 !p.validTo.isEmpty() || p.form == 1 || p.grouping == LotGrouping::Date;
        if (needsOrigin)
            origins = std::make_unique<MovementOrigins>(p.dataFolder);
        // heading() and receiptDate() use this pointer without testing it, so the condition must
        // keep covering the groupings by invoice and by date.
        if (!p.supplier.trimmed().isEmpty() || p.grouping == LotGrouping::Date || p.grouping == LotGrouping::Invoice)
            heads = std::make_unique<PurchaseHeads>(p.dataFolder);
        if (!p.validFrom.isEmpty() || !p.validTo.isEmpty() || p.form == 1)
            validity = std::make_unique<PurchaseValidity>(p.dataFolder);
    }

    // Values are turned into text so that one comparison serves all groupings. Without a group
    // column the text is empty and equal for all lots.
    QString groupValue(const LotRecord &l) const {
        switch (p.grouping) {
        case LotGrouping::Department: return QString::number(l.department);
        case LotGrouping::Group: return QString::number(l.group);
        case LotGrouping::Supplier: return QString::number(l.supplier);
        case LotGrouping::Date: return l.date;
        case LotGrouping::Invoice: return QString::number(l.number);
        case LotGrouping::Article: return l.article;
        default: return QString();
        }
    }
    // Prefixes run 4, 3, 2 characters: the first used is the finest.
    const Prefix *finestPrefix() const {
        for (const Prefix &x : prefixes)
            if (x.used)
                return &x;
        return nullptr;
    }
    bool anyPrefix() const { return finestPrefix() != nullptr; }
    // Grouping by name is no group column: it makes no headings or totals, only a sort at the end.
    bool hasGroupColumn() const { return p.grouping != LotGrouping::None && p.grouping != LotGrouping::Name; }

    QString dictionaryName(QHash<int, QString> &cache, const char *table, const char *key, const char *name, int code) {
        const auto it = cache.constFind(code);
        if (it != cache.constEnd())
            return *it;
        db::Table t(p.dataFolder, lbT(table));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(lbT(key));
        const QString n = t.findKey({code}) ? t.field(lbT(name)).asString() : QString();
        // An unknown code is kept too, with an empty name, so that the table is not opened again
        // for it.
        cache.insert(code, n);
        return n;
    }

    // The reference is valid only until the next add(), because the vector may move its rows when
    // it grows. Callers finish with a row before they add another.
    AtasklikRow &add(LotRowKind kind) {
        AtasklikRow row;
        row.kind = kind;
        rows.push_back(std::move(row));
        return rows.back();
    }
    void addEmpty() { add(LotRowKind::Empty); }

    void closeGroup(bool last) {
        if (p.form == 2) {
            // Form 2 has no separate total row: the sums go back into the group's heading, found
            // by its index since a pointer might no longer be valid.
            if (headingRow >= 0) {
                rows[size_t(headingRow)].Kiekis = roundTo(groupQuantity, qd);
                rows[size_t(headingRow)].Suma = roundTo(groupAmount, 2);
                // When prefix totals are in use, the finest of them are the counted rows of form
                // 2, so a heading must not count the same goods again.
                rows[size_t(headingRow)].counted = !anyPrefix();
            }
        } else {
            AtasklikRow &t = add(LotRowKind::GroupTotal);
            t.Kiekis = roundTo(groupQuantity, qd);
            t.Suma = roundTo(groupAmount, 2);
            // The empty row separates this group from the next, so the last group gets none.
            if (!last)
                addEmpty();
        }
        groupQuantity = groupAmount = 0;
    }

    void writePrefix(Prefix &x, bool closing) {
        AtasklikRow &t = add(LotRowKind::PrefixTotal);
        t.Pavadinimas = QStringLiteral("    Iš viso: ") + x.value;
        t.Kiekis = roundTo(x.quantity, qd);
        t.Suma = roundTo(x.amount, 2);
        // Forms 0 and 1 already count their goods or lot rows. Form 2 has none, so its finest
        // prefix counts: with 4 and 3 characters chosen, the totals of 4 count and those of 3 do
        // not.
        t.counted = p.form == 2 && &x == finestPrefix();
        if (p.form == 1 && !closing)
            addEmpty();
        x.quantity = x.amount = 0;
    }

    void heading(const LotRecord &l) {
        AtasklikRow &h = add(LotRowKind::GroupHeading);
        switch (p.grouping) {
        case LotGrouping::Department:
            h.Kodas = l.department;
            h.Pavadinimas = departments.name(l.department);
            break;
        case LotGrouping::Group:
            h.Kodas = l.group;
            h.Pavadinimas = dictionaryName(groupNames, ddf::Lentyna::table_, ddf::Lentyna::Lnr, ddf::Lentyna::LPav,
                                           l.group);
            break;
        case LotGrouping::Supplier:
            h.Kodas = l.supplier;
            h.Pavadinimas = dictionaryName(supplierNames, ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas,
                                           ddf::Pirktiek::TPav, l.supplier);
            break;
        case LotGrouping::Invoice: {
            h.Kodas = l.number;
            h.Pavadinimas = l.date;
            // Only for a purchase lot is the number looked up among the purchase heads; other lots
            // show just their date.
            if (l.kind == kPurchaseLots) {
                const PurchaseHead *head = heads->find(l.number);
                h.Pavadinimas += QStringLiteral(" - ") + (head ? head->TFaktNr : QString());
            }
            break;
        }
        case LotGrouping::Article:
            h.Pavadinimas = l.found ? l.article : QString();
            break;
        default:
            break;
        }
        // Kept for closeGroup(), which in form 2 writes the group's sums into this row.
        headingRow = int(rows.size()) - 1;
    }

    LotOrigin originOf(const LotRecord &l) const {
        return origins ? origins->originOf(l.kind, l.number, l.line, l.goods) : LotOrigin{};
    }

    // The receipt date of a run of grouping "Data": the lot date, or for a
    // movement lot the date of the purchase invoice its chain starts from.
    QString receiptDate(const LotRecord &l) const {
        if (l.kind != kMovementLots)
            return l.date;
        const LotOrigin o = originOf(l);
        if (o.found) {
            if (const PurchaseHead *h = heads->find(o.number))
                return h->FaktD;
        }
        // A chain without a known start, or one whose invoice is not found, falls back to the
        // lot's own date.
        return l.date;
    }

    // Takes a non-empty run of lots that agree in goods item, group value and, for price kind 1,
    // price. The steps keep a fixed order: totals of what has ended, then the new group's heading,
    // then the run's own rows, so that each total stands below what it sums.
    void processRun(const std::vector<LotRecord> &run) {
        const LotRecord &l0 = run.front();
        // Tested before any running value changes, so an item outside the article range neither
        // opens nor closes a group.
        if (!r.articles_.contains(l0.article))
            return;
        if (hasGroupColumn()) {
            const QString value = groupValue(l0);
            if (first) {
                currentGroup = value;
                groupOpen = true;
            } else if (value != currentGroup) {
                // Grouping by date only splits the items by date; it writes no group headings or
                // totals, and its sums are merely cleared.
                if (p.grouping != LotGrouping::Date)
                    closeGroup(false);
                groupQuantity = groupAmount = 0;
                currentGroup = value;
                groupOpen = true;
            } else {
                groupOpen = false;
            }
        }
        const QString code = QString::number(l0.goods);
        for (Prefix &x : prefixes) {
            if (!x.used)
                continue;
            // After goods 12345 comes 12401: the prefixes 1234 and 123 become 1240 and 124, so
            // their totals are written, while 12 runs on.
            const QString v = code.left(x.length);
            if (first)
                x.value = v;
            else if (v != x.value) {
                writePrefix(x, false);
                x.value = v;
            }
        }
        if (hasGroupColumn() && p.grouping != LotGrouping::Date && groupOpen)
            heading(l0);
        // Cleared only after the groups and prefixes have tested it. If it is still true at the
        // end, no run passed the article filter and close() has nothing to write.
        first = false;

        // The item: its sale prices, its lots.
        double sale = 0;
        // One sale price serves the whole run, taken from its first lot. The test for a price list
        // must match the one in lotStatement(), which otherwise selects NULL for the list prices.
        if (p.priceKind == 2 || p.priceKind == 3) {
            if (r.priceListNumber_ > 0 || !p.priceList.trimmed().isEmpty())
                sale = roundTo(p.priceKind == 2 ? l0.listPrice : l0.listPriceVat, sd);
            else
                sale = roundTo(p.priceKind == 2 ? l0.salePrice : l0.salePriceVat, sd);
        }
        const QString receipt = p.grouping == LotGrouping::Date ? receiptDate(l0) : QString();
        double quantity = 0, amount = 0;
        bool headed = false;
        for (const LotRecord &l : run) {
            QString validUntil;
            if (origins) {
                const LotOrigin o = originOf(l);
                // Stays -1 for a lot that cannot be traced to a known purchase head, and the
                // supplier filter then tests that value.
                int supplier = -1;
                if (o.found) {
                    if (heads && o.kind == kPurchaseLots)
                        if (const PurchaseHead *h = heads->find(o.number))
                            supplier = h->Tpkodas;
                    if (validity)
                        validUntil = validity->validUntil(o.number, o.line, l.goods);
                }
                if (r.supplierRange_.given && !r.supplierRange_.contains(supplier))
                    continue;
                // The limits are compared as text. A lot without a validity date has an empty
                // text, which sorts before any date: a lower limit drops it, an upper limit alone
                // keeps it.
                if (!p.validFrom.isEmpty() && validUntil < p.validFrom)
                    continue;
                if (!p.validTo.isEmpty() && validUntil > p.validTo)
                    continue;
            }
            // What is left of the lot. 10 received for 50.00 with 4 issued for 20.00 leave 6 for
            // 30.00.
            const double q = l.quantity - l.issued;
            double price = l.price, a = l.amount - l.issuedAmount;
            // Sale price kinds value the remainder anew and ignore its cost: 6 left at a sale
            // price of 7.50 give 45.00 instead of 30.00.
            if (p.priceKind >= 2) {
                price = sale;
                a = roundTo(q * price, 2);
            }
            // A lot is passed over only when both quantity and amount are practically zero. One
            // with nothing left in stock but 0.01 of its amount stays, so that the remainder is
            // seen.
            if (std::fabs(q) <= 0.000001 + 1e-12 && std::fabs(a) <= 0.009 + 1e-12)
                continue;
            quantity += q;
            amount += a;
            if (p.form == 1) {
                // The heading waits for the first lot that passes the filters, so an item whose
                // lots are all dropped gets no heading.
                if (!headed) {
                    AtasklikRow &h = add(LotRowKind::GoodsHeading);
                    h.Kodas = l.goods;
                    h.Pavadinimas = l.found ? l.name : QStringLiteral("Nerasta");
                    h.Mvnt = l.unit;
                    h.Artikulas = l.article;
                    h.Paieska = l.search;
                    h.goods = l.goods;
                    headed = true;
                }
                AtasklikRow &row = add(LotRowKind::Lot);
                row.Pavadinimas = QStringLiteral("      ") + l.date + QStringLiteral("    ") +
                                  core::PadNumberLeft(QString::number(l.number), 9) + QStringLiteral("    ") + l.text;
                // In a lot's row the unit column carries the department number, and the name
                // column the date, document number and text.
                row.Mvnt = QString::number(l.department);
                row.Kiekis = roundTo(q, qd);
                row.Kaina = roundTo(price, pd);
                row.Suma = roundTo(a, 2);
                row.GaliojaIki = validUntil;
                row.goods = l.goods;
                // In form 1 the lots are the counted rows; the item's total written below them is
                // not, or its goods would be summed twice.
                row.counted = true;
            }
        }

        // The item's end.
        if (!(std::fabs(quantity) >= 0.0000009 - 1e-12 || std::fabs(amount) >= 0.009 - 1e-12 || p.showZeros))
            return;
        // Form 2 writes no row for the item; its sums only reach the groups, prefixes and grand
        // total below.
        if (p.form != 2) {
            double price = 0;
            // Kind 0 shows the average cost, 30.00 / 6 = 5.00, or 0 when no quantity is left to
            // divide by. Kind 1 can take the first lot's price because a run then holds a single
            // price.
            if (p.priceKind == 0)
                price = quantity == 0 ? 0 : amount / quantity;
            else if (p.priceKind == 1)
                price = l0.price;
            else
                price = sale;
            AtasklikRow &g = add(p.form == 1 ? LotRowKind::GoodsTotal : LotRowKind::Goods);
            const QString name = l0.found ? l0.name : QStringLiteral("Nerasta");
            if (p.form == 1) {
                g.Pavadinimas = QStringLiteral("Iš viso: ") + name;
            } else {
                g.Kodas = l0.goods;
                g.Pavadinimas = name;
                g.Mvnt = l0.unit;
                g.Artikulas = l0.article;
                g.Paieska = l0.search;
            }
            g.goods = l0.goods;
            g.Kiekis = roundTo(quantity, qd);
            g.Kaina = roundTo(price, p.priceKind == 2 && p.form == 0 ? sd : pd);
            g.Suma = roundTo(amount, 2);
            g.counted = p.form == 0;
            if (p.grouping == LotGrouping::Date)
                g.Data = receipt;
            if (p.form == 1)
                addEmpty();
        }
        // The sums take the item's values before the row rounding, so a total may differ from its
        // rows by a cent: two items of 1.004 show 1.00 each but 2.01 together.
        groupQuantity += quantity;
        groupAmount += amount;
        for (Prefix &x : prefixes)
            if (x.used) {
                x.quantity += quantity;
                x.amount += amount;
            }
        grand += amount;
    }

    // Writes the totals still open after the last run, without the separating empty rows that
    // follow them elsewhere. Grouping by goods group puts its group total above the prefix totals,
    // other groupings below them.
    void close() {
        if (first)
            return;
        const bool groupFirst = p.grouping == LotGrouping::Group;
        const bool closesGroup = hasGroupColumn() && p.grouping != LotGrouping::Date;
        if (groupFirst && closesGroup)
            closeGroup(true);
        for (Prefix &x : prefixes)
            if (x.used)
                writePrefix(x, true);
        if (!groupFirst && closesGroup)
            closeGroup(true);
    }
};

// ---------------------------------------------------------------- the report

StockLotBalanceReport::StockLotBalanceReport(LotBalanceParams params) : p_(std::move(params)) {
    articles_ = parseArticleRange(p_.article);
    supplierRange_ = parseCodeRange(p_.supplier, 0, 2147483640);
    const QString text = p_.priceList.trimmed();
    // The number is the part before the first '-', so "12" and "12-X" both give 12. Text that does
    // not start with a number gives 0, yet still counts as a price list in lotStatement().
    priceListNumber_ = text.isEmpty() ? 0 : lenientEnd(text.section(u'-', 0, 0), 0);

    label1_ = p_.heading;
    caption_ = QStringLiteral("Atsargų likutis");
    if (!text.isEmpty()) {
        db::Table lists(p_.dataFolder, lbT(ddf::kainrst::table_));
        lists.open(db::OpenMode::ReadOnly);
        // The caption shows the list's name from its table, or the text as entered when the number
        // is not found.
        caption_ += QStringLiteral(" - ") +
                    (lists.findKey({priceListNumber_}) ? lists.field(lbT(ddf::kainrst::Pavadinimas)).asString() : text);
    }
    if (p_.priceKind == 2)
        caption_ += QStringLiteral("  (pardavimo kaina)");
    else if (p_.priceKind == 3)
        caption_ += QStringLiteral("  (pardavimo kaina su PVM)");
    caption_ += QStringLiteral(" - ") + p_.today;
    if (!p_.goods.trimmed().isEmpty())
        labelGoods_ = QStringLiteral("Atsargos:") + p_.goods;
    if (supplierRange_.given)
        label1_ += QStringLiteral(" ; Tiekėjas:") + p_.supplier;
    if (!p_.groups.trimmed().isEmpty())
        labelGroup_ = QStringLiteral("Grupė:") + p_.groups;
    if (!p_.departments.trimmed().isEmpty()) {
        labelDepartment_ = QStringLiteral("Padalinys:") + p_.departments;
        const QString d = p_.departments.trimmed();
        const qsizetype dash = d.indexOf(u'-');
        // Finds out whether a single department was chosen. "5" gives 5 and 5, while "5-" gives 5
        // and 32760 and "3,7" gives 0 and 32760, so neither of these is taken as one department.
        const qint64 from = lenientEnd(dash < 0 ? d : d.left(dash), 0);
        const qint64 to = lenientEnd(dash < 0 ? d : d.mid(dash + 1), 32760);
        if (from == to) {
            db::Table padal(p_.dataFolder, lbT(ddf::Padal::table_));
            padal.open(db::OpenMode::ReadOnly);
            // Only a single known department adds its name to the label and supplies the
            // responsible person for the printed document.
            if (padal.findKey({from})) {
                labelDepartment_ += QStringLiteral("  ") + padal.field(lbT(ddf::Padal::Pava)).asString();
                const QVariant person = padal.field(lbT(ddf::Padal::MatAts)).value();
                db::Table people(p_.dataFolder, lbT(ddf::asmenys::table_));
                people.open(db::OpenMode::ReadOnly);
                if (person.isValid() && people.findKey({person}))
                    responsible_ = people.field(lbT(ddf::asmenys::Pava)).asString();
            }
        }
    }
    if (articles_.set) {
        if (labelGoods_.isEmpty())
            labelGoods_ = QStringLiteral("Atsargos:");
        labelGoods_ += p_.article;
    }
}

StockLotBalanceReport::~StockLotBalanceReport() = default;

// Only form 0 without a group column qualifies, so group headings and group totals do not get into
// the collector's file.
bool StockLotBalanceReport::offersCollectorFile() const {
    return p_.form == 0 && (p_.grouping == LotGrouping::None || p_.grouping == LotGrouping::Name);
}

QString StockLotBalanceReport::tableName() const { return table_ ? table_->name() : QString(); }
QString StockLotBalanceReport::tableFolder() const { return p_.workFolder; }

// Padded on the left to 17 characters for display; the outputs strip the blanks again. Empty
// before a calculation and after a cancelled one.
QString StockLotBalanceReport::totalText() const {
    return total_ ? core::PadNumberLeft(fixedText(*total_, 2), 17) : QString();
}

// Sums the counted rows among those given, which leaves out totals that repeat them, and skips
// indexes outside the list. It adds rounded amounts, so it may differ by cents from the total of
// Calculate().
double StockLotBalanceReport::recomputeTotal(const std::vector<int> &shownRows) const {
    double sum = 0;
    for (int i : shownRows)
        if (i >= 0 && size_t(i) < rows_.size() && rows_[size_t(i)].counted && rows_[size_t(i)].Suma)
            sum += *rows_[size_t(i)].Suma;
    return sum;
}

namespace {

// The statement and its binds.
struct LotStatement {
    QString sql;
    // In the order of the question marks in the text, so a condition and its values must be added
    // together.
    QVariantList binds;
};

// Builds columns, joins and conditions side by side, since an optional table contributes to more
// than one of them. The short aliases given here are also used literally in the value list
// conditions below.
LotStatement lotStatement(const LotBalanceParams &p, qint64 priceList) {
    const QString f = p.dataFolder;
    const db::SqlTable j(f, lbT(ddf::PrekJud::table_), QStringLiteral("j"));
    const db::SqlTable g(f, lbT(ddf::prekes::table_), QStringLiteral("p"));
    const QString code = j.field(lbT(ddf::PrekJud::PrKodas));
    // The order must stay that of LotColumn, and each branch below adds its own columns or as many
    // NULLs.
    QStringList cols{code,
                     j.field(lbT(ddf::PrekJud::Data)),
                     j.field(lbT(ddf::PrekJud::Pkodas)),
                     j.field(lbT(ddf::PrekJud::Dtipas)),
                     j.field(lbT(ddf::PrekJud::Dnum)),
                     j.field(lbT(ddf::PrekJud::Kaina)),
                     j.field(lbT(ddf::PrekJud::Kiekis)),
                     j.field(lbT(ddf::PrekJud::Suma)),
                     j.field(lbT(ddf::PrekJud::PardKie)),
                     j.field(lbT(ddf::PrekJud::PardSum)),
                     j.field(lbT(ddf::PrekJud::TekstoNr)),
                     j.field(lbT(ddf::PrekJud::Eilnr)),
                     j.field(lbT(ddf::PrekJud::PardKaina)),
                     g.field(lbT(ddf::prekes::PrKodas)),
                     g.field(lbT(ddf::prekes::PrPav)),
                     g.field(lbT(ddf::prekes::Vienet)),
                     g.field(lbT(ddf::prekes::Artikulas)),
                     g.field(lbT(ddf::prekes::Paieska)),
                     g.field(lbT(ddf::prekes::LNr)),
                     g.field(lbT(ddf::prekes::RKaina)),
                     g.field(lbT(ddf::prekes::KainaSuPVM))};
    // A left join keeps lots whose goods item is not in the dictionary; they are reported under
    // the name "Nerasta".
    QStringList from{j.from(), QStringLiteral("LEFT JOIN %1 ON %2").arg(g.from(), g.where(lbT(ddf::prekes::PrKodas), QStringLiteral("="), code))};
    // The first condition always brings the WHERE, if only as 1 = 1, so that the later ones can
    // simply start with AND.
    core::SqlLines where;
    where.lines << (p.showZeros ? QStringLiteral(" WHERE 1 = 1")
                                : QStringLiteral(" WHERE (%1 IS NULL OR %1 = 0)").arg(j.field(lbT(ddf::PrekJud::PardPoz))));
    QString groupColumn;
    if (p.grouping == LotGrouping::Supplier) {
        const db::SqlTable h(f, lbT(ddf::pirkim1::table_), QStringLiteral("f"));
        cols << h.field(lbT(ddf::pirkim1::TpKodas));
        from << QStringLiteral("LEFT JOIN %1 ON %2").arg(h.from(), h.where(lbT(ddf::pirkim1::FaktNr), QStringLiteral("="), j.field(lbT(ddf::PrekJud::Dnum))));
        // The suppliers of purchases only.
        where.lines << QStringLiteral(" AND %1 = 1").arg(j.field(lbT(ddf::PrekJud::Dtipas)));
        groupColumn = h.field(lbT(ddf::pirkim1::TpKodas));
    } else {
        cols << QStringLiteral("NULL");
    }
    if (priceList > 0 || !p.priceList.trimmed().isEmpty()) {
        const db::SqlTable k(f, lbT(ddf::kainos::table_), QStringLiteral("k"));
        cols << k.field(lbT(ddf::kainos::Kaina)) << k.field(lbT(ddf::kainos::KainaSuPVM));
        // Unlike the other joins this one is not a left join: goods without a price in the chosen
        // list drop out of the report.
        from << QStringLiteral("JOIN %1 ON %2").arg(k.from(), k.where(lbT(ddf::kainos::Preke), QStringLiteral("="), code));
        where.lines << QStringLiteral(" AND %1 = ?").arg(k.field(lbT(ddf::kainos::Kainorastis)));
        where.binds << priceList;
    } else {
        cols << QStringLiteral("NULL") << QStringLiteral("NULL");
    }
    // Only form 1 prints the lot's text, so the other forms are spared the join.
    if (p.form == 1) {
        const db::SqlTable i(f, lbT(ddf::prekinfo::table_), QStringLiteral("i"));
        cols << i.field(lbT(ddf::prekinfo::Tekstas));
        from << QStringLiteral("LEFT JOIN %1 ON %2 AND %3")
                    .arg(i.from(), i.where(lbT(ddf::prekinfo::PrKodas), QStringLiteral("="), code),
                         i.where(lbT(ddf::prekinfo::TekstoNr), QStringLiteral("="), j.field(lbT(ddf::PrekJud::TekstoNr))));
    } else {
        cols << QStringLiteral("NULL");
    }
    if (!p.goods.trimmed().isEmpty())
        core::AppendValueListCondition(QStringLiteral("j.PrKodas"), p.goods, QString(), &where);
    if (!p.groups.trimmed().isEmpty())
        core::AppendValueListCondition(QStringLiteral("p.LNr"), p.groups, QString(), &where);
    if (!p.departments.trimmed().isEmpty()) {
        if (p.subDepartments) {
            // Item by item: a lot counts when its department or that
            // department's main department is listed.
            const db::SqlTable d(f, lbT(ddf::Padal::table_), QStringLiteral("d"));
            // A left join, so that a lot whose department is not in the table can still be
            // accepted by its own number.
            from << QStringLiteral("LEFT JOIN %1 ON %2").arg(d.from(), d.where(lbT(ddf::Padal::Kodas), QStringLiteral("="), j.field(lbT(ddf::PrekJud::Pkodas))));
            // The same list is tested twice, and the values are bound in the order of the two
            // conditions: own department first, then the main one.
            const core::SqlLines own = core::BuildValueListCondition(QStringLiteral("j.Pkodas"), p.departments, QString());
            const core::SqlLines main = core::BuildValueListCondition(QStringLiteral("d.PagrPadalinys"), p.departments, QString());
            where.lines << QStringLiteral(" AND (") << own.lines << QStringLiteral(" OR ") << main.lines << QStringLiteral(")");
            where.binds << own.binds << main.binds;
        } else {
            core::AppendValueListCondition(QStringLiteral("j.Pkodas"), p.departments, QString(), &where);
        }
    }
    QString order;
    const QString tail = QStringLiteral(", %1, %2, %3").arg(j.field(lbT(ddf::PrekJud::Dtipas)), j.field(lbT(ddf::PrekJud::Dnum)), j.field(lbT(ddf::PrekJud::Eilnr)));
    if (p.grouping == LotGrouping::Invoice) {
        // Within an invoice the lots follow its lines, not the goods codes. Goods 10, 20 and 10 on
        // three lines therefore make three runs, and item 10 appears twice.
        order = QStringLiteral(" ORDER BY %1, %2, %3, %4").arg(j.field(lbT(ddf::PrekJud::Data)), j.field(lbT(ddf::PrekJud::Dnum)), j.field(lbT(ddf::PrekJud::Eilnr)), code);
        if (p.priceKind == 1)
            order += QStringLiteral(", ") + j.field(lbT(ddf::PrekJud::Kaina));
        order += QStringLiteral(", %1, %2").arg(j.field(lbT(ddf::PrekJud::Pkodas)), j.field(lbT(ddf::PrekJud::Dtipas)));
    } else {
        // The group column leads the ordering so that a group's lots come together; otherwise the
        // same group would be opened and closed repeatedly. For suppliers it was already set with
        // their join.
        switch (p.grouping) {
        case LotGrouping::Department: groupColumn = j.field(lbT(ddf::PrekJud::Pkodas)); break;
        case LotGrouping::Group: groupColumn = g.field(lbT(ddf::prekes::LNr)); break;
        case LotGrouping::Date: groupColumn = j.field(lbT(ddf::PrekJud::Data)); break;
        case LotGrouping::Article: groupColumn = g.field(lbT(ddf::prekes::Artikulas)); break;
        default: break;
        }
        order = QStringLiteral(" ORDER BY ") + (groupColumn.isEmpty() ? QString() : groupColumn + QStringLiteral(", ")) + code;
        // Price kind 1 makes a run for each price, so equal prices of an item must be neighbours.
        if (p.priceKind == 1)
            order += QStringLiteral(", ") + j.field(lbT(ddf::PrekJud::Kaina));
        else if (p.priceKind == 3)
            order += QStringLiteral(", ") + j.field(lbT(ddf::PrekJud::PardKaina));
        order += QStringLiteral(", ") + j.field(lbT(ddf::PrekJud::Data)) + QStringLiteral(", ") + j.field(lbT(ddf::PrekJud::Pkodas)) + tail;
    }
    LotStatement s;
    s.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from.join(u' ') + where.sql() + order;
    s.binds = where.binds;
    return s;
}

}  // namespace

// This and lotBinds() use the same builder as Calculate(), so both match the statement that is
// actually run.
QString StockLotBalanceReport::lotSql() const { return lotStatement(p_, priceListNumber_).sql; }
QVariantList StockLotBalanceReport::lotBinds() const { return lotStatement(p_, priceListNumber_).binds; }

// Starts from scratch each time, so it can be repeated on the same report. Afterwards a model
// showing these rows has to be reloaded.
void StockLotBalanceReport::Calculate(core::WorkProgress *progress) {
    rows_.clear();
    total_.reset();
    cancelled_ = false;
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    Build b(*this);
    const LotStatement s = lotStatement(p_, priceListNumber_);
    db::Query q(p_.dataFolder);
    core::PrepareWithBinds(q, core::SqlLines{{s.sql}, s.binds});
    q.exec();
    std::vector<LotRecord> run;
    qint64 done = 0;
    // Compares a record with the first one of the run. Each test relies on the statement's
    // ordering; a condition added here needs its column there as well.
    const auto sameRun = [&](const LotRecord &a, const LotRecord &c) {
        if (a.goods != c.goods)
            return false;
        if (b.hasGroupColumn() && b.groupValue(a) != b.groupValue(c))
            return false;
        if (p_.priceKind == 1 && std::fabs(a.price - c.price) >= 0.0000001)
            return false;
        return true;
    };
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++done)) {
            cancelled_ = true;
            break;
        }
        LotRecord l;
        l.goods = int(q.integer(LkGoods));
        l.date = q.value(LkDate).toString();
        l.department = int(q.integer(LkDepartment));
        l.kind = int(q.integer(LkKind));
        l.number = q.integer(LkNumber);
        l.line = q.integer(LkLine);
        l.price = q.real(LkPrice);
        l.quantity = q.real(LkQuantity);
        l.amount = q.real(LkAmount);
        l.issued = q.real(LkIssued);
        l.issuedAmount = q.real(LkIssuedAmount);
        l.lotSalePrice = q.real(LkSalePriceOfLot);
        // The joined goods code is NULL only when the left join found no item, which tells an
        // unknown item from one with empty fields.
        l.found = q.kind(LkFound) != db::Query::Kind::Null;
        l.name = q.value(LkName).toString();
        l.unit = q.value(LkUnit).toString();
        l.article = q.value(LkArticle).toString();
        l.search = q.value(LkSearch).toString();
        l.group = int(q.integer(LkGroup));
        l.salePrice = q.real(LkSalePrice);
        l.salePriceVat = q.real(LkSalePriceVat);
        // NULL becomes -1, so that a lot without a supplier does not pass for supplier 0.
        l.supplier = q.kind(LkSupplier) == db::Query::Kind::Null ? -1 : int(q.integer(LkSupplier));
        l.listPrice = q.real(LkListPrice);
        l.listPriceVat = q.real(LkListPriceVat);
        l.text = q.value(LkText).toString();
        // A run can be handled only once the record after it has been read, which is why the last
        // one is left for after the loop.
        if (!run.empty() && !sameRun(run.front(), l)) {
            b.processRun(run);
            run.clear();
        }
        run.push_back(std::move(l));
    }
    q.close();
    // After a cancellation the last run is dropped, no closing totals are written and the total
    // stays empty; the rows made so far are still stored below.
    if (!cancelled_) {
        if (!run.empty())
            b.processRun(run);
        b.close();
        // In this case rows_ holds goods rows only, with no headings or totals that a sort could
        // tear from their items. A stable sort keeps equal names in the order of their codes.
        if (p_.form == 0 && p_.grouping == LotGrouping::Name)
            std::stable_sort(rows_.begin(), rows_.end(), [](const AtasklikRow &a, const AtasklikRow &c) {
                return db::compareNoCase(a.Pavadinimas, c.Pavadinimas) < 0;
            });
        total_ = b.grand;
    }
    // Written after the sort, so the numbering in the table follows the final order of the rows.
    table_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("atasklik"), atasklikDef());
    table_->writeRows(qint64(rows_.size()), [&](qint64 i, WorkTableRow &v) {
        const AtasklikRow &r = rows_[size_t(i)];
        v.integer(i + 1);
        // Values go in by position, in the field order of atasklikDef(). Absent codes are stored
        // as NULL, not as zero.
        r.Kodas ? v.integer(*r.Kodas) : v.null();
        v.textOrNull(r.Pavadinimas);
        v.textOrNull(r.Mvnt);
        v.real(r.Kiekis);
        v.real(r.Kaina);
        v.real(r.Suma);
        // Holds the place of the field Tekstas, which this report leaves empty; without it the
        // later texts would move one field to the left.
        v.null();
        v.textOrNull(r.Data);
        v.textOrNull(r.Artikulas);
        v.textOrNull(r.Paieska);
        v.textOrNull(r.GaliojaIki);
    });
}

}  // namespace stock
