// A company for the rent tests: department 3 with three tenants on sales
// contracts (areas 100, 50 and 50, the third a special client of type 12),
// the expense items 5 (indirect, by area), 6 (by area without the special
// clients), 7 (meter) and 8 (purchase sum) and one service of each.
#pragma once

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/session_state.h"
#include "support/company_fixture.h"
#include "support/scripted_answers.h"
#include "support/table_rows.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace renttest {

// The session, the company settings and the clock are shared by the whole process, so SetUp and
// TearDown both put them back and one test's values do not reach the next. A derived fixture calls
// this SetUp first and then adds its own rows with add, contract and purchase.
class RentFixture : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::resetSession();
        core::resetCompanySettings();
        core::session().dataFolder = dataFolder();
        core::session().workFolder = work_.path();
        core::session().pdbPath = pdbPath();
        // Today is held at 20 March 2024, because the tests depend on it: a contract ending on
        // 2024.03.19 is over, one ending on 2024.12.31 is in force, and the windows offer dates
        // taken from it.
        core::setClock(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        add("Padal.db", {{"Kodas", 3}, {"Pava", "Prekybos centras"}});
        add("Pirktiek.db", {{"Tpkodas", 1}, {"TPav", "A nuomininkas"}, {"Poztp", 0}});
        add("Pirktiek.db", {{"Tpkodas", 2}, {"TPav", "B nuomininkas"}, {"Poztp", 0}});
        add("Pirktiek.db", {{"Tpkodas", 3}, {"TPav", "C nuomininkas"}, {"Poztp", 12}});
        add("Pirktiek.db", {{"Tpkodas", 4}, {"TPav", "D buvęs"}, {"Poztp", 0}});
        item(5, "Šildymas", 1, 2);
        item(6, "Valymas", 0, 3);
        item(7, "Elektra", 0, 0);
        item(8, "Apsauga", 0, 1);
        item(9, "Remontas", 2, 0);
        // The service of an item has the code 100 plus the item's code, so item 5 is sold as goods
        // 105, and NuomosIslKodas leads back from the goods to the item.
        for (int k : {5, 6, 7, 8, 9}) add("prekes.db", {{"PrKodas", 100 + k}, {"PrPav", QStringLiteral("Paslauga %1").arg(k)}, {"NuomosIslKodas", k}});
    }
    void TearDown() override {
        core::setClock(QDateTime());
        core::resetSession();
        core::resetCompanySettings();
        CompanyFixture::TearDown();
    }
    void add(const char *table, const testsupport::FieldValues &values) {
        testsupport::InsertRow(dataFolder(), QString::fromLatin1(table), values);
    }
    void item(int code, const QString &text, int kind, int method) {
        add("nuomisl.db", {{"Kodas", code}, {"Tekstas", text}, {"Mvnt", "kv.m"}, {"Pozymis", kind}, {"Budas", method}});
    }
    // A sales contract version of department 3 with one line per service.
    void contract(int number, int client, double area, const QString &from, const QString &to, int version = 0,
                  bool newest = true, double price = 9, int department = 3) {
        add("sutart1.db", {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", version}, {"Paskutinis", newest},
                           {"Klientas", client}, {"Padalinys", department}, {"NuomPlotas", area}, {"NuoData", from},
                           {"IkiData", to}, {"Data", from}});
        int line = 1;
        for (int k : {5, 6, 7, 8})
            add("sutart3.db", {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", version}, {"EilNr", line++},
                               {"PrKodas", 100 + k}, {"Kaina", price}, {"Kiekis", 1}, {"Suma", price}});
    }
    // A confirmed (or not) purchase line of a department.
    void purchase(int invoice, int line, int goods, double quantity, double amount, const QString &validTo,
                  int department = 3, bool confirmed = true) {
        // The head is written once for an invoice number, so confirmed takes effect only in the
        // first call with that number; a later call adds just its line to pirkim2.db.
        if (!invoices_.contains(invoice)) {
            invoices_ << invoice;
            add("pirkim1.db", {{"FaktNr", invoice}, {"FaktD", validTo}, {"TPoz", confirmed ? "T" : ""}});
        }
        // A quantity of 0 is stored with price 0, which avoids the division by zero.
        add("pirkim2.db", {{"FaktNr", invoice}, {"EilNr", line}, {"PrKodas", goods}, {"PrKiekis", quantity},
                           {"PrSuma", amount}, {"PrKaina", quantity == 0 ? 0.0 : amount / quantity},
                           {"Pkodas", department}, {"GaliojaIki", validTo}});
    }
    QString workFolder() const { return work_.path(); }

    QList<int> invoices_;
    QTemporaryDir work_;
    testsupport::ScriptedAnswers said;
};

}  // namespace renttest
