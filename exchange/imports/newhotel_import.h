// "NH" (TfImportNewHotel, hub import item 28): one business day of the hotel
// program NewHotel from its four day files NH<yyyymmdd>1.txt … 4.txt — the
// day's income by goods item, its receipts by payment method, the invoices
// issued to companies and their lines. One run forms the day's income sales
// invoice, one receipt per payment method and one sales invoice per company
// invoice, through a clearing account; each document is one write
// transaction, and the goods, goods groups, payment methods and clients
// the files name but the company lacks are made in the transaction of the
// first document that needs them.
#pragma once

#include "exchange/imports/import_report.h"
#include "documents/forward.h"

#include <QChar>
#include <QString>

#include <functional>
#include <memory>

namespace exchange {

inline constexpr char kNewHotelSection[] = "ImportasNewHotel";

// The settings of the page "Parametrai".
struct NewHotelSettings {
    QString FailuAdresas;     // folder of the day files
    QString PajamuDeb;        // the clearing account
    QString PajamuKlientas;   // client of the income invoice
    QString IplaukuKlientas;  // client of the receipts
    QString IplaukuKodas;     // standing receipt (pastmok.db, Pozymis 2) giving the receipts' credit account
    QString PardavimuDeb1;    // company invoices paid in cash
    QString PardavimuDeb2;    // company invoices paid by transfer
    QString Mbudas;           // a money account of file 2 not imported
    QString Padal;            // department of everything imported
};

struct NewHotelRun {
    QString stop;          // "Nenurodyta data" or "Nesutvarkyti importo parametrai."
    ImportReport report;   // the protocol ("Klaidos") and each document formed
    int formed = 0;
    // 43 when anything was refused or missing, else 35.
    int finishingCode() const { return report.finishingCode(); }
};

// A day file n (1..4) in the folder, its name matched without regard to case;
// the name as it would be when there is none.
QString newHotelDayFile(const QString &folder, const QString &date, int n);
// The fields of a day-file line: files 1 and 2 read a field only when a ";"
// follows it; files 3 and 4 repeat the rest of a short line in every later field.
QStringList newHotelFields(const QString &line, int count, bool repeatRest);

class NewHotelImport {
public:
    // The four staging tables in the work folder, dropped with the object.
    NewHotelImport(const QString &dataFolder, const QString &workFolder);
    ~NewHotelImport();
    NewHotelImport(const NewHotelImport &) = delete;
    NewHotelImport &operator=(const NewHotelImport &) = delete;

    // "Importuoti" for the day (yyyy.mm.dd). beforeCommit: a test hook run
    // before each document's commit (its document reference).
    NewHotelRun SpeedButton3Click(const QString &pdbPath, const QString &date, const NewHotelSettings &settings,
                                  QChar decimalSeparator = QLatin1Char('.'),
                                  const std::function<void(const QString &)> &beforeCommit = {});

    QString workFolder() const;
    QString invoices() const;  // ImportNPard1
    QString income() const;    // NHpajam
    QString receipts() const;  // NHiplaukos

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> invoices_, lines_, income_, receipts_;
};

}  // namespace exchange
