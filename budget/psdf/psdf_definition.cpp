/*
 * Edits the PSDF definition through two work tables. load() splits the stored table by Pozymis
 * into items, methods and one settings pair, and writes the first two to work tables that the
 * grids edit with cached changes. SaveDefinition goes the other way: grids into work tables, then
 * work tables and settings into the stored table, replacing its whole content. The saved copies of
 * the settings and workAhead_ let isModified() tell whether the stored table is behind.
 */
#include "budget/psdf/psdf_definition.h"

#include "budget/budget_names.h"
#include "core/asks.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QSet>

namespace budget {

namespace {

namespace P = ddf::PSDFapyskap;

// Field names of the work tables, used for the grid columns as well. The stored table holds the
// text as Turinys, and both EilNr and StulpNr of the work tables come from its StulpNr.
const QString kKodas = QStringLiteral("Kodas");
const QString kTekstas = QStringLiteral("Tekstas");
const QString kEilNr = QStringLiteral("EilNr");
const QString kStulpNr = QStringLiteral("StulpNr");
constexpr int kCodeWidth = 10;

db::IndexDef primaryOn(const QString &field) {
    db::IndexDef i;
    i.name = field;
    i.fields = {field};
    i.primary = true;
    i.unique = true;
    return i;
}

// The index on the line number serves the reading order of the grid and of SaveDefinition; the
// primary key is what refuses a code typed twice.
db::TableDef itemsDef() {
    db::TableDef d;
    d.fields << db::FieldDef{kKodas, db::FieldType::Alpha, kCodeWidth, false}
             << db::FieldDef{kTekstas, db::FieldType::Alpha, 100, false}
             << db::FieldDef{kEilNr, db::FieldType::Short, 0, false};
    d.indexes << primaryOn(kKodas);
    db::IndexDef byLine;
    byLine.name = kEilNr;
    byLine.fields = {kEilNr};
    byLine.caseInsensitive = true;
    d.indexes << byLine;
    return d;
}

db::TableDef methodsDef() {
    db::TableDef d;
    d.fields << db::FieldDef{kKodas, db::FieldType::Alpha, kCodeWidth, false}
             << db::FieldDef{kTekstas, db::FieldType::Alpha, 80, false}
             << db::FieldDef{kStulpNr, db::FieldType::Integer, 0, false};
    d.indexes << primaryOn(kKodas);
    return d;
}

// One stored row on its way to a work table. The number is the line for an item and the column for
// a method.
struct WorkRow {
    QString kodas;
    QString tekstas;
    int number = 0;
};

// Adds one row of the given kind to the stored table. Numbers are passed as text, the form in
// which load() reads them back.
void appendRow(db::Table &t, int kind, const QString &kodas, const QString &turinys, const QString &stulpNr) {
    db::EditGuard edit(t, db::EditGuard::Start::Insert);
    t.field(l1(P::Pozymis)).setValue(kind);
    t.field(l1(P::Kodas)).setValue(kodas);
    t.field(l1(P::Turinys)).setValue(turinys);
    t.field(l1(P::StulpNr)).setValue(stulpNr);
    edit.post();
}

}  // namespace

// Only describes the grids; the work tables behind them are made by load(). Widths and key match
// itemsDef() and methodsDef() and have to change together with them.
PsdfDefinitionEditor::PsdfDefinitionEditor(const QString &dataFolder, const QString &workFolder)
    : data_(dataFolder), work_(workFolder) {
    using Column = core::GridEditColumn;
    items_ = std::make_unique<core::GridEditModel>(
        work_, l1(kPsdfItemsTable), QStringList{kKodas},
        QList<Column>{Column{kKodas, kKodas, Column::Kind::Text, kCodeWidth},
                      Column{kTekstas, kTekstas, Column::Kind::Text, 100},
                      Column{kEilNr, kEilNr, Column::Kind::Integer}},
        core::GridEditModel::Writing::Cached);
    items_->setReadOrder(kEilNr);
    methods_ = std::make_unique<core::GridEditModel>(
        work_, l1(kPsdfMethodsTable), QStringList{kKodas},
        QList<Column>{Column{kKodas, kKodas, Column::Kind::Text, kCodeWidth},
                      Column{kTekstas, kTekstas, Column::Kind::Text, 80},
                      Column{kStulpNr, kStulpNr, Column::Kind::Integer}},
        core::GridEditModel::Writing::Cached);
}

PsdfDefinitionEditor::~PsdfDefinitionEditor() = default;

// Dropping the tables discards their rows, so load() first reads everything it needs into memory.
void PsdfDefinitionEditor::createWorkTables() {
    // A copy left by an older build may differ: made anew each time.
    for (const auto &[name, def] : {std::pair{l1(kPsdfItemsTable), itemsDef()}, std::pair{l1(kPsdfMethodsTable), methodsDef()}}) {
        db::Folder::dropTable(work_, name);
        db::Folder::createTable(work_, name, def);
    }
}

// Replaces the work tables and settings with the stored definition, so edits not yet saved are
// lost. Without a settings row both settings are "1".
void PsdfDefinitionEditor::load() {
    db::Table stored(data_, l1(P::table_));
    stored.open(db::OpenMode::ReadOnly);
    stored.setIndex(QString());  // the order written
    QList<WorkRow> items, methods;
    QSet<QString> itemCodes, methodCodes;
    QString position = QStringLiteral("1"), length = QStringLiteral("1");
    int line = 0;
    for (stored.first(); !stored.eof(); stored.next()) {
        // Cut to the work table's width before the check for duplicates: ABCDEFGHIJK and
        // ABCDEFGHIJL both become ABCDEFGHIJ, and only the first is kept. Otherwise the second
        // would break the primary key.
        const QString kodas = stored.field(l1(P::Kodas)).asString().left(kCodeWidth);
        const QString turinys = stored.field(l1(P::Turinys)).asString();
        const QString stulpNr = stored.field(l1(P::StulpNr)).asString().trimmed();
        switch (stored.field(l1(P::Pozymis)).asInteger()) {
        case PsdfItem:
            line = stulpNr.isEmpty() ? line + 1 : stulpNr.toInt();
            if (!kodas.isEmpty() && !itemCodes.contains(kodas)) {
                itemCodes.insert(kodas);
                items << WorkRow{kodas, turinys, line};
            }
            break;
        case PsdfMethod:
            if (!kodas.isEmpty() && !methodCodes.contains(kodas)) {
                methodCodes.insert(kodas);
                methods << WorkRow{kodas, turinys, stulpNr.toInt()};
            }
            break;
        case PsdfSettings:
            // The settings row keeps the position in the code field and the length in StulpNr;
            // SaveDefinition writes it the same way. If there are several, the last one read
            // counts.
            position = stored.field(l1(P::Kodas)).asString();
            length = stulpNr;
            break;
        default:
            break;
        }
    }
    stored.close();
    createWorkTables();
    {
        // Both work tables are filled in one transaction, and the exclusive tables are out of
        // scope before the grids reload.
        db::Transaction tx;
        for (const auto &[name, rows, numberField] :
             {std::tuple{l1(kPsdfItemsTable), &items, kEilNr}, std::tuple{l1(kPsdfMethodsTable), &methods, kStulpNr}}) {
            db::Table t(work_, name);
            t.open(db::OpenMode::Exclusive);
            for (const WorkRow &r : *rows) {
                db::EditGuard edit(t, db::EditGuard::Start::Insert);
                t.field(kKodas).setValue(r.kodas);
                t.field(kTekstas).setValue(r.tekstas);
                t.field(numberField).setValue(r.number);
                edit.post();
            }
        }
        tx.commit();
    }
    items_->reload();
    methods_->reload();
    // Current and saved values start equal, so isModified() is false right after loading.
    position_ = savedPosition_ = position;
    length_ = savedLength_ = length;
    workAhead_ = false;
}

// The grids alone are not enough: after their changes reach the work tables they count as
// unmodified, though the stored table may not have them yet. workAhead_ covers that gap.
bool PsdfDefinitionEditor::isModified() const {
    return workAhead_ || items_->isModified() || methods_->isModified() || position_ != savedPosition_ ||
           length_ != savedLength_;
}

// Returns true only after the stored table is committed. On a failure the user is told through
// answers and false comes back, with the settings still marked as changed if they were.
bool PsdfDefinitionEditor::SaveDefinition(const core::Answers &answers) {
    // The grids first, into their work tables: a code typed twice is refused there.
    for (core::GridEditModel *grid : {items_.get(), methods_.get()}) {
        const core::ChangeCache::ApplyResult r = grid->save();
        if (r) continue;
        if (r.failure.code == db::ErrorCode::KeyViolation)
            answers.show(core::Ask::refusal(32));
        else
            answers.show(core::Ask::failure(db::DbError(r.failure.code, r.failure.message)));
        return false;
    }
    // Set before the stored table is touched, so that a failed write still leaves the definition
    // modified and a later save tries again.
    workAhead_ = true;
    try {
        db::Transaction tx;
        db::Table stored(data_, l1(P::table_));
        stored.open();
        stored.setIndex(QString());
        // Rows are removed from the front until none are left, then all are written anew. Removal
        // and writing share one transaction, so the stored table is not committed half filled.
        stored.first();
        while (!stored.eof()) stored.remove();
        db::Table items(work_, l1(kPsdfItemsTable));
        items.open(db::OpenMode::ReadOnly);
        // The order of writing matters, because load() reads the stored rows in the order written.
        items.setIndexFields(kEilNr);
        for (items.first(); !items.eof(); items.next())
            appendRow(stored, PsdfItem, items.field(kKodas).asString(), items.field(kTekstas).asString(),
                      QString::number(items.field(kEilNr).asInteger()));
        db::Table methods(work_, l1(kPsdfMethodsTable));
        methods.open(db::OpenMode::ReadOnly);
        methods.setIndex(QString());  // by code
        for (methods.first(); !methods.eof(); methods.next())
            appendRow(stored, PsdfMethod, methods.field(kKodas).asString(), methods.field(kTekstas).asString(),
                      QString::number(methods.field(kStulpNr).asInteger()));
        appendRow(stored, PsdfSettings, position_, QString(), length_);
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        return false;
    }
    // Reached only after the commit; until here the old saved values and workAhead_ have to stand.
    core::noteTableWritten(l1(P::table_));
    workAhead_ = false;
    savedPosition_ = position_;
    savedLength_ = length_;
    return true;
}

// Removes the row from the grid's cached changes after a Yes; the stored table keeps it until
// SaveDefinition. An empty grid or a row out of range returns false without asking.
bool PsdfDefinitionEditor::deleteRow(core::GridEditModel &grid, int row, const core::Answers &answers) {
    if (grid.rowCount() == 0 || row < 0 || row >= grid.rowCount()) return false;
    const QString text = QStringLiteral("Ar tikrai pašalinti straipsnį:") + grid.value(row, kKodas).toString();
    if (answers.answer(core::Ask::question(0, text)) != core::Answer::Yes) return false;
    return grid.removeRows(row, 1);
}

bool PsdfDefinitionEditor::deleteItem(int row, const core::Answers &answers) {
    return deleteRow(*items_, row, answers);
}

bool PsdfDefinitionEditor::deleteMethod(int row, const core::Answers &answers) {
    return deleteRow(*methods_, row, answers);
}

// True means that the caller may go on: nothing was changed, the save succeeded or the user chose
// No. No does not undo the edits here. A failed save or another answer returns false, so the
// caller should stay.
bool PsdfDefinitionEditor::resolvePending(const core::Answers &answers) {
    if (!isModified()) return true;
    switch (answers.answer(core::Ask::question(6))) {
    case core::Answer::Yes:
        return SaveDefinition(answers);
    case core::Answer::No:
        return true;
    default:
        return false;
    }
}

}  // namespace budget
