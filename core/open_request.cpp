#include "core/open_request.h"

namespace core {

OpenPayload::~OpenPayload() = default;

}  // namespace core
