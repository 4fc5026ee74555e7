/*
 * Reads, checks and stores debt analysis definitions, each a header record plus an ordered set of
 * column records tied to it by ID. Loading finds the header by code or by ID and then fetches the
 * columns. Edits change only the definition in memory, and nothing reaches the tables until it is
 * saved. A save checks everything first, then writes the header and replaces the whole column set
 * in one transaction. Copying is a load followed by a save under a new code and ID.
 */
#include "debts/analysis/analysis_definitions.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace debts {

namespace {

QString defName(const char *name) { return QString::fromLatin1(name); }

// Only the first ten characters are parsed, so a time after the date is ignored. Null or text of
// another shape gives an invalid date, which stands for "not set" in the columns.
QDate defDate(const QVariant &v) {
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy.MM.dd"));
}

// An unset date is stored as null, and defDate turns it back into an invalid date on reading.
QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Gives 0 for an empty table or a highest value below 1, so that callers adding 1 start numbering
// at 1.
int highestOf(const QString &folder, const char *field) {
    db::Query q(folder);
    const db::SqlTable t(folder, defName(ddf::SkolAnaliz1::table_), QStringLiteral("t"));
    // The key column's maximum is read from its index.
    q.prepare(QStringLiteral("SELECT max(%1) FROM %2").arg(t.key(defName(field)), t.from()));
    q.exec();
    // max() over an empty table still returns a row, holding null, which converts to 0.
    const qint64 v = q.eof() ? 0 : q.value(0).toLongLong();
    return v > 0 ? int(v) : 0;
}

// Sorted by EilNr, because the position in the list is the column's place in the report and
// AddAnalysisColumn numbers from the last element. The values are read by position, so the SELECT
// list and the indexes 0 to 8 below must change together.
QList<AnalysisColumn> columnsOf(const QString &folder, int id) {
    using namespace ddf::SkolAnaliz2;
    db::Query q(folder);
    const db::SqlTable t(folder, defName(table_), QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT EilNr, Pavadinimas, Tipas, LikucioData, FakturosNuo, FakturosIki, MokejimaiNuo, "
                             "MokejimaiIki, Formule FROM %1 WHERE %2 ORDER BY %3")
                  .arg(t.from(), t.where(defName(ID), QStringLiteral("="), QStringLiteral(":id")),
                       t.key(defName(EilNr))));
    q.bind(QStringLiteral("id"), id);
    QList<AnalysisColumn> out;
    for (q.exec(); !q.eof(); q.next()) {
        AnalysisColumn c;
        c.EilNr = q.value(0).toInt();
        c.Pavadinimas = q.value(1).toString();
        c.Tipas = q.value(2).toInt();
        c.LikucioData = defDate(q.value(3));
        c.FakturosNuo = defDate(q.value(4));
        c.FakturosIki = defDate(q.value(5));
        c.MokejimaiNuo = defDate(q.value(6));
        c.MokejimaiIki = defDate(q.value(7));
        c.Formule = q.value(8).toString();
        out << c;
    }
    return out;
}

// Needs an open table whose current index begins with ID. The range has the same ID at both ends,
// and the loop relies on remove() moving on to the next record. The range is lifted at the end so
// that the table is not left narrowed to one definition.
void removeColumnsOf(db::Table &columns, int id) {
    columns.setRange({id}, {id});
    columns.first();
    while (!columns.eof()) columns.remove();
    columns.cancelRange();
}

// Only adds records, with the EilNr values as they stand in the list. The definition's old columns
// must be removed first, as SaveAnalysisDefinition does.
void writeColumns(db::Table &columns, int id, const QList<AnalysisColumn> &list) {
    using namespace ddf::SkolAnaliz2;
    for (const AnalysisColumn &c : list) {
        columns.insert();
        columns.field(defName(ID)).setValue(id);
        columns.field(defName(EilNr)).setValue(c.EilNr);
        columns.field(defName(Pavadinimas)).setValue(c.Pavadinimas);
        columns.field(defName(Tipas)).setValue(c.Tipas);
        columns.field(defName(LikucioData)).setValue(dateValue(c.LikucioData));
        columns.field(defName(FakturosNuo)).setValue(dateValue(c.FakturosNuo));
        columns.field(defName(FakturosIki)).setValue(dateValue(c.FakturosIki));
        columns.field(defName(MokejimaiNuo)).setValue(dateValue(c.MokejimaiNuo));
        columns.field(defName(MokejimaiIki)).setValue(dateValue(c.MokejimaiIki));
        columns.field(defName(Formule)).setValue(c.Formule);
        columns.post();
    }
}

const QString kTakenCode = QStringLiteral("Nepavyko išsaugoti. Toku kodu apibrežimas jau yra.");

}  // namespace

// 64 is the character before 'A', so 1 gives "A" and 26 gives "Z". A number outside 1 to 26 gives
// an empty string.
QString AnalysisColumnLetter(int eilNr) {
    return eilNr >= 1 && eilNr <= kAnalysisMaxColumns ? QString(QChar(64 + eilNr)) : QString();
}

// Reads the headers alone, without their columns; a definition picked from the list has to be
// loaded separately.
QList<AnalysisDefinitionHeader> AnalysisDefinitionList(const QString &dataFolder) {
    using namespace ddf::SkolAnaliz1;
    db::Query q(dataFolder);
    const db::SqlTable t(dataFolder, defName(table_), QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT ID, Kodas, Pavadinimas FROM %1 ORDER BY %2").arg(t.from(), t.key(defName(Kodas))));
    QList<AnalysisDefinitionHeader> out;
    for (q.exec(); !q.eof(); q.next())
        out << AnalysisDefinitionHeader{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
    return out;
}

namespace {

// Shared by the loads by code and by ID: the field name chooses the key and the value is bound.
// Gives nullopt when no header matches, while a header without columns is still a valid result.
std::optional<AnalysisDefinition> loadBy(const QString &dataFolder, const char *field, int value) {
    using namespace ddf::SkolAnaliz1;
    AnalysisDefinition d;
    {
        db::Query q(dataFolder);
        const db::SqlTable t(dataFolder, defName(table_), QStringLiteral("t"));
        q.prepare(QStringLiteral("SELECT ID, Kodas, Pavadinimas FROM %1 WHERE %2")
                      .arg(t.from(), t.where(defName(field), QStringLiteral("="), QStringLiteral(":k"))));
        q.bind(QStringLiteral("k"), value);
        q.exec();
        if (q.eof()) return std::nullopt;
        d.ID = q.value(0).toInt();
        d.Kodas = q.value(1).toInt();
        d.Pavadinimas = q.value(2).toString();
    }
    // The columns hang on the ID just read, not on the value searched for, which may be a code.
    d.columns = columnsOf(dataFolder, d.ID);
    return d;
}

}  // namespace

std::optional<AnalysisDefinition> LoadAnalysisDefinition(const QString &dataFolder, int kodas) {
    return loadBy(dataFolder, ddf::SkolAnaliz1::Kodas, kodas);
}

std::optional<AnalysisDefinition> LoadAnalysisDefinitionById(const QString &dataFolder, int id) {
    return loadBy(dataFolder, ddf::SkolAnaliz1::ID, id);
}

// The code is only computed, not reserved. Another save may take it first.
int NextAnalysisCode(const QString &dataFolder) { return highestOf(dataFolder, ddf::SkolAnaliz1::Kodas) + 1; }

bool AddAnalysisColumn(AnalysisDefinition &definition) {
    if (definition.columns.size() >= kAnalysisMaxColumns) return false;
    AnalysisColumn c;
    // Numbering goes on from the last element, not from the count: after a column numbered 3 comes
    // 4.
    c.EilNr = definition.columns.isEmpty() ? 1 : definition.columns.last().EilNr + 1;
    definition.columns << c;
    return true;
}

void RemoveAnalysisColumn(AnalysisDefinition &definition, int position) {
    if (position < 0 || position >= definition.columns.size()) return;
    definition.columns.removeAt(position);
    // Closes the gap: removing position 1 from columns 1, 2, 3 leaves 1, 2, where the old third
    // column is now the second. A position outside the list changes nothing.
    for (int i = 0; i < definition.columns.size(); ++i) definition.columns[i].EilNr = i + 1;
}

// A date pair is compared only when both ends are set, so a half-open period passes, as does one
// starting and ending on the same day.
QString AnalysisColumnError(const AnalysisColumn &c) {
    if (c.Tipas < AnalysisBalance || c.Tipas > AnalysisFormula)
        return QStringLiteral("\"Tipas\" gali įgyti reikšmes: 1,2,3.");
    if (c.FakturosNuo.isValid() && c.FakturosIki.isValid() && c.FakturosIki < c.FakturosNuo)
        return QStringLiteral("Data \"Faktūros nuo\" turi būti  mažesnė arba lygi datai \"Faktūros iki\".");
    if (c.MokejimaiNuo.isValid() && c.MokejimaiIki.isValid() && c.MokejimaiIki < c.MokejimaiNuo)
        return QStringLiteral("Data \"Mokėjimai nuo\" turi būti  mažesnė arba lygi datai \"Mokėjimai iki\".");
    return QString();
}

// The checks come before any table is opened, so a refused definition costs no transaction. On
// success the definition receives its ID; on a refusal it stays as it was.
AnalysisSaveResult SaveAnalysisDefinition(const QString &dataFolder, AnalysisDefinition &definition) {
    using namespace ddf::SkolAnaliz1;
    if (definition.Kodas == 0) return {false, QStringLiteral("Įveskite kodą")};
    for (const AnalysisColumn &c : definition.columns) {
        const QString e = AnalysisColumnError(c);
        if (!e.isEmpty()) return {false, e};
    }
    db::Table head(dataFolder, defName(table_));
    db::Table columns(dataFolder, defName(ddf::SkolAnaliz2::table_));
    head.open();
    columns.open();
    db::Transaction tx;
    // Kept apart from definition.ID until the commit, so that a failed save does not leave the
    // caller with an ID that was never stored.
    int id = definition.ID;
    try {
        if (id == 0) {
            id = highestOf(dataFolder, ID) + 1;
            head.insert();
            head.field(defName(ID)).setValue(id);
        } else {
            // findKey searches the current index, so the index must be on ID before the lookup.
            head.setIndexFields(defName(ID));
            if (!head.findKey({id})) {
                // Deleted by another station meanwhile: saved as a new one.
                id = highestOf(dataFolder, ID) + 1;
                head.insert();
                head.field(defName(ID)).setValue(id);
            } else {
                head.edit();
            }
        }
        head.field(defName(Kodas)).setValue(definition.Kodas);
        head.field(defName(Pavadinimas)).setValue(definition.Pavadinimas);
        head.post();
    } catch (const db::DbError &e) {
        // Only a key violation is turned into the message about a taken code; other database
        // errors go on to the caller. The pending record is cancelled and the function returns
        // without committing.
        if (e.code() != db::ErrorCode::KeyViolation) throw;
        head.cancel();
        return {false, kTakenCode};
    }
    // Columns are replaced as a whole rather than compared, so removed and renumbered ones need no
    // handling of their own.
    removeColumnsOf(columns, id);
    writeColumns(columns, id, definition.columns);
    tx.commit();
    definition.ID = id;
    return {true, QString()};
}

std::optional<AnalysisDefinition> CopyAnalysisDefinition(const QString &dataFolder, int kodas) {
    std::optional<AnalysisDefinition> d = LoadAnalysisDefinition(dataFolder, kodas);
    if (!d) return std::nullopt;
    // ID 0 makes the save insert a new header instead of overwriting the source. The name and the
    // columns are carried over unchanged.
    d->ID = 0;
    d->Kodas = NextAnalysisCode(dataFolder);
    if (!SaveAnalysisDefinition(dataFolder, *d).saved) return std::nullopt;
    return d;
}

// Both deletions share one transaction, so columns are not left behind without their header. A
// header that is already gone is no error: its remaining columns are still removed.
void DeleteAnalysisDefinition(const QString &dataFolder, int id) {
    db::Table head(dataFolder, defName(ddf::SkolAnaliz1::table_));
    db::Table columns(dataFolder, defName(ddf::SkolAnaliz2::table_));
    head.open();
    columns.open();
    db::Transaction tx;
    removeColumnsOf(columns, id);
    head.setIndexFields(defName(ddf::SkolAnaliz1::ID));
    if (head.findKey({id})) head.remove();
    tx.commit();
}

}  // namespace debts
