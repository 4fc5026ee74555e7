/*
 * Looks up and writes the rows an import needs around its documents: clients, document numbers,
 * table counters, account rows and entry lines. Some free functions open their table on each call,
 * while DocumentNumbers, TableCounter and AccountRowTables keep cursors open for a whole run.
 * AccountRowBatch takes its tables from an AccountRowTables, gathers amounts by table and key in
 * add(), and writes them in flush() or drops them in discard(). DocumentNumbers::free and
 * TableCounter::raise throw when no transaction is open, so the caller starts one before asking
 * for a number.
 */
#include "exchange/imports/import_writer.h"

#include "core/ledger/ledger_posting.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_error.h"
#include "documents/numbering.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace exchange {

// Keys go out in chunks of 500, one statement a chunk on the same query: 1200 keys make statements
// of 500, 500 and 200, and an empty list makes none. Grouping happens inside each statement, so a
// group whose rows match keys of two chunks is visited twice, each time with the MAX of that
// chunk's rows alone. A key repeated in different chunks has its rows visited again.
void rowsByKeys(const QString &folder, const QString &table, const QString &key, const QStringList &columns,
                const QVariantList &keys, const std::function<void(const db::Query &)> &visit, const QString &groupBy) {
    constexpr qsizetype kKeysPerStatement = 500;
    db::Query q(folder);
    const db::SqlTable t(folder, table, QStringLiteral("t"));
    QStringList select;
    // The marker "MAX:" is four characters long, hence mid(4): "MAX:Dnum" selects the highest
    // Dnum.
    for (const QString &c : columns)
        select << (c.startsWith(QLatin1String("MAX:")) ? QStringLiteral("MAX(%1)").arg(t.field(c.mid(4))) : t.field(c));
    for (qsizetype start = 0; start < keys.size(); start += kKeysPerStatement) {
        const QVariantList part = keys.mid(start, kKeysPerStatement);
        // Numbered marks: the key's index column and the field itself take the same values.
        QStringList marks;
        for (qsizetype i = 0; i < part.size(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                          .arg(select.join(QStringLiteral(", ")), t.from(), t.in(key, marks.join(QLatin1Char(','))));
        if (!groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + t.field(groupBy);
        q.prepare(sql);
        // Marks count from 1 and the list from 0, so the key at index 0 is bound to ?1.
        for (qsizetype i = 0; i < part.size(); ++i) q.bind(int(i) + 1, part.at(i));
        q.exec();
        for (; !q.eof(); q.next()) visit(q);
    }
}

int appendClient(const QString &dataFolder, const NewClient &client) {
    NewClientCard card;
    // Only the base part is assigned. codeText and both accounts stay empty, so the new code is
    // sought in companyCode and the account fields are not written.
    static_cast<NewClient &>(card) = client;
    return appendClientCard(dataFolder, card);
}

// Takes the code from the text when it reads as a whole number above zero that no client holds,
// else from the last row. "305" gives 305 while it is free; when it is taken and the last client
// is 412, the result is 413. Both findKey and last() use the order the table opens in, which
// therefore has to be the one by Tpkodas.
int appendClientCard(const QString &dataFolder, const NewClientCard &c) {
    namespace F = ddf::Pirktiek;
    auto n = [](const char *name) { return QString::fromLatin1(name); };
    db::Table t(dataFolder, n(F::table_));
    t.open();
    double read = 0;
    const bool numeric =
        core::ReadFileField(c.codeText.isEmpty() ? c.companyCode : c.codeText, core::FileNumberRule::whole(), &read);
    int code = int(read);
    if (!numeric || code <= 0 || t.findKey({code})) {
        t.last();
        // Being at both ends at once means the table has no rows, so there is no last code to add
        // to and the first client gets 1.
        code = t.eof() && t.bof() ? 1 : int(t.field(n(F::Tpkodas)).asInteger()) + 1;
    }
    t.insert();
    t.field(n(F::Tpkodas)).setValue(code);
    t.field(n(F::TPav)).setValue(c.name);
    t.field(n(F::Ikodas)).setValue(c.companyCode);
    t.field(n(F::PVMMokKodas)).setValue(c.vatPayerCode);
    t.field(n(F::Gatve)).setValue(c.street);
    t.field(n(F::Adres)).setValue(c.address);
    t.field(n(F::Telef)).setValue(c.phone);
    t.field(n(F::Fax)).setValue(c.fax);
    t.field(n(F::Epastas)).setValue(c.email);
    // An account the file did not give is skipped rather than written as an empty text, so the
    // field keeps what the insert put there.
    if (!c.buyerAccount.isEmpty()) t.field(n(F::Ksask1)).setValue(c.buyerAccount);
    if (!c.bankAccount.isEmpty()) t.field(n(F::SaskNr2)).setValue(c.bankAccount);
    t.post();
    return code;
}

// takeNumber proposes a number for the series, never being asked for less than 1. *moved compares
// the result with the number as the caller passed it, so a wanted 0 that ends as 1 is reported as
// moved.
qint64 freeDocumentNumber(const QString &folder, const documents::NumberSeries &series, qint64 wanted,
                          int ledgerType, bool *moved) {
    qint64 number = documents::takeNumber(series, std::max<qint64>(1, wanted), 0);
    if (ledgerType > 0) {
        // Operations are numbered within their ledger type, so the type is the prefix of this
        // second series. The loop checks both series at each step, because a number raised past
        // the operations may be held by the document table: with 15 an operation and 16 a
        // document, a proposal of 15 ends at 17.
        const documents::NumberSeries ops{folder, QString::fromLatin1(ddf::Buh1::table_), QString(), {ledgerType},
                                          QString::fromLatin1(ddf::Buh1::Dnum)};
        while (documents::numberTaken(ops, number) || documents::numberTaken(series, number)) ++number;
    }
    if (moved) *moved = number != wanted;
    return number;
}

int clientForCompanyCode(const QString &dataFolder, const NewClientCard &c) {
    namespace F = ddf::Pirktiek;
    // Without a company code there is nothing to recognise the client by, so each call with an
    // empty one appends a new client.
    if (!c.companyCode.isEmpty()) {
        db::Table t(dataFolder, QString::fromLatin1(F::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndex(QString::fromLatin1(F::Ikodas));
        if (t.findKey({c.companyCode})) return int(t.field(QString::fromLatin1(F::Tpkodas)).asInteger());
    }
    return appendClientCard(dataFolder, c);
}

AccountRowTables::AccountRowTables(const QString &folder) : folder_(folder) {}

AccountRowTables::~AccountRowTables() = default;

// The map owns the tables through pointers, so a returned reference stays valid while further
// tables are opened, until the AccountRowTables is destroyed. Names are compared as written,
// letter case included.
db::Table &AccountRowTables::table(const char *name) {
    std::unique_ptr<db::Table> &t = tables_[QString::fromLatin1(name)];
    if (!t) {
        t = std::make_unique<db::Table>(folder_, QString::fromLatin1(name));
        t->open();
    }
    return *t;
}

void addAccountRow(const QString &folder, const char *table, const QList<QPair<QString, QVariant>> &key,
                   const QList<QPair<QString, QVariant>> &newValues, double amount, bool round) {
    // These tables live for this one call, so the table is opened anew each time; a run with many
    // documents passes its own AccountRowTables instead.
    AccountRowTables tables(folder);
    addAccountRow(tables, table, key, newValues, amount, round);
}

void addAccountRow(AccountRowTables &tables, const char *table, const QList<QPair<QString, QVariant>> &key,
                   const QList<QPair<QString, QVariant>> &newValues, double amount, bool round) {
    addAccountRow(tables.table(table), key, newValues, amount, round);
}

namespace {

// The values of the table's key fields: those given, the others zero (an
// empty text), as the other writers store them.
QVariantList accountKey(db::Table &t, const QList<QPair<QString, QVariant>> &key) {
    QVariantList values;
    const QStringList fields = t.indexFields();
    for (const QString &f : fields) {
        QVariant v;
        for (const auto &[name, value] : key)
            if (name.compare(f, Qt::CaseInsensitive) == 0) v = value;
        // A value handed over as an invalid QVariant counts as not given. Each key field ends with
        // some value, so findKey always gets a full key.
        if (!v.isValid()) v = db::isTextType(t.field(f).type()) ? QVariant(QString()) : QVariant(0);
        values << v;
    }
    return values;
}

double accountMoney(double v, bool round) { return round ? documents::round2(v) : v; }

}  // namespace

void addAccountRow(db::Table &t, const QList<QPair<QString, QVariant>> &key,
                   const QList<QPair<QString, QVariant>> &newValues, double amount, bool round) {
    const QVariantList values = accountKey(t, key);
    const QStringList fields = t.indexFields();
    if (t.findKey(values)) {
        db::EditGuard e(t);
        t.field(QStringLiteral("Suma")).setValue(accountMoney(t.field(QStringLiteral("Suma")).asFloat() + amount, round));
        e.post();
        return;
    }
    db::EditGuard e(t, db::EditGuard::Start::Insert);
    for (qsizetype i = 0; i < fields.size(); ++i) t.field(fields.at(i)).setValue(values.at(i));
    for (const auto &[name, value] : newValues) t.field(name).setValue(value);
    // Written after newValues, so a Suma among them cannot replace the amount.
    t.field(QStringLiteral("Suma")).setValue(accountMoney(amount, round));
    e.post();
}

void appendRow(db::Table &t, const QList<QPair<const char *, QVariant>> &values) {
    // One slot per field, each an invalid QVariant until set; the fields not named reach
    // appendRecord that way.
    QVariantList row(t.fieldCount());
    for (const auto &[name, value] : values) {
        const int at = t.fieldPos(QString::fromLatin1(name));
        if (at < 0) t.field(QString::fromLatin1(name));  // throws as a post of the field would
        row[at] = value;
    }
    t.appendRecord(row);
}

// ---------------------------------------------------------------- run helpers

struct DocumentNumbers::Impl {
    QString folder;
    documents::NumberSeries series;
    db::Table numbers, operations;
    // While this is off, the two highest values below stay unread and each number is looked up in
    // the tables.
    bool keepHighest = false;
    // Empty means not read yet, which differs from a series whose highest number is 0.
    std::optional<qint64> highest;            // of the series, this transaction
    std::map<int, qint64> highestOperations;  // by ledger type, this transaction
    // Called only for a ledger type above zero, so a run whose documents do not post never opens
    // the operations table.
    void openOperations() {
        if (operations.isOpen()) return;
        operations.setFolder(folder);
        operations.setTableName(QString::fromLatin1(ddf::Buh1::table_));
        operations.open(db::OpenMode::ReadOnly);
    }
    // Whether the number is above every number the series and the
    // operations of the ledger type hold (read once per transaction).
    bool aboveHighest(qint64 number, int ledgerType) {
        if (!highest) highest = documents::lastNumber(numbers, series.prefix, series.numberField);
        // A number at or below the highest may still be a free gap. With a highest of 120, 121
        // passes here, while 118 is answered false and left to the look-ups in free().
        if (number <= *highest) return false;
        if (ledgerType <= 0) return true;
        auto it = highestOperations.find(ledgerType);
        if (it == highestOperations.end()) {
            openOperations();
            it = highestOperations
                     .emplace(ledgerType,
                              documents::lastNumber(operations, {ledgerType}, QString::fromLatin1(ddf::Buh1::Dnum)))
                     .first;
        }
        return number > it->second;
    }
    // Raises only the values already read; one still unread is read from its table when first
    // needed. The maximum is kept because a number given out may be a gap: 118 under a highest of
    // 120 leaves 120.
    void given(qint64 number, int ledgerType) {
        if (highest) highest = std::max(*highest, number);
        if (ledgerType <= 0) return;
        const auto it = highestOperations.find(ledgerType);
        if (it != highestOperations.end()) it->second = std::max(it->second, number);
    }
    // The key is the prefix followed by the number, so the cursor's index must have its fields in
    // that order.
    static bool taken(db::Table &t, const QVariantList &prefix, qint64 number) {
        QVariantList key = prefix;
        key << number;
        return t.findKey(key);
    }
};

DocumentNumbers::DocumentNumbers(const QString &folder, const documents::NumberSeries &series)
    : d(std::make_unique<Impl>()) {
    d->folder = folder;
    d->series = series;
}

DocumentNumbers::~DocumentNumbers() = default;

// Opens the series' cursor at the first call, then tries the remembered highest numbers and after
// them the look-ups. With 7 wanted but taken and 40 the highest, 41 is proposed; if an operation
// of the ledger type holds 41, then 42 is tried. Nothing is stored here: the number is taken only
// once the caller posts its document.
qint64 DocumentNumbers::free(qint64 wanted, int ledgerType, bool *moved) {
    if (!d->numbers.isOpen()) {
        // The checks of documents::takeNumber, made once.
        if (!db::Folder::tableExists(d->series.folder.isEmpty() ? d->folder : d->series.folder, d->series.table))
            throw documents::DocumentError(documents::DocumentError::Reason::UnknownTable,
                                           QStringLiteral("Numeracijos lentelės %1 nėra.").arg(d->series.table));
        // A series without a folder of its own is read in the run's folder.
        d->numbers.setFolder(d->series.folder.isEmpty() ? d->folder : d->series.folder);
        d->numbers.setTableName(d->series.table);
        d->numbers.open(db::OpenMode::ReadOnly);
        if (!d->numbers.hasField(d->series.numberField))
            throw documents::DocumentError(
                documents::DocumentError::Reason::UnknownField,
                QStringLiteral("Lentelėje %1 nėra lauko %2.").arg(d->series.table, d->series.numberField));
        // Needed for taken(), whose keys are built as prefix and number and would not fit another
        // index.
        if (!d->series.indexFields.isEmpty()) d->numbers.setIndexFields(d->series.indexFields);
    }
    // A number found outside a transaction could be taken by another writer before the document is
    // stored.
    if (!db::inTransaction())
        throw documents::DocumentError(documents::DocumentError::Reason::NotInTransaction,
                                       QStringLiteral("Dokumento numeris imamas tik dokumento įrašymo transakcijoje."));
    const qint64 first = std::max<qint64>(1, wanted);
    if (d->keepHighest && d->aboveHighest(first, ledgerType)) {
        // Recorded before returning, so the next call knows of it: after 41 is given, a second
        // request for 41 is no longer above the highest and goes to the look-ups.
        d->given(first, ledgerType);
        if (moved) *moved = first != wanted;
        return first;
    }
    qint64 number = Impl::taken(d->numbers, d->series.prefix, first)
                        ? documents::lastNumber(d->numbers, d->series.prefix, d->series.numberField) + 1
                        : first;
    // Without a ledger type the proposal is final, being either free itself or one past the
    // highest of the series.
    if (ledgerType > 0) {
        d->openOperations();
        while (Impl::taken(d->operations, {ledgerType}, number) || Impl::taken(d->numbers, d->series.prefix, number))
            ++number;
    }
    if (d->keepHighest) d->given(number, ledgerType);
    if (moved) *moved = number != wanted;
    return number;
}

void DocumentNumbers::keepHighest() { d->keepHighest = true; }

// The keepHighest setting stays on; the next free() reads the highest numbers from the tables
// again.
void DocumentNumbers::forget() {
    d->highest.reset();
    d->highestOperations.clear();
}

struct TableCounter::Impl {
    QString folder, table, field;
    db::Table t;
};

TableCounter::TableCounter(const QString &folder, const QString &table, const QString &field)
    : d(std::make_unique<Impl>()) {
    d->folder = folder;
    d->table = table;
    d->field = field;
}

TableCounter::~TableCounter() = default;

// Moves the counter only upwards: at 50, raise(48) writes nothing and raise(51) stores 51. The
// counter is the table's first row, and an empty table gets that row here.
void TableCounter::raise(qint64 number) {
    if (!db::inTransaction())
        throw documents::DocumentError(documents::DocumentError::Reason::NotInTransaction,
                                       QStringLiteral("Skaitiklis imamas tik dokumento įrašymo transakcijoje."));
    db::Table &t = d->t;
    if (!t.isOpen()) {
        // The checks of documents::raiseTableCounter, made once.
        if (!db::Folder::tableExists(d->folder, d->table))
            throw documents::DocumentError(documents::DocumentError::Reason::UnknownTable,
                                           QStringLiteral("Numeracijos lentelės %1 nėra.").arg(d->table));
        t.setFolder(d->folder);
        t.setTableName(d->table);
        t.open();
        if (!t.hasField(d->field))
            throw documents::DocumentError(documents::DocumentError::Reason::UnknownField,
                                           QStringLiteral("Lentelėje %1 nėra lauko %2.").arg(d->table, d->field));
    }
    if (t.isEmpty()) {
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        t.field(d->field).setAsInteger(number);
        row.post();
        return;
    }
    t.first();
    if (t.field(d->field).asInteger() >= number) return;
    db::EditGuard row(t);
    t.field(d->field).setAsInteger(number);
    row.post();
}

struct AccountRowBatch::Impl {
    explicit Impl(AccountRowTables &t) : tables(t) {}
    // Not owned: the AccountRowTables must outlive the batch.
    AccountRowTables &tables;
    // A table's key fields in its current order and their blank values (as
    // accountKey gives them), found once per table and order.
    struct Shape {
        QString table, index;
        QStringList fields;
        QVariantList blanks;
    };
    std::map<const db::Table *, Shape> shapes;
    const Shape &shape(db::Table &t) {
        Shape &s = shapes[&t];
        const QString index = t.indexName();
        // The address alone does not settle the shape, since a caller may switch the table's
        // index, or another table may later stand at the same address. Empty fields mark an entry
        // just made by the map.
        if (s.fields.isEmpty() || s.index != index || s.table != t.tableName()) {
            s.table = t.tableName();
            s.index = index;
            s.fields = t.indexFields();
            s.blanks.clear();
            for (const QString &f : std::as_const(s.fields))
                s.blanks << (db::isTextType(t.field(f).type()) ? QVariant(QString()) : QVariant(0));
        }
        return s;
    }
    QVariantList key(db::Table &t, const QList<QPair<QString, QVariant>> &given) {
        const Shape &s = shape(t);
        QVariantList values = s.blanks;
        // Names match without regard to case, and an invalid value leaves the blank, as in
        // accountKey. Keys built here must equal those, or amounts would land in other rows than
        // addAccountRow uses.
        for (qsizetype i = 0; i < s.fields.size(); ++i)
            for (const auto &[name, value] : given)
                if (value.isValid() && name.compare(s.fields.at(i), Qt::CaseInsensitive) == 0) values[i] = value;
        return values;
    }
    struct Row {
        // Not owned: the table has to stay open from add() until flush().
        db::Table *table = nullptr;
        QVariantList key;
        QList<QPair<QString, QVariant>> newValues;  // of the first amount
        // Kept one by one because rounding follows each addition: 0.004 and 0.004 rounded step by
        // step give 0, while their sum 0.008 would round to 0.01.
        QList<double> amounts;
        bool round = false;
    };
    std::vector<Row> rows;
    // Holds positions in rows, not pointers, as the vector moves its elements when it grows.
    QHash<QString, size_t> at;
};

AccountRowBatch::AccountRowBatch(AccountRowTables &tables) : d(std::make_unique<Impl>(tables)) {}

AccountRowBatch::~AccountRowBatch() = default;

void AccountRowBatch::add(const char *table, const QList<QPair<QString, QVariant>> &key,
                          const QList<QPair<QString, QVariant>> &newValues, double amount, bool round) {
    add(d->tables.table(table), key, newValues, amount, round);
}

void AccountRowBatch::add(db::Table &t, const QList<QPair<QString, QVariant>> &key,
                          const QList<QPair<QString, QVariant>> &newValues, double amount, bool round) {
    QVariantList values = d->key(t, key);
    // The id joins the table's address and the key values with a separator, so the values 1, 23
    // and 12, 3 stay apart. Two cursors on the same table make two ids, hence two writes.
    QString id = QString::number(quintptr(&t));
    for (const QVariant &v : std::as_const(values)) id += u'\x1f' + v.toString();
    auto it = d->at.constFind(id);
    if (it == d->at.cend()) {
        d->at.insert(id, d->rows.size());
        d->rows.push_back(Impl::Row{&t, std::move(values), newValues, {amount}, round});
    } else {
        // The newValues and round of the first amount stand for the whole row; those passed with
        // later amounts are not used.
        d->rows[*it].amounts.append(amount);
    }
}

void AccountRowBatch::flush() {
    std::vector<Impl::Row> rows;
    // Taken out before the first write, so an exception halfway leaves the batch empty and nothing
    // is written twice by a later flush.
    rows.swap(d->rows);
    d->at.clear();
    for (const Impl::Row &r : rows) {
        db::Table &t = *r.table;
        // Paired by position with the key values gathered in add(), so the table must still stand
        // on the index it had then.
        const QStringList fields = t.indexFields();
        // A field the table lacks throws as its post would.
        const auto at = [&t](const QString &name) {
            const int pos = t.fieldPos(name);
            if (pos < 0) t.field(name);
            return pos;
        };
        const int sumAt = at(QStringLiteral("Suma"));
        // Where the key is unique a new row goes in at once; the insert
        // itself finds a stored one.
        const db::IndexDef *primary = t.def().primary();
        // An empty index name counts as the primary order. In another order the key may not be
        // unique, so an insert could not reveal a stored row and findKey is asked first.
        if (primary && (t.indexName().isEmpty() || t.indexName().compare(primary->name, Qt::CaseInsensitive) == 0)) {
            double sum = accountMoney(r.amounts.first(), r.round);
            for (qsizetype i = 1; i < r.amounts.size(); ++i) sum = accountMoney(sum + r.amounts.at(i), r.round);
            QVariantList row(t.fieldCount());
            for (qsizetype i = 0; i < fields.size(); ++i) row[at(fields.at(i))] = r.key.at(i);
            for (const auto &[name, value] : r.newValues) row[at(name)] = value;
            row[sumAt] = sum;
            try {
                t.appendRecord(row);
                continue;
            } catch (const db::DbError &e) {
                // A key violation means the row is probably stored already, so control falls
                // through to findKey and the amounts are added there. Other database errors end
                // the flush.
                if (e.code() != db::ErrorCode::KeyViolation) throw;
            }
        }
        if (t.findKey(r.key)) {
            db::EditGuard e(t);
            // Starts from the stored sum: 10.00 with amounts 2.50 and 1.25 ends at 13.75 in one
            // write.
            double sum = t.fieldByPos(sumAt).asFloat();
            for (double a : r.amounts) sum = accountMoney(sum + a, r.round);
            t.fieldByPos(sumAt).setValue(sum);
            e.post();
            continue;
        }
        double sum = accountMoney(r.amounts.first(), r.round);
        for (qsizetype i = 1; i < r.amounts.size(); ++i) sum = accountMoney(sum + r.amounts.at(i), r.round);
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        for (qsizetype i = 0; i < fields.size(); ++i) t.field(fields.at(i)).setValue(r.key.at(i));
        for (const auto &[name, value] : r.newValues) t.field(name).setValue(value);
        t.fieldByPos(sumAt).setValue(sum);
        e.post();
    }
}

// The tables stay open and their shapes remembered, so the batch can serve the next document.
void AccountRowBatch::discard() {
    d->rows.clear();
    d->at.clear();
}

core::OperationLine postingLine(const QString &account, int side, double amount, const QString &text, int department,
                                int project, int object) {
    core::OperationLine l;
    l.Bsask = account;
    l.Sapoz = side;
    // Rounded here in every case, unlike account rows, where the caller chooses.
    l.Suma = documents::round2(amount);
    l.Tekstas = text;
    if (department) l.Pkodas = QString::number(department);
    if (project) l.Projekt = QString::number(project);
    if (object) l.Objekt = QString::number(object);
    return l;
}

}  // namespace exchange
