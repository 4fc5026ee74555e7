// Report and document SQL over the engine's tables: the one way to name a
// table of a folder and the key columns its indexes are built on.
//
// The engine indexes generated key columns, not the fields: `_k<n>` holds
// ifnull(field, '') (numbers: ifnull(field, -1e308)), `_c<n>` the same in the
// case-insensitive Lithuanian order. A condition on the plain field cannot
// use an index, so SQLite walks the whole table or builds an automatic index
// on every run. `SqlTable::where` writes the condition on the key column AND
// on the field, so the index finds the rows and the rows stay exactly those
// of the plain condition (blanks, the case of letters). See "How to write
// report SQL" in docs/ARCHITECTURE.md.
#pragma once

#include "platform/db/db_types.h"

#include <QString>
#include <QStringList>

namespace db {

class SqlTable {
public:
    // The table of the folder under an alias ("b"). The folder must be in use
    // (a Query on it exists), as for Folder::sqlName.
    SqlTable(const QString &folder, const QString &table, const QString &alias);
    // The same from a definition already read (tests).
    SqlTable(const QString &sqlName, const TableDef &def, const QString &alias);

    const QString &alias() const { return alias_; }
    const TableDef &def() const { return def_; }
    // "f1"."buh2" b: for FROM and JOIN.
    QString from() const;
    // The qualified name without the alias.
    const QString &sqlName() const { return sqlName_; }
    // b."Bsask": the stored field (blank = NULL).
    QString field(const QString &name) const;
    // The order the rows were added in (what a walk in no index's order
    // gives), for an ORDER BY that keeps it.
    QString addedOrder() const;

    // The key column of the index in which the field stands earliest (b._c3,
    // b._k6); the field itself when no index holds it. Comparing it compares
    // in the index's order: blanks as '' (or the smallest number), and for
    // `_c` columns without regard to case. Use it where that order is the
    // report's own (an account range walked in index order, ORDER BY).
    QString key(const QString &name) const;
    // True when key() is a case-insensitive `_c` column.
    bool keyIsNoCase(const QString &name) const;
    // The binary key column `_k<n>` of the field when an index has one (a
    // primary index usually), else empty.
    QString binaryKey(const QString &name) const;

    // "field op value" with exactly the plain condition's rows, written so
    // that an index serves it: op is one of = < <= > >=; value a parameter
    // (":datag"), a literal or another table's column. Equality is served by
    // any key column; a range by a binary one only (the case-insensitive
    // order is not the plain one), else the plain condition is written.
    // Bind numbers to number fields and texts to text and date fields.
    QString where(const QString &name, const QString &op, const QString &value) const;
    // "lo <= field AND field <= hi" the same way.
    QString between(const QString &name, const QString &lo, const QString &hi) const;
    // "field IN (subquery)" the same way (the subquery's rows compared as
    // the plain field compares them).
    QString in(const QString &name, const QString &subquery) const;

    // A condition that holds for every row whose text, spaces before it left
    // out, lies from `lo` to `hi` when compared on at most its first ten
    // characters (the account codes of a range written in texts), written on
    // the field's case-insensitive key column so that its index serves it
    // where a range on the plain text could not: the texts that begin with
    // the digits the two ends share (or with a digit between their first
    // ones) and those that begin with a space. It holds for some other rows
    // too: keep the plain condition beside it. Empty when the field has no
    // such key column or the ends do not begin with digits.
    QString leadingDigits(const QString &name, const QString &lo, const QString &hi) const;
    // The same condition as its blocks, each one range of the key column (the
    // digits, the blanks): a statement that reads a block of its own (one
    // member of a UNION each) walks one index range and can take the index's
    // columns from the index, where the two ranges OR-ed look each row up.
    // leadingDigits() is "(" + the blocks joined by " OR " + ")".
    QStringList leadingDigitsBlocks(const QString &name, const QString &lo, const QString &hi) const;

private:
    struct Key {
        int pos = -1;
        bool noCase = false;
        bool numeric = false;
    };
    Key keyOf(const QString &name, bool binaryOnly) const;
    QString column(const Key &k) const;
    QString valueFor(const Key &k, const QString &value) const;

    QString sqlName_;
    TableDef def_;
    QString alias_;
};

}  // namespace db
