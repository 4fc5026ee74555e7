// The settlement acts of a period as a printed list (TPoFSuderSarUzkl's
// query): the acts chosen by the query window's filters, read in one bound
// statement, and the data container of document type 52 (TSuderSarContainer)
// over them. The mark the act list shows ("Trišalis", "Suderinimas").
#pragma once

#include "printforms/container.h"
#include "printforms/registry.h"
#include "core/forward.h"

#include <QString>

#include <vector>

namespace debts {

inline constexpr int kActListDocumentType = 52;

struct ActListParams {
    QString dataFolder;
    QString periodFrom, periodTo;  // yyyy.mm.dd, both included
    // Value lists as typed ("1,5-9"); empty: no condition.
    QString clients, suppliers, categories;
    bool onlyConfirmed = false;       // "Tik patvirtinti aktai"
    bool onlyReconciliation = false;  // "Tik suderinimo aktai"
    bool onlyThreeParty = false;      // "Tik trišaliai aktai"
};

struct ActListRow {
    int Numeris = 0;
    QString Data;
    QString AktoNumeris;
    QString TPoz;
    int KlientoKodas = 0;
    QString Asmuo, KlientoAsmuo;
    int TiekejoKodas = 0;  // 0 when none
    bool hasSupplier = false;
    bool SkoluSuderinimas = false, Trisalis = false;
    QString SkoluData;
};

// The statement (bound values only), ordered by date.
core::SqlLines ActListSql(const ActListParams &p);
std::vector<ActListRow> ReadActList(const ActListParams &p);

// "Požymis": "Suderinimas" wins over "Trišalis".
QString ActListMark(bool threeParty, bool reconciliation);

// What the printed list reads: the acts and the two edits it shows.
class ActListPrintSource : public printforms::PrintSource {
public:
    QString dataFolder;
    QString clients, categories;  // EditKlientas, EditKlientuGrupe as typed
    std::vector<ActListRow> rows;
};

class TSuderSarContainer : public printforms::Container {
public:
    TSuderSarContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

printforms::VariablesMenus actListVariablesMenus();
void registerActListPrinting();

}  // namespace debts
