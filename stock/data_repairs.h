// The two repairs of document data behind the program settings window's
// buttons "1" and "2": sales invoices without lines get them back from their
// lot links, and stock documents' links to lots that are gone are moved to a
// lot of the same receipt. Each runs in one transaction: a cancel or a
// failure leaves every table as it was.
#pragma once

#include <QString>

#include <functional>

namespace stock {

// Steps of a repair: step of total; false when the user cancelled.
using RepairProgress = std::function<bool(int step, int total)>;

enum class RepairOutcome { Done, Cancelled };

// The discount account and the VAT account whose pard3.db sums become the
// header's NuolaidSuma and PVMSu.
inline constexpr char kDiscountAccount[] = "502";
inline constexpr char kVatAccount[] = "470";

// Repair "1": for every sales invoice without lines, the header's discount
// and VAT sums from its account lines and its lines from its lot links.
// Throws db::DbError (everything rolled back) on an engine error.
RepairOutcome RepairInvoicesWithoutLines(const QString &dataFolder, const RepairProgress &progress = {});
// Repair "2": write-off and movement lines whose lot is gone are linked to
// the first lot of that receipt and goods (its issued quantity and cost
// raised), sales lot links to a lot of that receipt in the invoice's
// department; rows of an invoice whose header is gone are left alone.
RepairOutcome RepairStockLotLinks(const QString &dataFolder, const RepairProgress &progress = {});

}  // namespace stock
