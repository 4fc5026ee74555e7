// The contract and order kinds of sutrusys.db (TPoFSutRusys) edited in one
// cached grid: the contract kinds (blank PirkPard) or the order kinds
// (PirkPard 2). A duplicate code refuses the save with the window's message,
// any other engine error with the engine's; the edits stay either way.
#pragma once

#include "core/dictionary/grid_edit_model.h"

#include <memory>

namespace contracts {

class ContractKindsModel {
public:
    // mode: empty for contract kinds, "2" for order kinds.
    ContractKindsModel(const QString &dataFolder, const QString &mode);
    core::GridEditModel &grid() { return *grid_; }
    bool orders() const { return orders_; }
    QString caption() const;

    // Issaugoti: true when saved.
    bool Issaugoti();
    // Pasalinti: "Ar pašalinti įrašą?" on a non-empty grid; the row goes
    // with the next save.
    bool Pasalinti(int row);
    // The close question: true when the window may close.
    bool confirmClose();

private:
    QString folder_;
    bool orders_ = false;
    std::unique_ptr<core::GridEditModel> grid_;
};

}  // namespace contracts
