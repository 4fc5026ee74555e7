/*
 * Loads asset cards, departments and persons from up to three "~"-separated text files into
 * AMORT.DB, klases.db, padal.db and asmenys.db. ImportDosAssets takes the files in that fixed
 * order, reads one into a FileRun and then writes it in its own transaction, so a failure undoes
 * that file, ends the run and leaves the earlier files in place. importCards and importCoded work
 * alike: they gather the keys of the file, ask the table once which of them exist, and append the
 * remaining rows, adding each written key to the same set. The result object is passed through all
 * steps and put back from a copy when a file fails.
 */
#include "exchange/imports/dos_assets.h"

#include "core/error_messages.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "exchange/imports/import_writer.h"
#include "exchange/imports/text_records.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QHash>
#include <QSet>

#include <map>
#include <utility>

namespace exchange {

namespace {

// An upper limit, not a required length: splitDosAssetLine drops what follows the 25th field and
// does not pad a shorter line.
constexpr int kDosFields = 25;
QString f(const QStringList &fields, int n) { return fieldAt(fields, n); }

// A whole number of a code field; the conversion error otherwise.
qint64 wholeNumber(const QString &text) {
    double v = 0;
    // The callers here do not handle this throw row by row, so one unreadable code refuses the
    // whole file and not just its line.
    if (!core::ReadFileField(text, core::FileNumberRule::whole(), &v)) throw core::ConvertError(text.toStdString());
    return qint64(v);
}

// The keys of the list that the table already holds.
QSet<QString> existingKeys(const QString &folder, const QString &table, const QString &field, const QStringList &keys,
                           bool numeric) {
    // Numeric keys are compared by value, not by spelling: they go out as integers and come back
    // as plain decimal text, so a caller must look them up in that same form.
    QVariantList values;
    for (const QString &k : keys) values << (numeric ? QVariant(wholeNumber(k)) : QVariant(k));
    QSet<QString> found;
    rowsByKeys(folder, table, field, {field}, values, [&](const db::Query &q) {
        found.insert(numeric ? QString::number(q.value(0).toLongLong()) : q.value(0).toString());
    });
    return found;
}

// rows holds one entry for each entry of file.lines, blank ones included, so a row's position
// counted from 1 is its line number.
struct FileRun {
    TextFile file;
    QList<QStringList> rows;
};

// On false, error is set and out.lines still shows the file before; on success out.lines is
// replaced, not added to.
bool readDosFile(const QString &path, DosAssetImportResult &out, FileRun *run) {
    run->file = readImportText(path, -1, ImportTextEncoding::DosLithuanian);
    if (!run->file.error.isEmpty()) {
        out.error = run->file.error;
        return false;
    }
    out.lines = run->file.lines;
    for (const QString &line : run->file.lines) run->rows << splitDosAssetLine(line);
    return true;
}

void importCards(const QString &folder, const FileRun &run, const QString &balanceDate, DosAssetImportResult &out,
                 core::WorkProgressScope &steps) {
    QStringList numbers;
    for (const QStringList &r : run.rows) numbers << f(r, 1);
    numbers.removeAll(QString());
    QSet<QString> taken = existingKeys(folder, QStringLiteral("AMORT.DB"), QStringLiteral("InvNr"), numbers, false);
    // The classes: a small dictionary, read once.
    std::map<std::pair<QString, QString>, QString> classes;
    // Kept beside the map because the map holds one class for an account pair, while a new id must
    // be higher than the ids of all classes read, a second class with the same pair included.
    QStringList ids;
    {
        db::Query q(folder);
        const db::SqlTable k(folder, QStringLiteral("klases.db"), QStringLiteral("k"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                      .arg(k.field(QStringLiteral("klaseid")), k.field(QStringLiteral("TurtoSask")),
                           k.field(QStringLiteral("SandSask")), k.from()));
        q.exec();
        for (; !q.eof(); q.next()) {
            // emplace does not overwrite, so of several classes with the same two accounts the
            // first one read is used for the cards.
            classes.emplace(std::pair{q.value(1).toString(), q.value(2).toString()}, q.value(0).toString());
            ids << q.value(0).toString();
        }
    }
    db::Table cards(folder, QStringLiteral("AMORT.DB"));
    cards.open();
    db::Table klases(folder, QStringLiteral("klases.db"));
    klases.open();
    int n = 0;
    for (const QStringList &r : run.rows) {
        // Counted before a row can be skipped, so n stays the line number that setFieldFromFile is
        // given with the field number.
        steps.step(++n);
        // A blank line is no card (one before the first made a card of nothing).
        if (r.join(QString()).trimmed().isEmpty()) continue;
        const QString number = f(r, 1);
        // Checked before the class is looked up, so a card that is skipped makes no new class.
        if (taken.contains(number)) {
            out.errors << QStringLiteral("Kortelė: ") + number + QLatin1Char(' ') + f(r, 2) +
                              QStringLiteral(" jau egzistuoja. Šis įrašas nebus įkeltas.");
            continue;
        }
        const std::pair<QString, QString> accounts{f(r, 17), f(r, 18)};
        auto cls = classes.find(accounts);
        if (cls == classes.end()) {
            // The next id is one above the highest: ids "1", "7" and a blank give 7 and so the
            // class "8", and an empty table gives "1". A non-blank id that is no whole number
            // throws and stops the file.
            qint64 highest = 0;
            for (const QString &id : ids)
                if (!id.trimmed().isEmpty()) highest = std::max(highest, wholeNumber(id));
            const QString id = QString::number(highest + 1);
            db::EditGuard row(klases, db::EditGuard::Start::Insert);
            klases.field(QStringLiteral("klaseid")).setAsString(id);
            klases.field(QStringLiteral("TurtoSask")).setAsString(accounts.first);
            klases.field(QStringLiteral("SandSask")).setAsString(accounts.second);
            row.post();
            // The list and the map both learn the new class at once, so the next card with these
            // accounts reuses it and the next new pair gets the number after it.
            ids << id;
            cls = classes.emplace(accounts, id).first;
            ++out.classes;
            out.errors << QStringLiteral("Nauja IT klasė: \"") + id + QStringLiteral("\" TS[") + accounts.first +
                              QStringLiteral("], SS[") + accounts.second + QLatin1Char(']');
        }
        db::EditGuard row(cards, db::EditGuard::Start::Insert);
        const auto set = [&cards](const char *field, const QString &value) {
            cards.field(QString::fromLatin1(field)).setAsString(value);
        };
        // A number of the file (field k of line n) through the file-number reader.
        const auto setNumber = [&cards, &r, n](const char *field, int k) {
            setFieldFromFile(cards, QString::fromLatin1(field), f(r, k), n, k);
        };
        set("ITurtID", QStringLiteral("999999999"));
        set("InvNr", number);
        set("Pavadinimas", f(r, 2));
        set("Klase", cls->second);
        set("TechDuomenys", f(r, 3));
        set("GamIslMetai", f(r, 4));
        cards.field(QStringLiteral("Likutis")).setAsBoolean(true);
        set("KortData", balanceDate);
        set("PirkData", dosAssetMonth(f(r, 5)));
        set("EksplData", dosAssetMonth(f(r, 6)));
        // The field numbers have gaps on purpose of the file's layout: 9, 14, 16 and those above
        // 19 are not stored, so the numbers must not be closed up.
        setNumber("PradVerte", 7);
        setNumber("PradNusdv", 8);
        setNumber("LikvVerte", 10);
        setNumber("AmSifras", 11);
        setNumber("AmNorma", 12);
        setNumber("Padal", 13);
        setNumber("MatAtsk", 15);
        setNumber("Stovis", 19);
        row.post();
        // A number repeated later in the file is now reported and skipped like one that was in the
        // table before; the first card wins.
        taken.insert(number);
        ++out.cards;
    }
}

// Departments and persons: a whole-number code, "<what>: " for one already there.
int importCoded(const QString &folder, const QString &table, const QString &what, const FileRun &run,
                const QStringList &fieldNames, DosAssetImportResult &out, core::WorkProgressScope &steps) {
    // The codes are all converted before the table is opened, so a bad code on the last line stops
    // the file before its first insert.
    QStringList codes;
    for (const QStringList &r : run.rows)
        if (!r.join(QString()).trimmed().isEmpty()) codes << QString::number(wholeNumber(f(r, 1)));
    QSet<QString> taken = existingKeys(folder, table, QStringLiteral("Kodas"), codes, true);
    db::Table t(folder, table);
    t.open();
    int added = 0, n = 0;
    for (const QStringList &r : run.rows) {
        steps.step(++n);
        if (r.join(QString()).trimmed().isEmpty()) continue;  // a blank line
        const QString code = QString::number(wholeNumber(f(r, 1)));
        if (taken.contains(code)) {
            out.errors << what + QStringLiteral(": ") + f(r, 1) + QLatin1Char(' ') + f(r, 2) +
                              QStringLiteral(" jau egzistuoja. Šis įrašas nebus įkeltas.");
            continue;
        }
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        t.field(QStringLiteral("Kodas")).setAsString(code);
        // The key at index 0 is set above, and name i takes field i + 1 of the line: for persons,
        // i = 2 puts field 3 into Pareig.
        for (int i = 1; i < fieldNames.size(); ++i) setFieldFromFile(t, fieldNames.at(i), f(r, i + 1), n, i + 1);
        row.post();
        taken.insert(code);
        ++added;
    }
    return added;
}

}  // namespace

// split keeps empty parts, so "a~~b" gives three fields with an empty middle one and the later
// fields keep their positions.
QStringList splitDosAssetLine(const QString &line) {
    QStringList fields = line.split(QLatin1Char('~'));
    if (fields.size() > kDosFields) fields.erase(fields.begin() + kDosFields, fields.end());
    return fields;
}

// The length test makes the two cuts meet exactly: "199805" splits into "1998" and "05" and
// becomes "1998.05.01".
QString dosAssetMonth(const QString &yyyymm) {
    if (yyyymm.size() != 6) return QString();
    return yyyymm.left(4) + QLatin1Char('.') + yyyymm.right(2) + QStringLiteral(".01");
}

// beforeCommit runs once for each file, inside its transaction; an exception from it undoes that
// file just as a refused value does. The counts add up over the files.
DosAssetImportResult ImportDosAssets(const QString &dataFolder, const DosAssetFiles &files, core::WorkProgress *progress,
                                     const std::function<void()> &beforeCommit) {
    DosAssetImportResult out;
    // Departments and persons alone need no balance date, so it is checked just when cards are
    // ticked or have a path.
    const bool cards = files.cardsOn || !files.cards.isEmpty();
    if (cards && !readDate(files.balanceDate)) {
        out.refusal = QStringLiteral("Įveskite \"Likučių datą\" (YYYY.MM.DD formate)");
        return out;
    }
    const QString balanceDate = cards ? *readDate(files.balanceDate) : QString();
    enum Kind { Cards, Departments, Persons };
    const std::pair<Kind, QString> runs[] = {{Cards, files.cards}, {Departments, files.departments}, {Persons, files.persons}};
    for (const auto &[kind, path] : runs) {
        if (path.isEmpty()) continue;
        FileRun run;
        if (!readDosFile(path, out, &run)) return out;
        // Taken before any row is written: the counts and messages as the earlier files left them.
        const DosAssetImportResult before = out;
        const QStringList tables = kind == Cards         ? QStringList{QStringLiteral("AMORT.DB"), QStringLiteral("klases.db")}
                                   : kind == Departments ? QStringList{QStringLiteral("padal.db")}
                                                         : QStringList{QStringLiteral("asmenys.db")};
        try {
            core::WorkProgressScope steps(progress, QStringLiteral("Importuojama..."), run.rows.size());
            // Declared inside the try block, so unwinding has already ended it uncommitted when
            // the catch block runs.
            db::Transaction tx;
            if (kind == Cards)
                importCards(dataFolder, run, balanceDate, out, steps);
            else if (kind == Departments)
                out.departments += importCoded(dataFolder, QStringLiteral("padal.db"), QStringLiteral("Padalinys"), run,
                                               {QStringLiteral("Kodas"), QStringLiteral("Pava")}, out, steps);
            else
                out.persons += importCoded(dataFolder, QStringLiteral("asmenys.db"), QStringLiteral("Asmuo"), run,
                                           {QStringLiteral("Kodas"), QStringLiteral("Pava"), QStringLiteral("Pareig"),
                                            QStringLiteral("Pasas"), QStringLiteral("AKodas")},
                                           out, steps);
            if (beforeCommit) beforeCommit();
            tx.commit();
        } catch (const std::exception &e) {
            // Nothing of this file stays; what the earlier files wrote does.
            const QStringList lines = out.lines;
            // The counts and messages go back as well, otherwise the result would report rows that
            // were rolled back.
            out = before;
            out.lines = lines;
            out.error = core::translatedExceptionText(e);
            return out;
        }
        // Announced after the commit, so nobody is told of a table whose changes could still be
        // undone.
        for (const QString &t : tables) core::noteTableWritten(t);
    }
    return out;
}

}  // namespace exchange
