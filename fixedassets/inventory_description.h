// The inventory description of one accounting group as at the first day of
// a month: the cards in use that day copied into the description's own rows
// (book quantity 1 and the book value), the commission's fact columns, the
// rules every posted row follows, totals, orders and search. The rows live
// in the window's model; printouts and outputs read them from here.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

#include <optional>

namespace fixedassets {

enum class InventoryKind { Tangible, Intangible, Financial, LowValue };

// The group code as typed: empty is 0; a text that is no number throws
// core::ConvertError.
int ParseInventoryGroup(const QString &typed);
// 1, 2 and 3 their own kinds; any other number the low-value list.
InventoryKind InventoryKindOfGroup(int group);
QString InventoryProgressCaption(InventoryKind kind);
QString InventoryTabCaption(InventoryKind kind);

enum class InventoryCardOrder { InvNr, Name, Location };

struct InventoryRequest {
    QString group;  // codes as typed
    QString responsible, department, location, klase;
    int year = 0, month = 1;
    InventoryCardOrder order = InventoryCardOrder::InvNr;
    bool factIsBook = true;  // "Faktas = Buhalterija"

    QString date() const;  // "yyyy.mm.01"
};

struct MaterialRow {  // tangible and low-value
    int eilNr = 0;
    QString pavChar, invNr;
    std::optional<int> islMetai;
    QString eksplData, mVnt;
    double pradVerte = 0;
    std::optional<int> faktKiekis;
    double faktVerte = 0;
    int buhKiekis = 1;
    double buhVerte = 0;
    QString pastabos, paskNaudData;
    int itVieta = 0;
    QString pirkData;
};

struct IntangibleRow {
    int eilNr = 0;
    QString pavadinimas, mVnt, dokPavadinimas, dokData, dokNr, eksplData;
    double verteDok = 0, verteBuh = 0;
    QString pastabos;
};

struct FinancialRow {
    int eilNr = 0;
    QString pavadinimas, dokPavadinimas, dokData, dokNr, eksplData;
    std::optional<int> iKiekis;
    std::optional<double> iNominalas, iIsigijimo;
    double iVisaVerte = 0;
    int aKiekis = 1;
    double aNominalas = 0, aIsigijimo = 0, aVisaVerte = 0;
    QString pastabos;
};

// The rules of every posted row: values rounded to 2 decimals, the tangible
// fact value recomputed from the fact quantity and the price.
void PostMaterialRow(MaterialRow &row);
void PostIntangibleRow(IntangibleRow &row);
void PostFinancialRow(FinancialRow &row);

// Whether a card of the kind is listed on the date ("yyyy.mm.dd"; an empty
// date text is before any date).
bool InventoryListsCard(InventoryKind kind, int stovis, const QString &nursData, const QString &pardData,
                        const QString &eksplData, const QString &date);

struct InventoryTotals {
    int bookCount = 0, factCount = 0;
    double bookValue = 0, factValue = 0;
};

// Orders of the tangible and low-value rows and their search.
enum class InventoryRowOrder { EilNr, Name, InvNr };

class InventoryDescription {
public:
    // Forms the kind's description; the rows of any other kind go. False when
    // cancelled: the rows copied so far stay, the totals are not counted. A
    // code that is no number throws core::ConvertError before anything is
    // read or dropped.
    bool form(const QString &folder, const InventoryRequest &request, core::WorkProgress *progress = nullptr);

    InventoryKind kind() const { return kind_; }
    bool formed() const { return formed_; }
    QString date() const { return date_; }

    const QList<MaterialRow> &material() const { return material_; }
    const QList<IntangibleRow> &intangible() const { return intangible_; }
    const QList<FinancialRow> &financial() const { return financial_; }
    // A row as edited, posted by the rules; the totals counted again once a
    // forming finished.
    void postMaterial(int row, const MaterialRow &values);
    void postIntangible(int row, const IntangibleRow &values);
    void postFinancial(int row, const FinancialRow &values);

    // The totals of the formed kind, as counted last.
    InventoryTotals totals() const { return totals_; }
    void recount();
    // The fact sides that decide whether printouts show fact columns.
    double materialFactTotal() const { return materialFactTotal_; }
    double intangibleDocumentTotal() const { return intangibleDocumentTotal_; }
    double financialAcquisitionTotal() const { return financialAcquisitionTotal_; }

    // Tangible and low-value rows: the order, the search by typed text (the
    // row found, or the last row when nothing matches), the continue.
    void orderRows(InventoryRowOrder order);
    InventoryRowOrder rowOrder() const { return rowOrder_; }
    int find(const QString &text) const;
    int findNext(int current, const QString &text) const;  // -1 when none
    // The cards were taken by location ("Buvimo vietą"): printouts group by it.
    bool locationGrouping = false;

private:
    InventoryKind kind_ = InventoryKind::Tangible;
    bool formed_ = false, recountOnPost_ = false;
    QString date_;
    QList<MaterialRow> material_;
    QList<IntangibleRow> intangible_;
    QList<FinancialRow> financial_;
    InventoryTotals totals_;
    double materialFactTotal_ = 0, intangibleDocumentTotal_ = 0, financialAcquisitionTotal_ = 0;
    InventoryRowOrder rowOrder_ = InventoryRowOrder::EilNr;
};

// Section ITAPYRASAS_I of the company's .pdb: the commission and the
// stocktaking texts, kept when "Įsiminti parametrus" is on.
struct InventorySettings {
    bool isiminti = false;
    QString pirmininkas;
    QString nariai[4];
    QString pagrindas, invdata, paskPajNr, paskIslNr, pradzia, pabaiga;
};
InventorySettings ReadInventorySettings(const QString &pdbPath);
// Isiminti always; the texts only when it is on; in one locked update,
// waiting up to waitMs for another workstation. A write not done is told as
// every .pdb write is; false then.
bool WriteInventorySettings(const QString &pdbPath, const InventorySettings &s, int waitMs = 3000);

}  // namespace fixedassets
