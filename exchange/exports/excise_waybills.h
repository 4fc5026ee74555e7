// "Krovinio važtaraščių eksportas į AAPJP" (TfVaztarEkspAAPJP): the waybills
// of a period carrying excise goods, chosen in a list, written for the
// excise administration's system: per waybill a header line of 37 fields,
// then one line per excise line of its sales invoice, "$" closing the
// waybill. Windows-1257, CR LF.
#pragma once

#include "core/forward.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace exchange {

// A row of the selection list.
struct ExciseWaybillRow {
    int Nr = 0;  // vaztar1.Nr
    QString Faktnr;  // the waybill's number
    QString Faktd;   // its date
    int TpKodas = 0;
    QString Tpav;    // empty when the client is missing
    double Suma = 0;
    bool Tvirtinti = true;
};

// "Atrinkti": the waybills of sales invoices dated from..to with an excise
// sum, in number order. Cancelled through the progress: the rows so far.
QList<ExciseWaybillRow> SelectExciseWaybills(const QString &dataFolder, const QString &from, const QString &to,
                                             core::WorkProgress *progress = nullptr);

struct ExciseSettings {
    QString DokumentoNr;    // the DAA number's prefix
    QString Sandelys;       // excise warehouse number
    QString SandelioBukle;  // its status
    QString Operacija;      // dispatch operation
};

struct ExciseParty {
    QString name, code, vatCode, address;
};

// A name as two fields: what follows its first blank (at most 24
// characters, trimmed), then what precedes it; without a blank "" and the name.
QPair<QString, QString> SplitPersonName(const QString &name);

// The file's bytes for the ticked waybills (numbers in `ticked`) of the
// period, in the order of `rows`; a waybill gone since the selection is
// passed over.
QByteArray ExciseWaybillBytes(const QString &dataFolder, const QString &from, const QString &to,
                              const QList<ExciseWaybillRow> &rows, const ExciseSettings &settings,
                              const ExciseParty &company);

struct ExciseExportResult {
    bool written = false;
    QString file;
    QString message;  // what the window shows on failure
};

// "Eksportuoti": the file the settings name (a bare name in the work folder;
// a missing, data or program folder refused); a failed write keeps the old file.
ExciseExportResult ExportExciseWaybills(const QString &dataFolder, const QString &file, const QString &from,
                                        const QString &to, const QList<ExciseWaybillRow> &rows,
                                        const ExciseSettings &settings, const ExciseParty &company);

}  // namespace exchange
