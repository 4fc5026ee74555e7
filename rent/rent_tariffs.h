// The tenants' areas and area shares of one department (TfNuomIslTarifai):
// read from the newest versions of the sales contracts in force today,
// recomputed, and written back to the contracts, their area-shared lines
// and the department in one transaction.
#pragma once

#include "core/asks.h"

#include <QList>
#include <functional>
#include <QString>

namespace rent {

// One row of pKlientTarifai: a contract shown. The rows live in the model,
// so every window has its own.
struct TariffRow {
    int Kodas = 0;      // the tenant
    int Sutartis = 0;   // the contract number
    int Pakeitimas = 0; // its newest version, the one written back
    double Plotas = 0, Tarifas1 = 0, Tarifas2 = 0;
    QString Pavadinimas;
    int PozTp = 0;
};

// A special client: client type 12; their area is left out of Tarifas2.
constexpr int kSpecialClientType = 12;

// Where the rent windows' tenants come from, shown in them: the sales
// contracts of the department with their rented areas.
QString TenantsSourceText();

class RentTariffs {
public:
    explicit RentTariffs(const QString &dataFolder);

    core::Answers answers;

    // Leaving the department edit: the code is the edit's whole number or -1;
    // the rows are loaded when the edit was changed since the window opened.
    void departmentEditChanged() { departmentEdited_ = true; }
    void departmentEditExit(const QString &text);
    int department() const { return department_; }
    QString departmentName() const { return departmentName_; }

    void LoadContracts();
    void RecalcAreas();
    void RecalcTariffs();
    // One transaction under table locks of sutart1 and sutart3; false when
    // refused (the message shown, the window stays changed).
    bool SaveTariffs();

    const QList<TariffRow> &rows() const { return rows_; }
    // Typed values: the area recomputes the totals; every edit changes the window.
    void setPlotas(int row, double value);
    void setTarifas1(int row, double value);
    void setTarifas2(int row, double value);
    double totalArea() const { return totalArea_; }
    double specialArea() const { return specialArea_; }
    bool isModified() const { return modified_; }
    void clearModified() { modified_ = false; }
    int priceDecimals() const;
    // Runs inside the save's transaction before its commit (tests: a refused write).
    std::function<void()> beforeCommit;

private:
    QString folder_;
    int department_ = -1;
    QString departmentName_;
    bool departmentEdited_ = false;
    bool modified_ = false;
    QList<TariffRow> rows_;
    double totalArea_ = 0, specialArea_ = 0;
};

}  // namespace rent
