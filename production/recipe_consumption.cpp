/*
 * Works out how much of each material the production lines of a period used and lays the result
 * out as a grouped printed report. One joined query brings the receipt lines with their stored
 * recipe rows, a single pass merges rows of equal key, and the merged rows are then sorted by that
 * same key. The sort number and the detailed flag thus decide both what is added together and in
 * which order it stands. The printout must get the query the result was built with, because its
 * groups rely on the rows already lying in that order.
 */
#include "production/recipe_consumption.h"

#include "core/company_settings.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "production/printout_parts.h"
#include "production/production_helpers.h"

#include <algorithm>
#include <memory>

namespace production {

namespace {

// Shifts the value by 100000000000 and writes it 12 digits wide, so that text order equals numeric
// order: 25 becomes 100000000025 and -5 becomes 099999999995, which sorts before it. Without the
// fixed width 10 would come before 9.
QString number(qint64 v) { return QStringLiteral("%1").arg(v + 100000000000LL, 12, 10, QLatin1Char('0')); }

// The row's key in the index of the sort: the rows the report adds up and
// the order it prints them in.
QString indexKey(const RecipeConsumptionRow &r, int sort, bool detailed) {
    // Padded to 10 characters, so the numbers after it start at the same place even when the date
    // is empty.
    const QString date = r.FaktD.leftJustified(10, u' ');
    // A summary leaves one number out of the key, the product in sorts 2 and 3 and the document in
    // the others, so rows differing only there fall together. With sort 4, product 7 using
    // material 3 in documents 11 and 12 gives two keys when detailed and one when summed. An
    // unknown sort number works as 1.
    switch (sort) {
    case 2: return number(r.TFaktNr) + date + number(r.PrKodas) + (detailed ? number(r.GamKodas) : QString());
    case 3: return date + number(r.TFaktNr) + number(r.PrKodas) + (detailed ? number(r.GamKodas) : QString());
    case 4: return number(r.GamKodas) + number(r.PrKodas) + (detailed ? number(r.TFaktNr) : QString());
    default: return number(r.PrKodas) + (detailed ? number(r.TFaktNr) : QString()) + number(r.GamKodas);
    }
}

}  // namespace

// Consumption is computed from the line's unrounded quantity and rounded to the company's format
// whenever it is stored in a row. A period with no matching lines gives an empty result.
RecipeConsumptionResult BuildRecipeConsumption(const QString &dataFolder, const RecipeConsumptionQuery &p) {
    RecipeConsumptionResult out;
    const auto &settings = core::companySettings();
    const QString quantityFormat = settings.quantityFormat, priceFormat = settings.purchasePriceFormat;
    db::Query q(dataFolder);
    const db::SqlTable h(dataFolder, QString::fromLatin1(ddf::pirkim1::table_), QStringLiteral("p1"));
    const db::SqlTable l(dataFolder, QString::fromLatin1(ddf::pirkim2::table_), QStringLiteral("p2"));
    const db::SqlTable r(dataFolder, QString::fromLatin1(ddf::Gamrecis::table_), QStringLiteral("r"));
    const db::SqlTable m(dataFolder, QString::fromLatin1(ddf::prekes::table_), QStringLiteral("m"));
    const db::SqlTable g(dataFolder, QString::fromLatin1(ddf::prekes::table_), QStringLiteral("g"));
    const auto f = [](const db::SqlTable &t, const char *name) { return t.field(QString::fromLatin1(name)); };
    // Each receipt line with the recipe rows stored for its product at the
    // document's confirmation (none: the line still counts as produced).
    QString recipe = QStringLiteral("%1 AND %2 AND %3")
                         .arg(r.where(QStringLiteral("FaktNr"), QStringLiteral("="),
                                      QStringLiteral("CAST(%1 AS INTEGER)").arg(f(h, "TFaktNr"))),
                              r.where(QStringLiteral("FaktD"), QStringLiteral("="), f(l, "FaktD")),
                              r.where(QStringLiteral("GamPrKod"), QStringLiteral("="), f(l, "PrKodas")));
    // The material is a condition of the join and not of WHERE: a line whose recipe lacks the
    // material must still come back once, with empty recipe columns, to count in the produced
    // quantities.
    if (p.material != 0)
        recipe += QStringLiteral(" AND %1 = 0 AND %2").arg(f(r, "Poz"), r.where(QStringLiteral("MedzKod"), QStringLiteral("="), QStringLiteral(":material")));
    // The loop below reads these columns by position, so a column added or moved here shifts the
    // numbers there: 4 is the line number, 9 the recipe's base quantity, 11 the stored row's own
    // FaktNr. The first arg call fills %1 to %9, the second the remaining seven.
    QString sql =
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16 ")
            .arg(f(h, "FaktNr"), f(h, "FaktD"), f(h, "TFaktNr"), f(h, "IsKur"), f(l, "EilNr"), f(l, "PrKodas"),
                 f(l, "PrKiekis"), f(r, "MedzKod"), f(r, "MedzKiek"))
            .arg(f(r, "Kiekis"), f(r, "Plansavik"), f(r, "FaktNr"), f(m, "PrPav"), f(m, "Vienet"), f(g, "PrPav"),
                 f(g, "Vienet"));
    // The goods table is joined twice, as m for the material and as g for the product. Both are
    // left joins, so a code missing from the goods keeps its row and only lacks name and unit.
    sql += QStringLiteral("FROM %1 JOIN %2 ON %3 AND %4 LEFT JOIN %5 ON %6 LEFT JOIN %7 ON %8 LEFT JOIN %9 ON %10 ")
               .arg(h.from(), l.from(), l.where(QStringLiteral("FaktNr"), QStringLiteral("="), f(h, "FaktNr")),
                    QStringLiteral("%1 = %2").arg(f(l, "FaktD"), f(h, "FaktD")), r.from(), recipe, m.from(),
                    m.where(QStringLiteral("PrKodas"), QStringLiteral("="), f(r, "MedzKod")), g.from())
               .arg(g.where(QStringLiteral("PrKodas"), QStringLiteral("="), f(l, "PrKodas")));
    sql += QStringLiteral("WHERE %1 AND %2 = 'G' AND %3 = 'T'")
               .arg(h.between(QStringLiteral("FaktD"), QStringLiteral(":from"), QStringLiteral(":to")), f(h, "Gpoz"),
                    f(h, "TPoz"));
    if (p.department != 0)
        sql += QStringLiteral(" AND %1").arg(h.where(QStringLiteral("IsKur"), QStringLiteral("="), QStringLiteral(":department")));
    // Keeps the recipe rows of one receipt line next to each other; the loop recognises a new line
    // only by comparing it with the one before.
    sql += QStringLiteral(" ORDER BY %1, %2, %3, %4, %5, %6")
               .arg(h.key(QStringLiteral("FaktNr")), f(h, "FaktD"), f(l, "EilNr"), f(r, "Poz"), f(r, "MedzKod"),
                    f(r, "Sask"));
    q.prepare(sql);
    q.bind(QStringLiteral("from"), p.from);
    q.bind(QStringLiteral("to"), p.to);
    // Bound under the same conditions that put the placeholders into the text.
    if (p.material != 0) q.bind(QStringLiteral("material"), p.material);
    if (p.department != 0) q.bind(QStringLiteral("department"), p.department);
    q.exec();

    std::vector<RecipeConsumptionRow> &rows = out.rows;
    // Positions in rows by key. Positions and not pointers, because rows may move its elements as
    // it grows.
    QHash<QString, std::vector<size_t>> byKey;
    std::pair<int, int> lastLine{-1, -1};
    for (; !q.eof(); q.next()) {
        const int receipt = q.value(0).toInt();
        const int product = q.value(5).toInt();
        const double produced = q.value(6).toDouble();
        // The join repeats a line for each of its recipe rows, but its quantity may be added once
        // only: a line of 20 pieces with three materials adds 20, not 60.
        if (lastLine != std::pair{receipt, q.value(4).toInt()}) {
            lastLine = {receipt, q.value(4).toInt()};
            out.produced[product] += produced;
            out.goods.insert(product, {TrimBlanks(q.value(14).toString()), TrimBlanks(q.value(15).toString())});
        }
        // Tested only after the line has been added to the produced quantities above.
        if (q.value(11).isNull()) continue;  // no recipe rows stored for the line
        RecipeConsumptionRow row;
        row.FaktNr = receipt;
        row.FaktD = listDate(q.value(1));
        row.TFaktNr = TrimBlanks(q.value(2).toString()).toInt();
        row.Iskur = q.value(3).toInt();
        row.GamKodas = product;
        row.Kiekis = RoundToFormat(produced, quantityFormat);
        row.PrKodas = q.value(7).toInt();
        // The recipe row states its quantity for this base. With 20 produced, 3 of the material
        // and a base of 10, the consumption is 20 * 3 / 10 = 6.
        const double base = q.value(9).toDouble();
        // A recipe for a base of 0 consumes nothing.
        const double quantity = base == 0 ? 0 : produced * q.value(8).toDouble() / base;
        const double cost = q.value(10).toDouble();
        out.goods.insert(row.PrKodas, {TrimBlanks(q.value(12).toString()), TrimBlanks(q.value(13).toString())});
        const QString key = indexKey(row, p.sort, p.detailed);
        std::vector<size_t> &same = byKey[key];
        // The summary keeps a row per planned cost of the key.
        const double price = RoundToFormat(cost, priceFormat);
        // When detailed, the key alone decides and holds one row at most. In a summary the rounded
        // price must match too, so a material planned at 1.20 and later at 1.30 gets two rows
        // under one key.
        const auto found = std::find_if(same.begin(), same.end(), [&](size_t i) {
            return p.detailed || rows[i].PlKaina == price;
        });
        if (found != same.end()) {
            // Only the quantity and the amount change; the document, the date and Kiekis stay
            // those of the line that first made the row. The reference is valid here because
            // nothing is appended to rows before the continue.
            RecipeConsumptionRow &s = rows[*found];
            s.PrKiekis = RoundToFormat(s.PrKiekis + quantity, quantityFormat);
            s.PlSuma = RoundToFormat(s.PrKiekis * cost, QStringLiteral("0.00"));
            continue;
        }
        row.PrKiekis = RoundToFormat(quantity, quantityFormat);
        row.PlKaina = price;
        // Taken from the rounded quantity and price, so the row multiplies out as shown: 2.5 at
        // 1.20 gives 3.00.
        row.PlSuma = RoundToFormat(row.PrKiekis * row.PlKaina, QStringLiteral("0.00"));
        same.push_back(rows.size());
        rows.push_back(row);
    }
    q.close();
    // The index of the sort; rows of one key in the order they were added.
    std::vector<std::pair<QString, size_t>> order;
    order.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) order.emplace_back(indexKey(rows[i], p.sort, p.detailed), i);
    // Summary rows that differ only in price share a key, and the stable sort leaves them in the
    // order they were read.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<RecipeConsumptionRow> sorted;
    sorted.reserve(rows.size());
    for (const auto &[key, i] : order) sorted.push_back(rows[i]);
    // rows refers to out.rows, so the swap puts the sorted rows into the result. The positions in
    // byKey no longer apply after it.
    rows.swap(sorted);
    return out;
}

printforms::BandedReport BuildRecipeConsumptionPrintout(const RecipeConsumptionQuery &q,
                                                        const RecipeConsumptionResult &result) {
    BandedReport r;
    r.rowCount = int(result.rows.size());
    // The bands' functions run after this one has returned, so they share ownership of a copy and
    // do not refer to the caller's result.
    auto data = std::make_shared<const RecipeConsumptionResult>(result);
    const int sort = q.sort;
    const bool detailed = q.detailed;
    // With sort 1 the material is the group's heading and the detail lines name products; in the
    // other sorts they name materials. The footers and the summary reuse the positions of columns
    // 4 and 5.
    const QList<PrintColumn> cols = {
        {"NR.", 0, 60, false},
        {"Data", 64, 60, false},
        {sort == 1 ? "Gaminio kodas ir pavadinimas" : "Medžiagų kodas ir pavadinimas", 128, 320, false},
        {"Plan.kaina", 452, 80, true},
        {"Kiekis", 536, 86, true},
        {"Suma", 626, 92, true},
    };
    ReportBand &ph = r.pageHeader;
    int y = 0;
    addLabel(ph, 0, y, 460, core::companySettings().companyTitle);
    addLabel(ph, kPrintWidth - 160, y, 160, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    y += kPrintLine + 4;
    addLabel(ph, 0, y, kPrintWidth, QStringLiteral("Medžiagų nurašymai(detaliai)"), ReportLabel::Center, true, 11);
    y += kPrintLine + 4;
    addLabel(ph, 0, y, kPrintWidth, q.from + QStringLiteral(" - ") + q.to, ReportLabel::Center);
    y += kPrintLine + 4;
    if (q.department != 0) {
        addLabel(ph, 0, y, 120, QStringLiteral("Padalinys:"));
        addLabel(ph, 124, y, 200, QString::number(q.department));
        y += kPrintLine;
    }
    if (q.material != 0) {
        addLabel(ph, 0, y, kPrintWidth, QStringLiteral("Medžiagų kodas:  ") + QString::number(q.material));
        y += kPrintLine;
    }
    addLabel(ph, 0, y, 124, QStringLiteral("Dokumento"), ReportLabel::Center, true);
    y += kPrintLine;
    // Set last, since the department and material lines make the header taller only when they are
    // chosen.
    ph.height = y;
    showPageNumber(ph);
    r.columnHeader = columnTitles(cols);

    // A code without an entry gives an empty name and unit, so the line still prints with its
    // code.
    const auto nameOf = [data](int code) {
        const auto it = data->goods.constFind(code);
        return it == data->goods.constEnd() ? std::pair<QString, QString>{} : *it;
    };
    // A summed row can stand for several documents, so number and date are left blank there. A
    // detailed row shortens the date: 2024.03.15 prints as 24.03.15.
    r.detail = rowBand(cols, [data, sort, detailed, nameOf](int i) {
        const RecipeConsumptionRow &x = data->rows[size_t(i)];
        const int code = sort == 1 ? x.GamKodas : x.PrKodas;
        const auto [name, unit] = nameOf(code);
        return QStringList{detailed ? QString::number(x.FaktNr) : QString(),
                           detailed ? x.FaktD.mid(2, 8) : QString(),
                           QString::number(code) + QStringLiteral("  ") + name + QStringLiteral("  ") + unit,
                           listPrice(x.PlKaina),
                           listQuantity(x.PrKiekis),
                           printedMoney(x.PlSuma)};
    });
    // Wraps the function rowBand has set, which fills the texts and has to be called first. The
    // order of the sums is what the footers count on: 0 is the quantity, 1 the amount.
    r.detail.beforePrint = [inner = r.detail.beforePrint, data](ReportBand &b, ReportRun &run) {
        inner(b, run);
        const RecipeConsumptionRow &x = data->rows[size_t(run.row)];
        b.sums = {x.PrKiekis, x.PlSuma};
    };
    ReportGroup grp;
    // Serves as the break between groups and as the first part of the heading and footer text.
    const auto groupKey = [sort](const RecipeConsumptionRow &x) {
        switch (sort) {
        case 2: return QString::number(x.FaktNr);
        case 3: return x.FaktD;
        case 4: return QString::number(x.GamKodas);
        default: return QString::number(x.PrKodas);
        }
    };
    grp.key = [data, groupKey](int i) { return groupKey(data->rows[size_t(i)]); };
    grp.header = groupHeading({{"", 0, 460, false}, {"", 536, 86, true}}, [data, sort, groupKey, nameOf](int i) {
        const RecipeConsumptionRow &x = data->rows[size_t(i)];
        QString text = groupKey(x);
        QString produced;
        if (sort == 1 || sort == 4) text += QStringLiteral("  ") + nameOf(sort == 1 ? x.PrKodas : x.GamKodas).first;
        if (sort == 2) text += QStringLiteral(" - ") + QString::number(x.TFaktNr);
        // Taken from the produced totals and not from the rows, which repeat a product for each
        // material. Lines without a stored recipe are included as well.
        if (sort == 4) {
            const auto it = data->produced.find(x.GamKodas);
            produced = listQuantity(it == data->produced.end() ? 0 : it->second);
        }
        return QStringList{text, produced};
    });
    static const char *captions[] = {"Iš viso pagal medžiagą:", "Iš viso pagal fakturą:", "Iš viso pagal datą:",
                                     "Iš viso pagal gaminį:"};
    grp.footer.height = kPrintLine + 6;
    // The clamp keeps the index inside the four captions; sort 3 takes index 2, the total by date.
    addLabel(grp.footer, 0, 2, 180, QString::fromUtf8(captions[std::clamp(sort, 1, 4) - 1]), ReportLabel::Left, true);
    addLabel(grp.footer, 184, 2, 350, QString(), ReportLabel::Left, true, 8, QStringLiteral("key"));
    addLabel(grp.footer, cols[4].x, 2, cols[4].w, QString(), ReportLabel::Right, true, 8, QStringLiteral("qty"));
    addLabel(grp.footer, cols[5].x, 2, cols[5].w, QString(), ReportLabel::Right, true, 8, QStringLiteral("sum"));
    grp.footer.beforePrint = [data, sort, groupKey, nameOf](ReportBand &b, ReportRun &run) {
        const RecipeConsumptionRow &x = data->rows[size_t(run.row)];
        QString key = groupKey(x);
        if (sort == 1 || sort == 4) key += QStringLiteral("  ") + nameOf(sort == 1 ? x.PrKodas : x.GamKodas).first;
        b.setText(QStringLiteral("key"), key);
        // A quantity total is given only where the group is a single material; the other groups
        // can mix materials, whose quantities do not add up to anything.
        b.setText(QStringLiteral("qty"), sort == 1 ? listQuantity(run.groupSum(0, 0)) : QString());
        b.setText(QStringLiteral("sum"), printedMoney(run.groupSum(0, 1)));
    };
    r.groups << grp;
    r.summary.height = kPrintLine + 6;
    addRule(r.summary, 0, 0, kPrintWidth);
    addLabel(r.summary, 0, 2, 180, QStringLiteral("Iš viso :"), ReportLabel::Left, true);
    addLabel(r.summary, cols[5].x, 2, cols[5].w, QString(), ReportLabel::Right, true, 8, QStringLiteral("sum"));
    // Only the amount is totalled over the report, for the same reason.
    r.summary.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("sum"), printedMoney(run.total(1)));
    };
    return r;
}

}  // namespace production
