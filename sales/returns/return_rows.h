// The rows of an open sales return (TfPardGraz) as its model, computation
// and save share them: the goods rows of GrazPrekes (one per lot an
// invoice line was issued from), the account rows of GrazBuh and the totals.
#pragma once

#include "documents/returns/return_totals.h"

#include <QString>

namespace sales {

// A goods row of GrazPrekes.
struct SalesReturnLine {
    int Nr = 0;  // buffer order
    int Kodas = 0;
    QString Pavadinimas;
    QString Vnt;
    double Savikaina = 0;   // unit cost of the lot sold from
    double Kaina = 0;       // unit price
    double Kiekis = 0;      // sold from this lot and not yet returned
    double GrazKiekis = 0;  // returned
    double Suma = 0;
    int Pvm = 0;
    int Pkodas = 0;   // department
    int Faktnr = 0;   // the invoice it comes from
    QString SasD;     // cost of sales
    QString SasK;     // stock
    QString SasP;     // sales (returns)
    QString SkolSask; // the buyer's debt account
    int NurMetodas = 0;
    double PVMSuma = 0;
    int TekstoNr = 0;
    bool Tara = false;
    double Proc = 0;  // discount per cent (discount mode 1)
    int Projekt = 0, Objekt = 0;
    QString Istraipsnis;
};

// An account row of GrazBuh: one ledger line (account, the account on the
// other side, department, project, object, expense item) with its debit and
// credit kept unrounded.
struct SalesReturnAccount {
    QString Saskaita;
    QString KSask;
    int Pkodas = 0;
    int Projekt = 0, Objekt = 0;
    QString Istraipsnis;
    double Dsuma = 0, Ksuma = 0;
    QString Turinys;  // the account's name, shown only
};

struct ReturnTotals : documents::ReturnTotalsCommon {
    double discount = 0;  // "Antk/nuol."
    double cost = 0;
};

// Buyer kinds (Poztp) the return treats apart.
inline constexpr int kNotVatPayer = 7;
inline constexpr int kVatInsideA = 8;
inline constexpr int kVatInsideB = 9;
inline constexpr int kInternalDepartment = 11;

}  // namespace sales
