/*
 * Gives the remaining documents new numbers from one upward, one family at a time, and carries
 * each changed number into the rows that refer to it. A static table describes the families as
 * data: where headers and lines are stored, which fields refer to the number and which ledger type
 * it has. For each family the headers are read into memory and sorted by date, the numbers in use
 * are collected, and each header that gets another number is updated together with its references
 * and its ledger operation. Operations entered by hand go first and follow the same scheme without
 * a header table of their own.
 */
#include "maintenance/closing/period_closing.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace closing {

namespace {

// A line by code ("M") names no document, whatever its FaktNr (its place
// among the lines) and Avans: it never moves with a document's number.
#define LINE_BY_CODE "upper(trim(ifnull(k.Mpoz, ''))) = 'M'"

// A reference to a family's number in another table, moved with it;
// `where` narrows the rows (a kind of line that names this family).
struct Reference {
    // One UPDATE is run for each entry and each moved document, and a table the folder lacks is
    // passed over.
    const char *table;
    const char *field;
    // Needed where one column holds numbers of several families. The FaktNr of mok2.db is a
    // purchase book number with Avans 0, a purchase prepayment's with Avans 1 and an advance
    // receipt's with Avans 2, so moving it without the condition would also change rows of another
    // family that happen to hold the same number.
    const char *where = nullptr;  // on the table as "k"
};

// The description of one kind of document. The fields are filled by position in families(), so a
// new field in the middle shifts the values after it; the trailing pointers default to null and
// are read only for the kind of `extra` they belong to.
struct Family {
    const char *caption;
    const char *headers;
    const char *number;
    const char *date;
    // Null for a family without lines (the cash orders); exists() answers false for a null table,
    // so collect() then adds nothing.
    const char *lines;       // its lines: numbers they hold are not free
    const char *lineNumber;
    std::vector<Reference> references;
    // The Dtip under which the family's operations stand in the ledger tables. With 0 neither the
    // numbers of the ledger are collected nor an operation moved.
    int ledgerType;          // 0: none
    const char *counterTable;
    const char *counterField;
    // Selects the extra step in Renumbering::family for references that a plain table, field and
    // condition cannot express: they need the client, a flag of the header, a number kept as text,
    // or only the first matching row.
    enum Extra { None, Prepayment, Money, WriteOff, PurchaseBook } extra;
    const char *moneyLines = nullptr;   // Prepayment: the client's advance rows
    const char *advanceUses = nullptr;  // Money: the uses of the advance
    const char *refunds = nullptr;      // Money: the refunds of the advance
};

// Built at the first call and kept. The conditions on mok2.db leave out lines by code; a null Mpoz
// is read as an empty text there, because a comparison with null would be neither true nor false
// and the ordinary line would not be moved.
const std::vector<Family> &families() {
    static const std::vector<Family> all{
        {"Pirkimo sąskaitos", "pirknyg1.db", "FaktNr", "FaktD", "pirknyg2.db", "Faktnr",
         {{"pirknyg2.db", "Faktnr"},
          {"pirkim5.db", "SaskNr"},
          {"Suder2.db", "SaskNr", "k.Tipas = 1"},
          {"mok2.db", "FaktNr", "ifnull(k.Avans, 0) = 0 AND NOT " LINE_BY_CODE}},
         4, "PIRKSASK.DB", "Knygnr", Family::PurchaseBook},
        {"Išankstinės pirkimo sąskaitos", "Pirkuz1.db", "Faktnr", "Faktd", "pirkuz2.db", "Faktnr",
         {{"pirkuz2.db", "Faktnr"}}, 0, nullptr, nullptr, Family::Prepayment, "mok2.db"},
        {"Mokėjimai", "mok1.db", "Mnum", "Mdata", "mok2.db", "Mnum",
         {{"mok2.db", "Mnum"}, {"mok3.db", "Mnum"}, {"Suder2.db", "SaskNr", "k.Tipas = 3"}},
         5, "PIRKSASK.DB", "Moknr", Family::Money, nullptr, "pirkim5.db", "ipl2.db"},
        {"Kasos išlaidų orderiai", "KASA.DB", "NR", "DATA", nullptr, nullptr, {}, 7, nullptr, nullptr, Family::None},
        {"Išankstinės pardavimo sąskaitos", "parduz1.db", "Faktnr", "Faktd", "parduz2.db", "Faktnr",
         {{"parduz2.db", "Faktnr"}}, 0, nullptr, nullptr, Family::Prepayment, "ipl2.db"},
        {"Įplaukos", "ipl1.db", "Mnum", "Mdata", "ipl2.db", "Mnum",
         {{"ipl2.db", "Mnum"}, {"ipl3.db", "Mnum"}, {"Suder2.db", "SaskNr", "k.Tipas = 4"}},
         3, "PARDSASK.DB", "Moknr", Family::Money, nullptr, "pard5.db", "mok2.db"},
        {"Atsargų nurašymai", "Atsnur1.db", "Nr", "Data", "atsnur2.db", "Nr", {{"atsnur2.db", "Nr"}}, 8, nullptr,
         nullptr, Family::WriteOff},
    };
    return all;
}

QString rnName(const char *name) { return QString::fromLatin1(name); }

// What the renumbering needs of a header, copied out of the query before the first update, so that
// the updates cannot disturb the reading. The fields a family does not have stay 0 or false.
struct Header {
    qint64 rid = 0;
    qint64 number = 0;
    QString date;
    qint64 client = 0;   // Tpkodas of prepayment invoices
    bool advance = false;     // a payment or receipt of an advance
    bool production = false;  // a write-off of kind 3
};

// Holds the prepared statements and the answers about existing tables for the whole run, so the
// families share them. The numbers in use are not kept here: each family collects its own set.
class Renumbering {
public:
    Renumbering(const QString &folder, WorkProgress &p) : folder_(folder), p_(p), q_(folder) {}

    void family(const Family &f);
    void manualOperations();

private:
    bool exists(const char *table) {
        if (!table)
            return false;
        const QString name = rnName(table);
        const auto known = exists_.constFind(name);
        if (known != exists_.constEnd())
            return known.value();
        return *exists_.insert(name, db::Folder::tableExists(folder_, name));
    }
    // A statement run once per moved document, prepared at its first use.
    db::Query &statement(const QString &key, const std::function<QString()> &sql) {
        // The SQL is built only when the key is new, so the key must name everything that changes
        // the text (table, field, condition), while what differs per document is bound. The map
        // keeps its nodes in place, so a returned reference stays valid when further statements
        // are added.
        std::unique_ptr<db::Query> &q = statements_[key];
        if (!q) {
            q = std::make_unique<db::Query>(folder_);
            q->prepare(sql());
        }
        return *q;
    }

    // Numbers held by any row of the table (of one ledger type when given).
    void collect(std::set<qint64> &used, const char *table, const char *field, int ledgerType = 0) {
        if (!exists(table))
            return;
        const db::SqlTable k(folder_, rnName(table), QStringLiteral("k"));
        q_.prepare(QStringLiteral("SELECT DISTINCT %1 FROM %2%3")
                       .arg(k.field(field), k.from(),
                            ledgerType ? QStringLiteral(" WHERE ") + k.where(QStringLiteral("Dtip"), QStringLiteral("="), QStringLiteral(":t"))
                                       : QString()));
        if (ledgerType)
            q_.bind(QStringLiteral(":t"), ledgerType);
        // Nulls are skipped, as they would otherwise be read as the number 0.
        for (q_.exec(); !q_.eof(); q_.next())
            if (!q_.value(0).isNull())
                used.insert(q_.value(0).toLongLong());
    }
    // Every row whose field holds `from` (and that the narrowing keeps) gets `to`.
    void move(const char *table, const char *field, qint64 from, qint64 to, const char *narrow = nullptr,
              int ledgerType = 0) {
        if (!exists(table))
            return;
        // The ledger type belongs to the key because the text has the Dtip condition only when a
        // type is given; the condition itself is part of the text as well.
        db::Query &q = statement(QStringLiteral("move|%1|%2|%3|%4").arg(rnName(table), rnName(field), rnName(narrow)).arg(ledgerType), [&] {
            const db::SqlTable k(folder_, rnName(table), QStringLiteral("k"));
            QString where = k.where(rnName(field), QStringLiteral("="), QStringLiteral(":from"));
            if (ledgerType)
                where += QStringLiteral(" AND ") + k.where(QStringLiteral("Dtip"), QStringLiteral("="), QStringLiteral(":t"));
            if (narrow)
                where += QStringLiteral(" AND ") + rnName(narrow);
            // The table gets the alias k so that the conditions written with "k." in families()
            // fit the UPDATE.
            return QStringLiteral("UPDATE %1 AS k SET %2 = :to WHERE %3").arg(k.sqlName(), rnName(field), where);
        });
        q.bind(QStringLiteral(":to"), to);
        q.bind(QStringLiteral(":from"), from);
        if (ledgerType)
            q.bind(QStringLiteral(":t"), ledgerType);
        q.exec();
    }
    // The operation (type, old) with its lines and history under the new number.
    void moveOperation(int type, qint64 from, qint64 to) {
        if (exists("bh1.db") && exists("bh2.db")) {
            // The history lines go before their headers: they are found through the bh1.db rows
            // that still hold the old number, and once those were moved the inner SELECT would
            // find none.
            db::Query &q = statement(QStringLiteral("history"), [&] {
                const db::SqlTable h(folder_, rnName("bh1.db"), QStringLiteral("h"));
                const db::SqlTable l(folder_, rnName("bh2.db"), QStringLiteral("k"));
                return QStringLiteral("UPDATE %1 AS k SET Dnum = :to WHERE %2")
                    .arg(l.sqlName(), l.in(QStringLiteral("Bh1Nr"),
                                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4")
                                               .arg(h.field("Bh1Nr"), h.from(),
                                                    h.where(QStringLiteral("Dtip"), QStringLiteral("="), QStringLiteral(":t")),
                                                    h.where(QStringLiteral("Dnum"), QStringLiteral("="), QStringLiteral(":from")))));
            });
            q.bind(QStringLiteral(":to"), to);
            q.bind(QStringLiteral(":t"), type);
            q.bind(QStringLiteral(":from"), from);
            q.exec();
            move("bh1.db", "Dnum", from, to, nullptr, type);
        }
        move("buh2.db", "Dnum", from, to, nullptr, type);
        move("Buh1.db", "Dnum", from, to, nullptr, type);
    }
    // The first row of a table (primary order) whose field reads `from` gets `to`.
    void moveFirst(const char *table, const char *field, const QVariant &from, const QVariant &to) {
        if (!exists(table))
            return;
        db::Query &q = statement(QStringLiteral("first|%1|%2").arg(rnName(table), rnName(field)), [&] {
            const db::SqlTable k(folder_, rnName(table), QStringLiteral("k"));
            // Without a matching row the inner SELECT gives null, which equals no row id, so
            // nothing is changed.
            return QStringLiteral("UPDATE %1 SET %2 = :to WHERE _rid = (SELECT k._rid FROM %3 WHERE %4 ORDER BY k._rid LIMIT 1)")
                .arg(k.sqlName(), rnName(field), k.from(), k.where(rnName(field), QStringLiteral("="), QStringLiteral(":from")));
        });
        q.bind(QStringLiteral(":to"), to);
        q.bind(QStringLiteral(":from"), from);
        q.exec();
    }
    void setCounter(const char *table, const char *field, qint64 value) {
        if (!exists(table))
            return;
        q_.prepare(QStringLiteral("UPDATE %1 SET %2 = :v WHERE _rid = (SELECT min(_rid) FROM %1)")
                       .arg(db::Folder::sqlName(folder_, rnName(table)), rnName(field)));
        q_.bind(QStringLiteral(":v"), value);
        q_.exec();
    }
    // The next number in date order: the counter's, unless another document
    // (header or lines) or another operation of the ledger type holds it.
    static qint64 freeFrom(qint64 counter, qint64 old, const std::set<qint64> &used) {
        // Its own number is acceptable although it is in the set. With numbers 2 and 1 in date
        // order, the first document finds 1 held by the other and keeps 2, and the second then
        // gets 3. The counter only rises, so no number is given twice, but one that was held when
        // the counter passed it stays unused.
        while (counter != old && used.count(counter))
            ++counter;
        return counter;
    }

    QString folder_;
    WorkProgress &p_;
    db::Query q_;
    QHash<QString, bool> exists_;
    std::map<QString, std::unique_ptr<db::Query>> statements_;
};

void Renumbering::family(const Family &f) {
    if (!exists(f.headers))
        return;
    p_.start(QString::fromUtf8(f.caption), 0);
    const db::SqlTable h(folder_, rnName(f.headers), QStringLiteral("h"));
    const bool client = f.extra == Family::Prepayment, money = f.extra == Family::Money,
               writeOff = f.extra == Family::WriteOff;
    // A constant 0 stands in for a field the family lacks, so the column positions read below are
    // the same for every family.
    q_.exec(QStringLiteral("SELECT h._rid, %1, %2, %3, %4, %5 FROM %6")
                .arg(h.field(f.number), h.field(f.date), client ? h.field("Tpkodas") : QStringLiteral("0"),
                     money ? h.field("Avans") : QStringLiteral("0"), writeOff ? h.field("Npoz") : QStringLiteral("0"),
                     h.from()));
    std::vector<Header> headers;
    for (; !q_.eof(); q_.next())
        headers.push_back({q_.value(0).toLongLong(), q_.value(1).toLongLong(), q_.value(2).toString(),
                           q_.value(3).toLongLong(), q_.value(4).toInt() == 1,
                           q_.value(5).toString().trimmed() == QLatin1String("3")});
    // The dates are compared as text, which is their time order as "yyyy.mm.dd", with blank dates
    // first; documents of the same day keep the order of their old numbers.
    std::sort(headers.begin(), headers.end(),
              [](const Header &a, const Header &b) { return std::tie(a.date, a.number) < std::tie(b.date, b.number); });

    std::set<qint64> used;
    collect(used, f.headers, f.number);
    // Lines can hold a number that has no header. It counts as taken, since a document given that
    // number would take over those lines: with 2 held only by such lines, the documents get 1, 3,
    // 4.
    collect(used, f.lines, f.lineNumber);
    if (f.ledgerType) {
        collect(used, "Buh1.db", "Dnum", f.ledgerType);
        collect(used, "buh2.db", "Dnum", f.ledgerType);
    }
    qint64 counter = 0;
    for (const Header &d : headers) {
        counter = freeFrom(counter + 1, d.number, used);
        if (counter == d.number)
            continue;
        const qint64 old = d.number;
        // The old number becomes free for later documents. With 3, 5, 4 in date order, 3 becomes
        // 1, 5 becomes 2, and 4 can take 3; if 3 were still held, it would stay 4.
        used.erase(old);
        used.insert(counter);
        db::Query &number = statement(QStringLiteral("number|%1").arg(rnName(f.headers)), [&] {
            return QStringLiteral("UPDATE %1 SET %2 = :to WHERE _rid = :rid").arg(h.sqlName(), rnName(f.number));
        });
        // The header is found by row id, its references by the old number. The new number was held
        // by no header, line or operation of the family, so the moved lines do not mix with those
        // of another document.
        number.bind(QStringLiteral(":to"), counter);
        number.bind(QStringLiteral(":rid"), d.rid);
        number.exec();
        for (const Reference &r : f.references) move(r.table, r.field, old, counter, r.where);
        switch (f.extra) {
        case Family::PurchaseBook: moveFirst("pirkim1.db", "PKnyga", old, counter); break;
        case Family::Prepayment: {
            db::Query &q = statement(QStringLiteral("advances|%1").arg(rnName(f.moneyLines)), [&] {
                const db::SqlTable k(folder_, rnName(f.moneyLines), QStringLiteral("k"));
                // The client is part of the condition, so an advance row of another client with
                // the same number is left alone. The number is stored twice, as a number and as
                // text, and both are set together.
                return QStringLiteral("UPDATE %1 AS k SET FaktNr = :to, TfaktNr = :text WHERE %2 AND %3 AND k.Avans = 1 "
                                      "AND NOT " LINE_BY_CODE)
                    .arg(k.sqlName(), k.where(QStringLiteral("Gkodas"), QStringLiteral("="), QStringLiteral(":client")),
                         k.where(QStringLiteral("FaktNr"), QStringLiteral("="), QStringLiteral(":from")));
            });
            q.bind(QStringLiteral(":to"), counter);
            q.bind(QStringLiteral(":text"), QString::number(counter));
            q.bind(QStringLiteral(":client"), d.client);
            q.bind(QStringLiteral(":from"), old);
            q.exec();
            break;
        }
        case Family::Money:
            // Only an advance has uses and refunds to follow. The refunds of a payment's advance
            // stand among the receipt lines (ipl2.db) and those of a receipt's advance among the
            // payment lines (mok2.db), marked by Avans 2.
            if (d.advance) {
                move(f.advanceUses, "MokNr", old, counter);
                move(f.refunds, "FaktNr", old, counter, "k.Avans = 2");
            }
            break;
        case Family::WriteOff:
            // PFaktNr is compared and written as text, hence the conversion of both numbers.
            if (d.production)
                moveFirst("pirkim1.db", "PFaktNr", QString::number(old), QString::number(counter));
            break;
        case Family::None: break;
        }
        if (f.ledgerType)
            moveOperation(f.ledgerType, old, counter);
    }
    // The last number given, including one a document kept; 0 when the family has no documents
    // left.
    if (f.counterTable)
        setCounter(f.counterTable, f.counterField, counter);
}

// The operations entered by hand (type 1), by date.
void Renumbering::manualOperations() {
    p_.start(QStringLiteral("Buhalterinės operacijos"), 0);
    const db::SqlTable h(folder_, rnName("Buh1.db"), QStringLiteral("h"));
    q_.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                   .arg(h.field("Dnum"), h.field("Rdata"), h.from(),
                        h.where(QStringLiteral("Dtip"), QStringLiteral("="), QStringLiteral(":t"))));
    q_.bind(QStringLiteral(":t"), 1);
    std::vector<std::pair<QString, qint64>> ops;
    // The date is put first in the pair, so that the plain sort orders by date and then by number,
    // as for the other families.
    for (q_.exec(); !q_.eof(); q_.next()) ops.emplace_back(q_.value(1).toString(), q_.value(0).toLongLong());
    std::sort(ops.begin(), ops.end());
    std::set<qint64> used;
    collect(used, "Buh1.db", "Dnum", 1);
    collect(used, "buh2.db", "Dnum", 1);
    qint64 counter = 0;
    for (const auto &[date, old] : ops) {
        counter = freeFrom(counter + 1, old, used);
        if (counter == old)
            continue;
        // As in family(): the freed number can go to a later operation, and the used set covers
        // type 1 alone, because each ledger type counts its own numbers.
        used.erase(old);
        used.insert(counter);
        moveOperation(1, old, counter);
    }
}

}  // namespace

// Takes every remaining document whatever its date; the options are not read. The hand-entered
// operations have no counter field to set, unlike the families that name one.
void KeistiNr(const QString &folder, const ClosingOptions &, WorkProgress &progress) {
    Renumbering r(folder, progress);
    r.manualOperations();
    for (const Family &f : families()) r.family(f);
}

}  // namespace closing
