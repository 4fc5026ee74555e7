// Payments for communal services from the files of the post office (a
// TAB-separated text or a dBase table), "Butų ūkis" and "Versme" (fixed
// positions): pure readers from lines to payments and error lines, the
// reading into the window's own staging table with the payer found among the
// clients, and the receipts formed from the ticked rows in one transaction.
#pragma once

#include "bank/receipts/receipt_forming.h"
#include "core/forward.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

class StatementTable;

enum class CommunalLayout {
    PostText,  // "Lietuvos paštas", text file
    PostDbf,   // "Lietuvos paštas", dBase file
    Flat,      // "Butų ūkis"
    Versme,    // "Versme"
};

struct CommunalPayment {
    int line = 0;
    QString payerCode;
    double amount = 0;
    QString number;  // the payment number (empty when the layout has none)
};

struct CommunalRead {
    QList<CommunalPayment> payments;
    QStringList errors;  // "Eilutė 12, laukas 9: „12a4“ – ne skaičius"
    QString stop;        // the file is no table of the layout: nothing read
};

// One line (without its end). False with *error when the amount is text
// that is no number; true with *skip for a line the layout passes over.
bool ParsePostLine(const QString &text, int line, CommunalPayment *out, QString *error);
bool ParseFlatLine(const QString &text, int line, CommunalPayment *out, QString *error, bool *skip);
bool ParseVersmeLine(const QString &text, int line, CommunalPayment *out, QString *error, bool *skip);
// A text layout read as a stream, line by line (UTF-8 or Windows-1257 per line).
CommunalRead ReadCommunalText(QIODevice &in, CommunalLayout layout, core::WorkProgress *progress = nullptr);
// The post office's dBase table: the first field the payer, Mok_Data the
// payment number, Suma the amount; deleted records left out.
CommunalRead ReadPostDbf(const QString &path);

struct CommunalRequest {
    CommunalLayout layout = CommunalLayout::PostText;
    QString path;
    QString date;        // the page's "Data" (yyyy.mm.dd)
    QString methodText;  // the page's "Mok. būdas"
    bool byAccount = false;  // "Butų ūkis": "Sąskaitos kodas" (the client's SaskNr1)
};

struct CommunalStaging {
    QString stop;        // nothing read: the file is missing or no table of the layout
    QStringList errors;  // the protocol: lines not read and payers not found
    int staged = 0;
    int notFound = 0;
};

// "Atrinkti": the staged rows replaced by the file's payments of known payers.
CommunalStaging StageCommunalFile(const QString &dataFolder, const CommunalRequest &request, StatementTable &table,
                                  core::WorkProgress *progress = nullptr);

struct CommunalForming {
    QString methodText;   // the method of the page read last
    bool confirm = false;       // "Formuoti patvirtintas įplaukas"
    bool allAdvances = false;   // "Visas įplaukas formuoti kaip avansines"
};

// "Gerai": the ticked rows formed (nothing when the table is empty).
FormingOutcome FormCommunalReceipts(const QString &dataFolder, StatementTable &table, const CommunalForming &forming,
                                    core::WorkProgress *progress = nullptr);

}  // namespace bank
