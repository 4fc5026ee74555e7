// Receipts without an invoice number (TfIplaukosBeDokument without its
// window): confirmed receipt lines that name no invoice and are no advance
// are listed per receipt, and their amount is moved onto the receipt's first
// line that names an invoice, raising that invoice's paid amount.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

#include <functional>

namespace payments {

// A row of dengipl.
struct ReceiptWithoutInvoice {
    int Mnum = 0;
    int Tpkodas = 0;
    double Suma = 0;   // the lines without an invoice number, base currency
    double VSuma = 0;  // the same in the receipt's currency
};

class ReceiptsWithoutInvoice {
public:
    explicit ReceiptsWithoutInvoice(const QString &dataFolder);

    static QString caption();

    // The listing (FormCreate): one statement over the receipt lines.
    void List(core::WorkProgress *progress = nullptr);
    const QList<ReceiptWithoutInvoice> &rows() const { return rows_; }
    // "Pašalinti eilutę": the receipt is left alone.
    void removeRow(int row);

    // "Užrašyti": every listed receipt in one write transaction. A receipt
    // none of whose lines names an invoice is left unchanged and stays
    // listed; the moved ones leave the list. A throw rolls all of it back and
    // keeps the list.
    void Uzrasyti(const std::function<void()> &beforeCommit = {});

private:
    QString folder_;
    QList<ReceiptWithoutInvoice> rows_;
};

}  // namespace payments
