// A company for the stock reports' tests (on the stock documents' company:
// departments 1 and 2, goods 10 and 11 of the stocked group 5) with the
// documents of the worked example: a purchase of goods 10, a sale, a
// confirmed sales return with its receiving purchase, a write-off and a
// movement from department 1 to 2, and the lots those saves leave.
#pragma once

#include "core/error_messages.h"
#include "core/work_progress.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/documents_fixture.h"
#include "stock/reports/balance_report.h"
#include "stock/reports/movement_report.h"

namespace reporttest {

// Asks to stop once the walk reaches the given step.
struct StopAt : core::WorkProgress {
    explicit StopAt(qint64 at) : at(at) {}
    qint64 at, last = 0;
    void step(qint64 done) override { last = done; }
    bool cancelRequested() override { return last >= at; }
};

class ReportCompany : public stocktest::StockDocumentsFixture {
protected:
    void SetUp() override {
        StockDocumentsFixture::SetUp();
        put(ddf::Mter::table_, {{"Kodas", "30"}, {"Tipas", "N"}});
        put(ddf::Mter::table_, {{"Kodas", "GR"}, {"Tipas", "G"}});
        put(ddf::Lentyna::table_, {{"Lnr", 6}, {"LPav", "Paslaugos"}, {"Poz", ""}});
        put(ddf::prekes::table_, {{"PrKodas", 12}, {"PrPav", "Remontas"}, {"Vienet", "val"}, {"LNr", 6}});
    }

    // A purchase invoice (header and one line) of goods, quantity and amounts.
    void purchase(int number, const char *date, int goods, double quantity, double price, double amount,
                  double costs, const QVariant &department = 1, const char *term = "30", const char *mark = "T") {
        put(ddf::pirkim1::table_, {{"FaktNr", number}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", mark},
                                   {"MTerm", term}, {"TPav", "UAB Tiekėjas"}, {"TFaktNr", QStringLiteral("T-%1").arg(number)}});
        put(ddf::pirkim2::table_, {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", goods}, {"FaktD", date},
                                   {"PrKiekis", quantity}, {"PrKaina", price}, {"PrSuma", amount}, {"PiSuma", costs},
                                   {"Pkodas", department}, {"TPoz", mark}});
    }
    // A sales invoice of one line; kind "G" is a sales return.
    void sale(int number, const char *date, int goods, double quantity, double cost, double price, double amount,
              double profit, const char *kind = "", const char *term = "30", const char *flag = "") {
        put(ddf::pard1::table_, {{"FaktNr", number}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", term},
                                 {"Tipas", kind}, {"TPav", "UAB Pirkėjas"}, {"DokumentoNr", QStringLiteral("S-%1").arg(number)}});
        put(ddf::pard2::table_, {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", goods}, {"FaktD", date},
                                 {"PrKiekis", quantity}, {"Savik", cost}, {"Kaina", price}, {"PrSuma", amount},
                                 {"Pelnas", profit}, {"TPoz", "T"}, {"PNur", flag}});
    }
    void writeOff(int number, const char *date, int goods, double quantity, double price, double amount,
                  int department = 1) {
        put(ddf::Atsnur1::table_, {{"Nr", number}, {"Data", date}, {"Pkodas", department}, {"Tpoz", "T"}});
        put(ddf::atsnur2::table_, {{"Nr", number}, {"Data", date}, {"EilNr", 1}, {"Prkodas", goods},
                                   {"Prkiekis", quantity}, {"PrKaina", price}, {"PrSuma", amount}, {"Tpoz", "T"}});
    }
    void movement(int number, const char *date, int goods, double quantity, double price, double amount, int sender,
                  int receiver) {
        put(ddf::Pvid1::table_, {{"Nr", number}, {"Data", date}, {"Siuntejas", sender}, {"Gavejas", receiver},
                                 {"Tpoz", "T"}});
        put(ddf::pvid2::table_, {{"Nr", number}, {"Eilnr", 1}, {"Prkodas", goods}, {"Data", date}, {"Kaina", price},
                                 {"Prkiekis", quantity}, {"Prsuma", amount}, {"Tpoz", "T"}});
    }

    // The worked example, with the lots the saves leave behind.
    void workedExample() {
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 1.00);
        sale(1, "2024.02.10", 10, 4, 2.10, 3.00, 12.00, 3.60);
        // The confirmed sales return of 1: its own rows and the receiving purchase its save writes.
        sale(2, "2024.02.20", 10, 1, 2.10, 3.00, 3.00, 0.90, "G");
        purchase(2, "2024.02.20", 10, 1, 2.10, 2.10, 0);
        writeOff(1, "2024.03.01", 10, 1, 2.10, 2.10);
        movement(1, "2024.03.05", 10, 2, 2.10, 4.20, 1, 2);
        putLot({"B1", 1, "2024.01.05", 10, 2.10, 21.00, 7, 14.70});
        putLot({"B2", 1, "2024.02.20", 1, 2.10, 2.10, 0, 0, 10, stock::kSalesReturnLots});
        putLot({"B1", 2, "2024.03.05", 2, 2.10, 4.20, 0, 0, 10, stock::kMovementLots});
    }

    // The turnover reports' example: goods 10 and 11 bought, goods 10 sold
    // through its lots, moved from department 1 to 2 and sold there, both
    // written off.
    void turnoverExample() {
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0);
        put(ddf::pirkim2::table_, {{"FaktNr", 1}, {"EilNr", 2}, {"PrKodas", 11}, {"FaktD", "2024.01.05"},
                                   {"PrKiekis", 10}, {"PrKaina", 1.50}, {"PrSuma", 15.00}, {"Pkodas", 1}, {"TPoz", "T"}});
        purchase(2, "2024.01.20", 10, 5, 3.00, 15.00, 0);
        putLot({"B1", 1, "2024.01.05", 10, 2.00, 20.00, 9, 18.00});
        putLot({"B2", 1, "2024.01.20", 5, 3.00, 15.00, 2, 6.00});
        putLot({"B1", 1, "2024.01.05", 10, 1.50, 15.00, 4, 6.00, 11});
        putLot({"B2", 2, "2024.02.15", 3, 2.00, 6.00, 1, 2.00, 10, stock::kMovementLots});
        sale(1, "2024.02.10", 10, 6, 2.00, 5.00, 30.00, 18.00);
        saleLink(1, 1, 10, 6, 12.00, stock::kPurchaseLots);
        movement(2, "2024.02.15", 10, 3, 2.00, 6.00, 1, 2);
        sale(2, "2024.02.20", 10, 1, 2.00, 5.00, 5.00, 3.00);
        saleLink(2, 2, 10, 1, 2.00, stock::kMovementLots);
        writeOff(1, "2024.03.01", 10, 2, 3.00, 6.00);
        writeOff(2, "2024.03.10", 11, 4, 1.50, 6.00);
    }
    // Documents with blanks for the comparison of the reports' rows: no
    // price, no department on a line or a header, no name, no date, a goods
    // item missing, names equal but for case and accents, prices whose texts
    // order otherwise than their values, sums whose last bits depend on the
    // order they are added in, an unconfirmed header, a department rolled up.
    void blanksCompany() {
        put(ddf::Lentyna::table_, {{"Lnr", 7}, {"LPav", "Kitos"}, {"Poz", "S"}});
        put(ddf::prekes::table_, {{"PrKodas", 30}, {"PrPav", "adatos"}, {"Vienet", "vienetai"}, {"LNr", 7}, {"Tiekejas", 4}});
        put(ddf::prekes::table_, {{"PrKodas", 31}, {"PrPav", "Adatos"}, {"Vienet", "vnt"}, {"LNr", 7}});
        put(ddf::prekes::table_, {{"PrKodas", 32}, {"Vienet", "vnt"}, {"LNr", 7}});  // no name
        put(ddf::prekes::table_, {{"PrKodas", 33}, {"PrPav", "Čiaupas"}, {"LNr", 5}});
        put(ddf::prekes::table_, {{"PrKodas", 34}, {"PrPav", "Cukrus"}, {"Vienet", "kg"}, {"LNr", 5}});
        put(ddf::prekes::table_, {{"PrKodas", 35}, {"PrPav", "Ąžuolas"}, {"Vienet", "m3"}, {"LNr", 7}});
        put(ddf::Padal::table_, {{"Kodas", 3}, {"Pava", "Filialas"}, {"PagrPadalinys", 1}});
        const QVariant blank;
        const char *dates[] = {"2024.01.10", "2024.02.10", "2024.03.10"};
        int number = 0;
        // Purchases: prices 9.5 and 10.25 (the texts order "10.25" first), 0.1
        // steps whose sums depend on their order, a line without a price, one
        // without a department, a header without a date, one unconfirmed.
        for (int goods : {10, 11, 30, 31, 32, 33, 34, 35}) {
            for (int k = 0; k < 6; ++k) {
                ++number;
                const double price = k % 2 ? 9.5 : 10.25;
                purchase(number, dates[k % 3], goods, 0.1 * (k + 1), price, 0.1 * (k + 1) * price + 0.1, 0.2,
                         k == 4 ? blank : QVariant(k == 5 ? 3 : 1));
            }
        }
        purchase(++number, "2024.02.11", 10, 3, 0, 0.3, 0);
        put(ddf::pirkim2::table_, {{"FaktNr", number}, {"EilNr", 2}, {"PrKodas", 11}, {"FaktD", "2024.02.11"},
                                   {"PrKiekis", 0.7}, {"PrSuma", 0.7}, {"Pkodas", 2}, {"TPoz", "T"}});
        purchase(++number, "2024.02.12", 34, 2, 1.234, 2.47, 0, 1, "GR");
        purchase(++number, "2024.02.13", 34, 2, 1.2341, 2.47, 0, 1, "30", "");
        purchase(++number, "2024.02.14", 35, 5, 1.5, 7.5, 0);
        db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET FaktD = NULL WHERE FaktNr = %2")
                                         .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("pirkim1.db")))
                                         .arg(number));
        // Movements: between departments, within one, to a department rolled
        // up, unconfirmed, a carried-forward balance, a goods item missing.
        movement(1, "2024.02.15", 10, 0.3, 10.25, 3.075, 1, 2);
        movement(2, "2024.02.16", 30, 0.2, 9.5, 1.9, 2, 3);
        movement(3, "2024.01.16", 99, 4, 2, 8, 1, 2);
        movement(4, "2024.03.16", 31, 1, 7, 7, 3, 1);
        put(ddf::Pvid1::table_, {{"Nr", 5}, {"Data", "2024.02.17"}, {"Siuntejas", 1}, {"Gavejas", 2}});
        put(ddf::pvid2::table_, {{"Nr", 5}, {"Eilnr", 1}, {"Prkodas", 10}, {"Data", "2024.02.17"}, {"Kaina", 1},
                                 {"Prkiekis", 1}, {"Prsuma", 1}});
        movement(6, "2024.02.18", 33, 2, 0.5, 1, -99, 1);
        db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Rpoz = -99 WHERE Nr = 6")
                                         .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("Pvid1.db"))));
        // Sales through lots, one lot missing, one of a quantity 0, a goods item missing.
        putLot({"B1", 1, "2024.01.10", 1, 10.25, 10.25, 0.3, 3.075});
        putLot({"B2", 3, "2024.01.10", 1, 9.5, 9.5, 0.1, 0.95, 30});
        sale(1, "2024.02.20", 10, 0.3, 10.25, 12, 3.6, 0.5);
        saleLink(1, 1, 10, 0.3, 3.075, stock::kPurchaseLots);
        sale(2, "2024.02.21", 30, 0.1, 9.5, 12, 1.2, 0.2);
        saleLink(2, 2, 30, 0.1, 0.95, stock::kPurchaseLots);
        sale(3, "2024.02.22", 31, 0.3, 9.5, 12, 3.6, 0.5);
        saleLink(3, 7, 31, 0.3, 2.85, stock::kPurchaseLots);
        sale(4, "2024.01.22", 99, 0, 9.5, 12, 0, 0);
        saleLink(4, 8, 99, 0, 0.7, stock::kPurchaseLots);
        // Sales without links: a return, one on a return term, one not stocked.
        sale(5, "2024.02.23", 10, 0.1, 10.25, 12, 1.2, 0.1, "G");
        sale(6, "2024.01.24", 11, 0.2, 9.5, 12, 2.4, 0.3, "", "GR");
        sale(7, "2024.02.25", 30, 0.3, 9.5, 12, 3.6, 0.7, "", "30", "3");
        // Write-offs: of a department rolled up, one without a department, one
        // whose value row alone is nothing.
        writeOff(1, "2024.03.01", 11, 0.2, 10.25, 2.05, 3);
        writeOff(2, "2024.03.02", 32, 0.1, 9.5, 0.95);
        db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Pkodas = NULL WHERE Nr = 2")
                                         .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("atsnur1.db"))));
        writeOff(3, "2024.03.03", 35, 5, 0, 0);
    }
    // A sales line's link to the lot it consumed.
    void saleLink(int invoice, int lot, int goods, double quantity, double amount, int kind) {
        put(ddf::pard4::table_, {{"Faktnr", invoice}, {"Pirknr", lot}, {"Eilnr", 1}, {"Prkodas", goods},
                                 {"Prkiekis", quantity}, {"Prsuma", amount}, {"Dtipas", kind}, {"EilNr2", 1}});
    }

    // What the lots hold at the end: remaining quantity and cost of goods 10.
    // The lots not flagged used up, in the primary key's order (goods, date, owner).
    std::pair<double, double> lotsRemaining() {
        double q = 0, s = 0;
        for (int department : {1, 2})
            for (const testsupport::StoredRow &l :
                 testsupport::ReadKeyRows(dataFolder(), stock::LotTable(), QString(), {department, 10}))
                if (!l.boolean(ddf::PrekJud::PardPoz)) {
                    q += l.number(ddf::PrekJud::Kiekis) - l.number(ddf::PrekJud::PardKie);
                    s += l.number(ddf::PrekJud::Suma) - l.number(ddf::PrekJud::PardSum);
                }
        return {q, s};
    }

    stock::BalanceParams balanceParams(const char *date = "2024.03.31") const {
        stock::BalanceParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.date = QString::fromLatin1(date);
        p.detail = 1;
        return p;
    }
    stock::MovementParams movementParams(const char *from = "2024.02.01", const char *to = "2024.03.31") const {
        stock::MovementParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.periodStart = QString::fromLatin1(from);
        p.periodEnd = QString::fromLatin1(to);
        p.detail = 1;
        return p;
    }
};

}  // namespace reporttest
