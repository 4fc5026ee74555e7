// What the reference-data cards with detail grids share beyond the window
// parts of core/ui/window_parts.h: the pending question before a move or a
// close, the save with a refusal's field focused, and the moves.
#pragma once

#include "core/ui/window_parts.h"

class QTabWidget;

namespace refdata {

class DetailCardModel;

// The question about a card's pending edits; when the card stays, the focus
// goes to the field it names. True when the window may go on.
bool proceedFromCard(DetailCardModel &model, const core::CardEdits &fields, QTabWidget *pages);
// Saves the card; a refusal puts the focus on the field it names. False when
// refused; *written tells whether the save wrote anything.
bool saveShownCard(DetailCardModel &model, const core::CardEdits &fields, QTabWidget *pages, bool *written = nullptr);
// The move of the card buttons (0..3: first, prior, next, last) after that
// question; false when the card stays.
bool moveCard(DetailCardModel &model, int where, const core::CardEdits &fields, QTabWidget *pages);

}  // namespace refdata
