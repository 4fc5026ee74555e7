// Register receipts taken over into the open sales invoice: one receipt, or
// every receipt of a day as the invoice of the day's Z report, read from the
// register program's export table (export.dbf in the register folder). The
// receipts fill the invoice's lines; their cekis1/cekis2 rows stay pending in
// the model until the invoice's save writes them in its transaction. Each
// take-over appends to the day's log (yyyymmdd.KCL, Windows-1257) in the
// register folder. Messages go through the prompter.
#pragma once

#include "core/forward.h"

#include <QString>
#include <QStringList>

namespace sales {
class InvoiceModel;
}

namespace sales::registers {

// The take-over's settings of the .pdb (section FAKTURA).
struct TakeOverSettings {
    QString folder;  // the register program's folder, with a trailing separator
    int vatCode = 18;
    bool pricesWithVat = false;
    int cashMethod = 0, chequeMethod = 0, cardMethod = 0;
};
TakeOverSettings ReadTakeOverSettings(const QString &pdbPath);

// What page "Kita" holds when the create button is pressed.
struct TakeOverRequest {
    QString registerText;   // "Kasos Nr."
    QString identityLabel;  // the register's identity from KasosAp
    QString receiptText;    // "Čekio Nr.": a number, or "z", "Z", "0" for the day
    QString dateText;       // "Čekio data", yyyy.mm.dd
};

enum class TakeOverResult { Done, Cancelled, Stopped };

// The create button: the register's identity checked, the log opened, the
// receipts taken over, the log saved. `receiptText` comes back as "0" for a
// day's report.
TakeOverResult bbSukurtiCekiClick(InvoiceModel &model, TakeOverRequest &request, const TakeOverSettings &settings,
                                  core::WorkProgress *progress = nullptr);

// The take-over itself; log lines are appended to `log`.
TakeOverResult CreateInvoiceFromRegisterReceipts(InvoiceModel &model, int registerNumber,
                                                 const QString &identityLabel, int receiptNumber,
                                                 const QString &yyyymmdd, const TakeOverSettings &settings,
                                                 QStringList &log, core::WorkProgress *progress = nullptr);

// The register's identity of KasosAp for a register number typed on a new
// invoice; false with "Toks Kasos aparatas neužregistruotas !!!" shown.
bool EditKasosNrExit(const QString &dataFolder, const QString &registerText, QString &identityLabel);

}  // namespace sales::registers
