/*
 * Collects the material lines of production write-offs over a period and turns them into a list, a
 * banded printout and a spreadsheet. BuildWrittenOffList reads the lines with one query, then
 * either keeps a row per line and adds the purchase text of its lot, or folds lines of one sort
 * key into a summary row. The printout groups and totals those rows, so it must get them in the
 * order of the sort they were built with. The sheet takes detailed rows and does its own grouping.
 * The query's sort number picks the key, the order, the visible columns and the group headings.
 */
#include "production/written_off_list.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"
#include "production/printout_parts.h"
#include "production/production_helpers.h"
#include "stock/lot.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace production {

namespace {

using Link = std::tuple<int, int, int>;  // document, line, goods

// A row as the work table keeps it: quantity, sum and price rounded.
void roundRow(WrittenOffRow &r) {
    // Rounds in place, so a summary row's running total is rounded after each line added to it,
    // not once at the end. With sums of 1.004 and 1.004 the row holds 1.00, then 2.004 rounded to
    // 2.00, where rounding once would give 2.01.
    const auto &c = core::companySettings();
    r.PrKiekis = RoundToFormat(r.PrKiekis, c.quantityFormat);
    r.PrSuma = RoundToFormat(r.PrSuma, QStringLiteral("0.00"));
    r.PrKaina = RoundToFormat(r.PrKaina, c.purchasePriceFormat);
}

// The key as text finds the summary row, tells the printout where a group begins and starts the
// group heading. The cases must match keyLess, or rows of one group would not lie together.
QString sortKey(const WrittenOffRow &r, int sort) {
    switch (sort) {
    case 2: return QString::number(r.Nr);
    case 3: return r.Data;
    case 4: return QString::number(r.GamKod);
    default: return QString::number(r.PrKodas);
    }
}

// Compares the numbers as numbers, so write-off 9 comes before 10; the text keys of sortKey would
// put "10" first.
bool keyLess(const WrittenOffRow &a, const WrittenOffRow &b, int sort) {
    switch (sort) {
    case 2: return a.Nr < b.Nr;
    case 3: return a.Data < b.Data;
    case 4: return a.GamKod < b.GamKod;
    default: return a.PrKodas < b.PrKodas;
    }
}

// "?1,?2,?3" for n values (numbered: a key condition names them twice).
QString placeholders(qsizetype n) {
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?%1").arg(i + 1);
    return marks.join(u',');
}

// Runs `select ... where <table>.<field> IN (numbers)` in bounded chunks.
template <typename RowFn>
void forNumbers(const QString &dataFolder, const std::set<int> &numbers, const std::function<QString(const QString &)> &sql,
                RowFn &&row) {
    // Limits the bound values of one statement: 1200 numbers run as 500, 500 and 200. The set has
    // already removed duplicates, so a number is asked for once, and an empty set runs no query.
    constexpr size_t kChunk = 500;
    std::vector<int> all(numbers.begin(), numbers.end());
    for (size_t at = 0; at < all.size(); at += kChunk) {
        const size_t n = std::min(kChunk, all.size() - at);
        db::Query q(dataFolder);
        q.prepare(sql(placeholders(qsizetype(n))));
        for (size_t i = 0; i < n; ++i) q.bindInteger(int(i) + 1, all[at + i]);
        q.exec();
        for (; !q.eof(); q.next()) row(q);
        q.close();
    }
}

// The purchase texts of the lots the lines consumed: a movement lot is
// followed back through the movement lines (at most 11 steps) to the
// receipt that brought the goods in; a receipt line with a text gives
// " # " and the text. A trace that reaches no receipt gives none. Each step
// reads all the links it needs at once.
QHash<size_t, QString> originTexts(const QString &dataFolder, const std::vector<Link> &links,
                                   const std::vector<int> &kinds) {
    // Both maps are keyed by the line's index in links, which stays the same while the link itself
    // is replaced by its source, so a text found several steps back still lands on the right line.
    // A kind that is neither receipt nor movement enters neither map and gets no text.
    std::map<size_t, Link> pending, reached;
    for (size_t i = 0; i < links.size(); ++i) {
        if (stock::IsReceiptLot(kinds[i]))
            reached.emplace(i, links[i]);
        else if (kinds[i] == stock::kMovementLots)
            pending.emplace(i, links[i]);
    }
    const db::SqlTable v(dataFolder, QString::fromLatin1(ddf::pvid2::table_), QStringLiteral("v"));
    // Each pass moves all open traces one movement back. The limit of 11 also ends a chain that
    // loops back on itself; traces still pending after it are dropped, as only reached is read
    // below.
    for (int step = 0; step < 11 && !pending.empty(); ++step) {
        std::set<int> numbers;
        for (const auto &[i, link] : pending) numbers.insert(std::get<0>(link));
        std::map<Link, std::pair<Link, int>> next;  // movement line -> its source lot and kind
        forNumbers(
            dataFolder, numbers,
            [&v](const QString &marks) {
                return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8")
                    .arg(v.field(QStringLiteral("Nr")), v.field(QStringLiteral("Eilnr")), v.field(QStringLiteral("Prkodas")),
                         v.field(QStringLiteral("FaktNr")), v.field(QStringLiteral("FaktEilnr")),
                         v.field(QStringLiteral("Dtipas")), v.from(), v.in(QStringLiteral("Nr"), marks));
            },
            [&next](db::Query &q) {
                const int goods = q.value(2).toInt();
                next.emplace(Link{q.value(0).toInt(), q.value(1).toInt(), goods},
                             std::pair{Link{q.value(3).toInt(), q.value(4).toInt(), goods}, q.value(5).toInt()});
            });
        std::map<size_t, Link> still;
        for (const auto &[i, link] : pending) {
            const auto it = next.find(link);
            if (it == next.end()) continue;
            const auto &[source, kind] = it->second;
            if (stock::IsReceiptLot(kind))
                reached.emplace(i, source);
            else if (kind == stock::kMovementLots)
                still.emplace(i, source);
        }
        pending.swap(still);
    }

    QHash<size_t, QString> out;
    if (reached.empty()) return out;
    std::set<int> receipts;
    for (const auto &[i, link] : reached) receipts.insert(std::get<0>(link));
    const db::SqlTable p(dataFolder, QString::fromLatin1(ddf::pirkim2::table_), QStringLiteral("p"));
    const db::SqlTable t(dataFolder, QString::fromLatin1(ddf::prekinfo::table_), QStringLiteral("t"));
    // The inner join and the test for a text number other than 0 leave only receipt lines that
    // have a text; the rest are absent here and so absent from the result.
    std::map<Link, QString> texts;
    forNumbers(
        dataFolder, receipts,
        [&p, &t](const QString &marks) {
            return QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 JOIN %6 ON %7 AND %8 WHERE %9 AND %10 <> 0")
                .arg(p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("EilNr")), p.field(QStringLiteral("PrKodas")),
                     t.field(QStringLiteral("Tekstas")), p.from(), t.from(),
                     t.where(QStringLiteral("PrKodas"), QStringLiteral("="), p.field(QStringLiteral("PrKodas"))),
                     t.where(QStringLiteral("TekstoNr"), QStringLiteral("="), p.field(QStringLiteral("TekstoNr"))))
                .arg(p.in(QStringLiteral("FaktNr"), marks), p.field(QStringLiteral("TekstoNr")));
        },
        [&texts](db::Query &q) {
            texts.emplace(Link{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}, q.value(3).toString());
        });
    for (const auto &[i, link] : reached) {
        const auto it = texts.find(link);
        if (it != texts.end()) out.insert(i, it->second);
    }
    return out;
}

}  // namespace

WrittenOffResult BuildWrittenOffList(const QString &dataFolder, const WrittenOffQuery &p, core::WorkProgress *progress) {
    WrittenOffResult out;
    db::Query q(dataFolder);
    // The aliases p1, p2, m, g and p4 are written out in the value list conditions below, so a
    // change here must be made there too. The goods table is joined twice: m for the material, g
    // for the product it went into.
    const db::SqlTable h(dataFolder, QString::fromLatin1(ddf::Atsnur1::table_), QStringLiteral("p1"));
    const db::SqlTable l(dataFolder, QString::fromLatin1(ddf::atsnur2::table_), QStringLiteral("p2"));
    const db::SqlTable m(dataFolder, QString::fromLatin1(ddf::prekes::table_), QStringLiteral("m"));
    const db::SqlTable g(dataFolder, QString::fromLatin1(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable r(dataFolder, QString::fromLatin1(ddf::pirkim1::table_), QStringLiteral("p4"));
    core::SqlLines sql;
    // The loop reads these columns by position, 0 to 13, so a column added or moved here shifts
    // the q.value numbers.
    sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14 ")
                     .arg(h.field(QStringLiteral("Nr")), h.field(QStringLiteral("Data")), h.field(QStringLiteral("Pkodas")),
                          h.field(QStringLiteral("TfaktNr")), l.field(QStringLiteral("Prkodas")),
                          l.field(QStringLiteral("PrKaina")), l.field(QStringLiteral("Prkiekis")),
                          l.field(QStringLiteral("PrSuma")), l.field(QStringLiteral("GamKod")))
                     .arg(l.field(QStringLiteral("FaktNr")), l.field(QStringLiteral("FaktEilNr")),
                          l.field(QStringLiteral("Dtipas")), m.field(QStringLiteral("PrPav")), g.field(QStringLiteral("PrPav")));
    // The left joins keep a line whose material or product is missing from the goods table; its
    // name is then empty.
    sql.lines << QStringLiteral("FROM %1 JOIN %2 ON %3 LEFT JOIN %4 ON %5 LEFT JOIN %6 ON %7 ")
                     .arg(h.from(), l.from(), l.where(QStringLiteral("Nr"), QStringLiteral("="), h.field(QStringLiteral("Nr"))),
                          m.from(), m.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("Prkodas"))),
                          g.from(), g.where(QStringLiteral("PrKodas"), QStringLiteral("="), l.field(QStringLiteral("GamKod"))));
    sql.lines << QStringLiteral("WHERE %1 AND %2 AND %3")
                     .arg(h.between(QStringLiteral("Data"), QStringLiteral("?1"), QStringLiteral("?2")),
                          h.where(QStringLiteral("Tpoz"), QStringLiteral("="), QStringLiteral("?3")),
                          h.where(QStringLiteral("Npoz"), QStringLiteral("="), QStringLiteral("?4")));
    sql.binds << p.from << p.to << QStringLiteral("T") << 3;
    core::AppendValueListCondition(QStringLiteral("p2.Prkodas"), p.materials, QString(), &sql);
    // The group of the product by the sort "Gaminys", else of the material.
    core::AppendValueListCondition(p.sort == 4 ? QStringLiteral("g.LNr") : QStringLiteral("m.LNr"), p.groups, QString(),
                                   &sql);
    core::AppendValueListCondition(QStringLiteral("p1.Pkodas"), p.departments, QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("p2.GamKod"), p.products, QString(), &sql);
    // Without this test an empty persons list would still require a matching production receipt
    // and drop write-offs that have none.
    if (!p.persons.trimmed().isEmpty()) {
        // The person who produced: the production receipt of the write-off,
        // written with its date and carrying its number.
        sql.lines << QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 WHERE %2 AND %3 = 'G' AND %4 = CAST(%5 AS TEXT)")
                         .arg(r.from(), r.where(QStringLiteral("FaktD"), QStringLiteral("="), h.field(QStringLiteral("Data"))),
                              r.field(QStringLiteral("Gpoz")), r.field(QStringLiteral("PFaktNr")),
                              h.field(QStringLiteral("Nr")));
        core::AppendValueListCondition(QStringLiteral("p4.DVieta"), p.persons, QString(), &sql);
        sql.lines << QStringLiteral(")");
    }
    // This order decides which line starts a summary row, and it is also the order kept between
    // rows of equal key by the stable sort at the end.
    sql.lines << QStringLiteral(" ORDER BY %1, %2").arg(h.key(QStringLiteral("Nr")), l.field(QStringLiteral("EilNr")));
    core::PrepareWithBinds(q, sql);
    q.exec();

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    std::vector<WrittenOffRow> &rows = out.rows;
    std::vector<Link> links;
    std::vector<int> kinds;
    // Holds positions, not pointers, because rows may move in memory as it grows.
    QHash<QString, size_t> found;  // a summary row by the key of the sort
    qint64 n = 0;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++n)) {
            q.close();
            out.cancelled = true;
            out.rows.clear();
            return out;
        }
        WrittenOffRow line;
        line.Nr = q.value(0).toInt();
        line.Data = listDate(q.value(1));
        line.PKodas = q.value(2).toInt();
        line.vidNr = TrimBlanks(q.value(3).toString()).toInt();
        line.PrKodas = q.value(4).toInt();
        line.PrKaina = q.value(5).toDouble();
        line.PrKiekis = q.value(6).toDouble();
        line.PrSuma = q.value(7).toDouble();
        line.GamKod = q.value(8).toInt();
        line.PrPavad = TrimBlanks(q.value(12).toString());
        line.gamPavad = TrimBlanks(q.value(13).toString());
        // links, kinds and rows grow together here, one entry each per line, so one index means
        // the same line in all three. originTexts depends on that.
        if (p.detailed) {
            links.push_back(Link{q.value(9).toInt(), q.value(10).toInt(), line.PrKodas});
            kinds.push_back(q.value(11).toInt());
            roundRow(line);
            rows.push_back(line);
            continue;
        }
        const QString key = sortKey(line, p.sort);
        const auto it = found.constFind(key);
        if (it != found.constEnd()) {
            WrittenOffRow &s = rows[*it];
            s.PrSuma += line.PrSuma;
            // Only the summary by material adds up quantities; for the other sorts quantity and
            // price stay 0 and the printout leaves those columns blank. The price becomes the
            // average: 10 units for 20.00 and 5 for 25.00 give 45 / 15 = 3.
            if (p.sort == 1) {
                s.PrKiekis += line.PrKiekis;
                // A quantity summing to nothing has no average price.
                s.PrKaina = s.PrKiekis != 0 ? s.PrSuma / s.PrKiekis : 0;
            }
            roundRow(s);
            continue;
        }
        // Starts from an empty row, not a copy of the line, so fields that do not belong to the
        // sort stay 0 or empty. Number, date and department come from the first line met under the
        // key.
        WrittenOffRow s;
        s.Nr = line.Nr;
        s.Data = line.Data;
        s.PKodas = line.PKodas;
        s.vidNr = line.vidNr;
        s.PrSuma = line.PrSuma;
        if (p.sort == 1) {
            s.PrKodas = line.PrKodas;
            s.PrKaina = line.PrKaina;
            s.PrKiekis = line.PrKiekis;
            s.PrPavad = line.PrPavad;
        } else if (p.sort == 4) {
            s.GamKod = line.GamKod;
            s.gamPavad = line.gamPavad;
        }
        roundRow(s);
        found.insert(key, rows.size());
        rows.push_back(s);
    }
    q.close();
    if (p.detailed) {
        // Must run before the sort below: the keys of texts are positions in rows as they were
        // read, and sorting first would attach the texts to other rows.
        const QHash<size_t, QString> texts = originTexts(dataFolder, links, kinds);
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
            QString &name = rows[it.key()].PrPavad;
            // The limit of 90 characters covers name, separator and text together, so a name of 80
            // leaves 7 for the text.
            name = (name + QStringLiteral(" # ") + it.value()).left(90);
        }
    }
    // The index of the sort; rows of one key keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(),
                     [sort = p.sort](const WrittenOffRow &a, const WrittenOffRow &b) { return keyLess(a, b, sort); });
    return out;
}

namespace {


QString woDocument(const WrittenOffRow &r) {
    return QString::number(r.Nr) + u'-' + (r.vidNr != 0 ? QString::number(r.vidNr) : QString());
}

// The material's name without the purchase text after " # ".
QString nameWithoutText(const QString &name) {
    // Steps back one more character to drop the space before the mark: in "Oak # dry" the mark is
    // at 4 and left(3) gives "Oak". The lower bound of 0 matters for a mark in first place,
    // because left(-1) would return the whole string.
    const qsizetype hash = name.indexOf(u'#');
    return hash < 0 ? name : name.left(std::max<qsizetype>(hash - 1, 0));
}

}  // namespace

printforms::BandedReport BuildWrittenOffPrintout(const WrittenOffQuery &q, const WrittenOffHeading &h,
                                                 const std::vector<WrittenOffRow> &rows) {
    BandedReport r;
    r.rowCount = int(rows.size());
    // The row handlers run after this function has returned, so they share ownership of a copy of
    // the rows and do not refer to the argument.
    auto data = std::make_shared<const std::vector<WrittenOffRow>>(rows);
    const int sort = q.sort;
    const bool detailed = q.detailed;
    // Both forms have seven columns, but price and quantity change places. The strings returned
    // for a row below must follow the same order, and qtyCol and priceCol repeat it for the
    // totals.
    const QList<PrintColumn> cols =
        detailed ? QList<PrintColumn>{{"Dok.Nr", 0, 80, false},   {"Data", 84, 50, false},   {"Kodas", 138, 60, true},
                                      {"Pavadinimas", 206, 250, false}, {"Kaina", 460, 80, true}, {"Kiekis", 544, 80, true},
                                      {"Suma", 628, 90, true}}
                 : QList<PrintColumn>{{"Dok.Nr", 0, 80, false},   {"Data", 84, 50, false},   {"Kodas", 138, 60, true},
                                      {"Pavadinimas", 206, 250, false}, {"Kiekis", 460, 80, true}, {"Kaina", 544, 80, true},
                                      {"Suma", 628, 90, true}};
    ReportBand &ph = r.pageHeader;
    int y = 0;
    addLabel(ph, 0, y, 460, core::companySettings().companyTitle);
    addLabel(ph, kPrintWidth - 160, y, 160, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    y += kPrintLine + 4;
    addLabel(ph, 0, y, kPrintWidth,
             (detailed ? QStringLiteral("Medžiagų nurašymas už ") : QStringLiteral("Nurašytų medžiagų sąrašas")) +
                 QStringLiteral("  ") + h.period,
             ReportLabel::Center, true, 11);
    y += kPrintLine + 8;
    auto line = [&](const QString &caption, const QString &list, bool always = false) {
        if (list.trimmed().isEmpty() && !always) return;
        addLabel(ph, 0, y, kPrintWidth,
                 list.trimmed().isEmpty() ? caption : caption + QStringLiteral("  ") + list.trimmed());
        y += kPrintLine;
    };
    if (detailed) {
        line(QStringLiteral("Medžiagų kodas : "), h.materials);
        line(QStringLiteral("Grupė"), h.groups);
        line(QStringLiteral("Padalinys :"), h.departments);
        line(QStringLiteral("Gaminys :"), h.products);
        line(QStringLiteral("Asmuo :"), h.persons, true);
    } else {
        line(QStringLiteral("Medžiagų kodas:"), h.materials);
        line(QStringLiteral("Grupė :"), h.groups);
        line(QStringLiteral("Padalinys :"), h.departments);
        line(QStringLiteral("Gaminys :"), h.products);
        line(QStringLiteral("Asmuo:"), h.persons);
    }
    ph.height = y + 4;
    showPageNumber(ph);
    r.columnHeader = columnTitles(cols);

    r.detail = rowBand(cols, [data, detailed, sort](int i) {
        const WrittenOffRow &x = (*data)[size_t(i)];
        if (detailed)
            return QStringList{woDocument(x), shortDate(x.Data), QString::number(x.PrKodas), x.PrPavad, listPrice(x.PrKaina),
                               listQuantity(x.PrKiekis), printedMoney(x.PrSuma)};
        if (sort == 2 || sort == 3)
            return QStringList{woDocument(x), shortDate(x.Data), QString(), QString(), QString(), QString(),
                               printedMoney(x.PrSuma)};
        if (sort == 4)
            return QStringList{QString(), QString(), QString::number(x.GamKod), x.gamPavad, QString(), QString(),
                               printedMoney(x.PrSuma)};
        return QStringList{QString(),
                           QString(),
                           QString::number(x.PrKodas),
                           x.PrPavad,
                           listQuantity(x.PrKiekis),
                           x.PrKiekis != 0 ? listPrice(x.PrKaina) : QString(),
                           printedMoney(x.PrSuma)};
    });
    // Wraps the handler rowBand installed: it is copied into inner before being replaced and still
    // runs first. The sums set here are read back by position in the footers: 0 is quantity, 1 is
    // sum.
    r.detail.beforePrint = [inner = r.detail.beforePrint, data](ReportBand &b, ReportRun &run) {
        inner(b, run);
        const WrittenOffRow &x = (*data)[size_t(run.row)];
        b.sums = {x.PrKiekis, x.PrSuma};
    };
    // Columns of the quantity and the price in this form.
    const int qtyCol = detailed ? 5 : 4, priceCol = detailed ? 4 : 5;
    // Builds a band whose figures are empty labels with the names price, qty and sum; the
    // beforePrint handlers fill them by these names, so the names must agree. It captures locals
    // by reference and is therefore used only inside this function.
    auto totalBand = [&](const QString &title, bool bold) {
        ReportBand b;
        addLabel(b, cols[0].x, 2, 120, title, ReportLabel::Left, bold);
        addLabel(b, cols[priceCol].x, 2, cols[priceCol].w, QString(), ReportLabel::Right, bold, 8, QStringLiteral("price"));
        addLabel(b, cols[qtyCol].x, 2, cols[qtyCol].w, QString(), ReportLabel::Right, bold, 8, QStringLiteral("qty"));
        addLabel(b, cols[6].x, 2, cols[6].w, QString(), ReportLabel::Right, bold, 8, QStringLiteral("sum"));
        b.height = kPrintLine + 6;
        return b;
    };
    if (detailed) {
        ReportGroup grp;
        grp.key = [data, sort](int i) { return sortKey((*data)[size_t(i)], sort); };
        grp.header = groupHeading({{"", 0, kPrintWidth, false}}, [data, sort](int i) {
            const WrittenOffRow &x = (*data)[size_t(i)];
            QString text = sortKey(x, sort);
            // Rows of one material may carry different purchase texts, so the heading drops the
            // text and does not depend on which row opens the group.
            if (sort == 1) text += u' ' + nameWithoutText(x.PrPavad);
            if (sort == 4) text += u' ' + x.gamPavad;
            return QStringList{text};
        });
        grp.footer = totalBand(QStringLiteral("Iš viso:"), false);
        grp.footer.beforePrint = [sort](ReportBand &b, ReportRun &run) {
            // An average price has meaning for one material only, so for the other sorts the price
            // label stays empty. It is weighted by quantity: a group sum of 45 over 15 units gives
            // 3, whatever the row prices are.
            const double qty = run.groupSum(0, 0), sum = run.groupSum(0, 1);
            if (sort == 1) b.setText(QStringLiteral("price"), qty != 0 ? listPrice(sum / qty) : QString());
            b.setText(QStringLiteral("qty"), listQuantity(qty));
            b.setText(QStringLiteral("sum"), printedMoney(sum));
        };
        r.groups << grp;
    }
    r.summary = totalBand(detailed ? QStringLiteral("Iš viso:") : QStringLiteral("Iš viso"), true);
    addRule(r.summary, 0, 0, kPrintWidth);
    r.summary.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("qty"), listQuantity(run.total(0)));
        b.setText(QStringLiteral("sum"), printedMoney(run.total(1)));
    };
    return r;
}

void FillWrittenOffSheet(excel::Sheet &sheet, const std::vector<WrittenOffRow> &detailedRows) {
    // Grouped as the work table's rows group: department, product, material, names.
    using Group = std::tuple<int, int, int, QString, QString>;
    // The key includes the names, and a detailed material name carries the purchase text, so one
    // material taken from lots with different texts gets a row for each text. The map also sorts
    // the sheet by department, then product, then material.
    std::map<Group, std::pair<double, double>> groups;
    for (const WrittenOffRow &x : detailedRows) {
        auto &[qty, sum] = groups[Group{x.PKodas, x.GamKod, x.PrKodas, x.PrPavad, x.gamPavad}];
        qty += x.PrKiekis;
        sum += x.PrSuma;
    }
    // The general width comes first; the two name columns then override it.
    sheet.setColumnWidth(excel::Range("A:G"), 10);
    sheet.setColumnWidth(excel::Range("D:D"), 40);
    sheet.setColumnWidth(excel::Range("G:G"), 40);
    const char *titles[] = {"Padalinys", "Gam.kodas", "Prkodas", "Pavadinimas", "Kiekis", "Suma", "Gaminio pavadinimas"};
    // Sheet rows and columns count from 1, hence c + 1. The titles must stay in the order of the
    // cells written below.
    for (int c = 0; c < 7; ++c) sheet.setText(1, c + 1, QString::fromLatin1(titles[c]));
    const excel::Range head("A1:G1");
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setBorders(head, excel::Outline | excel::InsideVertical);
    sheet.setBold(head);
    int row = 2;
    for (const auto &[key, figures] : groups) {
        const auto &[department, product, material, name, productName] = key;
        sheet.setText(row, 1, QString::number(department));
        sheet.setText(row, 2, QString::number(product));
        sheet.setText(row, 3, QString::number(material));
        sheet.setText(row, 4, name);
        // Written as formatted text, not as numbers, like the rest of the row.
        sheet.setText(row, 5, listQuantity(figures.first));
        sheet.setText(row, 6, printedMoney(figures.second));
        sheet.setText(row, 7, productName);
        ++row;
    }
}

}  // namespace production
