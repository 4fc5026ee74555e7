// What the reference-data models share: the next code of a numbered table,
// a save's failure shown, and for the cards with detail grids (clients,
// departments) their common part, the fields a save writes, the detail grids
// kept under the shown code and the question before edits are lost.
#pragma once

#include "core/dictionary/change_cache.h"
#include "core/dictionary/dictionary_card_model.h"
#include "core/forward.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace refdata {

// The last code in the table's primary order + 1 (1 for an empty table).
qint64 NextCodeAfterLast(const QString &folder, const char *table, const char *codeField);

// True when the save wrote; otherwise a repeated key shows what keyExists
// shows (given the failing table), any other engine error its text.
bool SaveSucceeded(const core::ChangeCache::ApplyResult &result,
                   const std::function<void(const QString &table)> &keyExists);

// An empty code or grid cell: null or blanks only.
bool BlankCardValue(const QVariant &v);

// The card's edited fields as they stand, to compare a save with.
core::RowValues CardFieldValues(const core::DictionaryCardModel &card);
// The fields a save writes: all of them for a new row, otherwise only those
// changed since `loaded`, so another workstation's changes of other fields stay.
core::RowValues ChangedCardFields(const core::DictionaryCardModel &card, const core::RowValues &loaded, bool whole);

// Points a cached detail grid at the master's code and reads its rows; for
// a master not stored yet a later edit of the code moves only the cached rows.
void ShowDetailRows(core::GridEditModel &grid, const QString &masterField, const QVariant &code, bool stored);
// Drops the new rows whose own key (the second key field) is still empty.
void DropUnfinishedRows(std::initializer_list<core::GridEditModel *> grids);

// Question 6: "Taip" runs save (true when saved), "Ne" runs discard,
// "Atsisakyti" stays. True when the caller may go on.
bool ResolveCardEdits(const std::function<bool()> &save, const std::function<void()> &discard);

// A card with detail grids: the row's card, its cached detail grids (owned
// by the card's class, which names them in details_), the field a refused
// save names and the row as read.
class DetailCardModel {
public:
    using SaveResult = core::DictionaryCardModel::SaveResult;
    using Move = core::DictionaryCardModel::Move;
    using Pending = core::DictionaryCardModel::Pending;

    DetailCardModel(const DetailCardModel &) = delete;
    DetailCardModel &operator=(const DetailCardModel &) = delete;
    virtual ~DetailCardModel();

    QString folder() const { return folder_; }
    // A new row or a copy, not saved yet.
    bool isNew() const { return card_->mode() != core::DictionaryCardModel::Mode::Showing; }
    // The row's edits or the cached rows of any detail grid.
    bool isModified() const;
    // A new row with its proposed code and nothing typed, its grids untouched.
    bool isUntouchedNew() const;
    virtual SaveResult save() = 0;
    // Steps in the list's order; false when there is nowhere to go.
    virtual bool move(Move where) = 0;
    // Drops every edit: the stored row again (or nothing).
    virtual void discard() = 0;
    // The field to focus after a refused save or question.
    QString focusField() const { return focusField_; }
    // Question 6 when modified, grid-only edits included, an untouched new
    // row not: "Taip" saves (Stay when refused), "Ne" drops the edits,
    // "Atsisakyti" stays.
    Pending resolvePending();

protected:
    DetailCardModel(const core::DictionaryDescription &description, const QString &folder);

    QString folder_;
    std::unique_ptr<core::DictionaryCardModel> card_;
    std::vector<core::GridEditModel *> details_;
    QString focusField_;
    core::RowValues loaded_;  // the row as read, to write only what changed
};

}  // namespace refdata
