/*
 * Reads the purchase settings row and one switch of the .pdb file, giving defaults when the table
 * is empty or the file is missing.
 */
#include "purchases/invoice/purchase_settings.h"

#include "ddf/rows/PIRKSASK.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <QFileInfo>

namespace purchases {

PurchaseSettingsRow ReadPurchaseSettings(const QString &folder) {
    PurchaseSettingsRow s;
    db::Table t(folder, QString::fromLatin1(ddf::rows::PIRKSASK::table_));
    t.open(db::OpenMode::ReadOnly);
    t.first();
    // Without a row the counters stay 0, so DrawBookNumber starts at 1.
    if (t.eof()) return s;
    ddf::rows::PIRKSASK row;
    row.read(t);
    s.Faktnr = row.Faktnr;
    s.Knygnr = row.Knygnr;
    s.PavNr = row.PavNr;
    s.Fdata = row.Fdata.trimmed();
    return s;
}

bool RefuseKnownSupplierNumber(const QString &pdbPath) {
    // A missing file means no refusal.
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath)) return false;
    return ini::IniFile(pdbPath).readBool(QStringLiteral("Pirkimai"), QStringLiteral("NeleistTvirtJeiTFaktNRYra"),
                                          false);
}

}  // namespace purchases
