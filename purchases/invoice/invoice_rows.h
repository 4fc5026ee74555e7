// The rows of an open purchase invoice as the model and its computations
// share them: the header (the pirkim1 row), the goods lines (pirp), the
// account lines (Fakts), the additional costs (Fakti), the supplier's
// advances (PagAvans) and the expense posting rows of the cost distribution
// (IslaiduSask). Dates are "yyyy.mm.dd" texts; amounts are doubles rounded
// only where the rules round.
#pragma once

#include "ddf/rows/pirkim1.h"
#include "documents/advance_buffer.h"

#include <QString>

namespace purchases {

// An expense posting row that belongs to no supplier (IslaiduSask Tiekejas).
inline constexpr int kNoSupplier = -99;
// pirknyg1.db IsKur of the book rows of additional-cost suppliers.
inline constexpr int kCostSupplierBookRow = 99;
// IsKur of the main row when the buyer pays the VAT ("PVM sumoka pirkėjas").
inline constexpr int kBuyerPaysVatMark = 1;

// Kind marks of the account lines (Fakts Pkn, Pirkim3 Otipas): "t", "a"
// and "k" lines also go to the purchase book.
inline constexpr char kGoodsMark[] = "t";
inline constexpr char kVatMark[] = "v";
inline constexpr char kAdvanceMark[] = "a";
inline constexpr char kRateEffectMark[] = "k";
// IslaiduSask Otipas of a cost's VAT.
inline constexpr char kCostVatMark[] = "z";

// Payment term types (Mter.db Tipas); an empty term is "N".
inline constexpr char kTermNormal[] = "N";
inline constexpr char kTermCash[] = "K";
inline constexpr char kTermReturn[] = "G";
inline constexpr char kTermCharity[] = "L";

// The header as pirkim1.db holds it. A new header is in the base currency:
// rate 1 for 1 unit.
struct PurchaseHeader : ddf::rows::pirkim1 {
    PurchaseHeader() {
        Vkursas = 1;
        Vkiekis = 1;
    }
};

// One goods line of the buffer pirp. Suma holds the line's share of the
// additional costs (Pisl); the unit cost and the base-currency values are
// computed (line_arithmetic.h), never stored.
struct LineRow {
    int Nr = 0;     // buffer order
    int Kodas = 0;  // goods; 0: a line without goods
    QString Pavadinimas;
    QString Vnt;
    double Kiekis = 0;
    double Kaina = 0;  // invoice currency
    double Suma = 0;   // invoice currency, cost share included
    int Pvm = 0;
    double Pisl = 0;   // cost share, invoice currency
    QString Poz;       // group kind: "S" stocked, "1" fixed asset, "T" low-value asset
    QString Bsask;     // goods account
    bool Sand = false; // stocked
    int Padalinys = 0;
    int Sutartis = 0;
    double PVMSuma = 0;  // base currency
    bool Pazymeta = false;  // chosen for an additional cost
    QString SubSask;
    double PislLt = 0;  // cost share, base currency
    QString GaliojaIki;
    QString Tekstas;
    int TekstoNr = 0;
    bool Tara = false;
    int Projekt = 0, Objekt = 0;
    QString Istraipsnis, Fondas;
    double FizinisKiekis = 0;
    double PardKaina = 0, PardSuma = 0;
    double Nuolaida = 0;  // per cent added to the price (a discount is negative)
    double Netto1 = 0, Netto2 = 0, Brutto1 = 0, Brutto2 = 0;
    QString Artikulas;
};

// One account line of the buffer Fakts: a debit and a credit sum under the
// key (account, counter account, department, project, object, expense item).
struct AccountRow {
    QString Saskaita;
    QString Ksask;  // the counter account (shown as the line's text)
    int Pkodas = 0;
    int Projekt = 0, Objekt = 0;
    QString Istraipsnis;
    QString Pavadinimas;
    double Dsuma = 0, Ksuma = 0;
    QString Pkn;  // kind mark
    int Pvm = 0;  // 1 the VAT debit of a purchase, 2 a supplier-side line, 0 others
};

// One additional cost of the buffer Fakti.
struct CostRow {
    int Nr = 0;
    QString Kodas;  // Islaidos.db
    double Suma = 0;  // in the cost's currency
    int Vkodas = 0;
    double Vkursas = 1;
    int Tiekejas = 0;  // 0: the invoice's supplier
    QString Tfaktnr;
    QString Bsask;  // credit account
    int Vkiekis = 1;
    bool Paskirstyti = true;   // to be distributed
    bool Paskirstyta = false;  // distributed
    int Tiekejas2 = 0;  // the supplier at distribution
    int SaskNr = 0;     // the cost supplier's book number
    double PaskirstytaSuma = 0;  // base amount at distribution
    int PVMkodas = 0;
    double PVMSuma = 0;
};

// The base-currency amount of a cost (SumaLt): Suma for the base currency,
// else Suma x rate / units (x rate when units is 0), in cents.
double CostBaseAmount(const CostRow &cost);

using AdvanceRow = documents::AdvanceRow;

// One expense posting row (IslaiduSask): what the book and the ledger post
// for a supplier when the costs were distributed. Rows of one key (supplier,
// cost code, department, debit, credit) add up.
struct CostAccountRow {
    int Tiekejas = 0;  // kNoSupplier: posted without a supplier
    QString IslKod;    // the cost code; empty for rows that are not costs
    int Pkodas = 0;
    QString Bsask;  // debit
    QString Ksask;  // credit
    double Suma = 0;
    QString Otipas;  // empty the cost, "z" its VAT, "v" other rows
    QString Istraipsnis;
    // Written by the distribution (kept when the recalculation rebuilds its own rows).
    bool fromDistribution = false;
};

}  // namespace purchases
