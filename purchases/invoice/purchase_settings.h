// What the purchase invoice reads of the company's purchase settings: the
// one row of pirksask.db (last invoice and book numbers, the date from which
// purchases are posted, the debt client) and the .pdb keys only it reads.
#pragma once

#include <QString>

namespace purchases {

struct PurchaseSettingsRow {
    int Faktnr = 0;  // last invoice number
    int Knygnr = 0;  // last purchase book number
    int PavNr = 0;   // the debt client for suppliers of kind 6
    QString Fdata;   // purchases dated from it on are posted to the ledger
};

PurchaseSettingsRow ReadPurchaseSettings(const QString &dataFolder);

// .pdb Pirkimai/NeleistTvirtJeiTFaktNRYra: confirming an invoice whose
// supplier's number is already stored is refused.
bool RefuseKnownSupplierNumber(const QString &pdbPath);

}  // namespace purchases
