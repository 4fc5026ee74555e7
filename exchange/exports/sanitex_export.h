// The sales of a period for the logistics company Sanitex
// (TfEksportXMLSanitex): a picking request, one order per ticked invoice with
// its goods lines, "S" + send date; and a receive request, the quantity of
// each goods item over those invoices in code order, "V" + send date. Both
// Windows-1257, each ".XML" with LF ends beside its ".TXT" twin with CR LF,
// values escaped.
#pragma once

#include "exchange/exports/partner_invoices.h"

#include <QByteArray>
#include <QStringList>

namespace exchange {

struct SanitexSettings {
    QString sender;    // "Siuntėjo kodas"
    QString sendDate;  // "Siuntimo data", yyyy.mm.dd
    QString branch;    // "Padalinys"
    QString number;    // "Numeris", the receive document's
    bool shipInvoice = false;  // "Tipas": "ShipInvoice", else "Invoice"
    QString today, time;       // the receive document's date and time as shown
    PartnerCompany company;
    PartnerNumbers numbers;
};

// A goods item's quantity over the ticked invoices.
struct SanitexReceiveLine {
    qint64 code = 0;
    QString article, name;
    double quantity = 0;
};

// The quantities per goods code in code order; lines of a negative
// quantity lower the sum.
QList<SanitexReceiveLine> SanitexReceiveLines(const QList<PartnerInvoiceRow> &rows,
                                              const QHash<qint64, PartnerInvoiceData> &data);

// The files' texts with LF ends; invoices missing from data are left out.
QByteArray PickingRequestXml(const SanitexSettings &s, const QList<PartnerInvoiceRow> &rows,
                             const QHash<qint64, PartnerInvoiceData> &data);
QByteArray ReceiveRequestXml(const SanitexSettings &s, const QList<SanitexReceiveLine> &lines);

// "S" or "V" and the send date as yyyymmdd, ".XML".
QString SanitexFileName(bool picking, const QString &sendDate);

struct SanitexFormingResult {
    bool written = false;  // both files
    QStringList files;     // the ".XML" files written
    int skipped = 0;       // invoices deleted since the selection
    QString message;
};

// "Formuoti": both files into the folder (the work folder when none is
// typed; never a missing, data or program folder). A receive request that
// cannot be written leaves the picking request written.
SanitexFormingResult FormSanitexRequests(const QString &dataFolder, const QString &folder,
                                         const QList<PartnerInvoiceRow> &rows, const SanitexSettings &s);

}  // namespace exchange
