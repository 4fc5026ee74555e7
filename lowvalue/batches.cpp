/*
 * Works on low-value assets as batches of a card held by a department and a person: it adds up
 * what is left on a date, plans and writes the taking of a quantity, proposes the next numbers,
 * and deletes cards and documents. Balances are summed from the batch rows at each call. A taking
 * has two steps: a read-only plan walks the batches in order, then each planned piece becomes a
 * movement row and an update of its batch, inside a transaction the caller has opened. The SQL
 * reads share one query object, so one result must be finished before the next starts. Quantities
 * are rounded to the company's decimals and values to two.
 */
#include "lowvalue/batches.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/document_error.h"
#include "documents/numbering.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace lowvalue {

namespace {

QString lvName(const char *name) { return QString::fromLatin1(name); }

// Two quantities are one when they differ by less than this.
constexpr double kSame = 0.0000001;

// A null gives an empty string, a date column the text "yyyy.MM.dd", and anything else its text as
// it stands. Year first and zero-padded, such dates sort as text, which the string comparisons in
// counts() and planTake() depend on.
QString dateOf(const QVariant &v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString();
}

}  // namespace

// ---------------------------------------------------------------- formats

Formats Formats::company() {
    // The decimals are copied when the object is made, so a setting changed later does not reach a
    // Batches object that already exists.
    const core::CompanySettings &cs = core::companySettings();
    Formats f;
    f.priceDecimals = cs.company.Pard_Kain;
    f.quantityDecimals = cs.company.Pr_Kiek;
    return f;
}

double Formats::price(double v) const { return core::RoundToDecimals(priceDecimals, v); }
double Formats::quantity(double v) const { return core::RoundToDecimals(quantityDecimals, v); }
double Formats::amount(double v) { return core::RoundToDecimals(2, v); }
// The precision is held at 0 or more for the text, while price() rounds with the setting as it is.
// With 2 decimals 3.456 shows as "3.46".
QString Formats::priceText(double v) const { return QString::number(price(v), 'f', std::max(0, priceDecimals)); }
QString Formats::quantityText(double v) const {
    return QString::number(quantity(v), 'f', std::max(0, quantityDecimals));
}
QString Formats::amountText(double v) { return QString::number(amount(v), 'f', 2); }

namespace {
// 3 decimals give "0.000"; 0 or a negative count gives "0" without a point.
QString maskOf(int decimals) {
    return decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}
}  // namespace

QString Formats::priceMask() const { return maskOf(priceDecimals); }
QString Formats::quantityMask() const { return maskOf(quantityDecimals); }

// There are three outcomes to tell apart: blank text is code 0, " 12 " is 12, and text that is no
// int, such as "12a", gives nullopt. A caller that treats nullopt as 0 would turn a typing error
// into "no code".
std::optional<int> codeOf(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Code 0 means "none" in memory and null in the table. batchOf() turns the null back into 0
// through toInt().
QVariant storedCode(int code) { return code == 0 ? QVariant() : QVariant(code); }

// Joins the digits 0-9 wherever they stand, so "AB-12/3" gives 123. Different cards can give the
// same number ("1-23" and "12-3"), so the result does not identify a card. No digits at all, or a
// number above the int range, gives nullopt.
std::optional<int> CardDigits(const QString &cardNumber) {
    QString digits;
    for (const QChar c : cardNumber.trimmed())
        if (c >= u'0' && c <= u'9') digits += c;
    if (digits.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok || n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(n);
}

// ---------------------------------------------------------------- rows

namespace {
// The order here is the order of the SELECT list, and batchOf() reads by position. A field added,
// removed or moved here needs the same change there, or the values after it land in the wrong
// members.
const char *const kBatchFields[] = {"Fiktiv", "KortNr",  "KortEil", "KoNr",    "Data",       "DNum",  "DTipas",
                                    "TPkodas", "Pkodas", "MatAts",  "Kaina",   "Kiekis",     "Suma",  "PardKie",
                                    "PardSum", "PardPoz", "PrData", "PabData", "Priezastis", "Klase", "Rusys",
                                    "Tsask",   "Fondas"};
constexpr int kBatchFieldCount = int(sizeof(kBatchFields) / sizeof(kBatchFields[0]));

// Reads one row starting at column `first`, so a statement may select other columns before the
// batch's own. Each v() call steps to the next column, which makes the order of the assignments
// below part of the logic.
Batch batchOf(const db::Query &q, int first) {
    Batch b;
    int i = first;
    auto v = [&]() { return q.value(i++); };
    b.Fiktiv = v().toInt();
    b.KortNr = v().toString();
    b.KortEil = v().toInt();
    b.KoNr = v().toInt();
    b.Data = dateOf(v());
    b.DNum = v().toInt();
    b.DTipas = v().toInt();
    b.TPkodas = v().toInt();
    b.Pkodas = v().toInt();
    b.MatAts = v().toInt();
    b.Kaina = v().toDouble();
    b.Kiekis = v().toDouble();
    b.Suma = v().toDouble();
    b.PardKie = v().toDouble();
    b.PardSum = v().toDouble();
    b.PardPoz = v().toBool();
    b.PrData = dateOf(v());
    b.PabData = dateOf(v());
    b.Priezastis = v().toInt();
    b.Klase = v().toString();
    b.Rusys = v().toInt();
    b.Tsask = v().toString();
    b.Fondas = v().toString();
    return b;
}
}  // namespace

// Gives the quoted list for a SELECT; with alias t it starts t."Fiktiv", t."KortNr". The alias
// must be the one the FROM part uses.
QString Batch::columns(const QString &alias) {
    QStringList out;
    for (const char *f : kBatchFields) out << alias + QStringLiteral(".\"") + lvName(f) + u'"';
    return out.join(QStringLiteral(", "));
}

// Takes the fields by name from the table's current row, so unlike batchOf() it does not depend on
// the order of kBatchFields.
void Batch::read(db::Table &t) {
    auto f = [&](const char *name) { return t.field(lvName(name)); };
    Fiktiv = int(f("Fiktiv").asInteger());
    KortNr = f("KortNr").asString();
    KortEil = int(f("KortEil").asInteger());
    KoNr = int(f("KoNr").asInteger());
    Data = f("Data").asString();
    DNum = int(f("DNum").asInteger());
    DTipas = int(f("DTipas").asInteger());
    TPkodas = int(f("TPkodas").asInteger());
    Pkodas = int(f("Pkodas").asInteger());
    MatAts = int(f("MatAts").asInteger());
    Kaina = f("Kaina").asFloat();
    Kiekis = f("Kiekis").asFloat();
    Suma = f("Suma").asFloat();
    PardKie = f("PardKie").asFloat();
    PardSum = f("PardSum").asFloat();
    PardPoz = f("PardPoz").asBoolean();
    PrData = f("PrData").asString();
    PabData = f("PabData").asString();
    Priezastis = int(f("Priezastis").asInteger());
    Klase = f("Klase").asString();
    Rusys = int(f("Rusys").asInteger());
    Tsask = f("Tsask").asString();
    Fondas = f("Fondas").asString();
}

// Only fills fields: the caller puts the table into an edit or insert first and posts afterwards.
// Fiktiv, the key takeQuantity() finds a batch by, is not written. Blank texts and zero codes
// become null, while zero quantities, sums and line numbers are stored as 0.
void Batch::write(db::Table &t) const {
    auto set = [&](const char *name, const QVariant &v) { t.field(lvName(name)).setValue(v); };
    auto text = [](const QString &s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s); };
    set("KortNr", text(KortNr));
    set("KortEil", KortEil);
    set("KoNr", storedCode(KoNr));
    set("Data", text(Data));
    set("DNum", DNum);
    set("DTipas", DTipas);
    set("TPkodas", storedCode(TPkodas));
    set("Pkodas", storedCode(Pkodas));
    set("MatAts", storedCode(MatAts));
    set("Kaina", Kaina);
    set("Kiekis", Kiekis);
    set("Suma", Suma);
    set("PardKie", PardKie);
    set("PardSum", PardSum);
    set("PardPoz", PardPoz);
    set("PrData", text(PrData));
    set("PabData", text(PabData));
    set("Priezastis", storedCode(Priezastis));
    set("Klase", text(Klase));
    set("Rusys", storedCode(Rusys));
    set("Tsask", text(Tsask));
    set("Fondas", text(Fondas));
}

// ---------------------------------------------------------------- errors

QString noBalanceText(const QString &card) { return QStringLiteral("Likučio nėra! Prekės kodas ") + card; }

// what() carries the message as UTF-8; the card is kept as well so that text() can build the
// QString again without converting back.
NoBalance::NoBalance(const QString &card) : std::runtime_error(noBalanceText(card).toStdString()), card_(card) {}

QString NoBalance::text() const { return noBalanceText(card_); }

// ---------------------------------------------------------------- service

struct Batches::Impl {
    QString folder;
    Formats f = Formats::company();
    // The one query behind the SQL reads of the service. Preparing a new statement on it ends the
    // previous result, so no method may call another reading method while it is still walking
    // rows.
    std::unique_ptr<db::Query> q;

    db::Query &query() {
        if (!q) q = std::make_unique<db::Query>(folder);
        return *q;
    }
    db::SqlTable batches(const QString &alias = QStringLiteral("t")) {
        query();
        return db::SqlTable(folder, lvName(ddf::ttkort::table_), alias);
    }
    // The batches of a statement's WHERE and ORDER BY, with binds by name.
    QList<Batch> read(const QString &where, const QString &order, const QVariantMap &binds, int limit = 0) {
        // `where` and `order` go into the SQL as text, so values belong in `binds`. The rows are
        // all copied out and the query closed before returning, which lets callers loop over the
        // list and read again inside the loop. A limit of 0 means no limit.
        const db::SqlTable t = batches();
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(Batch::columns(t.alias()), t.from());
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
        if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
        db::Query &qq = query();
        qq.prepare(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it) qq.bind(it.key(), it.value());
        qq.exec();
        QList<Batch> out;
        for (; !qq.eof(); qq.next()) out << batchOf(qq, 0);
        qq.close();
        return out;
    }
    // Whether the batch counts on the date, with the end-of-use cut-off.
    static bool counts(const Batch &b, const QString &date, const QString &endDate) {
        // A closed batch never counts, whatever its quantities say.
        if (b.PardPoz) return false;
        if (b.Data > date) return false;
        // With an end date given, only batches whose PabData is filled and not later than it
        // count. For "2024.06.30" a PabData of "2024.06.30" counts, while "2024.07.01" and a blank
        // one do not. An empty endDate switches the test off.
        if (!endDate.isEmpty() && (b.PabData.isEmpty() || b.PabData > endDate)) return false;
        return true;
    }
    // Only the code that `kind` names is compared; the other one is ignored. The return after the
    // switch covers a value outside the enum.
    bool selected(const Batch &b, int department, int person, Selection kind) const {
        switch (kind) {
            case Selection::Department: return b.Pkodas == department;
            case Selection::Person: return b.MatAts == person;
            case Selection::All: return true;
        }
        return true;
    }
};

// An empty folder means the session's data folder, resolved once here and used for every later
// read and write of this object.
Batches::Batches(const QString &dataFolder)
    : d(std::make_unique<Impl>()),
      folder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder) {
    d->folder = folder_;
}

// Defined here because destroying the pointer needs the complete Impl.
Batches::~Batches() = default;

// Balance of one card at exactly this department and person; without rows it is all zeros. Unlike
// holderBatches(), a code of 0 is compared like any other and does not mean "any holder".
Balance Batches::CardBalance(const QString &date, const QString &card, int department, int person,
                             const QString &endDate) {
    const db::SqlTable t = d->batches();
    const QString where = t.where(QStringLiteral("KortNr"), QStringLiteral("="), QStringLiteral(":card")) +
                          QStringLiteral(" AND ") +
                          t.where(QStringLiteral("Pkodas"), QStringLiteral("="), QStringLiteral(":dept")) +
                          QStringLiteral(" AND ") +
                          t.where(QStringLiteral("MatAts"), QStringLiteral("="), QStringLiteral(":person"));
    const QString order = t.addedOrder();
    Balance r;
    for (const Batch &b : d->read(where, order,
                                  {{QStringLiteral("card"), card}, {QStringLiteral("dept"), department},
                                   {QStringLiteral("person"), person}})) {
        // Set before the test below, so the price comes from the last batch in the order, even one
        // that is closed or dated later, and a card with no balance left still shows a price.
        r.Kaina = b.Kaina;
        if (!Impl::counts(b, date, endDate)) continue;
        r.LKiekis += b.leftQuantity();
        r.LSuma += b.leftValue();
    }
    // Rounded once after the summing, so that the rounding of single batches does not add up.
    r.LKiekis = d->f.quantity(r.LKiekis);
    r.LSuma = Formats::amount(r.LSuma);
    return r;
}

// Reads all batches of the card and filters the holder in code, because the price comes from the
// card's first batch whoever holds it. CardBalance() sees only the holder's rows and takes the
// price of the last one.
Balance Batches::CardOwnerBalance(const QString &card, int department, int person, Selection kind,
                                  const QString &date, const QString &endDate) {
    Balance r;
    bool first = true;
    for (const Batch &b : cardBatches(card)) {
        if (first) r.Kaina = b.Kaina;
        first = false;
        if (!d->selected(b, department, person, kind) || !Impl::counts(b, date, endDate)) continue;
        r.LKiekis += b.leftQuantity();
        r.LSuma += b.leftValue();
    }
    r.LKiekis = d->f.quantity(r.LKiekis);
    r.LSuma = Formats::amount(r.LSuma);
    return r;
}

QList<BalanceRow> Batches::FillOwnerBalances(int department, int person, const QString &date,
                                             const QString &endDate) {
    const db::SqlTable t = d->batches();
    const QString where = t.where(QStringLiteral("Pkodas"), QStringLiteral("="), QStringLiteral(":dept")) +
                          QStringLiteral(" AND ") +
                          t.where(QStringLiteral("MatAts"), QStringLiteral("="), QStringLiteral(":person"));
    // The card number comes before the order of adding so that the rows of one card stand
    // together. The loop below starts a new balance at each change of card and would split a card
    // whose rows were scattered.
    const QString order = t.key(QStringLiteral("Pkodas")) + QStringLiteral(", ") + t.key(QStringLiteral("MatAts")) +
                          QStringLiteral(", ") + t.key(QStringLiteral("KortNr")) + QStringLiteral(", ") +
                          t.addedOrder();
    QList<BalanceRow> out;
    BalanceRow cur;
    bool open = false;
    // Closes the current card. It is listed only when its quantity is above 0 after rounding: with
    // 2 decimals a remainder of 0.004 becomes 0 and the card is left out.
    auto flush = [&] {
        if (open && d->f.quantity(cur.LKiekis) > 0) {
            cur.LKiekis = d->f.quantity(cur.LKiekis);
            cur.LSuma = Formats::amount(cur.LSuma);
            out << cur;
        }
    };
    for (const Batch &b : d->read(where, order, {{QStringLiteral("dept"), department}, {QStringLiteral("person"), person}})) {
        if (!open || b.KortNr != cur.KortNr) {
            flush();
            cur = BalanceRow{b.KortNr, b.Kaina, 0, 0};
            open = true;
        }
        if (!Impl::counts(b, date, endDate)) continue;
        cur.LKiekis += b.leftQuantity();
        cur.LSuma += b.leftValue();
    }
    // The loop flushes a card only when the next one starts, so the last card is flushed here.
    // With no rows `open` is still false and nothing is added.
    flush();
    return out;
}

// Balances of every card for the chosen holder, in card order. If a card has 5 left with person 1
// and 3 with person 2, Selection::Person with person 1 gives a row of 5, and Selection::All gives
// 8.
QList<BalanceRow> Batches::FillCardBalances(int department, int person, Selection kind, const QString &date,
                                            const QString &endDate) {
    const db::SqlTable t = d->batches();
    const QString order = t.key(QStringLiteral("KortNr")) + QStringLiteral(", ") + t.key(QStringLiteral("KortEil")) +
                          QStringLiteral(", ") + t.addedOrder();
    QList<BalanceRow> out;
    BalanceRow cur;
    bool open = false;
    auto flush = [&] {
        if (open && d->f.quantity(cur.LKiekis) > 0) {
            cur.LKiekis = d->f.quantity(cur.LKiekis);
            cur.LSuma = Formats::amount(cur.LSuma);
            out << cur;
        }
    };
    // Only the batches not used up can count; the first batch of a card
    // gives its price whatever it holds, so the walk takes them all.
    db::Query &q = d->query();
    q.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(Batch::columns(t.alias()), t.from(), order));
    q.exec();
    for (; !q.eof(); q.next()) {
        const Batch b = batchOf(q, 0);
        if (!open || b.KortNr != cur.KortNr) {
            flush();
            cur = BalanceRow{b.KortNr, b.Kaina, 0, 0};
            open = true;
        }
        // Tested after the card has been opened above, so a first batch that is filtered out still
        // gives the card its price.
        if (!d->selected(b, department, person, kind) || !Impl::counts(b, date, endDate)) continue;
        cur.LKiekis += b.leftQuantity();
        cur.LSuma += b.leftValue();
    }
    q.close();
    flush();
    return out;
}

// A department or person of 0 drops that condition, so the card is then taken from any holder. The
// order matters: planTake() uses up batches in it, by department, then person, then as they were
// added.
QList<Batch> Batches::holderBatches(const QString &card, int department, int person) {
    const db::SqlTable t = d->batches();
    QString where = t.where(QStringLiteral("KortNr"), QStringLiteral("="), QStringLiteral(":card"));
    QVariantMap binds{{QStringLiteral("card"), card}};
    if (department != 0) {
        where += QStringLiteral(" AND ") + t.where(QStringLiteral("Pkodas"), QStringLiteral("="), QStringLiteral(":dept"));
        binds.insert(QStringLiteral("dept"), department);
    }
    if (person != 0) {
        where += QStringLiteral(" AND ") +
                 t.where(QStringLiteral("MatAts"), QStringLiteral("="), QStringLiteral(":person"));
        binds.insert(QStringLiteral("person"), person);
    }
    const QString order = t.key(QStringLiteral("KortNr")) + QStringLiteral(", ") + t.key(QStringLiteral("Pkodas")) +
                          QStringLiteral(", ") + t.key(QStringLiteral("MatAts")) + QStringLiteral(", ") +
                          t.addedOrder();
    return d->read(where, order, binds);
}

// Splits a quantity over the batches without writing anything. With 5 and 10 left, asking for 8
// gives the first batch whole (5) and 3 of the second, rest 0; asking for 20 gives both whole and
// rest 5. A quantity of zero or below gives an empty plan with rest 0.
QList<Take> Batches::planTake(const QString &card, int department, int person, double quantity,
                              const QString &date, double *rest) {
    const Formats &f = d->f;
    double left = f.quantity(quantity);
    QList<Take> out;
    for (const Batch &b : holderBatches(card, department, person)) {
        if (left <= kSame) break;
        // Skips closed batches and those dated after the document. The end-of-use date that the
        // balances may filter by plays no part here.
        if (b.PardPoz || b.Data > date) continue;
        const double available = f.quantity(b.leftQuantity());
        if (available <= kSame) continue;
        Take take;
        take.batch = b;
        // The batch is used up when it has less than is needed or, within kSame, exactly as much.
        // The tolerance keeps a tiny floating-point difference from leaving an empty batch open.
        if (available < left - kSame || std::abs(available - left) <= kSame) {
            take.whole = true;
            take.quantity = available;
            // A batch taken whole gives all the value it has left, not price times quantity, so no
            // cents stay behind. For 3 pieces at 3.33 with 10.00 left the value is 10.00, not
            // 9.99.
            take.value = Formats::amount(b.leftValue());
            // Rounded again after each subtraction so that binary remainders do not build up over
            // many batches.
            left = f.quantity(left - available);
        } else {
            take.whole = false;
            take.quantity = left;
            // A part never takes more than the batch has left: a rounded-up
            // price could carry it past the batch's value.
            take.value = std::min(Formats::amount(b.Kaina * left), Formats::amount(b.leftValue()));
            left = 0;
        }
        out << take;
    }
    // `rest` may be null when the caller does not need the part that was not covered.
    if (rest) *rest = left > kSame ? left : 0;
    return out;
}

// Takes the full quantity or throws NoBalance, writing a movement row and a batch update for each
// piece of the plan. The caller owns the transaction and must roll it back on any exception.
QList<Take> Batches::takeQuantity(const QString &card, int department, int person, double quantity,
                                  const MovementDocument &doc, const QString &movementTable,
                                  const std::function<void(const Take &)> &each) {
    // Several rows in two tables change together, so the call is refused unless a transaction is
    // already open.
    if (!db::inTransaction())
        throw documents::DocumentError(documents::DocumentError::Reason::NotInTransaction, QStringLiteral("The batches are taken outside a transaction"));
    double rest = 0;
    const QList<Take> takes = planTake(card, department, person, quantity, doc.date, &rest);
    // Checked before the first write, so a shortage changes nothing. The test for an empty plan
    // also refuses a quantity of zero, for which `rest` is 0.
    if (takes.isEmpty() || rest > 0) throw NoBalance(card);
    const Formats &f = d->f;
    db::Table batches(folder_, lvName(ddf::ttkort::table_));
    batches.open();
    db::Table moves(folder_, movementTable);
    moves.open();
    for (const Take &take : takes) {
        const Batch &b = take.batch;
        // AddMovementRow: the batch's values on the row, the holder it was
        // taken from, the quantity and value taken.
        {
            db::EditGuard g(moves, db::EditGuard::Start::Insert);
            auto set = [&](const char *name, const QVariant &v) { moves.field(lvName(name)).setValue(v); };
            set("KortNr", b.KortNr);
            set("KortEil", b.KortEil);
            set("FaktNr", doc.FaktNr);
            set("DNum", doc.DokNr);
            set("Data", doc.date);
            set("PKodas", storedCode(b.Pkodas));
            set("MatAts", storedCode(b.MatAts));
            set("DTipas", doc.movementKind);
            set("Kaina", f.price(b.Kaina));
            set("Kiekis", f.quantity(take.quantity));
            set("Suma", Formats::amount(take.value));
            set("Priezastis", storedCode(doc.reasonOfDocument ? doc.reason : b.Priezastis));
            set("Klase", b.Klase.isEmpty() ? QVariant() : QVariant(b.Klase));
            set("Rusys", storedCode(b.Rusys));
            set("Tsask", b.Tsask.isEmpty() ? QVariant() : QVariant(b.Tsask));
            set("Fondas", b.Fondas.isEmpty() ? QVariant() : QVariant(b.Fondas));
            g.post();
        }
        // The batch may have gone since the plan was read. The movement row is already posted at
        // this point, so the exception has to undo the whole transaction.
        if (!batches.findKey({b.Fiktiv}))
            throw NoBalance(card);
        db::EditGuard g(batches);
        if (take.whole) {
            // Closing sets the taken sum and quantity to the batch's full ones instead of adding
            // the last piece, so they match exactly. PardPoz then keeps the batch out of later
            // balances and plans.
            batches.field(QStringLiteral("PardSum")).setValue(Formats::amount(b.Suma));
            batches.field(QStringLiteral("PardKie")).setValue(f.quantity(b.Kiekis));
            batches.field(QStringLiteral("PardPoz")).setValue(true);
        } else {
            // Adds to the figures read with the plan: 2 taken before and 3 now store 5. This holds
            // because a batch occurs only once in a plan.
            batches.field(QStringLiteral("PardSum")).setValue(Formats::amount(b.PardSum + take.value));
            batches.field(QStringLiteral("PardKie")).setValue(f.quantity(b.PardKie + take.quantity));
        }
        g.post();
        // Called once both rows are posted and still inside the transaction. take.batch holds the
        // batch as it was before this taking.
        if (each) each(take);
    }
    return takes;
}

// Gives nullopt when the card has no such line.
std::optional<Batch> Batches::batchAt(const QString &card, int line) {
    const db::SqlTable t = d->batches();
    const QString where = t.where(QStringLiteral("KortNr"), QStringLiteral("="), QStringLiteral(":card")) +
                          QStringLiteral(" AND ") +
                          t.where(QStringLiteral("KortEil"), QStringLiteral("="), QStringLiteral(":line"));
    const QList<Batch> rows = d->read(where, QString(), {{QStringLiteral("card"), card}, {QStringLiteral("line"), line}}, 1);
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

// Ordered by line within the card, and CardOwnerBalance() relies on this when it takes the price
// from the first element. Closed batches are included.
QList<Batch> Batches::cardBatches(const QString &card) {
    const db::SqlTable t = d->batches();
    return d->read(t.where(QStringLiteral("KortNr"), QStringLiteral("="), QStringLiteral(":card")),
                   t.key(QStringLiteral("KortNr")) + QStringLiteral(", ") + t.key(QStringLiteral("KortEil")) +
                       QStringLiteral(", ") + t.addedOrder(),
                   {{QStringLiteral("card"), card}});
}

bool Batches::cardExists(const QString &card) {
    const db::SqlTable t = d->batches();
    db::Query &q = d->query();
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                  .arg(t.from(), t.where(QStringLiteral("KortNr"), QStringLiteral("="), QStringLiteral(":card"))));
    // The number is trimmed here, so typed text with spaces around it still finds its card; the
    // other lookups bind the card as given.
    q.bind(QStringLiteral("card"), card.trimmed());
    q.exec();
    const bool found = !q.eof();
    q.close();
    return found;
}

int Batches::NextDocumentNumber(const QString &headerTable) {
    documents::NumberSeries s;
    s.folder = folder_;
    s.table = headerTable;
    s.numberField = QStringLiteral("DokNr");
    return int(documents::lastNumber(s)) + 1;
}

// Proposes a number from the last card in index order: none gives "1", a plain number gives
// NextKoNr(), and a text ending in digits has them raised by one, "A-12" to "A-13". An empty
// result means there is no proposal, and the caller has to handle it.
QString Batches::NextCardNumber() {
    // The last card number of the index, in its order.
    db::Table t(folder_, lvName(ddf::ttkort::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("KortNr;KortEil"));
    t.last();
    const QString last = t.isEmpty() ? QString() : t.field(QStringLiteral("KortNr")).asString().trimmed();
    t.close();
    if (last.isEmpty()) return QStringLiteral("1");
    bool whole = false;
    last.toLongLong(&whole);
    // For all-digit cards the proposal comes from the KoNr series, not from the last card plus
    // one.
    if (whole) return QString::number(NextKoNr());
    qsizetype digitsFrom = last.size();
    while (digitsFrom > 0 && last.at(digitsFrom - 1).isDigit()) --digitsFrom;
    // The last card does not end in a digit, so there is nothing to count up.
    if (digitsFrom == last.size()) return QString();
    bool ok = false;
    const qlonglong n = last.mid(digitsFrom).toLongLong(&ok);
    if (!ok) return QString();
    return last.left(digitsFrom) + QString::number(n + 1);
}

int Batches::NextKoNr() {
    db::Table t(folder_, lvName(ddf::ttkort::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("KoNr"));
    t.last();
    const int last = t.isEmpty() ? 0 : int(t.field(QStringLiteral("KoNr")).asInteger());
    return last + 1;
}

// One above the card's highest line, or 1 for a card without batches.
int Batches::NextCardLine(const QString &card) {
    const db::SqlTable t = d->batches();
    db::Query &q = d->query();
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 DESC, %5 DESC LIMIT 1")
                  .arg(t.field(QStringLiteral("KortEil")), t.from(),
                       t.where(QStringLiteral("KortNr"), QStringLiteral("="), QStringLiteral(":card")),
                       t.key(QStringLiteral("KortNr")), t.key(QStringLiteral("KortEil"))));
    q.bind(QStringLiteral("card"), card);
    q.exec();
    const int last = q.eof() ? 0 : q.value(0).toInt();
    q.close();
    return last + 1;
}

// A card may go only when it has at most one batch, nothing has been taken from that batch, and
// neither movement table mentions the card. A card without batches passes the first tests and is
// decided by the movement tables alone.
bool Batches::CanCancelCard(const QString &card) {
    const QList<Batch> batches = cardBatches(card);
    if (batches.size() > 1) return false;
    for (const Batch &b : batches)
        if (b.PardKie > kSame || b.PardSum > 0.001 || b.PardPoz) return false;
    db::Query &q = d->query();
    for (const char *table : {ddf::TTVid4::table_, ddf::TTnur4::table_}) {
        const db::SqlTable m(folder_, lvName(table), QStringLiteral("m"));
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                      .arg(m.from(), m.where(QStringLiteral("KortNr"), QStringLiteral("="), QStringLiteral(":card"))));
        q.bind(QStringLiteral("card"), card);
        q.exec();
        const bool moved = !q.eof();
        q.close();
        if (moved) return false;
    }
    return true;
}

// Removes the card's rows from three tables. It does not ask CanCancelCard() itself, so the caller
// does that first and also opens the transaction.
void Batches::DeleteCardRecords(const QString &card) {
    if (!db::inTransaction())
        throw documents::DocumentError(documents::DocumentError::Reason::NotInTransaction, QStringLiteral("A card is deleted outside a transaction"));
    const QVariantList key{card};
    {
        db::Table t(folder_, lvName(ddf::ttkort::table_));
        t.open();
        t.setIndexFields(QStringLiteral("KortNr;KortEil"));
        // The key holds only KortNr, the leading field of the index, so it matches every line of
        // the card. There is no next() in the loop: it counts on remove() leaving the cursor on
        // the following row.
        for (t.findNearest(key); !t.eof() && t.keyMatches(key);) t.remove();
    }
    {
        db::Table t(folder_, lvName(ddf::TTLikuc::table_));
        t.open();
        t.setIndexFields(QStringLiteral("KortNr;Pkodas;MatAts"));
        for (t.findNearest(key); !t.eof() && t.keyMatches(key);) t.remove();
    }
    db::Table t(folder_, lvName(ddf::TTKortP::table_));
    t.open();
    // A missing row here is no error.
    if (t.findKey(key)) t.remove();
}

// Deletes a document's header and lines in a transaction of its own. Batches and movements are
// left alone, so a taking made by the document is not given back. A header already gone does not
// stop the lines from being deleted.
void Batches::DeleteDocumentRows(int DokNr, const QString &headerTable, const QString &linesTable) {
    db::Transaction tx;
    const QVariantList key{DokNr};
    {
        db::Table h(folder_, headerTable);
        h.open();
        h.setIndexFields(QStringLiteral("DokNr"));
        if (h.findKey(key)) h.remove();
    }
    db::Table l(folder_, linesTable);
    l.open();
    l.setIndexFields(QStringLiteral("DokNr"));
    for (l.findNearest(key); !l.eof() && l.keyMatches(key);) l.remove();
    // Committed only after both tables are done, so the header does not go without its lines.
    tx.commit();
}

}  // namespace lowvalue
