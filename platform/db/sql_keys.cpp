// Names of tables and key columns for report SQL (see sql_keys.h).
#include "platform/db/sql_keys.h"

#include "platform/db/db.h"
#include "platform/db/db_internal.h"

namespace db {

using namespace detail;

// Builds SQL text fragments for one table, from its definition and an optional alias; nothing here
// runs a statement. A field name goes through keyOf(), which picks an index key column, and
// column() writes that column with the alias. The condition builders then join a test on the key
// column with the same test on the plain field, and write the plain test alone when no usable key
// exists. The state is set on construction and the const methods only read it, so they can be
// called in any order.
SqlTable::SqlTable(const QString &folder, const QString &table, const QString &alias)
    : sqlName_(Folder::sqlName(folder, table)), def_(Folder::tableDef(folder, table)), alias_(alias) {}

SqlTable::SqlTable(const QString &sqlName, const TableDef &def, const QString &alias)
    : sqlName_(sqlName), def_(def), alias_(alias) {}

QString SqlTable::from() const { return alias_.isEmpty() ? sqlName_ : sqlName_ + u' ' + alias_; }

QString SqlTable::field(const QString &name) const {
    const int pos = def_.fieldIndex(name);
    if (pos < 0)
        fail(ErrorCode::NoSuchField, QStringLiteral("No field %1 in %2").arg(name, sqlName_));
    // Writes the definition's spelling of the name, not the caller's. The index pos is valid here
    // only because fail() must not return for an unknown name.
    const QString f = QString::fromUtf8(quoteIdent(def_.fields[pos].name));
    return alias_.isEmpty() ? f : alias_ + u'.' + f;
}

QString SqlTable::addedOrder() const {
    return alias_.isEmpty() ? QStringLiteral("_rid") : alias_ + QStringLiteral("._rid");
}

// Finds the index that holds the field nearest its front: second in one index and first in
// another, the latter wins. On a tie the index listed first is kept, because only a smaller
// position replaces it. A known field in no suitable index gives pos -1, which callers test before
// using column().
SqlTable::Key SqlTable::keyOf(const QString &name, bool binaryOnly) const {
    Key best;
    const int pos = def_.fieldIndex(name);
    if (pos < 0)
        fail(ErrorCode::NoSuchField, QStringLiteral("No field %1 in %2").arg(name, sqlName_));
    const FieldType type = def_.fields[pos].type;
    qsizetype bestAt = -1;
    for (const IndexDef &idx : def_.indexes) {
        const bool noCase = detail::keyIsNoCase(idx, type);
        if (binaryOnly && noCase)
            continue;
        for (qsizetype i = 0; i < idx.fields.size(); ++i) {
            if (idx.fields[i].compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (bestAt < 0 || i < bestAt) {
                bestAt = i;
                best.pos = pos;
                best.noCase = noCase;
                best.numeric = isNumericType(type);
            }
            break;
        }
    }
    return best;
}

QString SqlTable::column(const Key &k) const {
    const QString c = QString::fromLatin1(keyColumn(k.pos, k.noCase));
    return alias_.isEmpty() ? c : alias_ + u'.' + c;
}

// Number key columns carry no affinity: the value is made a number here and
// loses its own affinity ('+'), which would otherwise be applied to the key
// column and turn the comparison away from the index.
QString SqlTable::valueFor(const Key &k, const QString &value) const {
    return k.numeric ? QStringLiteral("+CAST(%1 AS NUMERIC)").arg(value) : value;
}

QString SqlTable::key(const QString &name) const {
    const Key k = keyOf(name, false);
    // Without an index the result is the stored field, where a blank is NULL and not ''.
    return k.pos < 0 ? field(name) : column(k);
}

bool SqlTable::keyIsNoCase(const QString &name) const { return keyOf(name, false).noCase; }

QString SqlTable::binaryKey(const QString &name) const {
    const Key k = keyOf(name, true);
    // Unlike key(), there is no fallback to the field, so the caller must test for an empty
    // result.
    return k.pos < 0 ? QString() : column(k);
}

QString SqlTable::where(const QString &name, const QString &op, const QString &value) const {
    static const QStringList ops{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                 QStringLiteral(">=")};
    // The operator and the value are pasted into the SQL as they stand; only the operator is
    // checked here.
    if (!ops.contains(op))
        fail(ErrorCode::BadArgument, QStringLiteral("Not a comparison: %1").arg(op));
    const QString plain = field(name) + u' ' + op + u' ' + value;
    const Key k = keyOf(name, op != QLatin1String("="));
    if (k.pos < 0)
        return plain;
    // The plain half drops what the key half lets through: a blank passes '' < 'x' on the key, but
    // NULL < 'x' is not true. The value appears twice, so a named parameter fits where a bare ?
    // would need two bindings.
    return QStringLiteral("(%1 %2 %3 AND %4)").arg(column(k), op, valueFor(k, value), plain);
}

QString SqlTable::between(const QString &name, const QString &lo, const QString &hi) const {
    const QString f = field(name);
    const QString plain = QStringLiteral("%1 >= %2 AND %1 <= %3").arg(f, lo, hi);
    const Key k = keyOf(name, true);
    if (k.pos < 0)
        return u'(' + plain + u')';
    return QStringLiteral("(%1 >= %2 AND %1 <= %3 AND %4)").arg(column(k), valueFor(k, lo), valueFor(k, hi), plain);
}

QString SqlTable::in(const QString &name, const QString &subquery) const {
    const QString plain = QStringLiteral("%1 IN (%2)").arg(field(name), subquery);
    const Key k = keyOf(name, false);
    if (k.pos < 0)
        return plain;
    return QStringLiteral("(%1 IN (%2) AND %3)").arg(column(k), subquery, plain);
}

QString SqlTable::leadingDigits(const QString &name, const QString &lo, const QString &hi) const {
    const QStringList blocks = leadingDigitsBlocks(name, lo, hi);
    return blocks.isEmpty() ? QString() : u'(' + blocks.join(QStringLiteral(" OR ")) + u')';
}

QStringList SqlTable::leadingDigitsBlocks(const QString &name, const QString &lo, const QString &hi) const {
    const Key k = keyOf(name, false);
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (k.pos < 0 || !k.noCase || lo.isEmpty() || hi.isEmpty() || !digit(lo[0]) || !digit(hi[0]) || lo[0] > hi[0])
        return {};
    // In the case-insensitive order the digits follow each other and the
    // letters follow them ('a' first); the texts that begin with the same
    // characters form one block, ended by the text whose last character is
    // the next one. A space is the last blank, before the overline.
    const auto next = [](QChar c) { return c == u'9' ? QChar(u'a') : QChar(c.unicode() + 1); };
    QString from, to;
    qsizetype shared = 0;
    // Stops at ten characters, the length the ends are compared on, so longer equal ends still
    // give a ten-digit prefix.
    while (shared < 10 && shared < lo.size() && shared < hi.size() && lo[shared] == hi[shared] && digit(lo[shared]))
        ++shared;
    if (shared > 0) {
        from = lo.left(shared);
        // Ends "2410" and "2419" share "241", giving '241' up to but not including '242'. After a
        // 9 there is no carry: "19" ends at '1a', past every text that begins with 19.
        to = from.left(shared - 1) + next(from[shared - 1]);
    } else {
        from = lo.left(1);
        // The first digits differ here, so only they count: "25" to "41" gives '2' up to '5',
        // which also takes in "20".
        to = QString(next(hi[0]));
    }
    const QString col = column(k);
    return {QStringLiteral("(%1 >= '%2' AND %1 < '%3')").arg(col, from, to),
            QStringLiteral("(%1 >= ' ' AND %1 < '%2')").arg(col, QString(QChar(0x203E)))};
}

}  // namespace db
