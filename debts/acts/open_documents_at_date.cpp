// The documents of a settlement act as they stood on a debt date: each
// family read once, its payments, receipts, advance usages, refunds, returns
// and earlier acts summed per document by one grouped read each.
#include "core/lookups/payment_term_types.h"
#include "debts/acts/open_documents.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <map>

namespace debts {

namespace {

double roundTo2(double v) { return core::RoundToDecimals(2, v); }

// SQL with the tables' names and fields filled in: "{p}" is the table with
// its alias, "{p.Field}" a field, "{p?Field=:x}" the indexed condition.
class DateSql {
public:
    explicit DateSql(const QString &folder) : folder_(folder), q_(folder) {}
    // Each alias used in a statement must be registered before run, because tables_.at throws on
    // an unknown one. Registering an alias twice keeps the first table, as emplace does not
    // overwrite.
    void table(const char *alias, const char *table, bool terms = false) {
        tables_.emplace(QString::fromLatin1(alias),
                        Entry{db::SqlTable(folder_, QString::fromLatin1(table), QString::fromLatin1(alias)), terms});
    }
    // The payment terms as their one rule reads them, joined by their code.
    void terms(const char *alias) { table(alias, ddf::Mter::table_, true); }
    // Replaces the tokens, binds the values and executes, leaving the query on its first row. The
    // returned reference is to the object's own query, so the object must outlive the reading loop
    // and a second run would replace the rows. For that reason each statement below has its own
    // DateSql.
    db::Query &run(QString sql, const QVariantMap &binds) {
        // The groups are alias, separator, field, operator and value: "{l?Gkodas=:s}" gives l, ?,
        // Gkodas, = and :s, while "{m}" fills only the first. The operator is limited to = and <=.
        static const QRegularExpression token(
            QStringLiteral("\\{(\\w+)(?:([.?])(\\w+)(?:(=|<=)(:\\w+|\\w+\\.\\w+))?)?\\}"));
        QString out;
        qsizetype last = 0;
        for (auto it = token.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Copies the plain SQL between the previous token and this one; the text after the
            // last token is added behind the loop.
            out += sql.mid(last, m.capturedStart() - last);
            const Entry &e = tables_.at(m.captured(1));
            const db::SqlTable &t = e.table;
            if (m.captured(2).isEmpty())
                out += e.terms ? core::PaymentTermsSql(folder_, t.alias()) : t.from();
            else if (m.captured(2) == QLatin1String("."))
                out += t.field(m.captured(3));
            else if (e.terms)
                out += core::PaymentTermOn(t.alias(), valueOf(m.captured(5)));
            else
                out += t.where(m.captured(3), m.captured(4), valueOf(m.captured(5)));
            last = m.capturedEnd();
        }
        out += sql.mid(last);
        q_.prepare(out);
        // The map's names have no colon, while the SQL text writes them with one.
        for (auto it = binds.cbegin(); it != binds.cend(); ++it) q_.bind(it.key(), it.value());
        q_.exec();
        return q_;
    }

private:
    // A bound name, or another table's field.
    QString valueOf(const QString &v) const {
        // Splits a value such as "p.FaktNr" into the alias p and the field FaktNr, so a join
        // condition gets its other side from the registered table too.
        if (v.startsWith(QLatin1Char(':'))) return v;
        const qsizetype dot = v.indexOf(QLatin1Char('.'));
        return tables_.at(v.left(dot)).table.field(v.mid(dot + 1));
    }
    struct Entry {
        db::SqlTable table;
        bool terms = false;  // read through PaymentTermsSql, joined by PaymentTermOn
    };
    QString folder_;
    db::Query q_;
    std::map<QString, Entry> tables_;
};

// Both amounts start at zero, so looking up a document with no movements subtracts nothing from
// it.
struct Taken {
    double base = 0;
    double currency = 0;
};
using TakenBy = QHash<qint64, Taken>;

// Lines summed per document: column 0 the document, 1 the amount (rounded
// per line), 2 the currency amount.
TakenBy sumPerDocument(db::Query &q) {
    // Expects an executed query standing on its first row, as run returns it. Rounding line by
    // line matters: two lines of 10.004 give 20.00, while rounding their sum would give 20.01.
    // Currency amounts are summed unrounded.
    TakenBy out;
    for (; !q.eof(); q.next()) {
        Taken &t = out[q.value(0).toLongLong()];
        t.base += roundTo2(q.value(1).toDouble());
        t.currency += q.value(2).toDouble();
    }
    return out;
}

// Covered amounts of confirmed earlier acts dated up to the date, of one
// kind and party.
TakenBy settledByActs(const QString &folder, int tipas, const char *partyField, qint64 party, const QString &date) {
    DateSql s(folder);
    s.table("l", ddf::Suder2::table_);
    s.table("h", ddf::Suder1::table_);
    // The covered amount is read from the side on which the kind stands: sales and payments are
    // debit lines, purchases and receipts credit lines.
    const char *covered = tipas == 2 || tipas == 3 ? "DApmSuma" : "KApmSuma";
    // The two field names are put in by arg before run expands the tokens; party, date and kind
    // are bound.
    return sumPerDocument(s.run(
        QStringLiteral("SELECT {l.SaskNr}, {l.%1}, {l.VApmSuma} FROM {h} JOIN {l} ON {l.Numeris} = {h.Numeris} "
                       "WHERE {h?%2=:p} AND {h.TPoz} = 'T' AND {h.Data} <= :d AND {l.Tipas} = :t")
            .arg(QLatin1String(covered), QLatin1String(partyField)),
        {{QStringLiteral("p"), party}, {QStringLiteral("d"), date}, {QStringLiteral("t"), tipas}}));
}

// Unlike contractPasses, this takes NULL as "no contract" and rejects it under a filter. Callers
// turn their own empty forms, 0 for sales and blank for advances, into NULL first; purchases
// without a goods invoice skip the call.
bool contractPassesAt(const OpenDocumentsQuery &q, const QVariant &contract) {
    if (q.contract.trimmed().isEmpty()) return true;
    return !contract.isNull() && contract.toString().trimmed() == q.contract.trimmed();
}

// A document with no term code is an ordinary "N". A code without a kind is also treated as "N"
// but is reported in missing, once per code, so the document still gets its line.
QString termKind(const QVariant &code, const QVariant &kind, QStringList &missing) {
    if (code.toString().trimmed().isEmpty()) return QStringLiteral("N");
    if (kind.isNull()) {
        if (!missing.contains(code.toString())) missing << code.toString();
        return QStringLiteral("N");
    }
    const QString k = kind.toString().trimmed();
    return k.isEmpty() ? QStringLiteral("N") : k;
}

// The shown number starts as the internal one. Purchases replace it, and sales do so when printed
// numbers are wanted and present; advances keep it.
ActLine dateLine(int tipas, const QVariant &number, const QVariant &date) {
    ActLine l;
    l.Tipas = tipas;
    l.SaskNr = number.toLongLong();
    l.FaktNr = number.toString();
    l.Data = date.toString();
    return l;
}

}  // namespace

// Rebuilds each balance from dated movements: the ASuma fields that the undated path subtracts
// hold no date and are not read here. Each block first sums what was taken from the documents up
// to the date, then walks the documents and subtracts those sums by number. Lines are appended
// unsorted; CollectOpenDocuments sorts and numbers them.
void CollectOpenDocumentsAtDate(const OpenDocumentsQuery &query, qint64 client, qint64 supplier,
                                OpenDocuments &out) {
    const QString &folder = query.dataFolder;
    const QString d = query.debtDate;
    const QVariantMap bySupplier{{QStringLiteral("s"), supplier}, {QStringLiteral("d"), d}};
    const QVariantMap byClient{{QStringLiteral("c"), client}, {QStringLiteral("d"), d}};
    std::vector<ActLine> &lines = out.lines;

    // Purchases of the supplier party, entered up to the date.
    {
        DateSql s(folder);
        s.table("l", ddf::mok2::table_);
        s.table("m", ddf::mok1::table_);
        // Payment lines name the invoice by number and date.
        QHash<QPair<qint64, QString>, Taken> paid;
        // IS NOT keeps the lines whose Mpoz is NULL; with <> the comparison itself would be NULL
        // and those payments would be lost from the sum.
        for (db::Query &q = s.run(QStringLiteral("SELECT {l.FaktNr}, {l.Faktd}, {l.Suma}, {l.KursoPasikeit}, "
                                                 "{l.SumDokVal} FROM {l} JOIN {m} ON {m?Mnum=l.Mnum} WHERE {l?Gkodas=:s} "
                                                 "AND {l.Mpoz} IS NOT 'M' AND {m.Tpoz} = 'T' AND {m.Mdata} <= :d"),
                                  bySupplier);
             !q.eof(); q.next()) {
            Taken &t = paid[{q.value(0).toLongLong(), q.value(1).toString()}];
            // For purchases KursoPasikeit is added to the amount, for sales further down it is
            // subtracted: 100 with a KursoPasikeit of 2 takes 102 off a purchase but 98 off a
            // sale.
            t.base += roundTo2(q.value(2).toDouble() + q.value(3).toDouble());
            t.currency += q.value(4).toDouble();
        }
        const TakenBy settled = settledByActs(folder, 1, "TiekejoKodas", supplier, d);
        DateSql p(folder);
        p.table("p", ddf::pirknyg1::table_);
        p.terms("t");
        p.table("g", ddf::pirkim1::table_);
        // The LEFT JOIN keeps purchases whose term code is not in the term table; for these
        // {t.Kodas} comes back NULL. The order by number decides which purchase lines already
        // exist when an entry of kind G looks for one to join.
        for (db::Query &q = p.run(
                 QStringLiteral("SELECT {p.FaktNr}, {p.FaktD}, {p.OData}, {p.TFaktNr}, {p.BSask}, {p.PKodas}, "
                                "{p.VKodas}, {p.Vkursas}, {p.Vkiekis}, {p.Suma}, {p.Vsuma}, {p.AvSuma}, {p.MTerm}, "
                                "{t.Tipas}, {t.Kodas}, (SELECT COALESCE(CAST({g.Sutartis} AS TEXT), '') FROM {g} "
                                "WHERE {g?PKnyga=p.FaktNr} LIMIT 1), {p.Matats} FROM {p} LEFT JOIN {t} ON "
                                "{t?Kodas=p.MTerm} WHERE {p?TpKodas=:s} AND {p.TPoz} = 'T' AND {p.OData} <= :d "
                                "ORDER BY {p.FaktNr}"),
                 bySupplier);
             !q.eof(); q.next()) {
            // An entry without a goods invoice passes any contract.
            if (!q.value(15).isNull() && !contractPassesAt(query, q.value(15))) continue;
            // The kind counts only when the joined term row exists; otherwise NULL is passed and
            // termKind reports the code.
            const QString kind = termKind(q.value(12), q.value(14).isNull() ? QVariant() : q.value(13), out.missingTerms);
            if (kind == QLatin1String("K") || q.value(16).toLongLong() != 0) continue;
            // Kind G turns the amounts negative: an entry of 50 with nothing taken from it ends
            // with an open amount of -50 and lowers the debt.
            const double sign = kind == QLatin1String("G") ? -1 : 1;
            double amount = sign * q.value(9).toDouble();
            double currency = sign * q.value(10).toDouble();
            const double advances = q.value(11).toDouble();
            const double rate = q.value(7).toDouble();
            // The advances are in base currency and are converted before they leave the currency
            // balance: with Vkiekis 1, Vkursas 2 and advances of 50, 25 is subtracted. A zero rate
            // skips the step, which would otherwise divide by zero.
            if (std::fabs(advances) > 0.009 && rate != 0) currency -= q.value(8).toDouble() * advances / rate;
            const qint64 number = q.value(0).toLongLong();
            // The date is part of the key and must match as text, so payments of two invoices with
            // one number but different dates stay apart.
            const Taken p1 = paid.value({number, q.value(1).toString()});
            currency -= p1.currency;
            // An entry of 200 with 50 in advances, 100 paid and 30 covered by earlier acts ends
            // with 20 open.
            double open = amount - advances - p1.base;
            const Taken s1 = settled.value(number);
            open -= s1.base;
            currency -= s1.currency;
            if (std::fabs(open) < 0.001) continue;
            const QString shown = q.value(3).toString();
            if (kind == QLatin1String("G")) {
                bool added = false;
                // A G entry joins the purchase shown under the same number: KSuma 200 and a credit
                // of -50 become 150. When no such line has been added yet, the credit gets a line
                // of its own.
                for (ActLine &l : lines)
                    if (l.Tipas == 1 && l.FaktNr == shown) {
                        l.KSuma += open;
                        added = true;
                    }
                if (added) continue;
            }
            // The line carries OData, the date that the cut-off is tested on; FaktD serves here
            // only to find the payments.
            ActLine l = dateLine(1, number, q.value(2));
            l.FaktNr = shown;
            l.PKodas = q.value(5).toInt();
            l.VKodas = q.value(6).toInt();
            l.VKursas = rate;
            l.KSuma = open;
            l.VSuma = currency;
            l.Bsask = q.value(4).toString();
            lines.push_back(l);
        }
    }

    // Sales of the client dated up to the date.
    {
        DateSql s(folder);
        s.table("l", ddf::ipl2::table_);
        s.table("i", ddf::ipl1::table_);
        // Receipts with Avans = 1 are left out because they appear below as lines of kind 4. IS
        // NOT also keeps receipts whose Avans is NULL.
        const TakenBy received = [&] {
            TakenBy out2;
            for (db::Query &q = s.run(QStringLiteral("SELECT {l.FaktNr}, {l.Suma}, {l.KursoPasikeit}, {l.SumDokVal} "
                                                     "FROM {i} JOIN {l} ON {l?Mnum=i.Mnum} WHERE {i?Tpkodas=:c} "
                                                     "AND {i.Tpoz} = 'T' AND {i.Avans} IS NOT 1 AND {i.Mdata} <= :d"),
                                      byClient);
                 !q.eof(); q.next()) {
                Taken &t = out2[q.value(0).toLongLong()];
                t.base += roundTo2(q.value(1).toDouble() - q.value(2).toDouble());
                t.currency += q.value(3).toDouble();
            }
            return out2;
        }();
        DateSql r(folder);
        r.table("h", ddf::pard1::table_);
        r.table("l", ddf::pard2::table_);
        QHash<qint64, double> returned;
        // Sums the goods and VAT amounts of the return documents by the invoice they refer to,
        // GrazFaktura, counting only returns dated up to the debt date.
        for (db::Query &q = r.run(QStringLiteral("SELECT {l.GrazFaktura}, SUM({l.PrSuma}), SUM({l.PVMsuma}) FROM {h} "
                                                 "JOIN {l} ON {l?FaktNr=h.FaktNr} WHERE {h?TpKodas=:c} AND "
                                                 "{h.TPoz} = 'T' AND {h.Tipas} = 'G' AND {h.FaktD} <= :d "
                                                 "GROUP BY {l.GrazFaktura}"),
                                  byClient);
             !q.eof(); q.next())
            returned[q.value(0).toLongLong()] = q.value(1).toDouble() + q.value(2).toDouble();
        const TakenBy settled = settledByActs(folder, 2, "KlientoKodas", client, d);
        DateSql p(folder);
        p.table("p", ddf::pard1::table_);
        p.terms("t");
        for (db::Query &q = p.run(
                 QStringLiteral("SELECT {p.FaktNr}, {p.FaktD}, {p.DokumentoNr}, {p.BSask}, {p.PKodas}, {p.VKodas}, "
                                "{p.Vkursas}, {p.Vkiekis}, {p.Suma}, {p.Vsuma}, {p.AvSuma}, {p.MTerm}, {t.Tipas}, "
                                "{t.Kodas}, {p.Sutartis}, {p.Tipas}, {p.MatAts} FROM {p} LEFT JOIN {t} ON "
                                "{t?Kodas=p.MTerm} WHERE {p?TpKodas=:c} AND {p.TPoz} = 'T' AND {p.FaktD} <= :d "
                                "ORDER BY {p.FaktNr}"),
                 byClient);
             !q.eof(); q.next()) {
            if (!contractPassesAt(query, q.value(14).toLongLong() == 0 ? QVariant() : q.value(14))) continue;
            const QString kind = termKind(q.value(11), q.value(13).isNull() ? QVariant() : q.value(12), out.missingTerms);
            // Return documents, Tipas "G", get no line of their own, since their amounts already
            // reduce the invoices through returned; listing them would count them twice. This
            // Tipas is the invoice's own field, not the kind of its payment term.
            if (kind == QLatin1String("K") || q.value(15).toString().trimmed() == QLatin1String("G") ||
                q.value(16).toLongLong() != 0)
                continue;
            const double sign = kind == QLatin1String("G") ? -1 : 1;
            double currency = sign * q.value(9).toDouble();
            const double advances = q.value(10).toDouble();
            const double rate = q.value(6).toDouble();
            if (std::fabs(advances) > 0.009 && rate != 0) currency -= q.value(7).toDouble() * advances / rate;
            const qint64 number = q.value(0).toLongLong();
            const Taken rc = received.value(number), st = settled.value(number);
            // An invoice of 500 with 100 in advances, 150 received and 50 covered by acts leaves
            // 200; a return of 80 then brings it to 120. Currency is not reduced by returns.
            double open = sign * q.value(8).toDouble() - advances - rc.base - st.base;
            currency -= rc.currency + st.currency;
            open -= returned.value(number);
            if (std::fabs(open) < 0.009) continue;
            ActLine l = dateLine(2, number, q.value(1));
            if (query.printedSalesNumbers && !q.value(2).toString().trimmed().isEmpty())
                l.FaktNr = q.value(2).toString();
            l.PKodas = q.value(4).toInt();
            l.Bsask = q.value(3).toString();
            l.VKodas = q.value(5).toInt();
            l.VKursas = rate;
            l.VSuma = currency;
            l.DSuma = open;
            lines.push_back(l);
        }
    }

    // Advances: used by invoices up to the date, covered by earlier acts and
    // refunded; kind 3 paid to the supplier party, kind 4 received from the client.
    struct AdvanceSide {
        int tipas;
        const char *headers, *lines;              // the advances
        const char *usages, *invoices;            // the invoices' advance rows and headers
        const char *refundHeaders, *refundLines;  // refunds: the other direction's documents
        const char *partyField;
        qint64 party;
        QString account;
        const char *ownAccount;
        // A payment line typed by a standing payment's code ("M") names no
        // document: its FaktNr is only the line's ordinal, and would take
        // the refund off an unrelated advance receipt of that number.
        bool skipCodeLines;
    };
    // Both directions run through the same queries, so a change in the loop below affects payments
    // and receipts alike. The fields are filled by position, and their order must follow the
    // struct.
    const AdvanceSide sides[] = {
        {3, ddf::mok1::table_, ddf::mok2::table_, ddf::pirkim5::table_, ddf::pirkim1::table_, ddf::ipl1::table_,
         ddf::ipl2::table_, "KlientoKodas", supplier, query.paymentsAccount, ddf::Pirktiek::Ksask4, false},
        {4, ddf::ipl1::table_, ddf::ipl2::table_, ddf::pard5::table_, ddf::pard1::table_, ddf::mok1::table_,
         ddf::mok2::table_, "KlientoKodas", client, query.receiptsAccount, ddf::Pirktiek::Ksask3, true},
    };
    db::Table clients(folder, QString::fromLatin1(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    for (const AdvanceSide &a : sides) {
        const QVariantMap binds{{QStringLiteral("c"), a.party}, {QStringLiteral("d"), d}};
        DateSql u(folder);
        u.table("u", a.usages);
        u.table("f", a.invoices);
        // Sums by MokNr, the number of the advance. Only confirmed invoices dated up to the debt
        // date count, so an advance of 300 with 100 used before that date and 200 after it still
        // shows 200 open.
        TakenBy used = sumPerDocument(u.run(QStringLiteral("SELECT {u.MokNr}, {u.Suma}, {u.SumMokVal} FROM {f} JOIN {u} "
                                                           "ON {u?FaktNr=f.FaktNr} WHERE {f?TpKodas=:c} AND "
                                                           "{f.TPoz} = 'T' AND {f.FaktD} <= :d"),
                                            binds));
        // The acts seen from the sales collector on are the client's.
        const TakenBy settled = settledByActs(folder, a.tipas, a.partyField, client, d);
        DateSql r(folder);
        r.table("h", a.refundHeaders);
        r.table("l", a.refundLines);
        // A refund is a document with Avans = 2 whose line names the advance in FaktNr.
        const TakenBy refunded =
            sumPerDocument(r.run(QStringLiteral("SELECT {l.FaktNr}, {l.Suma}, {l.VSuma} FROM {h} JOIN {l} ON "
                                                "{l?Mnum=h.Mnum} WHERE {h?Tpkodas=:c} AND {h.Tpoz} = 'T' AND "
                                                "{h.Avans} = 2 AND {h.Mdata} <= :d") +
                                     (a.skipCodeLines ? QStringLiteral(" AND {l.Mpoz} IS NOT 'M'") : QString()),
                                 binds));
        QString account = a.account;
        // The party's own account, when filled in, replaces the default for all advances of this
        // side, so one lookup before the loop is enough. Unlike in the undated path, the payment's
        // lines are not asked for an account.
        if (clients.findKey({a.party})) {
            const QString own = clients.field(QString::fromLatin1(a.ownAccount)).asString().trimmed();
            if (!own.isEmpty()) account = own;
        }
        DateSql p(folder);
        p.table("m", a.headers);
        for (db::Query &q = p.run(QStringLiteral("SELECT {m.Mnum}, {m.Mdata}, {m.Vkodas}, {m.Vkursas}, {m.Sutartis}, "
                                                 "{m.Suma}, {m.VSuma} FROM {m} WHERE {m?Tpkodas=:c} AND "
                                                 "{m.Tpoz} = 'T' AND {m.Avans} = 1 AND {m.Mdata} <= :d ORDER BY {m.Mnum}"),
                                  binds);
             !q.eof(); q.next()) {
            // A blank contract is passed as NULL, so an advance without one is left out when a
            // contract is asked for.
            if (!contractPassesAt(query, q.value(4).toString().trimmed().isEmpty() ? QVariant() : q.value(4))) continue;
            const qint64 number = q.value(0).toLongLong();
            const Taken us = used.value(number), st = settled.value(number), rf = refunded.value(number);
            // An advance of 300 with 100 used, 50 covered by acts and 20 refunded has 130 open.
            // The amount goes to DSuma for payments and to KSuma for receipts, the same sides as
            // in the undated path.
            const double open = q.value(5).toDouble() - us.base - st.base - rf.base;
            if (std::fabs(open) < 0.009) continue;
            ActLine l = dateLine(a.tipas, number, q.value(1));
            l.VKodas = q.value(2).toInt();
            l.VKursas = q.value(3).toDouble();
            l.VSuma = q.value(6).toDouble() - us.currency - st.currency - rf.currency;
            (a.tipas == 3 ? l.DSuma : l.KSuma) = open;
            l.Bsask = account;
            lines.push_back(l);
        }
    }
}

}  // namespace debts
