// Payment methods (mokejim.db) in their grid editor, and the planned payment
// sums (MokKSum.db) per method and date: columns as data, the export "MBUD"
// and the values a new planned sum starts with.
#pragma once

#include "core/dictionary/change_cache.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/dictionary/list_export.h"

namespace refdata {

// Kodas, Komentaras, BSask, Atsisk.saskaita, Banko kodas, Valiuta, Išl.suma,
// Pask.num., then the numbering fields the documents keep.
QList<core::GridEditColumn> paymentMethodColumns();
// Mokėjimo būdas, Data, Suma.
QList<core::GridEditColumn> plannedSumColumns();
// A new planned sum is dated today (the clock).
core::RowValues newPlannedSumRow();

// The export "MBUD": the grid's first seven titles; the currency column holds
// the currency's sign, given by currencySign for a currency code.
QList<core::ListExportColumn> paymentMethodExportColumns();
core::ListRowSource paymentMethodExportRows(const QString &folder,
                                            const std::function<QString(int currency)> &currencySign);

}  // namespace refdata
