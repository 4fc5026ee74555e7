// The material lot plan of a production document: how much of each material
// its products need by their recipes, taken from the issuing department's
// open lots oldest first and valued, the shortages, and when nothing is
// short the products' cost, the account lines and the debit/credit pairs.
// A pure function over its inputs; the lots come through a reader (the lot
// engine's read side in the program), read once per material and run.
#pragma once

#include "stock/lot.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace production {

struct PlanProduct {
    int PrKodas = 0;
    double PrKiekis = 0;
    QString Sask;      // the product's account (debited)
    double Kaina = 0;  // out
    double Suma = 0;   // out
};

// A recipe line as applied to the document: Poz 0 a material (MedzKod),
// Poz 1 an additional cost on the account Sask.
struct PlanRecipeLine {
    int GamPrKod = 0;
    int Poz = 0;
    int MedzKod = 0;
    QString Sask;
    QString Pavadinimas;
    double Kiekis = 0;   // for one batch
    double Kiekis1 = 0;  // the batch
    QString Mat;         // the material's unit
};

struct PlanInput {
    int issuingDepartment = 0;
    QString date;  // "yyyy.mm.dd"
    QString issuingBsask, issuingSubsask, receivingBsask, receivingSubsask;
    QString roundingDebit, roundingCredit;  // Gamparam.db Sask, SaskK
    std::vector<PlanProduct> products;
    std::vector<PlanRecipeLine> recipe;
    stock::Formats formats;
};

struct PlanReaders {
    // The open lots of (department, goods) in the lot key's order.
    std::function<QList<stock::Lot>(int department, int goods)> openLots;
    // PirkSa of the goods' group; empty when the goods or group is missing.
    std::function<QString(int goods)> groupPurchaseAccount;
    // SAPAV of the account; none when the account does not exist.
    std::function<std::optional<QString>(const QString &account)> account;
};

// A lot as the plan draws it down (GamVrem7).
struct PlanLot {
    int EilNr = 0;
    stock::Lot lot;
    double PrKaina = 0;
    double PrKiekis = 0;  // what was open at the start
    double Pardkie = 0;   // taken by this plan
    double Pardsum = 0;   // the lot's issued cost, this plan's takes included
    double Suma = 0;
};

// A take from a lot (GamVrem9).
struct PlanTake {
    int EilNr = 0;
    int GamPrKod = 0;
    int PrKodas = 0;
    QString PrPavad;
    double PrKaina = 0;
    double PrKiekis = 0;
    double PrSuma = 0;
    QString PrSask;
    QString GamSask;
    double RecKiek = 0;
    bool whole = false;
    int lotIndex = 0;  // into LotPlan::lots
};

struct PlanShortage {
    int product = 0;
    int material = 0;
    QString name;
    QString quantity;  // in the quantity format
};

// A document account line (GamVrem4): SaPoz 1 debit, 2 credit, as first met.
struct PlanAccountLine {
    int EilNr = 0;
    QString GSask;
    QString SasPav;
    int SaPoz = 0;
    double SumaD = 0;
    double SumaK = 0;
};

struct PlanPair {  // GamVre14
    int EilNr = 0;
    QString debit;
    QString credit;
    double Suma = 0;
};

struct LotPlan {
    bool ok = true;
    // A product whose recipe batch is 0 or less: the plan stops ("Blogas kiekis!").
    int badBatchProduct = 0;
    double total = 0;
    std::vector<PlanProduct> products;
    std::vector<PlanLot> lots;
    std::vector<PlanTake> takes;
    std::vector<PlanShortage> shortages;
    std::vector<PlanAccountLine> accountLines;
    std::vector<PlanPair> pairs;
};

inline constexpr int kDebit = 1;
inline constexpr int kCredit = 2;

LotPlan PlanMaterialLots(const PlanInput &input, const PlanReaders &readers);

// Readers over the data folder's tables (lots through stock::OpenLots).
PlanReaders databasePlanReaders(const QString &dataFolder);

}  // namespace production
