// What the windows of low-value assets are handed beside the shared values
// of core::OpenRequest (DocumentToOpen, NewRecordRequested, CopyRequested for
// the two documents).
#pragma once

#include "core/open_request.h"

#include <QString>

#include <functional>
#include <optional>

namespace lowvalue {

// The card with opening balance (TfrmLikKor): how it opens and the card
// number of the list's current row.
struct OpeningCardRequest : core::OpenPayload {
    enum class Mode { Open, New, Copy };
    Mode mode = Mode::New;
    QString card;
};

// The card movement view (TfrmTTKortel): the card and the list whose
// current row its buttons move (First, Prior, Next, Last as 0 to 3): the
// card then current, none when the list is gone or did not move.
struct CardViewRequest : core::OpenPayload {
    QString card;
    std::function<std::optional<QString>(int move)> moveList;
};

// The forming window of purchase links (TfrmTTpirDok): the link line to
// show (its running number Fiktiv).
struct PurchaseLineRequest : core::OpenPayload {
    int line = 0;
};

}  // namespace lowvalue
