// "Pardavimo faktūrų formavimas iš užsakymų" (TfUzsakFakturuFormav): the
// sales orders of a period listed, each ticked one written as an unapproved
// sales invoice (header and lines) whole or not at all, its invoice number
// checked and its document series kept inside its write; the invoices are
// committed in batches (documents::BatchedSaves). An order linked to an
// invoice (its `Uzsakymas`) is never formed again: it is listed unticked
// with its invoice, a run after a failure forms only the orders not yet
// invoiced, and a formed order is unticked once its invoice is committed.
// The list is this object's own.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace contracts {

struct OrderToInvoice {  // a PardUzsak row
    int Numeris = 0;
    QString Data;
    int TpKodas = 0;
    QString TPav;
    double Suma = 0;  // SusumuotaViso
    bool Formuoti = true;
    int Padalinys = 0;
    int TpPadalinys = 0;
    QString Komentaras;
    int Asmuo = 0;
    int Agentas = 0;
    int invoice = 0;  // the invoice the order is linked to when listed; 0 none
};

struct OrderFormingResult {
    QList<int> invoices;    // written, in order
    QStringList refused;    // orders left out, with the reason
    QStringList invoiced;   // orders left out: invoiced before ("Užsakymas n: ...")
    bool cancelled = false;
};

class OrderInvoiceForming {
public:
    explicit OrderInvoiceForming(const QString &dataFolder = QString());

    // Opening: the highest invoice number + 1 and the series' next document
    // number (param.db 106: Lauk1 + Lauk2 + 1 padded to Pav2 digits); empty
    // without a series.
    int nextInvoiceNumber() const;
    QString proposedDocumentNumber() const;

    // "Atrinkti": the sales orders dated from..to (yyyy.mm.dd), each ticked
    // but one already linked to an invoice (its `invoice`), which is listed
    // unticked and cannot be ticked. A cancel keeps the rows listed so far
    // (false).
    bool Atrinkti(const QString &from, const QString &to, core::WorkProgress *progress = nullptr);
    const QList<OrderToInvoice> &rows() const { return rows_; }
    void setTicked(int row, bool on);
    int tickedCount() const;

    // "Formuoti": each ticked order an invoice dated invoiceDate, numbered
    // from startNumber (1 when not a number; a taken number gives the
    // highest + 1), with document numbers from documentNumber on (its last
    // Pav2 characters the number).
    OrderFormingResult Formuoti(const QString &invoiceDate, const QString &startNumber,
                                const QString &documentNumber, core::WorkProgress *progress = nullptr);

    // Runs inside each invoice's write just before it is kept (tests fail it).
    std::function<void(const OrderToInvoice &)> beforeKept;
    // Invoices per write transaction (a durable commit each batch).
    int batchDocuments = 500;

private:
    struct FormingTables;
    void formOne(const OrderToInvoice &o, int number, const QString &date, const QString &docNumber,
                 const QString &prefix, qint64 docValue, FormingTables &tables);

    QString folder_;
    QList<OrderToInvoice> rows_;
};

}  // namespace contracts
