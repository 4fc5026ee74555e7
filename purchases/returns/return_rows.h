// The rows of an open purchase return (TfPirkgraz) as its model, computation
// and save share them: the goods rows of GrazPrekesPirk, the account rows of
// GrazBuhPirk and the totals.
#pragma once

#include "documents/returns/return_totals.h"

#include <QString>

namespace purchases {

// The return's modes (the radio group "Grąžinimas").
enum class ReturnMode { ByInvoice = 0, Fifo = 1 };

// A goods row of GrazPrekesPirk.
struct PurchaseReturnLine {
    int Nr = 0;
    int Kodas = 0;
    QString Pavadinimas;
    QString Vnt;
    double Kaina = 0;       // the return's unit price (the invoice's unit cost by invoice)
    double Kiekis = 0;      // returnable (by invoice): left in the invoice's lot
    double GrazKiekis = 0;  // returned
    double Suma = 0;
    int Pvm = 0;
    int Pkodas = 0;
    int Faktnr = 0;         // the returned invoice
    QString SasD, SasP;     // price differences below and above the lots' cost (FIFO)
    QString SasK;           // stock
    QString SkolSask;       // the supplier's debt account
    double PVMSuma = 0;
    int SaskNr = 0;         // the returned invoice's book number
    int EilNr = 0;          // the invoice line
    bool Tara = false;
    int TekstoNr = 0;
    QString Tekstas;
    bool Sand = false;      // the goods are kept in stock
    double PardKaina = 0, PardSuma = 0;
    double PirkimKaina = 0;  // the purchase price before the return
    double VKaina = 0, VSuma = 0;
    QString Artikulas;
};

// An account row of GrazBuhPirk; Pozymis "t" marks a credit that goes into
// the purchase book.
struct PurchaseReturnAccount {
    QString Saskaita;
    QString KSask;
    int Pkodas = 0;
    double Dsuma = 0, Ksuma = 0;
    QString Pozymis;
    QString Turinys;  // shown only
};

struct PurchaseReturnTotals : documents::ReturnTotalsCommon {
    double saleSums = 0;
};

// The mark of an account row the purchase book takes.
inline constexpr char kBookMark[] = "t";

}  // namespace purchases
