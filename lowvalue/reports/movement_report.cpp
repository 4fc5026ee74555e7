/*
 * Builds the movement report's rows and group figures for one period. Transfers and write-offs
 * dated up to the period's end are read first into a hash keyed by card and batch line; each batch
 * is then read, brought down to its opening balance by the movements before the period, and
 * followed by negative rows for those inside it. The rows are cleaned and rounded, and only then
 * summed into groups and the grand total, so the printed rows and the figures agree. A batch of 10
 * with 3 moved out before the period and 2 during it gives start 7, out -2 and end 5.
 */
#include "lowvalue/reports/movement_report.h"

#include "core/text_helpers.h"
#include "ddf/names.h"
#include "lowvalue/batches.h"
#include "lowvalue/reports/balance_reports.h"
#include "lowvalue/reports/report_support.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>
#include <vector>
#include <QMap>

namespace lowvalue {

namespace {

QString mrT(const char *n) { return QString::fromLatin1(n); }
// Dates become yyyy.MM.dd text because the period is compared with them as strings; in that form
// text order is date order. A null gives an empty string, which sorts before any start date.
QString mrDate(const QVariant &v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString();
}

// A movement row as stored, with the quantity and value taken out unsigned by this code; the sign
// is turned only when it becomes a report row.
struct Moved {
    int DNum = 0;
    QString Data;
    int PKodas = 0, MatAts = 0;
    double Kaina = 0, Kiekis = 0, Suma = 0;
};

// The code and name pairs of a small dictionary, read whole.
QHash<int, QString> mrNames(const QString &folder, const char *table, const char *code, const char *name) {
    db::Query q(folder);
    const db::SqlTable t(folder, mrT(table), QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3").arg(t.field(mrT(code)), t.field(mrT(name)), t.from()));
    q.exec();
    QHash<int, QString> out;
    // If a code occurs twice, the later row's name replaces the earlier one.
    for (; !q.eof(); q.next()) out.insert(q.value(0).toInt(), q.value(1).toString());
    q.close();
    return out;
}

}  // namespace

MovementResult BuildMovementTable(const QString &folder, const MovementParams &p, const DepartmentTree &tree,
                                  core::WorkProgress *progress) {
    MovementResult r;
    ReportFilters f;
    f.cards = p.cards;
    f.kinds = p.kinds;
    f.persons = p.persons;
    f.departments = p.departments;
    r.subtitle = p.from + QStringLiteral("-") + p.to;
    // Adds a filter to the subtitle only when it was given. The captions are decoded as UTF-8, not
    // with mrT, because some hold Lithuanian letters.
    auto describe = [&](const char *caption, const QString &text) {
        if (!text.trimmed().isEmpty()) r.subtitle += QString::fromUtf8(caption) + text.trimmed();
    };
    describe(" Kort.Nr: ", p.cards);
    describe(" Rušys: ", p.kinds);
    describe(" Asmuo: ", p.persons);
    describe(" Padalinys: ", p.departments);

    db::Query q(folder);
    // The movement rows up to the end, by batch, in the order they were written.
    QHash<QString, QList<QPair<int, Moved>>> moved;  // key -> (kind, row)
    // The number paired with each table becomes the IrasoPoz of its rows. Write-offs are read
    // first, so within a batch they come before the transfers.
    for (const auto &[table, kind] : {std::pair<const char *, int>{ddf::TTnur4::table_, 3},
                                      std::pair<const char *, int>{ddf::TTVid4::table_, 2}}) {
        const db::SqlTable m(folder, mrT(table), QStringLiteral("m"));
        QStringList cols;
        for (const char *c : {"KortNr", "KortEil", "DNum", "Data", "PKodas", "MatAts", "Kaina", "Kiekis", "Suma"})
            cols << m.field(mrT(c));
        // Read on the date index and put in the order they were written here.
        q.prepare(QStringLiteral("SELECT %1, %4 FROM %2 WHERE %3")
                      .arg(cols.join(QStringLiteral(", ")), m.from(),
                           m.where(QStringLiteral("Data"), QStringLiteral("<="), QStringLiteral(":to")),
                           m.addedOrder()));
        // Only the end limits the reading: rows from before the period are needed to work out the
        // opening balances.
        q.bind(QStringLiteral("to"), p.to);
        q.exec();
        struct Read {
            qint64 added;
            QString key;
            Moved mv;
        };
        std::vector<Read> read;
        for (; !q.eof(); q.next()) {
            Moved mv{q.value(2).toInt(), mrDate(q.value(3)), q.value(4).toInt(), q.value(5).toInt(),
                     q.value(6).toDouble(), q.value(7).toDouble(), q.value(8).toDouble()};
            read.push_back({q.value(9).toLongLong(),
                            q.value(0).toString() + QChar(0x1f) + QString::number(q.value(1).toInt()), mv});
        }
        q.close();
        std::sort(read.begin(), read.end(), [](const Read &a, const Read &b) { return a.added < b.added; });
        for (const Read &r : read) moved[r.key] << qMakePair(kind, r.mv);
    }

    // The batches up to the end, with the filters, and the names of their cards.
    const db::SqlTable t(folder, mrT(ddf::ttkort::table_), QStringLiteral("t"));
    // Joined from the left, so a batch whose card has no row here is still reported, with an empty
    // name.
    const db::SqlTable c(folder, mrT(ddf::TTKortP::table_), QStringLiteral("p"));
    QStringList cols;
    for (const char *n : {"KortNr", "KortEil", "DNum", "Data", "Pkodas", "MatAts", "Kaina", "Kiekis", "Suma", "TPkodas",
                          "DTipas"})
        cols << t.field(mrT(n));
    cols << c.field(QStringLiteral("Pavad"));
    core::SqlLines sql;
    sql.lines << QStringLiteral("SELECT %1 FROM %2 LEFT JOIN %3 ON %4 WHERE %5")
                     .arg(cols.join(QStringLiteral(", ")), t.from(), c.from(),
                          c.where(QStringLiteral("KortNr"), QStringLiteral("="), t.field(QStringLiteral("KortNr"))),
                          t.where(QStringLiteral("Data"), QStringLiteral("<="), QStringLiteral(":to")));
    sql.binds << p.to;
    bool any = true;
    // The typed departments are widened to their subtrees: 3 with 4 and 5 below it gives three
    // marks and three bound codes. Text that selects no department leaves the report empty instead
    // of dropping the filter, and the query is not run at all.
    if (!p.departments.trimmed().isEmpty()) {
        const QList<int> codes = tree.expand(p.departments);
        if (codes.isEmpty()) any = false;
        QStringList marks;
        for (int code : codes) {
            marks << QStringLiteral("?");
            sql.binds << code;
        }
        if (any) sql.lines << QStringLiteral(" and t.Pkodas in (%1)").arg(marks.join(u','));
    }
    core::AppendValueListCondition(QStringLiteral("t.KortNr"), p.cards, QStringLiteral("\""), &sql);
    core::AppendValueListCondition(QStringLiteral("t.Rusys"), p.kinds, QString(), &sql);
    core::AppendValueListCondition(QStringLiteral("t.MatAts"), p.persons, QString(), &sql);
    // This order carries through to the report, for the batch rows as well as the outflows
    // gathered from them.
    sql.lines << QStringLiteral(" ORDER BY %1, %2").arg(t.key(QStringLiteral("KortNr")), t.key(QStringLiteral("KortEil")));
    QList<MovementRow> batches, outflows;
    QHash<QString, QString> cardNames;
    if (any) {
        core::PrepareWithBinds(q, sql);
        q.exec();
        core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
        qint64 n = 0;
        for (; !q.eof(); q.next()) {
            // A cancelled run returns with the flag and the subtitle only; the batches read so far
            // are still in local lists and are dropped.
            if (scope.stepAndCancelled(++n)) {
                q.close();
                r.cancelled = true;
                return r;
            }
            MovementRow b;
            b.KortNr = q.value(0).toString();
            b.KortEil = q.value(1).toInt();
            const QString date = mrDate(q.value(3));
            // A batch dated before the period is an opening balance and not a receipt, so its
            // document number and date stay unset.
            b.IrasoPoz = date < p.from ? 0 : 1;
            if (b.IrasoPoz == 1) {
                b.DNum = q.value(2).toInt();
                b.Data = date;
            }
            b.PKodas = q.value(4).toInt();
            b.Matats = q.value(5).toInt();
            b.Kaina = q.value(6).toDouble();
            b.Kiekis = q.value(7).toDouble();
            b.Suma = q.value(8).toDouble();
            b.TPkodas = q.value(9).toInt();
            b.batchKind = q.value(10).toInt();
            cardNames.insert(b.KortNr, q.value(11).toString());
            for (const auto &[kind, mv] : moved.value(b.KortNr + QChar(0x1f) + QString::number(b.KortEil))) {
                // The batch's figures count as those before any movement, so what left earlier is
                // subtracted here. What left within the period is not: it gets its own negative
                // row, and subtracting it too would count it twice.
                if (mv.Data < p.from) {
                    b.Kiekis -= mv.Kiekis;
                    b.Suma -= mv.Suma;
                } else if (mv.Data <= p.to) {
                    MovementRow o;
                    o.KortNr = b.KortNr;
                    o.KortEil = b.KortEil;
                    o.IrasoPoz = kind;
                    o.DNum = mv.DNum;
                    o.Data = mv.Data;
                    // Without detail the outflow takes the top-level department of its batch, the
                    // same one the batch row gets below, so that both fall into one group.
                    o.PKodas = p.detailByDepartment ? mv.PKodas : tree.DepartmentRoot(b.PKodas);
                    o.Matats = mv.MatAts;
                    // The price is negated along with the quantity and value, so a detailed line
                    // shows all three with the same sign.
                    o.Kaina = -mv.Kaina;
                    o.Kiekis = -mv.Kiekis;
                    o.Suma = -mv.Suma;
                    outflows << o;
                }
            }
            batches << b;
        }
        q.close();
    }
    // CleanBatchRows: a row goes only when its quantity and value are both 0
    // (a free item keeps its quantity); departments to the top level.
    const Formats fm = Formats::company();
    for (const MovementRow &b : batches) {
        MovementRow row = b;
        // Tested on the rounded figures, so a residue from subtracting doubles does not keep an
        // emptied batch. The outflows are added after this test and are not subject to it.
        if (fm.quantity(row.Kiekis) == 0 && Formats::amount(row.Suma) == 0) continue;
        if (!p.detailByDepartment) row.PKodas = tree.DepartmentRoot(row.PKodas);
        r.rows << row;
    }
    r.rows << outflows;
    // Rounded before the grouping, so the group figures are sums of what the detailed form prints.
    for (MovementRow &row : r.rows) {
        row.Kaina = fm.price(row.Kaina);
        row.Kiekis = fm.quantity(row.Kiekis);
        row.Suma = Formats::amount(row.Suma);
    }

    // The groups of the short form.
    QHash<int, QString> names;
    if (p.grouping == 1) names = mrNames(folder, ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pava);
    if (p.grouping == 2) names = mrNames(folder, ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava);
    QMap<QString, MovementLine> groups;
    // Codes are padded to ten digits because the map sorts its keys as text: 7 becomes 0000000007
    // and comes before 0000000012, where plain 7 would follow 12. Card numbers are upper-cased, so
    // spellings differing only in case share a group, shown as its first row spells it.
    auto keyOf = [&](const MovementRow &row) {
        if (p.grouping == 1) return QStringLiteral("%1").arg(row.Matats, 10, 10, QLatin1Char('0'));
        if (p.grouping == 2) return QStringLiteral("%1").arg(row.PKodas, 10, 10, QLatin1Char('0'));
        return row.KortNr.toUpper();
    };
    for (const MovementRow &row : r.rows) {
        MovementLine &g = groups[keyOf(row)];
        // An empty key marks a group just created by the map; its first row supplies the key and
        // name to show.
        if (g.key.isEmpty()) {
            g.key = p.grouping == 1 ? QString::number(row.Matats) : p.grouping == 2 ? QString::number(row.PKodas) : row.KortNr;
            g.name = p.grouping == 0 ? cardNames.value(row.KortNr)
                                     : names.value(p.grouping == 1 ? row.Matats : row.PKodas);
        }
        // Each row goes into its group and into the grand total by the same switch, so the two
        // cannot classify it differently.
        MovementLine *lines[] = {&g, &r.total};
        for (MovementLine *l : lines) {
            switch (movementColumn(row)) {
                case ColumnStart: l->startQty += row.Kiekis, l->start += row.Suma; break;
                case ColumnPurchases: l->purchasedQty += row.Kiekis, l->purchased += row.Suma; break;
                case ColumnIn: l->inQty += row.Kiekis, l->in += row.Suma; break;
                case ColumnOut: l->outQty += row.Kiekis, l->out += row.Suma; break;
                case ColumnWriteOffs: l->writtenOffQty += row.Kiekis, l->writtenOff += row.Suma; break;
            }
            // Every row counts towards the end, whatever its column. Since outflows are negative,
            // the end is the plain sum of the five columns.
            l->endQty += row.Kiekis;
            l->end += row.Suma;
        }
    }
    // The values are rounded again because adding doubles can leave a tiny error; the quantities
    // are left as summed. The map hands the groups over in key order.
    for (MovementLine l : groups) {
        for (double *v : {&l.start, &l.purchased, &l.in, &l.out, &l.writtenOff, &l.end}) *v = Formats::amount(*v);
        r.lines << l;
    }
    for (double *v : {&r.total.start, &r.total.purchased, &r.total.in, &r.total.out, &r.total.writtenOff, &r.total.end})
        *v = Formats::amount(*v);
    r.cardNames = cardNames;
    return r;
}

MovementColumn movementColumn(const MovementRow &row) {
    switch (row.IrasoPoz) {
    case 0: return ColumnStart;
    // A batch received by a transfer is a transfer in, whatever its line.
    case 1: return row.batchKind == kReceivedBatch ? ColumnIn : ColumnPurchases;
    // The sign decides: an ordinary transfer out was negated above and lands in the out column,
    // while a stored negative quantity turns positive and counts as a transfer in. Zero counts as
    // out.
    case 2: return row.Kiekis > 0 ? ColumnIn : ColumnOut;
    default: return ColumnWriteOffs;
    }
}

}  // namespace lowvalue
