/*
 * Reads the cards bought, written off or sold in a period and turns them into the lines, heading
 * and totals of one result. AssetEvents builds a single query from the dates and value lists, then
 * collects the lines together with their inventory numbers. For disposals those numbers go through
 * aeForKeys to fetch depreciation and value changes, which are laid over the lines in memory.
 * Ordering and totals come last, as they need the final amounts.
 */
#include "fixedassets/reports/asset_events.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

namespace fixedassets {

namespace {

QString aeT(const char *n) { return QString::fromLatin1(n); }

// Runs select (with "%1" standing for the condition on the card keys) over
// the keys a few hundred at a time; each row goes to take.
void aeForKeys(const QString &folder, const db::SqlTable &t, const QStringList &keys, const QString &select,
               const std::function<void(db::Query &)> &take) {
    // Takes 1000 keys as 400, 400 and 200, which bounds the number of marks in one statement; with
    // no keys nothing is run.
    constexpr int kChunk = 400;
    db::Query q(folder);
    for (qsizetype at = 0; at < keys.size(); at += kChunk) {
        const QStringList part = keys.mid(at, kChunk);
        QStringList marks;
        // Named, as the condition may name each twice (key column and field).
        for (qsizetype i = 0; i < part.size(); ++i) marks << QStringLiteral(":k%1").arg(i);
        q.prepare(select.arg(t.in(QStringLiteral("InvNr"), marks.join(u','))));
        for (qsizetype i = 0; i < part.size(); ++i) q.bind(QStringLiteral("k%1").arg(i), part.at(i));
        q.exec();
        for (; !q.eof(); q.next()) take(q);
        q.close();
    }
}

}  // namespace

AssetBalanceResult AssetEvents(const QString &folder, const AssetEventParams &p, core::WorkProgress *progress) {
    AssetBalanceResult r;
    // A short form without fields has nothing to combine the lines by, so the result stays empty
    // and no query is run.
    if (p.shortForm && p.fields.isEmpty()) return r;
    const AssetEventFilters &f = p.filters;
    const int kind = int(p.kind);
    const char *const dateField = kind == 0 ? "PirkData" : kind == 1 ? "NursData" : "PardData";
    const char *const reasonField = kind == 0 ? "PirkPriez" : "Priezastis";
    const db::SqlTable a(folder, aeT(ddf::AMORT::table_), QStringLiteral("a"));
    QStringList cols;
    for (const QString &c : assetLineFields()) cols << a.field(c);
    // These two land after the columns of assetLineFields() and are read below as values 15 and
    // 16, so that list has to keep fifteen fields.
    cols << a.field(aeT(dateField)) << a.field(aeT(reasonField));
    core::SqlLines sql;
    // Both bounds included; the disposals by their state, on its index.
    QString where = a.between(aeT(dateField), QStringLiteral(":from"), QStringLiteral(":to"));
    // Purchases carry no state condition: a card bought in the period is listed even if it was
    // sold later.
    if (kind > 0) where += QStringLiteral(" AND ") + a.where(QStringLiteral("Stovis"), QStringLiteral("="), QStringLiteral(":state"));
    sql.lines << QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(QStringLiteral(", ")), a.from(), where);
    const struct {
        const char *caption;
        const QString &text;
        const char *field;
        const char *quote;
    } filters[] = {{" Turto grupė: ", f.groups, "a.TurtoGrupe", ""}, {" Padalinys: ", f.departments, "a.Padal", ""},
                   {" Asmuo: ", f.persons, "a.MatAtsk", ""},         {" Klasė: ", f.classes, "a.Klase", "\""},
                   {" Buv.vieta: ", f.locations, "a.ItVieta", ""},   {" Prežast: ", f.reasons, reasonField, ""}};
    for (const auto &c : filters) {
        const QString text = c.text.trimmed();
        // A blank list adds neither a condition nor a piece of the heading.
        if (text.isEmpty()) continue;
        r.heading += QString::fromUtf8(c.caption) + text;
        const QString field = QString::fromLatin1(c.field);
        core::AppendValueListCondition(field.contains(u'.') ? field : QStringLiteral("a.") + field, text,
                                       QString::fromLatin1(c.quote), &sql);
    }

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    db::Query q(folder);
    q.prepare(sql.sql());
    q.bind(QStringLiteral("from"), p.from);
    q.bind(QStringLiteral("to"), p.to);
    if (kind > 0) q.bind(QStringLiteral("state"), kind == 1 ? 3 : 4);
    // The value lists' own marks follow the named ones.
    const int named = kind > 0 ? 3 : 2;
    // SQLite numbers the named marks 1 to 3 for a disposal, so the first list value is bound at 4;
    // for a purchase it is at 3. The named marks must therefore stand first in the text.
    for (int i = 0; i < sql.binds.size(); ++i) q.bind(named + i + 1, sql.binds.at(i));
    q.exec();
    qint64 n = 0;
    QList<AssetBalanceLine> lines;
    QStringList keys;
    for (; !q.eof(); q.next()) {
        if (scope.stepAndCancelled(++n)) {
            q.close();
            // The lines read so far are dropped: a cancelled result has its heading but no lines.
            r.cancelled = true;
            return r;
        }
        AssetBalanceLine l = assetLineFrom(q);
        l.Data = assetDateText(q.value(15));
        l.Priezastis = q.value(16).toInt();
        lines << l;
        keys << l.InvNr;
    }
    q.close();

    if (kind > 0) {
        // ApplyDisposalValues: the last depreciation row, whatever its month,
        // and every value change, of the chosen cards only.
        QHash<QString, double> accumulated, changes;
        const db::SqlTable e(folder, aeT(ddf::ELEMENT::table_), QStringLiteral("e"));
        // SQLite takes the bare column from the row of the maximum.
        aeForKeys(folder, e, keys,
                  QStringLiteral("SELECT %1, max(%2), %3 FROM %4 WHERE %5 GROUP BY %1")
                      .arg(e.field(QStringLiteral("InvNr")), e.field(QStringLiteral("SkaicData")),
                           e.field(QStringLiteral("AmIsViso")), e.from(), QStringLiteral("%1")),
                  [&](db::Query &row) { accumulated.insert(row.value(0).toString().toUpper(), row.value(2).toDouble()); });
        const db::SqlTable v(folder, aeT(ddf::ITverte::table_), QStringLiteral("v"));
        aeForKeys(folder, v, keys,
                  QStringLiteral("SELECT %1, sum(%2) FROM %3 WHERE %4 GROUP BY %1")
                      .arg(v.field(QStringLiteral("InvNr")), v.field(QStringLiteral("Suma")), v.from(), QStringLiteral("%1")),
                  [&](db::Query &row) { changes.insert(row.value(0).toString().toUpper(), row.value(1).toDouble()); });
        // An opening value of 1000, opening depreciation of 100, last row of 350 and changes of
        // 200 give 1200.00 and 350.00. A card without depreciation rows keeps its opening
        // depreciation. Keys are compared in upper case on both sides.
        for (AssetBalanceLine &l : lines) {
            const QString key = l.InvNr.toUpper();
            if (accumulated.contains(key)) l.PradNusdv = accumulated.value(key);
            const double change = changes.value(key, 0);
            if (change != 0) l.PradVerte += change;
            l.PradVerte = core::RoundReal(2, l.PradVerte);
            l.PradNusdv = core::RoundReal(2, l.PradNusdv);
        }
    }
    OrderAssetLines(lines, p.fields, p.shortForm);
    r.lines = lines;
    totalAssetLines(r);
    return r;
}

}  // namespace fixedassets
