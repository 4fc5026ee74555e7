/*
 * Builds the list of fixed assets held at a date with their value and accumulated depreciation.
 * AssetBalancesAtDate selects the cards with one filtered query, then reads the depreciation rows
 * and value changes into two maps keyed by upper-cased inventory number and applies them to the
 * lines. OrderAssetLines sorts the lines and, in the short form, merges them; totalAssetLines sums
 * up last. The amounts have to be final before ordering, because merging adds them together.
 */
#include "fixedassets/reports/asset_balances_at_date.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QDate>
#include <QHash>

#include <algorithm>

namespace fixedassets {

namespace {

QString abT(const char *n) { return QString::fromLatin1(n); }

// Text on either side makes it a comparison without regard to case; otherwise both go as numbers.
// A field the line does not know is null on both sides, counts as 0 against 0 and leaves the order
// to the next field.
int abCompare(const QVariant &a, const QVariant &b) {
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

// Names match without regard to case, and "MatAtsNew" reads the same member as "MatAtsk". The
// amounts are not among the names, so asking for PradVerte gives null.
QVariant AssetBalanceLine::value(const QString &field) const {
    const QString f = field.toLower();
    if (f == QLatin1String("invnr")) return InvNr;
    if (f == QLatin1String("padal")) return Padal;
    if (f == QLatin1String("itvieta")) return ITVieta;
    if (f == QLatin1String("matatsk") || f == QLatin1String("matatsnew")) return MatAtsk;
    if (f == QLatin1String("klase")) return Klase;
    if (f == QLatin1String("itrusis")) return ITRusis;
    if (f == QLatin1String("amsifras")) return AmSifras;
    if (f == QLatin1String("stovis")) return Stovis;
    if (f == QLatin1String("turtogrupe")) return TurtoGrupe;
    if (f == QLatin1String("pavadinimas")) return Pavadinimas;
    if (f == QLatin1String("data")) return Data;
    if (f == QLatin1String("priezastis")) return Priezastis;
    if (f == QLatin1String("pirkdata")) return PirkData;
    return {};
}

// This text form sorts in date order when compared as text, which is how the sort treats PirkData
// and Data.
QString assetDateText(const QVariant &v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString();
}

QStringList assetLineFields() {
    return {QStringLiteral("InvNr"),     QStringLiteral("Pavadinimas"), QStringLiteral("Klase"),
            QStringLiteral("AmSifras"),  QStringLiteral("Padal"),       QStringLiteral("MatAtsk"),
            QStringLiteral("ITVieta"),   QStringLiteral("ITRusis"),     QStringLiteral("Stovis"),
            QStringLiteral("TurtoGrupe"), QStringLiteral("PradVerte"),  QStringLiteral("PradNusdv"),
            QStringLiteral("TechDuomenys"), QStringLiteral("PirkData"), QStringLiteral("EksplData")};
}

// Reads by position: index 10 is PradVerte because it is the eleventh name in assetLineFields. A
// query may add columns of its own, but only after these fifteen.
AssetBalanceLine assetLineFrom(const db::Query &q) {
    AssetBalanceLine l;
    l.InvNr = q.value(0).toString();
    l.Pavadinimas = q.value(1).toString();
    l.Klase = q.value(2).toString();
    l.AmSifras = q.value(3).toString();
    l.Padal = q.value(4).toInt();
    l.MatAtsk = q.value(5).toInt();
    l.ITVieta = q.value(6).toInt();
    l.ITRusis = q.value(7).toInt();
    l.Stovis = q.value(8).toInt();
    l.TurtoGrupe = q.value(9).toInt();
    l.PradVerte = q.value(10).toDouble();
    l.PradNusdv = q.value(11).toDouble();
    l.TechDuomenys = q.value(12).toString();
    l.PirkData = assetDateText(q.value(13));
    l.EksplData = assetDateText(q.value(14));
    return l;
}

void totalAssetLines(AssetBalanceResult &r) {
    r.value = r.depreciation = 0;
    for (const AssetBalanceLine &l : r.lines) {
        r.value += l.PradVerte;
        r.depreciation += l.PradNusdv;
    }
    r.value = core::RoundReal(2, r.value);
    r.depreciation = core::RoundReal(2, r.depreciation);
    r.built = true;
}

void OrderAssetLines(QList<AssetBalanceLine> &lines, const core::ReportFieldTable &fields, bool shortForm) {
    QStringList order;
    bool invChosen = false;
    for (const core::ReportField &e : fields) {
        order << e.name;
        if (e.name.compare(QLatin1String("InvNr"), Qt::CaseInsensitive) == 0) invChosen = true;
    }
    // Copied before InvNr is added as the last sort key; otherwise each inventory number would
    // form its own group in the short form.
    const QStringList groupBy = order;
    if (!invChosen) order << QStringLiteral("InvNr");
    std::stable_sort(lines.begin(), lines.end(), [&](const AssetBalanceLine &x, const AssetBalanceLine &y) {
        for (const QString &field : order) {
            const int c = abCompare(x.value(field), y.value(field));
            if (c != 0) return c < 0;
        }
        return false;
    });
    if (!shortForm) return;
    // One line per combination of the sort fields, its values summed.
    QList<AssetBalanceLine> grouped;
    QHash<QString, int> at;
    for (const AssetBalanceLine &l : lines) {
        QStringList key;
        // Upper case makes the key agree with the sort, which ignores case. The separator keeps
        // neighbouring values apart: "1" and "23" would otherwise give the same key as "12" and
        // "3".
        for (const QString &field : groupBy) key << l.value(field).toString().toUpper();
        const QString k = key.join(QChar(0x1f));
        const auto it = at.constFind(k);
        if (it == at.constEnd()) {
            at.insert(k, int(grouped.size()));
            // The first line of a combination stands for the group and keeps its other fields,
            // such as the inventory number and name; later lines add only their amounts.
            grouped << l;
        } else {
            grouped[*it].PradVerte += l.PradVerte;
            grouped[*it].PradNusdv += l.PradNusdv;
        }
    }
    lines = grouped;
}

AssetBalanceResult AssetBalancesAtDate(const QString &folder, const AssetBalanceParams &p,
                                       core::WorkProgress *progress) {
    AssetBalanceResult r;
    // With no field to group by there is nothing to build, and built stays false to tell the
    // caller.
    if (p.shortForm && p.fields.isEmpty()) return r;
    const AssetBalanceFilters &f = p.filters;
    r.heading = p.date;
    core::SqlLines sql;
    const db::SqlTable a(folder, abT(ddf::AMORT::table_), QStringLiteral("a"));
    QStringList cols;
    for (const QString &c : assetLineFields()) cols << a.field(c);
    // Acquired on or before the date, neither written off nor sold by then.
    // The date is named: a key-column condition may write it twice.
    sql.lines << QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND (%4 IS NULL OR %4 > :date) AND (%5 IS NULL OR %5 > :date)")
                     .arg(cols.join(QStringLiteral(", ")), a.from(),
                          a.where(QStringLiteral("PirkData"), QStringLiteral("<="), QStringLiteral(":date")),
                          a.field(QStringLiteral("NursData")), a.field(QStringLiteral("PardData")));
    // One bind serves each :date above. For 2020.05.31 a card bought that day is listed, one
    // written off or sold that day is not, and one sold on 2020.06.01 still is.
    sql.binds << p.date;
    // text refers to the strings in p.filters without copying them. The quote is set for the two
    // text columns, Klase and AmSifras; the others hold whole numbers.
    const struct {
        const char *caption;
        const QString &text;
        const char *field;
        const char *quote;
    } filters[] = {{" Turto grupė: ", f.groups, "a.TurtoGrupe", ""}, {" Padalinys: ", f.departments, "a.Padal", ""},
                   {" Asmuo: ", f.persons, "a.MatAtsk", ""},         {" Klasė: ", f.classes, "a.Klase", "\""},
                   {" Buv.vieta: ", f.locations, "a.ItVieta", ""},   {" Rūšys: ", f.kinds, "a.ItRusis", ""},
                   {" Am.šifras: ", f.codes, "a.Amsifras", "\""},   {" Stovis: ", f.states, "a.Stovis", ""}};
    for (const auto &c : filters) {
        const QString text = c.text.trimmed();
        if (text.isEmpty()) continue;
        r.heading += QString::fromUtf8(c.caption) + text;
        core::AppendValueListCondition(QString::fromLatin1(c.field), text, QString::fromLatin1(c.quote), &sql);
    }

    core::WorkProgressScope scope(progress, QStringLiteral("Vyksta ataskaitos formavimas..."), 0);
    db::Query q(folder);
    core::PrepareWithBinds(q, sql);
    q.exec();
    qint64 n = 0;
    QList<AssetBalanceLine> lines;
    for (; !q.eof(); q.next()) {
        // A cancelled run returns with the heading but no lines and with built still false; the
        // rows read so far are dropped.
        if (scope.stepAndCancelled(++n)) {
            q.close();
            r.cancelled = true;
            return r;
        }
        lines << assetLineFrom(q);
    }
    q.close();

    // ApplyValuesAtDate: the latest depreciation row before the date's month
    // (or of the month itself when it counts), and the value changes dated
    // before the date, each read once grouped by card.
    QHash<QString, double> accumulated, changes;
    {
        const db::SqlTable e(folder, abT(ddf::ELEMENT::table_), QStringLiteral("e"));
        // SQLite takes the bare column from the row of the maximum.
        q.prepare(QStringLiteral("SELECT %1, max(%2), %3 FROM %4 WHERE %5 GROUP BY %1")
                      .arg(e.field(QStringLiteral("InvNr")), e.field(QStringLiteral("SkaicData")),
                           e.field(QStringLiteral("AmIsViso")), e.from(),
                           e.where(QStringLiteral("SkaicData"), p.includeMonth ? QStringLiteral("<=") : QStringLiteral("<"),
                                   QStringLiteral(":month"))));
        // The month is the first seven characters: 2020.05.31 gives "2020.05". With includeMonth a
        // row of May can be the latest one; without it the search ends at April.
        q.bind(QStringLiteral("month"), p.date.left(7));
        q.exec();
        for (; !q.eof(); q.next()) accumulated.insert(q.value(0).toString().toUpper(), q.value(2).toDouble());
        q.close();
        const db::SqlTable v(folder, abT(ddf::ITverte::table_), QStringLiteral("v"));
        q.prepare(QStringLiteral("SELECT %1, sum(%2) FROM %3 WHERE %4 GROUP BY %1")
                      .arg(v.field(QStringLiteral("InvNr")), v.field(QStringLiteral("Suma")), v.from(),
                           v.where(QStringLiteral("Data"), QStringLiteral("<"), QStringLiteral(":date"))));
        q.bind(QStringLiteral("date"), p.date);
        q.exec();
        for (; !q.eof(); q.next()) changes.insert(q.value(0).toString().toUpper(), q.value(1).toDouble());
        q.close();
    }
    for (AssetBalanceLine &l : lines) {
        const QString key = l.InvNr.toUpper();
        const double acc = accumulated.value(key, 0);
        const double change = changes.value(key, 0);
        // A depreciation row replaces the card's opening figure, while changes are added to its
        // value. A card with 1000 and 50, a last row of 300 and changes of 200 ends with 1200 and
        // 300, a residual of 900. Without a positive figure the card's own depreciation stays.
        if (acc > 0) l.PradNusdv = acc;
        if (change != 0) l.PradVerte += change;
        l.PradVerte = core::RoundReal(2, l.PradVerte);
        l.PradNusdv = core::RoundReal(2, l.PradNusdv);
    }

    OrderAssetLines(lines, p.fields, p.shortForm);
    r.lines = lines;
    totalAssetLines(r);
    return r;
}

}  // namespace fixedassets
