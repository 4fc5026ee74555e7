/*
 * Compares what orders asked for with what invoices delivered, per goods, and lays the result out
 * as rows for a grid and an Excel sheet. The build first reads the period's invoice lines into a
 * hash keyed by order number and goods code, then walks the order lines of one sorted query and
 * looks up invoices by that key. When the goods, client department or group changes, closing
 * lambdas write the finished totals; they share the row list and the running sums, so goods must
 * be closed before department, and department before group. Numbers stay unformatted in the rows,
 * and the cell and sheet functions apply the company's formats.
 */
#include "contracts/reports/order_fulfilment.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace contracts {

namespace {

QString ofName(const char *n) { return QString::fromLatin1(n); }

// One invoice line, with price and amount already taken from the currency or the ordinary columns
// as the parameters ask, so the report loop can add them without checking that setting again.
struct OfInvoiceLine {
    QString date, number;
    double price = 0, quantity = 0, amount = 0;
};

// Running sums: ordered quantity and amount in oq and oa, invoiced quantity and amount in iq and
// ia. The report keeps one set each for the current goods, department, group and the whole report;
// the first three are cleared by assigning a fresh value.
struct OfTotals {
    double oq = 0, oa = 0, iq = 0, ia = 0;
    void add(const OfTotals &o) {
        oq += o.oq;
        oa += o.oa;
        iq += o.iq;
        ia += o.ia;
    }
};

// Leaves Kaina unset, so group and grand total rows show no price; closeGoods sets it itself. The
// difference compares quantities, not amounts: 10 ordered and 7 invoiced gives 3, while 12
// invoiced gives -2.
void ofPutTotals(OrderFulfilmentRow &row, const OfTotals &t) {
    row.UzsakKiekis = t.oq;
    row.UzsakSuma = t.oa;
    row.Kiekis = t.iq;
    row.Suma = t.ia;
    row.Skirtumas = t.oq - t.iq;
}

// The confirmed invoice lines of the period that name an order, by order
// and goods, in one read.
QHash<QPair<qint64, qint64>, QList<OfInvoiceLine>> ofInvoiceLines(const QString &folder, const OrderFulfilmentParams &p) {
    // Sales and purchase invoices sit in different tables, but just the price and number fields
    // are switched by side. The other fields are addressed by their pard1 and pard2 names in both
    // cases, so the query relies on the purchase tables having fields of the same names.
    const bool sales = p.side == 0;
    const db::SqlTable h(folder, ofName(sales ? ddf::pard1::table_ : ddf::pirkim1::table_), QStringLiteral("i"));
    const db::SqlTable l(folder, ofName(sales ? ddf::pard2::table_ : ddf::pirkim2::table_), QStringLiteral("j"));
    const QString price = l.field(ofName(sales ? ddf::pard2::Kaina : ddf::pirkim2::PrKaina));
    const QString number = h.field(ofName(sales ? ddf::pard1::FaktNr : ddf::pirkim1::TFaktNr));
    db::Query q(folder);
    // The first arg call fills %1 to %9 and the second takes the numbers left, %10 to %16, so a
    // new column means renumbering both. The loop below reads the columns by position. Sorting by
    // date and number within an order and goods gives the sequence in which the detail form prints
    // the invoices.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 JOIN %11 ON %12 WHERE %13 AND %14 IS NOT NULL "
                             "AND %15 = 'T' ORDER BY %1, %2, %3, %16")
                  .arg(h.field(ofName(ddf::pard1::Uzsakymas)), l.field(ofName(ddf::pard2::PrKodas)),
                       h.field(ofName(ddf::pard1::FaktD)), price, l.field(ofName(ddf::pard2::PrKiekis)),
                       l.field(ofName(ddf::pard2::PrSuma)), number, l.field(ofName(ddf::pard2::Vkaina)),
                       l.field(ofName(ddf::pard2::Vsuma)))
                  .arg(h.from(), l.from(), l.where(ofName(ddf::pard2::FaktNr), QStringLiteral("="), h.field(ofName(ddf::pard1::FaktNr))),
                       h.between(ofName(ddf::pard1::FaktD), QStringLiteral(":nuo"), QStringLiteral(":iki")),
                       h.field(ofName(ddf::pard1::Uzsakymas)), h.field(ofName(ddf::pard1::TPoz)),
                       h.field(ofName(ddf::pard1::FaktNr))));
    q.bind(QStringLiteral("nuo"), p.from);
    q.bind(QStringLiteral("iki"), p.to);
    q.exec();
    QHash<QPair<qint64, qint64>, QList<OfInvoiceLine>> out;
    for (; !q.eof(); q.next()) {
        OfInvoiceLine line;
        line.date = q.value(2).toString();
        line.number = q.value(6).toString();
        line.quantity = q.real(4);
        line.amount = p.amountsInCurrency ? q.real(8) : q.real(5);
        line.price = p.amountsInCurrency ? q.real(7) : q.real(3);
        // The first line of a key creates its list and later ones are appended, so several
        // deliveries against one order stay separate lines for the detail form.
        out[{q.integer(0), q.integer(1)}] << line;
    }
    return out;
}

}  // namespace

// Orders are chosen by their own date and invoices by theirs, against the same two limits. An
// order of the period that is invoiced after its end therefore counts as undelivered, and an
// invoice of the period for an earlier order finds no order line and is left out.
OrderFulfilment BuildOrderFulfilment(const QString &folder, const OrderFulfilmentParams &p, core::WorkProgress *progress) {
    OrderFulfilment report;
    const core::CompanySettings &cs = core::companySettings();
    // Used when order prices are converted from another currency; amounts are rounded to 2
    // decimals regardless of this setting.
    const int priceDecimals = p.side == 0 ? cs.company.Pard_Kain : cs.company.Pirk_Kain;
    const QHash<QPair<qint64, qint64>, QList<OfInvoiceLine>> invoices = ofInvoiceLines(folder, p);

    const db::SqlTable h(folder, ofName(ddf::sutart1::table_), QStringLiteral("h"));
    const db::SqlTable l(folder, ofName(ddf::sutart3::table_), QStringLiteral("l"));
    const db::SqlTable g(folder, ofName(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable c(folder, ofName(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable r(folder, ofName(ddf::vkursas::table_), QStringLiteral("r"));
    const auto hf = [&h](const char *f) { return h.field(ofName(f)); };

    // The group's field, its name and the dictionary joined for it.
    QString groupField, groupName = QStringLiteral("NULL"), groupJoin;
    // Sets the three strings above together, since the group's name can be selected only if its
    // table is joined. The left join keeps order lines whose code is absent from the dictionary;
    // their heading then has a code and an empty name. The alias d is free because one grouping at
    // most is active.
    const auto dictionary = [&](const char *table, const char *key, const char *name, const QString &field) {
        const db::SqlTable d(folder, ofName(table), QStringLiteral("d"));
        groupField = field;
        groupName = d.field(ofName(name));
        groupJoin = QStringLiteral(" LEFT JOIN %1 ON %2").arg(d.from(), d.where(ofName(key), QStringLiteral("="), field));
    };
    // The grouping is recognised by its exact text, so these literals must match what the caller
    // passes. A text that matches no branch leaves groupField empty and the report ungrouped.
    const bool byClientDepartment = p.grouping == QStringLiteral("Klientas(Kliento padalinys)");
    bool byKind = false;
    if (p.grouping == QStringLiteral("Grupė"))
        dictionary(ddf::Lentyna::table_, ddf::Lentyna::Lnr, ddf::Lentyna::LPav, g.field(ofName(ddf::prekes::LNr)));
    else if (p.grouping == QStringLiteral("Padalinys"))
        dictionary(ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava, hf(ddf::sutart1::Padalinys));
    else if (p.grouping == QStringLiteral("Klientas") || byClientDepartment) {
        // No extra join is needed here: the client table c is joined in every case, because the
        // category filter uses it as well.
        groupField = hf(ddf::sutart1::Klientas);
        groupName = c.field(ofName(ddf::Pirktiek::TPav));
    } else if (p.grouping == QStringLiteral("Kliento kategorija"))
        dictionary(ddf::pirktiekkat::table_, ddf::pirktiekkat::Kodas, ddf::pirktiekkat::Pavadinimas,
                   c.field(ofName(ddf::Pirktiek::PTKat)));
    else if (p.grouping == QStringLiteral("Užsakymas"))
        groupField = hf(ddf::sutart1::Numeris);
    else if (p.grouping == QStringLiteral("Užsakymo rūšis")) {
        groupField = hf(ddf::sutart1::Rusis);
        byKind = true;
    }
    const bool grouped = !groupField.isEmpty();
    // The order kinds' names: a small dictionary, read whole.
    QHash<QString, QString> kindNames;
    if (byKind) {
        const db::SqlTable k(folder, ofName(ddf::sutrusys::table_), QStringLiteral("k"));
        db::Query kq(folder);
        kq.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = 2")
                       .arg(k.field(ofName(ddf::sutrusys::Kodas)), k.field(ofName(ddf::sutrusys::Pavadinimas)), k.from(),
                            k.field(ofName(ddf::sutrusys::PirkPard))));
        kq.exec();
        for (; !kq.eof(); kq.next()) kindNames.insert(kq.value(0).toString().trimmed(), kq.value(1).toString());
    }
    // Both the client and the department code are matched, so the same department code under two
    // clients gives each its own name. Without a match the name is NULL, which later suppresses
    // the heading and the subtotal.
    QString subJoin, subName = QStringLiteral("NULL");
    if (byClientDepartment) {
        const db::SqlTable t(folder, ofName(ddf::tiekpadal::table_), QStringLiteral("t"));
        subName = t.field(ofName(ddf::tiekpadal::Pavadinimas));
        subJoin = QStringLiteral(" LEFT JOIN %1 ON %2 AND %3")
                      .arg(t.from(), t.where(ofName(ddf::tiekpadal::TpKodas), QStringLiteral("="), hf(ddf::sutart1::Klientas)),
                           t.where(ofName(ddf::tiekpadal::PadalKodas), QStringLiteral("="), hf(ddf::sutart1::TpPadalinys)));
    }

    core::SqlLines sql;
    // The row loop reads these columns by position: 0 to 8 from this line, 9 to 14 from the next.
    // The NULL placeholders for an absent group, group name or department name keep the later
    // positions fixed.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                     .arg(l.field(ofName(ddf::sutart3::PrKodas)), hf(ddf::sutart1::Numeris), hf(ddf::sutart1::Data),
                          l.field(ofName(ddf::sutart3::Kaina)), l.field(ofName(ddf::sutart3::Kiekis)),
                          l.field(ofName(ddf::sutart3::Suma)), hf(ddf::sutart1::SutNumeris), hf(ddf::sutart1::VKodas),
                          r.field(ofName(ddf::vkursas::Kursas)))
              << QStringLiteral("%1, %2, %3, %4, %5, %6")
                     .arg(g.field(ofName(ddf::prekes::PrPav)), g.field(ofName(ddf::prekes::Vienet)),
                          grouped ? groupField : QStringLiteral("NULL"), groupName, hf(ddf::sutart1::TpPadalinys), subName)
              << QStringLiteral(" FROM %1 JOIN %2 ON %3 AND %4")
                     .arg(h.from(), l.from(), l.where(ofName(ddf::sutart3::PirkPard), QStringLiteral("="), hf(ddf::sutart1::PirkPard)),
                          l.where(ofName(ddf::sutart3::Numeris), QStringLiteral("="), hf(ddf::sutart1::Numeris)))
              << QStringLiteral(" LEFT JOIN %1 ON %2").arg(g.from(), g.where(ofName(ddf::prekes::PrKodas), QStringLiteral("="), l.field(ofName(ddf::sutart3::PrKodas))))
              << QStringLiteral(" LEFT JOIN %1 ON %2").arg(c.from(), c.where(ofName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), hf(ddf::sutart1::Klientas)))
              << QStringLiteral(" LEFT JOIN %1 ON %2 AND %3")
                     .arg(r.from(), r.where(ofName(ddf::vkursas::Kodas), QStringLiteral("="), hf(ddf::sutart1::VKodas)),
                          r.where(ofName(ddf::vkursas::Data), QStringLiteral("="), hf(ddf::sutart1::Data)))
              << groupJoin << subJoin
              << QStringLiteral(" WHERE %1 AND %2 >= ? AND %2 <= ? AND %3 >= ? AND %3 <= ?")
                     .arg(h.where(ofName(ddf::sutart1::PirkPard), QStringLiteral("="), p.side == 0 ? QStringLiteral("2") : QStringLiteral("3")),
                          h.key(ofName(ddf::sutart1::Data)), hf(ddf::sutart1::Data));
    // The date index finds the period's orders; the plain field keeps them exact.
    sql.binds << p.from << p.to << p.from << p.to;
    // The aliases h, l, g and c are written out here and must stay the same as those given to the
    // SqlTable objects above.
    core::AppendValueListCondition(QStringLiteral("h.Klientas"), p.clients, QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("h.Rusis"), p.kinds, QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("h.Padalinys"), p.departments, QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("l.PrKodas"), p.goods, QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("h.Numeris"), p.orders, QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("g.LNr"), p.goodsGroups, QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("c.PTKat"), p.categories, QString(), &sql);
    // The loop detects a new group, department or goods by comparing with the previous row, so the
    // sort must run from the widest level to the narrowest. If goods came before the group, each
    // group would be split into many pieces with their own headings and totals.
    QString order = QStringLiteral(" ORDER BY ");
    if (grouped) order += groupField + QStringLiteral(", ");
    if (byClientDepartment) order += hf(ddf::sutart1::TpPadalinys) + QStringLiteral(", ");
    order += l.field(ofName(ddf::sutart3::PrKodas)) + QStringLiteral(", ") + hf(ddf::sutart1::Numeris);
    if (p.form == 1) order += QStringLiteral(", ") + hf(ddf::sutart1::Data);
    order += QStringLiteral(", ") + l.field(ofName(ddf::sutart3::EilNr));
    sql.lines << order;
    db::Query q(folder);
    core::PrepareWithBinds(q, sql);

    core::WorkProgressScope work(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    q.exec();
    const bool detail = p.form == 1, sumsOnly = p.form == 2;
    // closeGoods adds each finished goods sum to the three wider ones, so those are complete only
    // after the last goods has been closed.
    OfTotals goodsT, subT, groupT, grandT;
    bool haveGoods = false, goodsHeader = false, haveGroup = false, haveSub = false, subShown = false;
    qint64 goodsCode = 0;
    QString goodsName, goodsUnit, group, sub;
    // Positions rather than pointers, because the list keeps growing between writing a heading and
    // filling in its totals.
    int groupHeadingAt = -1, subHeadingAt = -1;
    QSet<QPair<qint64, qint64>> counted;
    const auto empty = [&] { report.rows << OrderFulfilmentRow{}; };
    // Ends the current goods: writes its row, or its total line in the detail form, and passes its
    // sums on. The final sums form writes nothing here but still has to add, or its headings would
    // show zeros. The flag makes a second call harmless, which matters because a group change and
    // the goods check after it both call this.
    const auto closeGoods = [&] {
        if (!haveGoods) return;
        haveGoods = false;
        if (!sumsOnly) {
            OrderFulfilmentRow row;
            if (detail) {
                row.Pavadinimas = QStringLiteral("Iš viso: ") + goodsName;
            } else {
                row.Kodas = QString::number(goodsCode);
                row.Pavadinimas = goodsName;
                row.Mvnt = goodsUnit;
                row.goods = int(goodsCode);
            }
            // An average weighted by quantity: 2 pieces at 10 and 3 at 15 make 65 / 5 = 13. An
            // ordered quantity of zero gives a price of 0 instead of a division by zero.
            row.Kaina = std::fabs(goodsT.oq) > 0 ? goodsT.oa / goodsT.oq : 0.0;
            ofPutTotals(row, goodsT);
            report.rows << row;
            if (detail) empty();
        }
        subT.add(goodsT);
        groupT.add(goodsT);
        grandT.add(goodsT);
        goodsT = {};
    };
    // Needs closeGoods to have run, or the last goods would be missing from subT. A department
    // without a heading gets no subtotal either, though its goods still count in the group. In the
    // final sums form the amounts go into the heading row already written.
    const auto closeSub = [&] {
        if (!haveSub) return;
        haveSub = false;
        if (!subShown) return;
        // The client department's subtotal: only the amounts.
        if (sumsOnly) {
            report.rows[subHeadingAt].UzsakSuma = subT.oa;
            report.rows[subHeadingAt].Suma = subT.ia;
        } else {
            OrderFulfilmentRow row;
            row.UzsakSuma = subT.oa;
            row.Suma = subT.ia;
            report.rows << row;
        }
    };
    // The final sums form fills the heading row in place, giving one line per group; the other
    // forms add a total row and a blank one below the goods.
    const auto closeGroup = [&] {
        if (!haveGroup) return;
        haveGroup = false;
        if (sumsOnly) {
            ofPutTotals(report.rows[groupHeadingAt], groupT);
        } else {
            OrderFulfilmentRow row;
            ofPutTotals(row, groupT);
            report.rows << row;
            empty();
        }
    };
    qint64 seen = 0;
    for (; !q.eof(); q.next()) {
        // On cancelling, the rows so far are returned as they are: the open goods and group get no
        // totals and there is no grand total, so callers should look at cutShort.
        if (work.stepAndCancelled(++seen)) {
            report.cutShort = true;
            return report;
        }
        const qint64 goods = q.integer(0);
        if (grouped) {
            const QString value = q.value(11).isNull() ? QString() : q.value(11).toString();
            // The flag is needed beside the comparison because the first group may have an empty
            // code, equal to the initial value of group. A NULL code is turned into an empty one
            // and so falls in the same group as it.
            if (!haveGroup || value != group) {
                closeGoods();
                closeSub();
                closeGroup();
                haveGroup = true;
                group = value;
                groupT = {};
                OrderFulfilmentRow heading;
                heading.Kodas = value;
                heading.Pavadinimas = byKind ? kindNames.value(value) : q.value(12).toString();
                groupHeadingAt = int(report.rows.size());
                report.rows << heading;
            }
            if (byClientDepartment) {
                const QString department = q.value(13).isNull() ? QString() : q.value(13).toString();
                // closeSub has cleared haveSub if the group just changed, so department 1 of the
                // next client opens anew even though the code equals the previous one.
                if (!haveSub || department != sub) {
                    closeGoods();
                    closeSub();
                    haveSub = true;
                    sub = department;
                    subT = {};
                    // A department of the client's own list gets its heading.
                    subShown = !q.value(14).isNull();
                    if (subShown) {
                        empty();
                        OrderFulfilmentRow heading;
                        heading.Kodas = department;
                        heading.Pavadinimas = q.value(14).toString();
                        subHeadingAt = int(report.rows.size());
                        report.rows << heading;
                    }
                }
            }
        }
        // The same holds for goods: a change of group or department cleared haveGoods, so goods
        // that continue across the boundary start a new total.
        if (!haveGoods || goods != goodsCode) {
            closeGoods();
            haveGoods = true;
            goodsHeader = false;
            goodsCode = goods;
            goodsName = q.value(9).toString();
            goodsUnit = q.value(10).toString();
        }
        // Adds an indented line of the detail form, preceded by the goods header if this is the
        // first line of the goods. The returned pointer is meant for filling the row at once,
        // before anything else is appended to the list.
        const auto detailRow = [&](const QString &text, double price) {
            if (!goodsHeader) {
                goodsHeader = true;
                OrderFulfilmentRow head;
                head.Kodas = QString::number(goodsCode);
                head.Pavadinimas = goodsName;
                head.Mvnt = goodsUnit;
                head.goods = int(goodsCode);
                report.rows << head;
            }
            OrderFulfilmentRow row;
            row.Pavadinimas = QStringLiteral("      ") + text;
            row.Kaina = price;
            report.rows << row;
            return &report.rows.last();
        };
        // An order in another currency is counted at its date's rate (1 when none).
        double price = q.real(3), amount = q.real(5);
        // Currency code 0 needs no conversion. Otherwise price and amount are converted and
        // rounded separately: at a rate of 1.1, a price of 12.50 becomes 13.75 and an amount of
        // 37.50 becomes 41.25. The amount is not recomputed from the rounded price, so the two may
        // differ slightly.
        if (!p.amountsInCurrency && q.integer(7) != 0) {
            const double rate = q.value(8).isNull() ? 1.0 : q.real(8);
            price = core::RoundToDecimals(priceDecimals, price * rate);
            amount = core::RoundToDecimals(2, amount * rate);
        }
        const double quantity = q.real(4);
        goodsT.oq += quantity;
        goodsT.oa += amount;
        if (detail) {
            OrderFulfilmentRow *row = detailRow(q.value(2).toString() + QStringLiteral(" - ") + q.value(6).toString(), price);
            row->UzsakKiekis = quantity;
            row->UzsakSuma = amount;
        }
        // The order's invoices of these goods, counted once per order.
        const QPair<qint64, qint64> key{q.integer(1), goods};
        // An order can list the same goods on several lines, while the invoices are held per order
        // and goods. With lines of 3 and 2 and one invoice of 4, the ordered sum is 5 and the
        // invoiced 4; without this check the invoice would be added twice, giving 8 and a
        // difference of -3.
        if (counted.contains(key)) continue;
        counted.insert(key);
        // An order with no invoices yields an empty list, so its whole quantity remains in the
        // difference.
        for (const OfInvoiceLine &line : invoices.value(key)) {
            goodsT.iq += line.quantity;
            goodsT.ia += line.amount;
            if (detail) {
                OrderFulfilmentRow *row = detailRow(line.date + QStringLiteral(" - ") + line.number, line.price);
                row->Kiekis = line.quantity;
                row->Suma = line.amount;
            }
        }
    }
    // No further row comes to trigger the last closings, so they are done here, in the same order
    // as at a group change and before grandT is printed. With no order lines they do nothing, and
    // the report is a blank row and a total of zeros.
    closeGoods();
    closeSub();
    closeGroup();
    empty();
    OrderFulfilmentRow total;
    total.Pavadinimas = QStringLiteral("Iš viso: ");
    ofPutTotals(total, grandT);
    report.rows << total;
    return report;
}

// Nine titles whose order must match the cells built below and the sheet's columns A to I.
QStringList orderFulfilmentTitles() {
    return {QStringLiteral("Kodas"),  QStringLiteral("Pavadinimas"), QStringLiteral("Vnt."),
            QStringLiteral("Kaina"),  QStringLiteral("Užs.kiekis"),  QStringLiteral("Užs.suma"),
            QStringLiteral("Kiekis"), QStringLiteral("Suma"),        QStringLiteral("Skirtumas")};
}

// An unset value becomes an empty cell, while a real zero is printed, so heading rows stay blank
// where a total row shows 0. Side picks the sale or purchase price format and should be the one
// the report was built with.
QStringList orderFulfilmentCells(const OrderFulfilmentRow &row, int side) {
    const core::CompanySettings &cs = core::companySettings();
    const QString priceFormat = side == 0 ? cs.salePriceFormat : cs.purchasePriceFormat;
    const auto num = [](const std::optional<double> &v, const QString &mask) {
        return v ? core::FormatNumberText(QString::number(*v, 'f', 6), mask) : QString();
    };
    const auto money = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); };
    return {row.Kodas, row.Pavadinimas, row.Mvnt, num(row.Kaina, priceFormat), num(row.UzsakKiekis, cs.quantityFormat),
            money(row.UzsakSuma), num(row.Kiekis, cs.quantityFormat), money(row.Suma), num(row.Skirtumas, cs.quantityFormat)};
}

void fillOrderFulfilmentSheet(excel::Sheet &sheet, const OrderFulfilment &report, int side,
                              const OrderFulfilmentLabels &labels) {
    const core::CompanySettings &cs = core::companySettings();
    const QString priceFormat = side == 0 ? cs.salePriceFormat : cs.purchasePriceFormat;
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 40);
    sheet.setColumnWidth(3, 6);
    sheet.setColumnWidth(QStringLiteral("D:I"), 10);
    sheet.setText(1, 2, labels.caption);
    sheet.setText(2, 1, QStringLiteral("Ataskaitinis laikotarpis: ") + labels.period);
    sheet.setText(3, 1, QStringLiteral("Padalinys:") + labels.department);
    sheet.setText(3, 5, QStringLiteral("Klientas:") + labels.client);
    sheet.setText(4, 1, QStringLiteral("Prekė:") + labels.goods);
    sheet.setText(4, 5, QStringLiteral("Grupė:") + labels.group);
    const QStringList titles = orderFulfilmentTitles();
    for (int i = 0; i < titles.size(); ++i) sheet.setText(5, i + 1, titles.at(i));
    const excel::Range head(QStringLiteral("A5:I5"));
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(5, 25);
    // The title range is a single row, so it has no inner horizontal edges to draw.
    sheet.setBorders(head, excel::AllEdges & ~excel::InsideHorizontal);
    sheet.setBold(excel::Range(QStringLiteral("A1:I5")));
    // Each value under its own title: the price in D, the ordered quantity in E.
    int at = 6;
    for (const OrderFulfilmentRow &row : report.rows) {
        if (!row.Kodas.isEmpty()) sheet.setText(at, 1, row.Kodas);
        if (!row.Pavadinimas.isEmpty()) sheet.setText(at, 2, row.Pavadinimas);
        if (!row.Mvnt.isEmpty()) sheet.setText(at, 3, row.Mvnt);
        // Values are written as numbers with a format, not as text, so they can still be
        // calculated with in the sheet. Unset ones leave the cell untouched.
        const auto put = [&](int column, const std::optional<double> &v, const QString &format) {
            if (!v) return;
            sheet.setNumberFormat(excel::Range(at, column), format);
            sheet.setNumber(at, column, *v);
        };
        put(4, row.Kaina, priceFormat);
        put(5, row.UzsakKiekis, cs.quantityFormat);
        put(6, row.UzsakSuma, QStringLiteral("0.00"));
        put(7, row.Kiekis, cs.quantityFormat);
        put(8, row.Suma, QStringLiteral("0.00"));
        put(9, row.Skirtumas, cs.quantityFormat);
        ++at;
    }
}

}  // namespace contracts
