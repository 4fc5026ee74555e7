#include "maintenance/closing/period_closing.h"

#include "core/rounding.h"
#include "maintenance/closing/debt_split.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <memory>
#include <vector>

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

// A line of a document before the date, as the step reads it.
struct MoneyLine {
    qint64 rid = 0;
    bool stays = false;  // plain, with a client, paying nothing known
    double suma = 0, currencySuma = 0;
};

// A header before the date and what the step does with it.
struct MoneyDocument {
    qint64 rid = 0, doc = 0;
    bool client = false, openAdvance = false;
    double open = 0, currencyOpen = 0;
    AdvanceHeader advance;  // for the split of an open advance
    std::vector<MoneyLine> lines;  // in the lines' primary order
};

void closeMoney(const QString &folder, const ClosingOptions &o, WorkProgress &p, const MoneyFamily &m) {
    p.start(pn(m.caption), 0);
    if (!db::Folder::tableExists(folder, pn(m.headers)))
        return;
    const QSet<qint64> paid = paidLines(folder, m, o.date);
    std::shared_ptr<const PreClosingRows> split;
    if (o.CheckBox3)
        split = o.preClosing ? o.preClosing : ReadPreClosingRows(folder);

    // Everything read before anything is written: the headers before the
    // date in date order, then their lines in the lines' primary order.
    std::vector<MoneyDocument> docs;
    QHash<qint64, size_t> docAt;
    {
        db::Table h(folder, pn(m.headers));
        h.open(db::OpenMode::ReadOnly);
        h.setIndexFields(pn(mok1::Mdata));
        for (h.first(); !h.eof() && dateBefore(h.field(mok1::Mdata).asString(), o.date); h.next()) {
            MoneyDocument d;
            d.rid = h.bookmark().rid;
            d.doc = h.field(mok1::Mnum).asInteger();
            d.client = hasClient(h.field(mok1::Tpkodas));
            d.open = h.field(mok1::Suma).asFloat() - h.field(mok1::ASuma).asFloat();
            d.currencyOpen = h.field(mok1::VSuma).asFloat() - h.field(mok1::AVsuma).asFloat();
            d.openAdvance = h.field(mok1::Avans).asInteger() == 1 && d.client && markIs(h.field(mok1::Tpoz).value(), "T") &&
                            leftOver(d.open);
            if (d.openAdvance && split)
                d.advance = {d.doc, h.field(mok1::Mbud).value(), h.field(mok1::Vkursas).asFloat(),
                             h.field(mok1::Mdata).asString(), h.field(mok1::Tpkodas).asInteger()};
            docAt.insert(d.doc, docs.size());
            docs.push_back(std::move(d));
        }
    }
    if (docs.empty())
        return;
    {
        db::Table lines(folder, pn(m.lines));
        lines.open(db::OpenMode::ReadOnly);  // primary index: Mnum first
        for (lines.first(); !lines.eof(); lines.next()) {
            const auto at = docAt.constFind(lines.field(mok2::Mnum).asInteger());
            if (at == docAt.cend())
                continue;
            MoneyDocument &d = docs[*at];
            MoneyLine l;
            l.rid = lines.bookmark().rid;
            l.stays = !markIs(lines.field(mok2::Mpoz).value(), "M") && lines.field(mok2::Avans).asInteger() == 0 &&
                      d.client && !paid.contains(l.rid);
            l.suma = lines.field(mok2::Suma).asFloat();
            l.currencySuma = lines.field(mok2::VSuma).asFloat();
            d.lines.push_back(l);
        }
    }

    // Then each document's rows written by row id, one statement each, in
    // the order the documents were read: the staging copy is the closing's
    // alone, so no record lock or cursor edit is needed.
    const db::SqlTable headerTable(folder, pn(m.headers), QString());
    const db::SqlTable lineTable(folder, pn(m.lines), QString());
    const db::SqlTable accountTable(folder, pn(m.accounts), QString());
    const auto hf = [&](const char *name) { return headerTable.field(pn(name)); };
    const auto lf = [&](const char *name) { return lineTable.field(pn(name)); };
    db::Query dropHeader(folder), rewriteHeader(folder), dropLine(folder), rewriteLine(folder), dropAccounts(folder);
    dropHeader.prepare(QStringLiteral("DELETE FROM %1 WHERE _rid = ?").arg(headerTable.sqlName()));
    rewriteHeader.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = 0, %4 = ?, %5 = 0, %6 = 0 WHERE _rid = ?")
                              .arg(headerTable.sqlName(), hf(mok1::Suma), hf(mok1::ASuma), hf(mok1::VSuma),
                                   hf(mok1::AVsuma), hf(mok1::BuhPoz)));
    dropLine.prepare(QStringLiteral("DELETE FROM %1 WHERE _rid = ?").arg(lineTable.sqlName()));
    rewriteLine.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE _rid = ?")
                            .arg(lineTable.sqlName(), lf(mok2::Suma), lf(mok2::VSuma)));
    dropAccounts.prepare(QStringLiteral("DELETE FROM %1 WHERE %2")
                             .arg(accountTable.sqlName(), accountTable.where(pn(mok3::Mnum), QStringLiteral("="),
                                                                             QStringLiteral(":doc"))));
    const auto rewrite = [&](qint64 rid, double sum, double currencySum) {
        rewriteHeader.bindReal(1, payMoney(sum));
        rewriteHeader.bindReal(2, payMoney(currencySum));
        rewriteHeader.bindInteger(3, rid);
        rewriteHeader.exec();
    };
    const auto dropRow = [](db::Query &q, qint64 rid) {
        q.bindInteger(1, rid);
        q.exec();
    };
    std::unique_ptr<db::Table> splitLines;
    for (const MoneyDocument &d : docs) {
        if (d.openAdvance) {
            // An open advance: what is left of it, on its first line; its
            // account lines stay.
            rewrite(d.rid, d.open, d.currencyOpen);
            if (split) {
                if (!splitLines) {
                    splitLines = std::make_unique<db::Table>(folder, pn(m.lines));
                    splitLines->open();
                }
                SplitAdvance(d.advance, *splitLines, m.payments, *split, o.date);
            } else if (!d.lines.empty()) {
                rewriteLine.bindReal(1, payMoney(d.open));
                rewriteLine.bindReal(2, payMoney(d.currencyOpen));
                rewriteLine.bindInteger(3, d.lines.front().rid);
                rewriteLine.exec();
                for (size_t i = 1; i < d.lines.size(); ++i)
                    dropRow(dropLine, d.lines[i].rid);
            }
            continue;
        }
        // Any other document keeps only the lines that pay nothing known.
        double sum = 0, currencySum = 0;
        int kept = 0;
        for (const MoneyLine &l : d.lines) {
            if (!l.stays) {
                dropRow(dropLine, l.rid);
                continue;
            }
            sum += l.suma;
            currencySum += l.currencySuma;
            ++kept;
        }
        dropAccounts.bindInteger(1, d.doc);
        dropAccounts.exec();
        p.step(1);
        if (kept == 0)
            dropRow(dropHeader, d.rid);
        else
            rewrite(d.rid, sum, currencySum);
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
