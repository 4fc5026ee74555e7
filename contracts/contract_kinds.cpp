/*
 * Edits one group of kind records of a shared table in a cached grid, the group being picked by
 * the mode text. The constructor sets the columns, the key and the fixed PirkPard value and loads
 * the rows; edits then gather in the grid until Issaugoti applies them. Pasalinti takes a row out
 * of the grid ahead of that save, and confirmClose hands Issaugoti to the question about unsaved
 * edits.
 */
#include "contracts/contract_kinds.h"

#include "core/dictionary/pending_changes.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"

namespace contracts {

namespace K = ddf::sutrusys;

ContractKindsModel::ContractKindsModel(const QString &dataFolder, const QString &mode)
    : folder_(dataFolder), orders_(mode.trimmed() == QLatin1String("2")) {
    using C = core::GridEditColumn::Kind;
    const QList<core::GridEditColumn> columns = {
        {QString::fromLatin1(K::Kodas), QStringLiteral("Kodas"), C::Text, 10},
        {QString::fromLatin1(K::Pavadinimas), QStringLiteral("Pavadinimas"), C::Text, 40},
        {QString::fromLatin1(K::Periodiskumas), QStringLiteral("Periodiškumas, mėn."), C::Integer},
        {QString::fromLatin1(K::MTer), QStringLiteral("Mok. terminas"), C::Text, 4},
    };
    grid_ = std::make_unique<core::GridEditModel>(
        folder_, QString::fromLatin1(K::table_), QStringList{QString::fromLatin1(K::PirkPard), QString::fromLatin1(K::Kodas)},
        columns, core::GridEditModel::Writing::Cached);
    // PirkPard limits the grid to one group: null for contract kinds, 2 for order kinds. It is
    // part of the key, so the same Kodas may stand once in each group.
    grid_->setMaster({QString::fromLatin1(K::PirkPard)}, {orders_ ? QVariant(2) : QVariant()});
    grid_->setRequiredFields({QString::fromLatin1(K::Kodas)});
    grid_->reload();
}

QString ContractKindsModel::caption() const {
    return orders_ ? QStringLiteral("Užsakymų rūšys") : QStringLiteral("Sutarčių rūšys");
}

bool ContractKindsModel::Issaugoti() {
    const core::ChangeCache::ApplyResult r = grid_->save();
    if (r.ok) return true;
    if (r.failure.code == db::ErrorCode::KeyViolation)
        core::ShowErrorByCode(32);
    else
        core::ShowTranslatedException(db::DbError(r.failure.code, r.failure.message));
    return false;
}

bool ContractKindsModel::Pasalinti(int row) {
    if (grid_->rowCount() == 0 || row < 0 || row >= grid_->rowCount()) return false;
    if (core::AskByCode(0, QStringLiteral("Ar pašalinti įrašą?")) != core::Answer::Yes) return false;
    grid_->removeRows(row, 1);
    return true;
}

bool ContractKindsModel::confirmClose() {
    // An unmodified grid closes without a question.
    return !grid_->isModified() || core::resolvePendingChanges(9, [this] { return Issaugoti(); });
}

}  // namespace contracts
