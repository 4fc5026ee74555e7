/*
 * Turns stock lots into an XML list of goods with price and balance. ExportGoodsBalances settles
 * the target folder before it reads anything, lets SelectGoodsBalances group the lots in SQL and
 * make cleaned, rounded rows, then copies these into the tax writer's row type and has the file
 * written. The department text is parsed on its own, and the answer decides whether the query gets
 * a range condition. A result starts as Failed, so an exit that sets no status reports a failure.
 */
#include "exchange/exports/goods_balance_xml.h"

#include "core/work_progress.h"
#include "exchange/outside_folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "tax/forms/goods_list_xml.h"

#include <QDir>

#include <cmath>
#include <vector>

namespace exchange {

namespace {

// Fewer than 0 decimals count as 0. Halves go away from zero; 12.346 at 2 decimals goes through
// 1234.6 and 1235 to 12.35.
double roundedTo(double v, int decimals) {
    const double f = std::pow(10.0, std::max(0, decimals));
    return std::round(v * f) / f;
}

// The searched text must not be empty or occur in its replacement, or the loop would not end.
// Searching again from the start catches matches that a replacement forms: three blanks become
// two, then one.
void replaceEvery(QString &s, const QString &what, const QString &with) {
    // Repeated from the start until none is left (",,," -> "\"," -> ...).
    for (qsizetype at = s.indexOf(what); at >= 0; at = s.indexOf(what)) s.replace(at, what.size(), with);
}

}  // namespace

QString CleanGoodsName(const QString &name) {
    static const QString small = QStringLiteral("ąčęėįšųūž");
    static const QString capital = QStringLiteral("ĄČĘĖĮŠŲŪŽ");
    QString s = name.trimmed();
    for (QChar &c : s) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
        else if (const qsizetype i = small.indexOf(c); i >= 0) c = capital.at(i);
    }
    // The order counts. The "&" goes first so that the blanks it brings are folded later: "A & B"
    // ends as "A IR B". Double apostrophes shrink to one before apostrophes turn into quotes,
    // because the fold of double quotes has already run by then.
    replaceEvery(s, QStringLiteral("&"), QStringLiteral(" IR "));
    replaceEvery(s, QStringLiteral("\"\""), QStringLiteral("\""));
    replaceEvery(s, QStringLiteral("''"), QStringLiteral("'"));
    replaceEvery(s, QStringLiteral("'"), QStringLiteral("\""));
    replaceEvery(s, QStringLiteral(",,"), QStringLiteral("\""));
    replaceEvery(s, QStringLiteral(", ,"), QStringLiteral("\""));
    replaceEvery(s, QStringLiteral("  "), QStringLiteral(" "));
    static const QString dropped = QStringLiteral("!?#$%^~`<>[]:;");
    s.removeIf([](QChar c) { return dropped.contains(c); });
    // Cut last, since "&" grows into four characters and the limit is for the cleaned text.
    return s.left(50);
}

// Both ends stay untouched when false comes back. "-5" is one department, "-5-3" runs from -5 to
// 3, and "2-" runs from 2 to 32760.
bool GoodsBalanceDepartments(const QString &text, int *lower, int *upper) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    const qsizetype dash = t.indexOf(u'-', 1);  // a leading minus is no separator
    const QString lo = (dash < 0 ? t : t.left(dash)).trimmed();
    const QString hi = (dash < 0 ? t : t.mid(dash + 1)).trimmed();
    bool ok = false;
    *lower = lo.toInt(&ok);
    if (!ok) *lower = 0;
    *upper = hi.toInt(&ok);
    if (!ok) *upper = 32760;
    return true;
}

QList<GoodsBalanceRow> SelectGoodsBalances(const QString &dataFolder, const QString &departments,
                                           GoodsBalancePrice price, int priceDecimals, int quantityDecimals,
                                           core::WorkProgress *progress, bool *cancelled) {
    if (cancelled) *cancelled = false;
    QList<GoodsBalanceRow> rows;
    db::Query q(dataFolder);
    const db::SqlTable j(dataFolder, QStringLiteral("prekjud.db"), QStringLiteral("j"));
    const db::SqlTable g(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("g"));
    const bool cost = price == GoodsBalancePrice::Cost;
    int lower = 0, upper = 0;
    const bool range = GoodsBalanceDepartments(departments, &lower, &upper);
    const QString priceColumn = cost ? j.field(QStringLiteral("Kaina")) : g.field(QStringLiteral("KainaSuPVM"));
    // Per goods item, or per goods item and lot cost: the goods' own values
    // are the same over a group, so they are taken as they stand.
    QString groups = j.key(QStringLiteral("PrKodas"));
    // Goods with lots at two costs then give two rows with the same code.
    if (cost) groups += QStringLiteral(", ") + j.field(QStringLiteral("Kaina"));
    // The loop reads the columns by position, 0 to 5. The first arg call fills %1 to %9, the
    // second %10 and %11. The left join keeps lots whose goods record is missing; their article
    // and name come back empty.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, SUM(%5), SUM(%6) FROM %7 LEFT JOIN %8 ON %9%10 "
                             "GROUP BY %11 ORDER BY %11")
                  .arg(j.field(QStringLiteral("PrKodas")), g.field(QStringLiteral("Artikulas")),
                       g.field(QStringLiteral("PrPav")), priceColumn, j.field(QStringLiteral("Kiekis")),
                       j.field(QStringLiteral("PardKie")), j.from(), g.from(),
                       g.where(QStringLiteral("PrKodas"), QStringLiteral("="), j.field(QStringLiteral("PrKodas"))))
                  .arg(range ? QStringLiteral(" WHERE ") +
                                   j.between(QStringLiteral("Pkodas"), QStringLiteral(":lo"), QStringLiteral(":hi"))
                             : QString(),
                       groups));
    if (range) {
        q.bind(QStringLiteral("lo"), lower);
        q.bind(QStringLiteral("hi"), upper);
    }
    q.exec();
    core::WorkProgressScope steps(progress, QStringLiteral("Prašom palaukti - formuoju..."), 0);
    qint64 n = 0;
    for (; !q.eof(); q.next()) {
        if (steps.stepAndCancelled(++n)) {
            if (cancelled) *cancelled = true;
            break;
        }
        const double balance = q.value(4).toDouble() - q.value(5).toDouble();
        // Tested before rounding, and drops negative balances too: 12 received less 12.5 issued is
        // -0.5. The small margin swallows the remains of floating-point subtraction.
        if (balance <= 0.00009) continue;
        GoodsBalanceRow r;
        r.Kodas = int(q.value(0).toLongLong());
        r.Barkodas = q.value(1).toString();
        r.Pavadinimas = CleanGoodsName(q.value(2).toString());
        // Rounding comes after the grouping, so lot costs 1.231 and 1.234 stay two rows that both
        // show 1.23 at 2 decimals.
        r.Kaina = roundedTo(q.value(3).toDouble(), priceDecimals);
        r.Kiekis = roundedTo(balance, quantityDecimals);
        rows << r;
    }
    return rows;
}

GoodsBalanceExportResult ExportGoodsBalances(const QString &dataFolder, const QString &folder,
                                             const QString &departments, GoodsBalancePrice price, int priceDecimals,
                                             int quantityDecimals, core::WorkProgress *progress) {
    GoodsBalanceExportResult r;
    // No folder set: the work folder, never the program's current one.
    const QString target = exportFolder(folder, dataFolder);
    if (target.isEmpty()) {
        r.status = GoodsBalanceExportResult::Status::BadFolder;
        r.message = QStringLiteral("Klaidingas failų katalogas");
        return r;
    }
    bool cancelled = false;
    const QList<GoodsBalanceRow> rows =
        SelectGoodsBalances(dataFolder, departments, price, priceDecimals, quantityDecimals, progress, &cancelled);
    // Asked before the empty check, so that a cancel ahead of the first row is not reported as
    // missing data; the rows gathered so far are dropped.
    if (cancelled) {
        r.status = GoodsBalanceExportResult::Status::Cancelled;
        return r;
    }
    if (rows.isEmpty()) {
        r.status = GoodsBalanceExportResult::Status::NoData;
        r.message = QStringLiteral("Nėra duomenų");
        return r;
    }
    std::vector<tax::GoodsListRow> list;
    list.reserve(rows.size());
    for (const GoodsBalanceRow &row : rows)
        list.push_back({row.Pavadinimas, QString::number(row.Kodas), row.Barkodas, row.Kaina, row.Kiekis});
    r.file = QDir(target).filePath(QStringLiteral("Prekes.xml"));
    const tax::TaxFormFiles files = tax::WriteGoodsListXml(r.file, list, priceDecimals, quantityDecimals);
    if (files.status != tax::TaxFormFiles::Status::Written) {
        r.message = files.message;
        return r;
    }
    r.status = GoodsBalanceExportResult::Status::Written;
    r.rows = int(rows.size());
    r.message = QStringLiteral("Failas suformuotas: ") + r.file;
    return r;
}

}  // namespace exchange
