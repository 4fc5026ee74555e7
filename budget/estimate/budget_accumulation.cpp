/*
 * Turns the lines of report definitions into budget rows of one month. ParseAccountExpression
 * splits each line's expressions into account ranges, accountsIn widens the ranges to the accounts
 * of the chart, and the amounts found under those accounts are summed by department, project, item
 * and kind in a MonthRows. BudgetAccumulation::Accumulate drives this: it runs check, gathers
 * everything in memory and opens a transaction only for the final write. For user reports
 * UserReportRun gathers, and it has to load the chart, the ledger and the payments before it adds
 * any expression. For creditors the amounts come from the function the caller passes in, matched
 * to the accounts of the definition by expense item.
 */
#include "budget/estimate/budget_accumulation.h"

#include "budget/budget_names.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace budget {

namespace {

namespace B = ddf::BiudzetSamata;

const QString kSection = QStringLiteral("VartAtaskSamata");
// Numbers of coded messages: 13 is asked before rows of the month are replaced, 37 is shown once
// the new ones are written.
constexpr int kAlreadyAccumulated = 13;
constexpr int kAccumulated = 37;

QString budgetTable() { return l1(B::table_); }

// The chart of accounts in text order (a small dictionary read whole).
QStringList readChart(const QString &folder) {
    QStringList out;
    db::Query q(folder);
    const db::SqlTable s(folder, l1(ddf::SASK::table_), QStringLiteral("s"));
    q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(s.field(l1(ddf::SASK::BSASK)), s.from()));
    for (; !q.eof(); q.next()) out << q.value(0).toString().trimmed();
    // Sorted here with QString's own comparison because accountsIn searches the list with
    // lower_bound under the same comparison; a database's sort order could differ from it.
    std::sort(out.begin(), out.end());
    // Codes that become equal after trimming must be merged: a code standing twice in the chart
    // would have its amounts added twice.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The departments that have a parent (a small dictionary read whole).
QHash<int, int> readParents(const QString &folder) {
    // Departments without a parent are left out, so a lookup that finds nothing means the
    // department stands for itself.
    QHash<int, int> out;
    db::Query q(folder);
    const db::SqlTable p(folder, l1(ddf::Padal::table_), QStringLiteral("p"));
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL AND %2 <> 0")
               .arg(p.field(l1(ddf::Padal::Kodas)), p.field(l1(ddf::Padal::PagrPadalinys)), p.from()));
    for (; !q.eof(); q.next()) out.insert(q.value(0).toInt(), q.value(1).toInt());
    return out;
}

// The accounts of the chart from low to high, compared as text.
QStringList accountsIn(const QStringList &chart, const AccountExpression::Range &r) {
    QStringList out;
    // Both ends are included and the comparison is by text, not by number: 6110 to 6190 takes in
    // 61105 but not 61901. A single code is the range from itself to itself and gives nothing when
    // the chart lacks it. An empty low end starts at the beginning of the chart; an empty high
    // end, or a low above the high, gives no accounts.
    for (auto it = std::lower_bound(chart.begin(), chart.end(), r.low); it != chart.end() && *it <= r.high; ++it)
        out << *it;
    return out;
}

// The month's sum for one account, department, project and side of the ledger; the account is the
// key it is stored under in ledger_.
struct LedgerRow {
    int department = 0;
    int project = 0;
    bool debit = false;
    double amount = 0;
};

struct PaymentRow {
    int department = 0;
    int project = 0;
    double amount = 0;  // receipts negative
};

// The month's rows being gathered, in the order they were made.
class MonthRows {
public:
    MonthRows(const QString &month, const QHash<int, int> &parents) : month_(month), parents_(parents) {}

    // Goes up one level only: if 12 belongs to 10 and 10 belongs to 1, amounts of 12 go to 10 and
    // amounts of 10 go to 1.
    int department(int code) const { return parents_.value(code, code); }

    // Adds amounts to the row of the same department, project, item and kind, or starts that row.
    // Credit comes before debit in the arguments. The department is taken as given, so callers
    // pass it through department() first. The minus flag is stored when the row is started and is
    // not part of the key.
    void add(int department, int project, double credit, double debit, const QString &item, int kind, bool minus) {
        // Callers pass 0 for a side they do not want, so a call with nothing left to add ends here
        // and makes no empty row.
        if (std::abs(debit) < 0.01 && std::abs(credit) < 0.01) return;
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(department).arg(project).arg(item).arg(kind);
        auto it = index_.constFind(key);
        qsizetype at = 0;
        if (it == index_.constEnd()) {
            at = rows_.size();
            index_.insert(key, at);
            rows_.push_back(Row{department, project, item, kind, 0, 0, minus});
        } else {
            at = *it;
        }
        Row &row = rows_[size_t(at)];
        // Each side is tested by itself: with debit 0.005 and credit 120.50 only the credit is
        // added. Rounding after every addition keeps floating-point residue from building up in
        // the sums.
        if (std::abs(debit) > 0.009) row.debit = core::RoundToDecimals(2, debit + row.debit);
        if (std::abs(credit) > 0.009) row.credit = core::RoundToDecimals(2, credit + row.credit);
    }

    // Replaces the month's rows of the kinds by these, inside the caller's
    // transaction.
    void write(const QString &folder, const QList<int> &kinds) const {
        // Old rows are removed even when none were gathered, so a run that finds nothing leaves
        // the month empty for these kinds. Kinds outside the list keep their rows.
        db::Table t(folder, budgetTable());
        t.open();
        t.setIndexFields(QStringLiteral("MetaiMenuo;Pozymis"));
        for (int kind : kinds) {
            // The range gives a value for both fields of the index chosen above, month and kind,
            // so it depends on that index being set first.
            t.setRange({month_, kind}, {month_, kind});
            // There is no next() here: the loop relies on remove() bringing the following row
            // under the cursor.
            for (t.first(); !t.eof();) t.remove();
        }
        // The range still covers only the last kind, while the rows inserted below can be of any
        // kind in the list.
        t.cancelRange();
        for (const Row &r : rows_) {
            db::EditGuard edit(t, db::EditGuard::Start::Insert);
            t.field(l1(B::Padalinys)).setValue(r.department);
            t.field(l1(B::Projektas)).setValue(r.project);
            t.field(l1(B::Istraipsnis)).setValue(r.item);
            t.field(l1(B::MetaiMenuo)).setValue(month_);
            t.field(l1(B::Pozymis)).setValue(r.kind);
            // A side without an amount is left unset instead of being written as 0. Amounts that
            // cancel out, such as 50 and -50, still leave a row with neither side set.
            if (r.debit != 0) t.field(l1(B::DebLikutis)).setValue(r.debit);
            if (r.credit != 0) t.field(l1(B::KreLikutis)).setValue(r.credit);
            t.field(l1(B::Minusas)).setValue(r.minus);
            edit.post();
        }
    }

private:
    struct Row {
        int department;
        int project;
        QString item;
        int kind;
        double debit;
        double credit;
        bool minus;
    };
    QString month_;
    // Held by reference, so the hash must outlive this object.
    const QHash<int, int> &parents_;
    std::vector<Row> rows_;
    // Holds positions in rows_ and not pointers, since push_back may move the rows in memory.
    QHash<QString, qsizetype> index_;
};

// Whether the table holds rows of the month (or of any month when month is
// empty) of one of the kinds.
bool hasRows(const QString &folder, const QString &month, const QList<int> &kinds) {
    // The list of kinds must not be empty, or WHERE would be left without a condition. The kinds
    // go into the text as numbers, while the month is bound as a parameter.
    db::Query q(folder);
    const db::SqlTable b(folder, budgetTable(), QStringLiteral("b"));
    QStringList conditions;
    for (int kind : kinds) {
        const QString k = QString::number(kind);
        conditions << (month.isEmpty() ? b.where(l1(B::Pozymis), QStringLiteral("="), k)
                                       : QStringLiteral("(%1 AND %2)")
                                             .arg(b.where(l1(B::MetaiMenuo), QStringLiteral("="), QStringLiteral(":m")),
                                                  b.where(l1(B::Pozymis), QStringLiteral("="), k)));
    }
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(b.from(), conditions.join(QStringLiteral(" OR "))));
    // The text contains :m only when a month was given. It occurs once for each kind, and this one
    // bind serves them all.
    if (!month.isEmpty()) q.bind(QStringLiteral("m"), month);
    q.exec();
    return !q.eof();
}

// The two lists share no kind, so a run in one mode neither deletes the other mode's rows nor asks
// about them. These four equal the positions 1 to 4 of the definition columns.
const QList<int> kUserReportKinds{kEstimate, kFinancing, kCashExpenses, kActualExpenses};
const QList<int> kCreditorKinds{kCreditorDebt};

// The message also says where the reports are made and how they are named
// for the budget (within the 255 characters of a coded message): no window
// sets the keys (budget/README.md, step by step).
core::Ask noDefinition() {
    return core::Ask::refusal(
        0, QStringLiteral("Nenurodyta vartotojo ataskaita! Vartotojo ataskaitos apibrėžiamos Didžiosios knygos "
                          "meniu „Žodynai“ → „Vartotojo ataskaitų apibrėžimas“. Sąmatai jos nurodomos įmonės .pdb "
                          "failo skyriuje [VartAtaskSamata] raktais E1–E5, pvz. E1=Atask1.db (bylos kodas 1)."));
}

// The user-report mode over the definitions that exist.
class UserReportRun {
public:
    UserReportRun(const QString &folder, const BudgetSettings &settings, const MonthBounds &month)
        : folder_(folder), settings_(settings), month_(month), parents_(readParents(folder)),
          rows_(month.month, parents_) {}

    // False when cancelled.
    bool run(core::WorkProgress *progress) {
        // Works in two passes. The first collects the accounts of every definition, so that the
        // ledger is read with a single query; the second goes through the same lines again and
        // adds the amounts.
        chart_ = readChart(folder_);
        std::vector<std::vector<tax::DefinitionLine>> definitions;
        QStringList accounts;
        bool payments = false;
        for (const QString &name : settings_.definitions) {
            const QString table = DefinitionTableOf(folder_, name);
            // A definition whose table does not exist is passed over; check has already reported
            // it by name.
            if (table.isEmpty()) continue;
            definitions.push_back(tax::ReadDefinitionLines(folder_, table, tax::DefinitionFamily::UserReports));
            for (const tax::DefinitionLine &line : definitions.back()) {
                if (line.Tipas.trimmed() != QLatin1String("1")) continue;
                for (int k = 0; k < 4; ++k) {
                    const AccountExpression e = ParseAccountExpression(line.Saskait[size_t(k)]);
                    // With payments switched on, the third column is filled from payments and
                    // receipts, so its accounts are not needed from the ledger. A flag is enough,
                    // because readPayments loads the whole month whatever the items.
                    if (k == 2 && settings_.payments) {
                        payments = payments || !e.ranges.empty();
                        continue;
                    }
                    for (const AccountExpression::Range &r : e.ranges) accounts << accountsIn(chart_, r);
                }
            }
        }
        // Overlapping ranges name the same account repeatedly, and each entry left here costs a
        // bound parameter in the ledger query.
        accounts.removeDuplicates();
        readLedger(accounts);
        if (payments) readPayments();
        for (const auto &lines : definitions) {
            core::WorkProgressScope scope(progress, progressCaption(), qint64(lines.size()));
            qint64 done = 0;
            for (const tax::DefinitionLine &line : lines) {
                // Leaves rows_ partly filled, so the caller must drop the run when this returns
                // false.
                if (scope.stepAndCancelled(++done)) return false;
                if (line.Tipas.trimmed() != QLatin1String("1")) continue;
                // The column position gives the kind: index 0 becomes kEstimate (1) and index 3
                // becomes kActualExpenses (4).
                for (int k = 0; k < 4; ++k) addExpression(line.Kodas, line.Saskait[size_t(k)], k + 1);
            }
        }
        return true;
    }

    const MonthRows &rows() const { return rows_; }

private:
    void readLedger(const QStringList &accounts) {
        // Without accounts the IN list would be empty, and there would be nothing to look up.
        if (accounts.isEmpty()) return;
        db::Query q(folder_);
        const db::SqlTable l(folder_, l1(ddf::buh2::table_), QStringLiteral("l"));
        QStringList marks;
        for (qsizetype i = 0; i < accounts.size(); ++i) marks << QStringLiteral(":a%1").arg(i);
        // GROUP BY names the selected columns by position, so adding or moving a column means
        // changing these numbers and the q.value indexes below. A missing department or project is
        // grouped under 0.
        q.prepare(QStringLiteral("SELECT %1, %2, coalesce(%3, 0), coalesce(%4, 0), CASE WHEN %5 = 1 THEN 1 ELSE 0 END, "
                                 "sum(coalesce(%6, 0)) FROM %7 WHERE %8 AND %9 GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2")
                      .arg(l.field(l1(ddf::buh2::Bsask)), l.field(l1(ddf::buh2::Rdata)),
                           l.field(l1(ddf::buh2::Pkodas)), l.field(l1(ddf::buh2::Projekt)),
                           l.field(l1(ddf::buh2::Sapoz)), l.field(l1(ddf::buh2::Suma)), l.from(),
                           l.in(l1(ddf::buh2::Bsask), marks.join(u',')),
                           l.between(l1(ddf::buh2::Rdata), QStringLiteral(":p"), QStringLiteral(":g"))));
        // The marks carry a colon for the SQL text, while bind takes the bare name: ":a0" is bound
        // as "a0".
        for (qsizetype i = 0; i < accounts.size(); ++i) q.bind(marks.at(i).mid(1), accounts.at(i));
        q.bind(QStringLiteral("p"), month_.first);
        q.bind(QStringLiteral("g"), month_.last);
        q.exec();
        for (; !q.eof(); q.next())
            ledger_[q.value(0).toString().trimmed()].push_back(
                LedgerRow{q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt() == 1, q.value(5).toDouble()});
    }

    void readPayments() {
        // Reads one table into payments_, summed by item, department and project. Only rows marked
        // 'T' with an item and a date within the month count.
        const auto read = [this](const char *table, const char *istraipsnis, const char *pkodas, const char *projekt,
                                 const char *suma, const char *mdata, const char *tpoz, double sign) {
            db::Query q(folder_);
            const db::SqlTable m(folder_, l1(table), QStringLiteral("m"));
            q.prepare(QStringLiteral("SELECT %1, coalesce(%2, 0), coalesce(%3, 0), sum(coalesce(%4, 0)) FROM %5 "
                                     "WHERE %6 AND %7 = 'T' AND %1 IS NOT NULL GROUP BY 1, 2, 3 ORDER BY 1")
                          .arg(m.field(l1(istraipsnis)), m.field(l1(pkodas)), m.field(l1(projekt)),
                               m.field(l1(suma)), m.from(),
                               m.between(l1(mdata), QStringLiteral(":p"), QStringLiteral(":g")), m.field(l1(tpoz))));
            q.bind(QStringLiteral("p"), month_.first);
            q.bind(QStringLiteral("g"), month_.last);
            q.exec();
            // The item is found without regard to case.
            for (; !q.eof(); q.next())
                payments_[q.value(0).toString().trimmed().toUpper()].push_back(
                    PaymentRow{q.value(1).toInt(), q.value(2).toInt(), sign * q.value(3).toDouble()});
        };
        using namespace ddf;
        // Payments are read with sign 1 and receipts with -1 into the same lists, so they offset
        // each other when added: 300 paid and 50 received for one item, department and project end
        // as a debit of 250.
        read(mok2::table_, mok2::Istraipsnis, mok2::Pkodas, mok2::Projekt, mok2::Suma, mok2::Mdata, mok2::Tpoz, 1);
        read(ipl2::table_, ipl2::Istraipsnis, ipl2::Pkodas, ipl2::Projekt, ipl2::Suma, ipl2::Mdata, ipl2::Tpoz, -1);
    }

    // Adds what one column of a definition line selects, under the line's code as the item. It
    // reads only what readLedger and readPayments have loaded, so an account not collected in the
    // first pass of run adds nothing.
    void addExpression(const QString &item, const QString &text, int kind) {
        const AccountExpression e = ParseAccountExpression(text);
        const bool fromPayments = kind == kCashExpenses && settings_.payments;
        for (const AccountExpression::Range &r : e.ranges) {
            for (const QString &account : accountsIn(chart_, r)) {
                if (fromPayments) {
                    // The payment-method and debt-account tokens select no
                    // payments of their own here.
                    if (e.paymentMethods || e.debtAccount) continue;
                    // Here the chart's account code is compared with the payment's expense item,
                    // in upper case on both sides. The net amount goes to the debit side, and the
                    // [deb] and [kre] tokens have no effect on it.
                    for (const PaymentRow &p : payments_.value(account.toUpper()))
                        rows_.add(rows_.department(p.department), p.project, 0, p.amount, item, kind, e.minus);
                    continue;
                }
                for (const LedgerRow &l : ledger_.value(account)) {
                    // A ledger row carries one side. With [deb] a credit row yields 0 on both
                    // sides, and add discards it.
                    const double debit = l.debit && e.debit ? l.amount : 0;
                    const double credit = !l.debit && e.credit ? l.amount : 0;
                    rows_.add(rows_.department(l.department), l.project, credit, debit, item, kind, e.minus);
                }
            }
        }
    }

    QString folder_;
    // Refers to the caller's settings, which must stay alive until run has finished.
    const BudgetSettings &settings_;
    MonthBounds month_;
    // rows_ keeps a reference to this hash, so a copy of the whole object would still look into
    // the original's hash.
    QHash<int, int> parents_;
    MonthRows rows_;
    QStringList chart_;
    QHash<QString, std::vector<LedgerRow>> ledger_;
    QHash<QString, std::vector<PaymentRow>> payments_;
};

}  // namespace

BudgetSettings ReadBudgetSettings(const QString &pdbPath) {
    BudgetSettings s;
    const ini::IniFile pdb(pdbPath);
    for (int n = 1; n <= 5; ++n) {
        const QString name = pdb.readString(kSection, QStringLiteral("E%1").arg(n)).trimmed();
        // Reading stops at the first gap: with E1, E2 and E4 filled in, E4 is not read.
        if (name.isEmpty()) break;
        s.definitions << name;
    }
    s.creditorAccount = pdb.readString(kSection, QStringLiteral("E20")).trimmed();
    // This key lives in a different section from the E keys, and payments are used when it is
    // absent.
    s.payments = pdb.readBool(QStringLiteral("VartAtask"), QStringLiteral("Mokejimai"), true);
    return s;
}

QString DefinitionTableOf(const QString &folder, const QString &name) {
    QString n = name.trimmed();
    if (!n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)) n += QStringLiteral(".db");
    const QString prefix = tax::DefinitionFamilyPrefix(tax::DefinitionFamily::UserReports);
    // Only a line table of the store: its prefix, one code, ".db".
    if (n.size() != prefix.size() + 4 || !n.startsWith(prefix, Qt::CaseInsensitive)) return QString();
    const QChar code = tax::definitionCodeOf(n.mid(prefix.size(), 1));
    if (code.isNull()) return QString();
    const QString table = tax::lineTableName(tax::DefinitionFamily::UserReports, code);
    return db::Folder::tableExists(folder, table) ? table : QString();
}

core::Ask MissingDefinition(const QString &name) {
    return core::Ask::notice(0, QStringLiteral("Nerastas ataskaitos apibrėžimo failas ") + name);
}

// Reads from the front and cuts off each part as it is recognised. "[deb]suma(6110-6190)" loses
// "[deb]", which turns credit off, then "suma(", and the remaining "6110-6190)" becomes the range
// 6110 to 6190. Empty text gives no ranges.
AccountExpression ParseAccountExpression(const QString &text, bool tokens) {
    AccountExpression e;
    QString t = text.trimmed();
    if (tokens) {
        const auto take = [&t](const QString &token) {
            if (!t.startsWith(token, Qt::CaseInsensitive)) return false;
            t = t.mid(token.size());
            return true;
        };
        // Tokens are recognised only at the front and in this order, since each test looks at what
        // the previous one left.
        e.paymentMethods = take(QStringLiteral("[mbud]"));
        e.debtAccount = take(QStringLiteral("[skolsask]"));
        if (take(QStringLiteral("[deb]")))
            e.credit = false;
        else if (take(QStringLiteral("[kre]")))
            e.debit = false;
    }
    // Tested before plain "suma", which it contains, and cut off before the search for a range
    // sign, which would otherwise find this minus. The cut is by length, six characters for
    // "-suma(" and five for "suma(", so the word has to stand first.
    if (t.contains(QLatin1String("-suma"), Qt::CaseInsensitive)) {
        t = t.mid(6);
        e.minus = tokens;
    } else if (t.contains(QLatin1String("suma"), Qt::CaseInsensitive)) {
        t = t.mid(5);
    }
    // The closing bracket ends the last code.
    const auto code = [](QString c, bool last) {
        c = c.trimmed();
        if (last && c.endsWith(u')')) c.chop(1);
        return c.trimmed();
    };
    if (t.trimmed().isEmpty()) return e;
    // A semicolon makes the text a list of single codes, in which a dash is not a range sign:
    // "6110;6120-6130" gives 6110 and one code spelled "6120-6130". Empty entries are dropped.
    if (t.contains(u';')) {
        const QStringList parts = t.split(u';');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString c = code(parts.at(i), i == parts.size() - 1);
            if (!c.isEmpty()) e.ranges.push_back({c, c});
        }
        return e;
    }
    // A dash takes precedence over a colon, and the text is split at the first one found. Either
    // end may come out empty; accountsIn decides what that selects.
    const QChar sign = t.contains(u'-') ? u'-' : (t.contains(u':') ? u':' : QChar());
    if (!sign.isNull()) {
        const qsizetype at = t.indexOf(sign);
        e.ranges.push_back({code(t.left(at), false), code(t.mid(at + 1), true)});
        return e;
    }
    const QString c = code(t, true);
    if (!c.isEmpty()) e.ranges.push_back({c, c});
    return e;
}

std::optional<MonthBounds> MonthOf(const QString &typed) {
    const QString t = typed.trimmed();
    const QStringList parts = t.split(u'.');
    if (parts.size() != 2) return std::nullopt;
    bool okYear = false, okMonth = false;
    const int year = parts.at(0).toInt(&okYear);
    const int month = parts.at(1).toInt(&okMonth);
    // The year needs four characters, but the month may be typed with one digit: 3 is accepted and
    // comes out as 03 in the texts built below.
    if (!okYear || !okMonth || parts.at(0).size() != 4 || month < 1 || month > 12 || year < 1) return std::nullopt;
    const QDate first(year, month, 1);
    MonthBounds b;
    b.month = first.toString(QStringLiteral("yyyy.MM"));
    b.first = first.toString(QStringLiteral("yyyy.MM.dd"));
    b.last = QDate(year, month, first.daysInMonth()).toString(QStringLiteral("yyyy.MM.dd"));
    return b;
}

// In January this gives December of the year before. addMonths shortens a day the earlier month
// lacks, so on the 31st the result is still the previous month.
QString PreviousMonth(const QDate &today) { return today.addMonths(-1).toString(QStringLiteral("yyyy.MM")); }

BudgetAccumulation::BudgetAccumulation(const QString &dataFolder, const BudgetSettings &settings)
    : data_(dataFolder), settings_(settings) {}

void BudgetAccumulation::check(core::Checks &checks, AccumulationMode mode, const MonthBounds &month) const {
    QStringList firstFour = settings_.definitions.mid(0, 4);
    firstFour.removeAll(QString());
    // Returning here also protects the calls to definitions.first() below and in Accumulate, which
    // need a list that is not empty.
    if (firstFour.isEmpty()) {
        checks.refuse(noDefinition());
        return;
    }
    const bool creditors = mode == AccumulationMode::Creditors;
    if (hasRows(data_, month.month, creditors ? kCreditorKinds : kUserReportKinds))
        checks.confirm(core::Ask::question(kAlreadyAccumulated));
    if (checks.ended()) return;
    if (creditors) {
        // Only the first definition serves the creditors, so without its table there is nothing to
        // run. The user reports can go on with the definitions that remain, hence a refusal here
        // and mere notices below.
        if (DefinitionTableOf(data_, settings_.definitions.first()).isEmpty()) {
            core::Ask refusal = MissingDefinition(settings_.definitions.first());
            refusal.kind = core::Ask::Kind::Refusal;
            checks.refuse(refusal);
        }
        return;
    }
    for (const QString &name : settings_.definitions)
        if (DefinitionTableOf(data_, name).isEmpty()) checks.notice(MissingDefinition(name));
}

BudgetAccumulation::Result BudgetAccumulation::Accumulate(AccumulationMode mode, const MonthBounds &month,
                                                          const core::Answers &answers, core::WorkProgress *progress,
                                                          const CreditorTotalsSource &creditors) {
    // Tested ahead of the checks, so the user is not asked about replacing rows for a run that
    // cannot start.
    if (mode == AccumulationMode::Creditors && !creditors) {
        answers.show(core::Ask::refusal(
            0, QStringLiteral("Klientų suvestinė pagal padalinius,projektus,objektus nepasiekiama.")));
        return Result::Refused;
    }
    if (core::answerChecks([&](core::Checks &c) { check(c, mode, month); }, answers)) return Result::Refused;
    // Called only before a transaction is opened, which is what makes its message that nothing was
    // accumulated true.
    const auto cancelled = [&answers] {
        answers.show(core::Ask::notice(0, QStringLiteral("Duomenų kaupimas nutrauktas: nieko nesukaupta.")));
        return Result::Cancelled;
    };
    if (mode == AccumulationMode::UserReports) {
        UserReportRun run(data_, settings_, month);
        if (!run.run(progress)) return cancelled();
        {
            db::Transaction tx;
            run.rows().write(data_, kUserReportKinds);
            tx.commit();
        }
    } else {
        // The first run ever also brings the opening balances.
        const bool firstRun = !hasRows(data_, QString(), kCreditorKinds);
        const std::optional<std::vector<CreditorTotals>> totals =
            creditors(month.first, month.last, settings_.creditorAccount, progress);
        if (!totals) return cancelled();
        // The pointers lead into totals, which must stay alive and unchanged until the last line
        // has been processed.
        QHash<QString, std::vector<const CreditorTotals *>> byItem;
        for (const CreditorTotals &t : *totals) {
            // Totals without a department or an expense item cannot be placed in the budget. The
            // department is tested as it comes, before it is replaced by its parent.
            if (t.Padalinys == 0 || t.IStraipsnis.trimmed().isEmpty()) continue;
            byItem[t.IStraipsnis.trimmed().toUpper()].push_back(&t);
        }
        const QHash<int, int> parents = readParents(data_);
        const QStringList chart = readChart(data_);
        MonthRows rows(month.month, parents);
        const std::vector<tax::DefinitionLine> lines = tax::ReadDefinitionLines(
            data_, DefinitionTableOf(data_, settings_.definitions.first()), tax::DefinitionFamily::UserReports);
        core::WorkProgressScope scope(progress, progressCaption(), qint64(lines.size()));
        qint64 done = 0;
        for (const tax::DefinitionLine &line : lines) {
            if (scope.stepAndCancelled(++done)) return cancelled();
            if (line.Tipas.trimmed() != QLatin1String("1")) continue;
            // Only the fourth column is read. With tokens off, both sides are kept and the minus
            // is ignored.
            const AccountExpression e = ParseAccountExpression(line.Saskait[3], false);
            for (const AccountExpression::Range &r : e.ranges)
                for (const QString &item : accountsIn(chart, r))
                    for (const CreditorTotals *t : byItem.value(item.toUpper())) {
                        const int department = rows.department(t->Padalinys);
                        if (firstRun)
                            rows.add(department, t->Projektas, t->PradKreditas, t->PradDebetas, line.Kodas,
                                     kCreditorDebt, false);
                        // On the first run this merges with the opening amounts, because the key
                        // is the same: an opening credit of 100 and a credit of 40 in the month
                        // make one row of 140. Otherwise the row holds 40.
                        rows.add(department, t->Projektas, t->Kreditas, t->Debetas, line.Kodas, kCreditorDebt, false);
                    }
        }
        {
            db::Transaction tx;
            rows.write(data_, kCreditorKinds);
            tx.commit();
        }
    }
    // Both modes come here only after their commit; a refused or cancelled run has returned
    // earlier.
    core::noteTableWritten(budgetTable());
    answers.show(core::Ask::notice(kAccumulated));
    return Result::Done;
}

}  // namespace budget
