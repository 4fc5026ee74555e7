// The VAT rates PVM.DB edited in one cached grid: the account columns are
// checked against the chart on leaving them, a save writes every change in
// one transaction, a duplicate code refuses the save with message 32.
#pragma once

#include "core/dictionary/grid_edit_model.h"

#include <memory>

namespace refdata {

class VatRatesModel {
public:
    enum Column { Code, Rate, IncludedRate, PurchaseAccount, SalesAccount, Comment };

    explicit VatRatesModel(const QString &folder);
    core::GridEditModel &grid() { return *grid_; }

    // Leaving an account column: empty passes; an account missing from the
    // chart shows message 8 and returns false (the grid goes back to it; a
    // later save still writes it).
    bool checkAccount(int row, int column);
    // "Gerai" and "Taip": true when saved; a refusal shows its message and
    // keeps every edit.
    bool save();
    // Question 7, then the row goes and every pending change is written with it.
    bool deleteRow(int row);
    // Question 6 before closing with changes: true when the window may close.
    bool confirmClose();

private:
    QString folder_;
    std::unique_ptr<core::GridEditModel> grid_;
};

// True when the chart of accounts holds the code.
bool accountExists(const QString &folder, const QString &code);

}  // namespace refdata
