/*
 * Keeps each report definition as a pair: a row in the family's list table and a line table whose
 * name is built from the row's one-character code. The functions at the top check codes and turn a
 * family and a code into table names, and the store reaches its tables through those names. Reads
 * give nothing when the list table is missing, while New and Copy create it first. Each change to
 * a definition runs in its own transaction, so leaving before the commit keeps row and line table
 * in step, and the list table is reported as written only afterwards.
 */
#include "tax/definitions/definition_store.h"

#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "maintenance/database_creation.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace tax {

namespace {

constexpr char kCode[] = "Bylos_kodas";
constexpr char kName[] = "Pavadinimas";
constexpr char kDocument[] = "Dokumentas";
constexpr char kExcelPath[] = "Excel_Kelias";
constexpr char kExcelCorner[] = "Excel_Kampas";

DefinitionRow readRow(db::Table &t) {
    DefinitionRow r;
    r.Bylos_kodas = t.field(QLatin1String(kCode)).asString();
    r.Pavadinimas = t.field(QLatin1String(kName)).asString();
    r.Dokumentas = t.field(QLatin1String(kDocument)).asString();
    // The reads do not restructure the table, so a list with only three fields can still turn up
    // here; its Excel values then stay empty.
    if (t.hasField(QLatin1String(kExcelPath))) r.Excel_Kelias = t.field(QLatin1String(kExcelPath)).asString();
    if (t.hasField(QLatin1String(kExcelCorner))) r.Excel_Kampas = t.field(QLatin1String(kExcelCorner)).asString();
    return r;
}

}  // namespace

DefinitionFamily familyOfMode(const QString &reportModeCode) {
    return reportModeCode == u"@@12" || reportModeCode == u"@@13" ? DefinitionFamily::Indicators
                                                                  : DefinitionFamily::UserReports;
}

QString DefinitionFamilyPrefix(DefinitionFamily family) {
    return family == DefinitionFamily::Indicators ? QStringLiteral("Fin_rod") : QStringLiteral("Atask");
}

QString listTableName(DefinitionFamily family) { return DefinitionFamilyPrefix(family) + QStringLiteral(".db"); }

QString lineTableName(DefinitionFamily family, QChar code) {
    return DefinitionFamilyPrefix(family) + code + QStringLiteral(".db");
}

// Plain ASCII only, because the code becomes part of a table name: a letter such as "Š" is
// refused.
bool isDefinitionCode(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z');
}

QChar definitionCodeOf(const QString &typed) {
    const QString t = typed.trimmed();
    if (t.size() != 1) return QChar();
    QChar c = t.at(0);
    // Raises ASCII letters by arithmetic: "b" is 98, and 98 - 97 + 65 gives 66, which is "B".
    if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 'a' + 'A');
    return isDefinitionCode(c) ? c : QChar();
}

QChar DefinitionRow::code() const {
    return Bylos_kodas.isEmpty() ? QLatin1Char(' ') : Bylos_kodas.at(0);
}

bool DefinitionRow::fixedAssets() const { return Dokumentas.trimmed().compare(u"A", Qt::CaseInsensitive) == 0; }

DefinitionStore::DefinitionStore(DefinitionFamily family) : family_(family), folder_(core::session().dataFolder) {}

void DefinitionStore::ensureListTable() const {
    const QString table = listTable();
    if (!db::Folder::tableExists(folder_, table)) maintenance::CreateReportListTable(table);
    // Read after the creation above, so the fields a new table already has are seen and not added
    // twice.
    db::TableDef def = db::Folder::tableDef(folder_, table);
    if (def.fieldIndex(QLatin1String(kExcelPath)) >= 0 && def.fieldIndex(QLatin1String(kExcelCorner)) >= 0) return;
    // The widths the structure file gives the two fields.
    for (const auto &[name, size] : {std::pair{kExcelPath, 255}, std::pair{kExcelCorner, 5}}) {
        // A table that has one of the two fields gains just the other. The existing fields keep
        // their place and new ones go to the end.
        if (def.fieldIndex(QLatin1String(name)) >= 0) continue;
        db::FieldDef f;
        f.name = QLatin1String(name);
        f.type = db::FieldType::Alpha;
        f.size = size;
        def.fields << f;
    }
    db::Folder::restructure(folder_, table, def);
}

void DefinitionStore::ensureLineTable(QChar code) const {
    // An existing table keeps its lines, which is why New drops the table first when it needs an
    // empty one.
    if (db::Folder::tableExists(folder_, lineTable(code))) return;
    if (family_ == DefinitionFamily::Indicators) maintenance::CreateIndicatorDefinitionTable(code);
    else maintenance::CreateUserReportDefinitionTable(code);
}

std::vector<DefinitionRow> DefinitionStore::definitions() const {
    std::vector<DefinitionRow> rows;
    if (!db::Folder::tableExists(folder_, listTable())) return rows;
    // A small list the user keeps: read whole.
    db::Table t(folder_, listTable());
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) rows.push_back(readRow(t));
    return rows;
}

std::optional<DefinitionRow> DefinitionStore::definition(QChar code) const {
    if (!db::Folder::tableExists(folder_, listTable())) return std::nullopt;
    db::Table t(folder_, listTable());
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({QString(code)})) return std::nullopt;
    return readRow(t);
}

QChar DefinitionStore::nextCode() const {
    // The starting point for a missing or empty list, so that the first code given is "1".
    QChar last = QLatin1Char('0');
    if (db::Folder::tableExists(folder_, listTable())) {
        db::Table t(folder_, listTable());
        t.open(db::OpenMode::ReadOnly);
        // The list is in code order, so the last row holds the highest code. With 1, 2 and B in
        // use the search goes on from B; the gap between 2 and B is not filled.
        t.last();
        if (!t.eof() && !t.bof()) {
            const QString code = t.field(QLatin1String(kCode)).asString();
            if (!code.isEmpty()) last = code.at(0);
        }
    }
    QChar next;
    core::NextCodeCharacter(last, &next);
    return next;
}

QChar DefinitionStore::New() {
    ensureListTable();
    const QChar code = nextCode();
    {
        db::Transaction tx;
        db::Table t(folder_, listTable());
        t.open();
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        t.field(QLatin1String(kCode)).setValue(QString(code));
        // Posted before the line table is touched: a code already in use fails here with a key
        // violation, and the lines of its present owner are not dropped.
        row.post();
        // A line table of that name left behind by hand is not taken over.
        db::Folder::dropTable(folder_, lineTable(code));
        ensureLineTable(code);
        tx.commit();
    }
    // Stands after the inner block, so the change is reported once it is committed and the table
    // object is gone; an exception inside skips it.
    core::noteTableWritten(listTable());
    return code;
}

QChar DefinitionStore::Copy(QChar from) {
    ensureListTable();
    const std::optional<DefinitionRow> source = definition(from);
    const QChar code = nextCode();
    {
        db::Transaction tx;
        db::Table t(folder_, listTable());
        t.open();
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        t.field(QLatin1String(kCode)).setValue(QString(code));
        if (source) {
            t.field(QLatin1String(kName)).setValue(source->Pavadinimas);
            // Only the first character of the print form goes into the copy, which is enough for
            // fixedAssets() to answer the same when the source holds "A".
            t.field(QLatin1String(kDocument)).setValue(source->Dokumentas.left(1));
        }
        row.post();
        // A source without a line table is no error: the copy then has none either, until
        // ensureLineTable makes it.
        if (db::Folder::tableExists(folder_, lineTable(from)))
            db::Folder::copyTable(folder_, lineTable(from), folder_, lineTable(code));
        tx.commit();
    }
    core::noteTableWritten(listTable());
    return code;
}

void DefinitionStore::Delete(QChar code) {
    {
        db::Transaction tx;
        db::Table t(folder_, listTable());
        t.open();
        // A missing row does not stop the deletion; the line table is still dropped, so a
        // half-present definition can be removed too.
        if (t.findKey({QString(code)})) t.remove();
        t.close();
        db::Folder::dropTable(folder_, lineTable(code));
        tx.commit();
    }
    core::noteTableWritten(listTable());
}

DefinitionStore::RenameResult DefinitionStore::Rename(QChar from, const QString &typed, QChar *renamedTo) {
    if (typed.trimmed().isEmpty()) return RenameResult::Empty;
    const QChar to = definitionCodeOf(typed);
    if (to.isNull()) return RenameResult::Invalid;
    // Compared after the typed letter is raised, so "b" typed for definition B counts as unchanged
    // and not as a duplicate of itself.
    if (to == from) return RenameResult::Unchanged;
    if (definition(to)) return RenameResult::Duplicate;
    {
        db::Transaction tx;
        db::Table t(folder_, listTable());
        t.open();
        // Returns with the transaction uncommitted; nothing has been written at this point.
        if (!t.findKey({QString(from)})) return RenameResult::Invalid;
        {
            // The guard has a block of its own so that it ends before the table is closed below.
            db::EditGuard row(t, db::EditGuard::Start::Edit);
            t.field(QLatin1String(kCode)).setValue(QString(to));
            row.post();
        }
        t.close();
        if (db::Folder::tableExists(folder_, lineTable(from))) {
            // The duplicate check found no row with the new code, so a table of this name belongs
            // to no listed definition. It has to go first to free the name for the rename.
            db::Folder::dropTable(folder_, lineTable(to));
            db::Folder::renameTable(folder_, lineTable(from), lineTable(to));
        }
        tx.commit();
    }
    core::noteTableWritten(listTable());
    if (renamedTo) *renamedTo = to;
    return RenameResult::Renamed;
}

void DefinitionStore::saveHeader(QChar code, const DefinitionRow &row) {
    {
        db::Transaction tx;
        db::Table t(folder_, listTable());
        t.open();
        // A code without a row writes nothing and reports no change.
        if (!t.findKey({QString(code)})) return;
        db::EditGuard edit(t, db::EditGuard::Start::Edit);
        t.field(QLatin1String(kName)).setValue(row.Pavadinimas);
        t.field(QLatin1String(kDocument)).setValue(row.Dokumentas);
        // A list with only three fields is saved without the Excel values; ensureListTable has to
        // run first for them to be kept.
        if (t.hasField(QLatin1String(kExcelPath))) t.field(QLatin1String(kExcelPath)).setValue(row.Excel_Kelias);
        if (t.hasField(QLatin1String(kExcelCorner))) t.field(QLatin1String(kExcelCorner)).setValue(row.Excel_Kampas);
        edit.post();
        tx.commit();
    }
    core::noteTableWritten(listTable());
}

}  // namespace tax
