/*
 * Holds the dictionary's edits in a grid until a save, and turns the outcome of that save into a
 * message. Deleting a row and closing with "Taip" both end in Uzrasyti, whose false result means
 * that nothing was written and the window has to stay open. The lookup at the end doesn't go
 * through the grid: it reads the table itself, so edits still pending aren't found.
 */
#include "budget/advance/expense_items.h"

#include "budget/budget_names.h"
#include "core/dictionary/grid_edit_model.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

namespace budget {

namespace {
using Col = core::GridEditColumn;
}

AdvanceExpenseItems::AdvanceExpenseItems(const QString &dataFolder) {
    answers = core::promptAnswers();
    grid_ = std::make_unique<core::GridEditModel>(
        dataFolder, l1(ddf::avansisl::table_), QStringList{l1(ddf::avansisl::Kodas)},
        QList<Col>{{l1(ddf::avansisl::Kodas), QStringLiteral("Kodas"), Col::Kind::Integer},
                   {l1(ddf::avansisl::Tekstas), QStringLiteral("Tekstas"), Col::Kind::Text, 60},
                   {l1(ddf::avansisl::Bsask), QStringLiteral("Bsask"), Col::Kind::Text, 10}},
        core::GridEditModel::Writing::Cached);
    grid_->reload();
}

AdvanceExpenseItems::~AdvanceExpenseItems() = default;

bool AdvanceExpenseItems::Uzrasyti() {
    // All or nothing: a refused row leaves every edit in the grid, so the
    // user corrects the code and presses "Gerai" again.
    const auto r = grid_->save();
    // Only a repeated code has a numbered message; other failures show the engine's own text.
    if (r) return true;
    if (r.failure.code == db::ErrorCode::KeyViolation)
        answers.show(core::Ask::refusal(32));
    else
        answers.show(core::Ask::refusal(0, r.failure.message));
    return false;
}

bool AdvanceExpenseItems::Pasalinti(int row) {
    if (row < 0 || row >= grid_->rowCount()) return false;
    if (answers.answer(core::Ask::question(7)) != core::Answer::Yes) return false;
    // When the save is refused, the row stays deleted in the grid as one more pending edit.
    grid_->removeRows(row, 1);
    return Uzrasyti();
}

bool AdvanceExpenseItems::AskSaveChanges() {
    if (!grid_->isModified()) return true;
    switch (answers.answer(core::Ask::question(9))) {
    case core::Answer::Yes: return Uzrasyti();
    case core::Answer::No: grid_->reload(); return true;
    // Any other answer counts as "stay", with the edits kept.
    default: return false;
    }
}

std::optional<AdvanceExpenseItem> findAdvanceExpenseItem(const QString &dataFolder, const QString &codeText) {
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    // Blank text, "7a" and "1.5" all fail here, before the table is opened.
    if (!ok) return std::nullopt;
    db::Table t(dataFolder, l1(ddf::avansisl::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({code})) return std::nullopt;
    AdvanceExpenseItem item;
    item.Kodas = code;
    item.Tekstas = t.field(l1(ddf::avansisl::Tekstas)).asString();
    item.Bsask = t.field(l1(ddf::avansisl::Bsask)).asString();
    return item;
}

}  // namespace budget
