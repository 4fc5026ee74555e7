// The company of the fixed-asset acts as the reports' tests see it: classes
// K1 to K3, location 3, department 1, and the cards 101 (written off
// 2024.06.20), 102 (written off 2024.06.25) and 205 (in use) with their value
// changes and monthly rows. Mixed into a fixture of the fixed-asset tests.
#pragma once

#include "fixedassets/fa_fixture.h"

namespace fatest {

template <class Base>
class ReportCompany : public Base {
protected:
    static Values with(Values base, const Values &more) {
        for (const auto &[k, v] : more) base[k] = v;
        return base;
    }
    // Monthly rows from the month, each AmIsViso the running total.
    void monthlyRows(const QString &invNr, int year, int firstMonth, const QList<double> &amounts) {
        double total = 0;
        for (int i = 0; i < amounts.size(); ++i)
            this->element(invNr, QStringLiteral("%1.%2").arg(year).arg(firstMonth + i, 2, 10, QLatin1Char('0')),
                          amounts.at(i), total += amounts.at(i));
    }
    void addReportCompany() {
        namespace AM = ddf::AMORT;
        this->assetClass("K1", "Įrenginiai", "1203", "1219", "6113");
        this->assetClass("K2", "Baldai", "1204", "1219", "6114");
        this->assetClass("K3", "Transportas", "1205", "1229", "6115");
        this->insert(ddf::itvietos::table_, {{ddf::itvietos::id, 3}, {ddf::itvietos::pavadinimas, "Sandėlis"}});
        this->insert(ddf::Padal::table_, {{ddf::Padal::Kodas, 1}, {ddf::Padal::Pava, "Gamyba"}});
        const Values common{{AM::ITVieta, 3}, {AM::TurtoGrupe, 1}, {AM::Padal, 1}};
        this->card("101", with(common, {{AM::Klase, "K1"}, {AM::PradVerte, 1200.0}, {AM::PirkData, "2024.01.15"},
                                        {AM::EksplData, "2024.01.15"}, {AM::Stovis, 3}, {AM::NursData, "2024.06.20"}}));
        this->valueChange("101", 1, "2024.03.10", 120.0);
        monthlyRows("101", 2024, 2, {10, 10, 11, 11, 11});
        this->card("102", with(common, {{AM::Klase, "K2"}, {AM::PradVerte, 800.0}, {AM::PradNusdv, 300.0},
                                        {AM::PirkData, "2024.06.01"}, {AM::EksplData, "2024.06.01"}, {AM::Stovis, 3},
                                        {AM::NursData, "2024.06.25"}}));
        this->card("205", with(common, {{AM::Klase, "K3"}, {AM::PradVerte, 2400.0}, {AM::PirkData, "2023.12.10"},
                                        {AM::EksplData, "2023.12.10"}}));
        this->valueChange("205", 1, "2024.04.01", 240.0);
        monthlyRows("205", 2024, 1, {40, 40, 40, 40, 44, 44});
    }
};

}  // namespace fatest
