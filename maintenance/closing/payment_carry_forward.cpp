#include "maintenance/closing/period_closing.h"

#include "core/rounding.h"
#include "maintenance/closing/debt_split.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "platform/db/sql_keys.h"

#include <QSet>

#include <cmath>

namespace closing {

namespace {

using namespace ddf;

QString pn(const char *name) { return QString::fromLatin1(name); }

double payMoney(double v) { return core::RoundToDecimals(2, v); }

// A client field left blank or 0 names no client.
bool hasClient(const db::Field &f) { return !f.isNull() && f.asInteger() != 0; }

// One family of money documents: payments or receipts (the same fields).
struct MoneyFamily {
    const char *headers, *lines, *accounts, *caption;
    bool payments;  // lines pay purchase bills (supplier, supplier number); else sales invoices (number)
};

// The lines of the headers before the date whose paid document exists.
QSet<qint64> paidLines(const QString &folder, const MoneyFamily &m, const QString &date) {
    QSet<qint64> out;
    db::Query q(folder);
    const db::SqlTable h(folder, pn(m.headers), QStringLiteral("h"));
    const db::SqlTable l(folder, pn(m.lines), QStringLiteral("l"));
    QString paid;
    if (m.payments) {
        const db::SqlTable b(folder, pn(pirknyg1::table_), QStringLiteral("b"));
        // The supplier's number is found as its index finds it: without
        // regard to case.
        const QString number = b.keyIsNoCase(pn(pirknyg1::TFaktNr)) && l.keyIsNoCase(pn(mok2::TfaktNr))
                                   ? QStringLiteral("%1 = %2").arg(b.key(pn(pirknyg1::TFaktNr)), l.key(pn(mok2::TfaktNr)))
                                   : b.where(pn(pirknyg1::TFaktNr), QStringLiteral("="), l.field(mok2::TfaktNr));
        paid = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 AND %3)")
                   .arg(b.from(), b.where(pn(pirknyg1::TpKodas), QStringLiteral("="), h.field(mok1::Tpkodas)), number);
    } else {
        const db::SqlTable s(folder, pn(pard1::table_), QStringLiteral("s"));
        paid = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)")
                   .arg(s.from(), s.where(pn(pard1::FaktNr), QStringLiteral("="), l.field(mok2::FaktNr)));
    }
    q.prepare(QStringLiteral("SELECT l._rid FROM %1 JOIN %2 ON %3 WHERE %4 < :d AND %5")
                  .arg(h.from(), l.from(), l.where(pn(mok2::Mnum), QStringLiteral("="), h.field(mok1::Mnum)),
                       h.key(pn(mok1::Mdata)), paid));
    q.bind(QStringLiteral(":d"), date);
    for (q.exec(); !q.eof(); q.next())
        out.insert(q.value(0).toLongLong());
    return out;
}

void closeMoney(const QString &folder, const ClosingOptions &o, WorkProgress &p, const MoneyFamily &m) {
    p.start(pn(m.caption), 0);
    if (!db::Folder::tableExists(folder, pn(m.headers)))
        return;
    const QSet<qint64> paid = paidLines(folder, m, o.date);
    std::shared_ptr<const PreClosingRows> split;
    if (o.CheckBox3)
        split = o.preClosing ? o.preClosing : ReadPreClosingRows(folder);
    db::Table lines(folder, pn(m.lines));
    lines.open();  // primary index: Mnum first
    db::Table accounts(folder, pn(m.accounts));
    accounts.open();
    db::Table h(folder, pn(m.headers));
    h.open();
    h.setIndexFields(pn(mok1::Mdata));
    DeletingWalk walk(h);
    for (h.first(); !walk.done() && dateBefore(h.field(mok1::Mdata).asString(), o.date);) {
        const qint64 doc = h.field(mok1::Mnum).asInteger();
        const bool client = hasClient(h.field(mok1::Tpkodas));
        const double open = h.field(mok1::Suma).asFloat() - h.field(mok1::ASuma).asFloat();
        const double currencyOpen = h.field(mok1::VSuma).asFloat() - h.field(mok1::AVsuma).asFloat();
        if (h.field(mok1::Avans).asInteger() == 1 && client && markIs(h.field(mok1::Tpoz).value(), "T") &&
            leftOver(open)) {
            // An open advance: what is left of it, on its first line; its
            // account lines stay.
            {
                db::EditGuard edit(h);
                h.field(mok1::Suma).setValue(payMoney(open));
                h.field(mok1::ASuma).setValue(0);
                h.field(mok1::VSuma).setValue(payMoney(currencyOpen));
                h.field(mok1::AVsuma).setValue(0);
                h.field(mok1::BuhPoz).setValue(false);
                edit.post();
            }
            if (split) {
                SplitAdvance(h, lines, m.payments, *split, o.date);
            } else if (lines.findKey({doc})) {
                {
                    db::EditGuard edit(lines);
                    lines.field(mok2::Suma).setValue(payMoney(open));
                    lines.field(mok2::VSuma).setValue(payMoney(currencyOpen));
                    edit.post();
                }
                if (lines.findKey({doc})) {
                    DeletingWalk rest(lines);
                    rest.keep();
                    while (!rest.done() && lines.field(mok2::Mnum).asInteger() == doc)
                        rest.drop();
                }
            }
            walk.keep();
            continue;
        }
        // Any other document keeps only the lines that pay nothing known.
        double sum = 0, currencySum = 0;
        int kept = 0;
        if (lines.findKey({doc})) {
            DeletingWalk docLines(lines);
            while (!docLines.done() && lines.field(mok2::Mnum).asInteger() == doc) {
                const bool stays = !markIs(lines.field(mok2::Mpoz).value(), "M") &&
                                   lines.field(mok2::Avans).asInteger() == 0 && client &&
                                   !paid.contains(lines.bookmark().rid);
                if (!stays) {
                    docLines.drop();
                    continue;
                }
                sum += lines.field(mok2::Suma).asFloat();
                currencySum += lines.field(mok2::VSuma).asFloat();
                ++kept;
                docLines.keep();
            }
        }
        if (accounts.findKey({doc}))
            while (!accounts.eof() && accounts.field(mok3::Mnum).asInteger() == doc)
                accounts.remove();
        p.step(1);
        if (kept == 0) {
            walk.drop();
            continue;
        }
        db::EditGuard edit(h);
        h.field(mok1::Suma).setValue(payMoney(sum));
        h.field(mok1::ASuma).setValue(0);
        h.field(mok1::VSuma).setValue(payMoney(currencySum));
        h.field(mok1::AVsuma).setValue(0);
        h.field(mok1::BuhPoz).setValue(false);
        edit.post();
        walk.keep();
    }
}

}  // namespace

void UzdarytiMok(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    closeMoney(folder, o, p, {mok1::table_, mok2::table_, mok3::table_, "Mokėjimai", true});
    // The currency revaluations before the date, read whole (no date index).
    if (!db::Folder::tableExists(folder, pn(kursoitaka1::table_)))
        return;
    db::Query q(folder);
    const db::SqlTable r(folder, pn(kursoitaka1::table_), QStringLiteral("r"));
    if (db::Folder::tableExists(folder, pn(kursoitaka2::table_))) {
        const db::SqlTable rl(folder, pn(kursoitaka2::table_), QStringLiteral("rl"));
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE _rid IN (SELECT rl._rid FROM %2 JOIN %3 ON %4 AND %5 "
                                 "WHERE ifnull(%6, '') < :d)")
                      .arg(rl.sqlName(), r.from(), rl.from(),
                           rl.where(pn(kursoitaka2::Tipas), QStringLiteral("="), r.field(kursoitaka1::Tipas)),
                           rl.where(pn(kursoitaka2::Nr), QStringLiteral("="), r.field(kursoitaka1::Nr)),
                           r.field(kursoitaka1::Data)));
        q.bind(QStringLiteral(":d"), o.date);
        q.exec();
    }
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE ifnull(%2, '') < :d")
                  .arg(r.sqlName(), QStringLiteral("\"%1\"").arg(pn(kursoitaka1::Data))));
    q.bind(QStringLiteral(":d"), o.date);
    q.exec();
}

void UzdarytiIpl(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    closeMoney(folder, o, p, {ipl1::table_, ipl2::table_, ipl3::table_, "Įplaukos", false});
}

}  // namespace closing
