/*
 * Reads the cost lines of the recipes that confirmed production receipts applied and folds them
 * into report rows in a single pass. The query sorts the lines by group and account, so
 * Costs::run() only compares each line with the one before it to know when an account or a group
 * ends. Sums flow upwards when an account closes, into the group and the report, so an account has
 * to be closed before its group. Rounding happens on the rows alone; the running sums keep their
 * full precision. The free functions at the end turn the query and the finished rows into labels,
 * texts and an Excel sheet.
 */
#include "production/production_costs.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "production/printout_parts.h"
#include "production/production_helpers.h"

#include <QHash>

#include <cmath>

namespace production {

namespace {

QString costsName(const char *name) { return QString::fromLatin1(name); }

// One format both rounds the figures and formats the sheet's cells, so a sum has the same decimals
// everywhere.
const QString kCostsMoney = QStringLiteral("0.00");

// A group value or code as text: blank for none.
QString costsValueText(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// One recipe cost line of a confirmed production receipt.
struct CostLine {
    // The group is held as text whatever the type of its column, so one comparison serves persons,
    // products, departments and accounts alike. A NULL group reads as empty text.
    QString account, accountName, date, group, groupName;
    int document = 0, product = 0;
    // amount is the cost of one batch, batch the quantity that batch yields and made the quantity
    // received; run() scales the first by the other two.
    double batch = 0, amount = 0, made = 0;
};

// An object serves one run: reportTotal_ is not reset and run() moves the rows out, so a second
// run would start from the sums of the first.
class Costs {
public:
    Costs(const QString &folder, const ProductionCostsQuery &q) : folder_(folder), p_(q) {}

    // The first line opens a group (when grouping) and an account. After that a changed group
    // closes the account and then the group, while a changed account inside the same group closes
    // the account alone. With no lines at all the result is the single total row with 0.
    ProductionCostsResult run(core::WorkProgress *progress) {
        ProductionCostsResult out;
        // Has to come before the loop, because startGroup() looks these figures up as soon as a
        // product's first line is met.
        if (p_.grouping == CostsGrouping::Product) readProductSums();
        db::Query q(folder_);
        prepare(q);
        q.exec();
        core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
        const bool grouping = p_.grouping != CostsGrouping::None;
        bool first = true;
        qint64 n = 0;
        for (; !q.eof(); q.next()) {
            // On cancel the account and group still open get no closing rows; what has been pushed
            // so far goes back as it is.
            if (scope.stepAndCancelled(++n)) {
                q.close();
                out.rows = std::move(rows_);
                out.cancelled = true;
                return out;
            }
            const CostLine l = read(q);
            // first is tested on its own because group_ starts empty: a first line with a NULL
            // group is empty too and would otherwise get no heading row.
            if (grouping && (first || l.group != group_)) {
                if (!first) {
                    // closeAccount() adds the last account to groupTotal_, which closeGroup() then
                    // prints; the other way round the group would miss that account. The account
                    // is closed even if its number stays the same, so an account used in two
                    // groups has a row in each.
                    closeAccount();
                    closeGroup();
                }
                startGroup(l);
            } else if (!first && l.account != account_) {
                closeAccount();
            }
            // Reached open only when the line continues the current account. Otherwise the new
            // account takes its number and name from this line, the first of its run.
            if (!accountOpen_) {
                account_ = l.account;
                accountName_ = l.accountName;
                accountOpen_ = true;
            }
            // The amount is for the recipe's batch; a batch of 0 counts once per unit.
            const double cost = std::abs(l.batch) > 0.000009 ? l.amount * l.made / l.batch : l.amount * l.made;
            // Example: an amount of 12 for a batch of 10 with 25 made costs 12 x 25 / 10 = 30;
            // with a batch of 0 it costs 12 x 25 = 300.
            accountTotal_ += cost;
            // Details are pushed as they are read and the account's own row only when it closes,
            // so an account stands below its details.
            if (p_.form == CostsForm::Detailed) {
                ProductionCostsRow d;
                d.Bsask = l.date;
                d.Pavad = QString::number(l.document);
                d.Suma = RoundToFormat(cost, kCostsMoney);
                rows_.push_back(d);
            }
            first = false;
        }
        q.close();
        // The last account and group have no following line to close them, so it is done here;
        // without lines there is nothing open.
        if (!first) {
            closeAccount();
            if (grouping) closeGroup();
        }
        ProductionCostsRow total;
        total.Pavad = QStringLiteral("Iš viso:");
        total.Suma = RoundToFormat(reportTotal_, kCostsMoney);
        rows_.push_back(total);
        out.rows = std::move(rows_);
        return out;
    }

private:
    // The group column and its name of the grouping, over the aliases of
    // the selection (h receipt, r applied recipe, g goods, a account, n the
    // group-name table).
    struct GroupColumns {
        QString value, name;
        const char *nameTable = nullptr, *nameKey = nullptr, *nameField = nullptr;
    };
    // A group's name comes in one of two ways. For products and accounts it is a field of a table
    // that prepare() joins anyway; for the others nameTable, nameKey and nameField describe a
    // table joined for this grouping only, and prepare() fills in the name.
    GroupColumns groupColumns() const {
        switch (p_.grouping) {
        case CostsGrouping::Person:
            return {QStringLiteral("h.Matats"), QString(), ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pava};
        case CostsGrouping::Product:
            return {QStringLiteral("r.GamPrKod"), QStringLiteral("g.PrPav")};
        case CostsGrouping::GoodsGroup:
            return {QStringLiteral("g.LNr"), QString(), ddf::Lentyna::table_, ddf::Lentyna::Lnr, ddf::Lentyna::LPav};
        case CostsGrouping::ProducingDepartment:
            return {QStringLiteral("h.IsKur"), QString(), ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava};
        case CostsGrouping::ReceivingDepartment:
            return {QStringLiteral("h.PKodas"), QString(), ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava};
        // Group and account are the same column here, so each group holds one account and its
        // total equals that account's row.
        case CostsGrouping::Account:
            return {QStringLiteral("r.Sask"), QStringLiteral("a.SAPAV")};
        case CostsGrouping::None:
            break;
        }
        // Two NULL columns keep the selection at ten columns, so the positions in read() hold
        // without grouping too.
        return {QStringLiteral("NULL"), QStringLiteral("NULL")};
    }

    // The confirmed production receipts of the period joined to the cost
    // lines of the recipe each applied: only a receipt carrying the
    // document's number and date (a purchase whose supplier number happens
    // to equal a document number is no production).
    QString receiptsJoin(const db::SqlTable &h, const db::SqlTable &r) const {
        // The receipt holds the document number as text and the recipe holds it as an integer,
        // hence the cast. Poz 1 picks the lines that carry an account; lines with Poz 0 name a
        // material instead.
        return QStringLiteral("%1 JOIN %2 ON %3 AND %4 AND %5 ")
            .arg(h.from(), r.from(),
                 r.where(costsName(ddf::Gamrecis::FaktNr), QStringLiteral("="),
                         QStringLiteral("CAST(%1 AS INTEGER)").arg(h.field(costsName(ddf::pirkim1::TFaktNr)))),
                 r.where(costsName(ddf::Gamrecis::FaktD), QStringLiteral("="), h.field(costsName(ddf::pirkim1::FaktD))),
                 r.where(costsName(ddf::Gamrecis::Poz), QStringLiteral("="), QStringLiteral("1")));
    }
    // ?1 and ?2 are the first and last date of the period. Both queries that use this text must
    // bind them at those positions.
    QString receiptsWhere(const db::SqlTable &h) const {
        return QStringLiteral("WHERE %1 AND %2 AND %3 ")
            .arg(h.between(costsName(ddf::pirkim1::FaktD), QStringLiteral("?1"), QStringLiteral("?2")),
                 h.where(costsName(ddf::pirkim1::TPoz), QStringLiteral("="), QStringLiteral("'T'")),
                 h.where(costsName(ddf::pirkim1::Gpoz), QStringLiteral("="), QStringLiteral("'G'")));
    }

    // Selects one row per cost line, in the column order read() expects. Goods, accounts and group
    // names are joined as optional, so the joins themselves do not drop a line whose product or
    // account has no row there.
    void prepare(db::Query &q) const {
        const db::SqlTable h(folder_, costsName(ddf::pirkim1::table_), QStringLiteral("h"));
        const db::SqlTable r(folder_, costsName(ddf::Gamrecis::table_), QStringLiteral("r"));
        const db::SqlTable d(folder_, costsName(ddf::pirkim2::table_), QStringLiteral("d"));
        const db::SqlTable g(folder_, costsName(ddf::prekes::table_), QStringLiteral("g"));
        const db::SqlTable a(folder_, costsName(ddf::SASK::table_), QStringLiteral("a"));
        GroupColumns gc = groupColumns();
        QString nameJoin;
        // Only a grouping with a name table of its own needs this join; for the rest nameJoin
        // stays empty and adds nothing to the SQL.
        if (gc.nameTable) {
            const db::SqlTable t(folder_, costsName(gc.nameTable), QStringLiteral("n"));
            nameJoin = QStringLiteral("LEFT JOIN %1 ON %2 ").arg(t.from(), t.where(costsName(gc.nameKey), QStringLiteral("="), gc.value));
            gc.name = t.field(costsName(gc.nameField));
        }
        // The quantity of the product the receipt's line holds.
        const QString made = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 AND %4 AND %5 LIMIT 1)")
                                 .arg(d.field(costsName(ddf::pirkim2::PrKiekis)), d.from(),
                                      d.where(costsName(ddf::pirkim2::PrKodas), QStringLiteral("="), r.field(costsName(ddf::Gamrecis::GamPrKod))),
                                      d.where(costsName(ddf::pirkim2::FaktD), QStringLiteral("="), r.field(costsName(ddf::Gamrecis::FaktD))),
                                      d.where(costsName(ddf::pirkim2::FaktNr), QStringLiteral("="), h.field(costsName(ddf::pirkim1::FaktNr))));
        // made is a subquery limited to one row and not a join: a product standing on several
        // lines of the receipt would otherwise repeat its cost line and be counted more than once.
        // Without such a line it is NULL, which read() turns into 0.
        core::SqlLines sql;
        sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 ")
                         .arg(r.field(costsName(ddf::Gamrecis::Sask)), r.field(costsName(ddf::Gamrecis::FaktD)),
                              r.field(costsName(ddf::Gamrecis::FaktNr)), r.field(costsName(ddf::Gamrecis::GamPrKod)),
                              r.field(costsName(ddf::Gamrecis::Kiekis)), r.field(costsName(ddf::Gamrecis::MedzKiek)),
                              a.field(costsName(ddf::SASK::SAPAV)), gc.value, gc.name)
                         .arg(made);
        sql.lines << QStringLiteral("FROM ") + receiptsJoin(h, r)
                  << QStringLiteral("LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4 ")
                         .arg(g.from(), g.where(costsName(ddf::prekes::PrKodas), QStringLiteral("="), r.field(costsName(ddf::Gamrecis::GamPrKod))),
                              a.from(), a.where(costsName(ddf::SASK::BSASK), QStringLiteral("="), r.field(costsName(ddf::Gamrecis::Sask))))
                  << nameJoin << receiptsWhere(h);
        // The period's ends must be the first two binds, ahead of any that the value lists add,
        // because receiptsWhere() refers to them by number.
        sql.binds << p_.from << p_.to;
        core::AppendValueListCondition(QStringLiteral("r.GamPrKod"), p_.goods, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("g.LNr"), p_.groups, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("h.IsKur"), p_.producing, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("h.PKodas"), p_.receiving, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("h.Matats"), p_.persons, QString(), &sql);
        // By group, account and (detailed) date; then the documents' order
        // so that a run reads the same every time.
        QString order = QStringLiteral(" ORDER BY ");
        // run() relies on group and account leading the order: in any other order an account would
        // close and open again at each change and come out as several rows.
        if (p_.grouping != CostsGrouping::None) order += gc.value + QStringLiteral(", ");
        order += r.field(costsName(ddf::Gamrecis::Sask));
        if (p_.form == CostsForm::Detailed) order += QStringLiteral(", ") + r.field(costsName(ddf::Gamrecis::FaktD));
        order += QStringLiteral(", %1, %2").arg(h.field(costsName(ddf::pirkim1::FaktNr)), r.field(costsName(ddf::Gamrecis::GamPrKod)));
        sql.lines << order;
        core::PrepareWithBinds(q, sql);
    }

    // The positions follow the select list in prepare(), where 7 and 8 are the group's value and
    // name and 9 the quantity made; change the two together.
    static CostLine read(const db::Query &q) {
        CostLine l;
        l.account = costsValueText(q.value(0));
        l.date = listDate(q.value(1));
        l.document = q.value(2).toInt();
        l.product = q.value(3).toInt();
        l.batch = q.value(4).toDouble();
        l.amount = q.value(5).toDouble();
        l.accountName = costsValueText(q.value(6));
        l.group = costsValueText(q.value(7));
        l.groupName = costsValueText(q.value(8));
        l.made = q.value(9).toDouble();
        return l;
    }

    // The product grouping's figures: every purchase line of each produced
    // product dated in the period, one grouped read.
    void readProductSums() {
        db::Query q(folder_);
        const db::SqlTable h(folder_, costsName(ddf::pirkim1::table_), QStringLiteral("h"));
        const db::SqlTable r(folder_, costsName(ddf::Gamrecis::table_), QStringLiteral("r"));
        const db::SqlTable d(folder_, costsName(ddf::pirkim2::table_), QStringLiteral("d"));
        // The produced products first, then their purchase lines on the
        // goods-and-date index.
        const QString products = QStringLiteral("SELECT DISTINCT %1 AS code FROM %2%3")
                                     .arg(r.field(costsName(ddf::Gamrecis::GamPrKod)), receiptsJoin(h, r), receiptsWhere(h));
        // DISTINCT in the inner query leaves one row per product. Without it a product made on
        // three receipts would have its purchase lines joined, and summed, three times.
        q.prepare(QStringLiteral("SELECT %1, sum(%2), sum(%3) FROM (%4) p JOIN %5 ON %6 AND %7 GROUP BY %1")
                      .arg(d.field(costsName(ddf::pirkim2::PrKodas)), d.field(costsName(ddf::pirkim2::PrKiekis)),
                           d.field(costsName(ddf::pirkim2::PrSuma)), products, d.from(),
                           d.where(costsName(ddf::pirkim2::PrKodas), QStringLiteral("="), QStringLiteral("p.code")),
                           d.between(costsName(ddf::pirkim2::FaktD), QStringLiteral("?1"), QStringLiteral("?2"))));
        // The inner and the outer query use the same ?1 and ?2, so two binds serve both.
        q.bind(1, p_.from);
        q.bind(2, p_.to);
        // The key is the product code as trimmed text, the same form read() gives to the group, so
        // startGroup() can look it up directly.
        for (q.exec(); !q.eof(); q.next())
            productSums_.insert(costsValueText(q.value(0)), {q.value(1).toDouble(), q.value(2).toDouble()});
        q.close();
    }

    void startGroup(const CostLine &l) {
        group_ = l.group;
        groupTotal_ = 0;
        ProductionCostsRow g;
        g.Bsask = l.group;
        g.Pavad = l.groupName;
        if (p_.grouping == CostsGrouping::Product) {
            g.Kodas = l.group.toInt();
            // A product that is not in the hash gives a pair of zeros, so its heading shows 0 and
            // not a blank.
            const auto sums = productSums_.value(l.group);
            g.Kiekis = sums.first;
            g.Suma = sums.second;
        }
        // The totals form has one row per group, held back until closeGroup() knows its cost. The
        // other forms push the heading now so that the accounts follow it.
        if (p_.form == CostsForm::TotalsOnly) {
            openGroup_ = g;
        } else {
            rows_.push_back(g);
        }
    }

    // Does nothing when no account is open. The row is left out in the totals form, but the sums
    // are passed on in every form.
    void closeAccount() {
        if (!accountOpen_) return;
        if (p_.form != CostsForm::TotalsOnly) {
            ProductionCostsRow a;
            a.Bsask = account_;
            a.Pavad = accountName_;
            a.Suma = RoundToFormat(accountTotal_, kCostsMoney);
            rows_.push_back(a);
        }
        // Unrounded sums are passed on: accounts of 10.004 and 5.004 show as 10.00 and 5.00, and
        // their group as 15.01.
        groupTotal_ += accountTotal_;
        reportTotal_ += accountTotal_;
        accountTotal_ = 0;
        accountOpen_ = false;
    }

    // groupTotal_ is not cleared here; the next startGroup() does that.
    void closeGroup() {
        if (p_.form == CostsForm::TotalsOnly) {
            // The group's cost replaces the product's purchased value.
            openGroup_.Suma = RoundToFormat(groupTotal_, kCostsMoney);
            rows_.push_back(openGroup_);
        } else {
            ProductionCostsRow t;
            t.Suma = RoundToFormat(groupTotal_, kCostsMoney);
            rows_.push_back(t);
        }
    }

    const QString folder_;
    const ProductionCostsQuery p_;
    std::vector<ProductionCostsRow> rows_;
    // Product code to purchased quantity and value; filled for the product grouping only.
    QHash<QString, std::pair<double, double>> productSums_;
    // The group row waiting for its cost in the totals form.
    ProductionCostsRow openGroup_;
    QString group_, account_, accountName_;
    // Needed beside account_, since an account with an empty number could not be told from no
    // account at all.
    bool accountOpen_ = false;
    double accountTotal_ = 0, groupTotal_ = 0, reportTotal_ = 0;
};

}  // namespace

// An item's position is its CostsGrouping value, so this list and the enum must keep the same
// order: "Gaminys" is item 2 and CostsGrouping::Product is 2.
const QStringList &CostsGroupingItems() {
    static const QStringList items{QString(),
                                   QStringLiteral("Asmuo"),
                                   QStringLiteral("Gaminys"),
                                   QStringLiteral("Grupė"),
                                   QStringLiteral("Padalinys (pagamino)"),
                                   QStringLiteral("Padalinys (priėmė)"),
                                   QStringLiteral("Sąskaita")};
    return items;
}

// An unknown text gives -1 and the empty item 0; both mean no grouping.
CostsGrouping CostsGroupingOf(const QString &itemText) {
    const int i = CostsGroupingItems().indexOf(itemText);
    return i > 0 ? CostsGrouping(i) : CostsGrouping::None;
}

ProductionCostsResult BuildProductionCosts(const QString &dataFolder, const ProductionCostsQuery &q,
                                           core::WorkProgress *progress) {
    return Costs(dataFolder, q).run(progress);
}

ProductionCostsLabels CostsLabels(const QString &periodText, const ProductionCostsQuery &q) {
    // The captions hold letters outside Latin-1, so they are read as UTF-8.
    const auto label = [](const char *caption, const QString &list) {
        return list.isEmpty() ? QString() : QString::fromUtf8(caption) + list;
    };
    ProductionCostsLabels l;
    l.period = QStringLiteral("Ataskaitinis laikotarpis:") + periodText;
    l.producing = label("Padalinys (pagamimo):", q.producing);
    l.receiving = label("Padalinys (priėmė):", q.receiving);
    l.goods = label("Prekė:", q.goods);
    l.group = label("Grupė:", q.groups);
    l.person = label("Atskaitingas asmuo:", q.persons);
    return l;
}

// The test asks whether the figure is set, not whether it differs from 0: a set 0 still goes to
// listQuantity().
QString CostsQuantityText(const ProductionCostsRow &r) { return r.Kiekis ? listQuantity(*r.Kiekis) : QString(); }

QString CostsSumText(const ProductionCostsRow &r) { return r.Suma ? printedMoney(*r.Suma) : QString(); }

// Rows 1 to 3 take the caption and labels, row 4 the titles, and the report starts at row 5.
void FillCostsSheet(excel::Sheet &sheet, const QString &caption, const ProductionCostsLabels &labels,
                    const std::vector<ProductionCostsRow> &rows) {
    sheet.setText("B1", caption);
    sheet.setText("A2", labels.period);
    sheet.setText("B2", labels.person);
    sheet.setText("D2", labels.receiving);
    sheet.setText("A3", labels.goods);
    sheet.setText("D3", labels.group);
    const excel::Range titles("A4:D4");
    sheet.setVerticalAlignment(titles, excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(titles, excel::Outline | excel::InsideVertical);
    int column = 1;
    for (const char *t : {"Kodas", "Pavadinimas", "Kiekis", "Suma"}) sheet.setText(4, column++, QString::fromLatin1(t));
    sheet.setBold(excel::Range("A1:D4"));
    const QString quantityFormat = core::companySettings().quantityFormat;
    int row = 5;
    for (const ProductionCostsRow &r : rows) {
        sheet.setText(row, 1, r.Bsask);
        sheet.setText(row, 2, r.Pavad);
        // An unset figure leaves its cell untouched, so it stays blank and does not turn into 0.
        // Set figures go in as numbers, so the sheet can calculate with them.
        if (r.Kiekis) {
            sheet.setNumberFormat(excel::Range(row, 3), quantityFormat);
            sheet.setNumber(row, 3, *r.Kiekis);
        }
        if (r.Suma) {
            sheet.setNumberFormat(excel::Range(row, 4), kCostsMoney);
            sheet.setNumber(row, 4, *r.Suma);
        }
        ++row;
    }
    sheet.setColumnWidth(excel::Range("A:A"), 10);
    sheet.setColumnWidth(excel::Range("B:B"), 50);
    sheet.setColumnWidth(excel::Range("C:D"), 15);
}

}  // namespace production
