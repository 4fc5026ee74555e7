// pastmok.db, the standing payments and receipts of the data folder, made
// by the structure file: filled once from the numbered parameters 110..491
// of param.db.
#pragma once

#include <QString>

namespace core {

// Fills an empty pastmok.db of the data folder; run on every activation of
// the main window, so it does nothing once the table holds rows (or when the
// table is missing: the structure update makes it).
void keepStandingPayments(const QString &dataFolder);

}  // namespace core
