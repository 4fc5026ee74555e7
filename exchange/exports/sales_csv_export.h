// "Pardavimo faktūrų eksportas į CSV" (TfEksportPardCSV): the confirmed sales
// invoices of a period (not those whose payment term is of type "G") chosen
// in a list, then written one file line per goods line, each repeating its
// invoice's header values. Texts in double quotes (quotes inside doubled),
// numbers with "." decimals, Windows-1257, CR LF.
#pragma once

#include "core/forward.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace exchange {

// A row of the selection list.
struct SalesExportInvoice {
    int Fnr = 0;         // pard1.FaktNr
    QString Faktnr;      // DokumentoNr
    QString Faktd;       // yyyy.mm.dd
    int TpKodas = 0;
    QString IKodas;
    QString TPav;
    double Suma = 0;
    bool Formuoti = true;
};

// A goods line of an invoice as the file shows it.
struct SalesExportLine {
    int FaktNr = 0;
    int PrKodas = 0;
    bool goodsFound = false;  // the code is in prekes.db
    QString PrPav, Artikulas, Paieska;
    double Kaina = 0, PrKiekis = 0, Proc = 0, PrSuma = 0;
};

struct SalesCsvFormat {
    QString provider;         // the company's name
    QString deliveryAddress;  // "Pristatymo adresas"
    int priceDecimals = 2;    // the company's sale-price decimals
    int quantityDecimals = 2;
};

// "Atrinkti": the invoices dated from..to (yyyy.mm.dd) with `TPoz` "T" and
// no payment term of type "G", ticked, in number order. Cancelled through
// the progress: the rows read so far.
QList<SalesExportInvoice> SelectSalesCsvInvoices(const QString &dataFolder, const QString &from, const QString &to,
                                              core::WorkProgress *progress = nullptr);

// The file's heading line.
QString salesCsvHeading();
// The file's lines for the ticked invoices, in the order of `lines` (each
// invoice's lines together, in line order); lines of other invoices left out.
QByteArray SalesCsvBytes(const QList<SalesExportInvoice> &invoices, const QList<SalesExportLine> &lines,
                         const SalesCsvFormat &format);

// The goods lines of the invoices dated from..to, by invoice number and line.
QList<SalesExportLine> ReadSalesCsvLines(const QString &dataFolder, const QString &from, const QString &to);

struct SalesCsvExportResult {
    int errorCode = 0;  // 42: the folder does not exist; 0 with `error` empty: written
    QString error;      // a refused or failed write, named
    QString file;
    int lines = 0;      // goods lines written
};

// "Formuoti": the file "DVT" + period text + ".CSV" in the folder (the work
// folder when none is set; never the data or program folder), written whole
// through output::OutputFile.
SalesCsvExportResult ExportSalesCsv(const QString &dataFolder, const QString &folder, const QString &periodText,
                                    const QString &from, const QString &to, const QList<SalesExportInvoice> &invoices,
                                    const SalesCsvFormat &format);

}  // namespace exchange
