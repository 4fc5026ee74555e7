/*
 * Reads a period's document lines with their headers, products, departments and groups in one
 * query, and shapes them into rows in one of three ways: one per line for the grouped list, one
 * per line for the detailed list, or summed by a key. The rows then go to a report builder: one
 * prints the detailed and summed lists, the other the list by group. The printouts rely on the
 * order the list builder left and on the same query flags, since these decide which fields of a
 * row are filled. The print hooks run after the builders return, so they share a copy of the rows.
 */
#include "production/produced_goods_list.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "production/printout_parts.h"
#include "production/production_helpers.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <memory>

namespace production {

namespace {

// A row as the work table keeps it: quantity, sum and price rounded.
void roundRow(ProducedGoodsRow &r) {
    const auto &c = core::companySettings();
    // The formats come from the company's settings, so the stored precision follows them; only the
    // sum is fixed at two decimals.
    r.PrKiekis = RoundToFormat(r.PrKiekis, c.quantityFormat);
    r.PrSuma = RoundToFormat(r.PrSuma, QStringLiteral("0.00"));
    r.PrKaina = RoundToFormat(r.PrKaina, c.purchasePriceFormat);
}

// Serves both as the key for summing and as the key of the subtotals, so the two agree on what
// belongs together. Any sort other than 2 or 3 means the product code.
QString sortKey(const ProducedGoodsRow &r, int sort) {
    if (sort == 2) return QString::number(r.FaktNr);
    if (sort == 3) return r.FaktD;
    return QString::number(r.PrKodas);
}

// Must cover the same sorts as sortKey, but compares numbers as numbers: as text, 10 would come
// before 9. Dates may be compared as text because yyyy.mm.dd puts the year first.
bool keyLess(const ProducedGoodsRow &a, const ProducedGoodsRow &b, int sort) {
    if (sort == 2) return a.FaktNr < b.FaktNr;
    if (sort == 3) return a.FaktD < b.FaktD;
    return a.PrKodas < b.PrKodas;
}

}  // namespace

ProducedGoodsResult BuildProducedGoodsList(const QString &dataFolder, const ProducedGoodsQuery &p,
                                           core::WorkProgress *progress) {
    ProducedGoodsResult out;
    db::Query q(dataFolder);
    const db::SqlTable l(dataFolder, QString::fromLatin1(ddf::pirkim2::table_), QStringLiteral("p2"));
    const db::SqlTable h(dataFolder, QString::fromLatin1(ddf::pirkim1::table_), QStringLiteral("p1"));
    const db::SqlTable g(dataFolder, QString::fromLatin1(ddf::prekes::table_), QStringLiteral("p3"));
    const db::SqlTable d(dataFolder, QString::fromLatin1(ddf::Padal::table_), QStringLiteral("d"));
    const db::SqlTable gr(dataFolder, QString::fromLatin1(ddf::Lentyna::table_), QStringLiteral("gr"));
    // With singleCodes the rows also carry the department's name, which is joined through IsKur
    // below, so the code is taken from IsKur too and the two match.
    const QString department =
        p.departmentMade || p.singleCodes ? QStringLiteral("IsKur") : QStringLiteral("PKodas");
    core::SqlLines sql;
    // The values are read back by position, 0 to 13, in the loop below. A new column belongs at
    // the end, or every later index has to move with it.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14 ")
                     .arg(l.field(QStringLiteral("FaktNr")), l.field(QStringLiteral("FaktD")),
                          l.field(QStringLiteral("PrKodas")), l.field(QStringLiteral("PrKaina")),
                          l.field(QStringLiteral("PrKiekis")), l.field(QStringLiteral("PrSuma")),
                          h.field(QStringLiteral("TFaktNr")), h.field(department), g.field(QStringLiteral("Svoris")),
                          g.field(QStringLiteral("PrPav")), h.field(QStringLiteral("Suma")),
                          d.field(QStringLiteral("Pava")), gr.field(QStringLiteral("Lnr")),
                          gr.field(QStringLiteral("LPav")));
    // The left joins keep a line whose product, department or group is not found; its columns then
    // come back null. The first arg call fills %1 to %7 and the second the two lowest left, %8 and
    // %9.
    sql.lines << QStringLiteral("FROM %1 JOIN %2 ON %3 LEFT JOIN %4 ON %5 LEFT JOIN %6 ON %7 LEFT JOIN %8 ON %9 ")
                     .arg(l.from(), h.from(), h.where(QStringLiteral("FaktNr"), QStringLiteral("="), l.field(QStringLiteral("FaktNr"))),
                          g.from(), g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("PrKodas"))),
                          d.from(), d.where(QStringLiteral("Kodas"), QStringLiteral("="), h.field(QStringLiteral("IsKur"))))
                     .arg(gr.from(), gr.where(QStringLiteral("Lnr"), QStringLiteral("="), g.field(QStringLiteral("LNr"))));
    sql.lines << QStringLiteral("WHERE %1 AND %2 AND %3")
                     .arg(l.between(QStringLiteral("FaktD"), QStringLiteral("?1"), QStringLiteral("?2")),
                          h.where(QStringLiteral("TPoz"), QStringLiteral("="), QStringLiteral("?3")),
                          h.where(QStringLiteral("Gpoz"), QStringLiteral("="), QStringLiteral("?4")));
    // The order must match ?1 to ?4 above, and these binds go in before the list conditions are
    // added.
    sql.binds << p.from << p.to << QStringLiteral("T") << QStringLiteral("G");
    // The aliases p1, p2 and p3 in these conditions are written out by hand and must stay the same
    // as those given to the SqlTable objects above.
    core::AppendValueListCondition(QStringLiteral("p2.PrKodas"), p.goods, QString(), &sql);
    core::AppendValueListCondition(p.departmentMade ? QStringLiteral("p1.IsKur") : QStringLiteral("p1.PKodas"),
                                   p.departments, QString(), &sql);
    core::AppendValueListCondition(p.personMade ? QStringLiteral("p1.DVieta") : QStringLiteral("p1.Matats"), p.persons,
                                   QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("p3.LNr"), p.groups, QString(), &sql);
    // The reading order matters beyond display: the first line met of a key supplies a summed
    // row's number, date and price, and the stable sort at the end keeps this order among equal
    // keys.
    sql.lines << QStringLiteral(" ORDER BY %1, %2").arg(l.key(QStringLiteral("FaktNr")), l.field(QStringLiteral("EilNr")));
    core::PrepareWithBinds(q, sql);
    q.exec();

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    std::vector<ProducedGoodsRow> &rows = out.rows;
    // Holds indexes rather than pointers, because rows may move in memory when it grows.
    QHash<QString, size_t> found;  // a summary row by the key of the sort
    // Without goods or groups a receipt's row is its header's sum, as stored.
    const bool headerSums = p.singleCodes && p.sort != 1 && p.goods.isEmpty() && p.groups.isEmpty();
    qint64 n = 0;
    for (; !q.eof(); q.next()) {
        // A cancelled run hands back no rows at all, so a partly summed list cannot be taken for a
        // full one.
        if (scope.stepAndCancelled(++n)) {
            q.close();
            out.cancelled = true;
            out.rows.clear();
            return out;
        }
        ProducedGoodsRow line;
        line.FaktNr = q.value(0).toInt();
        line.FaktD = listDate(q.value(1));
        line.PrKodas = q.value(2).toInt();
        line.PrKaina = q.value(3).toDouble();
        line.PrKiekis = q.value(4).toDouble();
        line.PrSuma = q.value(5).toDouble();
        line.vidNr = q.value(6).toInt();
        line.Iskur = q.value(7).toInt();
        line.Svoris = q.value(8).toDouble();
        line.PrPavad = q.value(9).toString().trimmed();
        const double headerSum = q.value(10).toDouble();
        if (p.singleCodes) line.PadPav = q.value(11).toString().trimmed();
        // Comes before the detailed test, so grouped wins when both are set.
        if (p.grouped) {
            // Goods of no group stay out, as the grouped list joins the groups.
            if (q.value(12).isNull()) continue;
            line.LNr = q.value(12).toInt();
            line.LPav = q.value(13).toString().trimmed();
            // Grouped rows go in as read, one per document line: not rounded, not summed by
            // product, and with the weight flag ignored.
            rows.push_back(line);
            continue;
        }
        if (p.detailed) {
            // In weight mode the price field carries the weight and the sum field quantity times
            // weight: 3 pieces of 2.5 give 7.5. The printout changes its column titles to match.
            if (p.weight) {
                line.PrKaina = line.Svoris;
                line.PrSuma = line.PrKiekis * line.Svoris;
            }
            // With singleCodes the detailed values stay as stored, apart from the weight
            // replacement above.
            if (!p.singleCodes) roundRow(line);
            rows.push_back(line);
            continue;
        }
        // With singleCodes the sorts other than 1 sum by document number, even when sorting by
        // date, so two documents of one day stay two rows. Without it, sort 3 gives one row per
        // date.
        const QString key = p.singleCodes && p.sort != 1 ? QString::number(line.FaktNr) : sortKey(line, p.sort);
        auto it = found.constFind(key);
        if (it != found.constEnd()) {
            ProducedGoodsRow &r = rows[*it];
            // The key's first line already brought the whole header sum. A header of 100 with
            // lines of 60 and 40 must stay 100, so the later lines add nothing.
            if (headerSums) continue;
            // The price field holds the weight here and stays that of the first line; only
            // quantity and sum grow.
            if (p.weight && p.sort == 1) {
                r.PrKiekis += line.PrKiekis;
                r.PrSuma += line.Svoris * line.PrKiekis;
            } else {
                // By product the price becomes the weighted average: 2 pieces for 10 and 3 for 30
                // make 5 pieces for 40, so 8 each. By document or date only the sum is added up.
                r.PrSuma += line.PrSuma;
                if (p.sort == 1) {
                    r.PrKiekis += line.PrKiekis;
                    // A quantity summing to nothing has no average price.
                    r.PrKaina = r.PrKiekis != 0 ? r.PrSuma / r.PrKiekis : 0;
                }
            }
            // Rounds after every line added, not once at the end, so the next line is added to an
            // already rounded total.
            roundRow(r);
            continue;
        }
        // Starts from a blank row and copies only what fits the key. By document or date the
        // product code, name, quantity and price are left at their defaults, since one row may
        // cover several products.
        ProducedGoodsRow r;
        r.FaktNr = line.FaktNr;
        r.FaktD = line.FaktD;
        r.Iskur = line.Iskur;
        r.vidNr = line.vidNr;
        r.Svoris = line.Svoris;
        if (p.sort == 1) {
            r.PrKodas = line.PrKodas;
            r.PrKiekis = line.PrKiekis;
            r.PrPavad = line.PrPavad;
            if (p.weight) {
                r.PrKaina = line.Svoris;
                r.PrSuma = line.Svoris * line.PrKiekis;
            } else {
                r.PrKaina = line.PrKaina;
                r.PrSuma = line.PrSuma;
            }
        } else {
            // The weight flag has no effect on this branch; the sum is the stored amount of the
            // header or of the line.
            r.PrSuma = headerSums ? headerSum : line.PrSuma;
        }
        roundRow(r);
        // Must come before push_back: the size at this moment is the index the new row is about to
        // get.
        found.insert(key, rows.size());
        rows.push_back(r);
    }
    q.close();
    // The index of the sort; rows of one key keep the order they came in.
    if (p.grouped)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ProducedGoodsRow &a, const ProducedGoodsRow &b) { return a.LNr < b.LNr; });
    else
        std::stable_sort(rows.begin(), rows.end(), [sort = p.sort](const ProducedGoodsRow &a, const ProducedGoodsRow &b) {
            // The rows were read by document number, so under sort 3 those of one date remain in
            // number order.
            return keyLess(a, b, sort);
        });
    return out;
}

namespace {

// Document 1520 with vidNr 7 prints as 1520-7.
QString pgDocument(const ProducedGoodsRow &r) {
    return QString::number(r.FaktNr) + u'-' + QString::number(r.vidNr);
}

// The person text, and the employee's name when the text is a code found.
QString personText(const QString &dataFolder, const QString &persons) {
    // The two leading blanks are more than spacing: the caller counts the pairs of blanks to learn
    // whether a name was added. "  5" has one pair, "  5" followed by two blanks and a name has
    // two.
    QString text = QStringLiteral("  ") + persons.trimmed();
    bool whole = false;
    const int code = persons.trimmed().toInt(&whole);
    // A text that is not one whole number, such as 1,2, is printed as typed without opening the
    // table.
    if (!whole) return text;
    db::Table t(dataFolder, QString::fromLatin1(ddf::asmenys::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey({code})) text += QStringLiteral("  ") + TrimBlanks(t.field(ddf::asmenys::Pava).asString());
    return text;
}

}  // namespace

// Expects the query the rows were built with: its flags pick the columns' titles, the cells left
// empty and the subtotals, and its sort must be the one the rows stand in, so that the rows of one
// subtotal are adjacent.
printforms::BandedReport BuildProducedGoodsPrintout(const QString &dataFolder, const ProducedGoodsQuery &q,
                                                    const ProducedGoodsHeading &h,
                                                    const std::vector<ProducedGoodsRow> &rows) {
    using printforms::ReportLabel;
    BandedReport r;
    r.rowCount = int(rows.size());
    // The report outlives the caller's rows.
    auto data = std::make_shared<const std::vector<ProducedGoodsRow>>(rows);
    // The condition is evaluated before the choice, so it covers both detailed and sort 1. Lists
    // summed by document or date hold money even when weight is set, and keep the money titles.
    const bool weightTitles = q.detailed || q.sort == 1 ? q.weight : false;
    const QList<PrintColumn> cols = {
        {"Dok.Nr", 0, 80, false},
        {"Data", 84, 50, false},
        {"Kodas", 138, 60, true},
        {"Pavadinimas", 206, 250, false},
        {weightTitles ? "Svoris" : "Kaina", 460, 80, true},
        {"Kiekis", 544, 80, true},
        {weightTitles ? "Svoris*Kiekis" : "Suma", 628, 90, true},
    };
    // Page heading.
    ReportBand &ph = r.pageHeader;
    // Runs down the heading as the labels are placed; the line helper below moves it on, so
    // optional lines leave no gaps.
    int y = 0;
    if (q.detailed || !q.singleCodes) addLabel(ph, 0, y, 460, core::companySettings().companyTitle);
    addLabel(ph, kPrintWidth - 160, y, 160, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    y += kPrintLine + 4;
    addLabel(ph, 0, y, kPrintWidth, QStringLiteral("Pagaminta produkcija  ") + h.period, ReportLabel::Center, true, 11);
    y += kPrintLine + 8;
    auto line = [&](const QString &text) {
        addLabel(ph, 0, y, kPrintWidth, text);
        y += kPrintLine;
    };
    // Groups take precedence: when a group text is given, the goods text is not printed.
    if (!h.groups.trimmed().isEmpty())
        line(QStringLiteral("Grupė  ") + h.groups.trimmed());
    else if (!h.goods.trimmed().isEmpty())
        line(QStringLiteral("Prekės kodas  ") + h.goods.trimmed());
    if (!h.departments.trimmed().isEmpty()) line(QStringLiteral("Padalinys  ") + h.departments.trimmed());
    if (!h.persons.trimmed().isEmpty()) {
        const QString caption = q.detailed ? QStringLiteral("Materialiai atsakingas") : QStringLiteral("Mat.atsakingas");
        const QString person = personText(dataFolder, h.persons);
        // The list without write-off names a person only when found.
        line(q.singleCodes && person.count(QStringLiteral("  ")) < 2 ? caption : caption + person);
    }
    // Set last, because the height depends on how many of the optional lines were added.
    ph.height = y + 4;
    showPageNumber(ph);
    r.columnHeader = columnTitles(cols);

    // One row then stands for a whole document or date, so the code, price and quantity cells are
    // left empty.
    const bool bySummaryDocument = !q.detailed && q.sort != 1;
    r.detail = rowBand(cols, [data, bySummaryDocument, q](int i) {
        const ProducedGoodsRow &x = (*data)[size_t(i)];
        if (bySummaryDocument)
            return QStringList{pgDocument(x), shortDate(x.FaktD), QString(), x.PrPavad, QString(), QString(),
                               printedMoney(x.PrSuma)};
        // In a summed list a zero quantity has no average price, so the cell is empty rather than
        // 0. A detailed row shows its price regardless.
        const QString price = !q.detailed && x.PrKiekis == 0 ? QString() : listPrice(x.PrKaina);
        return QStringList{q.detailed ? pgDocument(x) : QString(), q.detailed ? shortDate(x.FaktD) : QString(),
                           QString::number(x.PrKodas), x.PrPavad, price, listQuantity(x.PrKiekis), printedMoney(x.PrSuma)};
    });
    // Wraps the hook rowBand installed instead of replacing it, since that one fills the texts.
    // Two sums are needed where rowBand offers one: index 0 is the quantity and index 1 the sum,
    // as the subtotals and the total read them.
    r.detail.beforePrint = [inner = r.detail.beforePrint, data](ReportBand &b, ReportRun &run) {
        inner(b, run);
        const ProducedGoodsRow &x = (*data)[size_t(run.row)];
        b.sums = {x.PrKiekis, x.PrSuma};
    };
    // Shared by the subtotal and the grand total. Its labels start empty, and each band's own hook
    // fills those it needs. It holds cols by reference, so it may be called only within this
    // function.
    auto totalBand = [&cols](bool bold) {
        ReportBand b;
        addLabel(b, cols[0].x, 2, 120, QStringLiteral("Iš viso:"), ReportLabel::Left, bold);
        addLabel(b, cols[3].x, 2, cols[3].w, QString(), ReportLabel::Left, bold, 8, QStringLiteral("name"));
        addLabel(b, cols[4].x, 2, cols[4].w, QString(), ReportLabel::Right, bold, 8, QStringLiteral("price"));
        addLabel(b, cols[5].x, 2, cols[5].w, QString(), ReportLabel::Right, bold, 8, QStringLiteral("qty"));
        addLabel(b, cols[6].x, 2, cols[6].w, QString(), ReportLabel::Right, bold, 8, QStringLiteral("sum"));
        b.height = kPrintLine + 6;
        return b;
    };
    if (q.detailed) {
        // A subtotal after each key of the sort.
        ReportGroup grp;
        const int sort = q.sort;
        // The same key function the list builder is based on, so a subtotal closes where the
        // sorted key changes.
        grp.key = [data, sort](int i) { return sortKey((*data)[size_t(i)], sort); };
        grp.footer = totalBand(false);
        grp.footer.beforePrint = [data, sort](ReportBand &b, ReportRun &run) {
            // The first argument is the group, of which there is one, and the second the index
            // into the row's sums.
            const double qty = run.groupSum(0, 0), sum = run.groupSum(0, 1);
            // Only a product's subtotal has a name and an average price: 4 pieces for 10.00 print
            // 2.50. A document or a date can mix products. A zero quantity leaves the price empty,
            // which also avoids the division.
            if (sort == 1) {
                b.setText(QStringLiteral("name"), (*data)[size_t(run.row)].PrPavad);
                b.setText(QStringLiteral("price"), qty != 0 ? listPrice(sum / qty) : QString());
            }
            b.setText(QStringLiteral("qty"), listQuantity(qty));
            b.setText(QStringLiteral("sum"), printedMoney(sum));
        };
        r.groups << grp;
    }
    r.summary = totalBand(true);
    addRule(r.summary, 0, 0, kPrintWidth);
    // With singleCodes the grand total shows the sum alone.
    r.summary.beforePrint = [money = q.singleCodes](ReportBand &b, ReportRun &run) {
        if (!money) b.setText(QStringLiteral("qty"), listQuantity(run.total(0)));
        b.setText(QStringLiteral("sum"), printedMoney(run.total(1)));
    };
    return r;
}

// Needs rows built with the grouped flag, as only those carry a group number and name and stand in
// group order. showPrices governs the price and sum columns and the grand total; groupSums governs
// the group totals.
printforms::BandedReport BuildGroupedGoodsPrintout(const ProducedGoodsHeading &h, bool showPrices, bool groupSums,
                                                   const std::vector<ProducedGoodsRow> &rows) {
    using printforms::ReportLabel;
    BandedReport r;
    r.rowCount = int(rows.size());
    auto data = std::make_shared<const std::vector<ProducedGoodsRow>>(rows);
    ReportBand &ph = r.pageHeader;
    int y = 0;
    addLabel(ph, 0, y, 460, core::companySettings().companyTitle, ReportLabel::Left, true);
    addLabel(ph, kPrintWidth - 160, y, 160, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    y += kPrintLine + 4;
    addLabel(ph, 0, y, kPrintWidth, QStringLiteral("Pagaminta produkcija  ") + h.period, ReportLabel::Center, true, 11);
    y += kPrintLine + 8;
    // Prints only the filters that were filled in. The groups text is not among them.
    for (const auto &[caption, text] : {std::pair{"Prekės kodas", h.goods}, std::pair{"Padalinys", h.departments},
                                        std::pair{"Mat.atsakingas", h.persons}})
        if (!text.trimmed().isEmpty()) {
            addLabel(ph, 0, y, kPrintWidth, QString::fromUtf8(caption) + QStringLiteral("  ") + text.trimmed());
            y += kPrintLine;
        }
    ph.height = y + 4;
    showPageNumber(ph);
    QList<PrintColumn> cols = {{"Prekės kodas ir pavadinimas", 0, 400, false}, {"Kiekis", 404, 100, true}};
    // The cells added in the detail below must follow the same condition and order as these
    // columns.
    if (showPrices) cols << PrintColumn{"Kaina", 508, 100, true} << PrintColumn{"Suma", 612, 106, true};
    r.columnHeader = columnTitles(cols);
    r.detail = rowBand(cols, [data, showPrices](int i) {
        const ProducedGoodsRow &x = (*data)[size_t(i)];
        QStringList t{QString::number(x.PrKodas) + QStringLiteral("  ") + x.PrPavad, listQuantity(x.PrKiekis)};
        if (showPrices) t << listPrice(x.PrKaina) << printedMoney(x.PrSuma);
        return t;
    });
    // Adds the two sums to the hook that fills the texts. They are set even when prices are
    // hidden, because the group's quantity total reads index 0.
    r.detail.beforePrint = [inner = r.detail.beforePrint, data](ReportBand &b, ReportRun &run) {
        inner(b, run);
        const ProducedGoodsRow &x = (*data)[size_t(run.row)];
        b.sums = {x.PrKiekis, x.PrSuma};
    };
    ReportGroup grp;
    // Groups by number rather than name, so two groups of the same name stay apart.
    grp.key = [data](int i) { return QString::number((*data)[size_t(i)].LNr); };
    // One full-width column without a title holds the group's number and name.
    grp.header = groupHeading({{"", 0, kPrintWidth, false}}, [data](int i) {
        const ProducedGoodsRow &x = (*data)[size_t(i)];
        return QStringList{QString::number(x.LNr) + QStringLiteral("  ") + x.LPav};
    });
    grp.footer.height = kPrintLine + 6;
    addLabel(grp.footer, 0, 2, 300, QStringLiteral("Iš viso pagal grupę:"), ReportLabel::Left, true);
    addLabel(grp.footer, 404, 2, 100, QString(), ReportLabel::Right, true, 8, QStringLiteral("qty"));
    if (showPrices) addLabel(grp.footer, 612, 2, 106, QString(), ReportLabel::Right, true, 8, QStringLiteral("sum"));
    grp.footer.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("qty"), listQuantity(run.groupSum(0, 0)));
        b.setText(QStringLiteral("sum"), printedMoney(run.groupSum(0, 1)));
    };
    // Switches off only the totals line; the group remains, because its heading is still wanted.
    grp.footer.enabled = groupSums;
    r.groups << grp;
    // The grand total goes with the prices: without them the whole band is off, including its
    // quantity.
    if (showPrices) {
        r.summary.height = kPrintLine + 6;
        addRule(r.summary, 0, 0, kPrintWidth);
        addLabel(r.summary, 0, 2, 300, QStringLiteral("IŠ  VISO :"), ReportLabel::Left, true);
        addLabel(r.summary, 404, 2, 100, QString(), ReportLabel::Right, true, 8, QStringLiteral("qty"));
        addLabel(r.summary, 612, 2, 106, QString(), ReportLabel::Right, true, 8, QStringLiteral("sum"));
        r.summary.beforePrint = [](ReportBand &b, ReportRun &run) {
            b.setText(QStringLiteral("qty"), listQuantity(run.total(0)));
            b.setText(QStringLiteral("sum"), printedMoney(run.total(1)));
        };
    } else {
        r.summary.enabled = false;
    }
    return r;
}

}  // namespace production
