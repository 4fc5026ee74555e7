// The supplier's advances offered to a purchase invoice: the confirmed
// advance payments of the supplier dated on or before the invoice, what is
// left of each (per payment line with its dimensions, or per payment), and
// the coverings an invoice stored (pirkim5.db) laid back over them.
#pragma once

#include "purchases/invoice/invoice_rows.h"

#include <QList>
#include <QString>

namespace purchases {

struct AdvanceQuery {
    int supplier = 0;
    QString invoiceDate;  // "yyyy.mm.dd"
    QString contract;     // the invoice's contract edit; empty: any
    int invoice = 0;      // this invoice: its own coverings are not subtracted
    bool byContract = false;  // Pirkimai/AvansaiPagalSutartis
    bool byLines = false;     // Pirkimai/MokPagalProjektus: one row per payment line
};

// The rows the buffer offers, in the order of the supplier's payments.
QList<AdvanceRow> SupplierAdvances(const QString &dataFolder, const AdvanceQuery &query);

// A covering an invoice stored (pirkim5.db).
struct StoredCovering {
    int MokNr = 0;
    int Vkodas = 0;
    double Suma = 0, VSuma = 0, SumMokVal = 0;
    QString KursoSask;
    double KursoPasikeit = 0;
    int Projekt = 0, Objekt = 0, Pkodas = 0;
    QString Istraipsnis;
};
QList<StoredCovering> StoredCoverings(const QString &dataFolder, int invoice);

// Lays the stored coverings over the offered rows (by payment and
// dimensions). A covering without its row gets a row of its own with its
// keys (a confirmed invoice's rows are all laid so).
void LayCoverings(QList<AdvanceRow> &rows, const QList<StoredCovering> &stored, bool confirmed,
                  const QString &dataFolder);

}  // namespace purchases
