// pastmok.db, the standing payments and receipts of the data folder: made
// when missing, indexed when its primary index is missing, and filled once
// from the numbered parameters 110..491 of param.db.
#pragma once

#include <QString>

namespace core {

// Keeps pastmok.db of the data folder; kept on every activation of the main
// window, so it does nothing once the table holds rows.
void keepStandingPayments(const QString &dataFolder);

}  // namespace core
