/*
 * Holds the steps that reference-data cards share around loading, saving and leaving a row. A
 * DetailCardModel combines one card with the grids listed in details_: either can make it
 * modified, and resolvePending() turns that into a question whose answer runs the derived class's
 * save() or discard(). The free functions supply the parts around this, from proposing a code and
 * picking the changed fields to preparing the detail grids.
 */
#include "refdata/model_helpers.h"

#include "core/dictionary/dictionary_card_model.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "platform/db/table.h"

namespace refdata {

qint64 NextCodeAfterLast(const QString &folder, const char *table, const char *codeField) {
    db::Table t(folder, QString::fromLatin1(table));
    t.open(db::OpenMode::ReadOnly);
    // The empty index name selects the primary order, so last() lands on the final record: after
    // 41 comes 42. Gaps lower down are not filled, and the code is only proposed, not reserved.
    t.setIndex(QString());
    t.last();
    if (t.eof() || t.isEmpty()) return 1;
    return t.field(QString::fromLatin1(codeField)).asInteger() + 1;
}

bool SaveSucceeded(const core::ChangeCache::ApplyResult &result,
                   const std::function<void(const QString &table)> &keyExists) {
    if (result) return true;
    if (result.failure.code == db::ErrorCode::KeyViolation)
        keyExists(result.failure.table);
    else
        core::ShowTranslatedException(db::DbError(result.failure.code, result.failure.message));
    return false;
}

bool BlankCardValue(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

core::RowValues CardFieldValues(const core::DictionaryCardModel &card) {
    core::RowValues values;
    for (const core::DictionaryField &f : card.description().fields) values[f.name] = card.value(f.name);
    return values;
}

core::RowValues ChangedCardFields(const core::DictionaryCardModel &card, const core::RowValues &loaded, bool whole) {
    core::RowValues row;
    // With whole set the comparison is skipped, so a new row gets even the fields that equal the
    // loaded ones.
    for (const core::DictionaryField &f : card.description().fields)
        if (whole || !core::sameStoredValue(card.value(f.name), loaded.value(f.name))) row[f.name] = card.value(f.name);
    return row;
}

void ShowDetailRows(core::GridEditModel &grid, const QString &masterField, const QVariant &code, bool stored) {
    grid.setMaster({masterField}, {code});
    grid.reload();
    if (!stored) grid.cache().setNewMaster({masterField}, {code});
}

void DropUnfinishedRows(std::initializer_list<core::GridEditModel *> grids) {
    for (core::GridEditModel *grid : grids) {
        const QString own = grid->cache().keyFields().value(1);
        // Runs from the last row up, because a removal shifts the rows after it and a forward loop
        // would skip one. A row with a stored key stays even when its own field has been blanked.
        for (int i = grid->rowCount() - 1; i >= 0; --i)
            if (grid->storedKey(i).isEmpty() && BlankCardValue(grid->value(i, own))) grid->removeRows(i, 1);
    }
}

bool ResolveCardEdits(const std::function<bool()> &save, const std::function<void()> &discard) {
    switch (core::AskByCode(6)) {
        case core::Answer::Yes: return save();
        // Discarding has no result to refuse with, so the caller may go on; a save passes on its
        // own result.
        case core::Answer::No: discard(); return true;
        default: return false;
    }
}

DetailCardModel::DetailCardModel(const core::DictionaryDescription &description, const QString &folder)
    : folder_(folder), card_(std::make_unique<core::DictionaryCardModel>(description, folder)) {}

DetailCardModel::~DetailCardModel() = default;

bool DetailCardModel::isModified() const {
    if (card_->isModified()) return true;
    for (const core::GridEditModel *grid : details_)
        if (grid->isModified()) return true;
    return false;
}

bool DetailCardModel::isUntouchedNew() const {
    if (!card_->isUntouchedNew()) return false;
    // Rows typed into a grid make a new card touched even when the card itself is not, so
    // resolvePending() still asks.
    for (const core::GridEditModel *grid : details_)
        if (grid->isModified()) return false;
    return true;
}

DetailCardModel::Pending DetailCardModel::resolvePending() {
    // A new row nobody typed into is no change: leaving it stores nothing.
    if (!isModified() || isUntouchedNew()) return Pending::Proceed;
    // Any save result other than Refused lets the caller proceed.
    return ResolveCardEdits([this] { return save() != SaveResult::Refused; }, [this] { discard(); }) ? Pending::Proceed
                                                                                                      : Pending::Stay;
}

}  // namespace refdata
