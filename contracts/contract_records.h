// The rows of sutart1.db (a contract or order version), sutart2.db (its
// payment plan) and sutart3.db (its goods lines) as values, read and written
// by field name, with the kinds and captions every window of contracts and
// orders shares. A version is 0 for the first one (shown empty).
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>

namespace contracts {

enum ContractKind : int {
    kSalesContract = 0,
    kPurchaseContract = 1,
    kSalesOrder = 2,
    kPurchaseOrder = 3,
};

inline bool isOrderKind(int kind) { return kind == kSalesOrder || kind == kPurchaseOrder; }

// "Pardavimo sutartys" ... ; "Klaida" outside 0-3.
QString ContractListTitle(int kind);
// "Pardavimo sutartis" ... ; "Klaida" outside 0-3.
QString ContractEditorTitle(int kind);

// The largest number a setting may hold (the program's general constant).
inline constexpr int kLargestNumber = 2147483640;

struct ContractHeader {
    int PirkPard = 0;
    int Numeris = 0;
    int Pakeitimas = 0;
    bool Paskutinis = true;
    QString Data;
    int Klientas = 0;  // 0: none
    QString SutNumeris;
    int Rusis = 0;     // 0: none
    QString NuoData, IkiData;
    double SumaLt = 0;
    double VSuma = 0;
    bool VSumaBlank = true;
    int VKodas = 0;
    bool Tipas = false;
    int Period = 0, KuriMenesi = 0;
    QString SkaicNuoData;
    double Tarifas = 0;
    QString MTer;
    int Asmuo = 0, Padalinys = 0, TpPadalinys = 0;
    double Proc = 0;
    QString Vairuotojas;
    double NuomPlotas = 0;
    QString Komentaras;
    bool Atsiskaityta = false;
    bool PozymisBendra = false;
    double Susumuota = 0, SusumuotaPVM = 0, SusumuotaViso = 0;
    double SusumuotaApmok = 0, SusumuotaApmokProc = 0;
    int Iniciatorius = 0;
    double IniciatorProc = 0;
    int Kuratorius[4] = {0, 0, 0, 0};
    double KuratorProc[4] = {0, 0, 0, 0};
    int Sutartis = 0;
    int LikDienos = 0;
    double Tarifas1 = 0, Tarifas2 = 0;

    bool operator==(const ContractHeader &) const = default;
};

struct GoodsLine {
    int EilNr = 0;
    int PrKodas = 0;
    double Kaina = 0, Kiekis = 0, Suma = 0;
    double Proc = 0;
    bool ProcBlank = true;
    int PVMKodas = -1;  // -1: none
    int Projekt = 0, Objekt = 0, Padalinys = 0;
};

struct PaymentRow {
    int EilNr = 0;
    QString Data;
    double Suma = 0;
    double Procentas = 0;
    bool ProcentasBlank = true;
};

// The header of the cursor's current row.
ContractHeader readHeader(db::Table &t);
// Writes every field of h into the cursor's edit buffer (insert or edit).
void writeHeader(db::Table &t, const ContractHeader &h);
GoodsLine readGoodsLine(db::Table &t);
PaymentRow readPaymentRow(db::Table &t);

// One version: its header (false when it is not stored), lines and plan in
// EilNr order.
bool readVersion(const QString &folder, int kind, int number, int version, ContractHeader *header,
                 QList<GoodsLine> *lines, QList<PaymentRow> *plan);

// Inside the caller's write transaction: the version's stored lines and plan
// rows replaced by these (EilNr kept, a blank one numbered after the
// largest), under the key of h.
void replaceVersionRows(const QString &folder, const ContractHeader &h, const QList<GoodsLine> &lines,
                        const QList<PaymentRow> &plan);
// The same through the caller's cursors on sutart3 and sutart2, for runs
// that write many versions.
void replaceVersionRows(db::Table &goods, db::Table &payments, const ContractHeader &h,
                        const QList<GoodsLine> &lines, const QList<PaymentRow> &plan);
// Inside the caller's transaction: every line and plan row of a version deleted.
void deleteVersionRows(const QString &folder, int kind, int number, int version);
// The same on one cursor (sutart3 or sutart2); its range is cancelled after.
void removeVersionRows(db::Table &t, int kind, int number, int version);
// Inside the caller's transaction: the lines and plan rows of one version
// moved under another version number.
void moveVersionRows(const QString &folder, int kind, int number, int from, int to);

// The largest Numeris of the kind; 0 when none.
int largestNumber(const QString &folder, int kind);
// The largest version of a contract; -1 when none is stored.
int largestVersion(const QString &folder, int kind, int number);

// The interval numbering of new contracts and orders: the smallest number
// above lower that no first version of the kind uses (lower + 1 when none).
int firstFreeNumber(const QString &folder, int kind, int lower, int upper);
// The distinct numbers of the kind from lower + 1 to upper.
int countNumbersInInterval(const QString &folder, int kind, int lower, int upper);

}  // namespace contracts
