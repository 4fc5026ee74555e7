/*
 * Turns typed code ranges into bounds, binds them to queries, looks up names and balances in the
 * book's tables, and steps through months kept as text. Both range parsers share one splitter, and
 * an unset range keeps its open defaults. Each lookup runs its own query and keeps nothing between
 * calls.
 */
#include "ledger/reports/report_common.h"

#include "core/dates.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QDate>

namespace ledger {

// The whole trimmed text has to be a number: " 12 " gives 12, while "12a" gives 0, the same as an
// empty text.
int codeNumber(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString amountCell(double v) { return core::PadNumberLeft(QString::number(v, 'f', 2), 12); }

QString amountCell(const std::optional<double> &v) { return v ? amountCell(*v) : QString(); }

namespace {

// Splits the typed range into its ends; false when nothing is typed.
template <class Range>
bool splitRange(const QString &typed, int endLength, Range &r, QString *from, QString *to) {
    // SplitCodeRange works on a copy, since it may rewrite the text; what it leaves becomes the
    // range's text and decides whether the range is set.
    QString range = typed;
    core::SplitCodeRange(&range, 40, from, endLength, to, endLength);
    r.text = range;
    r.set = !range.isEmpty();
    return r.set;
}

// One body for number and text ends. An unset range binds nothing, so the SQL should name the two
// parameters only when the range is set.
template <class Range>
void bindEnds(db::Query &q, const QString &fromName, const QString &toName, const Range &range) {
    if (!range.set) return;
    q.bind(fromName, range.from);
    q.bind(toName, range.to);
}

}  // namespace

IntRange parseIntRange(const QString &typed) {
    IntRange r;
    QString from, to;
    if (!splitRange(typed, 20, r, &from, &to)) return r;
    // A missing end takes its default; letters read as 0.
    r.from = codeNumber(from);
    r.to = to.trimmed().isEmpty() ? 32760 : codeNumber(to);
    return r;
}

AccountRange parseAccountRange(const QString &typed, const QString &dataFolder, bool summaryTakesSubAccounts) {
    AccountRange r;
    QString from, to;
    if (!splitRange(typed, 10, r, &from, &to)) return r;
    r.from = from.trimmed();
    r.to = to.trimmed().isEmpty() ? QStringLiteral("ZZZZZ") : to.trimmed();
    r.single = !r.from.isEmpty() && r.from == r.to;
    // Text order puts sub-accounts between the code and the code followed by 99: summary account
    // 27 becomes 27 to 2799, which takes in 2711. An account missing from the chart keeps its
    // single code, and single stays true either way.
    if (r.single && summaryTakesSubAccounts) {
        db::Query q(dataFolder);
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :a")
                      .arg(QLatin1String(ddf::SASK::Detali), sqlTable(dataFolder, QLatin1String(ddf::SASK::table_)),
                           QLatin1String(ddf::SASK::BSASK)));
        q.bind(QStringLiteral("a"), r.from);
        q.exec();
        if (!q.eof() && q.value(0).toInt() == 1) r.to += QStringLiteral("99");
    }
    return r;
}

void bindRange(db::Query &q, const QString &fromName, const QString &toName, const IntRange &range) {
    bindEnds(q, fromName, toName, range);
}

void bindRange(db::Query &q, const QString &fromName, const QString &toName, const AccountRange &range) {
    bindEnds(q, fromName, toName, range);
}

// A field that the definition lacks is returned unchanged and not looked up among the keys.
QString indexedColumn(const db::TableDef &def, const QString &field) {
    if (def.fieldIndex(field) < 0) return field;
    return db::SqlTable(QString(), def, QString()).key(field);
}

QString indexedColumn(const QString &folder, const QString &table, const QString &field) {
    return indexedColumn(db::Folder::tableDef(folder, table), field);
}

QString sqlTable(const QString &folder, const QString &table) { return db::Folder::sqlName(folder, table); }

// The query stands on its first row after exec(), so eof() at that point means no such department.
// Through found a caller can tell this from a department whose name is blank.
QString departmentName(const QString &dataFolder, int code, bool *found) {
    db::Query q(dataFolder);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                  .arg(QLatin1String(ddf::Padal::Pava), sqlTable(dataFolder, QLatin1String(ddf::Padal::table_)),
                       QLatin1String(ddf::Padal::Kodas)));
    q.bind(QStringLiteral("k"), code);
    q.exec();
    if (found) *found = !q.eof();
    return q.eof() ? QString() : q.value(0).toString().trimmed();
}

QString accountName(const QString &dataFolder, const QString &account, bool *found) {
    const QString table = QLatin1String(ddf::SASK::table_);
    db::Query q(dataFolder);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                  .arg(QLatin1String(ddf::SASK::SAPAV), sqlTable(dataFolder, table),
                       indexedColumn(dataFolder, table, QLatin1String(ddf::SASK::BSASK))));
    q.bind(QStringLiteral("k"), account);
    q.exec();
    if (found) *found = !q.eof();
    return q.eof() ? QString() : q.value(0).toString().trimmed();
}

// The code is trimmed for the lookup only; the label shows it as given.
QString accountLabel(const QString &dataFolder, const QString &account, const QString &missingText) {
    bool found = false;
    const QString name = accountName(dataFolder, account.trimmed(), &found);
    return found ? account + QStringLiteral("    ") + name : missingText + account;
}

// Departments with a null parent are left out, so a lookup needs a default, such as the
// department's own code. Should a code occur twice, insert() keeps the later row.
QHash<int, int> departmentParents(const QString &dataFolder) {
    QHash<int, int> parents;
    db::Query q(dataFolder);
    const db::SqlTable d(dataFolder, QLatin1String(ddf::Padal::table_), QStringLiteral("p"));
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
               .arg(d.field(QLatin1String(ddf::Padal::Kodas)), d.field(QLatin1String(ddf::Padal::PagrPadalinys)),
                    d.from()));
    for (; !q.eof(); q.next()) parents.insert(q.value(0).toInt(), q.value(1).toInt());
    return parents;
}

// The department test is a callback, so it runs here row by row and not in SQL. A null department
// is passed as 0. A null amount counts as 0, since it would otherwise make the whole difference
// null: no debit and a credit of 40 give -40.
double balanceRowsOf(const QString &dataFolder, const QString &account, const std::function<bool(int)> &passes) {
    db::Query q(dataFolder);
    const db::SqlTable d(dataFolder, QLatin1String(ddf::dklik::table_), QStringLiteral("d"));
    q.prepare(QStringLiteral("SELECT coalesce(%1, 0), coalesce(%2, 0) - coalesce(%3, 0) FROM %4 WHERE %5")
                  .arg(d.field(QLatin1String(ddf::dklik::Pkodas)), d.field(QLatin1String(ddf::dklik::Dsuma)),
                       d.field(QLatin1String(ddf::dklik::Ksuma)), d.from(),
                       d.where(QLatin1String(ddf::dklik::Bsask), QStringLiteral("="), QStringLiteral(":a"))));
    q.bind(QStringLiteral("a"), account);
    q.exec();
    double sum = 0;
    for (; !q.eof(); q.next())
        if (passes(q.value(0).toInt())) sum += q.value(1).toDouble();
    return sum;
}

namespace {
// Zero padding keeps these texts in time order when they are compared as text.
QString monthText(int year, int month) {
    return QStringLiteral("%1.%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}
}  // namespace

QString nextMonth(const QString &month) {
    int y = month.left(4).toInt(), m = month.mid(5, 2).toInt() + 1;
    // 2005.12 arrives here as month 13 and becomes 2006.01.
    if (m > 12) { m = 1; ++y; }
    return monthText(y, m);
}

QString previousMonth(const QString &month) {
    int y = month.left(4).toInt(), m = month.mid(5, 2).toInt() - 1;
    // 2006.01 arrives here as month 0 and becomes 2005.12.
    if (m < 1) { m = 12; --y; }
    return monthText(y, m);
}

}  // namespace ledger
