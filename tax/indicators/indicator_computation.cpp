/*
 * Computes a definition's financial indicators for a period and a second, comparative period. One
 * IndicatorRun reads the definition lines, resolves each account line to accounts of the chart,
 * and takes their amounts from the ledger, the debt summary or the cash documents according to the
 * line's type. Totals are kept by line number, and a second pass evaluates formula and percentage
 * lines from them, so it must follow the first. Chart ranges, ledger sums and cash flows are
 * cached within the run, because several lines may ask for the same accounts.
 */
#include "tax/indicators/indicator_computation.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "tax/definitions/definition_lines.h"
#include "tax/amount_texts.h"
#include "core/session_state.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <map>
#include <optional>

namespace tax {

namespace {

double round2(double v) { return core::RoundToDecimals(2, v); }

// Rounds after every addition, which keeps binary fractions from drifting over long sums. The
// order of rounding matters: 0.004 added twice to 0 stays 0, whereas rounding the sum once would
// give 0.01.
void addRounded(double &to, double v) { to = round2(to + v); }

}  // namespace

LineAmounts &LineAmounts::operator+=(const LineAmounts &o) {
    addRounded(Suma, o.Suma);
    addRounded(Debetas, o.Debetas);
    addRounded(Kreditas, o.Kreditas);
    addRounded(PradLik, o.PradLik);
    addRounded(ASuma, o.ASuma);
    addRounded(ADebetas, o.ADebetas);
    addRounded(AKreditas, o.AKreditas);
    addRounded(APradLik, o.APradLik);
    return *this;
}

// Subtracts by adding the negated value, so both operators round in the same way.
LineAmounts &LineAmounts::operator-=(const LineAmounts &o) {
    addRounded(Suma, -o.Suma);
    addRounded(Debetas, -o.Debetas);
    addRounded(Kreditas, -o.Kreditas);
    addRounded(PradLik, -o.PradLik);
    addRounded(ASuma, -o.ASuma);
    addRounded(ADebetas, -o.ADebetas);
    addRounded(AKreditas, -o.AKreditas);
    addRounded(APradLik, -o.APradLik);
    return *this;
}

// Reads the formatted amounts back, so the change agrees with the rounded figures shown in the row
// and not with the unrounded ledger sums.
double IndicatorResult::pokytis(const IndicatorRow &row) const {
    return numberOfText(row.amounts[DSuma]) - numberOfText(row.amounts[KSuma]);
}

double IndicatorResult::apokytis(const IndicatorRow &row) const {
    return numberOfText(row.amounts[ADSuma]) - numberOfText(row.amounts[AKSuma]);
}

// Changes of up to 0.009 are blank, the same limit that WriteAmounts uses. The format belongs to
// the whole result and is the one WriteAmounts set last.
QString IndicatorResult::pokytisText(const IndicatorRow &row) const {
    const double v = pokytis(row);
    return std::fabs(v) > 0.009 ? formatWithMask(v, numberFormat) : QString();
}

QString IndicatorResult::apokytisText(const IndicatorRow &row) const {
    const double v = apokytis(row);
    return std::fabs(v) > 0.009 ? formatWithMask(v, numberFormat) : QString();
}

// Takes the factor off the end first, then the sign and the sum token, and splits the rest into
// account ranges. "-sumad(20;24-27)*0.5" gives factor 0.5, negative, debit, and the ranges 20 to
// 20 and 24 to 27.
AccountFormula ParseAccountFormula(const QString &saskaita) {
    AccountFormula f;
    QString text = saskaita;
    // The factor: the text read from its end, each '*' taking the number after it.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i) != u'*') continue;
        bool ok = false;
        // Factors are not multiplied together. Each '*' further left replaces the one before it,
        // so "271*2*3" ends with factor 2. A factor that does not parse leaves factorOk false for
        // good, even if another one parses.
        f.factor = numberOfText(text.mid(i + 1, 10), &ok);
        if (!ok) {
            f.factorOk = false;
            f.factor = 0;
        }
        text = text.left(i);
    }
    QString t = text.trimmed();
    // The minus is taken off only when a sum token follows it; otherwise the text goes on to the
    // range splitting unchanged.
    const bool minus = t.startsWith(u'-');
    const QString body = minus ? t.mid(1) : t;
    for (const char *token : {"sumadl(", "sumakl(", "sumad(", "sumak(", "suma("}) {
        const QString name = QLatin1String(token);
        if (!body.startsWith(name, Qt::CaseInsensitive)) continue;
        f.sumToken = true;
        f.negative = minus;
        // A plain "suma(" sets none of these four flags, so the line shows its total in the
        // heading row without choosing a side.
        f.debtor = name == u"sumadl(";
        f.creditor = name == u"sumakl(";
        f.debit = name == u"sumad(";
        f.credit = name == u"sumak(";
        t = body.mid(name.size()).trimmed();
        if (t.endsWith(u')')) t.chop(1);
        break;
    }
    for (const QString &element : t.split(u';')) {
        qsizetype sep = element.indexOf(u'-');
        if (sep < 0) sep = element.indexOf(u':');
        QString from = (sep < 0 ? element : element.left(sep)).trimmed();
        QString to = (sep < 0 ? element : element.mid(sep + 1)).trimmed();
        if (from.isEmpty() && to.isEmpty()) continue;
        // Account codes are ordered as text and not as numbers, so "9-10" is turned into the range
        // "10" to "9", in line with the text comparison used by the query.
        if (QString::compare(from, to, Qt::CaseSensitive) > 0) std::swap(from, to);
        f.elements.emplace_back(from, to);
    }
    return f;
}

LineAmounts ComputeFormula(const QString &formula, const LineResults &results) {
    // Operands and the operators before them, from left to right.
    struct Term {
        QChar op;
        bool number = false;
        int line = 0;
    };
    std::vector<Term> terms;
    QString rest = formula;
    QChar op;
    bool anyOperator = false;
    while (true) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < rest.size(); ++i)
            if (rest.at(i) == u'+' || rest.at(i) == u'-' || rest.at(i) == u'/') {
                at = i;
                break;
            }
        const QString operand = at < 0 ? rest : rest.left(at);
        Term t;
        t.op = op;
        t.line = operand.trimmed().toInt(&t.number);
        terms.push_back(t);
        if (at < 0) break;
        anyOperator = true;
        op = rest.at(at);
        rest = rest.mid(at + 1);
    }
    LineAmounts a;
    // A lone line number yields zeros, because a formula needs at least one operator.
    if (!anyOperator) return a;
    const auto stored = [&results](const Term &t) -> const LineAmounts * {
        if (!t.number) return nullptr;
        const auto it = results.constFind(t.line);
        return it == results.constEnd() ? nullptr : &it.value();
    };
    if (const LineAmounts *first = stored(terms.front())) a = *first;
    for (size_t i = 1; i < terms.size(); ++i) {
        const Term &t = terms[i];
        // A divisor that is no number clears the whole result. One that names a line without
        // results is passed over below and leaves the result as it was.
        if (t.op == u'/' && !t.number) {
            a = LineAmounts{};
            continue;
        }
        const LineAmounts *v = stored(t);
        if (!v) continue;
        if (t.op == u'+') {
            a += *v;
        } else if (t.op == u'-') {
            a -= *v;
        } else {
            // Division keeps only the two closing figures, each divided by its own counterpart. A
            // divisor of 0.001 or less in size gives 0 instead of a division by zero. The
            // turnovers and opening balances are cleared.
            a.Suma = std::fabs(v->Suma) <= 0.001 ? 0 : round2(a.Suma / v->Suma);
            a.ASuma = std::fabs(v->ASuma) <= 0.001 ? 0 : round2(a.ASuma / v->ASuma);
            a.Debetas = a.Kreditas = a.PradLik = 0;
            a.ADebetas = a.AKreditas = a.APradLik = 0;
        }
    }
    return a;
}

// Rounds the amounts in place and formats them into the row. Callers rely on the change: what they
// add to totals or store for formulas afterwards is the rounded figure.
void WriteAmounts(const QString &rounding, LineAmounts &a, IndicatorRow &row, QString &numberFormat) {
    // The order must match the positions in row.amounts, as the loop pairs the two by index.
    double *values[] = {&a.PradLik, &a.Debetas, &a.Kreditas, &a.Suma, &a.APradLik, &a.ADebetas, &a.AKreditas, &a.ASuma};
    int decimals = -1;
    bool truncate = false;
    if (rounding == u"0") decimals = 0;
    else if (rounding == u"1") decimals = 1;
    else if (rounding == u"2") decimals = 2;
    else if (rounding == u"S") truncate = true;
    // An unknown rounding code leaves both the values and the format alone, so the row is written
    // in the format set by an earlier line.
    if (decimals >= 0 || truncate) numberFormat = truncate ? QStringLiteral("0") : core::decimalsMask(decimals);
    for (int i = 0; i < IndicatorAmountCount; ++i) {
        double &v = *values[i];
        if (truncate) v = std::trunc(v);
        else if (decimals >= 0) v = core::RoundToDecimals(decimals, v);
        // Tested after rounding, so 0.4 under code "0" becomes 0 and is left blank.
        row.amounts[size_t(i)] = std::fabs(v) > 0.009 ? formatWithMask(v, numberFormat) : QString();
    }
}

namespace {

using Binds = QList<std::pair<QString, QVariant>>;

// The debt summary's indexes, when it was left without them.
void ensureDebtSummaryIndexes(const QString &folder) {
    // An existing primary index is taken as the sign that both indexes are there. The second one
    // starts with Bsask, the column by which debtValues selects.
    const db::TableDef def = db::Folder::tableDef(folder, QLatin1String(kDebtSummaryTable));
    if (def.primary()) return;
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    primary.unique = true;
    db::Folder::addIndex(folder, QLatin1String(kDebtSummaryTable), primary);
    db::IndexDef keys;
    keys.name = QStringLiteral("BsaskPozymisData");
    keys.fields = {QStringLiteral("Bsask"), QStringLiteral("Pozymis"), QStringLiteral("Data")};
    keys.caseInsensitive = true;
    db::Folder::addIndex(folder, QLatin1String(kDebtSummaryTable), keys);
}

// Lets callers pass one full list of values although the query text may use only some of them; a
// name that is not in the text is not bound.
void runQuery(db::Query &q, const QString &sql, const Binds &binds) {
    q.prepare(sql);
    // The name must end where the match ends, or ":p" would be found inside ":pf" and bound to a
    // query that has no ":p".
    for (const auto &[name, value] : binds)
        if (sql.contains(QRegularExpression(QLatin1Char(':') + name + QStringLiteral("(?![A-Za-z0-9_])"))))
            q.bind(name, value);
    q.exec();
}

// A code of a small dictionary and its name (the second field), read whole.
QHash<int, QString> dictionaryNames(const QString &folder, const QString &table) {
    QHash<int, QString> names;
    // A missing table gives an empty map, and callers then show the code without a name.
    if (!db::Folder::tableExists(folder, table)) return names;
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) names.insert(int(t.fieldByPos(0).asInteger()), t.fieldByPos(1).asString());
    return names;
}

// The raw sums of one account before a line's tokens.
struct LedgerSums {
    // The opening rows' debit and credit stay apart from the turnover in base, because only a
    // sumad( or sumak( line counts them as turnover. P stands with the main period's dates and S
    // with the second's.
    LineAmounts base;
    double openingDebitP = 0, openingCreditP = 0, openingDebitS = 0, openingCreditS = 0;
};

struct DebtRow {
    double DebLikutis = 0, KreLikutis = 0, Debetas = 0, Kreditas = 0;
};

// Holds the state of a single computation. The parameters are kept by reference and must outlive
// the run. run() fills the department parents and the debt summary flag before any line is
// computed, since the lookups below depend on them.
class IndicatorRun {
public:
    IndicatorRun(const PeriodParameters &p, core::WorkProgress *progress)
        : p_(p), folder_(coreFolder()), progress_(progress) {}

    IndicatorResult run();

private:
    static QString coreFolder();
    bool departmentPasses(int department) const;
    const std::vector<std::pair<QString, QString>> &accounts(const std::pair<QString, QString> &element);
    const LedgerSums &ledgerSums(const QString &account);
    LineAmounts ledgerValues(const QString &account, const AccountFormula &f);
    std::optional<LineAmounts> debtValues(const QString &account, const AccountFormula &f);
    LineAmounts cashFlow(const QString &account, const AccountFormula &f);
    void prepareCashFlows();
    static void applyTokens(LineAmounts &v, const AccountFormula &f, bool balances);
    double balanceRule(const DebtRow &r, const AccountFormula &f) const;

    const PeriodParameters &p_;
    QString folder_;
    core::WorkProgress *progress_;
    QHash<int, int> parents_;  // department -> parent
    std::map<std::pair<QString, QString>, std::vector<std::pair<QString, QString>>> chart_;
    QHash<QString, LedgerSums> ledger_;
    bool debtSummary_ = false;
    bool cashFlowsRead_ = false;
    // Expense item -> department -> amount, for receipts and payments of the
    // period and of the second period.
    std::array<QHash<QString, QHash<int, double>>, 4> flows_;
};

QString IndicatorRun::coreFolder() { return core::session().dataFolder; }

// Without a filter every department passes. Otherwise the department itself must be in the filter
// or, with subDepartments on, its direct parent; grandparents are not looked at. With 12 under 3,
// a filter on 3 lets 12 through.
bool IndicatorRun::departmentPasses(int department) const {
    if (!p_.departments.filter) return true;
    if (p_.departments.contains(department)) return true;
    if (!p_.subDepartments) return false;
    const auto it = parents_.constFind(department);
    return it != parents_.constEnd() && p_.departments.contains(it.value());
}

// Lists the chart accounts, code and name, inside one range in key order. The result is cached per
// range, an empty one included. The returned reference stays valid while other ranges are added,
// because std::map does not move its entries.
const std::vector<std::pair<QString, QString>> &IndicatorRun::accounts(const std::pair<QString, QString> &element) {
    const auto found = chart_.find(element);
    if (found != chart_.end()) return found->second;
    std::vector<std::pair<QString, QString>> out;
    db::Query q(folder_);
    const db::SqlTable s(folder_, QLatin1String(ddf::SASK::table_), QStringLiteral("s"));
    const QString code = QLatin1String(ddf::SASK::BSASK);
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %5")
                            .arg(s.field(code), s.field(QLatin1String(ddf::SASK::SAPAV)), s.from(),
                                 s.between(code, QStringLiteral(":f"), QStringLiteral(":t")), s.key(code));
    runQuery(q, sql, {{QStringLiteral("f"), element.first}, {QStringLiteral("t"), element.second}});
    for (; !q.eof(); q.next()) out.emplace_back(q.value(0).toString(), q.value(1).toString());
    return chart_.emplace(element, std::move(out)).first->second;
}

// Collects an account's raw sums once and caches them. No token of the formula is applied here, so
// lines with different tokens can share one entry.
const LedgerSums &IndicatorRun::ledgerSums(const QString &account) {
    const auto found = ledger_.constFind(account);
    if (found != ledger_.constEnd()) return found.value();
    LedgerSums s;
    LineAmounts &b = s.base;
    // Opening balances and ledger lines run through the same query object one after the other,
    // which is why it is closed in between.
    db::Query q(folder_);
    // Opening balances, only without a project or object filter.
    if (!p_.projects.filter && !p_.objects.filter) {
        const db::SqlTable d(folder_, QLatin1String(ddf::dklik::table_), QStringLiteral("d"));
        const QString sql = QStringLiteral("SELECT coalesce(%1, 0), coalesce(%2, ''), coalesce(%3, 0), coalesce(%4, 0) "
                                           "FROM %5 WHERE %6")
                                .arg(d.field(QLatin1String(ddf::dklik::Pkodas)), d.field(QLatin1String(ddf::dklik::Pldata)),
                                     d.field(QLatin1String(ddf::dklik::Dsuma)), d.field(QLatin1String(ddf::dklik::Ksuma)),
                                     d.from(), d.where(QLatin1String(ddf::dklik::Bsask), QStringLiteral("="), QStringLiteral(":a")));
        runQuery(q, sql, {{QStringLiteral("a"), account}});
        for (; !q.eof(); q.next()) {
            // Rows are filtered here and not in the query, because the test may need the
            // department's parent.
            if (!departmentPasses(q.value(0).toInt())) continue;
            const QString date = q.value(1).toString();
            const double ds = q.value(2).toDouble(), ks = q.value(3).toDouble(), d = ds - ks;
            if (date <= p_.periodEnd) addRounded(b.Suma, d);
            if (date <= p_.secondEnd) addRounded(b.ASuma, d);
            if (date <= p_.secondStart) addRounded(b.APradLik, d);
            addRounded(b.PradLik, d);
            // Only opening rows dated inside the period can count as turnover; an undated one has
            // an empty text, which sorts before the period's start.
            if (date >= p_.periodStart && date <= p_.periodEnd) {
                addRounded(s.openingDebitP, ds);
                addRounded(s.openingCreditP, ks);
            }
            if (date >= p_.secondStart && date <= p_.secondEnd) {
                addRounded(s.openingDebitS, ds);
                addRounded(s.openingCreditS, ks);
            }
        }
        q.close();
    }
    // Ledger lines, dated by their operation's header (a line without one by
    // its own date), grouped by department, side and where the date falls.
    const db::SqlTable l(folder_, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
    const db::SqlTable h(folder_, QLatin1String(ddf::Buh1::table_), QStringLiteral("h"));
    const QString date = QStringLiteral("coalesce(%1, %2, '')")
                             .arg(h.field(QLatin1String(ddf::Buh1::Rdata)), l.field(QLatin1String(ddf::buh2::Rdata)));
    // The numbers are cast to integers so that 10 sorts after 9, and a line without one counts as
    // 0. The range test is in the query even when no filter is set, so from and to must then span
    // all numbers in use.
    const QString number = QStringLiteral("CAST(coalesce(%1, '0') AS INTEGER)");
    QString where = l.where(QLatin1String(ddf::buh2::Bsask), QStringLiteral("="), QStringLiteral(":a")) +
                    QStringLiteral(" AND %1 BETWEEN :pf AND :pt AND %2 BETWEEN :of AND :ot")
                        .arg(number.arg(l.field(QLatin1String(ddf::buh2::Projekt))),
                             number.arg(l.field(QLatin1String(ddf::buh2::Objekt))));
    // Drops a line only if both its own Dtip and its header's Otip are 1. A line without a header
    // has Otip read as 0 and stays in.
    if (p_.skipClosingOperations)
        where += QStringLiteral(" AND NOT (coalesce(%1, 0) = 1 AND coalesce(%2, 0) = 1)")
                     .arg(l.field(QLatin1String(ddf::buh2::Dtip)), h.field(QLatin1String(ddf::Buh1::Otip)));
    // Each date falls into bucket 0 before the period, 1 inside it or 2 after it, separately for
    // the two periods. One grouped query thus serves both, and a row can be inside one and before
    // the other.
    const QString sql =
        QStringLiteral("SELECT coalesce(%1, 0), CASE WHEN %2 = 1 THEN 1 ELSE 0 END, "
                       "CASE WHEN %3 < :ps THEN 0 WHEN %3 <= :pe THEN 1 ELSE 2 END, "
                       "CASE WHEN %3 < :ss THEN 0 WHEN %3 <= :se THEN 1 ELSE 2 END, sum(coalesce(%4, 0)) "
                       "FROM %5 LEFT JOIN %6 ON %7 AND %8 WHERE %9 GROUP BY 1, 2, 3, 4")
            .arg(l.field(QLatin1String(ddf::buh2::Pkodas)), l.field(QLatin1String(ddf::buh2::Sapoz)), date,
                 l.field(QLatin1String(ddf::buh2::Suma)), l.from(), h.from(),
                 h.where(QLatin1String(ddf::Buh1::Dtip), QStringLiteral("="), l.field(QLatin1String(ddf::buh2::Dtip))),
                 h.where(QLatin1String(ddf::Buh1::Dnum), QStringLiteral("="), l.field(QLatin1String(ddf::buh2::Dnum))),
                 where);
    runQuery(q, sql,
        {{QStringLiteral("a"), account},
         {QStringLiteral("ps"), p_.periodStart},
         {QStringLiteral("pe"), p_.periodEnd},
         {QStringLiteral("ss"), p_.secondStart},
         {QStringLiteral("se"), p_.secondEnd},
         {QStringLiteral("pf"), p_.projects.from},
         {QStringLiteral("pt"), p_.projects.to},
         {QStringLiteral("of"), p_.objects.from},
         {QStringLiteral("ot"), p_.objects.to}});
    for (; !q.eof(); q.next()) {
        if (!departmentPasses(q.value(0).toInt())) continue;
        const bool debit = q.value(1).toInt() == 1;
        const int period = q.value(2).toInt(), second = q.value(3).toInt();
        const double amount = q.value(4).toDouble();
        // Bucket 2 lies after the period and is ignored. A debit of 100 before the start and a
        // credit of 30 inside give an opening balance of 100, a credit turnover of 30 and a
        // closing Suma of 70.
        if (period <= 1) {
            addRounded(b.Suma, debit ? amount : -amount);
            if (period == 0) addRounded(b.PradLik, debit ? amount : -amount);
            else addRounded(debit ? b.Debetas : b.Kreditas, amount);
        }
        // The same rule for the second period, using its own bucket.
        if (second <= 1) {
            addRounded(b.ASuma, debit ? amount : -amount);
            if (second == 0) addRounded(b.APradLik, debit ? amount : -amount);
            else addRounded(debit ? b.ADebetas : b.AKreditas, amount);
        }
    }
    // Returns a reference into a QHash, which a later insert may invalidate. ledgerValues finishes
    // with it before another account is looked up.
    return ledger_.insert(account, s).value();
}

// Narrows the amounts to the side named by the formula. A debit token makes the debit turnover the
// result, and a credit token makes it the credit turnover with a minus; the other side and the
// opening balance are cleared.
void IndicatorRun::applyTokens(LineAmounts &v, const AccountFormula &f, bool balances) {
    if (f.debit) {
        v.Suma = v.Debetas;
        v.Kreditas = v.PradLik = 0;
        v.ASuma = v.ADebetas;
        v.AKreditas = v.APradLik = 0;
    }
    if (f.credit) {
        v.Suma = -v.Kreditas;
        v.Debetas = v.PradLik = 0;
        v.ASuma = -v.AKreditas;
        v.ADebetas = v.APradLik = 0;
    }
    // Debt summary callers pass false, as balanceRule has already chosen the side of their
    // balances.
    if (!balances) return;
    // sumadl( keeps balances above zero and sumakl( those below: a balance of 70 stays 70 for the
    // first and becomes 0 for the second.
    for (double *b : {&v.Suma, &v.PradLik, &v.ASuma, &v.APradLik}) {
        if (f.debtor && *b < 0) *b = 0;
        if (f.creditor && *b > 0) *b = 0;
    }
}

// Works on a copy, so the cached sums stay free of tokens. The opening turnover has to be added
// before applyTokens runs, because that is where the turnover is copied into Suma.
LineAmounts IndicatorRun::ledgerValues(const QString &account, const AccountFormula &f) {
    const LedgerSums &s = ledgerSums(account);
    LineAmounts v = s.base;
    if (f.debit) {
        addRounded(v.Debetas, s.openingDebitP);
        addRounded(v.ADebetas, s.openingDebitS);
    }
    if (f.credit) {
        addRounded(v.Kreditas, s.openingCreditP);
        addRounded(v.AKreditas, s.openingCreditS);
    }
    applyTokens(v, f, true);
    return v;
}

// Debit balances count as positive and credit balances as negative. With 50 debit and 80 credit,
// sumadl( gives 50, sumakl( gives -80 and the other forms give -30.
double IndicatorRun::balanceRule(const DebtRow &r, const AccountFormula &f) const {
    if (f.debtor) return r.DebLikutis;
    if (f.creditor) return -r.KreLikutis;
    return r.DebLikutis - r.KreLikutis;
}

// Takes an account's amounts from the debt summary, or returns nothing, in which case run() uses
// the ledger instead. Rows are looked up by kind and exact date text: kind 1 at a period's start
// carries the opening balance and the turnover, kind 2 at its end the closing balance.
std::optional<LineAmounts> IndicatorRun::debtValues(const QString &account, const AccountFormula &f) {
    if (!debtSummary_) return std::nullopt;
    QHash<QPair<int, QString>, DebtRow> rows;
    {
        db::Query q(folder_);
        const db::SqlTable d(folder_, QLatin1String(kDebtSummaryTable), QStringLiteral("d"));
        const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %8")
                                .arg(d.field(QStringLiteral("Pozymis")), d.field(QStringLiteral("Data")),
                                     d.field(QStringLiteral("DebLikutis")), d.field(QStringLiteral("KreLikutis")),
                                     d.field(QStringLiteral("Debetas")), d.field(QStringLiteral("Kreditas")), d.from(),
                                     d.where(QStringLiteral("Bsask"), QStringLiteral("="), QStringLiteral(":a")));
        runQuery(q, sql, {{QStringLiteral("a"), account}});
        for (; !q.eof(); q.next())
            rows.insert({q.value(0).toInt(), q.value(1).toString().trimmed()},
                        {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()});
    }
    const auto row = [&rows](int kind, const QString &date) -> std::optional<DebtRow> {
        const auto it = rows.constFind({kind, date});
        return it == rows.constEnd() ? std::nullopt : std::optional<DebtRow>(it.value());
    };
    const std::optional<DebtRow> start = row(1, p_.periodStart);
    // Without a start row the summary does not cover this period. A missing end row is no such
    // sign and only leaves Suma unset.
    if (!start) return std::nullopt;
    LineAmounts v;
    v.Debetas = start->Debetas;
    v.Kreditas = start->Kreditas;
    v.PradLik = balanceRule(*start, f);
    if (const auto end = row(2, p_.periodEnd)) v.Suma = balanceRule(*end, f);
    if (p_.secondPeriodTyped) {
        const std::optional<DebtRow> secondStart = row(1, p_.secondStart);
        // Gives up the main period's figures too, so that both periods of a line come from the
        // same source.
        if (!secondStart) return std::nullopt;
        v.ADebetas = secondStart->Debetas;
        v.AKreditas = secondStart->Kreditas;
        v.APradLik = balanceRule(*secondStart, f);
        if (const auto secondEnd = row(2, p_.secondEnd)) v.ASuma = balanceRule(*secondEnd, f);
    }
    applyTokens(v, f, false);
    return v;
}

// Reads the cash documents of both periods once, on the first line that needs them. flows_ is
// filled in a fixed order that cashFlow relies on: receipts, payments, then the second period's
// receipts and payments.
void IndicatorRun::prepareCashFlows() {
    cashFlowsRead_ = true;
    // Receipts and payments of a period by expense item and department, the
    // period found through the headers' date index.
    const auto read = [this](const char *headTable, const char *lineTable, const QString &from, const QString &to,
                             QHash<QString, QHash<int, double>> &into) {
        if (!db::Folder::tableExists(folder_, QLatin1String(headTable))) return;
        db::Query q(folder_);
        const db::SqlTable m(folder_, QLatin1String(headTable), QStringLiteral("m"));
        const db::SqlTable l(folder_, QLatin1String(lineTable), QStringLiteral("l"));
        // The header's date and the line's own date must both lie in the period. The header's
        // condition narrows the search, and the line's is tested besides it.
        QString where = m.between(QStringLiteral("Mdata"), QStringLiteral(":p"), QStringLiteral(":g")) +
                        QStringLiteral(" AND %1 = 'T' AND %2 >= :p AND %2 <= :g")
                            .arg(l.field(QStringLiteral("Tpoz")), l.field(QStringLiteral("Mdata")));
        // Project and object conditions enter the query only with a filter set, unlike in
        // ledgerSums. runQuery then leaves the unused values unbound.
        if (p_.projects.filter)
            where += QStringLiteral(" AND %1 <= :pt AND %1 >= :pf").arg(l.field(QStringLiteral("Projekt")));
        if (p_.objects.filter)
            where += QStringLiteral(" AND %1 <= :ot AND %1 >= :of").arg(l.field(QStringLiteral("Objekt")));
        const QString sql = QStringLiteral("SELECT coalesce(%1, ''), coalesce(%2, 0), sum(coalesce(%3, 0)) FROM %4 JOIN %5 "
                                           "ON %6 WHERE %7 GROUP BY 1, 2")
                                .arg(l.field(QStringLiteral("Istraipsnis")), l.field(QStringLiteral("Pkodas")),
                                     l.field(QStringLiteral("Suma")), m.from(), l.from(),
                                     l.where(QStringLiteral("Mnum"), QStringLiteral("="), m.field(QStringLiteral("Mnum"))),
                                     where);
        runQuery(q, sql,
            {{QStringLiteral("p"), from},
             {QStringLiteral("g"), to},
             {QStringLiteral("pf"), p_.projects.from},
             {QStringLiteral("pt"), p_.projects.to},
             {QStringLiteral("of"), p_.objects.from},
             {QStringLiteral("ot"), p_.objects.to}});
        for (; !q.eof(); q.next()) {
            int department = q.value(1).toInt();
            // Counted under the parent department wherever there is one.
            if (const auto it = parents_.constFind(department); it != parents_.constEnd()) department = it.value();
            // The filter is tested against the parent that replaced the department above, so with
            // 12 under 3 the amounts of 12 are found through a filter on 3.
            if (p_.departments.filter && !p_.departments.contains(department)) continue;
            double &sum = into[q.value(0).toString()][department];
            sum = round2(sum + q.value(2).toDouble());
        }
    };
    read(ddf::ipl1::table_, ddf::ipl2::table_, p_.periodStart, p_.periodEnd, flows_[0]);
    read(ddf::mok1::table_, ddf::mok2::table_, p_.periodStart, p_.periodEnd, flows_[1]);
    read(ddf::ipl1::table_, ddf::ipl2::table_, p_.secondStart, p_.secondEnd, flows_[2]);
    read(ddf::mok1::table_, ddf::mok2::table_, p_.secondStart, p_.secondEnd, flows_[3]);
}

// Uses the account code as the expense item and adds its amounts over the departments. Receipts
// become the debit and payments the credit, so 500 received and 200 paid give a Suma of 300. An
// item without documents gives zeros.
LineAmounts IndicatorRun::cashFlow(const QString &account, const AccountFormula &f) {
    if (!cashFlowsRead_) prepareCashFlows();
    const auto total = [&account](const QHash<QString, QHash<int, double>> &flows) {
        double sum = 0;
        const auto it = flows.constFind(account);
        if (it == flows.constEnd()) return sum;
        for (const double v : it.value()) sum = round2(sum + v);
        return sum;
    };
    LineAmounts v;
    v.Debetas = total(flows_[0]);
    v.Kreditas = total(flows_[1]);
    // For cash lines the opening column carries the second period's net flow and not a balance.
    v.PradLik = round2(total(flows_[2]) - total(flows_[3]));
    v.Suma = round2(v.Debetas - v.Kreditas);
    // The same token rules as in applyTokens, here on the main columns alone.
    if (f.debit) {
        v.Suma = v.Debetas;
        v.Kreditas = v.PradLik = 0;
    }
    if (f.credit) {
        v.Suma = -v.Kreditas;
        v.Debetas = v.PradLik = 0;
    }
    for (double *b : {&v.Suma, &v.PradLik}) {
        if (f.debtor && *b < 0) *b = 0;
        if (f.creditor && *b > 0) *b = 0;
    }
    return v;
}

// Builds the headings, loads the lookups and definition lines, computes the account lines, then
// the formula lines. A cancel or an unreadable number returns early with the rows made so far, and
// in the latter case the offending text is in conversionError.
IndicatorResult IndicatorRun::run() {
    IndicatorResult r;
    r.params = p_;
    r.caption = p_.title;
    const core::CompanySettings &cs = core::companySettings();
    r.companyHeading = cs.companyTitle;
    r.periodLabel = QStringLiteral("Ataskaitinis laikotarpis :  ") + p_.periodText;
    r.secondLabel = QStringLiteral("Praėjęs laikotarpis:         ") +
                    (p_.secondPeriodTyped ? p_.secondPeriodText : p_.secondStart + u'-' + p_.secondEnd);
    const QHash<int, QString> departments = dictionaryNames(folder_, QLatin1String(ddf::Padal::table_));
    // The department is named only when the filter is a single one that the dictionary knows. The
    // project and object labels below always show the filter text and add the name if it is known.
    if (p_.departments.single() && departments.contains(p_.departments.from))
        r.departmentLabel = QStringLiteral("Padalinys:  ") + QString::number(p_.departments.from) +
                            QStringLiteral("  ") + departments.value(p_.departments.from);
    r.projectLabel = QStringLiteral("Projektas: ") + p_.projects.text;
    if (p_.projects.single()) {
        const QHash<int, QString> names = dictionaryNames(folder_, QLatin1String(ddf::projekt::table_));
        if (names.contains(p_.projects.from)) {
            r.projectCode = QString::number(p_.projects.from);
            r.projectName = names.value(p_.projects.from);
            r.projectLabel += QStringLiteral("  ") + r.projectName;
        }
    }
    r.objectLabel = QStringLiteral("Objektas: ") + p_.objects.text;
    if (p_.objects.single()) {
        const QHash<int, QString> names = dictionaryNames(folder_, QLatin1String(ddf::objekt::table_));
        if (names.contains(p_.objects.from)) {
            r.objectCode = QString::number(p_.objects.from);
            r.objectName = names.value(p_.objects.from);
            r.objectLabel += QStringLiteral("  ") + r.objectName;
        }
    }
    {
        db::Table t(folder_, QLatin1String(ddf::Padal::table_));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            const db::Field parent = t.field(QLatin1String(ddf::Padal::PagrPadalinys));
            // A department without a parent gets no entry, and the lookups take a missing entry to
            // mean top level.
            if (!parent.isNull()) parents_.insert(int(t.field(QLatin1String(ddf::Padal::Kodas)).asInteger()),
                                                  int(parent.asInteger()));
        }
    }
    debtSummary_ = db::Folder::tableExists(folder_, QLatin1String(kDebtSummaryTable));
    if (debtSummary_) ensureDebtSummaryIndexes(folder_);

    std::vector<DefinitionLine> lines;
    {
        db::Table t(folder_, p_.lineTable);
        // A missing definition table leaves the list empty, and the result then has headings but
        // no rows.
        if (t.exists()) {
            t.open(db::OpenMode::ReadOnly);
            for (t.first(); !t.eof(); t.next()) {
                DefinitionLine l;
                l.Numeris = int(t.field(QStringLiteral("Numeris")).asInteger());
                l.Tekstas = t.field(QStringLiteral("Tekstas")).asString();
                l.Kodas = t.field(QStringLiteral("Kodas")).asString();
                l.Saskaita = t.field(QStringLiteral("Saskaita")).asString();
                l.Tipas = t.field(QStringLiteral("Tipas")).asString();
                l.Apval = t.field(QStringLiteral("Apval")).asString();
                l.SpPoz = t.field(QStringLiteral("SpPoz")).asString();
                // Tested first because not every definition table has this column.
                if (t.hasField(QStringLiteral("Kodai"))) l.Kodai = t.field(QStringLiteral("Kodai")).asString();
                lines.push_back(l);
            }
        }
    }

    core::WorkProgressScope progress(progress_, QStringLiteral("Prašom palaukti - skaičiuoju..."), qint64(lines.size()));
    LineResults results;
    int id = 0;
    // Numbers the rows from 1 as they are added. The returned reference holds only until the next
    // row is appended, since the vector may then move.
    const auto append = [&r, &id](IndicatorRow row) -> IndicatorRow & {
        row.Id = ++id;
        r.rows.push_back(std::move(row));
        return r.rows.back();
    };
    qint64 done = 0;
    for (const DefinitionLine &line : lines) {
        if (progress.stepAndCancelled(++done)) {
            r.cancelled = true;
            return r;
        }
        IndicatorRow heading;
        heading.Nr = line.Numeris;
        heading.Kodas = line.Kodas;
        heading.Pavadinimas = line.Tekstas;
        heading.Kodai = line.Kodai;
        heading.Num = line.Numeris;
        heading.Saskaita = line.Saskaita.left(150);
        heading.SpPoz = line.SpPoz;
        // Kept as an index for that reason: account rows are appended before a suma line writes
        // its total into the heading.
        const size_t headingIndex = r.rows.size();
        append(heading);
        if (line.Tipas == u"3") continue;
        const QString rounding = line.Apval.isEmpty() ? QStringLiteral("2") : line.Apval;
        bool ok = false;
        // A type that is no number is treated as 1, an ordinary ledger line. Types other than 1, 4
        // and 5 keep just their heading here.
        int type = line.Tipas.trimmed().toInt(&ok);
        if (!ok) type = 1;
        if (type != 1 && type != 4 && type != 5) continue;
        const AccountFormula f = ParseAccountFormula(line.Saskaita);
        if (!f.factorOk) {
            r.conversionError = line.Saskaita;
            return r;
        }
        // The sign applies to balances and not to turnovers. With "-suma(...)*0.5", a Suma of 100
        // adds -50 to the total while a debit turnover of 30 adds 15.
        const double s = f.negative ? -1 : 1;
        LineAmounts totals;
        for (const auto &element : f.elements) {
            for (const auto &[account, name] : accounts(element)) {
                LineAmounts v;
                if (type == 5) {
                    v = cashFlow(account, f);
                } else {
                    std::optional<LineAmounts> debt;
                    // A type 4 line asks the debt summary first, account by account, so a single
                    // line can mix accounts from the summary and from the ledger.
                    if (type == 4) debt = debtValues(account, f);
                    v = debt ? *debt : ledgerValues(account, f);
                }
                if (!f.sumToken) {
                    IndicatorRow row;
                    row.Nr = line.Numeris;
                    row.Kodas = account;
                    row.Pavadinimas = name;
                    // The account row shows the amounts before factor and sign. As v is rounded
                    // here, the total is built from rounded values: under code "0" two accounts of
                    // 10.40 give 10 + 10 = 20, while a suma line adds 20.80 and shows 21.
                    WriteAmounts(rounding, v, row, r.numberFormat);
                    append(row);
                }
                addRounded(totals.Suma, s * f.factor * v.Suma);
                addRounded(totals.PradLik, s * f.factor * v.PradLik);
                addRounded(totals.ASuma, s * f.factor * v.ASuma);
                addRounded(totals.APradLik, s * f.factor * v.APradLik);
                addRounded(totals.Debetas, f.factor * v.Debetas);
                addRounded(totals.Kreditas, f.factor * v.Kreditas);
                addRounded(totals.ADebetas, f.factor * v.ADebetas);
                addRounded(totals.AKreditas, f.factor * v.AKreditas);
            }
        }
        if (f.sumToken) {
            WriteAmounts(rounding, totals, r.rows[headingIndex], r.numberFormat);
        } else {
            IndicatorRow total;
            total.Nr = line.Numeris;
            total.Pavadinimas = QStringLiteral("Iš viso : ") + line.Tekstas;
            WriteAmounts(rounding, totals, append(total), r.numberFormat);
        }
        // Lines that share a number are added together, so formulas see their combined amounts.
        if (results.contains(line.Numeris)) results[line.Numeris] += totals;
        else results.insert(line.Numeris, totals);
    }

    // Formula lines run in definition order after all account lines. One can refer to an earlier
    // formula line, while a later one has no result yet and is passed over.
    for (const DefinitionLine &line : lines) {
        if (line.Tipas != u"2") continue;
        const QString rounding = line.Apval.isEmpty() ? QStringLiteral("2") : line.Apval;
        LineAmounts amounts;
        const qsizetype percent = line.Saskaita.indexOf(u'%');
        if (percent >= 0) {
            bool ok = false;
            int n = line.Saskaita.left(percent).trimmed().toInt(&ok);
            if (!ok) n = 99;
            const double share = numberOfText(line.Saskaita.mid(percent + 1), &ok);
            if (!ok) {
                r.conversionError = line.Saskaita;
                return r;
            }
            if (const auto it = results.constFind(n); it != results.constEnd()) {
                const LineAmounts &v = it.value();
                const double k = share * 0.01;
                // The values are given by position, so their order must follow the declaration
                // order of the members of LineAmounts.
                amounts = {v.Suma * k, v.Debetas * k, v.Kreditas * k, v.PradLik * k,
                           v.ASuma * k, v.ADebetas * k, v.AKreditas * k, v.APradLik * k};
            }
        } else {
            amounts = ComputeFormula(line.Saskaita, results);
        }
        // Every heading row with this number starts again from the unrounded amounts. After the
        // loop amounts holds the rounded figures, which are then stored for later formulas.
        const LineAmounts computed = amounts;
        for (IndicatorRow &row : r.rows) {
            if (row.Num != line.Numeris) continue;
            amounts = computed;
            WriteAmounts(rounding, amounts, row, r.numberFormat);
        }
        if (results.contains(line.Numeris)) results[line.Numeris] += amounts;
        else results.insert(line.Numeris, amounts);
    }
    return r;
}

}  // namespace

// Creates a new run for each call, so the caches never outlast one computation and later changes
// to the data are seen by the next call.
IndicatorResult ComputeIndicators(const PeriodParameters &params, core::WorkProgress *progress) {
    IndicatorRun c(params, progress);
    return c.run();
}

}  // namespace tax
