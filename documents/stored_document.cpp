/*
 * Reads one stored document of a kind whose tables and fields are given by a description, and
 * turns it into a view with header, lines, VAT groups and payment texts. The description is first
 * made into SQL: role tables pair each field name with the member it fills, and the same tables
 * drive both the SELECT lists and the reading of the rows. Reading goes by column position, so the
 * order in which columns are added and the order in which they are read must change together.
 * Dictionaries the folder lacks are left out of the joins and selected as NULL.
 */
#include "documents/stored_document.h"

#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_error.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

#include <QDate>
#include <QHash>

#include <cmath>
#include <optional>

namespace documents {

namespace {

// A role of the description and the member it fills.
template <class Owner, class T>
struct Role {
    // Points at the member of the description that holds the field's name, not at the name itself.
    // The role tables can thus be constant and serve any description; a null name there means this
    // kind of document has no such field.
    const char *DocumentTables::*field;
    T Owner::*member;
};

using T = DocumentTables;
using H = DocumentHeader;
using L = DocumentLine;

// Entries may be reordered or added freely, since selecting and reading walk the same table. What
// must match is the order in which the three header tables are passed to selectRoles and to
// readRoles.
const Role<H, QString> kHeaderTexts[] = {
    {&T::date, &H::date},
    {&T::operationDate, &H::operationDate},
    {&T::clientName, &H::clientName},
    {&T::clientDepartment, &H::clientDepartment},
    {&T::cashRegister, &H::cashRegister},
    {&T::receipt, &H::receipt},
    {&T::contract, &H::contract},
    {&T::order, &H::order},
    {&T::contact, &H::contact},
    {&T::ourPerson, &H::ourPerson},
    {&T::comment, &H::comment},
    {&T::documentNumber, &H::documentNumber},
    {&T::driver, &H::driver},
    {&T::cashRegisterId, &H::cashRegisterId},
    {&T::receiptDate, &H::receiptDate},
    {&T::confirmMark, &H::confirmMark},
};
const Role<H, int> kHeaderInts[] = {
    {&T::number, &H::number},     {&T::client, &H::client},       {&T::department, &H::department},
    {&T::agent, &H::agent},       {&T::currency, &H::currency},   {&T::rateUnits, &H::rateUnits},
    {&T::prepaid, &H::prepaid},   {&T::buyerPaysVat, &H::buyerPaysVat},
};
const Role<H, double> kHeaderAmounts[] = {
    {&T::rate, &H::rate},         {&T::total, &H::total},       {&T::totalDocument, &H::totalDocument},
    {&T::vat, &H::vat},           {&T::discount, &H::discount}, {&T::advance, &H::advance},
    {&T::paid, &H::paid},         {&T::packaging, &H::packaging},
};

const Role<L, QString> kLineTexts[] = {
    {&T::lineContract, &L::contract},
    {&T::expiry, &L::expiry},
};
const Role<L, int> kLineInts[] = {
    {&T::lineOrder, &L::line},  {&T::goods, &L::goods},     {&T::lineDepartment, &L::department},
    {&T::vatCode, &L::vatCode}, {&T::project, &L::project}, {&T::object, &L::object},
    {&T::textNumber, &L::textNumber},
};
const Role<L, double> kLineAmounts[] = {
    {&T::quantity, &L::quantity},   {&T::price, &L::price},         {&T::priceDocument, &L::priceDocument},
    {&T::listPrice, &L::listPrice}, {&T::percent, &L::percent},     {&T::amount, &L::amount},
    {&T::amountDocument, &L::amountDocument}, {&T::lineVat, &L::vat}, {&T::cost, &L::cost},
    {&T::netWeight, &L::netWeight}, {&T::grossWeight, &L::grossWeight},
};

QString name(const char *n) { return QString::fromLatin1(n); }

// The key column of a field in a table's structure (see keyColumn).
QString keyColumnOf(const db::TableDef &def, const QString &field) {
    const int pos = def.fieldIndex(field);
    // A field the structure lacks goes into the SQL under its own name, as does one that no index
    // covers.
    if (pos < 0)
        return field;
    // The index where the field stands earliest serves a condition on it.
    const db::IndexDef *best = nullptr;
    // Position of the field within the best index so far. A field standing second in one index and
    // first in another takes the latter, as a condition on the field alone can use only an index
    // that begins with it; on a tie the earlier index stays.
    qsizetype bestAt = 0;
    for (const db::IndexDef &idx : def.indexes) {
        for (qsizetype i = 0; i < idx.fields.size(); ++i) {
            if (idx.fields.at(i).compare(field, Qt::CaseInsensitive) != 0)
                continue;
            if (!best || i < bestAt)
                best = &idx, bestAt = i;
            break;
        }
    }
    if (!best)
        return field;
    // The number is the field's position in the table, not in the index: an indexed field at
    // position 3 gives "_k3", or "_c3" when it is a text and the chosen index ignores case.
    const bool noCase = best->caseInsensitive && db::isTextType(def.fields.at(pos).type);
    return (noCase ? QStringLiteral("_c") : QStringLiteral("_k")) + QString::number(pos);
}

// The structures of the tables a read names, each read from the catalog once.
class Structures {
public:
    explicit Structures(const QString &folder) : folder_(folder) {}
    bool has(const char *table) { return table && def(table); }
    QString key(const char *table, const char *field) {
        const db::TableDef *d = def(table);
        return d ? keyColumnOf(*d, name(field)) : name(field);
    }

private:
    // A missing table is remembered as an empty optional, so asking for it again does not go back
    // to the catalog. The pointer returned leads into the hash, which a later insert can
    // rearrange: use it before the next call, as both callers do.
    const db::TableDef *def(const char *table) {
        const QString key = name(table).toLower();
        auto it = defs_.find(key);
        if (it == defs_.end()) {
            std::optional<db::TableDef> d;
            try {
                d = db::Folder::tableDef(folder_, name(table));
            } catch (const db::DbError &e) {
                // Only a missing table counts as an absent one. Any other failure goes on to the
                // caller; otherwise an unreadable dictionary would pass for one the folder does
                // not have, and its names would silently be blank.
                if (e.code() != db::ErrorCode::NoSuchTable)
                    throw;
            }
            it = defs_.insert(key, d);
        }
        return it->has_value() ? &**it : nullptr;
    }
    QString folder_;
    QHash<QString, std::optional<db::TableDef>> defs_;
};

// The selected columns of roles: alias.field, or NULL for a role not given.
template <class Owner, class V, size_t N>
void selectRoles(QStringList &columns, const DocumentTables &t, const QString &alias, const Role<Owner, V> (&roles)[N]) {
    // A role not given still takes up a column, so the number of columns does not depend on the
    // description and the reader can count them without knowing which roles were there.
    for (const auto &r : roles)
        columns << (t.*r.field ? alias + QLatin1Char('.') + name(t.*r.field) : QStringLiteral("NULL"));
}

void readValue(const db::Query &q, int column, QString &v) { v = q.value(column).toString(); }
void readValue(const db::Query &q, int column, int &v) { v = q.value(column).toInt(); }
void readValue(const db::Query &q, int column, double &v) { v = q.value(column).toDouble(); }

template <class Owner, class V, size_t N>
void readRoles(const db::Query &q, int &column, Owner &out, const Role<Owner, V> (&roles)[N]) {
    // The column counter is the caller's and is moved past the roles read, so consecutive calls,
    // and the single values read after them, carry on where the last one stopped.
    for (const auto &r : roles)
        readValue(q, column++, out.*r.member);
}

// An empty `advances` means the description or the folder gives nothing to read them from; both
// users of the statements test for that before taking it.
struct Statements {
    QString header, lines, advances;
    bool terms = false;  // the payment term is looked up in the terms
};

// These four names are the least a read can do with: without them there is no table to select from
// or no column to find the document by. The other roles may be null.
void require(const DocumentTables &t) {
    if (!t.header || !t.number || !t.lines || !t.lineKey)
        throw DocumentError(DocumentError::Reason::UnknownTable,
                            QStringLiteral("Dokumento aprašui trūksta antraštės ar eilučių lentelės."));
}

// A join compares a key column of the joined table with a field of the row
// it belongs to. The field is written "+field": its column affinity would
// otherwise convert the key column's values, and SQLite could not look them
// up in the key's index (numeric key columns carry no affinity).

Statements statementsOf(const QString &folder, const DocumentTables &t) {
    require(t);
    Structures st(folder);
    Statements s;
    const auto table = [&](const char *n) { return db::Folder::sqlName(folder, name(n)); };

    // The header with its department and agent; its payment term is read
    // after it by the terms' one rule.
    QStringList columns;
    selectRoles(columns, t, QStringLiteral("p"), kHeaderTexts);
    selectRoles(columns, t, QStringLiteral("p"), kHeaderInts);
    selectRoles(columns, t, QStringLiteral("p"), kHeaderAmounts);
    // These two and the department and agent names follow the role columns in a fixed order, which
    // readStoredDocument repeats value by value after its three readRoles calls.
    columns << (t.posted ? QStringLiteral("p.") + name(t.posted) : QStringLiteral("NULL"));
    columns << (t.term ? QStringLiteral("p.") + name(t.term) : QStringLiteral("NULL"));
    QString joins;
    s.terms = t.term && st.has(ddf::Mter::table_);
    // A join needs both the role in the description and the table in the folder. Where either is
    // missing the name becomes NULL, and the join text must be left out by the same flag, or the
    // SELECT would name an alias that is not there.
    const bool department = t.department && st.has(ddf::Padal::table_);
    const bool agent = t.agent && st.has(ddf::asmenys::table_);
    columns << (department ? QStringLiteral("d.") + name(ddf::Padal::Pava) : QStringLiteral("NULL"));
    columns << (agent ? QStringLiteral("a.") + name(ddf::asmenys::Pava) : QStringLiteral("NULL"));
    // LEFT JOIN, here and below: a header or a line whose code has no match in the dictionary must
    // still be returned, with the joined columns NULL.
    if (department)
        joins += QStringLiteral(" LEFT JOIN %1 d ON d.%2 = +p.%3")
                     .arg(table(ddf::Padal::table_), st.key(ddf::Padal::table_, ddf::Padal::Kodas),
                          name(t.department));
    if (agent)
        joins += QStringLiteral(" LEFT JOIN %1 a ON a.%2 = +p.%3")
                     .arg(table(ddf::asmenys::table_), st.key(ddf::asmenys::table_, ddf::asmenys::Kodas),
                          name(t.agent));
    s.header = QStringLiteral("SELECT %1 FROM %2 p%3 WHERE p.%4 = ?")
                   .arg(columns.join(QStringLiteral(", ")), table(t.header), joins, st.key(t.header, t.number));

    // The lines with their goods, the goods' group, the additional texts
    // and the VAT codes.
    columns.clear();
    selectRoles(columns, t, QStringLiteral("l"), kLineTexts);
    selectRoles(columns, t, QStringLiteral("l"), kLineInts);
    selectRoles(columns, t, QStringLiteral("l"), kLineAmounts);
    joins.clear();
    const bool goods = t.goods && st.has(ddf::prekes::table_);
    // The group is found through the goods row and not through the line, so it can be joined only
    // when the goods are, and its join must come after theirs.
    const bool group = goods && st.has(ddf::Lentyna::table_);
    const bool texts = goods && t.textNumber && st.has(ddf::prekinfo::table_);
    const bool rates = t.vatCode && st.has(ddf::pvm::table_);
    // Six columns in either branch, as the VAT part below has four in either: the reader takes
    // that many values in this order without testing the flags.
    columns << (goods ? QStringLiteral("g.%1, g.%2, g.%3, g.%4, g.%5, g.%6")
                            .arg(name(ddf::prekes::PrPav), name(ddf::prekes::Vienet), name(ddf::prekes::Artikulas),
                                 name(ddf::prekes::Paieska), name(ddf::prekes::Svoris), name(ddf::prekes::SvorisBrutto))
                      : QStringLiteral("NULL, NULL, NULL, NULL, NULL, NULL"));
    columns << (group ? QStringLiteral("k.") + name(ddf::Lentyna::Poz) : QStringLiteral("NULL"));
    columns << (texts ? QStringLiteral("x.") + name(ddf::prekinfo::Tekstas) : QStringLiteral("NULL"));
    columns << (rates ? QStringLiteral("v.%1, v.%2, v.%3, v.%4")
                            .arg(name(ddf::pvm::PVMKod), name(ddf::pvm::PVMPr1), name(ddf::pvm::PVMPr2),
                                 name(ddf::pvm::Koment))
                      : QStringLiteral("NULL, NULL, NULL, NULL"));
    if (goods)
        joins += QStringLiteral(" LEFT JOIN %1 g ON g.%2 = +l.%3")
                     .arg(table(ddf::prekes::table_), st.key(ddf::prekes::table_, ddf::prekes::PrKodas),
                          name(t.goods));
    if (group)
        joins += QStringLiteral(" LEFT JOIN %1 k ON k.%2 = +g.%3")
                     .arg(table(ddf::Lentyna::table_), st.key(ddf::Lentyna::table_, ddf::Lentyna::Lnr),
                          name(ddf::prekes::LNr));
    // A line with text number 0 has no additional text, and the first condition keeps it from
    // matching a row stored under 0. Goods 15 with text 2 takes the row where both keys match;
    // goods 15 with text 0 gets NULL.
    if (texts)
        joins += QStringLiteral(" LEFT JOIN %1 x ON l.%2 <> 0 AND x.%3 = +l.%4 AND x.%5 = +l.%2")
                     .arg(table(ddf::prekinfo::table_), name(t.textNumber),
                          st.key(ddf::prekinfo::table_, ddf::prekinfo::PrKodas), name(t.goods),
                          st.key(ddf::prekinfo::table_, ddf::prekinfo::TekstoNr));
    if (rates)
        joins += QStringLiteral(" LEFT JOIN %1 v ON v.%2 = +l.%3")
                     .arg(table(ddf::pvm::table_), st.key(ddf::pvm::table_, ddf::pvm::PVMKod),
                          name(t.vatCode));
    QStringList order;
    // The second field only breaks ties of the first. With neither given there is no ORDER BY, and
    // the lines come in whatever order the database returns them.
    for (const char *f : {t.lineOrder, t.lineOrder2})
        if (f)
            order << QStringLiteral("l.") + st.key(t.lines, f);
    s.lines = QStringLiteral("SELECT %1 FROM %2 l%3 WHERE l.%4 = ?%5")
                  .arg(columns.join(QStringLiteral(", ")), table(t.lines), joins, st.key(t.lines, t.lineKey),
                       order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")));

    // The advances used, in the order of their receipts.
    if (t.advances && t.advanceKey && t.advanceReceipt && t.advanceAmount && st.has(t.advances)) {
        // Receipts serve only to date the advances. Without them the date column is NULL and the
        // advances are still selected, so the reader can count on the amount in column 0 and the
        // date in column 1.
        const bool receipts = t.receipts && t.receiptNumber && t.receiptDateField && st.has(t.receipts);
        s.advances = QStringLiteral("SELECT a.%1, %2 FROM %3 a%4 WHERE a.%5 = ? ORDER BY a.%6")
                         .arg(name(t.advanceAmount),
                              receipts ? QStringLiteral("r.") + name(t.receiptDateField) : QStringLiteral("NULL"),
                              table(t.advances),
                              receipts ? QStringLiteral(" LEFT JOIN %1 r ON r.%2 = +a.%3")
                                             .arg(table(t.receipts), st.key(t.receipts, t.receiptNumber),
                                                  name(t.advanceReceipt))
                                       : QString(),
                              st.key(t.advances, t.advanceKey), st.key(t.advances, t.advanceReceipt));
    }
    return s;
}

}  // namespace

// Each call builds its own cache and so reads the structure anew. Code that needs several columns
// in one go shares one Structures object, as statementsOf does.
QString keyColumn(const QString &folder, const char *table, const char *field) {
    return Structures(folder).key(table, field);
}

// The same texts readStoredDocument runs, built but not executed: header, lines and, when there
// are any to read, advances. Each takes the document number as its single parameter.
QStringList storedDocumentStatements(const QString &dataFolder, const DocumentTables &tables) {
    const Statements s = statementsOf(dataFolder, tables);
    QStringList out{s.header, s.lines};
    if (!s.advances.isEmpty())
        out << s.advances;
    return out;
}

// A text that is no valid date gives an empty result and not an error, so a document with a blank
// date can still be shown.
QString dueDate(const QString &date, int days) {
    const QDate d = db::textToDate(date);
    return d.isValid() ? db::dateToText(d.addDays(days)) : QString();
}

QString paymentTermText(const PaymentTerm &term, const QString &fromDate) {
    QString text = QStringLiteral("Mokėjimo sąlygos:     ");
    // A term that was not looked up or not found leaves the label alone: nothing is claimed about
    // how the document is to be paid.
    if (!term.found)
        return text;
    if (term.type == QLatin1String("K"))
        text += QStringLiteral("Apmokėta grynaisiais per kasą.");
    else if (term.type == QLatin1String("G"))
        text += QStringLiteral("Grąžinimas");
    else
        text += QStringLiteral("Apmokėti iki ") + dueDate(fromDate, term.days);
    return text;
}

QList<VatGroup> vatGroupsOf(const QList<DocumentLine> &lines) {
    VatTotals totals;
    for (const DocumentLine &l : lines) {
        // Lines whose rate was not found pass null, so they are still grouped by their code and
        // their amounts are not lost from the totals.
        VatGroup &g = totals.group(l.vatCode, l.vatRateFound ? &l.vatRate : nullptr);
        const bool contained = l.vatRateFound && l.vatRate.isContained();
        // With a contained rate the line's amount includes its VAT: 121 with 21 of VAT adds 100 to
        // the taxable sum. With an added rate the amount is taxable as it is, 100 adding 100.
        // Rounding after each line keeps binary errors from piling up over many lines.
        g.taxable = round2(g.taxable + l.amount - (contained ? l.vat : 0));
        g.vat = round2(g.vat + l.vat);
    }
    return totals.groups();
}

DocumentView readStoredDocument(const QString &dataFolder, const DocumentTables &t, int number) {
    // A number below 1 is the caller's mistake and throws; a valid number with no document behind
    // it returns a view with `found` false. Callers have to handle the two separately.
    if (number < 1)
        throw DocumentError(DocumentError::Reason::BadNumber, QStringLiteral("Klaidingas dokumento numeris: %1").arg(number));
    const QString folder = dataFolder.isEmpty() ? core::session().dataFolder : dataFolder;
    const Statements s = statementsOf(folder, t);
    DocumentView v;

    db::Query h(folder);
    h.prepare(s.header);
    h.bind(1, number);
    h.exec();
    if (h.eof())
        return v;
    v.found = true;
    DocumentHeader &head = v.header;
    int column = 0;
    readRoles(h, column, head, kHeaderTexts);
    readRoles(h, column, head, kHeaderInts);
    readRoles(h, column, head, kHeaderAmounts);
    // The counter now stands just past the role columns; the reads below must keep the order in
    // which statementsOf added these four.
    head.posted = h.value(column++).toBool();
    head.term.code = h.value(column++).toString();
    head.departmentName = h.value(column++).toString();
    head.agentName = h.value(column++).toString();
    h.close();
    // Without the terms table, or with a blank code, `found` is not set here, and the texts below
    // come out as for an unknown term.
    if (s.terms && !head.term.code.trimmed().isEmpty()) {
        // A term of no type is the normal term every reader takes it for.
        const std::optional<core::CurrentPaymentTermRecord> term =
            core::ReferenceLookups(folder).findPaymentTerm(head.term.code);
        head.term.found = term.has_value();
        if (term) {
            head.term.type = term->Tipas;
            head.term.days = term->Dienos;
        }
    }
    v.termText = paymentTermText(head.term, head.date);
    // The advance replaces only the payment text. The term text keeps the stored term, so the two
    // can differ for the same document.
    v.paymentText = head.prepaid == 1 ? QStringLiteral("Apmokėta avansu.") : v.termText;
    // Cash and return terms have no day to pay by, so the due date stays empty for them, as it
    // does for a term that was not found.
    if (head.term.found && head.term.type != QLatin1String("K") && head.term.type != QLatin1String("G"))
        v.dueDate = dueDate(head.date, head.term.days);

    db::Query l(folder);
    l.prepare(s.lines);
    l.bind(1, number);
    l.exec();
    for (; !l.eof(); l.next()) {
        DocumentLine x;
        // Starts again for each row; the counter still holds the header's last position before the
        // first one.
        column = 0;
        readRoles(l, column, x, kLineTexts);
        readRoles(l, column, x, kLineInts);
        readRoles(l, column, x, kLineAmounts);
        x.name = l.value(column++).toString();
        x.unit = l.value(column++).toString();
        x.article = l.value(column++).toString();
        x.searchCode = l.value(column++).toString();
        x.goodsWeight = l.value(column++).toDouble();
        x.goodsGrossWeight = l.value(column++).toDouble();
        x.groupMark = l.value(column++).toString().trimmed();
        x.goodsText = l.value(column++).toString();
        // Tested before the counter moves on. The column is the joined table's own code, NULL when
        // no row matched, which tells a missing rate from a found one whose percentages are 0.
        x.vatRateFound = !l.value(column).isNull();
        x.vatRate.code = l.value(column++).toInt();
        x.vatRate.added = l.value(column++).toDouble();
        x.vatRate.contained = l.value(column++).toDouble();
        x.vatRate.name = l.value(column++).toString();
        v.lines << x;
    }
    l.close();
    v.vatGroups = vatGroupsOf(v.lines);

    // A header without an advance is not worth the query. The threshold, here and on the rows
    // below, treats amounts within 0.001 as zero.
    if (!s.advances.isEmpty() && std::fabs(head.advance) > 0.001) {
        db::Query a(folder);
        a.prepare(s.advances);
        a.bind(1, number);
        a.exec();
        // The first receipt's date is the fallback, kept when no row has an amount. Otherwise the
        // first row with one wins: amounts 0, 50 and 20 give the date of the second.
        if (!a.eof())
            v.advanceText = a.value(1).toString();
        // Goes on from the row the fallback was read from, without running the query again, so the
        // first row is tested for an amount as well.
        for (; !a.eof(); a.next())
            if (std::fabs(a.value(0).toDouble()) > 0.001) {
                v.advanceText = a.value(1).toString();
                break;
            }
    }
    return v;
}

}  // namespace documents
