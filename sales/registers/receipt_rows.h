// Register receipts taken over into a sales invoice (cekis1.db, one row a
// receipt; cekis2.db, one row a receipt line) as the take-over leaves them
// pending in the invoice: written by the invoice's save inside its write
// transaction, under the number the save took, or dropped with the invoice.
#pragma once

#include <QList>
#include <QString>

namespace sales::registers {

struct ReceiptKey {
    int KasosNr = 0;
    QString KasosID;
    int CekisNr = 0;
    QString CekisData;  // yyyy.mm.dd
    bool operator==(const ReceiptKey &o) const {
        return KasosNr == o.KasosNr && KasosID == o.KasosID && CekisNr == o.CekisNr && CekisData == o.CekisData;
    }
};

struct ReceiptHeaderRow {
    ReceiptKey key;
    int Kasininkas = 0;
    double NuolAntkSuma = 0;
    double BendraSuma = 0;
    double PVMSuma = 0;
};

struct ReceiptLineRow {
    ReceiptKey key;
    int PrekeKodas = 0;
    double PrekeTotal = 0;
    double PrekePVM = 0;
    double PrekeQTY = 0;
    double PrekeNuolAntkSuma = 0;
};

struct PendingReceipts {
    QList<ReceiptKey> removed;  // stored receipts taken over again
    QList<ReceiptHeaderRow> headers;
    QList<ReceiptLineRow> lines;
    bool isEmpty() const { return removed.isEmpty() && headers.isEmpty() && lines.isEmpty(); }
    void clear() { *this = PendingReceipts(); }
};

// Writes the pending rows, the headers under invoiceNumber, inside the
// caller's write transaction; an engine error goes to the caller, which
// rolls the whole save back.
void WritePendingReceipts(const QString &dataFolder, const PendingReceipts &pending, int invoiceNumber);

// The stored receipt header of the key; false when there is none.
bool ReceiptStored(const QString &dataFolder, const ReceiptKey &key);

}  // namespace sales::registers
