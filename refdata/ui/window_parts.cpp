/*
 * Wraps a detail card model's pending question, save and moves so that whenever the card has to
 * stay, the focus goes to the field the model names.
 */
#include "refdata/ui/window_parts.h"

#include "refdata/model_helpers.h"

#include <QTabWidget>

namespace refdata {

bool proceedFromCard(DetailCardModel &model, const core::CardEdits &fields, QTabWidget *pages) {
    if (model.resolvePending() != DetailCardModel::Pending::Stay) return true;
    fields.focus(model.focusField(), pages);
    return false;
}

bool saveShownCard(DetailCardModel &model, const core::CardEdits &fields, QTabWidget *pages, bool *written) {
    const DetailCardModel::SaveResult r = model.save();
    // Set before the refusal check, so it is filled in on every path. A result that is neither
    // Saved nor Refused returns true with *written false.
    if (written) *written = r == DetailCardModel::SaveResult::Saved;
    if (r != DetailCardModel::SaveResult::Refused) return true;
    fields.focus(model.focusField(), pages);
    return false;
}

bool moveCard(DetailCardModel &model, int where, const core::CardEdits &fields, QTabWidget *pages) {
    if (!proceedFromCard(model, fields, pages)) return false;
    // where indexes this table directly, so it must be 0 to 3 and the order must match the
    // buttons.
    static const DetailCardModel::Move moves[] = {DetailCardModel::Move::First, DetailCardModel::Move::Prior,
                                                  DetailCardModel::Move::Next, DetailCardModel::Move::Last};
    model.move(moves[where]);
    return true;
}

}  // namespace refdata
