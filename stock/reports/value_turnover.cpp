/*
 * Works out the stock turnover of a period in money: opening balance, receipts, issues and closing
 * balance, with the account postings beside the documents. Calculate loads departments, stocked
 * goods and account lines into hashes, then makes five passes over purchases, movement receipts,
 * sales, movement issues and write-offs. A document dated before the period only changes opening_;
 * one inside it goes into receipts_ or issues_ and gets rows in rows_. The row helpers share
 * documentText_, lineCount_ and side_, which have to be set before a row is added. At the end, or
 * on a cancel, write() copies the rows and the account sums into the two work tables.
 */
#include "stock/reports/value_turnover.h"

#include "core/lookups/payment_term_types.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "stock/lot.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

QString vtT(const char *name) { return QString::fromLatin1(name); }

// A null or blank mark gives an empty text and so counts as not confirmed.
bool vtConfirmed(const QVariant &mark) { return mark.toString().trimmed() == QLatin1String("T"); }
bool isG(const QVariant &v) { return v.toString().trimmed() == QLatin1String("G"); }
// Keeps a null code apart from code 0, so that the report row stores null for it.
std::optional<qint64> vtCode(const db::Query &q, int column) {
    return q.kind(column) == db::Query::Kind::Null ? std::nullopt : std::optional<qint64>(q.integer(column));
}

// A date column as yyyymmdd, a blank date first.
QString vtDate(const QString &field) {
    // Characters 1-4, 6-7 and 9-10 are joined, so "2024-03-15" becomes 20240315 and compares as a
    // plain number with start_ and end_. A null date turns into 0 and falls before any positive
    // start.
    return QStringLiteral("CAST(substr(ifnull(%1, ''), 1, 4) || substr(ifnull(%1, ''), 6, 2) || "
                          "substr(ifnull(%1, ''), 9, 2) AS INTEGER)")
        .arg(field);
}

// The field order is a contract with write(), which appends its values by position.
db::TableDef padApDef() {
    using T = db::FieldType;
    db::TableDef def;
    def.fields = {{QStringLiteral("Einr"), T::AutoInc},          {QStringLiteral("Dnum"), T::Integer},
                  {QStringLiteral("Data"), T::Alpha, 10},        {QStringLiteral("Tpkodas"), T::Integer},
                  {QStringLiteral("Pavadinimas"), T::Alpha, 50}, {QStringLiteral("Suma"), T::Number},
                  {QStringLiteral("Saskaita"), T::Alpha, 10},    {QStringLiteral("Debetas"), T::Number},
                  {QStringLiteral("Kreditas"), T::Number},       {QStringLiteral("DokumentoNr"), T::Alpha, 20}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Einr");
    primary.fields = {primary.name};
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

// Bsask alone is the primary key, which works because sums_ is keyed by account and yields each
// account once.
db::TableDef padSasDef() {
    using T = db::FieldType;
    db::TableDef def;
    def.fields = {{QStringLiteral("Bsask"), T::Alpha, 10},
                  {QStringLiteral("Debetas"), T::Number},
                  {QStringLiteral("Kreditas"), T::Number}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Bsask");
    primary.fields = {primary.name};
    primary.primary = true;
    def.indexes = {primary};
    return def;
}

}  // namespace

// One movement header kept in memory, because the same movement can be a receipt for one
// department and an issue for another, and the sales pass looks up its receiver too.
struct ValueTurnover::Movement {
    qint64 number = 0;
    int date = 0;
    QString dateText;
    bool confirmed = false;
    bool carriedForward = false;
    int sender = 0, receiver = 0;
    double value = 0;
};

// The lookups that Calculate fills before the first pass; departmentCounts and the movement
// helpers read them, so they give no useful result earlier.
struct ValueTurnover::Data {
    struct Department {
        QString name, account;
        // The department this one rolls up into; unset when the column is null.
        std::optional<int> main;
    };
    QHash<int, Department> departments;
    // Account lines of a document, in their table's order.
    QHash<qint64, std::vector<AccountLine>> purchaseLines, movementLines, saleLines, productionLines, writeOffLines;
    // Stocked goods codes.
    QSet<qint64> stocked;
};

ValueTurnover::ValueTurnover(ValueTurnoverParams params) : p_(std::move(params)), d_(new Data) {
    departments_ = parseCodeRange(p_.departments, 0, 999999);
    // Exactly 0 to 999999 is treated as no restriction. The sales pass then takes the cost from
    // the sale header and skips the costly walk over the lot links.
    defaultRange_ = departments_.from == 0 && departments_.to == 999999;
    start_ = dateNumber(p_.periodStart);
    end_ = dateNumber(p_.periodEnd);
    rowsTable_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("PadAp"), padApDef());
    accountsTable_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("PadSas"), padSasDef());
}

ValueTurnover::~ValueTurnover() = default;

QString ValueTurnover::rowsTableName() const { return rowsTable_->name(); }
QString ValueTurnover::accountsTableName() const { return accountsTable_->name(); }

// Tells whether a department belongs to the report, and may overwrite the argument. With the range
// 10-19 and roll-up on, department 25 whose main is 12 becomes 12 and counts. Only one level is
// followed, and the argument is changed even when the main department lies outside too, so callers
// pass a copy.
bool ValueTurnover::departmentCounts(int &department) const {
    if (!departments_.contains(department) && p_.rollUp) {
        const auto it = d_->departments.constFind(department);
        if (it != d_->departments.constEnd() && it->main)
            department = *it->main;
    }
    return departments_.contains(department);
}

// Adds to rows_ by kind: 1 is a document row, 2 an account posting, anything else a heading or
// total with just a name and an amount. Kind 1 also takes documentText_, and kind 2 reads side_
// and lineCount_, so the caller sets those first.
void ValueTurnover::AddReportRow(qint64 number, std::optional<qint64> client, const QString &date, int kind,
                                 std::optional<double> amount, const QString &account, const QString &name) {
    if (kind == 1) {
        PadApRow r;
        r.Dnum = number;
        r.Data = date;
        r.Tpkodas = client;
        r.Pavadinimas = name;
        r.Suma = amount;
        r.DokumentoNr = documentText_;
        rows_.push_back(r);
    } else if (kind == 2) {
        // The first posting shares the row of its document and later ones get rows of their own: a
        // document with three postings takes three rows, not four. This relies on lineCount_ being
        // zeroed for each document; otherwise its first posting would start a new row.
        if (lineCount_ != 0 || rows_.empty())
            rows_.emplace_back();
        // Taken after the append, since growing the vector can move its elements.
        PadApRow &r = rows_.back();
        r.Saskaita = account;
        (side_ == 1 ? r.Debetas : r.Kreditas) = amount;
        ++lineCount_;
    } else {
        PadApRow r;
        r.Pavadinimas = name;
        r.Suma = amount;
        rows_.push_back(r);
    }
}

// Side 1 adds to the debit, any other side to the credit. An account met for the first time starts
// from zero on both.
void ValueTurnover::AddAccountTotal(const QString &account, double amount) {
    auto &[debit, credit] = sums_[account];
    (side_ == 1 ? debit : credit) += amount;
}

// Sends one posting both to the rows and to the account sums. side_ is set first because both
// calls choose debit or credit by it.
void ValueTurnover::accountLine(const AccountLine &line) {
    side_ = line.side;
    AddReportRow(0, std::nullopt, QString(), 2, line.amount, line.account, QString());
    AddAccountTotal(line.account, line.amount);
}

// Counts a movement as a receipt; the caller has already checked the receiving department. The end
// date is tested here because the movements are read without a date limit, unlike the other
// documents.
void ValueTurnover::AddMovementReceipt(const Movement &m) {
    if (!m.confirmed || m.date > end_)
        return;
    if (m.date < start_) {
        opening_ += m.value;
        return;
    }
    receipts_ += m.value;
    // The sender's name is preferred even for a carried-forward movement; "Likutis" and "Nerasta"
    // are used only when the sender is not among the departments.
    const auto it = d_->departments.constFind(m.sender);
    const QString name = it != d_->departments.constEnd() ? it->name
                         : m.carriedForward                 ? QStringLiteral("Likutis")
                                                            : QStringLiteral("Nerasta");
    documentText_ = QString::number(m.number);
    lineCount_ = 0;
    AddReportRow(m.number, m.sender, m.dateText, 1, m.value, QString(), name);
    for (const AccountLine &l : d_->movementLines.value(m.number))
        accountLine(l);
}

// Mirror of AddMovementReceipt with the receiver as the other party. Carried-forward movements are
// left out, so they only ever add stock. A movement of 100 between two departments of the report
// adds 100 to both receipts_ and issues_ and leaves the closing balance unchanged.
void ValueTurnover::AddMovementIssue(const Movement &m) {
    if (!m.confirmed || m.carriedForward || m.date > end_)
        return;
    if (m.date < start_) {
        opening_ -= m.value;
        return;
    }
    issues_ += m.value;
    const auto it = d_->departments.constFind(m.receiver);
    const QString name = it != d_->departments.constEnd() ? it->name : QStringLiteral("Nerasta");
    documentText_ = QString::number(m.number);
    lineCount_ = 0;
    AddReportRow(m.number, m.receiver, m.dateText, 1, m.value, QString(), name);
    for (const AccountLine &l : d_->movementLines.value(m.number))
        accountLine(l);
}

// Runs the whole report. The order of the passes is the order of the rows, and the totals are
// added only once the passes feeding them are done.
void ValueTurnover::Calculate(core::WorkProgress *progress) {
    rows_.clear();
    sums_.clear();
    opening_ = receipts_ = issues_ = 0;
    cancelled_ = false;
    const QString f = p_.dataFolder;
    core::WorkProgressScope scope(progress);
    db::Query q(f);
    // Gives the record count for the progress display, through its own query so that a result open
    // in q is not disturbed.
    const auto count = [&](const char *table) {
        const db::SqlTable t(f, vtT(table), QStringLiteral("t"));
        db::Query c(f);
        c.exec(QStringLiteral("SELECT count(*) FROM %1").arg(t.from()));
        return c.integer(0);
    };

    // Dictionaries and account lines, each table read once.
    {
        const db::SqlTable t(f, vtT(ddf::Padal::table_), QStringLiteral("t"));
        q.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                   .arg(t.field(vtT(ddf::Padal::Kodas)), t.field(vtT(ddf::Padal::Pava)),
                        t.field(vtT(ddf::Padal::Bsask)), t.field(vtT(ddf::Padal::PagrPadalinys)), t.from()));
        for (; !q.eof(); q.next()) {
            Data::Department &dep = d_->departments[int(q.integer(0))];
            dep.name = q.value(1).toString();
            dep.account = q.value(2).toString();
            if (q.kind(3) != db::Query::Kind::Null)
                dep.main = int(q.integer(3));
        }
        const db::SqlTable g(f, vtT(ddf::prekes::table_), QStringLiteral("g"));
        const db::SqlTable l(f, vtT(ddf::Lentyna::table_), QStringLiteral("l"));
        // Goods count as stocked when their Lentyna record has 'S' in Poz. The inner join drops
        // goods without such a record, and the purchase pass ignores lines of goods missing from
        // this set.
        q.exec(QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4 WHERE trim(%5) = 'S'")
                   .arg(g.field(vtT(ddf::prekes::PrKodas)), g.from(), l.from(),
                        l.where(vtT(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(vtT(ddf::prekes::LNr))),
                        l.field(vtT(ddf::Lentyna::Poz))));
        for (; !q.eof(); q.next())
            d_->stocked.insert(q.integer(0));
        // Groups the postings of one table by document number, in the order they were added. A
        // table without a department column passes nullptr and gets kBlank on its lines. The where
        // text is glued straight onto the table name, so it has to begin with a blank.
        const auto lines = [&](const char *table, const char *number, const char *department,
                               QHash<qint64, std::vector<AccountLine>> &into, const QString &where = QString()) {
            const db::SqlTable t(f, vtT(table), QStringLiteral("t"));
            q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6%7 ORDER BY %8")
                       .arg(t.field(vtT(number)), t.field(QStringLiteral("Sapoz")), t.field(QStringLiteral("Suma")),
                            t.field(QStringLiteral("Bsask")),
                            department ? t.field(vtT(department)) : QStringLiteral("NULL"), t.from(), where,
                            t.addedOrder()));
            for (; !q.eof(); q.next())
                into[q.integer(0)].push_back({int(q.integer(1)), q.real(2), q.value(3).toString(),
                                              q.kind(4) == db::Query::Kind::Null ? DocLine::kBlank : int(q.integer(4))});
        };
        lines(ddf::pirkim3::table_, ddf::pirkim3::Faktnr, ddf::pirkim3::Pkodas, d_->purchaseLines);
        lines(ddf::pvid3::table_, ddf::pvid3::Nr, nullptr, d_->movementLines);
        lines(ddf::pard3::table_, ddf::pard3::FaktNr, ddf::pard3::Pkodas, d_->saleLines);
        // Uses the same alias "t" as the lambda, so that the field name in the condition fits the
        // query built there. The Dtip condition is needed because the hashes are keyed by document
        // number alone, and postings of different document kinds with equal numbers would
        // otherwise mix.
        const db::SqlTable b(f, vtT(ddf::buh2::table_), QStringLiteral("t"));
        lines(ddf::buh2::table_, ddf::buh2::Dnum, nullptr, d_->productionLines,
              QStringLiteral(" WHERE %1 = 11").arg(b.field(vtT(ddf::buh2::Dtip))));
        lines(ddf::buh2::table_, ddf::buh2::Dnum, nullptr, d_->writeOffLines,
              QStringLiteral(" WHERE %1 = 8").arg(b.field(vtT(ddf::buh2::Dtip))));
    }

    // A cancelled run still writes the rows gathered so far. They lack the later totals, and the
    // opening row has no amount yet.
    const auto stop = [&] {
        cancelled_ = true;
        write();
    };
    scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju..."), count(ddf::pirkim1::table_));
    // The opening balance is not known until the last pass, so its row is placed now and gets its
    // amount at the very end.
    AddReportRow(0, std::nullopt, QString(), 3, std::nullopt, QString(), QStringLiteral("Pradinis likutis:"));

    // Pass 1: purchases and production receipts.
    {
        struct Value {
            double plain = 0, withCosts = 0;
            bool any = false;
        };
        // The stocked lines' values of each purchase, by department rule.
        QHash<qint64, std::vector<std::tuple<int, double, double>>> purchaseValues;  // department, PrSuma, PiSuma
        const db::SqlTable l(f, vtT(ddf::pirkim2::table_), QStringLiteral("l"));
        q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                   .arg(l.field(vtT(ddf::pirkim2::FaktNr)), l.field(vtT(ddf::pirkim2::Pkodas)),
                        l.field(vtT(ddf::pirkim2::PrKodas)), l.field(vtT(ddf::pirkim2::PrSuma)),
                        l.field(vtT(ddf::pirkim2::PiSuma)), l.from()));
        // Collected before the headers are read, so each purchase finds its lines by number
        // without a query of its own. A null line department is kept as kBlank and replaced by the
        // header's later.
        for (; !q.eof(); q.next())
            if (d_->stocked.contains(q.integer(2)))
                purchaseValues[q.integer(0)].emplace_back(
                    q.kind(1) == db::Query::Kind::Null ? DocLine::kBlank : int(q.integer(1)), q.real(3), q.real(4));
        const db::SqlTable h(f, vtT(ddf::pirkim1::table_), QStringLiteral("h"));
        const db::SqlTable m(f, vtT(ddf::Mter::table_), QStringLiteral("m"));
        // The first arg() call fills %1 to %9 and the second %10 to %16, so a new column shifts
        // both lists and the column numbers read below. The left join keeps purchases without a
        // matching payment term; they count as positive.
        q.prepare(
            QStringLiteral(
                "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13 FROM %14 LEFT JOIN %15 ON "
                "%16 WHERE %2 <= ? ORDER BY %2, %1")
                .arg(h.field(vtT(ddf::pirkim1::FaktNr)), vtDate(h.field(vtT(ddf::pirkim1::FaktD))),
                     h.field(vtT(ddf::pirkim1::FaktD)), h.field(vtT(ddf::pirkim1::TFaktNr)),
                     m.field(vtT(ddf::Mter::Tipas)), h.field(vtT(ddf::pirkim1::Gpoz)),
                     h.field(vtT(ddf::pirkim1::PKodas)), h.field(vtT(ddf::pirkim1::Suma)),
                     h.field(vtT(ddf::pirkim1::TpKodas)))
                .arg(h.field(vtT(ddf::pirkim1::TPav)), h.field(vtT(ddf::pirkim1::PKnyg)),
                     h.field(vtT(ddf::pirkim1::TPoz)), h.field(vtT(ddf::pirkim1::Tipas)), h.from(),
                     core::PaymentTermsSql(f, m.alias()),
                     core::PaymentTermOn(m.alias(), h.field(vtT(ddf::pirkim1::MTerm)))));
        q.bind(1, end_);
        q.exec();
        qint64 done = 0;
        for (; !q.eof(); q.next()) {
            // Stepped before any filter, so skipped documents move the progress too.
            if (scope.stepAndCancelled(++done))
                return stop();
            if (!vtConfirmed(q.value(11)))
                continue;
            const qint64 number = q.integer(0);
            const int date = int(q.integer(1));
            const double sign = isG(q.value(4)) ? -1 : 1;
            const bool production = isG(q.value(5));
            const int headDepartment = int(q.integer(6));
            double value = 0;
            // A production receipt is valued as a whole from its header and belongs to the
            // header's department; its lines are not consulted.
            if (production) {
                int department = headDepartment;
                if (!departmentCounts(department))
                    continue;
                value = q.real(7);
            } else {
                // Only lines of counted departments add up, so a purchase split over departments
                // enters with just its share. With the range 1-1, lines of 100 in department 1 and
                // 60 in department 2 give 100 before costs.
                for (const auto &[lineDepartment, amount, costs] : purchaseValues.value(number)) {
                    int department = lineDepartment == DocLine::kBlank ? headDepartment : lineDepartment;
                    if (!departmentCounts(department))
                        continue;
                    // With an amount of 100 and costs of 5 the line adds 105, but on a negative
                    // document it takes off 100, without the costs.
                    value += sign < 0 ? -amount : amount + costs;
                }
            }
            // Values below a cent are dropped entirely, which also skips purchases with no counted
            // line; neither the opening balance nor the rows see them.
            if (std::fabs(value) <= 0.009)
                continue;
            if (date < start_) {
                opening_ += value;
                continue;
            }
            receipts_ += value;
            documentText_ = q.value(3).toString();
            lineCount_ = 0;
            AddReportRow(number, vtCode(q, 8), q.value(2).toString(), 1, value, QString(), q.value(9).toString());
            // Production shows only its debit postings. A purchase shows postings only when PKnyg
            // is filled in, each tested by its own department or, if blank, the header's.
            if (production) {
                for (const AccountLine &a : d_->productionLines.value(number))
                    if (a.side == 1)
                        accountLine(a);
            } else if (!q.value(10).toString().trimmed().isEmpty()) {
                for (const AccountLine &a : d_->purchaseLines.value(number)) {
                    int department = a.department == DocLine::kBlank ? headDepartment : a.department;
                    if (departmentCounts(department))
                        accountLine(a);
                }
            }
        }
    }

    // The movements, read once for passes 2 and 4.
    std::vector<Movement> movements;
    {
        const db::SqlTable h(f, vtT(ddf::Pvid1::table_), QStringLiteral("h"));
        q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 ORDER BY %1")
                   .arg(h.field(vtT(ddf::Pvid1::Nr)), vtDate(h.field(vtT(ddf::Pvid1::Data))),
                        h.field(vtT(ddf::Pvid1::Data)), h.field(vtT(ddf::Pvid1::Tpoz)), h.field(vtT(ddf::Pvid1::Rpoz)),
                        h.field(vtT(ddf::Pvid1::Siuntejas)), h.field(vtT(ddf::Pvid1::Gavejas)),
                        h.field(vtT(ddf::Pvid1::Suma)), h.from()));
        for (; !q.eof(); q.next()) {
            Movement mv;
            mv.number = q.integer(0);
            mv.date = int(q.integer(1));
            mv.dateText = q.value(2).toString();
            mv.confirmed = vtConfirmed(q.value(3));
            // The null test comes first so that only a stored -99 marks the movement as carried
            // forward.
            mv.carriedForward = q.kind(4) != db::Query::Kind::Null && q.integer(4) == -99;
            mv.sender = int(q.integer(5));
            mv.receiver = int(q.integer(6));
            mv.value = q.real(7);
            movements.push_back(mv);
        }
    }
    // Pass 2: receipts by receiving department (number order within one).
    {
        // Pointers into movements, valid because the vector no longer grows from here on.
        std::vector<const Movement *> byReceiver;
        for (const Movement &mv : movements)
            byReceiver.push_back(&mv);
        std::stable_sort(byReceiver.begin(), byReceiver.end(),
                         [](const Movement *a, const Movement *b) { return a->receiver < b->receiver; });
        for (const Movement *mv : byReceiver) {
            // A copy, as the roll-up may change it while the movement keeps its real receiver.
            int receiver = mv->receiver;
            if (departmentCounts(receiver))
                AddMovementReceipt(*mv);
        }
    }
    // Placed here because receipts_ is complete once purchases and movement receipts are in.
    AddReportRow(0, std::nullopt, QString(), 3, receipts_, QString(), QStringLiteral("Iš viso pajamų:"));
    rows_.emplace_back();

    // Pass 3: sales at cost; with a department range the value of their lot
    // links whose lots lie in it.
    scope.progress().start(QStringLiteral("Prašom palaukti - skaičiuoju..."), count(ddf::pard1::table_));
    {
        // Cost of each sale within the department range, by sale number; it stays empty without a
        // restriction.
        QHash<qint64, double> linkValues;
        if (!defaultRange_) {
            // Receipt departments: the line's, else the header's.
            QHash<qint64, int> receiptHead;
            QHash<QPair<qint64, qint64>, int> receiptLine;
            const db::SqlTable ph(f, vtT(ddf::pirkim1::table_), QStringLiteral("h"));
            q.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                       .arg(ph.field(vtT(ddf::pirkim1::FaktNr)), ph.field(vtT(ddf::pirkim1::PKodas)), ph.from()));
            for (; !q.eof(); q.next())
                receiptHead.insert(q.integer(0), int(q.integer(1)));
            const db::SqlTable pl(f, vtT(ddf::pirkim2::table_), QStringLiteral("l"));
            // Only lines with a department of their own are stored, so a missing key means that
            // the header's department applies.
            q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %3 IS NOT NULL")
                       .arg(pl.field(vtT(ddf::pirkim2::FaktNr)), pl.field(vtT(ddf::pirkim2::EilNr)),
                            pl.field(vtT(ddf::pirkim2::Pkodas)), pl.from()));
            for (; !q.eof(); q.next())
                receiptLine.insert({q.integer(0), q.integer(1)}, int(q.integer(2)));
            QHash<qint64, int> movementReceiver;
            for (const Movement &mv : movements)
                movementReceiver.insert(mv.number, mv.receiver);
            const db::SqlTable k(f, vtT(ddf::pard4::table_), QStringLiteral("k"));
            q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                       .arg(k.field(vtT(ddf::pard4::Faktnr)), k.field(vtT(ddf::pard4::Dtipas)),
                            k.field(vtT(ddf::pard4::Pirknr)), k.field(vtT(ddf::pard4::Eilnr)),
                            k.field(vtT(ddf::pard4::Prsuma)), k.from()));
            for (; !q.eof(); q.next()) {
                const qint64 receipt = q.integer(2);
                // Stays -1 when the lot's document is not found; a range starting at 0 or above
                // does not contain it, so the link adds nothing.
                int department = -1;
                if (IsReceiptLot(int(q.integer(1)))) {
                    const auto head = receiptHead.constFind(receipt);
                    if (head != receiptHead.constEnd()) {
                        // The header's department is the fallback: with 3 on the header and 7 on
                        // the line the lot belongs to 7.
                        department = *head;
                        const auto line = receiptLine.constFind({receipt, q.integer(3)});
                        if (line != receiptLine.constEnd())
                            department = *line;
                    }
                } else {
                    department = movementReceiver.value(receipt, -1);
                }
                // A sale drawing 40 from a lot in department 1 and 60 from one in department 2 is
                // worth 40 in a report on department 1.
                if (departmentCounts(department))
                    linkValues[q.integer(0)] += q.real(4);
            }
        }
        const db::SqlTable h(f, vtT(ddf::pard1::table_), QStringLiteral("h"));
        const db::SqlTable m(f, vtT(ddf::Mter::table_), QStringLiteral("m"));
        q.prepare(
            QStringLiteral(
                "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 LEFT JOIN %12 ON %13 "
                "WHERE %2 <= ? ORDER BY %2, %1")
                .arg(h.field(vtT(ddf::pard1::FaktNr)), vtDate(h.field(vtT(ddf::pard1::FaktD))),
                     h.field(vtT(ddf::pard1::FaktD)), h.field(vtT(ddf::pard1::DokumentoNr)),
                     m.field(vtT(ddf::Mter::Tipas)), h.field(vtT(ddf::pard1::SandSuma)),
                     h.field(vtT(ddf::pard1::Tipas)), h.field(vtT(ddf::pard1::TpKodas)),
                     h.field(vtT(ddf::pard1::TPav)))
                .arg(h.field(vtT(ddf::pard1::TPoz)), h.from(), core::PaymentTermsSql(f, m.alias()),
                     core::PaymentTermOn(m.alias(), h.field(vtT(ddf::pard1::MTerm)))));
        q.bind(1, end_);
        q.exec();
        qint64 done = 0;
        for (; !q.eof(); q.next()) {
            if (scope.stepAndCancelled(++done))
                return stop();
            if (!vtConfirmed(q.value(9)))
                continue;
            const qint64 number = q.integer(0);
            const double sign = isG(q.value(4)) ? -1 : 1;
            // The header cost takes its sign from the payment term type, so 80 becomes -80 for
            // type "G" and lowers the issues. Link values are used with the sign they are stored
            // with, and a sale without counted links gives 0.
            const double value = defaultRange_ ? q.real(5) * sign : linkValues.value(number);
            // Sales with Tipas "G" stay even at zero value, so their postings still reach the
            // report.
            if (std::fabs(value) <= 0.009 && !isG(q.value(6)))
                continue;
            if (int(q.integer(1)) < start_) {
                opening_ -= value;
                continue;
            }
            issues_ += value;
            documentText_ = q.value(3).toString();
            lineCount_ = 0;
            AddReportRow(number, vtCode(q, 7), q.value(2).toString(), 1, value, QString(), q.value(8).toString());
            for (const AccountLine &a : d_->saleLines.value(number)) {
                // A blank department counts as code 0 here, not as a header department as with
                // purchases, so such postings show when 0 is counted.
                int department = a.department == DocLine::kBlank ? 0 : a.department;
                if (departmentCounts(department))
                    accountLine(a);
            }
        }
    }

    // Pass 4: issues by sending department (in number order with the roll-up).
    {
        std::vector<const Movement *> bySender;
        for (const Movement &mv : movements)
            bySender.push_back(&mv);
        // Without this sort the list keeps the number order of the query, which is what the
        // roll-up uses.
        if (!p_.rollUp)
            std::stable_sort(bySender.begin(), bySender.end(),
                             [](const Movement *a, const Movement *b) { return a->sender < b->sender; });
        for (const Movement *mv : bySender) {
            int sender = mv->sender;
            if (departmentCounts(sender))
                AddMovementIssue(*mv);
        }
    }

    // Pass 5: write-offs; raw materials used in production ("3") credit their
    // lines' accounts and debit the department's own account.
    {
        // Material cost by write-off number and account; the ordered inner map makes the postings
        // come out in account order.
        std::map<qint64, std::map<QString, double>> production;
        const db::SqlTable h(f, vtT(ddf::Atsnur1::table_), QStringLiteral("h"));
        const db::SqlTable l(f, vtT(ddf::atsnur2::table_), QStringLiteral("l"));
        // Limited to the period on both sides, because earlier write-offs only change the opening
        // balance and need no postings. The date expression occurs twice, hence the two bound
        // values.
        q.prepare(QStringLiteral("SELECT %1, %2, sum(%3) FROM %4 JOIN %5 ON %6 WHERE %7 >= ? AND %7 <= ? AND "
                                 "trim(%8) = 'T' AND trim(%9) = '3' GROUP BY %1, %2")
                      .arg(h.field(vtT(ddf::Atsnur1::Nr)), l.field(vtT(ddf::atsnur2::Bsask)),
                           l.field(vtT(ddf::atsnur2::PrSuma)), h.from(), l.from(),
                           l.where(vtT(ddf::atsnur2::Nr), QStringLiteral("="), h.field(vtT(ddf::Atsnur1::Nr))),
                           vtDate(h.field(vtT(ddf::Atsnur1::Data))), h.field(vtT(ddf::Atsnur1::Tpoz)),
                           h.field(vtT(ddf::Atsnur1::Npoz))));
        q.bind(1, start_);
        q.bind(2, end_);
        q.exec();
        for (; !q.eof(); q.next())
            production[q.integer(0)][q.value(1).toString()] += q.real(2);
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 WHERE %2 <= ? ORDER BY %1")
                      .arg(h.field(vtT(ddf::Atsnur1::Nr)), vtDate(h.field(vtT(ddf::Atsnur1::Data))),
                           h.field(vtT(ddf::Atsnur1::Data)), h.field(vtT(ddf::Atsnur1::Tpoz)),
                           h.field(vtT(ddf::Atsnur1::Pkodas)), h.field(vtT(ddf::Atsnur1::Suma)),
                           h.field(vtT(ddf::Atsnur1::Komentaras)), h.field(vtT(ddf::Atsnur1::Npoz)))
                      .arg(h.from()));
        q.bind(1, end_);
        q.exec();
        for (; !q.eof(); q.next()) {
            // After a roll-up this holds the main department's code, so the account debited below
            // is the main department's.
            int department = int(q.integer(4));
            if (!departmentCounts(department) || !vtConfirmed(q.value(3)))
                continue;
            const qint64 number = q.integer(0);
            const double value = q.real(5);
            if (int(q.integer(1)) < start_) {
                opening_ -= value;
                continue;
            }
            issues_ += value;
            const QString comment = q.value(6).toString();
            documentText_ = QString::number(number);
            lineCount_ = 0;
            // The client code is 0, and the comment serves as the name, with a fixed text when it
            // is empty.
            AddReportRow(number, 0, q.value(2).toString(), 1, value, QString(),
                         comment.isEmpty() ? QStringLiteral("Atsargų nurašymas") : comment);
            if (q.value(7).toString().trimmed() != QLatin1String("3")) {
                for (const AccountLine &a : d_->writeOffLines.value(number))
                    accountLine(a);
            } else {
                const QString own = d_->departments.value(department).account;
                for (const auto &[account, sum] : production[number]) {
                    // Each material sum is posted twice to stay balanced: 50 on an account gives a
                    // credit of 50 there and a debit of 50 on the department's own account. The
                    // trailing 0 is a department that accountLine does not read.
                    accountLine({2, sum, account, 0});
                    accountLine({1, sum, own, 0});
                }
            }
        }
    }

    AddReportRow(0, std::nullopt, QString(), 3, issues_, QString(), QStringLiteral("Iš viso išlaidų:"));
    rows_.emplace_back();
    // For example, an opening of 1000 with receipts of 300 and issues of 450 closes at 850.
    AddReportRow(0, std::nullopt, QString(), 3, opening_ + receipts_ - issues_, QString(),
                 QStringLiteral("Galutinis likutis:"));
    rows_.emplace_back();
    // Lists the accounts below the closing balance. A side within 0.001 of zero is left blank,
    // which hides rounding remainders, but the account keeps its row.
    for (const auto &[account, s] : sums_) {
        PadApRow r;
        r.Saskaita = account;
        if (std::fabs(s.first) > 0.001)
            r.Debetas = s.first;
        if (std::fabs(s.second) > 0.001)
            r.Kreditas = s.second;
        rows_.push_back(r);
    }
    // The first row is the opening one added before the passes; only now have all five of them
    // finished changing opening_.
    rows_.front().Suma = opening_;
    write();
}

// Replaces the contents of both work tables from memory. Unset numbers and empty texts are stored
// as null, so blank cells stay distinct from zeros.
void ValueTurnover::write() {
    const auto opt = [](const auto &v) { return v ? QVariant(*v) : QVariant(); };
    const auto text = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    rowsTable_->replaceRows(qint64(rows_.size()), [&](qint64 i, QVariantList &v) {
        const PadApRow &r = rows_[size_t(i)];
        // Einr is the position counted from 1, so sorting by it restores the order in which the
        // rows were built. The values follow the field order of padApDef.
        v << i + 1 << opt(r.Dnum) << text(r.Data) << opt(r.Tpkodas) << text(r.Pavadinimas) << opt(r.Suma)
          << text(r.Saskaita) << opt(r.Debetas) << opt(r.Kreditas) << text(r.DokumentoNr);
    });
    // Copied into a vector because the callback asks for rows by index. The sums go out unrounded,
    // including the tiny ones blanked in the report rows.
    std::vector<std::pair<QString, std::pair<double, double>>> sums(sums_.begin(), sums_.end());
    accountsTable_->replaceRows(qint64(sums.size()), [&](qint64 i, QVariantList &v) {
        v << sums[size_t(i)].first << sums[size_t(i)].second.first << sums[size_t(i)].second.second;
    });
}

}  // namespace stock
