/*
 * Lays out the work tables of the debts reports and settlement acts, and moves rows between some
 * of them and in-memory structures. The table definitions only describe columns and indexes; a
 * table must already exist under the given folder and name before the row functions use it. The
 * document and summary writers append rows in batches through one shared template, while the
 * account writer replaces the whole content of its table. The readers turn rows back into the same
 * structures by column position, so a column list, its binds and its reads have to change
 * together. Text widths appear both in the definitions and in the writers' binds and must agree.
 */
#include "debts/work_tables.h"

#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/transaction.h"

namespace debts {

namespace {

using db::FieldType;

// The size matters for the Alpha columns, the only ones below that pass it; the other types leave
// it 0.
db::FieldDef F(const char *name, FieldType type, int size = 0) {
    db::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

// A primary index is also made unique, so passing false for primary gives an index that accepts
// duplicate keys. The noCase flag makes the index compare text without regard to case.
db::IndexDef index(const QString &name, const QStringList &fields, bool primary, bool noCase) {
    db::IndexDef i;
    i.name = name;
    i.fields = fields;
    i.primary = primary;
    i.unique = primary;
    i.caseInsensitive = noCase;
    return i;
}

// The QVariant counterpart of bindText, for writers that use the general bind: an empty string
// becomes a null QVariant, and a longer one is cut to size characters.
QVariant text(const QString &s, int size) { return s.isEmpty() ? QVariant() : QVariant(s.left(size)); }

// The batch writers' binds: a blank text and a sum not written are null.
void bindText(db::Query &q, int pos, const QString &s, int size) {
    // Text is cut to the column width instead of being refused: an 11-character account bound with
    // size 10 loses its last character. The cut is made on a view, so the string isn't copied for
    // it.
    if (s.isEmpty())
        q.bindNull(pos);
    else
        q.bindText(pos, QStringView(s).left(size));
}
// Keeps a missing sum distinct from a sum of 0: the first is stored as null, the second as 0.
// optionalAmount restores the same distinction when the row is read.
void bindAmount(db::Query &q, int pos, const std::optional<double> &v) {
    if (v)
        q.bindReal(pos, *v);
    else
        q.bindNull(pos);
}

}  // namespace

// Takes a new time tag for as long as a table of the resulting name exists in the folder. The name
// is only looked up, not reserved: nothing is created here, so the caller should create the table
// before asking for another name with the same base.
QString freeWorkTableName(const QString &folder, const QString &base) {
    QString name;
    do {
        name = base + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder, name));
    return name;
}

// Dates are kept as text of 10 characters, not as Date columns. The sums are plain numbers that
// writeDocumentRows fills in every row, zeros included.
db::TableDef documentTableDef() {
    db::TableDef d;
    d.fields = {F("Enr", FieldType::AutoInc),         F("Tpkodas", FieldType::Integer),
                F("DokumentNr", FieldType::Alpha, 35), F("DokumentData", FieldType::Alpha, 10),
                F("DokumentTipas", FieldType::Short),  F("MokejimNr", FieldType::Alpha, 15),
                F("MokejimData", FieldType::Alpha, 10), F("Saskaita", FieldType::Alpha, 10),
                F("DebetoLikutis", FieldType::Number), F("KreditoLikutis", FieldType::Number),
                F("DebetoApyvarta", FieldType::Number), F("KreditoApyvarta", FieldType::Number),
                F("AvansoSuma", FieldType::Number),    F("Dpoz", FieldType::Alpha, 1),
                F("Vkodas", FieldType::Short),         F("OperData", FieldType::Alpha, 10),
                F("Pkodas", FieldType::Short),         F("DokumentoNr", FieldType::Alpha, 15),
                F("Dienos", FieldType::Short),         F("Sutartis", FieldType::Integer),
                F("SutNumeris", FieldType::Alpha, 20)};
    // Only Enr is unique. KodDataNr accepts repeated documents of one Tpkodas, and its four fields
    // stand in the order by which readDocumentRows sorts, so a change to one calls for a look at
    // the other.
    d.indexes = {index(QStringLiteral("Enr"), {QStringLiteral("Enr")}, true, false),
                 index(QStringLiteral("KodDataNr"),
                       {QStringLiteral("Tpkodas"), QStringLiteral("DokumentData"), QStringLiteral("DokumentNr"),
                        QStringLiteral("Dpoz")},
                       false, true),
                 index(QStringLiteral("KodNr"), {QStringLiteral("Tpkodas"), QStringLiteral("DokumentNr")}, false, true)};
    return d;
}

// The six sum columns and Sutartis may be null: writeSummaryRows stores null for a sum that isn't
// set and for a Sutartis of 0.
db::TableDef summaryTableDef() {
    db::TableDef d;
    d.fields = {F("Enr", FieldType::AutoInc),           F("Tpkodas", FieldType::Integer),
                F("Tekstas", FieldType::Alpha, 80),       F("DokumentNr", FieldType::Alpha, 35),
                F("DokumentData", FieldType::Alpha, 10),  F("DokumentTipas", FieldType::Short),
                F("Saskaita", FieldType::Alpha, 10),      F("DebetoLikutis", FieldType::Number),
                F("KreditoLikutis", FieldType::Number),   F("DebetoApyvarta", FieldType::Number),
                F("KreditoApyvarta", FieldType::Number),  F("DebetoGalutLikutis", FieldType::Number),
                F("KreditoGalutLikutis", FieldType::Number), F("Dpoz", FieldType::Alpha, 1),
                F("Sutartis", FieldType::Integer),        F("SutNumeris", FieldType::Alpha, 20)};
    // The primary key Enr also serves readSummaryRows, which fetches a stretch of rows by their
    // Enr values.
    d.indexes = {index(QStringLiteral("Enr"), {QStringLiteral("Enr")}, true, false),
                 index(QStringLiteral("KodDataNr"),
                       {QStringLiteral("Tpkodas"), QStringLiteral("DokumentData"), QStringLiteral("DokumentNr")}, false,
                       true)};
    return d;
}

// Bsask is the primary key, so there is one row per account. Keys are cut to 10 characters on
// writing, hence accounts passed to writeAccountRows must differ within their first 10.
db::TableDef accountTableDef() {
    db::TableDef d;
    d.fields = {F("Bsask", FieldType::Alpha, 10), F("Dsuma", FieldType::Number), F("Ksuma", FieldType::Number)};
    d.indexes = {index(QStringLiteral("Bsask"), {QStringLiteral("Bsask")}, true, false)};
    return d;
}

// TpKodas is the primary key, so a client can be listed once only.
db::TableDef clientListTableDef() {
    db::TableDef d;
    d.fields = {F("TpKodas", FieldType::Integer), F("TPav", FieldType::Alpha, 60), F("Debetas", FieldType::Number),
                F("Kreditas", FieldType::Number), F("Formuoti", FieldType::Logical)};
    d.indexes = {index(QStringLiteral("TpKodas"), {QStringLiteral("TpKodas")}, true, false)};
    return d;
}

// Data is a true Date column here, unlike the text dates of the document and summary tables, so
// values can't be carried over without conversion.
db::TableDef actDocumentTableDef() {
    db::TableDef d;
    d.fields = {F("Nr", FieldType::AutoInc),       F("Tipas", FieldType::Short),     F("FaktNr", FieldType::Alpha, 35),
                F("SaskNr", FieldType::Integer),   F("PKodas", FieldType::Integer),  F("Data", FieldType::Date),
                F("DSuma", FieldType::Number),     F("KSuma", FieldType::Number),    F("DApmSuma", FieldType::Number),
                F("KApmSuma", FieldType::Number),  F("Bsask", FieldType::Alpha, 10), F("VKodas", FieldType::Short),
                F("VSuma", FieldType::Number),     F("VApmSuma", FieldType::Number), F("VKursas", FieldType::Number)};
    // The second index is named with Sasknr while its column is SaskNr; the field list decides
    // what is indexed, and the name has to be used exactly as spelled here.
    d.indexes = {index(QStringLiteral("Nr"), {QStringLiteral("Nr")}, true, false),
                 index(QStringLiteral("Tipas;Data;Sasknr"),
                       {QStringLiteral("Tipas"), QStringLiteral("Data"), QStringLiteral("SaskNr")}, false, true)};
    return d;
}

// The three key columns together are unique: the same Saskaita may recur with another Tipas or
// Padalinys, but not with both the same.
db::TableDef actAccountTableDef() {
    db::TableDef d;
    d.fields = {F("Saskaita", FieldType::Alpha, 10), F("Tipas", FieldType::Short), F("Padalinys", FieldType::Short),
                F("Dsuma", FieldType::Number),       F("Ksuma", FieldType::Number), F("Tekstas", FieldType::Alpha, 10)};
    d.indexes = {index(QStringLiteral("Saskaita;Tipas;Padalinys"),
                       {QStringLiteral("Saskaita"), QStringLiteral("Tipas"), QStringLiteral("Padalinys")}, true, false)};
    return d;
}

namespace {

// Rows per INSERT statement: one statement keeps the table's and the
// index's cursors open from row to row (a statement per row opened and
// sought them again for each), and the parameters stay well under SQLite's
// limit of 32,766.
constexpr int kRowsPerInsert = 64;

// INSERT INTO table (columns) VALUES (?1, ...), (...) with rows tuples of
// columns parameters each.
QString insertSql(const QString &folder, const QString &table, const QString &columns, int columnCount, int rows) {
    // Parameter numbers run on from row to row instead of restarting. With 21 columns the first
    // tuple holds ?1 to ?21 and the second starts at ?22, which is the r * columnCount + 1 that
    // insertRows hands to bind. A full batch of 64 such rows has 1344 parameters.
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(db::Folder::sqlName(folder, table), columns);
    int pos = 1;
    for (int r = 0; r < rows; ++r) {
        sql += r == 0 ? QStringLiteral("(") : QStringLiteral(", (");
        for (int c = 0; c < columnCount; ++c) {
            if (c > 0) sql += QStringLiteral(", ");
            sql += u'?' + QString::number(pos++);
        }
        sql += u')';
    }
    return sql;
}

// Writes the rows in statements of kRowsPerInsert rows (the last ones in
// one of the rest); bind(q, first parameter, row) binds one row's values.
template <typename Row, typename Bind>
void insertRows(const QString &folder, const QString &table, const QString &columns, int columnCount,
                const std::vector<Row> &rows, Bind bind) {
    // Index of the first row not yet written, shared by both calls of run. With 150 rows, run(64)
    // executes twice and leaves it at 128, then run(22) writes the rest.
    size_t at = 0;
    auto run = [&](int count) {
        db::Query q(folder);
        // Prepared once per batch size and executed again for each further batch. The bind
        // callback must therefore set every parameter of its row, nulls included, or a value from
        // the previous batch could stay in place.
        q.prepare(insertSql(folder, table, columns, columnCount, count));
        // The subtraction is unsigned but can't wrap, because at grows only by counts that were
        // still available.
        while (rows.size() - at >= size_t(count)) {
            for (int r = 0; r < count; ++r) bind(q, r * columnCount + 1, rows[at + size_t(r)]);
            q.exec();
            at += size_t(count);
        }
    };
    // With fewer than 64 rows the large statement isn't even prepared.
    if (rows.size() >= size_t(kRowsPerInsert)) run(kRowsPerInsert);
    // Fewer than 64 rows are left here, so run loops exactly once. The test also keeps an empty
    // input from building an INSERT without any tuple, which would be invalid SQL.
    if (at < rows.size()) run(int(rows.size() - at));
}

}  // namespace

// Appends the rows with the Enr values they carry, so these must not collide with rows already in
// the table. No transaction is opened here or in insertRows: a caller that needs all batches or
// none has to hold one.
void writeDocumentRows(const QString &folder, const QString &table, const std::vector<DebtDocumentRow> &rows) {
    insertRows(folder, table,
               QStringLiteral("Enr, Tpkodas, DokumentNr, DokumentData, DokumentTipas, MokejimNr, MokejimData, Saskaita, "
                              "DebetoLikutis, KreditoLikutis, DebetoApyvarta, KreditoApyvarta, AvansoSuma, Dpoz, Vkodas, "
                              "OperData, Pkodas, DokumentoNr, Dienos, Sutartis, SutNumeris"),
               21, rows, [](db::Query &q, int b, const DebtDocumentRow &r) {
                   // b is the number of the row's first parameter, and the offsets 0 to 20 follow
                   // the column list above. A new column needs its name, the count 21 and a bind
                   // at the matching offset, and readDocumentRows has to select it too.
                   q.bindInteger(b, r.Enr);
                   q.bindInteger(b + 1, r.Tpkodas);
                   bindText(q, b + 2, r.DokumentNr, 35);
                   bindText(q, b + 3, r.DokumentData, 10);
                   q.bindInteger(b + 4, r.DokumentTipas);
                   bindText(q, b + 5, r.MokejimNr, 15);
                   bindText(q, b + 6, r.MokejimData, 10);
                   bindText(q, b + 7, r.Saskaita, 10);
                   q.bindReal(b + 8, r.DebetoLikutis);
                   q.bindReal(b + 9, r.KreditoLikutis);
                   q.bindReal(b + 10, r.DebetoApyvarta);
                   q.bindReal(b + 11, r.KreditoApyvarta);
                   q.bindReal(b + 12, r.AvansoSuma);
                   bindText(q, b + 13, r.Dpoz, 1);
                   q.bindInteger(b + 14, r.Vkodas);
                   bindText(q, b + 15, r.OperData, 10);
                   q.bindInteger(b + 16, r.Pkodas);
                   bindText(q, b + 17, r.DokumentoNr, 15);
                   q.bindInteger(b + 18, r.Dienos);
                   q.bindInteger(b + 19, r.Sutartis);
                   bindText(q, b + 20, r.SutNumeris, 20);
               });
}

// Works as writeDocumentRows does, with 16 columns and offsets 0 to 15, but lets sums be null.
void writeSummaryRows(const QString &folder, const QString &table, const std::vector<SummaryRow> &rows) {
    insertRows(folder, table,
               QStringLiteral("Enr, Tpkodas, Tekstas, DokumentNr, DokumentData, DokumentTipas, Saskaita, DebetoLikutis, "
                              "KreditoLikutis, DebetoApyvarta, KreditoApyvarta, DebetoGalutLikutis, KreditoGalutLikutis, "
                              "Dpoz, Sutartis, SutNumeris"),
               16, rows, [](db::Query &q, int b, const SummaryRow &r) {
                   q.bindInteger(b, r.Enr);
                   q.bindInteger(b + 1, r.Tpkodas);
                   bindText(q, b + 2, r.Tekstas, 80);
                   bindText(q, b + 3, r.DokumentNr, 35);
                   bindText(q, b + 4, r.DokumentData, 10);
                   q.bindInteger(b + 5, r.DokumentTipas);
                   bindText(q, b + 6, r.Saskaita, 10);
                   bindAmount(q, b + 7, r.DebetoLikutis);
                   bindAmount(q, b + 8, r.KreditoLikutis);
                   bindAmount(q, b + 9, r.DebetoApyvarta);
                   bindAmount(q, b + 10, r.KreditoApyvarta);
                   bindAmount(q, b + 11, r.DebetoGalutLikutis);
                   bindAmount(q, b + 12, r.KreditoGalutLikutis);
                   bindText(q, b + 13, r.Dpoz, 1);
                   // A row without a contract gets null instead of 0. Reading is unaffected, since
                   // toInt on a null value gives 0 again.
                   if (r.Sutartis == 0)
                       q.bindNull(b + 14);
                   else
                       q.bindInteger(b + 14, r.Sutartis);
                   bindText(q, b + 15, r.SutNumeris, 20);
               });
}

// Replaces the table's content with the given turnovers; the pair's first value goes to Dsuma and
// its second to Ksuma. An empty map leaves the table empty.
void writeAccountRows(const QString &folder, const QString &table,
                      const QMap<QString, std::pair<double, double>> &turnovers) {
    // The delete and the inserts belong to one transaction, so other connections don't see the
    // table emptied or half filled. Being deferred, it takes SQLite's write lock only at the first
    // write, the DELETE.
    db::Transaction tx{db::Transaction::Deferred{}};
    db::Query q(folder);
    q.exec(QStringLiteral("DELETE FROM %1").arg(db::Folder::sqlName(folder, table)));
    q.prepare(QStringLiteral("INSERT INTO %1 (Bsask, Dsuma, Ksuma) VALUES (?1, ?2, ?3)")
                  .arg(db::Folder::sqlName(folder, table)));
    // QMap iterates in ascending key order, so the rows are inserted sorted by account.
    for (auto it = turnovers.cbegin(); it != turnovers.cend(); ++it) {
        q.bind(1, text(it.key(), 10));
        q.bind(2, it->first);
        q.bind(3, it->second);
        q.exec();
    }
    // Must come after the last insert; until then neither the deletion nor the new rows are
    // permanent.
    tx.commit();
}

namespace {

std::optional<double> optionalAmount(const QVariant &v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

}  // namespace

// Reads one stretch of the summary, chosen by Enr value and not by position: if numbers are
// missing in the range, fewer than count rows come back.
std::vector<SummaryRow> readSummaryRows(const QString &folder, const QString &table, int first, int count) {
    std::vector<SummaryRow> out;
    db::Query q(folder);
    const db::SqlTable t(folder, table, QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT Enr, Tpkodas, Tekstas, DokumentNr, DokumentData, DokumentTipas, Saskaita, "
                             "DebetoLikutis, KreditoLikutis, DebetoApyvarta, KreditoApyvarta, DebetoGalutLikutis, "
                             "KreditoGalutLikutis, Dpoz, Sutartis, SutNumeris FROM %1 WHERE %2 ORDER BY %3")
                  .arg(t.from(), t.between(QStringLiteral("Enr"), QStringLiteral(":a"), QStringLiteral(":b")),
                       t.key(QStringLiteral("Enr"))));
    q.bind(QStringLiteral("a"), first);
    // The last Enr wanted, both ends included: first 101 and count 50 give 101 to 150. A count of
    // 0 puts the end before the start, so nothing is read.
    q.bind(QStringLiteral("b"), first + count - 1);
    for (q.exec(); !q.eof(); q.next()) {
        SummaryRow r;
        // The positions follow the SELECT list above, which has the same order as the INSERT in
        // writeSummaryRows.
        r.Enr = q.value(0).toInt();
        r.Tpkodas = q.value(1).toLongLong();
        r.Tekstas = q.value(2).toString();
        r.DokumentNr = q.value(3).toString();
        r.DokumentData = q.value(4).toString();
        r.DokumentTipas = q.value(5).toInt();
        r.Saskaita = q.value(6).toString();
        r.DebetoLikutis = optionalAmount(q.value(7));
        r.KreditoLikutis = optionalAmount(q.value(8));
        r.DebetoApyvarta = optionalAmount(q.value(9));
        r.KreditoApyvarta = optionalAmount(q.value(10));
        r.DebetoGalutLikutis = optionalAmount(q.value(11));
        r.KreditoGalutLikutis = optionalAmount(q.value(12));
        r.Dpoz = q.value(13).toString();
        r.Sutartis = q.value(14).toInt();
        r.SutNumeris = q.value(15).toString();
        out.push_back(std::move(r));
    }
    return out;
}

// Reads the documents of one client, or of all clients when none is given. Either way the rows of
// a client come together, ordered by date, number and Dpoz.
std::vector<DebtDocumentRow> readDocumentRows(const QString &folder, const QString &table,
                                              std::optional<qint64> client) {
    std::vector<DebtDocumentRow> out;
    db::Query q(folder);
    const db::SqlTable t(folder, table, QStringLiteral("t"));
    QString sql = QStringLiteral("SELECT Enr, Tpkodas, DokumentNr, DokumentData, DokumentTipas, MokejimNr, MokejimData, "
                                 "Saskaita, DebetoLikutis, KreditoLikutis, DebetoApyvarta, KreditoApyvarta, AvansoSuma, "
                                 "Dpoz, Vkodas, OperData, Pkodas, DokumentoNr, Dienos, Sutartis, SutNumeris FROM %1")
                      .arg(t.from());
    // The :c parameter exists only when a client is given, so the bind below stands under the same
    // condition.
    if (client) sql += QStringLiteral(" WHERE ") + t.where(QStringLiteral("Tpkodas"), QStringLiteral("="), QStringLiteral(":c"));
    // Enr comes last to settle ties: documents equal in the first four keys still come out in a
    // fixed order.
    sql += QStringLiteral(" ORDER BY %1, %2, %3, %4, %5")
               .arg(t.key(QStringLiteral("Tpkodas")), t.key(QStringLiteral("DokumentData")),
                    t.key(QStringLiteral("DokumentNr")), t.key(QStringLiteral("Dpoz")), t.key(QStringLiteral("Enr")));
    q.prepare(sql);
    if (client) q.bind(QStringLiteral("c"), *client);
    for (q.exec(); !q.eof(); q.next()) {
        DebtDocumentRow r;
        r.Enr = q.value(0).toInt();
        r.Tpkodas = q.value(1).toLongLong();
        r.DokumentNr = q.value(2).toString();
        r.DokumentData = q.value(3).toString();
        r.DokumentTipas = q.value(4).toInt();
        r.MokejimNr = q.value(5).toString();
        r.MokejimData = q.value(6).toString();
        r.Saskaita = q.value(7).toString();
        // Sums are read straight as numbers here, so a null would become 0; the optional sums
        // exist only in the summary rows.
        r.DebetoLikutis = q.value(8).toDouble();
        r.KreditoLikutis = q.value(9).toDouble();
        r.DebetoApyvarta = q.value(10).toDouble();
        r.KreditoApyvarta = q.value(11).toDouble();
        r.AvansoSuma = q.value(12).toDouble();
        r.Dpoz = q.value(13).toString();
        r.Vkodas = q.value(14).toInt();
        r.OperData = q.value(15).toString();
        r.Pkodas = q.value(16).toInt();
        r.DokumentoNr = q.value(17).toString();
        r.Dienos = q.value(18).toInt();
        r.Sutartis = q.value(19).toInt();
        r.SutNumeris = q.value(20).toString();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace debts
