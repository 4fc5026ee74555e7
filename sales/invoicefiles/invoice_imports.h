// The imports of the sales invoice window's page "Kita" over the open
// invoice: the R-Keeper sales of a period and the data collector's file.
// Lines are appended to the invoice's buffer only after the whole file was
// read; nothing is stored until the invoice is saved.
#pragma once

#include "core/asks.h"

#include <QString>

#include <optional>

namespace sales {

class InvoiceModel;

struct InvoiceImportResult {
    int appended = 0;
    std::optional<core::Ask> message;  // what the user is told
    QString period;       // the R-Keeper period as it stands afterwards
    bool focusPeriod = false;
};

// The R-Keeper goods file at rkeeperPath for the period "from-to" (already
// normalised): refused when the file is missing or the period empty; a
// period imported already (the last receipt date of the invoices this
// import made lies after `from`) is only told, and moved on when it can be.
// The lines are appended as read (nothing recomputed); the invoice takes the
// register identity "RKeeper" and the last finish date.
InvoiceImportResult ImportRKeeper(InvoiceModel &m, const QString &rkeeperPath, const QString &from,
                                  const QString &to, int priceDecimals);

struct CollectorImport {
    QString path;
    QString documentNumber;  // "Dok.nr."
    bool byArticle = false;  // Kaup_Artikulas
    int priceList = 0;       // the header's
    int priceDecimals = 2;
};
// The collector's file into a new or unconfirmed invoice, then the totals.
// A missing file gives message 42, an unreadable one its reason; message 35
// only after a complete import.
InvoiceImportResult ImportCollector(InvoiceModel &m, const CollectorImport &c);

}  // namespace sales
