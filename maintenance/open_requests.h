// What the windows of data maintenance are handed beside the shared values
// of core::OpenRequest.
#pragma once

#include "core/open_request.h"

#include <QString>

namespace maintenance {

// The backup and restore window TArxForm: "DuomKop" or "DuomAtst".
struct BackupRequest : core::OpenPayload {
    QString ActiveFormName;
};

}  // namespace maintenance
