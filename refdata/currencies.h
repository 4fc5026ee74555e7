// Currencies VALIUTA.DB and their dated rates VKURSAS.DB: two grids, master
// and detail, each row written when the grid leaves it. A rate after
// 2014.12.31 shows its inverse. A currency goes with all its rates in one
// transaction.
#pragma once

#include "core/dictionary/grid_edit_model.h"

#include <memory>

namespace refdata {

// 1 / Kursas with its date after 2014.12.31 and Kursas not 0; null otherwise.
QVariant inverseRate(const core::RowValues &rate);

class CurrenciesModel {
public:
    explicit CurrenciesModel(const QString &folder);
    core::GridEditModel &currencies() { return *currencies_; }
    core::GridEditModel &rates() { return *rates_; }

    // The rates grid shows the rates of the currency in that row (date order).
    void selectCurrency(int row);
    int selectedCurrency() const { return selected_; }

    // Writing a row the grid leaves; a refusal shows the catalogue text and
    // the row stays in edit.
    bool postCurrency();
    bool postRate();
    // "Pašalinti": the question, then the currency and all its rates.
    bool deleteCurrency(int row);
    // "Pašalinti valiutos kursą": question 7 unless the grid is empty.
    bool deleteRate(int row);
    // Closing: rows still in edit are written; false keeps the window open.
    bool close();

private:
    QString folder_;
    std::unique_ptr<core::GridEditModel> currencies_;
    std::unique_ptr<core::GridEditModel> rates_;
    int selected_ = -1;
};

}  // namespace refdata
