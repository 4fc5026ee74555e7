/*
 * Wraps a core::GridEditModel in the saving, deleting and closing rules that a SmallCodeList
 * describes. The variant sets the flow: Plain lists post a row when it is left, while the others
 * hold their edits until save. Key and account checks come before the grid writes, and a refused
 * write becomes a message and false. The export and print functions use the same description but
 * work from the folder and table, not from the grid.
 */
#include "refdata/small_code_list_model.h"

#include "core/dictionary/list_export.h"
#include "core/dictionary/pending_changes.h"
#include "core/dictionary/table_rows.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"
#include "refdata/vat_rates.h"

#include <memory>

namespace refdata {

namespace {

void showSmallListRefusal(const core::ChangeCache::Failure &f) {
    // A duplicate key has its own message; any other failure is wrapped in a DbError again so that
    // the common translation can show it.
    if (f.code == db::ErrorCode::KeyViolation)
        core::ShowErrorByCode(32);
    else
        core::ShowTranslatedException(db::DbError(f.code, f.message));
}

core::GridEditModel::Writing smallListWriting(SmallListVariant v) {
    return v == SmallListVariant::Plain ? core::GridEditModel::Writing::PostEachRow
                                        : core::GridEditModel::Writing::Cached;
}

}  // namespace

SmallCodeListModel::SmallCodeListModel(const QString &folder, const SmallCodeList &list)
    : folder_(folder),
      list_(list),
      grid_(std::make_unique<core::GridEditModel>(folder, list.table, QStringList{list.keyField},
                                                  list.columns, smallListWriting(list.variant))) {
    // With no required fields, a row with an empty code no longer counts as lacking its key.
    if (list.postsEmptyKey) grid_->setRequiredFields({});
    grid_->reload();
}

SmallCodeListModel::~SmallCodeListModel() = default;

bool SmallCodeListModel::accountsKnown() {
    // Only the excise table has accounts to check; every other list passes at once.
    if (list_.table != QLatin1String(ddf::Akcizai::table_)) return true;
    const QString field = QString::fromLatin1(ddf::Akcizai::AkcizoBsask);
    for (int row = 0; row < grid_->rowCount(); ++row) {
        // A row the grid added that nothing was typed into is never written.
        if (grid_->isUntouchedNewRow(row)) continue;
        const QString code = grid_->value(row, field).toString().trimmed();
        // The first failing row ends the check, and the message carries its code, which is empty
        // when the account was left blank.
        if (code.isEmpty() || !accountExists(folder_, code)) {
            core::ShowErrorByCode(8, code);
            return false;
        }
    }
    return true;
}

bool SmallCodeListModel::keyTyped(int row) {
    if (!grid_->lacksRequired(row)) return true;
    // Writing row by row, a row typed without its code is not thrown away
    // with all that was typed: it stays for its code.
    core::ShowErrorByCode(0, QStringLiteral("Įveskite kodą"));
    return false;
}

bool SmallCodeListModel::save() {
    // Only the row in edit is tested, because leaveRow puts the other rows of a Plain list through
    // the same test.
    if (list_.variant == SmallListVariant::Plain && !keyTyped(grid_->rowInEdit())) return false;
    if (!accountsKnown()) return false;
    const core::ChangeCache::ApplyResult r = grid_->save();
    if (!r) showSmallListRefusal(r.failure);
    return r.ok;
}

bool SmallCodeListModel::leaveRow(int row) {
    if (list_.variant == SmallListVariant::Plain && !keyTyped(row)) return false;
    const core::ChangeCache::ApplyResult r = grid_->leaveRow(row);
    if (!r) showSmallListRefusal(r.failure);
    return r.ok;
}

bool SmallCodeListModel::deleteRow(int row) {
    // Also covers an empty grid and a row of -1, before any question is asked.
    if (row < 0 || row >= grid_->rowCount()) return false;
    if (list_.printable) {
        const QString code = grid_->value(row, list_.keyField).toString().trimmed();
        // Any printable table other than projekt is treated as objects, so making a further list
        // printable also needs a choice here.
        const LedgerCodeField field = list_.table == QLatin1String(ddf::projekt::table_) ? LedgerCodeField::Project
                                                                                       : LedgerCodeField::Object;
        // A row without a code or without a stored key is not looked up in the ledger. The look-up
        // comes before the question, so the user is not asked about a delete that would be
        // refused.
        if (!code.isEmpty() && !grid_->storedKey(row).isEmpty() && codeUsedInLedger(folder_, field, code)) {
            core::ShowErrorByCode(15);
            return false;
        }
    }
    if (core::AskByCode(7) != core::Answer::Yes) return false;
    grid_->removeRows(row, 1);
    // When deletes wait, the removal stays pending and true is returned. Otherwise save runs now,
    // taking any other cached edits with it, and its result is the answer.
    return list_.deleteWaitsForSave || save();
}

bool SmallCodeListModel::confirmClose() {
    if (list_.variant == SmallListVariant::Plain) {
        // Closing posts a row whose code is not empty; one without it is not
        // posted and goes with the window.
        if (grid_->lacksRequired(grid_->rowInEdit())) return true;
        return leaveRow(grid_->rowInEdit());
    }
    if (!grid_->isModified()) return true;
    // save is handed over as the action, so its checks and messages apply on closing too.
    return core::resolvePendingChanges(list_.variant == SmallListVariant::Editor ? 9 : 6, [this] { return save(); });
}

QString ExportSmallCodeList(const QString &folder, const SmallCodeList &list) {
    using K = core::ListExportColumn::Kind;
    if (!list.exportWidths.isEmpty()) {
        QList<core::ListExportColumn> columns;
        QStringList fields;
        // Titles, widths and fields are paired by position, and the loop stops at the shorter
        // list: a column without a width is left out of the export.
        for (int c = 0; c < list.columns.size() && c < list.exportWidths.size(); ++c) {
            columns << core::ListExportColumn{list.columns.at(c).title, list.exportWidths.at(c), K::Text};
            fields << list.columns.at(c).field;
        }
        return core::ExportListToExcel(list.caption, list.exportFile, columns,
                                       core::tableExportRows(folder, list.table, QString(), fields));
    }
    // Without exportWidths, just the key and the second column are exported, under fixed titles
    // whatever the grid calls them. The list must therefore have at least two columns.
    const QList<core::ListExportColumn> columns = {{QStringLiteral("Kodas"), list.exportWidthA, K::Code},
                                                   {QStringLiteral("Pavadinimas"), list.exportWidthB, K::Text}};
    return core::ExportListToExcel(list.caption, list.exportFile, columns,
                                   core::tableExportRows(folder, list.table, QString(),
                                                         {list.keyField, list.columns.at(1).field}));
}

core::TextListLayout smallCodeListPrintLayout(const SmallCodeList &list) {
    core::TextListLayout l;
    l.title = list.caption;
    l.titleX = 80;
    l.pageNumberX = 180;
    l.leftMarginMm = 20;
    l.frameWidthMm = 120;
    // The rule stands at 20, the same offset at which the second column starts, so the two should
    // be moved together.
    l.rules = {20};
    l.columns = {{0, QStringLiteral("Kodas"), 5}, {20, QStringLiteral("Pavadinimas"), 45}};
    l.bottomMarginLines = 3;
    return l;
}

core::TextListRowSource smallCodeListPrintRows(const QString &folder, const SmallCodeList &list) {
    // The fields must come in the order of the columns in smallCodeListPrintLayout: code, then
    // name.
    return core::tableTextRows(folder, list.table, QString(), {list.keyField, list.columns.at(1).field});
}

}  // namespace refdata
