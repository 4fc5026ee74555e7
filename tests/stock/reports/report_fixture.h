// A company for the stock reports' tests (on the stock documents' company:
// departments 1 and 2, goods 10 and 11 of the stocked group 5) with the
// documents of the worked example: a purchase of goods 10, a sale, a
// confirmed sales return with its receiving purchase, a write-off and a
// movement from department 1 to 2, and the lots those saves leave.
#pragma once

#include "core/error_messages.h"
#include "core/work_progress.h"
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
