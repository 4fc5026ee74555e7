// Electronic invoices, one file per ticked invoice (TfEksportPardXMLNorfa):
// for the e-document service TELEMA an "E-Document" in UTF-8, "Invoice-" +
// internal number; for the retail chain Norfa a "Document-Invoice" in
// Windows-1257, "SF_" + internal number. Each ".XML" with LF ends beside its
// ".TXT" twin with CR LF; values escaped, one VAT group per code.
#pragma once

#include "exchange/exports/partner_invoices.h"
#include "core/forward.h"

#include <QByteArray>
#include <QStringList>

namespace exchange {

struct NorfaSettings {
    bool telema = false;  // else Norfa
    QString sender;       // the own ILN/GLN code
    bool delivery = false;  // Norfa: the "<Delivery>" block in the header
    PartnerCompany company;
    PartnerNumbers numbers;
};

// One invoice's file text with LF ends.
QByteArray EDocumentXml(const PartnerInvoiceRow &invoice, const PartnerInvoiceData &data, const NorfaSettings &s);
QByteArray DocumentInvoiceXml(const PartnerInvoiceRow &invoice, const PartnerInvoiceData &data, const NorfaSettings &s);

// "Invoice-<FNr>.XML" or "SF_<FNr>.XML".
QString NorfaFileName(bool telema, qint64 internalNumber);

struct NorfaFormingResult {
    bool finished = false;  // every ticked invoice was looked at
    int written = 0;
    int skipped = 0;  // deleted since the selection
    QStringList files;  // the ".XML" files written
    QString message;    // what the window shows
};

// "Formuoti": the ticked invoices' files into the folder (the work folder
// when none is typed; never a missing, data or program folder). A file that
// cannot be replaced stops the forming; the earlier files stay.
NorfaFormingResult FormNorfaDocuments(const QString &dataFolder, const QString &folder,
                                      const QList<PartnerInvoiceRow> &rows, const NorfaSettings &s,
                                      core::WorkProgress *progress = nullptr);

}  // namespace exchange
