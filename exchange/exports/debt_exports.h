// The buyers' open debts of the confirmed, unpaid sales invoices (not those
// whose payment term is of type "G", nor a debt within ±0.009): "Pirkėjų
// skolų eksportas į DAISELA" (TfEksportSkoluDaisela), one ";" line per
// invoice, and "Neapmokėtų pardavimo faktūrų eksportas į CRM"
// (TfEksportSkoluCRM), one call per buyer with its whole debt.
#pragma once

#include "core/forward.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

class CrmDebtSink;
struct CrmLogin;

struct DaiselaDebt {
    int FaktNr = 0;
    QString DokumentoNr;
    QString BuyerCode;  // the company code, the client code when it has none
    QString TPav;
    double Debt = 0;
    QString Zenklas;
    QString DueDate;  // yyyy-mm-dd; empty without a positive term
};

// The invoices in number order (buyers of kind 10 left out). Cancelled
// through the progress: *cancelled set.
QList<DaiselaDebt> SelectDaiselaDebts(const QString &dataFolder, core::WorkProgress *progress = nullptr,
                                      bool *cancelled = nullptr);
// The lines (Windows-1257, CR LF), the company's own code first in each.
QByteArray DaiselaBytes(const QList<DaiselaDebt> &debts, const QString &ownCode);

struct DaiselaExportResult {
    enum class Status { Written, BadFolder, Cancelled, Failed };
    Status status = Status::Failed;
    QString file;
    QString message;  // what the window shows on failure
    int lines = 0;
};

// "Eksportuoti": "XATS" + yyyymmdd of `today` + ".csv" in the folder (the
// work folder when none; a missing, data or program folder refused). A
// cancelled run writes nothing.
DaiselaExportResult ExportDaiselaDebts(const QString &dataFolder, const QString &folder, const QString &ownCode,
                                       const QDate &today, core::WorkProgress *progress = nullptr);

struct CrmSettings {
    QString keyField = QStringLiteral("įmones kodas");  // Laukas1
    QString debtField = QStringLiteral("skola");        // Laukas2
};

struct CrmDebtRunResult {
    QStringList log;    // the window's log memo
    QString error;      // a stop shown to the user ("Nenurodytas vartotojas", no service)
    bool finished = false;  // "Duomenų eksportas baigtas." is said
    int updates = 0;
};

// The run: the debt field cleared, then one update per buyer whose debts
// add up to more than ±0.009 and who is in the clients (one without a
// company code logged, not sent). A sink that is not reached ends the run.
CrmDebtRunResult ExportCrmDebts(const QString &dataFolder, CrmDebtSink &sink, const CrmLogin &login,
                                const CrmSettings &settings, core::WorkProgress *progress = nullptr);

}  // namespace exchange
