/*
 * Gathers payment orders from the stored payments or negative receipts of one period and payment
 * method, and keeps them in a work table for the window. A request is checked first; then
 * Selection reads the headers and their related records with one query per kind, and select()
 * joins them in memory into OrderRow values. RunSelection replaces the contents of the work table
 * with payments, while AddNegativeReceipts adds to a table that is already open, so it has to come
 * second. Rows are numbered when they are stored, and later updates find them by that number.
 */
#include "bank/orders/order_selection.h"

#include "bank/work_tables.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>

#include <cmath>

namespace bank {

namespace {

// Table and field names are plain char constants; this turns them into the QString the database
// calls take.
QString T(const char *name) { return QString::fromLatin1(name); }

// Sasknr1 is the client's main account, with Banki as its bank code and Boadr as the bank name
// shown for it. accountName comes from another table, SASK, and may be empty.
struct Client {
    QString TPav, Ikodas, Sasknr1, Banki, Boadr, Adres, accountName;
};
struct Employee {
    QString Pava, AKodas, Asask, Bankas;
};
struct BankName {
    QString info;
};

// One payment or receipt as stored. Mdata is still text and is converted in select(). Tpkodas 0
// means the order belongs to an employee, whose code is then in MatAts.
struct Header {
    qint64 Mnum = 0;
    QString Mdata;
    qint64 Tpkodas = 0;
    QString Asask;
    int Vkodas = 0;
    double VSuma = 0;
    QString TSask, Tpoz, Pnum, Tekstas;
    qint64 MatAts = 0;
};

// Decides the pair of tables, the extra header condition, the sign of the amount, the row kind and
// which standing payments are read.
enum class Source { Payments, Receipts };

// The tables and conditions of one source: the headers of the method and
// period (with a line for payments, a negative amount for receipts).
class Selection {
public:
    // Members are initialised in the order they are declared, not in the order written here, so q_
    // has to stay declared ahead of h_ and l_.
    Selection(const QString &folder, Source source, const SelectionRequest &request)
        : folder_(folder), source_(source), request_(request), q_(folder),
          h_(folder, T(source == Source::Payments ? ddf::mok1::table_ : ddf::ipl1::table_), QStringLiteral("h")),
          l_(folder, T(source == Source::Payments ? ddf::mok2::table_ : ddf::ipl2::table_), QStringLiteral("l")) {}

    // The condition on h of the selected headers.
    QString headerCondition() const {
        // The names :nuo, :iki and :mb are bound in prepare(), so a query that uses this condition
        // has to go through it.
        QString c = QStringLiteral("%1 AND %2")
                        .arg(h_.between(QStringLiteral("Mdata"), QStringLiteral(":nuo"), QStringLiteral(":iki")),
                             h_.where(QStringLiteral("Mbud"), QStringLiteral("="), QStringLiteral(":mb")));
        // EXISTS keeps one result row per payment however many lines it has; a join would repeat
        // the header for each line. A payment with no lines is left out.
        if (source_ == Source::Payments)
            c += QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 WHERE %2)")
                     .arg(l_.from(), l_.where(QStringLiteral("Mnum"), QStringLiteral("="), h_.field(QStringLiteral("Mnum"))));
        else
            c += QStringLiteral(" AND %1 < 0").arg(h_.field(QStringLiteral("Suma")));
        return c;
    }
    // FROM the selected headers JOIN table t ON t.field = h.headerField.
    QString joined(const db::SqlTable &t, const char *field, const char *headerField) const {
        // A client or employee with several selected headers comes back once for each of them,
        // which is why the callers select DISTINCT. The order of JOIN and WHERE in this text
        // matters to clients(), which cuts it apart.
        return QStringLiteral("%1 JOIN %2 ON %3 WHERE %4")
            .arg(h_.from(), t.from(), t.where(T(field), QStringLiteral("="), h_.field(T(headerField))),
                 headerCondition());
    }
    // Binds the three values of headerCondition(). Text that is not a number would quietly become
    // method 0 here; CheckSelection stops such a request before RunSelection or
    // AddNegativeReceipts gets this far.
    void prepare(db::Query &q, const QString &sql) const {
        q.prepare(sql);
        q.bind(QStringLiteral(":nuo"), request_.from);
        q.bind(QStringLiteral(":iki"), request_.to);
        q.bind(QStringLiteral(":mb"), request_.methodText.trimmed().toInt());
    }

    // The names in the list and the q.value() numbers below go by position, so a new field belongs
    // at the end of both. Sorting by date and then number sets the order in which rows reach the
    // work table.
    QList<Header> headers() {
        QStringList f;
        for (const char *n : {"Mnum", "Mdata", "Tpkodas", "Asask", "Vkodas", "VSuma", "TSask", "Tpoz", "Pnum",
                              "Tekstas", "MatAts"})
            f << h_.field(T(n));
        db::Query q(folder_);
        prepare(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %5")
                       .arg(f.join(QStringLiteral(", ")), h_.from(), headerCondition(), h_.key(QStringLiteral("Mdata")),
                            h_.key(QStringLiteral("Mnum"))));
        QList<Header> out;
        for (q.exec(); !q.eof(); q.next()) {
            Header h;
            h.Mnum = q.value(0).toLongLong();
            h.Mdata = q.value(1).toString();
            h.Tpkodas = q.value(2).toLongLong();
            h.Asask = q.value(3).toString();
            h.Vkodas = q.value(4).toInt();
            h.VSuma = q.value(5).toDouble();
            h.TSask = q.value(6).toString();
            h.Tpoz = q.value(7).toString();
            h.Pnum = q.value(8).toString();
            h.Tekstas = q.value(9).toString();
            h.MatAts = q.value(10).toLongLong();
            out << h;
        }
        return out;
    }

    // The paid-document lines of every selected header, in key order.
    QHash<qint64, QList<PurposeLine>> lines() {
        // Sorting by the key fields, Mnum first, gives the lines of a header a fixed order, and
        // with it the purpose text built from them.
        QStringList key;
        for (const char *n : {"Mnum", "Mbud", "Pnum", "Gkodas", "FaktNr", "Projekt", "Objekt"}) key << l_.key(T(n));
        // Istraipsnis is read for both sources but takes part in the sort for payments alone.
        if (source_ == Source::Payments) key << l_.key(QStringLiteral("Istraipsnis"));
        db::Query q(folder_);
        // The first arg call fills the lowest markers, %1 to %6, and leaves %7 to %11 for the
        // second, so the two calls cannot be swapped.
        prepare(q, QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 JOIN %8 ON %9 WHERE %10 ORDER BY %11")
                       .arg(l_.field(QStringLiteral("Mnum")), l_.field(QStringLiteral("TfaktNr")),
                            l_.field(QStringLiteral("Faktd")), l_.field(QStringLiteral("Suma")),
                            l_.field(QStringLiteral("Mpoz")), l_.field(QStringLiteral("Istraipsnis")))
                       .arg(h_.from(), l_.from(),
                            l_.where(QStringLiteral("Mnum"), QStringLiteral("="), h_.field(QStringLiteral("Mnum"))),
                            headerCondition(), key.join(QStringLiteral(", "))));
        QHash<qint64, QList<PurposeLine>> out;
        for (q.exec(); !q.eof(); q.next()) {
            PurposeLine l;
            l.Tfaktnr = q.value(1).toString();
            l.FaktD = db::textToDate(q.value(2).toString());
            l.Suma = q.value(3).toDouble();
            l.MPoz = q.value(4).toString();
            l.Istraipsnis = q.value(5).toString();
            // The index operator makes an empty list at the first line of a header, and later
            // lines are added in query order. Headers without lines get no entry, and select()
            // then sees an empty list.
            out[q.value(0).toLongLong()] << l;
        }
        return out;
    }

    // Reads the clients of the selected headers in one query, with the account name from SASK
    // where Ksask2 matches. The LEFT JOIN keeps clients that have no such account.
    QHash<qint64, Client> clients() {
        const db::SqlTable c(folder_, T(ddf::Pirktiek::table_), QStringLiteral("c"));
        const db::SqlTable s(folder_, T(ddf::SASK::table_), QStringLiteral("s"));
        QStringList f;
        for (const char *n : {"Tpkodas", "TPav", "Ikodas", "Sasknr1", "Banki", "Boadr", "Adres"}) f << c.field(T(n));
        db::Query q(folder_);
        const QString from = joined(c, "Tpkodas", "Tpkodas");
        // The extra join has to stand before the condition, so the text is cut at its first WHERE.
        // That is the one written by joined(); the WHERE inside the EXISTS part comes later.
        const int where = int(from.indexOf(QStringLiteral(" WHERE ")));
        // Nothing separates %5 and %6 because the second piece starts with the blank in front of
        // WHERE.
        prepare(q, QStringLiteral("SELECT DISTINCT %1, %2 FROM %3 LEFT JOIN %4 ON %5%6")
                       .arg(f.join(QStringLiteral(", ")), s.field(QStringLiteral("SAPAV")), from.left(where), s.from(),
                            s.where(QStringLiteral("BSASK"), QStringLiteral("="), c.field(QStringLiteral("Ksask2"))),
                            from.mid(where)));
        QHash<qint64, Client> out;
        for (q.exec(); !q.eof(); q.next())
            out.insert(q.value(0).toLongLong(), Client{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                                       q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                                                       q.value(7).toString()});
        return out;
    }

    // (client, account) -> bank code, of the selected clients.
    QHash<QPair<qint64, QString>, QString> clientAccounts() {
        // The account is trimmed in the key, and select() trims the one it looks up, so padding
        // does not hide a match. If a pair occurs with two bank codes, the one read last stays.
        const db::SqlTable t(folder_, T(ddf::tieksask::table_), QStringLiteral("t"));
        db::Query q(folder_);
        prepare(q, QStringLiteral("SELECT DISTINCT %1, %2, %3 FROM %4")
                       .arg(t.field(QStringLiteral("Tiekejas")), t.field(QStringLiteral("Saskaita")),
                            t.field(QStringLiteral("Bankas")), joined(t, "Tiekejas", "Tpkodas")));
        QHash<QPair<qint64, QString>, QString> out;
        for (q.exec(); !q.eof(); q.next())
            out.insert({q.value(0).toLongLong(), q.value(1).toString().trimmed()}, q.value(2).toString());
        return out;
    }

    // Joined on MatAts, the employee code of the header, where clients() joins on Tpkodas.
    QHash<qint64, Employee> employees() {
        const db::SqlTable a(folder_, T(ddf::asmenys::table_), QStringLiteral("a"));
        db::Query q(folder_);
        prepare(q, QStringLiteral("SELECT DISTINCT %1, %2, %3, %4, %5 FROM %6")
                       .arg(a.field(QStringLiteral("Kodas")), a.field(QStringLiteral("Pava")),
                            a.field(QStringLiteral("AKodas")), a.field(QStringLiteral("Asask")),
                            a.field(QStringLiteral("Bankas")), joined(a, "Kodas", "MatAts")));
        QHash<qint64, Employee> out;
        for (q.exec(); !q.eof(); q.next())
            out.insert(q.value(0).toLongLong(), Employee{q.value(1).toString(), q.value(2).toString(),
                                                         q.value(3).toString(), q.value(4).toString()});
        return out;
    }

    // The small dictionaries, read whole: banks, currencies, standing payments.
    QHash<QString, QString> bankNames() {
        // Read without the header condition, so prepare() is not used and nothing is bound. Codes
        // are trimmed to match the trimmed lookups in select().
        const db::SqlTable b(folder_, T(ddf::banks::table_), QStringLiteral("b"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(b.field(QStringLiteral("BankCode")), b.field(QStringLiteral("BankInfo")), b.from()));
        QHash<QString, QString> out;
        for (q.exec(); !q.eof(); q.next()) out.insert(q.value(0).toString().trimmed(), q.value(1).toString());
        return out;
    }
    // A currency code missing from this hash gives an empty sign in select().
    QHash<int, QString> currencySigns() {
        const db::SqlTable v(folder_, T(ddf::valiuta::table_), QStringLiteral("v"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(v.field(QStringLiteral("Kodas")), v.field(QStringLiteral("Zenklas")), v.from()));
        QHash<int, QString> out;
        for (q.exec(); !q.eof(); q.next()) out.insert(q.value(0).toInt(), q.value(1).toString());
        return out;
    }
    QHash<QString, StandingPayment> standing() {
        const db::SqlTable p(folder_, T(ddf::pastmok::table_), QStringLiteral("p"));
        db::Query q(folder_);
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5")
                      .arg(p.field(QStringLiteral("Kodas")), p.field(QStringLiteral("Turinys")),
                           p.field(QStringLiteral("Imoka")), p.from(),
                           p.where(QStringLiteral("Pozymis"), QStringLiteral("="), QStringLiteral(":poz"))));
        // Pozymis tells the two sets of standing payments apart: 1 for payments, 2 for receipts.
        q.bind(QStringLiteral(":poz"), source_ == Source::Payments ? 1 : 2);
        QHash<QString, StandingPayment> out;
        for (q.exec(); !q.eof(); q.next())
            out.insert(q.value(0).toString().trimmed(), StandingPayment{q.value(1).toString(), q.value(2).toString()});
        return out;
    }

private:
    QString folder_;
    Source source_;
    SelectionRequest request_;
    db::Query q_;  // keeps the folder attached while the tables are named
    db::SqlTable h_;
    db::SqlTable l_;
};

// Runs the header query first and the others once each, so the number of queries does not grow
// with the number of orders. The request is not checked here. One row comes out per header, in
// header order, even when its client or employee is not found.
QList<OrderRow> select(const QString &dataFolder, Source source, const SelectionRequest &request,
                       const PurposeSettings &settings) {
    Selection s(dataFolder, source, request);
    const QList<Header> headers = s.headers();
    // Without headers there is nothing to join, and the remaining queries are spared.
    if (headers.isEmpty()) return {};
    const auto lines = s.lines();
    const auto clients = s.clients();
    const auto accounts = s.clientAccounts();
    const auto employees = s.employees();
    const auto banks = s.bankNames();
    const auto signs = s.currencySigns();
    const auto standing = s.standing();
    // Gives the purpose builder a lookup by code with an empty result for an unknown one. It holds
    // a reference to the local hash, so it must not outlive this function.
    const auto standingOf = [&standing](const QString &code) -> std::optional<StandingPayment> {
        const auto it = standing.constFind(code.trimmed());
        if (it == standing.constEnd()) return std::nullopt;
        return *it;
    };
    const bool receipts = source == Source::Receipts;
    QList<OrderRow> out;
    for (const Header &h : headers) {
        OrderRow r;
        r.MNum = h.Mnum;
        r.PNum = h.Pnum;
        r.MData = db::textToDate(h.Mdata);
        r.Vkodas = h.Vkodas;
        // Receipts are stored negative and become positive orders. Going through text rounds to
        // two decimals: a receipt with VSuma -25.504 ends as 25.5.
        r.Suma = QString::number(receipts ? -h.VSuma : h.VSuma, 'f', 2).toDouble();
        r.ASask = h.TSask;
        r.VZenklas = signs.value(h.Vkodas);
        PurposeInput purpose;
        purpose.comment = h.Tekstas;
        purpose.lines = lines.value(h.Mnum);
        purpose.standing = standingOf;
        // A client order. If the client record is missing, the row keeps the code, the kind and
        // the header's account, while name and bank stay empty.
        if (h.Tpkodas != 0) {
            r.kind = receipts ? OrderRowKind::Receipt : OrderRowKind::Payment;
            r.TpKodas = h.Tpkodas;
            const auto c = clients.constFind(h.Tpkodas);
            if (c != clients.constEnd()) {
                QString account;
                // The header names an account other than the client's main one, so the bank must
                // be looked up for that account. When it is not listed, the bank is left empty
                // instead of showing the bank of the main account, which would not belong to it.
                if (!h.TSask.trimmed().isEmpty() && h.TSask.trimmed() != c->Sasknr1.trimmed()) {
                    const auto a = accounts.constFind({h.Tpkodas, h.TSask.trimmed()});
                    if (a != accounts.constEnd()) {
                        r.BankoKodas = *a;
                        r.Bankas = banks.value(a->trimmed());
                    }
                    account = h.TSask;
                } else {
                    // Reached when the header has no account or names the main one; the client
                    // record itself then supplies the bank.
                    r.BankoKodas = c->Banki;
                    r.Bankas = c->Boadr;
                    account = c->Sasknr1;
                }
                // Matters when the header's account is blank: TSask "" with Sasknr1 "LT1" gives
                // "LT1". A filled account stays exactly as the header has it.
                if (r.ASask.trimmed().isEmpty()) r.ASask = account;
                r.Tpav = c->TPav;
                r.Ikodas = c->Ikodas;
                r.Adresas = c->Adres;
                purpose.accountName = c->accountName;
            }
        } else {
            r.kind = receipts ? OrderRowKind::EmployeeReceipt : OrderRowKind::EmployeePayment;
            r.TpKodas = h.MatAts;
            // The bank chosen in the request is the starting value for an employee, and stays when
            // the employee is unknown or has no bank of their own.
            r.Bankas = request.bankText;
            r.BankoKodas = request.bankCode;
            const auto e = employees.constFind(h.MatAts);
            if (e != employees.constEnd()) {
                r.Tpav = e->Pava;
                r.Ikodas = e->AKodas;
                // Unlike a client's, an employee's own account takes precedence over the one in
                // the header.
                if (!e->Asask.trimmed().isEmpty()) r.ASask = e->Asask;
                if (!e->Bankas.trimmed().isEmpty()) {
                    // Code and name are replaced together, so the row never pairs the employee's
                    // bank code with the name of the request's bank. A code missing from banks
                    // leaves the name empty.
                    r.BankoKodas = e->Bankas;
                    r.Bankas = banks.value(e->Bankas.trimmed());
                }
            }
        }
        // Each order starts marked for export and as a domestic, ordinary one; changes are made
        // later on the stored row through update() or markAll().
        r.Formuoti = true;
        r.Tarptaut = false;
        r.Tvirtinti = h.Tpoz;
        // Called after the client branch, because accountName is part of its input. The result
        // supplies both the text and the payment code.
        const Purpose p = MokejimoPaskirtis(settings, purpose);
        r.Paskirtis = p.text;
        r.MKodas = p.code;
        r.Tipas = QStringLiteral("Paprastas");
        r.Mokesciai = QStringLiteral("siuntėjo");
        out << r;
    }
    return out;
}

// ---- the work table


db::TableDef workDef() {
    using db::FieldType;
    // Field names are repeated as text in writeOrderRow and readOrderRow, so a field added,
    // renamed or removed has to be changed in all three. Nr is filled by the table, and Rusis
    // holds the row kind.
    db::TableDef d;
    d.fields = {workField("Nr", FieldType::AutoInc),       workField("MNum", FieldType::Integer),       workField("MData", FieldType::Date),
                workField("TpKodas", FieldType::Integer),  workField("Vkodas", FieldType::Short),       workField("Suma", FieldType::Number),
                workField("ASask", FieldType::Alpha, 35),  workField("BankoKodas", FieldType::Alpha, 20), workField("Bankas", FieldType::Alpha, 40),
                workField("Formuoti", FieldType::Logical), workField("Tarptaut", FieldType::Logical),   workField("Paskirtis", FieldType::Alpha, 255),
                workField("Tvirtinti", FieldType::Alpha, 1), workField("MKodas", FieldType::Alpha, 6),  workField("Tipas", FieldType::Alpha, 15),
                workField("PNum", FieldType::Alpha, 15),   workField("Mokesciai", FieldType::Alpha, 10), workField("Tpav", FieldType::Alpha, 60),
                workField("Ikodas", FieldType::Alpha, 15), workField("VZenklas", FieldType::Alpha, 3),  workField("Adresas", FieldType::Alpha, 40),
                workField("Rusis", FieldType::Short)};
    d.indexes = {rowNumberIndex()};
    return d;
}

// Fills the current record, which the caller must have put into insert or edit state with an
// EditGuard and must post afterwards. Nr is not written, since the table assigns it.
void writeOrderRow(db::Table &t, const OrderRow &r) {
    t.field(T("MNum")).setAsInteger(r.MNum);
    // On an edit the field still holds the former date, so an invalid one has to be cleared
    // explicitly and not just skipped.
    if (r.MData.isValid()) t.field(T("MData")).setAsDate(r.MData);
    else t.field(T("MData")).clear();
    t.field(T("TpKodas")).setAsInteger(r.TpKodas);
    t.field(T("Vkodas")).setAsInteger(r.Vkodas);
    t.field(T("Suma")).setAsFloat(r.Suma);
    setTextField(t, "ASask", r.ASask);
    setTextField(t, "BankoKodas", r.BankoKodas);
    setTextField(t, "Bankas", r.Bankas);
    t.field(T("Formuoti")).setAsBoolean(r.Formuoti);
    t.field(T("Tarptaut")).setAsBoolean(r.Tarptaut);
    setTextField(t, "Paskirtis", r.Paskirtis);
    setTextField(t, "Tvirtinti", r.Tvirtinti);
    setTextField(t, "MKodas", r.MKodas);
    setTextField(t, "Tipas", r.Tipas);
    setTextField(t, "PNum", r.PNum);
    setTextField(t, "Mokesciai", r.Mokesciai);
    setTextField(t, "Tpav", r.Tpav);
    setTextField(t, "Ikodas", r.Ikodas);
    setTextField(t, "VZenklas", r.VZenklas);
    setTextField(t, "Adresas", r.Adresas);
    // The kind is stored as its enum number and cast straight back in readOrderRow, so the two
    // must use the same numbering.
    t.field(T("Rusis")).setAsInteger(int(r.kind));
}

// Reads the record the table stands on and is the counterpart of writeOrderRow, with Nr in
// addition. The caller positions the table and makes sure it is not at the end.
OrderRow readOrderRow(db::Table &t) {
    OrderRow r;
    r.Nr = int(t.field(T("Nr")).asInteger());
    r.MNum = t.field(T("MNum")).asInteger();
    r.MData = t.field(T("MData")).asDate();
    r.TpKodas = t.field(T("TpKodas")).asInteger();
    r.Vkodas = int(t.field(T("Vkodas")).asInteger());
    r.Suma = t.field(T("Suma")).asFloat();
    r.ASask = t.field(T("ASask")).asString();
    r.BankoKodas = t.field(T("BankoKodas")).asString();
    r.Bankas = t.field(T("Bankas")).asString();
    r.Formuoti = t.field(T("Formuoti")).asBoolean();
    r.Tarptaut = t.field(T("Tarptaut")).asBoolean();
    r.Paskirtis = t.field(T("Paskirtis")).asString();
    r.Tvirtinti = t.field(T("Tvirtinti")).asString();
    r.MKodas = t.field(T("MKodas")).asString();
    r.Tipas = t.field(T("Tipas")).asString();
    r.PNum = t.field(T("PNum")).asString();
    r.Mokesciai = t.field(T("Mokesciai")).asString();
    r.Tpav = t.field(T("Tpav")).asString();
    r.Ikodas = t.field(T("Ikodas")).asString();
    r.VZenklas = t.field(T("VZenklas")).asString();
    r.Adresas = t.field(T("Adresas")).asString();
    r.kind = OrderRowKind(t.field(T("Rusis")).asInteger());
    return r;
}

}  // namespace

// Returns the message for the first problem found, or an empty text when the selection may run.
// The order of the tests decides which message the user sees when several values are missing.
QString CheckSelection(const SelectionRequest &request) {
    if (request.periodText.trimmed().isEmpty()) return QStringLiteral("Nenurodytas formavimo laikotarpis.");
    if (request.methodText.trimmed().isEmpty()) return QStringLiteral("Nenurodytas mokėjimo būdas.");
    bool ok = false;
    const int method = request.methodText.trimmed().toInt(&ok);
    // Text such as "12a" fails the conversion, and -999 is refused although it is a number.
    if (!ok || method == -999) return QStringLiteral("Blogas mokėjimo būdas.");
    if (request.bankIndex < 0) return QStringLiteral("Nenurodytas bankas.");
    // The period text is only tested for being filled; the query uses these two dates, so both
    // must be readable. The message ends with the text that failed.
    for (const QString &d : {request.from, request.to})
        if (!db::textToDate(d).isValid()) return QStringLiteral("Klaidinga data: ") + d;
    return QString();
}

QList<OrderRow> SelectPayments(const QString &dataFolder, const SelectionRequest &request,
                               const PurposeSettings &settings) {
    return select(dataFolder, Source::Payments, request, settings);
}

// The rows look like payments, with positive amounts; their kind is what still shows that they
// came from receipts.
QList<OrderRow> SelectNegativeReceipts(const QString &dataFolder, const SelectionRequest &request,
                                       const PurposeSettings &settings) {
    return select(dataFolder, Source::Receipts, request, settings);
}

// The name returned by createWorkTable is kept, and every later access goes through it. The table
// belongs to this object and is dropped in the destructor.
OrderWorkTable::OrderWorkTable(const QString &workFolder) : folder_(workFolder) {
    table_ = createWorkTable(folder_, QStringLiteral("Pavedimai"), workDef());
}

OrderWorkTable::~OrderWorkTable() {
    dropWorkTable(folder_, table_);
}

// Removes the rows but keeps the table itself, so a later replace() can fill it again.
void OrderWorkTable::close() {
    db::Folder::emptyTable(folder_, table_);
    open_ = false;
}

// Stores all rows in one transaction and puts the new number into each element of the list it was
// given. replace() and append() hand over their own copies, so a caller gets the numbers by
// reading rows() afterwards.
void OrderWorkTable::write(QList<OrderRow> &rows) {
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Table t(folder_, table_);
    t.open();
    for (OrderRow &r : rows) {
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        writeOrderRow(t, r);
        e.post();
        // Nr is an AutoInc field, so it is read back after the post.
        r.Nr = int(t.field(T("Nr")).asInteger());
    }
    tx.commit();
}

// The former rows go first, in a step outside the transaction of write(). open_ is set last, so an
// exception while writing does not mark the table as open.
void OrderWorkTable::replace(QList<OrderRow> rows) {
    db::Folder::emptyTable(folder_, table_);
    write(rows);
    open_ = true;
}

// Keeps the present rows and leaves open_ alone; AddNegativeReceipts tests for an open table
// before it calls this.
void OrderWorkTable::append(QList<OrderRow> rows) { write(rows); }

// Opens its own read-only handle and reads the whole table on each call, so the result is a copy
// that later edits do not change.
QList<OrderRow> OrderWorkTable::rows() const {
    db::Table t(folder_, table_);
    t.open(db::OpenMode::ReadOnly);
    return rowsOf(t);
}

// Takes the records in the order the given view delivers them and leaves that view at its end, so
// a caller that needs its position must restore it.
QList<OrderRow> OrderWorkTable::rowsOf(db::Table &view) {
    QList<OrderRow> out;
    for (view.first(); !view.eof(); view.next()) out << readOrderRow(view);
    return out;
}

// Reads every row just to count them; a caller that also needs the rows should call rows() once
// and take its size.
int OrderWorkTable::count() const { return int(rows().size()); }

// Writes all fields of the row over the stored record with the same Nr. A row that was never
// stored has Nr 0 and is refused, as is a number no longer in the table; false means nothing was
// written.
bool OrderWorkTable::update(const OrderRow &row) {
    db::Table t(folder_, table_);
    t.open();
    if (row.Nr <= 0 || !t.findKey({row.Nr})) return false;
    db::EditGuard e(t);
    writeOrderRow(t, row);
    e.post();
    return true;
}

// Changes Formuoti alone and leaves the other fields as stored. The single transaction makes the
// marks of all rows take effect together.
void OrderWorkTable::markAll(bool mark) {
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Table t(folder_, table_);
    t.open();
    for (t.first(); !t.eof(); t.next()) {
        db::EditGuard e(t);
        t.field(T("Formuoti")).setAsBoolean(mark);
        e.post();
    }
    tx.commit();
}

// Returns the message that stopped the selection, or an empty text. A refused request leaves the
// former rows in place, whereas a valid one that finds nothing empties the table.
QString RunSelection(const QString &dataFolder, OrderWorkTable &table, const SelectionRequest &request,
                     const PurposeSettings &settings) {
    const QString message = CheckSelection(request);
    if (!message.isEmpty()) return message;
    // The selection is finished before replace() starts, so an exception while reading leaves the
    // former rows untouched.
    table.replace(SelectPayments(dataFolder, request, settings));
    return QString();
}

QString AddNegativeReceipts(const QString &dataFolder, OrderWorkTable &table, const SelectionRequest &request,
                            const PurposeSettings &settings) {
    const QString message = CheckSelection(request);
    if (!message.isEmpty()) return message;
    // Receipts are an addition to selected payments, so without an open table the user is asked to
    // select first. A faulty request is reported before this.
    if (!table.isOpen()) return QStringLiteral("Atrinkite pavedimus, kuriuos norėsite eksportuoti.");
    table.append(SelectNegativeReceipts(dataFolder, request, settings));
    return QString();
}

}  // namespace bank
