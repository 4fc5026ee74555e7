/*
 * Fills the lines of the declaration table with two amounts each for one period and writes them
 * back. ComputeDeclaration builds a DeclarationRun, whose run() loads the definition, works
 * through the lines in table order and saves after the last one. Ledger, invoice and cost totals
 * are queried when a line first needs them and kept in the object, so later lines just add up a
 * code range from memory. Finished amounts also go into two slot arrays read by sum lines, so a
 * sum line must follow the lines it names.
 */
#include "tax/vat/declaration.h"

#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>

#include <cmath>
#include <map>
#include <optional>
#include <limits>

namespace tax {

namespace {

// Turns an amount into what the table row holds: 12.6 becomes 13, while 0.4 rounds to 0 and
// becomes none, so the column is left empty instead of showing a zero.
std::optional<double> stored(double v) {
    const double r = core::RoundToDecimals(0, v);
    if (std::fabs(r) <= 0.009) return std::nullopt;
    return r;
}

// A VAT code bound: a whole number; a lower one that is none counts as 0, an
// upper one as 2147483640.
int vatBound(const QString &text, int otherwise) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // An open range "5-" thus runs from 5 to 2147483640, and an empty formula, whose two bounds
    // are both empty, takes in each code from 0 up.
    return ok ? v : otherwise;
}

// pr1 is a percentage put on top of the amount, pr2 one already contained in it; byVatCode uses
// pr2 when pr1 is 0.
struct VatRate {
    double pr1 = 0, pr2 = 0;
};

// The cached totals carry no period of their own, so one object serves one period and folder;
// another computation needs a new object.
class DeclarationRun {
public:
    DeclarationRun(const DeclarationPeriod &period, core::WorkProgress *progress)
        : period_(period), folder_(core::session().dataFolder), progress_(progress) {}

    DeclarationResult run();

private:
    double ledgerBalance(const QString &formula);
    // Sales or purchase lines by VAT code: the taxable total and the VAT,
    // group by group; false when a group's code is not in pvm.db.
    bool byVatCode(bool sales, const QString &formula, double *taxable, double *vat);
    // Adds to the totals passed in, as byVatCode does, so the caller must start them at 0;
    // returns() assigns them instead.
    void purchaseCosts(const QString &formula, double *taxable, double *vat);
    void returns(bool sales, double *taxable, double *vat);
    // Null when the code is not in the table. The pointer leads into rates_, where a later insert
    // may move the entries, so use it before the next call.
    const VatRate *rate(int code);
    // Call after prepare(); the statement must contain both :datap and :datag.
    void bindPeriod(db::Query &q) const {
        q.bind(QStringLiteral("datap"), period_.start);
        q.bind(QStringLiteral("datag"), period_.end);
    }

    DeclarationPeriod period_;
    QString folder_;
    core::WorkProgress *progress_;
    // The period's lines summed by VAT code, read once for all lines of a type.
    const std::map<int, double> &lineSums(bool sales);
    const std::map<int, std::pair<double, double>> &costSums();

    // An entry holding none means the code was looked up and not found, so the table is not opened
    // again for it.
    QHash<int, std::optional<VatRate>> rates_;
    // The optional tells "not read yet" from "read, but no lines in the period"; with a bare map
    // an empty period would be queried again for each line.
    std::optional<std::map<QString, double>> accountSums_;
    std::optional<std::map<int, double>> salesSums_, purchaseSums_;
    std::optional<std::map<int, std::pair<double, double>>> costSums_;
    // Set by byVatCode just before it returns false; run() copies it into the result.
    QString missing_;
};

const VatRate *DeclarationRun::rate(int code) {
    auto it = rates_.find(code);
    if (it == rates_.end()) {
        db::Table t(folder_, QLatin1String(ddf::pvm::table_));
        t.open(db::OpenMode::ReadOnly);
        std::optional<VatRate> r;
        if (t.findKey({code}))
            r = VatRate{t.field(QLatin1String(ddf::pvm::PVMPr1)).asFloat(),
                        t.field(QLatin1String(ddf::pvm::PVMPr2)).asFloat()};
        it = rates_.insert(code, r);
    }
    return it.value() ? &*it.value() : nullptr;
}

double DeclarationRun::ledgerBalance(const QString &formula) {
    if (!accountSums_) {
        // Every account's debit less credit over the period, in one pass over
        // the period's ledger lines: the account lines of a declaration
        // together cover much of the chart.
        accountSums_.emplace();
        db::Query q(folder_);
        const db::SqlTable l(folder_, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
        const QString bsask = l.field(QLatin1String(ddf::buh2::Bsask));
        // Rows with Sapoz 1 count as debit and the others, a null Sapoz included, as credit. The
        // values go in through a single arg() call, so %1 and %3 can be used repeatedly and a '%'
        // inside a value is not expanded.
        q.prepare(QStringLiteral("SELECT %1, sum(CASE WHEN %2 = 1 THEN coalesce(%3, 0) ELSE -coalesce(%3, 0) END) "
                                 "FROM %4 WHERE %1 IS NOT NULL AND %5 GROUP BY %1")
                      .arg(bsask, l.field(QLatin1String(ddf::buh2::Sapoz)), l.field(QLatin1String(ddf::buh2::Suma)),
                           l.from(),
                           l.between(QLatin1String(ddf::buh2::Rdata), QStringLiteral(":datap"), QStringLiteral(":datag"))));
        bindPeriod(q);
        q.exec();
        for (; !q.eof(); q.next()) (*accountSums_)[q.value(0).toString()] += q.value(1).toDouble();
    }
    // Accounts compared as text, both ends inclusive.
    const CodeBounds b = SplitDeclarationRange(formula);
    double sum = 0;
    // Text order decides what a range covers: "20-24" takes account "2030" but not "241", which
    // sorts after "24". A range with its upper code left out, "24-", sums nothing, unlike a VAT
    // code range.
    for (auto it = accountSums_->lower_bound(b.from); it != accountSums_->end() && it->first <= b.to; ++it)
        sum += it->second;
    return sum;
}

// The returned reference points into the cache and stays good as long as the run object does.
const std::map<int, double> &DeclarationRun::lineSums(bool sales) {
    std::optional<std::map<int, double>> &cache = sales ? salesSums_ : purchaseSums_;
    if (cache) return *cache;
    cache.emplace();
    using namespace ddf;
    const QString headTable = QLatin1String(sales ? pard1::table_ : pirkim1::table_);
    const QString lineTable = QLatin1String(sales ? pard2::table_ : pirkim2::table_);
    db::Query q(folder_);
    const db::SqlTable h(folder_, headTable, QStringLiteral("h"));
    const db::SqlTable l(folder_, lineTable, QStringLiteral("l"));
    const db::SqlTable m(folder_, QLatin1String(Mter::table_), QStringLiteral("m"));
    const QString faktNr = QStringLiteral("FaktNr"), pvm = QStringLiteral("PVM");
    // Sales leave the returns out (the invoice or its term of type "G"; a
    // normal term has type "N"); purchases keep them.
    const QString notReturn =
        sales ? QStringLiteral(" AND (%1 IS NULL OR %1 <> 'G') AND (%2 IS NULL OR %2 <> 'G')")
                    .arg(h.field(QStringLiteral("Tipas")), m.field(QLatin1String(Mter::Tipas)))
              : QString();
    // The term is joined with LEFT JOIN so that an invoice without a matching term still counts,
    // which is also why notReturn accepts nulls. Lines without a VAT code are gathered under code
    // 0.
    q.prepare(
        QStringLiteral(
            "SELECT coalesce(%1, 0), sum(coalesce(%2, 0)) FROM %3 LEFT JOIN %4 ON %5 JOIN %6 ON %7 "
            "WHERE %8 = 'T' AND %9%10 GROUP BY 1")
            .arg(l.field(pvm), l.field(QStringLiteral("PrSuma")), h.from(),
                 core::PaymentTermsSql(folder_, m.alias()),
                 core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))), l.from(),
                 l.where(faktNr, QStringLiteral("="), h.field(faktNr)),
                 h.field(QStringLiteral("TPoz")),
                 h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"),
                           QStringLiteral(":datag")),
                 notReturn));
    bindPeriod(q);
    q.exec();
    for (; !q.eof(); q.next()) (*cache)[q.value(0).toInt()] += q.value(1).toDouble();
    return *cache;
}

// Cost lines of purchase invoices by VAT code: first is the amount, second the VAT as recorded on
// the line, so no rate is needed.
const std::map<int, std::pair<double, double>> &DeclarationRun::costSums() {
    if (costSums_) return *costSums_;
    costSums_.emplace();
    using namespace ddf;
    db::Query q(folder_);
    const db::SqlTable h(folder_, QLatin1String(pirkim1::table_), QStringLiteral("h"));
    const db::SqlTable c(folder_, QLatin1String(pirkim6::table_), QStringLiteral("c"));
    const QString faktNr = QStringLiteral("FaktNr");
    q.prepare(QStringLiteral("SELECT coalesce(%1, 0), sum(coalesce(%2, 0)), sum(coalesce(%3, 0)) FROM %4 JOIN %5 ON %6 "
                             "WHERE %7 = 'T' AND %8 GROUP BY 1")
                  .arg(c.field(QLatin1String(pirkim6::PVMkodas)), c.field(QStringLiteral("Suma")),
                       c.field(QLatin1String(pirkim6::PVMsuma)), h.from(), c.from(),
                       c.where(faktNr, QStringLiteral("="), h.field(faktNr)), h.field(QStringLiteral("TPoz")),
                       h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"), QStringLiteral(":datag"))));
    bindPeriod(q);
    q.exec();
    for (; !q.eof(); q.next()) {
        auto &sum = (*costSums_)[q.value(0).toInt()];
        sum.first += q.value(1).toDouble();
        sum.second += q.value(2).toDouble();
    }
    return *costSums_;
}

// On false the totals hold just the groups before the missing code, so the caller must drop them.
bool DeclarationRun::byVatCode(bool sales, const QString &formula, double *taxable, double *vat) {
    const CodeBounds b = SplitDeclarationRange(formula);
    const int lo = vatBound(b.from, 0), hi = vatBound(b.to, 2147483640);
    const std::map<int, double> &sums = lineSums(sales);
    // The groups of the range in code order.
    for (auto it = sums.lower_bound(lo); it != sums.end() && it->first <= hi; ++it) {
        const int code = it->first;
        const double t = it->second;
        *taxable += t;
        // Skipping before the lookup lets a code whose lines cancel out to 0 be absent from pvm.db
        // without stopping the declaration.
        if (std::fabs(t) <= 0.009) continue;
        // For a group total of 100 a pr1 of 21 gives a VAT of 21; for 121 with pr1 0 and pr2 21 it
        // is 21 * 121 / 121 = 21.
        const VatRate *r = rate(code);
        if (!r) {
            missing_ = QString::number(code);
            return false;
        }
        // A mixed-rate range sums the VAT of each code's own group.
        *vat += r->pr1 != 0 ? r->pr1 * t * 0.01 : r->pr2 * t / (r->pr2 + 100);
    }
    return true;
}

void DeclarationRun::purchaseCosts(const QString &formula, double *taxable, double *vat) {
    const CodeBounds b = SplitDeclarationRange(formula);
    const int lo = vatBound(b.from, 0), hi = vatBound(b.to, 2147483640);
    const auto &sums = costSums();
    for (auto it = sums.lower_bound(lo); it != sums.end() && it->first <= hi; ++it) {
        *taxable += it->second.first;
        *vat += it->second.second;
    }
}

// Works from the invoice headers, not their lines, and takes no formula: the whole period's
// returns go into one line. The inner join keeps just the invoices whose payment term has type
// "G".
void DeclarationRun::returns(bool sales, double *taxable, double *vat) {
    using namespace ddf;
    db::Query q(folder_);
    const db::SqlTable h(folder_, QLatin1String(sales ? pard1::table_ : pirkim1::table_), QStringLiteral("h"));
    const db::SqlTable m(folder_, QLatin1String(Mter::table_), QStringLiteral("m"));
    // Without coalesce a null VAT would make the whole difference null, and sum() would leave that
    // invoice out.
    const QString suma = QStringLiteral("coalesce(%1, 0)").arg(h.field(QStringLiteral("Suma")));
    const QString pvm = QStringLiteral("coalesce(%1, 0)").arg(h.field(sales ? QStringLiteral("PVMSu") : QStringLiteral("PVMsu")));
    // A sales return's amount holds its VAT; a purchase return's is taken as it is.
    q.prepare(
        QStringLiteral(
            "SELECT sum(%1), sum(%2) FROM %3 JOIN %4 ON %5 WHERE %6 = 'T' AND %7 = 'G' AND %8")
            .arg(sales ? suma + QStringLiteral(" - ") + pvm : suma, pvm, h.from(),
                 core::PaymentTermsSql(folder_, m.alias()),
                 core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))),
                 h.field(QStringLiteral("TPoz")), m.field(QLatin1String(Mter::Tipas)),
                 h.between(QStringLiteral("FaktD"), QStringLiteral(":datap"),
                           QStringLiteral(":datag"))));
    bindPeriod(q);
    q.exec();
    // A sum without GROUP BY yields one row even when no invoice matches; its nulls then read as
    // 0.
    if (q.eof()) return;
    *taxable = q.value(0).toDouble();
    *vat = q.value(1).toDouble();
}

DeclarationResult DeclarationRun::run() {
    DeclarationResult r;
    r.period = period_;
    {
        // The block ends this read-only use of the table before the write further down opens it
        // again.
        db::Table t(folder_, QLatin1String(kDeclarationTable));
        t.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            DeclarationLine l;
            l.EilNr = int(t.field(QStringLiteral("EilNr")).asInteger());
            l.Tekstas = t.field(QStringLiteral("Tekstas")).asString();
            // Trimmed so that a formula of blanks counts as empty and " = " is recognised as "=".
            l.Formule1 = t.field(QStringLiteral("Formule1")).asString().trimmed();
            l.Formule2 = t.field(QStringLiteral("Formule2")).asString().trimmed();
            l.Tipas = int(t.field(QStringLiteral("Tipas")).asInteger());
            r.lines.push_back(l);
        }
    }
    core::WorkProgressScope progress(progress_, QStringLiteral("Prašom palaukti - skaičiuoju..."),
                                     qint64(r.lines.size()));
    // Zeroed at the start, so a sum line that names itself or a later line reads 0 there.
    DeclarationSlots taxableSlots{}, vatSlots{};
    qint64 done = 0;
    for (DeclarationLine &l : r.lines) {
        // Checked before each line. The result then carries the amounts found so far, but written
        // stays false and the table keeps its old ones.
        if (progress.stepAndCancelled(++done)) {
            r.cancelled = true;
            return r;
        }
        // The same limits as in EvaluateSumFormula. A line numbered outside them is still computed
        // and saved, but sum lines can't refer to it.
        const bool inSlots = l.EilNr >= 1 && l.EilNr <= 50;
        // s1 and s2 are what the row stores, v1 and v2 what the slots receive; the two differ in
        // sign for account lines.
        std::optional<double> s1, s2;
        double v1 = 0, v2 = 0;  // signed, rounded
        switch (l.Tipas) {
        case ByAccount:
            if (!l.Formule1.isEmpty()) {
                // A balance of -1234.6 gives v1 = -1235 and a stored 1235: the declaration shows
                // it without a sign, while sum lines still subtract it.
                v1 = core::RoundToDecimals(0, ledgerBalance(l.Formule1));
                if (const auto s = stored(v1)) s1 = std::fabs(*s);
            }
            if (!l.Formule2.isEmpty()) {
                v2 = core::RoundToDecimals(0, ledgerBalance(l.Formule2));
                if (const auto s = stored(v2)) s2 = std::fabs(*s);
            }
            break;
        case SalesByVatCode:
        case PurchasesByVatCode: {
            double t = 0, v = 0;
            if (!byVatCode(l.Tipas == SalesByVatCode, l.Formule1, &t, &v)) {
                r.missingVatCode = missing_;
                return r;
            }
            // Cost lines are added before rounding, so parts of 0.4 and 0.4 make 1, not 0.
            if (l.Tipas == PurchasesByVatCode) purchaseCosts(l.Formule1, &t, &v);
            v1 = core::RoundToDecimals(0, t);
            v2 = core::RoundToDecimals(0, v);
            s1 = stored(v1);
            s2 = stored(v2);
            break;
        }
        case PurchaseReturns:
        case SalesReturns: {
            double t = 0, v = 0;
            returns(l.Tipas == SalesReturns, &t, &v);
            v1 = core::RoundToDecimals(0, t);
            v2 = core::RoundToDecimals(0, v);
            s1 = stored(v1);
            s2 = stored(v2);
            break;
        }
        case SumLine: {
            // The first formula reads the taxable slots and the second the VAT slots, so the same
            // line number means a different amount in each.
            if (const auto a = EvaluateSumFormula(l.Formule1, taxableSlots)) {
                v1 = core::RoundToDecimals(0, *a);
                s1 = stored(v1);
            }
            // "=" takes over the first column's result; EvaluateSumFormula would find no operator
            // in it and return none.
            if (l.Formule2 == u"=") {
                v2 = v1;
                s2 = s1;
            } else if (const auto a = EvaluateSumFormula(l.Formule2, vatSlots)) {
                v2 = core::RoundToDecimals(0, *a);
                s2 = stored(v2);
            }
            break;
        }
        default:
            break;
        }
        l.Suma1 = s1;
        l.Suma2 = s2;
        if (inSlots) {
            taxableSlots[size_t(l.EilNr)] += s1 ? v1 : 0;
            vatSlots[size_t(l.EilNr)] += s2 ? v2 : 0;
        }
    }

    {
        // One transaction, committed after the last row is posted, keeps rows of two different
        // periods from mixing in the table.
        db::Transaction tx;
        db::Table t(folder_, QLatin1String(kDeclarationTable));
        t.open();
        for (const DeclarationLine &l : r.lines) {
            // A row that is no longer there is passed over, and the others are still written.
            if (!t.findKey({l.EilNr})) continue;
            db::EditGuard edit(t, db::EditGuard::Start::Edit);
            // None is written as null, which clears an amount left from an earlier computation.
            t.field(QStringLiteral("Suma1")).setValue(l.Suma1 ? QVariant(*l.Suma1) : QVariant());
            t.field(QStringLiteral("Suma2")).setValue(l.Suma2 ? QVariant(*l.Suma2) : QVariant());
            edit.post();
        }
        tx.commit();
    }
    core::noteTableWritten(QLatin1String(kDeclarationTable));
    r.written = true;
    return r;
}

}  // namespace

// '-' wins wherever it stands: "10:20-30" splits into "10:20" and "30". A formula without a
// separator is a range of one code.
CodeBounds SplitDeclarationRange(const QString &formula) {
    qsizetype at = formula.indexOf(u'-');
    if (at < 0) at = formula.indexOf(u':');
    if (at < 0) return {formula.trimmed(), formula.trimmed()};
    return {formula.left(at).trimmed(), formula.mid(at + 1).trimmed()};
}

std::optional<double> EvaluateSumFormula(const QString &formula, const DeclarationSlots &lineAmounts) {
    static const QString operators = QStringLiteral("+-*/%");
    std::vector<std::pair<QChar, QString>> terms;  // the operator before each operand
    QChar op;
    qsizetype start = 0;
    for (qsizetype i = 0; i < formula.size(); ++i) {
        if (!operators.contains(formula.at(i))) continue;
        terms.emplace_back(op, formula.mid(start, i - start));
        op = formula.at(i);
        start = i + 1;
    }
    if (terms.empty()) return std::nullopt;
    terms.emplace_back(op, formula.mid(start));
    const auto number = [](const QString &text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok ? n : 0;
    };
    const auto slot = [&](const QString &text) {
        const int n = number(text);
        if (n < 1 || n > 50) return 0.0;
        return lineAmounts[size_t(n)];
    };
    double acc = slot(terms.front().second);
    for (size_t i = 1; i < terms.size(); ++i) {
        const auto &[o, operand] = terms[i];
        if (o == u'+') acc += slot(operand);
        else if (o == u'-') acc -= slot(operand);
        else if (o == u'*') acc *= slot(operand);
        else if (o == u'/') acc = slot(operand) == 0 ? 0 : acc / slot(operand);
        else acc = acc * number(operand) * 0.01;
    }
    return acc;
}

// Stores the amounts as given, without rounding, and leaves the sum lines that use this line as
// they are.
void SaveDeclarationAmounts(int eilNr, std::optional<double> suma1, std::optional<double> suma2) {
    const QString folder = core::session().dataFolder;
    {
        db::Transaction tx;
        db::Table t(folder, QLatin1String(kDeclarationTable));
        t.open();
        // With no such line nothing changes, so this also skips the change note below.
        if (!t.findKey({eilNr})) return;
        db::EditGuard edit(t, db::EditGuard::Start::Edit);
        t.field(QStringLiteral("Suma1")).setValue(suma1 ? QVariant(*suma1) : QVariant());
        t.field(QStringLiteral("Suma2")).setValue(suma2 ? QVariant(*suma2) : QVariant());
        edit.post();
        tx.commit();
    }
    core::noteTableWritten(QLatin1String(kDeclarationTable));
}

// A new run for each call starts with empty caches, so invoices entered since the last computation
// are counted.
DeclarationResult ComputeDeclaration(const DeclarationPeriod &period, core::WorkProgress *progress) {
    DeclarationRun run(period, progress);
    return run.run();
}

}  // namespace tax
