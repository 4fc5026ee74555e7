// The printing of a receipt (TIplaukos.Spausdinti) and its cash receipt
// order (TfrmKasosOrd): the values the receipt keeps for printing, the texts
// of its "Reikalavimas" and "Orderis" pages filled where empty, the order's
// fields, and the positioned printout onto a pre-printed blank, each item at
// millimetres the company keeps in the .pdb (sections ORDERIS and KVITAS).
// Window-free: the windows pass the page texts in and show what comes back.
#pragma once

#include "printforms/forward.h"

#include <QList>
#include <QString>

namespace payments {

class ReceiptModel;

// The texts of the receipt's pages "Reikalavimas" and "Orderis".
struct ReceiptPageTexts {
    QString purpose;       // "Mokėjimo paskirtis:"
    QString invoices;      // "Apmokamos faktūros:"
    QString receivedFrom;  // "Primta iš:"
    QString basis;         // "Pagrindas:"
    QString annex;         // "Priedėlis:"
};

// What the print command keeps for the cash order and the type-4 forms.
struct ReceiptPrintValues {
    double baseAmount = 0;
    QString correspondentAccount;
    QString series;
    QString number;
};

// Steps before the print dialog: the base amount, the correspondent account,
// the empty page texts filled (purpose, invoices, "Primta iš:" with
// "Pagrindas:"). The series and number come with the order (below).
ReceiptPrintValues PrepareReceiptPrint(ReceiptModel &model, ReceiptPageTexts &texts);
// A receipt through a bank prints no cash order.
bool ReceiptThroughBank(const ReceiptModel &model);
// "Čia yra įplaukos iš banko." and "Spausdinamos tik įplaukos į kasą." on two lines.
QString BankReceiptText();

// The fields of TfrmKasosOrd.
struct CashReceiptOrder {
    QString lblImone;
    QString LabelSerija, LabelNumeris;
    QString lblMetai, lblMenuo, lblDiena;
    QString lblSask;
    QString ebAASifras, ebTPSifras;
    QString lblLt, lblct;
    QString ebMoketojas, ebMoketojas1;
    QString ebPagrindas, ebPagrindas1;
    QString lblSZLt1, lblSZct;
    QString ebPriedelis, ebPriedelis1;
    QString ebBuhalteris, ebKasininkas;
};

// The order of the receipt: the series and number split by the method's
// number length (kept into values), the date, the account, the base amount
// in units and two cent digits, payer, basis and words (with the currency
// and cents words when amountWithCurrency, the .pdb PajamuOrderio/SumaBeLt).
CashReceiptOrder CashReceiptOrderOf(ReceiptModel &model, ReceiptPrintValues &values, bool amountWithCurrency);
// Whole units and two cent digits of a base amount ("345", "28").
void SplitUnitsAndCents(double amount, QString *units, QString *cents);
// The payment document number split by the number length: the last
// `length` characters are the number, the rest the series.
void SplitSeriesAndNumber(const QString &documentNumber, int length, QString *series, QString *number);

// One item placed on the blank.
struct PlacedText {
    QString section;  // "ORDERIS" or "KVITAS"
    QString item;     // "IMONE", "Serija", ...
    QString text;
    int x = 0, y = 0;  // millimetres from the sheet's left and top edges
};

enum class PositionsResult { Done, Busy, Failed };

// The positions of every item in the order of printing, read from the .pdb
// under its lock; the keys that were missing or no numbers get their
// defaults written in the same locked update, and keys written meanwhile by
// another station stay. Serija and Numeris are never written, and placed
// only when both their X and Y are not 0. Busy: the file stayed held (3 s).
PositionsResult PlaceCashReceiptOrder(const QString &pdbPath, const CashReceiptOrder &order, QList<PlacedText> *out,
                                      int waitMs = 3000);
// The text the window shows for a result other than Done.
QString PositionsFailureText(PositionsResult result, const QString &pdbPath);

// Draws the placed items: the left edge at (X - 5) mm and the bottom at
// (Y - 5) mm inside the printable area, with dotsPerMm of the printer and
// the height of "ĄČĘĖĮŠŲŪŽąčęėįšųūž" in the font.
void DrawCashReceiptOrder(printforms::Canvas &canvas, const QList<PlacedText> &items, double dotsPerMmX,
                          double dotsPerMmY, int textHeight);
// The sample whose height places the texts.
QString CashReceiptHeightSample();

}  // namespace payments
