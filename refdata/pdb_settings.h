// The company's .pdb file is written, and a failed write told, by core's
// one helper (core/pdb_write.h); this name stays for the callers that still
// spell it through refdata.
#pragma once

#include "core/pdb_write.h"

namespace refdata {

using core::SavePdbChanges;

}  // namespace refdata
