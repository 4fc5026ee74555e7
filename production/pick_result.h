// What a production picker hands back to the window that opened it (its
// request's PickTarget, reopened with this payload), as the stock choosers
// hand back stock::ChosenValues.
#pragma once

#include "core/open_request.h"

#include <QString>

namespace production {

struct ProductionPickResult : core::OpenPayload {
    // 7 the account picker, 8 the materials or group picker, 2 the client
    // picker, 1 or 3 the account picker of TGamSas1; 0 none.
    int Kind = 0;
    bool Picked = false;
    int Code = 0;     // client or goods code
    int Group = 0;    // the goods' group LNr
    QString Text;     // account code, or goods name
    QString Text2;    // account name, or goods unit
};

// The pickers, opened by class name with PickTarget the asking window:
// TGamSas1 with RequestedWindowKind 1 or 3 (accounts) or 2 (clients);
// TGamMedAt with RequestedWindowKind 1 (every stocked goods item) or 2 (those
// of the group in RecordKey); TGamlent (a group, then its goods); TGamSasAt.
inline constexpr char kAccountOrClientPicker[] = "TGamSas1";
inline constexpr char kMaterialPicker[] = "TGamMedAt";
inline constexpr char kMaterialGroupPicker[] = "TGamlent";
inline constexpr char kAccountPicker[] = "TGamSasAt";

}  // namespace production
