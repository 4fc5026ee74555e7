// The rows of an open sales invoice as the model and its computations share
// them: the header values, the goods lines (parp), the account lines (pars)
// and the buyer's advances (PagAvans). Dates are "yyyy.mm.dd" texts, as the
// invoice compares them; amounts are doubles rounded only where the rules
// round.
#pragma once

#include "ddf/rows/pard1.h"
#include "documents/advance_buffer.h"

#include <QString>

namespace sales {

// The header as pard1.db holds it (the generated row of the table), as the
// window shows it and the computations read it. A new header is in the base
// currency: rate 1 for 1 unit.
struct InvoiceHeader : ddf::rows::pard1 {
    InvoiceHeader() {
        Vkursas = 1;
        Vkiekis = 1;
    }
};

// One goods line of the buffer parp.
struct LineRow {
    int Nr = 0;  // line order
    int Kodas = 0;  // goods code; 0: a line without goods
    QString Pavadinimas;
    QString Vnt;
    double Kiekis = 0;
    double Kaina = 0;  // invoice currency
    double Proc = 0;
    double Suma = 0;  // invoice currency
    int Pvm = 0;
    double Savikaina = 0;
    QString Pnur;
    double Nur_Kie = 0;
    double Pelnas = 0;
    double SvkSuma = 0;
    QString SasD, SasK, SasP;  // cost of sales, stock, sales accounts
    int Sutartis = 0;
    int Pkodas = 0;
    int NurMetodas = 0;  // write-off method of the goods group
    QString SvorioVnt;
    double Netto1 = 0, Brutto1 = 0, Netto2 = 0, Brutto2 = 0;
    QString SubSask;
    QString GaliojaIki;
    QString Pastaba;
    int TekstoNr = 0;
    bool Tara = false;
    double PVMSuma = 0;
    int Projekt = 0, Objekt = 0;
    QString Istraipsnis, Fondas;
    int Grupe = 0;
    QString AkcizoKodas;
    double AkcizoTarifas = 0, AkcizoSuma = 0;
    QString Artikulas;
};

// A line the save leaves out: no goods and no amount (the grid's blank last
// row). Nothing is done with it: not stored, not sent to a register.
bool IsBlankLine(const LineRow &line);

// One account line of the buffer pars.
struct AccountRow {
    QString Saskaita;
    QString KSask;
    int Pkodas = 0;
    int Projekt = 0, Objekt = 0;
    QString Istraipsnis;
    QString Pavadinimas;
    double Dsuma = 0, Ksuma = 0;
    QString Otipas;  // "1", "v", "i", "s", "a", "k" or empty
};

using AdvanceRow = documents::AdvanceRow;

}  // namespace sales
