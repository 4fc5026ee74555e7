/*
 * Edits the VAT rates in a cached grid and checks account codes against the chart of accounts.
 * Edits gather in the grid until save() applies them; deleteRow() and confirmClose() both go
 * through save(), so a refusal is reported in one place.
 */
#include "refdata/vat_rates.h"

#include "core/dictionary/pending_changes.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/table.h"

namespace refdata {

namespace {

// The order must follow VatRatesModel::Column, because checkAccount() uses the enum value as an
// index into these columns.
QList<core::GridEditColumn> vatColumns() {
    using K = core::GridEditColumn::Kind;
    return {
        {QString::fromLatin1(ddf::pvm::PVMKod), QStringLiteral("Kodas"), K::Integer},
        {QString::fromLatin1(ddf::pvm::PVMPr1), QStringLiteral("% "), K::Number, 0, 2},
        {QString::fromLatin1(ddf::pvm::PVMPr2), QStringLiteral("% t. sk."), K::Number, 0, 2},
        {QString::fromLatin1(ddf::pvm::Pvmpirk), QStringLiteral("Pirk.sąsk."), K::Text, 10},
        {QString::fromLatin1(ddf::pvm::Pvmpard), QStringLiteral("Pard.sąsk."), K::Text, 10},
        {QString::fromLatin1(ddf::pvm::Koment), QStringLiteral("Komentaras"), K::Text, 100},
    };
}

// The one rule: a duplicate code is the window's message 32, any other
// engine error its catalogue text.
void showRefusal(const core::ChangeCache::Failure &f) {
    if (f.code == db::ErrorCode::KeyViolation)
        core::ShowErrorByCode(32);
    else
        core::ShowTranslatedException(db::DbError(f.code, f.message));
}

}  // namespace

// Opens the chart read-only for each call and searches it by key.
bool accountExists(const QString &folder, const QString &code) {
    db::Table t(folder, QString::fromLatin1(ddf::SASK::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({code});
}

VatRatesModel::VatRatesModel(const QString &folder)
    : folder_(folder),
      grid_(std::make_unique<core::GridEditModel>(folder, QString::fromLatin1(ddf::pvm::table_),
                                                  QStringList{QString::fromLatin1(ddf::pvm::PVMKod)}, vatColumns(),
                                                  core::GridEditModel::Writing::Cached)) {
    grid_->reload();
}

bool VatRatesModel::checkAccount(int row, int column) {
    if (column != PurchaseAccount && column != SalesAccount) return true;
    // Trimmed for the check only: a cell of blanks passes as empty, and the grid's value is left
    // as typed.
    const QString code = grid_->value(row, grid_->columns().at(column).field).toString().trimmed();
    if (code.isEmpty() || accountExists(folder_, code)) return true;
    core::ShowErrorByCode(8, code);
    return false;
}

bool VatRatesModel::save() {
    const core::ChangeCache::ApplyResult r = grid_->save();
    if (!r) showRefusal(r.failure);
    return r.ok;
}

bool VatRatesModel::deleteRow(int row) {
    // An index outside the grid is turned away before the question is asked.
    if (row < 0 || row >= grid_->rowCount()) return false;
    if (core::AskByCode(7) != core::Answer::Yes) return false;
    grid_->removeRows(row, 1);
    // This applies the whole cache, so other pending edits are written along with the removal, and
    // a refusal caused by one of them also makes this return false.
    return save();
}

bool VatRatesModel::confirmClose() {
    // Without changes the question is skipped and the window may close at once.
    return !grid_->isModified() || core::resolvePendingChanges(6, [this] { return save(); });
}

}  // namespace refdata
