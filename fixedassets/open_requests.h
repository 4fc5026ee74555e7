// What the windows of fixed assets are handed beside the shared values of
// core::OpenRequest.
#pragma once

#include "core/open_request.h"

#include <QString>

namespace fixedassets {

// The name under which a fixed-asset window keeps its settings.
struct FixedAssetWindowRequest : core::OpenPayload {
    QString FixedAssetWindowName;
};

}  // namespace fixedassets
