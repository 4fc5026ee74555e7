// What the windows of the stock subsystem are handed beside the shared values
// of core::OpenRequest (core/open_request.h).
#pragma once

#include "core/open_request.h"

#include <QString>

#include <memory>

namespace stock {

struct StocktakingHandover;

// The lot chooser's choice (cost 0: none) and the sale-price chooser's, handed
// back to the window that opened them (its PickTarget) for its current line.
// A window whose own values carry more derives from it.
struct ChosenValues : core::OpenPayload {
    double ChosenLotCost = 0;
    QString ChosenLotText;
    int ChosenLotTextNumber = 0;
    // The quantity typed at "Nurašyti:" (0: none) and the chosen row's balance.
    double ChosenLotQuantity = 0;
    double ChosenLotBalance = 0;
    bool SalePriceChosen = false;
    double ChosenSalePrice = 0;
};

// The lot chooser TfPasKain is opened with DocumentToOpen = the goods code,
// RecordKey = the department, RequestedWindowKind 1 for lots by date and
// price ("Nurašyti:" shown) or 0 for balances by date, and PickTarget = the
// window that takes the choice. The sale-price chooser TPoFPasir with
// DocumentToOpen = the goods code and PickTarget.
inline constexpr char kLotChooserClass[] = "TfPasKain";
inline constexpr char kSalePriceChooserClass[] = "TPoFPasir";

// The stocktaking act TfAtsargInventAktas is opened with the rows and
// figures of the balances-at-cost window it is formed from.
struct StocktakingActRequest : core::OpenPayload {
    std::shared_ptr<const StocktakingHandover> handover;
};
inline constexpr char kStocktakingActClass[] = "TfAtsargInventAktas";

}  // namespace stock
