// What the production windows hand to the windows they open by name.
#pragma once

#include "core/open_request.h"

#include <QString>

#include <functional>
#include <vector>

namespace production {

// A product carried into a product list from outside (the register's sales).
struct TransferredProduct {
    int PrKodas = 0;
    QString PrPavad;
    double PrKiekis = 0;
    QString PrVnt;
    QString Sask;  // the goods group's purchase account
};

// Ctrl+Insert in a product grid opens the transfer "Duomenų perkėlimas iš"
// (TGamDoKa) with this: it hands the products it read to the asking list.
struct ProductTransferRequest : core::OpenPayload {
    std::function<void(const std::vector<TransferredProduct> &)> addProducts;
};
inline constexpr char kProductTransferWindow[] = "TGamDoKa";

}  // namespace production
