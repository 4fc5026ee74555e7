/*
 * Builds the report rows from the purchase book and the advance payments, with the stored
 * definition deciding which row an amount goes to. One run reads the definition, walks the
 * invoices, then the advances, and ends by ordering the rows and appending the total. Both walks
 * reduce a source row to the same set of figures and hand them to one row writer, which keeps the
 * rows by code and the unrounded totals apart from them. Each walk reads three statements side by
 * side, so their common ascending order is essential. Cancelling either walk discards the whole
 * run.
 */
#include "budget/psdf/psdf_report.h"

#include "budget/budget_names.h"
#include "budget/psdf/psdf_definition.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace budget {

namespace {

constexpr int kTotalLine = 32760;

// The definition as the report reads it: the first row of a code wins.
struct Definition {
    struct Item {
        QString kodas;
        QString name;
        int line = 0;
    };
    QHash<QString, Item> items;     // by code, upper case
    QHash<QString, int> methods;    // payment method -> column
    int start = 4;
    int length = 4;
    int highestColumn = 7;

    // Finds an item regardless of case and outer spaces; null when it is not defined. The pointer
    // reaches into the hash, so the items must not change while a target holds one.
    const Item *item(const QString &code) const {
        auto it = items.constFind(code.trimmed().toUpper());
        return it == items.constEnd() ? nullptr : &*it;
    }
    // A method is looked up by its plain decimal text. An undefined one gives 0, which payColumn
    // keeps out of the seven columns.
    int column(int method) const { return methods.value(QString::number(method), 0); }
};

// Blank text, text that is not a whole number and a number too large for int all give the
// fallback.
int wholeNumber(const QString &text, int otherwise) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : otherwise;
}

// StulpNr carries something different for each kind of row: an item's line number, a method's
// report column, or the length of the item code in the settings row, whose Kodas holds the start
// position. The order by Nr matters because the first row of a code, and the first settings row,
// win.
Definition readDefinition(const QString &folder) {
    namespace P = ddf::PSDFapyskap;
    Definition d;
    db::Query q(folder);
    const db::SqlTable t(folder, l1(P::table_), QStringLiteral("d"));
    // A short list the user keeps, read whole in the order written.
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %6")
               .arg(t.field(l1(P::Pozymis)), t.field(l1(P::Kodas)), t.field(l1(P::Turinys)),
                    t.field(l1(P::StulpNr)), t.from(), t.field(l1(P::Nr))));
    bool settings = false;
    int highest = 0;
    for (; !q.eof(); q.next()) {
        const int kind = q.value(0).toInt();
        const QString code = q.value(1).toString().trimmed();
        if (kind == PsdfItem && !d.items.contains(code.toUpper()))
            d.items.insert(code.toUpper(), {code, q.value(2).toString(), wholeNumber(q.value(3).toString(), 0)});
        if (kind == PsdfMethod) {
            const int column = wholeNumber(q.value(3).toString(), 0);
            if (!d.methods.contains(code)) d.methods.insert(code, column);
            highest = std::max(highest, column);
        }
        if (kind == PsdfSettings && !settings) {
            settings = true;
            d.start = wholeNumber(code, 4);
            d.length = wholeNumber(q.value(3).toString(), 4);
        }
    }
    // Without any method all seven columns are shown. Otherwise the highest column found counts,
    // at most 7: methods feeding 1, 2 and 5 give 5, and methods without a usable column give 0.
    d.highestColumn = d.methods.isEmpty() ? 7 : std::min(highest, 7);
    return d;
}

// What one source row adds: opening, invoiced, paid, paid by column, set
// off.
struct Amounts {
    // A debt to the supplier is positive and an advance given is negative, so one formula, O + F -
    // P - S, yields the closing for both walks. S has no report column of its own and shows
    // through the closing.
    double O = 0, F = 0, P = 0, S = 0;
    std::array<double, 7> Pk{};
};

// A statement with its bound values in placeholder order.
struct Statement {
    QString sql;
    QVariantList binds;
};

void runStatement(db::Query &q, const Statement &s) {
    q.prepare(s.sql);
    // Placeholders count from 1, the list from 0. The values must follow the order of the question
    // marks in the text, so a condition's text and its values are appended together.
    for (qsizetype i = 0; i < s.binds.size(); ++i) q.bind(int(i + 1), s.binds.at(i));
    q.exec();
}

// Holds the definition, rows and totals of one report, which both walks add to. An object serves a
// single run, since nothing is cleared afterwards.
class PsdfRun {
public:
    PsdfRun(const PsdfParams &p) : p_(p), d_(readDefinition(p.dataFolder)) {}

    // Gives nothing as soon as one walk is cancelled, so half-filled rows never reach the caller.
    std::optional<PsdfResult> run(core::WorkProgress *progress) {
        core::WorkProgressScope scope(progress, progressCaption(), 0);
        if (!invoices(scope)) return std::nullopt;
        if (!advances(scope)) return std::nullopt;
        return finish();
    }

private:
    struct Source {
        QString code;  // expense item or debt account
        qint64 client = 0;
        QString clientName;
        QString secondCode;
        bool clientFound = false;
    };
    struct Target {
        QString kodas;
        QString name;
        int line = 0;
        const Definition::Item *group = nullptr;
    };

    // The row a source row goes to; none when its item is not defined.
    std::optional<Target> targetOf(const Source &s) const {
        const QString code = s.code.trimmed();
        QString itemCode = code;
        // A code that is itself a defined item is taken whole; otherwise the item is cut out at
        // the stored position, counted from 1. With start 4 and length 4, account "4432211" gives
        // "2211". The lower limits matter because mid() would take a length of -1 as the whole
        // rest of the code.
        if (!d_.item(code)) itemCode = code.mid(std::max(0, d_.start - 1), std::max(0, d_.length));
        const Definition::Item *item = d_.item(itemCode);
        // An empty code is refused even if the definition holds an item with an empty code. The
        // walks then skip the source row, so it reaches neither the rows nor the totals.
        if (!item || itemCode.isEmpty()) return std::nullopt;
        Target t;
        t.line = item->line;
        if (p_.byClients) {
            t.kodas = QString::number(s.client);
            if (s.clientFound) {
                t.name = s.clientName;
                // Clients sharing a second code fall into one row, which keeps the name of the
                // first one written.
                if (p_.secondCode && !s.secondCode.trimmed().isEmpty()) t.kodas = s.secondCode.trimmed();
            }
        } else {
            t.kodas = item->kodas;
            t.name = item->name;
            // Item "2211" also feeds the row of item "22" when that one is defined. A
            // two-character code is left out, as it would be added to its own row twice.
            if (itemCode.size() > 2) t.group = d_.item(itemCode.left(2));
        }
        return t;
    }

    // Adds the amounts into the row, each rounded to cents after the
    // addition; the totals add them unrounded, openings and closings by side.
    void writeRow(const Target &t, const Amounts &a, bool totals, bool invoiceSide) {
        writeInto(t.kodas, t.name, t.line, a, invoiceSide);
        if (t.group) writeInto(t.group->kodas, t.group->name, t.group->line, a, invoiceSide);
        if (!totals) return;
        // The totals take the amounts once, though a grouped item has just gone into two rows;
        // adding up the finished rows would count it twice.
        const double c = a.O + a.F - a.P - a.S;
        if (invoiceSide) {
            total_[KreSkolaPr] += a.O;
            total_[KreSkolaPab] += c;
        } else {
            total_[DebSkolaPr] += std::abs(a.O);
            total_[DebSkolaPab] += std::abs(c);
        }
        total_[FakturuSuma] += a.F;
        total_[MokejimuSuma] += a.P;
        for (int k = 0; k < 7; ++k) total_[size_t(MokejimuSuma1 + k)] += a.Pk[size_t(k)];
    }

    void writeInto(const QString &kodas, const QString &name, int line, const Amounts &a, bool invoiceSide) {
        auto it = rows_.find(kodas);
        // The first source row of a code makes the row and fixes its name and line number. The key
        // is the full code, so codes alike in their first 10 characters stay separate rows.
        if (it == rows_.end()) {
            PsdfRow row;
            row.Kodas = kodas.left(10);
            row.Pavadinimas = name.left(100);
            row.EilNr = line;
            it = rows_.emplace(kodas, row).first;
        }
        PsdfRow &row = it->second;
        const auto add = [&row](int field, double v) {
            std::optional<double> &f = row.amounts[size_t(field)];
            // Adding 0.004 twice leaves 0.00 in the row, while the unrounded totals gain 0.008.
            // Adding 0 also turns an empty amount into a number; SutartiesSuma is never added to
            // and stays empty in these rows.
            f = core::RoundToDecimals(2, f.value_or(0) + v);
        };
        if (invoiceSide)
            add(KreSkolaPr, a.O);
        else
            add(DebSkolaPr, std::abs(a.O));
        add(FakturuSuma, a.F);
        add(MokejimuSuma, a.P);
        for (int k = 0; k < 7; ++k) add(MokejimuSuma1 + k, a.Pk[size_t(k)]);
        // The row's closing column is chosen by sign for each source row: O 70 with P 50 gives 20
        // in KreSkolaPab, and O -200 with S -80 gives 120 in DebSkolaPab. One row can therefore
        // show both closings.
        const double c = a.O + a.F - a.P - a.S;
        if (c > 0)
            add(KreSkolaPab, c);
        else
            add(DebSkolaPab, std::abs(c));
    }

    void payColumn(Amounts *a, int method, double amount) const {
        // Stored columns count from 1, the array from 0. The payment of a method without a column
        // stays in MokejimuSuma alone, so the seven columns may add up to less than the paid sum.
        const int k = d_.column(method);
        if (k >= 1 && k <= 7) a->Pk[size_t(k - 1)] += amount;
    }

    // The client and its name, joined to a statement's rows.
    QString clientJoin(const db::SqlTable &c, const QString &clientField) const {
        return QStringLiteral(" LEFT JOIN %1 ON %2").arg(c.from(), c.where(l1(ddf::Pirktiek::Tpkodas), QStringLiteral("="), clientField));
    }
    void condition(Statement *s, const QString &field, const QString &list, const QString &quote) const {
        // A blank list means no limit. The callers name their fields with the aliases h and l, so
        // those must match the aliases given to the tables.
        if (list.trimmed().isEmpty()) return;
        core::SqlLines lines;
        core::AppendValueListCondition(field, list, quote, &lines);
        s->sql += u' ' + lines.sql();
        s->binds << lines.binds;
    }

    // The purchase-book documents up to the period's end with their
    // payments and set-offs: three statements in document order, walked
    // together.
    bool invoices(core::WorkProgressScope &scope) {
        const QString folder = p_.dataFolder;
        const db::SqlTable h(folder, l1(ddf::pirknyg1::table_), QStringLiteral("h"));
        const db::SqlTable l(folder, l1(ddf::pirknyg2::table_), QStringLiteral("l"));
        const db::SqlTable m(folder, l1(ddf::Mter::table_), QStringLiteral("t"));
        const db::SqlTable c(folder, l1(ddf::Pirktiek::table_), QStringLiteral("c"));
        const db::SqlTable pay(folder, l1(ddf::mok2::table_), QStringLiteral("m"));
        const db::SqlTable off(folder, l1(ddf::pirkim5::table_), QStringLiteral("k"));
        const QString faktNr = h.field(l1(ddf::pirknyg1::FaktNr));
        const QString client = h.field(l1(ddf::pirknyg1::TpKodas));

        // The documents' own conditions, shared by the three statements.
        Statement docs;
        docs.sql = QStringLiteral(" WHERE %1 = 'T' AND %2 <= ?")
                       .arg(h.field(l1(ddf::pirknyg1::TPoz)), h.field(l1(ddf::pirknyg1::OData)));
        docs.binds << p_.to;
        // This join list belongs to the shared conditions: outside the item mode they name the
        // payment terms table, so all three statements must start from the same list.
        QString from = h.from();
        if (p_.byItems) {
            docs.sql += QStringLiteral(" AND %1 IS NULL").arg(h.field(l1(ddf::pirknyg1::Matats)));
        } else {
            from += QStringLiteral(" LEFT JOIN %1 ON %2")
                        .arg(core::PaymentTermsSql(folder, m.alias()),
                             core::PaymentTermOn(m.alias(), h.field(l1(ddf::pirknyg1::MTerm))));
            // In SQL a comparison with null is not true, so documents without a matching payment
            // term need the second test to be kept.
            docs.sql += QStringLiteral(" AND (%1 <> 'G' OR %1 IS NULL)").arg(m.field(l1(ddf::Mter::Tipas)));
            // The item list limits the documents by their debt account too.
            condition(&docs, QStringLiteral("h.BSask"), p_.items, QStringLiteral("'"));
        }
        condition(&docs, QStringLiteral("h.TpKodas"), p_.clients, QString());

        Statement main;
        if (p_.byItems) {
            const QString otipas = l.field(l1(ddf::pirknyg2::Otipas));
            main.sql = QStringLiteral("SELECT %1, %2, %3, coalesce(%4, 0), %5, %6, %7 FROM %8 JOIN %9 ON %10%11")
                           .arg(faktNr, client, h.field(l1(ddf::pirknyg1::OData)), l.field(l1(ddf::pirknyg2::Suma)),
                                l.field(l1(ddf::pirknyg2::Istraipsnis)), c.field(l1(ddf::Pirktiek::TPav)),
                                c.field(l1(ddf::Pirktiek::SaskNr2)), from,
                                l.from(), l.where(l1(ddf::pirknyg2::Faktnr), QStringLiteral("="), faktNr),
                                clientJoin(c, client));
            main.sql += docs.sql + QStringLiteral(" AND (%1 = 't' OR %1 = 'a' OR %1 = 'k' OR %1 IS NULL)").arg(otipas);
            main.binds = docs.binds;
            condition(&main, QStringLiteral("l.Istraipsnis"), p_.items, QStringLiteral("'"));
            // Sorting by item within the document puts the lines of one group next to each other,
            // which the grouping in the walk relies on.
            main.sql += QStringLiteral(" ORDER BY 1, 5");
        } else {
            main.sql = QStringLiteral("SELECT %1, %2, %3, coalesce(%4, 0), %5, %6, %7 FROM %8%9")
                           .arg(faktNr, client, h.field(l1(ddf::pirknyg1::OData)), h.field(l1(ddf::pirknyg1::Suma)),
                                h.field(l1(ddf::pirknyg1::BSask)), c.field(l1(ddf::Pirktiek::TPav)),
                                c.field(l1(ddf::Pirktiek::SaskNr2)), from, clientJoin(c, client));
            main.sql += docs.sql + QStringLiteral(" ORDER BY 1");
            main.binds = docs.binds;
        }
        Statement payments;
        payments.sql = QStringLiteral("SELECT %1, %2, %3, coalesce(%4, 0) + coalesce(%5, 0), coalesce(%6, 0), %7 "
                                      "FROM %8 JOIN %9 ON %10")
                           .arg(faktNr, pay.field(l1(ddf::mok2::Tpoz)), pay.field(l1(ddf::mok2::Mdata)),
                                pay.field(l1(ddf::mok2::Suma)), pay.field(l1(ddf::mok2::KursoPasikeit)),
                                pay.field(l1(ddf::mok2::Mbud)), pay.field(l1(ddf::mok2::Istraipsnis)), from,
                                pay.from(), pay.where(l1(ddf::mok2::FaktNr), QStringLiteral("="), faktNr));
        payments.sql += docs.sql + QStringLiteral(" ORDER BY 1, %1").arg(pay.addedOrder());
        payments.binds = docs.binds;
        Statement setOffs;
        setOffs.sql = QStringLiteral("SELECT %1, coalesce(%2, 0), %3 FROM %4 JOIN %5 ON %6")
                          .arg(faktNr, off.field(l1(ddf::pirkim5::Suma)), off.field(l1(ddf::pirkim5::Istraipsnis)),
                               from, off.from(), off.where(l1(ddf::pirkim5::SaskNr), QStringLiteral("="), faktNr));
        setOffs.sql += docs.sql + QStringLiteral(" ORDER BY 1, %1").arg(off.addedOrder());
        setOffs.binds = docs.binds;

        struct Payment {
            QString tpoz, date, item;
            double amount;
            int method;
        };
        struct SetOff {
            double amount;
            QString item;
        };
        // The payments and set-offs of one document, read as the walk reaches it.
        db::Query pq(folder), sq(folder), dq(folder);
        runStatement(pq, payments);
        runStatement(sq, setOffs);
        // The cursor moves forward only: rows of smaller documents are skipped, then the equal
        // ones taken. With documents 5 and 9 in the main statement and payments of 5, 7 and 9, the
        // payment of 7 is dropped when 9 is reached. A second call for the same number would
        // return nothing, as its rows are used up.
        const auto collect = [](db::Query &q, qint64 doc, auto make) {
            using T = decltype(make(q));
            std::vector<T> out;
            while (!q.eof() && q.value(0).toLongLong() < doc) q.next();
            for (; !q.eof() && q.value(0).toLongLong() == doc; q.next()) out.push_back(make(q));
            return out;
        };
        runStatement(dq, main);
        qint64 current = std::numeric_limits<qint64>::min();
        std::vector<Payment> docPayments;
        std::vector<SetOff> docSetOffs;
        qint64 done = 0;
        while (!dq.eof()) {
            if (scope.stepAndCancelled(++done)) return false;
            const qint64 doc = dq.value(0).toLongLong();
            // In item mode one document can give several groups, so its lists are kept until the
            // number changes.
            if (doc != current) {
                current = doc;
                docPayments = collect(pq, doc, [](db::Query &q) {
                    return Payment{q.value(1).toString(), q.value(2).toString(), q.value(5).toString().trimmed(),
                                   q.value(3).toDouble(), q.value(4).toInt()};
                });
                docSetOffs = collect(sq, doc, [](db::Query &q) {
                    return SetOff{q.value(1).toDouble(), q.value(2).toString().trimmed()};
                });
            }
            Source s;
            s.client = dq.value(1).toLongLong();
            s.clientFound = !dq.value(5).isNull();
            s.clientName = dq.value(5).toString();
            s.secondCode = dq.value(6).toString();
            // Dates are compared as text, which orders them correctly when the year comes first at
            // a fixed width, as in yyyy.mm.dd.
            const QString odata = dq.value(2).toString();
            Amounts a;
            if (p_.byItems) {
                // The lines of one document and item form one group.
                s.code = dq.value(4).toString().trimmed();
                for (; !dq.eof() && dq.value(0).toLongLong() == doc && dq.value(4).toString().trimmed() == s.code;
                     dq.next())
                    (odata < p_.from ? a.O : a.F) += dq.value(3).toDouble();
            } else {
                s.code = dq.value(4).toString().trimmed();
                (odata < p_.from ? a.O : a.F) = dq.value(3).toDouble();
                // The cursor moves on before the target is looked up, so skipping an undefined
                // item cannot leave the loop on the same row.
                dq.next();
            }
            const std::optional<Target> t = targetOf(s);
            if (!t) continue;
            // An invoice of 100 from before the period, with 30 paid before it and 50 within it
            // through a method of column 2, gives O 70, P 50 and Pk[1] 50: opening 70, closing 20.
            // Payments after the period's end are read but add nothing.
            for (const Payment &pm : docPayments) {
                if (p_.byItems && pm.item.compare(s.code, Qt::CaseInsensitive) != 0) continue;
                if (pm.tpoz.trimmed() != QLatin1String("T")) continue;
                if (pm.date < p_.from) {
                    a.O -= pm.amount;
                } else if (pm.date <= p_.to) {
                    a.P += pm.amount;
                    payColumn(&a, pm.method, pm.amount);
                }
            }
            for (const SetOff &so : docSetOffs) {
                if (p_.byItems && so.item.compare(s.code, Qt::CaseInsensitive) != 0) continue;
                // The invoice's date decides where a set-off goes. For an older invoice it lowers
                // the opening; an invoice of 100 within the period with 40 set off closes at 60.
                if (odata < p_.from)
                    a.O -= so.amount;
                else
                    a.S += so.amount;
            }
            writeRow(*t, a, true, true);
        }
        return true;
    }

    // The advance payments to suppliers up to the period's end with their
    // returns and the invoices they were set off against: three statements
    // in payment order, walked together.
    bool advances(core::WorkProgressScope &scope) {
        const QString folder = p_.dataFolder;
        const db::SqlTable h(folder, l1(ddf::mok1::table_), QStringLiteral("h"));
        const db::SqlTable l(folder, l1(ddf::mok2::table_), QStringLiteral("l"));
        const db::SqlTable c(folder, l1(ddf::Pirktiek::table_), QStringLiteral("c"));
        const db::SqlTable r(folder, l1(ddf::ipl2::table_), QStringLiteral("r"));
        const db::SqlTable rh(folder, l1(ddf::ipl1::table_), QStringLiteral("g"));
        const db::SqlTable off(folder, l1(ddf::pirkim5::table_), QStringLiteral("k"));
        const db::SqlTable inv(folder, l1(ddf::pirkim1::table_), QStringLiteral("f"));
        const QString mnum = h.field(l1(ddf::mok1::Mnum));
        const QString client = h.field(l1(ddf::mok1::Tpkodas));

        Statement heads;
        heads.sql = QStringLiteral(" WHERE %1 = 'T' AND %2 = 1 AND %3 <= ?")
                        .arg(h.field(l1(ddf::mok1::Tpoz)), h.field(l1(ddf::mok1::Avans)), h.field(l1(ddf::mok1::Mdata)));
        heads.binds << p_.to;
        condition(&heads, QStringLiteral("h.Tpkodas"), p_.clients, QString());

        Statement main;
        main.sql = QStringLiteral("SELECT %1, %2, %3, coalesce(%4, 0), %5, coalesce(%6, 0), %7, %8, %9 "
                                  "FROM %10 JOIN %11 ON %12%13")
                       .arg(mnum, client, l.field(l1(ddf::mok2::Bsask)), l.field(l1(ddf::mok2::Suma)),
                            h.field(l1(ddf::mok1::Mdata)), h.field(l1(ddf::mok1::Mbud)),
                            l.field(l1(ddf::mok2::Istraipsnis)), c.field(l1(ddf::Pirktiek::TPav)),
                            c.field(l1(ddf::Pirktiek::SaskNr2)), h.from(), l.from(),
                            l.where(l1(ddf::mok2::Mnum), QStringLiteral("="), mnum), clientJoin(c, client));
        main.sql += heads.sql + QStringLiteral(" AND (%1 <> 'M' OR %1 IS NULL)").arg(l.field(l1(ddf::mok2::Mpoz)));
        main.binds = heads.binds;
        condition(&main, p_.byItems ? QStringLiteral("l.Istraipsnis") : QStringLiteral("l.Bsask"), p_.items,
                  QStringLiteral("'"));
        main.sql += QStringLiteral(" ORDER BY 1, %1").arg(l.addedOrder());

        Statement returns;
        returns.sql = QStringLiteral("SELECT %1, coalesce(%2, 0), %3, %4 FROM %5 JOIN %6 ON %7 JOIN %8 ON %9")
                          .arg(mnum, r.field(l1(ddf::ipl2::Suma)), r.field(l1(ddf::ipl2::Istraipsnis)),
                               rh.field(l1(ddf::ipl1::Mdata)), h.from(), r.from(),
                               r.where(l1(ddf::ipl2::FaktNr), QStringLiteral("="), mnum), rh.from(),
                               rh.where(l1(ddf::ipl1::Mnum), QStringLiteral("="), r.field(l1(ddf::ipl2::Mnum))));
        returns.sql += heads.sql + QStringLiteral(" AND %1 = 'T' AND %2 = 2 AND %3 <= ? AND (%4 <> 'M' OR %4 IS NULL)")
                                       .arg(rh.field(l1(ddf::ipl1::Tpoz)), rh.field(l1(ddf::ipl1::Avans)),
                                            rh.field(l1(ddf::ipl1::Mdata)), r.field(l1(ddf::ipl2::Mpoz)));
        returns.binds = heads.binds;
        // The return date's placeholder stands after those of the shared conditions, so its value
        // must be bound after theirs.
        returns.binds << p_.to;
        // Sorting by return date within a payment makes the last return read the latest one, which
        // the walk takes as the return date.
        returns.sql += QStringLiteral(" ORDER BY 1, 4, %1").arg(r.addedOrder());

        Statement setOffs;
        // The left join keeps a set-off whose invoice is not found; its null TPoz marks it, and
        // the walk passes over it.
        setOffs.sql = QStringLiteral("SELECT %1, coalesce(%2, 0) + coalesce(%3, 0), %4, %5, %6 FROM %7 JOIN %8 ON %9 "
                                     "LEFT JOIN %10 ON %11")
                          .arg(mnum, off.field(l1(ddf::pirkim5::Suma)), off.field(l1(ddf::pirkim5::KursoPasikeit)),
                               off.field(l1(ddf::pirkim5::Istraipsnis)), inv.field(l1(ddf::pirkim1::TPoz)),
                               inv.field(l1(ddf::pirkim1::Odata)), h.from(), off.from(),
                               off.where(l1(ddf::pirkim5::MokNr), QStringLiteral("="), mnum), inv.from(),
                               inv.where(l1(ddf::pirkim1::FaktNr), QStringLiteral("="), off.field(l1(ddf::pirkim5::FaktNr))));
        setOffs.sql += heads.sql + QStringLiteral(" ORDER BY 1, %1").arg(off.addedOrder());
        setOffs.binds = heads.binds;

        struct Return {
            double amount;
            QString item, date;
        };
        struct SetOff {
            double amount;
            QString item, tpoz, odata;
            bool invoice;
        };
        db::Query aq(folder), rq(folder), sq(folder);
        runStatement(rq, returns);
        runStatement(sq, setOffs);
        runStatement(aq, main);
        // Reads forward only, as in the invoice walk, so the three statements must stay sorted by
        // payment number.
        const auto collect = [](db::Query &q, qint64 key, auto make) {
            using T = decltype(make(q));
            std::vector<T> out;
            while (!q.eof() && q.value(0).toLongLong() < key) q.next();
            for (; !q.eof() && q.value(0).toLongLong() == key; q.next()) out.push_back(make(q));
            return out;
        };
        qint64 current = std::numeric_limits<qint64>::min();
        std::vector<Return> payReturns;
        std::vector<SetOff> paySetOffs;
        qint64 done = 0;
        for (; !aq.eof(); aq.next()) {
            if (scope.stepAndCancelled(++done)) return false;
            const qint64 payment = aq.value(0).toLongLong();
            if (payment != current) {
                current = payment;
                payReturns = collect(rq, payment, [](db::Query &q) {
                    return Return{q.value(1).toDouble(), q.value(2).toString().trimmed(), q.value(3).toString()};
                });
                paySetOffs = collect(sq, payment, [](db::Query &q) {
                    return SetOff{q.value(1).toDouble(), q.value(2).toString().trimmed(), q.value(3).toString(),
                                  q.value(4).toString(), !q.value(3).isNull()};
                });
            }
            Source s;
            s.client = aq.value(1).toLongLong();
            s.clientFound = !aq.value(7).isNull();
            s.clientName = aq.value(7).toString();
            s.secondCode = aq.value(8).toString();
            const QString item = aq.value(6).toString().trimmed();
            s.code = p_.byItems ? item : aq.value(2).toString().trimmed();
            const std::optional<Target> t = targetOf(s);
            if (!t) continue;
            const double suma = aq.value(3).toDouble();
            const QString date = aq.value(4).toString();
            const int method = aq.value(5).toInt();
            Amounts a;
            double returned = 0;
            bool anyReturn = false;
            QString returnDate;
            for (const Return &ret : payReturns) {
                if (p_.byItems && ret.item.compare(item, Qt::CaseInsensitive) != 0) continue;
                returned += ret.amount;
                anyReturn = true;
                returnDate = ret.date;
            }
            if (date < p_.from) {
                // The latest return decides for all returns counted. An advance of 200 from before
                // the period with 50 returned within it gives O -200 and P -50: opening debit 200,
                // closing debit 150. Had the 50 come back before the period, the opening would be
                // -150 with no payment.
                if (anyReturn && returnDate >= p_.from) {
                    a.O = -suma;
                    a.P = -returned;
                    payColumn(&a, method, -returned);
                } else {
                    a.O = returned - suma;
                }
            } else {
                // An advance of 200 paid within the period with 50 returned counts as 150 paid,
                // which closes as a debit of 150.
                a.P = suma - returned;
                payColumn(&a, method, a.P);
            }
            for (const SetOff &so : paySetOffs) {
                if (p_.byItems && so.item.compare(item, Qt::CaseInsensitive) != 0) continue;
                if (!so.invoice || so.tpoz.trimmed() != QLatin1String("T") || so.odata > p_.to) continue;
                // The signs are opposite to the invoice walk because a set-off uses up a debit.
                // With O -200, 80 set off against an invoice of the period gives S -80 and a
                // closing of -120; against an older invoice the opening itself becomes -120.
                if (so.odata < p_.from)
                    a.O += so.amount;
                else
                    a.S -= so.amount;
            }
            writeRow(*t, a, true, false);
        }
        return true;
    }

    PsdfResult finish() {
        PsdfResult result;
        result.highestColumn = d_.highestColumn;
        // The map gives the rows in the text order of their codes, so client "10" comes before
        // client "9".
        for (auto &[kodas, row] : rows_) result.rows.push_back(row);
        // The stable sort leaves rows with the same line number in code order. Client rows are not
        // sorted by line, since their EilNr comes from the item of whichever source row made the
        // row.
        if (!p_.byClients)
            std::stable_sort(result.rows.begin(), result.rows.end(),
                             [](const PsdfRow &a, const PsdfRow &b) { return a.EilNr < b.EilNr; });
        PsdfRow total;
        total.Kodas = QStringLiteral("_");
        total.Pavadinimas = QStringLiteral("Iš viso:");
        total.EilNr = kTotalLine;
        // The totals are copied unrounded for all the fields, so the total row has no empty
        // amount; its SutartiesSuma is 0.
        for (int f = 0; f < PsdfAmountCount; ++f) total.amounts[size_t(f)] = total_[size_t(f)];
        result.rows.push_back(total);
        return result;
    }

    // A reference, so the parameters must outlive the run, as they do within BuildPsdfReport.
    const PsdfParams &p_;
    Definition d_;
    // By row code, in the order of the codes (the clients' order).
    std::map<QString, PsdfRow> rows_;
    std::array<double, PsdfAmountCount> total_{};
};

}  // namespace

QString PsdfAmountName(int field) {
    // The field numbers index this array, so its order must follow them.
    static const char *const names[] = {"DebSkolaPr",    "KreSkolaPr",    "SutartiesSuma", "FakturuSuma",
                                        "MokejimuSuma",  "MokejimuSuma1", "MokejimuSuma2", "MokejimuSuma3",
                                        "MokejimuSuma4", "MokejimuSuma5", "MokejimuSuma6", "MokejimuSuma7",
                                        "DebSkolaPab",   "KreSkolaPab"};
    return field >= 0 && field < PsdfAmountCount ? QString::fromLatin1(names[field]) : QString();
}

// A cancelled run gives a default-made result, without the total row that a finished report ends
// with.
PsdfResult BuildPsdfReport(const PsdfParams &params, core::WorkProgress *progress) {
    PsdfRun run(params);
    std::optional<PsdfResult> r = run.run(progress);
    return r ? std::move(*r) : PsdfResult{};
}

void RoundPsdfToThousands(PsdfResult *result) {
    // The flag keeps a second call from dividing again.
    if (result->thousands) return;
    result->thousands = true;
    // Each amount is rounded on its own, 12345.67 to 12.3, so the rows need not add up to the
    // total exactly. Empty amounts become 0, and the cents cannot be brought back.
    for (PsdfRow &row : result->rows)
        for (std::optional<double> &a : row.amounts) a = core::RoundToDecimals(1, a.value_or(0) * 0.001);
}

}  // namespace budget
