// What the windows of the general ledger are handed beside the shared values
// of core::OpenRequest.
#pragma once

#include "core/open_request.h"

#include <QString>

namespace ledger {

// The currency revaluation window TfKLientSkolVal: the side (1 suppliers,
// 2 buyers) and the caption of the list that opened it; the document is
// DocumentToOpen.
struct RevaluationRequest : core::OpenPayload {
    int RevaluationSide = 0;
    QString RevaluationCaption;
};

}  // namespace ledger
