/*
 * Turns the purchases, sales, payments and receipts dated up to the period end into one signed
 * balance per combination of item, department, project, object and client, and those balances into
 * report rows. build() runs the purchase, sales and two settling statements in turn and feeds
 * their lines to a CreditorCollector. Its add() puts an amount under the age left by the last
 * setAgeDate(), so the age has to be set first. Purchases and receipts raise a balance, sales and
 * payments lower it, and a return term turns the sign. The balances are then split by sign into
 * parts 1 and 4; names, totals and row order come last.
 */
#include "debts/creditor_debts.h"

#include "core/lookups/payment_term_types.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "debts/summary/debt_summary.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <cmath>
#include <map>
#include <tuple>

namespace debts {

namespace {

QString creditorField(const char *name) { return QString::fromLatin1(name); }

// Reads the first ten characters, so a time after the date is ignored. Text that is no date gives
// an invalid QDate, which CreditorDebtAge() counts as age 0.
QDate creditorDate(const QString &text) { return QDate::fromString(text.left(10), QStringLiteral("yyyy.MM.dd")); }

// One detail row's key: item, department (0 when none), project and object
// (none when empty), client.
using CreditorDetailKey = std::tuple<QString, int, std::optional<int>, std::optional<int>, qint64>;

// Signed amounts of one key. start holds what is dated before the period and end everything up to
// its last day, so end includes start. days10 and days45 are the parts of end that have aged;
// amounts of 10 days or less are in neither.
struct CreditorDetailSums {
    double start = 0, end = 0, days10 = 0, days45 = 0;
};

// The three filters as parsed. A range is filled only when its flag is set, so the flag has to be
// asked first.
struct CreditorRanges {
    bool department = false, project = false, object = false;
    CodeRange d, p, o;
};

CreditorRanges creditorRangesOf(const CreditorDebtParams &p) {
    CreditorRanges r;
    r.department = !p.departmentRange.trimmed().isEmpty();
    r.project = !p.projectRange.trimmed().isEmpty();
    r.object = !p.objectRange.trimmed().isEmpty();
    if (r.department) r.d = smallRangeOf(p.departmentRange.trimmed());
    if (r.project) r.p = smallRangeOf(p.projectRange.trimmed());
    if (r.object) r.o = smallRangeOf(p.objectRange.trimmed());
    return r;
}

// The range conditions of a statement: the header's department, the line's
// project and object; what is missing is no filter.
QString creditorRangeConditions(const CreditorRanges &r, const QString &department, const QString &project, const QString &object) {
    // Both ends of a range are included. A null column fails the comparison, so under a filter a
    // line without a project drops out, unless the caller passes coalesce(column, 0) as
    // settlingSql() does; it then passes when the range takes in 0.
    QString s;
    if (r.department) s += QStringLiteral(" AND %1 >= :dlo AND %1 <= :dhi").arg(department);
    if (r.project) s += QStringLiteral(" AND %1 >= :plo AND %1 <= :phi").arg(project);
    if (r.object) s += QStringLiteral(" AND %1 >= :olo AND %1 <= :ohi").arg(object);
    return s;
}

// Needs the same ranges the statement text was made from: a placeholder is bound only when
// creditorRangeConditions() wrote it, and both decide by the same flags.
void bindCreditorRanges(db::Query &q, const CreditorRanges &r) {
    if (r.department) {
        q.bind(QStringLiteral("dlo"), r.d.from);
        q.bind(QStringLiteral("dhi"), r.d.to);
    }
    if (r.project) {
        q.bind(QStringLiteral("plo"), r.p.from);
        q.bind(QStringLiteral("phi"), r.p.to);
    }
    if (r.object) {
        q.bind(QStringLiteral("olo"), r.o.from);
        q.bind(QStringLiteral("ohi"), r.o.to);
    }
}

// Null and blank text both mean no value, while a stored 0 is a value of its own. Project 0 and no
// project are therefore separate keys, whereas add() folds a missing department into 0.
std::optional<int> creditorOptionalInt(const QVariant &v) {
    if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return v.toInt();
}

// Gathers the lines of all the statements in one map, so a purchase and its payment offset each
// other when their keys agree. It keeps a reference to the parameters, which must outlive it, and
// the age flags stay in force until the next setAgeDate().
class CreditorCollector {
public:
    CreditorCollector(const CreditorDebtParams &p) : p_(p), endDate_(creditorDate(p.periodTo)) {}

    // The age flags of a document date.
    void setAgeDate(const QString &date) {
        const int age = CreditorDebtAge(endDate_, creditorDate(date));
        // Age 10 sets neither flag, 11 to 45 the first, 46 and more the second. A document dated
        // after the period end has a negative age and sets neither.
        flag10_ = age >= 11 && age <= 45;
        flag45_ = age > 45;
    }
    void add(const QString &item, const QVariant &department, const QVariant &project, const QVariant &object,
             qint64 client, const QString &date, double amount) {
        CreditorDetailSums &s = details_[CreditorDetailKey(item.trimmed(), creditorOptionalInt(department).value_or(0), creditorOptionalInt(project),
                                           creditorOptionalInt(object), client)];
        // The line's own date decides the start balance, whatever date its age was taken from.
        // With a period from 2024.03.01, a line of 2024.02.29 counts in start and end, one of
        // 2024.03.01 in end alone.
        if (date < p_.periodFrom) s.start += amount;
        s.end += amount;
        if (flag10_) s.days10 += amount;
        if (flag45_) s.days45 += amount;
    }
    const std::map<CreditorDetailKey, CreditorDetailSums> &details() const { return details_; }

private:
    const CreditorDebtParams &p_;
    QDate endDate_;
    bool flag10_ = false, flag45_ = false;
    std::map<CreditorDetailKey, CreditorDetailSums> details_;
};

// Sums of one result row; an empty one means that no amount was added, which keeps it apart from a
// computed zero.
struct CreditorResultSums {
    std::optional<double> start, end, days10, days45;
};

// The limit is tested on the amount being added, not on the sum: three amounts of 0.005 leave the
// sum empty, while a single 0.01 is added.
void creditorAddIf(std::optional<double> &to, double v) {
    if (std::abs(v) > 0.009) to = to.value_or(0) + v;
}

void creditorAddOptional(std::optional<double> &to, const std::optional<double> &v) {
    if (v) to = to.value_or(0) + *v;
}

}  // namespace

// Days, months and years are subtracted separately and weighted, so single terms may be negative:
// 20 December at 10 January of the next year gives -10 - 330 + 365 = 25. An invalid date on either
// side gives 0, which falls in no age column.
int CreditorDebtAge(const QDate &end, const QDate &document) {
    if (!end.isValid() || !document.isValid()) return 0;
    return (end.day() - document.day()) + (end.month() - document.month()) * 30 + (end.year() - document.year()) * 365;
}

CreditorDebts::CreditorDebts(CreditorDebtParams params) : p_(std::move(params)) {}

// The payment term comes by LEFT JOIN, so an entry without one stays, with a null type. The lines
// come by an inner join: an entry with no matching line gives no row, and so no VAT either. The
// department filter tests the header's PKodas, but the department selected for the key is the
// line's. build() relies on the sort order, since it closes an entry when the number changes.
QString CreditorDebts::purchasesSql() const {
    const QString f = p_.dataFolder;
    const db::SqlTable h(f, creditorField(ddf::pirknyg1::table_), QStringLiteral("h"));
    const db::SqlTable l(f, creditorField(ddf::pirknyg2::table_), QStringLiteral("l"));
    const db::SqlTable m(f, creditorField(ddf::Mter::table_), QStringLiteral("m"));
    return QStringLiteral(
               "SELECT h.FaktNr, h.FaktD, h.TpKodas, l.Pkodas, m.Tipas, l.Suma, l.Istraipsnis, l.Projekt, "
               "l.Objekt, h.PVMSu, h.IsKur FROM %1 LEFT JOIN %2 ON %3 JOIN %4 ON %5 "
               "WHERE %6 AND h.TPoz = 'T' AND h.Matats IS NULL AND (l.Otipas = 't' OR l.Otipas IS NULL)%7 "
               "ORDER BY %8, %9, %10")
        .arg(h.from(), core::PaymentTermsSql(f, m.alias()),
             core::PaymentTermOn(m.alias(), h.field(creditorField(ddf::pirknyg1::MTerm))), l.from(),
             l.where(creditorField(ddf::pirknyg2::Faktnr), QStringLiteral("="),
                     h.field(creditorField(ddf::pirknyg1::FaktNr))),
             h.where(creditorField(ddf::pirknyg1::FaktD), QStringLiteral("<="),
                     QStringLiteral(":end")),
             creditorRangeConditions(creditorRangesOf(p_), QStringLiteral("h.PKodas"),
                                     QStringLiteral("l.Projekt"), QStringLiteral("l.Objekt")),
             // By date, then number: the date's index serves the period and
             // the lines of one entry stay together.
             h.key(creditorField(ddf::pirknyg1::FaktD)),
             h.key(creditorField(ddf::pirknyg1::FaktNr)),
             l.key(creditorField(ddf::pirknyg2::Faktnr)));
}

// Columns 0 to 8 stand in the same order as in purchasesSql(), and build() reads both by position.
// Column 9 differs: the line's Sapoz here, the header's VAT there. No VAT is selected, so sales
// count by their line sums alone.
QString CreditorDebts::salesSql() const {
    const QString f = p_.dataFolder;
    const db::SqlTable h(f, creditorField(ddf::pard1::table_), QStringLiteral("h"));
    const db::SqlTable l(f, creditorField(ddf::pard3::table_), QStringLiteral("l"));
    const db::SqlTable m(f, creditorField(ddf::Mter::table_), QStringLiteral("m"));
    return QStringLiteral(
               "SELECT h.FaktNr, h.FaktD, h.TpKodas, l.Pkodas, m.Tipas, l.Suma, l.Istraipsnis, l.Projekt, "
               "l.Objekt, l.Sapoz FROM %1 LEFT JOIN %2 ON %3 JOIN %4 ON %5 "
               "WHERE %6 AND h.TPoz = 'T' AND h.MatAts IS NULL "
               "AND (l.Otipas = 'v' OR l.Otipas = 'a' OR l.Otipas IS NULL)%7 ORDER BY %8, %9, %10")
        .arg(
            h.from(), core::PaymentTermsSql(f, m.alias()),
            core::PaymentTermOn(m.alias(), h.field(creditorField(ddf::pard1::MTerm))), l.from(),
            l.where(creditorField(ddf::pard3::FaktNr), QStringLiteral("="),
                    h.field(creditorField(ddf::pard1::FaktNr))),
            h.where(creditorField(ddf::pard1::FaktD), QStringLiteral("<="), QStringLiteral(":end")),
            creditorRangeConditions(creditorRangesOf(p_), QStringLiteral("h.PKodas"),
                                    QStringLiteral("l.Projekt"), QStringLiteral("l.Objekt")),
            h.key(creditorField(ddf::pard1::FaktD)), h.key(creditorField(ddf::pard1::FaktNr)),
            l.key(creditorField(ddf::pard3::FaktNr)));
}

QString CreditorDebts::settlingSql(bool receipts) const {
    // Every paid-document line up to the period end, on the lines' date index.
    const db::SqlTable t(p_.dataFolder, creditorField(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("t"));
    // The markers are filled by number, not by their place in the text: the range conditions are
    // %2 and second in arg(), though they end the statement. Mpoz needs its coalesce because a
    // null compared with 'M' is not true and would drop the line.
    return QStringLiteral("SELECT t.Gkodas, t.Mdata, t.Faktd, t.Avans, t.Suma, t.Istraipsnis, t.Pkodas, t.Projekt, "
                          "t.Objekt FROM %1 WHERE %3 AND t.Tpoz = 'T' AND coalesce(t.Mpoz, '') <> 'M' "
                          "AND t.Gkodas IS NOT NULL%2")
        .arg(t.from(), creditorRangeConditions(creditorRangesOf(p_), QStringLiteral("coalesce(t.Pkodas, 0)"),
                                       QStringLiteral("coalesce(t.Projekt, 0)"),
                                       QStringLiteral("coalesce(t.Objekt, 0)")),
             t.where(creditorField(receipts ? ddf::ipl2::Mdata : ddf::mok2::Mdata), QStringLiteral("<="),
                     QStringLiteral(":end")));
}

void CreditorDebts::build(core::WorkProgress *progress) {
    rows_.clear();
    const QString folder = p_.dataFolder;
    const CreditorRanges ranges = creditorRangesOf(p_);
    CreditorCollector c(p_);
    if (progress) progress->start(QStringLiteral("Kreditorinis įsiskolinimas"), 5);

    // Purchases: the lines of each book entry, then its VAT with the last line's dimensions.
    {
        struct Return {
            qint64 entry;
            QString date;
            QVariant department, project, object;
            qint64 client;
            double amount;
        };
        // Return lines without an item wait here until the statement has been read through; their
        // item is looked up in other tables afterwards.
        std::vector<Return> returnsWithoutItem;
        db::Query q(folder);
        q.prepare(purchasesSql());
        q.bind(QStringLiteral("end"), p_.periodTo);
        bindCreditorRanges(q, ranges);
        qint64 current = -1;
        bool skip = false, isReturn = false;
        double vat = 0;
        QString date, item;
        QVariant department, project, object;
        qint64 client = 0;
        // Adds the VAT of the entry just read. It must run before the variables take the next
        // entry's values, and once more after the loop for the last entry. While current is -1 no
        // entry has been read and there is nothing to close.
        const auto closeEntry = [&] {
            if (current < 0 || skip || std::abs(vat) <= 0.009) return;
            c.setAgeDate(date);
            c.add(item, department, project, object, client, date, isReturn ? -vat : vat);
        };
        for (q.exec(); !q.eof(); q.next()) {
            const qint64 number = q.integer(0);
            if (number != current) {
                closeEntry();
                current = number;
                date = q.value(1).toString();
                const QString term = q.value(4).toString().trimmed();
                skip = date > p_.periodTo || term == QLatin1String("L");
                isReturn = term == QLatin1String("G");
                // The VAT belongs to the header and the join repeats it on every line, so it is
                // taken once, at the entry's first row.
                vat = q.integer(10) == 99 ? 0.0 : q.value(9).toDouble();
                c.setAgeDate(date);
            }
            if (skip) continue;
            // Each line overwrites these, which is how closeEntry() comes to use the last line's
            // values.
            department = q.value(3);
            project = q.value(7);
            object = q.value(8);
            item = q.value(6).toString().trimmed();
            client = q.integer(2);
            double amount = q.value(5).toDouble();
            if (isReturn) {
                amount = -amount;
                if (item.isEmpty()) {
                    returnsWithoutItem.push_back({number, date, department, project, object, client, amount});
                    continue;
                }
            }
            c.add(item, department, project, object, client, date, amount);
        }
        closeEntry();
        // A return line without an item takes the item (and the empty
        // dimensions) of the first line of the purchase it returns.
        if (!returnsWithoutItem.empty()) {
            db::Table invoices(folder, creditorField(ddf::pirkim1::table_));
            invoices.open(db::OpenMode::ReadOnly);
            db::Table lines(folder, creditorField(ddf::pirknyg2::table_));
            lines.open(db::OpenMode::ReadOnly);
            for (Return &r : returnsWithoutItem) {
                QString item;
                // The path runs from the return's book entry to its invoice, to the number of the
                // invoice it returns, to that invoice's book entry and on to its first line. The
                // two searches use different indexes, so the index is set before each of them on
                // every pass. When a link is not found the item stays empty and the amount is
                // still added.
                invoices.setIndexFields(creditorField(ddf::pirkim1::PKnyga));
                if (invoices.findKey({r.entry})) {
                    bool ok = false;
                    const qint64 returned =
                        invoices.field(creditorField(ddf::pirkim1::GrazFaktura)).asString().trimmed().toLongLong(&ok);
                    invoices.setIndexFields(creditorField(ddf::pirkim1::FaktNr));
                    if (ok && invoices.findKey({returned})) {
                        const qint64 book = invoices.field(creditorField(ddf::pirkim1::PKnyga)).asInteger();
                        lines.setRange({book}, {book});
                        lines.first();
                        if (!lines.eof()) {
                            item = lines.field(creditorField(ddf::pirknyg2::Istraipsnis)).asString().trimmed();
                            if (!creditorOptionalInt(r.project)) r.project = lines.field(creditorField(ddf::pirknyg2::Projekt)).value();
                            if (!creditorOptionalInt(r.object)) r.object = lines.field(creditorField(ddf::pirknyg2::Objekt)).value();
                            // Department 0 counts as missing, as it does in the key; a project or
                            // object of 0 counts as given and is kept.
                            if (creditorOptionalInt(r.department).value_or(0) == 0)
                                r.department = lines.field(creditorField(ddf::pirknyg2::Pkodas)).value();
                        }
                        lines.cancelRange();
                    }
                }
                // The flags still hold the age of whatever was added last, so they are set anew
                // for the return's own date.
                c.setAgeDate(r.date);
                c.add(item, r.department, r.project, r.object, r.client, r.date, r.amount);
            }
        }
    }
    if (progress) progress->step(1);

    // Sales: what the buyers owe lowers the balance; returns raise it.
    {
        db::Query q(folder);
        q.prepare(salesSql());
        q.bind(QStringLiteral("end"), p_.periodTo);
        bindCreditorRanges(q, ranges);
        for (q.exec(); !q.eof(); q.next()) {
            const QString term = q.value(4).toString().trimmed();
            // Type "K" is left out here as well as "L"; among the purchases only "L" is.
            if (term == QLatin1String("K") || term == QLatin1String("L")) continue;
            if (q.integer(9) == 2) continue;
            const QString date = q.value(1).toString();
            c.setAgeDate(date);
            const double suma = q.value(5).toDouble();
            // The signs are the reverse of the purchases: a sale line of 100 adds -100, a return
            // line of 100 adds 100.
            c.add(q.value(6).toString(), q.value(3), q.value(7), q.value(8), q.integer(2), date,
                  term == QLatin1String("G") ? suma : -suma);
        }
    }
    if (progress) progress->step(2);

    // Payments lower the balance, receipts raise it.
    for (bool receipts : {false, true}) {
        db::Query q(folder);
        q.prepare(settlingSql(receipts));
        q.bind(QStringLiteral("end"), p_.periodTo);
        bindCreditorRanges(q, ranges);
        for (q.exec(); !q.eof(); q.next()) {
            const QString paid = q.value(1).toString();
            const QString invoiceDate = q.value(2).toString().trimmed();
            // A settled invoice is aged by the invoice's date, so the payment lands in the same
            // age column as the debt it clears: 100 bought 60 days before the end and paid in full
            // leaves days45 at 100 - 100 = 0. An advance, or a line without an invoice date, is
            // aged by its own date. The start balance goes by the payment date in either case.
            c.setAgeDate(q.integer(3) == 1 || invoiceDate.isEmpty() ? paid : invoiceDate);
            const double suma = q.value(4).toDouble();
            c.add(q.value(5).toString(), q.value(6), q.value(7), q.value(8), q.integer(0), paid,
                  receipts ? suma : -suma);
        }
        if (progress) progress->step(receipts ? 4 : 3);
    }

    // The split into parts, per client row.
    using ResultKey = std::tuple<int, QString, std::optional<qint64>>;
    // The key's order is the report's order: part, then item, and within an item the empty client
    // sorts before any code, which puts the item's own row above its client rows.
    std::map<ResultKey, CreditorResultSums> result;
    double total1Start = 0, total1End = 0, total4Start = 0, total4End = 0;
    const auto addToResult = [&](int part, const QString &item, qint64 client, double start, double end, double d10,
                                 double d45) {
        const auto addAll = [&](CreditorResultSums &r) {
            creditorAddIf(r.start, start);
            creditorAddIf(r.end, end);
            creditorAddIf(r.days10, d10);
            creditorAddIf(r.days45, d45);
        };
        // Only the detailed form stores an item row. The short form sums the client rows later,
        // and an item row stored here would then be counted twice.
        if (p_.detailed) addAll(result[ResultKey(part, item, std::nullopt)]);
        addAll(result[ResultKey(part, item, client)]);
    };
    for (const auto &[key, s] : c.details()) {
        const QString &item = std::get<0>(key);
        const qint64 client = std::get<4>(key);
        const double pos10 = std::max(s.days10, 0.0), neg10 = std::min(s.days10, 0.0);
        const double pos45 = std::max(s.days45, 0.0), neg45 = std::min(s.days45, 0.0);
        if (s.start >= 0 && s.end >= 0) {
            addToResult(1, item, client, s.start, s.end, s.days10, s.days45);
            // The totals take the amounts as they are, including those too small for
            // creditorAddIf(), so they are not a sum over the finished rows.
            total1Start += s.start;
            total1End += s.end;
        } else if (s.start < 0 && s.end < 0) {
            // Part 4 shows debtor balances as positive amounts, so the signs are turned.
            addToResult(4, item, client, -s.start, -s.end, std::abs(s.days10), std::abs(s.days45));
            total4Start += -s.start;
            total4End += -s.end;
        } else if (s.start >= 0) {
            // The balance changed sides within the period, so each part gets one end of it. Start
            // 100 and end -40 give part 1 a start of 100 and part 4 an end of 40; a days10 of -40
            // goes to part 4 as 40. The zeros passed for the other ends leave those sums empty.
            addToResult(1, item, client, s.start, 0, pos10, pos45);
            addToResult(4, item, client, 0, -s.end, -neg10, -neg45);
            total1Start += s.start;
            total4End += -s.end;
        } else {
            addToResult(1, item, client, 0, s.end, pos10, pos45);
            addToResult(4, item, client, -s.start, 0, -neg10, -neg45);
            total1End += s.end;
            total4Start += -s.start;
        }
    }
    // No age amounts on a row whose end balance is nothing.
    for (auto &[key, r] : result)
        if (std::abs(r.end.value_or(0)) < 0.01) r.days10 = r.days45 = 0.0;

    // The names: the item's account, a client's code and name.
    std::map<QString, QString> itemNames;
    std::map<qint64, QString> clientNames;
    {
        db::Table accounts(folder, creditorField(ddf::SASK::table_));
        accounts.open(db::OpenMode::ReadOnly);
        db::Table clients(folder, creditorField(ddf::Pirktiek::table_));
        // Client names are needed only in the detailed form; the search in the loop below runs
        // under the same condition, so it does not meet a closed table.
        if (p_.detailed) clients.open(db::OpenMode::ReadOnly);
        for (const auto &[key, r] : result) {
            const QString &item = std::get<1>(key);
            if (!itemNames.count(item))
                itemNames[item] = !item.isEmpty() && accounts.findKey({item})
                                      ? accounts.field(creditorField(ddf::SASK::SAPAV)).asString().trimmed()
                                      : QString();
            const auto client = std::get<2>(key);
            if (p_.detailed && client && !clientNames.count(*client)) {
                // The code is always in the name, so a client not found in the table still shows
                // by its number.
                QString name = QStringLiteral("       ") + QString::number(*client) + QStringLiteral("   ");
                if (clients.findKey({*client})) name += clients.field(creditorField(ddf::Pirktiek::TPav)).asString().trimmed();
                clientNames[*client] = name;
            }
        }
    }
    // Every row passes through here. In the detailed form that drops the blank part 3 row and
    // totals that are zero, too; the short form keeps them all.
    const auto keep = [&](CreditorDebtRow &&row) {
        if (p_.detailed) {
            const auto nonZero = [](const std::optional<double> &v) { return v && *v != 0; };
            if (!nonZero(row.start) && !nonZero(row.end) && !nonZero(row.days10) && !nonZero(row.days45)) return;
        }
        rows_.push_back(std::move(row));
    };
    const auto totals = [&](int part, double start, double end) {
        CreditorDebtRow t;
        t.part = part;
        t.item = QStringLiteral("Iš viso:");
        t.start = start;
        t.end = end;
        keep(std::move(t));
    };
    for (int part : {1, 4}) {
        // The total of part 1 and the blank row go in before the first debtor row, so that rows_
        // runs through parts 1, 2, 3, 4 and 5 in order.
        if (part == 4) {
            totals(2, total1Start, total1End);
            CreditorDebtRow empty;
            empty.part = 3;
            keep(std::move(empty));
        }
        if (p_.detailed) {
            for (const auto &[key, r] : result) {
                if (std::get<0>(key) != part) continue;
                CreditorDebtRow row;
                row.part = part;
                row.item = std::get<1>(key);
                row.client = std::get<2>(key);
                row.name = row.client ? clientNames[*row.client] : itemNames[row.item];
                row.start = r.start;
                row.end = r.end;
                row.days10 = r.days10;
                row.days45 = r.days45;
                keep(std::move(row));
            }
        } else {
            // One row per item: the client rows summed.
            std::map<QString, CreditorResultSums> byItem;
            for (const auto &[key, r] : result) {
                if (std::get<0>(key) != part) continue;
                // Clients are summed only now because the small-amount limit and the clearing of
                // ages work per client: one whose end balance is nothing adds no age amount to its
                // item.
                CreditorResultSums &s = byItem[std::get<1>(key)];
                creditorAddOptional(s.start, r.start);
                creditorAddOptional(s.end, r.end);
                creditorAddOptional(s.days10, r.days10);
                creditorAddOptional(s.days45, r.days45);
            }
            for (const auto &[item, s] : byItem) {
                CreditorDebtRow row;
                row.part = part;
                row.item = item;
                row.name = itemNames[item];
                row.start = s.start;
                row.end = s.end;
                row.days10 = s.days10;
                row.days45 = s.days45;
                keep(std::move(row));
            }
        }
    }
    totals(5, total4Start, total4End);
    if (progress) progress->finish();
}

}  // namespace debts
