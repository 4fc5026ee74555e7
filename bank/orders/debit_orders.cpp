/*
 * Turns unpaid sales invoices into receipts by way of a work table that lives as long as its
 * DebitList. ListOpenInvoices fills the table sorted by buyer, setTicked changes the mark of one
 * row, and rows() reads it all back as a plain list. DebitListLines and FormDebitReceipts both
 * walk that list in runs of equal TpKodas, so the rows of one buyer must stay adjacent; a split
 * run would give the buyer two subtotals or two receipts. FormDebitReceipts makes its checks and
 * asks its question first, then writes all receipts or none. The settings functions stand apart
 * and work on the ini file alone.
 */
#include "bank/orders/debit_orders.h"

#include "bank/work_tables.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "ddf/rows/ipl1.h"
#include "ddf/rows/ipl2.h"
#include "payments/payment_numbers.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"

#include <QDate>
#include <QSet>

#include <cmath>

namespace bank {

namespace {

constexpr int kInternalDepartment = 11;  // client type "vidinis padalinys"
const char kDebitSection[] = "DebetoPavedimai";

QString doTable(const char *name) { return QString::fromLatin1(name); }
double doMoney(double v) { return core::RoundToDecimals(2, v); }

// The column order here is also the value order of appendRecord in ListOpenInvoices, so a field
// added or moved must be added or moved there too. The row number index serves findKey in
// setTicked.
db::TableDef debitListDef() {
    using db::FieldType;
    db::TableDef d;
    d.fields = {workField("Nr", FieldType::AutoInc),      workField("Faktnr", FieldType::Integer),
                workField("Faktd", FieldType::Date),      workField("TpKodas", FieldType::Integer),
                workField("TPav", FieldType::Alpha, 40),  workField("Suma", FieldType::Number),
                workField("Tvirtinti", FieldType::Logical), workField("Padalinys", FieldType::Integer),
                workField("Bsask", FieldType::Alpha, 10)};
    d.indexes = {rowNumberIndex()};
    return d;
}

}  // namespace

DebitSettings ReadDebitSettings(const QString &pdbPath) {
    ini::IniFile f(pdbPath);
    const QString s = QString::fromLatin1(kDebitSection);
    DebitSettings out;
    out.period = f.readString(s, QStringLiteral("Laikotarpis"));
    out.method = f.readString(s, QStringLiteral("Mbudas"));
    out.number = f.readInteger(s, QStringLiteral("Numeris"), 0);
    return out;
}

// The erase precedes the writes in the same change set, so stale keys vanish and the current ones
// are put back in one update. False means the update did not end with Done.
bool SaveDebitSettings(const QString &pdbPath, const DebitSettings &v) {
    ini::IniFile f(pdbPath);
    const QString s = QString::fromLatin1(kDebitSection);
    ini::IniFile::Changes c;
    c.eraseSection(s);
    c.writeString(s, QStringLiteral("Laikotarpis"), v.period);
    c.writeString(s, QStringLiteral("Mbudas"), v.method);
    c.writeInteger(s, QStringLiteral("Numeris"), int(v.number));
    return f.update(c) == ini::IniFile::UpdateResult::Done;
}

// table_ keeps the name that createWorkTable returns; later access goes through it, not through
// the name asked for here.
DebitList::DebitList(const QString &workFolder) : folder_(workFolder) {
    table_ = createWorkTable(folder_, QStringLiteral("PardavFakturos"), debitListDef());
}

// Copying is deleted because of this drop: a second object with the same table_ would remove a
// table still in use.
DebitList::~DebitList() { dropWorkTable(folder_, table_); }

// Keeps the invoices with something left to pay and appends them ticked. The table is emptied
// first, so an earlier list and its ticks are lost even when this run is cancelled at once.
bool DebitList::ListOpenInvoices(const QString &dataFolder, const QString &from, const QString &to,
                                 core::WorkProgress *progress) {
    db::Folder::emptyTable(folder_, table_);
    db::Query q(dataFolder);
    q.setBuffered(true);
    const db::SqlTable p(dataFolder, doTable(ddf::pard1::table_), QStringLiteral("p"));
    const db::SqlTable c(dataFolder, doTable(ddf::Pirktiek::table_), QStringLiteral("c"));
    // The two arg calls fill %1 to %9 and then %10 to %17, so a new column shifts the markers as
    // well as the value(n) positions read below. The LEFT JOIN keeps an invoice whose buyer has no
    // client record, with 0 as its type. Ordering by buyer first makes the runs of equal TpKodas
    // that the later grouping needs.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, coalesce(%9, 0) FROM %10 LEFT JOIN %11 ON %12 WHERE %13 AND %14 AND coalesce(%15, 0) = 0 ORDER BY %16, %17")
                  .arg(p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("FaktD")), p.field(QStringLiteral("Tpkodas")),
                       p.field(QStringLiteral("TPav")), p.field(QStringLiteral("Suma")), p.field(QStringLiteral("Pkodas")),
                       p.field(QStringLiteral("Asuma")), p.field(QStringLiteral("Bsask")), c.field(QStringLiteral("Poztp")))
                  .arg(p.from(), c.from(), c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), p.field(QStringLiteral("Tpkodas"))),
                       p.between(QStringLiteral("FaktD"), QStringLiteral(":a"), QStringLiteral(":b")),
                       p.where(QStringLiteral("Tpoz"), QStringLiteral("="), QStringLiteral("'T'")), p.field(QStringLiteral("VKodas")),
                       p.key(QStringLiteral("Tpkodas")), p.key(QStringLiteral("FaktD"))));
    q.bind(QStringLiteral(":a"), from);
    q.bind(QStringLiteral(":b"), to);
    q.exec();
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Table t(folder_, table_);
    t.open();
    qint64 done = 0;
    bool whole = true;
    for (; !q.eof(); q.next()) {
        // Asked before the row is handled, so the row at which the user cancels is not listed.
        if (scope.stepAndCancelled(++done)) {
            whole = false;
            break;
        }
        // 100.00 less 99.99 leaves 0.01 and is listed, while a paid or overpaid invoice falls out.
        // The 1e-9 lets a difference of 0.009 with binary noise still count as nothing. What is
        // kept rounds to at least 0.01, and FormDebitReceipts relies on that when it tests for an
        // empty total.
        const double open = q.value(4).toDouble() - q.value(6).toDouble();
        if (open <= 0.009 + 1e-9 || q.value(8).toInt() == kInternalDepartment) continue;
        // The null in first place leaves Nr to the AutoInc field.
        t.appendRecord({QVariant(), q.value(0), q.value(1), q.value(2), q.value(3), doMoney(open), true, q.value(5),
                        q.value(7)});
    }
    // Reached after a cancel as well, which is what keeps the rows listed so far.
    tx.commit();
    return whole;
}

// The result is a copy: later setTicked calls do not reach a list already returned.
QList<DebitRow> DebitList::rows() const {
    QList<DebitRow> out;
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        DebitRow r;
        r.line = int(t.field(QStringLiteral("Nr")).asInteger());
        r.Faktnr = t.field(QStringLiteral("Faktnr")).asInteger();
        r.Faktd = t.field(QStringLiteral("Faktd")).asString();
        r.TpKodas = t.field(QStringLiteral("TpKodas")).asInteger();
        r.TPav = t.field(QStringLiteral("TPav")).asString();
        r.Suma = t.field(QStringLiteral("Suma")).asFloat();
        r.Tvirtinti = t.field(QStringLiteral("Tvirtinti")).asBoolean();
        r.Padalinys = int(t.field(QStringLiteral("Padalinys")).asInteger());
        r.Bsask = t.field(QStringLiteral("Bsask")).asString();
        out << r;
    }
    return out;
}

// Finds the row by its Nr, the value rows() hands out as line. A number that is not in the table
// changes nothing.
void DebitList::setTicked(int line, bool ticked) {
    db::Table t(folder_, table_);
    t.open();
    if (!t.findKey({line})) return;
    db::EditGuard e(t);
    t.field(QStringLiteral("Tvirtinti")).setAsBoolean(ticked);
    e.post();
}

// Two buyers, one with 10.00 and 5.50 and the other with 4.50, give six lines: two invoices, the
// subtotal 15.50, the single invoice, the empty line and 20.00. An empty list still gives the
// empty line and a grand total of 0.00.
QList<QStringList> DebitListLines(const QList<DebitRow> &rows) {
    const auto amount = [](double v) { return core::PadNumberLeft(QString::number(v, 'f', 2), 13); };
    QList<QStringList> out;
    double grand = 0;
    // The outer loop has no step of its own: the inner one moves i past the buyer's run, by at
    // least one row since the first row matches its own code.
    for (qsizetype i = 0; i < rows.size();) {
        const qint64 buyer = rows.at(i).TpKodas;
        double total = 0;
        int count = 0;
        for (; i < rows.size() && rows.at(i).TpKodas == buyer; ++i, ++count) {
            const DebitRow &r = rows.at(i);
            out << QStringList{core::PadNumberLeft(QString::number(r.TpKodas), 10), r.TPav,
                               core::PadNumberLeft(QString::number(r.Faktnr), 10), r.Faktd, amount(r.Suma)};
            // Rounded at each addition, so that binary error such as 0.1 + 0.2 =
            // 0.30000000000000004 does not build up over a long run.
            total = doMoney(total + r.Suma);
        }
        if (count >= 2) out << QStringList{QString(), QString(), QString(), QStringLiteral("Iš viso:"), amount(total)};
        grand = doMoney(grand + total);
    }
    out << QStringList() << QStringList{QString(), QString(), QString(), QStringLiteral("Bendra suma:"), amount(grand)};
    return out;
}

// The method, the first number and repeated collection are checked in that order, each with its
// own early return before anything is written. The list itself is not changed, so its ticks are
// still there after a refusal or a cancel.
DebitOutcome FormDebitReceipts(const QString &dataFolder, const DebitList &list, const QString &methodText,
                               const QString &firstNumberText, const QString &dateText,
                               const std::function<bool(const QString &question)> &again,
                               core::WorkProgress *progress) {
    DebitOutcome out;
    bool numeric = false;
    const int method = methodText.trimmed().toInt(&numeric);
    QString asask;
    {
        db::Table m(dataFolder, doTable(ddf::mokejim::table_));
        m.open(db::OpenMode::ReadOnly);
        if (!numeric || !m.findKey({method})) {
            out.status = DebitOutcome::Status::Stopped;
            out.message = QStringLiteral("Klaidingas mokėjimo būdas! Mokėjimai nebus formuojami.");
            return out;
        }
        asask = m.field(QStringLiteral("asask")).asString();
    }
    const qint64 first = firstNumberText.trimmed().toLongLong();
    // toLongLong gives 0 for empty or unreadable text, so this one test catches a missing number
    // as well as a typed 0.
    if (first == 0) {
        out.status = DebitOutcome::Status::Stopped;
        out.message = QStringLiteral("Nurodykite pirmąjį mokėjimo numerį");
        return out;
    }
    const QString date = dateText.trimmed();
    const QList<DebitRow> rows = list.rows();
    // Invoices of the list that an unconfirmed receipt collects already.
    {
        QSet<qint64> ticked;
        for (const DebitRow &r : rows)
            if (r.Tvirtinti) ticked.insert(r.Faktnr);
        // With nothing ticked no invoice can be collected twice, and the query is skipped.
        if (!ticked.isEmpty()) {
            db::Query q(dataFolder);
            // The subselect takes the ticks from the work table, which is in the list's folder and
            // not in the data folder of ipl2.
            q.addFolder(list.folder());
            const db::SqlTable i(dataFolder, doTable(ddf::ipl2::table_), QStringLiteral("i"));
            const db::SqlTable w(list.folder(), list.table(), QStringLiteral("w"));
            q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 AND %3 IS NULL")
                          .arg(i.from(),
                               i.in(QStringLiteral("FaktNr"), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1")
                                                                  .arg(w.field(QStringLiteral("Faktnr")), w.from(),
                                                                       w.field(QStringLiteral("Tvirtinti")))),
                               i.field(QStringLiteral("Tpoz"))));
            q.exec();
            // Without an again function the question is left out and the forming goes on.
            if (!q.eof() && q.value(0).toLongLong() > 0 && again &&
                !again(QStringLiteral("Šioms faktūroms jau suformuoti debeto pavedimai. Formuoti dar kartą?"))) {
                out.status = DebitOutcome::Status::Declined;
                return out;
            }
        }
    }
    // Starts one below, as each buyer raises n before using it. With 100 as first number and three
    // buyers, the second without a tick, the receipts carry 100 and 102 and lastNumber is 102.
    qint64 n = first - 1;
    try {
        db::Transaction tx;
        db::Table headers(dataFolder, doTable(ddf::ipl1::table_));
        headers.open();
        db::Table lines(dataFolder, doTable(ddf::ipl2::table_));
        lines.open();
        qint64 number = 0;
        {
            db::Query q(dataFolder);
            const db::SqlTable h(dataFolder, doTable(ddf::ipl1::table_), QStringLiteral("h"));
            q.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(h.field(QStringLiteral("Mnum")), h.from()));
            // max over an empty table is null and reads as 0, so the first number proposed is then
            // 1.
            number = q.eof() ? 0 : q.value(0).toLongLong();
        }
        core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - formuoju mokėjimus..."), rows.size());
        qint64 done = 0;
        for (qsizetype i = 0; i < rows.size();) {
            const qint64 buyer = rows.at(i).TpKodas;
            // Both numbers are used up also by a buyer with nothing ticked.
            number = payments::takeDocumentNumber(dataFolder, payments::NumberedKind::Receipt, number + 1);
            ++n;
            double total = 0;
            QString name;
            for (; i < rows.size() && rows.at(i).TpKodas == buyer; ++i) {
                // Counted for unticked rows too, to match the total of rows.size() given to the
                // scope.
                if (scope.stepAndCancelled(++done)) {
                    // Clears the receipts gathered so far, which leaving without a commit undoes.
                    out = DebitOutcome();
                    out.status = DebitOutcome::Status::Cancelled;
                    out.message = QStringLiteral("Formavimas nutrauktas: nė vienas pavedimas neįrašytas.");
                    return out;  // rolled back
                }
                const DebitRow &r = rows.at(i);
                if (!r.Tvirtinti) continue;
                name = r.TPav;
                ddf::rows::ipl2 l;
                // Mnum ties the line to the header that follows once the run is finished.
                l.Mnum = int(number);
                l.Mbud = method;
                l.Pnum = QString::number(n);
                l.Gkodas = int(buyer);
                l.FaktNr = int(r.Faktnr);
                l.Faktd = r.Faktd;
                l.Mdata = date;
                // The amounts in the invoice's currency too, which a later
                // confirmation of the receipt adds to the invoice.
                l.Suma = l.VSuma = l.SumDokVal = doMoney(r.Suma);
                l.TfaktNr = QString::number(r.Faktnr);
                l.Bsask = r.Bsask;
                db::EditGuard e(lines, db::EditGuard::Start::Insert);
                l.write(lines);
                e.post();
                total = doMoney(total + r.Suma);
            }
            // Just a run without ticks ends here, as a listed amount is at least 0.01. It has
            // written no lines either, so none is left without a header.
            if (std::fabs(total) <= 0.009 + 1e-9) continue;
            // The header comes after its lines because its total and name are known only when the
            // run has been read.
            ddf::rows::ipl1 h;
            h.Mnum = int(number);
            h.Mdata = h.Odata = date;
            h.Tpkodas = int(buyer);
            h.Tpav = name;
            h.Mbud = method;
            h.Asask = asask;
            h.Suma = h.VSuma = total;
            h.Vkursas = 1;
            h.Pnum = QString::number(n);
            db::EditGuard e(headers, db::EditGuard::Start::Insert);
            h.write(headers);
            e.post();
            out.receipts << number;
        }
        tx.commit();
    } catch (const db::DbError &error) {
        out = DebitOutcome();
        out.status = DebitOutcome::Status::Failed;
        out.message = error.message() + QStringLiteral("\nNė vienas pavedimas neįrašytas.");
        return out;
    }
    // Set after the commit, so the other outcomes leave it at 0. An empty list gives one less than
    // the first number.
    out.lastNumber = n;
    return out;
}

}  // namespace bank
