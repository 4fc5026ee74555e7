// Payment methods (mokejim.db) in their grid editor, and the planned payment
// sums (MokKSum.db) per method and date: columns as data, the export "MBUD"
// and the values a new planned sum starts with.
#pragma once

#include "core/dictionary/change_cache.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/dictionary/list_export.h"

#include <memory>

namespace refdata {

// Kodas, Komentaras, BSask, Atsisk.saskaita, Banko kodas, Valiuta, Išl.suma,
// Pask.num., then the numbering fields the documents keep.
QList<core::GridEditColumn> paymentMethodColumns();
// Mokėjimo būdas, Data, Suma.
QList<core::GridEditColumn> plannedSumColumns();
// A new planned sum is dated today (the clock).
core::RowValues newPlannedSumRow();

// The planned sums of MokKSum.db in their cached grid. Its key Nr is
// numbered by the table, so a new row is kept when its method is given and
// dropped by the save when it is not.
class PlannedSumsModel {
public:
    explicit PlannedSumsModel(const QString &folder);
    ~PlannedSumsModel();
    core::GridEditModel &grid() { return *grid_; }
    // "Gerai": true when written; a refusal (message 32 for a repeated key,
    // the engine's text otherwise) writes nothing and keeps the edits.
    bool save();
    // "Pašalinti": the row goes and the change is written at once.
    bool deleteRow(int row);
    // Before closing with edits: question 6; true when the window may close.
    bool confirmClose();

private:
    std::unique_ptr<core::GridEditModel> grid_;
};

// The export "MBUD": the grid's first seven titles; the currency column holds
// the currency's sign, given by currencySign for a currency code.
QList<core::ListExportColumn> paymentMethodExportColumns();
core::ListRowSource paymentMethodExportRows(const QString &folder,
                                            const std::function<QString(int currency)> &currencySign);

}  // namespace refdata
