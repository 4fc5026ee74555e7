// Receipts formed from the payments of a bank statement or payment file that
// a window staged: each payment a receipt (ipl1-ipl3) paying the client's
// open sales invoices oldest first, an advance when nothing is open, or a
// fee receipt; a confirmed one raises the invoices' paid amounts and posts
// its ledger operation (type 3). One run is one write transaction: all its
// receipts or none.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

// One staged payment as the forming reads it.
struct StagedPayment {
    int line = 0;        // the staged row's number, for the messages
    QString Mnum;        // the statement's document number (the receipt's Pnum)
    QString MData;       // yyyy.mm.dd
    qint64 TpKodas = 0;
    QString TPav;
    double Suma = 0;     // base currency
    bool Formuoti = true;
    int Pozymis = 0;     // 0 client payment, 1 tuition, 2 payment voucher (fee)
    int Pozymis1 = 0;    // 1: the payer was not recognised, the default client used
    bool Tvirtinti = false;
    // Fee rows only.
    int MokBudas = 0;
    int Pkodas = 0;
    QString MokKodas;
    QString Dsask;
    QString Ksask;
    QString Istraipsnis;         // fee rows of the receipt import: the income account typed
    bool accountMissing = false; // fee rows of the receipt import: no fee parameter for it
    // The currency of a sheet import's payment: base = Suma x Vkursas / Vkiekis.
    double Vkursas = 1;
    int Vkiekis = 1;
    // Shown by the staging windows.
    int Vkodas = 0;
    QString ASask;
    QString BankoKodas;
    QString Paskirtis;           // the Accounts style: the receipt's text
    double Skola = 0;
    bool formed = false;  // its receipt was formed by an earlier run
    // An invoice the import matched already (-1: the client's open invoices).
    qint64 invoice = -1;
    QString invoiceDate;
    QString invoiceAccount;
};

// How the receipts are written: as the statement window writes them, or as
// the receipt import's sheet mode does (the method's currency: invoices of
// that currency matched on VSuma - VApsuma, no bank account, no document
// number on the header), or as the statement window but paying the client's
// invoices whose document number (DokumentoNr) the row's Paskirtis holds,
// the excess on the last one paid (ITELLA), or as the communal payments
// window writes them (the invoices' departments on the lines, the walk
// stopping when the money is placed, no bank account), or with the two
// accounts the payment file names (fee rows: AIVA).
enum class FormingStyle { Statement, Sheet, Document, Communal, Accounts };

struct FormingOptions {
    FormingStyle style = FormingStyle::Statement;
    QString methodText;    // "Mok. būdas"
    QString bankAccount;   // the "A/S" label
    bool confirmAll = false;     // "Formuoti patvirtintas įplaukas" (rows of recognised payers)
    bool confirmMarked = false;  // "Patvirtinti tik pažymėtas  įplaukas" (rows with Tvirtinti)
    bool allAdvances = false;    // "Visas įplaukas formuoti kaip avansines" (communal)
};

struct FormingOutcome {
    enum class Status {
        Formed,     // committed (possibly nothing to form)
        Stopped,    // the method or its account is wrong: nothing written
        Cancelled,  // "Nutraukti": nothing written
        Failed,     // a row could not be formed: nothing written
    };
    Status status = Status::Formed;
    QString message;           // what the window shows; empty when there is nothing to say
    int failedLine = 0;        // the staged line of a failure
    QList<int> formedLines;    // to be marked formed
    QList<qint64> receipts;    // the receipt numbers, in the order formed
    QList<int> duplicateLines; // refused: their receipt exists already
    QList<int> refusedLines;   // refused for a reason of their own (tuition rows)
    QStringList refusals;      // "Eilutė 4: ..." for each of them
    QList<int> invoices;       // the sales invoices made for tuition payments
};

// The confirmation of one row.
bool FormsConfirmed(const FormingOptions &options, const StagedPayment &row);

FormingOutcome FormReceipts(const QString &dataFolder, const QList<StagedPayment> &rows,
                            const FormingOptions &options, core::WorkProgress *progress = nullptr);

}  // namespace bank
