/*
 * Gives an editor a private table in the work folder and a cached grid over it. The constructor
 * creates the table with Nr as its primary key, refill replaces its rows, workCopyGrid builds the
 * grid, and the destructor drops the table. refill has to run before workCopyGrid, because the
 * number of rows read at that moment decides the next Nr.
 */
#include "ledger/work_copy.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace ledger {

QString freeWorkTableName(const QString &workFolder, const QString &prefix) {
    QString name;
    do {
        name = prefix + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(workFolder, name));
    return name;
}

WorkCopy::WorkCopy(const QString &workFolder, const QString &prefix, const QList<db::FieldDef> &fields)
    : workFolder_(workFolder), table_(prefix + core::TimeTag() + QStringLiteral(".db")) {
    db::TableDef def;
    def.fields = {{QStringLiteral("Nr"), db::FieldType::Integer, 0, true}};
    def.fields += fields;
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    def.indexes = {primary};
    db::Folder::dropTable(workFolder_, table_);
    db::Folder::createTable(workFolder_, table_, def);
}

WorkCopy::~WorkCopy() {
    // An exception leaving a destructor would end the program, so a database error while dropping
    // is swallowed.
    try {
        db::Folder::dropTable(workFolder_, table_);
    } catch (const db::DbError &) {
        // A work table still open elsewhere goes with the work folder's other tables.
    }
}

void WorkCopy::refill(const QList<QVariantList> &rows) {
    db::Transaction tx;
    db::Folder::emptyTable(workFolder_, table_);
    db::Table w(workFolder_, table_);
    w.open();
    int nr = 0;
    for (const QVariantList &r : rows) w.appendRecord(QVariantList{++nr} + r);
    tx.commit();
}

std::unique_ptr<core::GridEditModel> workCopyGrid(const WorkCopy &copy, const QList<core::GridEditColumn> &columns) {
    auto grid = std::make_unique<core::GridEditModel>(copy.folder(), copy.table(), QStringList{QStringLiteral("Nr")},
                                                      columns, core::GridEditModel::Writing::Cached);
    grid->setRequiredFields({});
    grid->reload();
    // The counter is shared with the lambda, so it outlives this function. With 4 rows read, new
    // rows get 5, 6 and so on; a deleted row's number is not handed out again.
    auto nextNr = std::make_shared<int>(grid->rowCount() + 1);
    grid->setNewRowValues([nextNr] { return core::RowValues{{QStringLiteral("Nr"), (*nextNr)++}}; });
    return grid;
}

bool deleteWorkCopyRow(core::GridEditModel &grid, int row, const std::function<void()> &removeStored) {
    if (row < 0 || row >= grid.rowCount()) return false;
    if (core::AskByCode(7) != core::Answer::Yes) return false;
    try {
        // The stored data goes first: if this throws, the row is still in the grid and the
        // deletion can be tried again.
        removeStored();
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    grid.removeRows(row, 1);
    return true;
}

}  // namespace ledger
