/*
 * Copies chosen reference data from another data folder of the program into the open database's
 * own folder. ListItems shows the items of a kind, and their positions in that list are what the
 * Import methods take; both read the other list through the same code, so a position means the
 * same row as long as that table is unchanged. Each item is written in its own transaction, and
 * its tables are reported to core::noteTableWritten after the commit. Items finished before a
 * refusal or a cancelled question therefore stay imported.
 */
#include "exchange/imports/other_database.h"

#include "core/asks.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tax/definitions/definition_store.h"

#include <algorithm>

namespace exchange {

namespace {

// A template is one row here and its lines in kTemplateLines, joined by OKodas; the two tables
// must be written together or lines would hang on a code without a template.
const QString kTemplates = QStringLiteral("buhop.db");
const QString kTemplateLines = QStringLiteral("buhop2.db");
// A template line's fields copied as they are (the code is the new one).
constexpr const char *kLineFields[] = {"EilN", "BSask", "SaPoz", "Form"};

// The other database's list tables are read in table order; a template's
// or definition's place in the list is its place there.
struct OtherRow {
    // Kept as a QVariant because the kinds differ: a template's code is a number, a definition's
    // is a one-character text.
    QVariant code;
    QString name;
};

QList<OtherRow> otherRows(const QString &folder, const QString &table, const char *codeField, const char *nameField) {
    QList<OtherRow> rows;
    // A missing table gives an empty list, so in the import loops every index falls out of range
    // and nothing is written.
    if (!db::Folder::tableExists(folder, table)) return rows;
    // A list of at most 99 templates or 35 definitions: read whole.
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next())
        rows << OtherRow{t.field(QLatin1String(codeField)).value(), t.field(QLatin1String(nameField)).asString()};
    return rows;
}

// Sorting brings equal indexes together, which std::unique needs since it removes only neighbours:
// {5, 2, 5} becomes {2, 5}. An item chosen twice is thus imported once, and new codes are handed
// out in list order, not in the order of choosing.
QList<int> inListOrder(QList<int> chosen) {
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

// Anything but Indicators falls to UserReports, so Dictionaries and Templates have to be settled
// before the call, as ListItems does.
tax::DefinitionFamily familyOf(OtherDatabaseKind kind) {
    return kind == OtherDatabaseKind::Indicators ? tax::DefinitionFamily::Indicators
                                                 : tax::DefinitionFamily::UserReports;
}

// Only these name a definition's line table; anything else in the other
// list never reaches a table name.
bool isCopiedCode(QChar c) {
    // Plain Latin capitals and the digits 1 to 9 pass; "0", small letters and accented letters do
    // not.
    const char16_t u = c.unicode();
    return (u >= '1' && u <= '9') || (u >= 'A' && u <= 'Z');
}

QString quoted(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

// Built once on first use and then shared. A dictionary's place here is the index that ListItems
// shows and ImportDictionaries takes, so moving a row changes what a chosen index means.
const QList<OtherDictionary> &otherDictionaries() {
    static const QList<OtherDictionary> list = [] {
        const std::pair<const char *, const char *> rows[] = {
            {"Sąskaitų planas", "sask"},
            {"Įmonės klientai", "pirktiek"},
            {"Įmonės klientų padaliniai", "tiekpadal"},
            {"Įmonės duomenys", "imone"},
            {"Ataskaitiniai laikotarpiai", "periodai"},
            {"Padaliniai", "padal"},
            {"Atsargų grupės", "lentyna"},
            {"Atsargos ir paslaugos", "prekes"},
            {"PVM tarifai", "pvm"},
            {"Pastovūs mokėjimai", "pastmok"},
            {"Mokėjimo būdai", "mokejim"},
            {"Įmokų, mokesčių kodai", "imokos"},
            {"Mokėjimo terminai", "mter"},
            {"Įmonės darbuotojai", "asmenys"},
            {"Bankai", "banks"},
            {"Sąnaudų straipsnių apibrėžimas", "astraip"},
            {"Metinio balanso apibrėžimas", "ambal"},
            {"Ketvirtinio balanso apibrėžimas", "akbal"},
            {"Vartotojo balanso apibrėžimas", "abalans"},
            {"Standartinis pelno(nuostolio) apibrėžimas", "apel"},
            {"Vartotojo pelno(nuostolio) apibrėžimas", "apelnas"},
            {"Orderių tekstai", "ordteks"},
            {"Papildomos išlaidos", "islaidos"},
            {"IT klasės", "klases"},
            {"IT kortelių stoviai", "stovis"},
        };
        QList<OtherDictionary> l;
        // The extension is added here, so the rows above hold bare names: "sask" becomes
        // "sask.db".
        for (const auto &[name, table] : rows)
            l << OtherDictionary{QString::fromUtf8(name), QLatin1String(table) + QStringLiteral(".db")};
        return l;
    }();
    return list;
}

// The names stand in the order of the OtherDatabaseKind values; a new kind has to be added at the
// same place in both.
QStringList otherDatabaseKinds() {
    return {QStringLiteral("Žodynai"), QStringLiteral("Operacijų šablonai"), QStringLiteral("Finansiniai rodikliai"),
            QStringLiteral("Vartotojo ataskaitos")};
}

// The own folder is copied from the session here, so an object kept while another database is
// opened still writes to the first one.
OtherDatabaseImport::OtherDatabaseImport(const QString &otherFolder)
    : other_(otherFolder), own_(core::session().dataFolder) {}

QStringList OtherDatabaseImport::ListItems(OtherDatabaseKind kind) const {
    QStringList items;
    if (kind == OtherDatabaseKind::Dictionaries) {
        for (const OtherDictionary &d : otherDictionaries()) items << d.name;
        return items;
    }
    const QList<OtherRow> rows = kind == OtherDatabaseKind::Templates
                                     ? otherRows(other_, kTemplates, "OKodas", "Koment")
                                     : otherRows(other_, tax::listTableName(familyOf(kind)), "Bylos_kodas", "Pavadinimas");
    for (const OtherRow &r : rows) items << r.name;
    return items;
}

OtherImportResult OtherDatabaseImport::ImportDictionaries(const QList<int> &chosen, const core::Answers &answers) {
    OtherImportResult result;
    const QList<OtherDictionary> &list = otherDictionaries();
    for (int i : inListOrder(chosen)) {
        // An index outside the list is passed over silently and the remaining ones are still
        // handled.
        if (i < 0 || i >= list.size()) continue;
        const OtherDictionary &d = list.at(i);
        if (d.table == QLatin1String("imone.db")) result.companyReplaced = true;
        if (!db::Folder::tableExists(other_, d.table) || !db::Folder::tableExists(own_, d.table)) continue;
        qint64 own = 0;
        {
            // The block closes this table again before the same file is emptied below.
            db::Table t(own_, d.table);
            t.open(db::OpenMode::ReadOnly);
            own = t.recordCount();
        }
        // An own dictionary without records is filled without asking, as nothing can be lost.
        if (own > 0) {
            core::Ask q = core::Ask::question(0, QStringLiteral("Jūsų bazės žodyne ") + quoted(d.name) +
                                                     QStringLiteral(" yra ") + QString::number(own) +
                                                     QStringLiteral(" įrašų(-ai,as). Ar norite importuoti naują žodyną?"));
            // The default answer is Cancel, so a careless confirmation ends the import and does
            // not replace a filled dictionary.
            q.byDefault = core::Answer::Cancel;
            const core::Answer a = answers.answer(q);
            if (a == core::Answer::No) continue;
            // Dictionaries replaced earlier in the loop are already committed and stay; the result
            // also keeps their losses.
            if (a != core::Answer::Yes) {
                result.cancelled = true;
                return result;
            }
        }
        {
            // Emptying and filling share one transaction, so a failure halfway does not leave the
            // dictionary empty or half filled.
            db::Transaction tx;
            db::Folder::emptyTable(own_, d.table);
            // Called for a value that does not fit the own field. The one arg call with five
            // values fills all the places in a single pass, so a "%1" inside a data value is not
            // taken for a place mark.
            db::Folder::appendRecordsByName(other_, d.table, own_, d.table, [&](const db::ValueLoss &loss) {
                result.losses << QStringLiteral("%1, įrašas %2, laukas %3: %4 %5")
                                     .arg(quoted(d.name), loss.key, loss.field, quoted(loss.oldValue),
                                          loss.cut ? QStringLiteral("sutrumpinta") : QStringLiteral("neperkelta"));
            });
            tx.commit();
        }
        core::noteTableWritten(d.table);
    }
    return result;
}

OtherImportResult OtherDatabaseImport::ImportTemplates(const QList<int> &chosen, const core::Answers &answers) {
    OtherImportResult result;
    // Both tables are needed in both folders, since a template without its lines is of no use;
    // otherwise an empty result comes back without a message.
    for (const QString &t : {kTemplates, kTemplateLines})
        if (!db::Folder::tableExists(other_, t) || !db::Folder::tableExists(own_, t)) return result;
    const QList<OtherRow> rows = otherRows(other_, kTemplates, "OKodas", "Koment");
    for (int n : inListOrder(chosen)) {
        if (n < 0 || n >= rows.size()) continue;
        const OtherRow &row = rows.at(n);
        // The other database is read before the own write begins.
        QList<QVariantList> lines;
        {
            db::Table from(other_, kTemplateLines);
            from.open(db::OpenMode::ReadOnly);
            // The same code at both ends limits the table to this template's lines.
            from.setRange({row.code}, {row.code});
            for (from.first(); !from.eof(); from.next()) {
                QVariantList v;
                for (const char *f : kLineFields) v << from.field(QLatin1String(f)).value();
                lines << v;
            }
        }
        db::Transaction tx;
        db::Table own(own_, kTemplates);
        own.open();
        // The last row is taken as the one with the highest code, which rests on the table being
        // ordered by OKodas. When eof() holds even after last(), the table is empty and numbering
        // starts at 1.
        own.last();
        const qint64 highest = own.eof() ? 0 : own.field(QStringLiteral("OKodas")).asInteger();
        // Codes end at 99 and gaps below the highest are not filled: with 98 as the highest the
        // next template gets 99, and the one after it is refused. The loop goes on, so each later
        // choice gets its own message.
        if (highest >= 99) {
            answers.show(core::Ask::refusal(0, QStringLiteral("Negaliu perkelti šablono ") + quoted(row.name) +
                                                   QStringLiteral(".Ištrinkite paskutinius nereikalingus šablonus.")));
            continue;
        }
        const qint64 code = highest + 1;
        {
            db::EditGuard g(own, db::EditGuard::Start::Insert);
            own.field(QStringLiteral("OKodas")).setAsInteger(code);
            own.field(QStringLiteral("Koment")).setValue(row.name);
            g.post();
        }
        db::Table to(own_, kTemplateLines);
        to.open();
        for (const QVariantList &v : lines) {
            db::EditGuard g(to, db::EditGuard::Start::Insert);
            to.field(QStringLiteral("OKodas")).setAsInteger(code);
            // Values were collected in the order of kLineFields, so position i belongs to the same
            // field here.
            for (int i = 0; i < v.size(); ++i) to.field(QLatin1String(kLineFields[i])).setValue(v.at(i));
            g.post();
        }
        tx.commit();
        core::noteTableWritten(kTemplates);
        core::noteTableWritten(kTemplateLines);
    }
    return result;
}

OtherImportResult OtherDatabaseImport::ImportDocuments(OtherDatabaseKind kind, const QList<int> &chosen,
                                                       const core::Answers &answers) {
    OtherImportResult result;
    const tax::DefinitionFamily family = familyOf(kind);
    const QString list = tax::listTableName(family);
    if (!db::Folder::tableExists(other_, list)) return result;
    tax::DefinitionStore store(family);
    // The own list table has to exist before nextCode() is asked and a row is inserted.
    store.ensureListTable();
    const QList<OtherRow> rows = otherRows(other_, list, "Bylos_kodas", "Pavadinimas");
    for (int n : inListOrder(chosen)) {
        if (n < 0 || n >= rows.size()) continue;
        const OtherRow &row = rows.at(n);
        // Asked again for each definition, after the previous one has been committed, so that two
        // definitions of one run do not get the same code. The answer "0" means that no code is
        // left.
        const QChar code = store.nextCode();
        if (code == QLatin1Char('0')) {
            answers.show(core::Ask::notice(0, QStringLiteral("Negaliu perkelti dokumento ") + quoted(row.name) +
                                                  QStringLiteral("! Ištrinkite paskutinį dokumentą.")));
            continue;
        }
        const QString oldCode = row.code.toString();
        // The other list's code becomes part of a file name, so it has to be exactly one permitted
        // character. With any other code the name stays empty, and the definition is entered in
        // the list without a line table.
        const QString lines = oldCode.size() == 1 && isCopiedCode(oldCode.at(0))
                                  ? tax::lineTableName(family, oldCode.at(0))
                                  : QString();
        {
            db::Transaction tx;
            db::Table own(own_, list);
            own.open();
            {
                db::EditGuard g(own, db::EditGuard::Start::Insert);
                own.field(QStringLiteral("Bylos_kodas")).setValue(QString(code));
                own.field(QStringLiteral("Pavadinimas")).setValue(row.name);
                g.post();
            }
            own.close();
            if (!lines.isEmpty() && db::Folder::tableExists(other_, lines)) {
                // A line table left under the new code from an earlier definition is dropped
                // first, so its lines cannot mix with the copied ones.
                db::Folder::dropTable(own_, store.lineTable(code));
                db::Folder::copyTable(other_, lines, own_, store.lineTable(code));
            }
            tx.commit();
        }
        core::noteTableWritten(list);
    }
    return result;
}

}  // namespace exchange
